#include "discover/name_search.h"

#include <algorithm>

#include "discover/file_set.h"
#include "model/node.h"

namespace {

char FoldByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A byte that starts no valid UTF-8 sequence is a character of its own,
// beyond every code point.
constexpr uint32_t kLoneByteBase = 0x110000;

// The character at name[i] and its length in bytes.
uint32_t CharacterAt(std::string_view s, size_t i, size_t& length) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  length = 1;
  if (b0 < 0x80) return b0;
  size_t n;
  uint32_t code, least;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, code = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, code = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, code = b0 & 0x07, least = 0x10000;
  } else {
    return kLoneByteBase + b0;
  }
  if (i + n > s.size()) return kLoneByteBase + b0;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return kLoneByteBase + b0;
    code = (code << 6) | (b & 0x3F);
  }
  // Over-long forms, surrogates and values past the last code point are bytes.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kLoneByteBase + b0;
  length = n;
  return code;
}

uint32_t Fold(uint32_t c, bool matchCase) { return (!matchCase && c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// Whether the set starting at pattern[i] (just after "[") holds c; sets
// `end` just after its "]". False with end 0 when the set is not closed.
bool SetHolds(std::string_view p, size_t i, uint32_t c, bool matchCase, size_t& end) {
  end = 0;
  bool negate = false;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
    negate = true;
    ++i;
  }
  bool held = false;
  bool first = true;
  while (i < p.size()) {
    if (p[i] == ']' && !first) {
      end = i + 1;
      return held != negate;
    }
    first = false;
    size_t len;
    if (p[i] == '\\' && i + 1 < p.size()) ++i;
    const uint32_t low = Fold(CharacterAt(p, i, len), matchCase);
    i += len;
    uint32_t high = low;
    if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
      ++i;
      if (p[i] == '\\' && i + 1 < p.size()) ++i;
      high = Fold(CharacterAt(p, i, len), matchCase);
      i += len;
    }
    if (low <= c && c <= high) held = true;
  }
  return false;
}

}  // namespace

NamePattern::NamePattern(std::string_view text, bool matchCase)
    : text_(text), glob_(text.find_first_of("*?[") != std::string_view::npos), matchCase_(matchCase) {
  if (!matchCase_)
    for (char& c : text_) c = FoldByte(c);
}

bool NamePattern::Matches(std::string_view name) const {
  if (glob_) return MatchesGlob(name);
  if (matchCase_) return name.find(text_) != std::string_view::npos;
  const auto at = std::search(name.begin(), name.end(), text_.begin(), text_.end(),
                              [](char a, char b) { return FoldByte(a) == b; });
  return text_.empty() || at != name.end();
}

// The classic walk with one remembered "*": on a mismatch the last star takes
// one more character, so no input makes it exponential.
bool NamePattern::MatchesGlob(std::string_view name) const {
  const std::string_view p = text_;
  size_t pi = 0, ni = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (ni < name.size()) {
    if (pi < p.size()) {
      if (p[pi] == '*') {
        starP = ++pi;
        starN = ni;
        continue;
      }
      size_t nameLen;
      const uint32_t c = Fold(CharacterAt(name, ni, nameLen), matchCase_);
      if (p[pi] == '?') {
        ++pi;
        ni += nameLen;
        continue;
      }
      if (p[pi] == '[') {
        size_t end;
        const bool held = SetHolds(p, pi + 1, c, matchCase_, end);
        if (end != 0) {
          if (held) {
            pi = end;
            ni += nameLen;
            continue;
          }
        } else if (c == '[') {
          // A "[" that opens no set is itself.
          ++pi;
          ni += nameLen;
          continue;
        }
      } else {
        size_t at = pi;
        if (p[at] == '\\' && at + 1 < p.size()) ++at;
        size_t patternLen;
        if (CharacterAt(p, at, patternLen) == c) {
          pi = at + patternLen;
          ni += nameLen;
          continue;
        }
      }
    }
    if (starP == std::string_view::npos) return false;
    size_t skipped;
    CharacterAt(name, starN, skipped);
    starN += skipped;
    ni = starN;
    pi = starP;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

Ranking SearchNames(const s_flinfo* top, const NamePattern& pattern, size_t limit) {
  Ranker ranker(limit);
  LinkOnce links;
  // While the walk is inside a directory that matched, its matches add no
  // bytes; it leaves that directory at `coverEnd` (none: at the walk's end).
  const s_flinfo* cover = nullptr;
  const s_flinfo* coverEnd = nullptr;
  for (const s_flinfo* n = NextInSubtree(top, top); n != nullptr; n = NextInSubtree(n, top)) {
    if (cover != nullptr && n == coverEnd) cover = nullptr;
    if (!pattern.Matches(n->name())) continue;
    if (!IsDir(n) && (n->attr & kAttrHardLink) != 0 && !links.First(n)) continue;
    ranker.Offer(n, cover == nullptr);
    if (cover == nullptr && IsDir(n)) {
      cover = n;
      coverEnd = NextAfterSubtree(n, top);
    }
  }
  return ranker.Take();
}
