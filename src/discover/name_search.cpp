#include "discover/name_search.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "discover/file_set.h"
#include "model/node.h"

namespace {

char FoldByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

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

// The case mappings of Unicode as the C library has them, the same whatever
// the user's locale; C.UTF-8 comes with the C library itself.
locale_t UnicodeCase() {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return unicode;
}

// Lower case of the upper case, so that letters with two lower forms meet
// (final sigma and sigma, the Kelvin sign and k).
uint32_t FoldCharacter(uint32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  const locale_t unicode = UnicodeCase();
  if (c >= kLoneByteBase || unicode == static_cast<locale_t>(nullptr)) return c;
  const auto folded = static_cast<uint32_t>(towlower_l(towupper_l(static_cast<wint_t>(c), unicode), unicode));
  // A mapping outside the code points, or onto a surrogate, would not encode.
  return folded <= 0x10FFFF && (folded < 0xD800 || folded > 0xDFFF) ? folded : c;
}

uint32_t Fold(uint32_t c, bool matchCase) { return matchCase ? c : FoldCharacter(c); }

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// `s` with every character that decodes folded, re-encoded; the bytes that
// start no character stay as they are.
void FoldInto(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0, length; i < s.size(); i += length) {
    const uint32_t c = CharacterAt(s, i, length);
    if (c >= kLoneByteBase)
      out += s[i];
    else
      AppendUtf8(out, FoldCharacter(c));
  }
}

}  // namespace

NamePattern::NamePattern(std::string_view text, bool matchCase)
    : text_(text), glob_(text.find_first_of("*?[") != std::string_view::npos), matchCase_(matchCase) {
  if (!matchCase_) FoldInto(text, text_);
  if (glob_) Compile();
}

bool NamePattern::CharacterSet::Holds(uint32_t c) const {
  bool held = false;
  for (const auto& [low, high] : ranges)
    if (low <= c && c <= high) held = true;
  return held != negated;
}

void NamePattern::Compile() {
  const std::string_view p = text_;
  size_t i = 0;
  // The character at p[i], "\" making the next one plain; moves i past it.
  const auto next = [&] {
    if (p[i] == '\\' && i + 1 < p.size()) ++i;
    size_t length;
    const uint32_t c = CharacterAt(p, i, length);
    i += length;
    return c;
  };
  while (i < p.size()) {
    if (p[i] == '*') {
      ++i;
      if (pieces_.empty() || pieces_.back().piece != Piece::AnyRun) pieces_.push_back({Piece::AnyRun, 0});
      continue;
    }
    if (p[i] == '?') {
      ++i;
      pieces_.push_back({Piece::AnyCharacter, 0});
      continue;
    }
    if (p[i] == '[') {
      // A set up to the first "]" that is not its first member; a "[" that
      // closes no set is itself.
      const size_t opened = i++;
      CharacterSet set;
      if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
        set.negated = true;
        ++i;
      }
      bool closed = false;
      for (bool first = true; i < p.size(); first = false) {
        if (p[i] == ']' && !first) {
          ++i;
          closed = true;
          break;
        }
        const uint32_t low = next();
        uint32_t high = low;
        if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
          ++i;
          high = next();
        }
        set.ranges.emplace_back(low, high);
      }
      if (closed) {
        pieces_.push_back({Piece::Set, static_cast<uint32_t>(sets_.size())});
        sets_.push_back(std::move(set));
      } else {
        i = opened + 1;
        pieces_.push_back({Piece::Character, '['});
      }
      continue;
    }
    pieces_.push_back({Piece::Character, next()});
  }
  for (size_t i = pieces_.size(); i-- > 0;) {
    if (pieces_[i].piece == Piece::AnyRun) {
      lastRun_ = i;
      break;
    }
  }
}

bool NamePattern::Matches(std::string_view name) const {
  if (glob_) return MatchesGlob(name);
  if (matchCase_) return name.find(text_) != std::string_view::npos;
  if (text_.empty()) return true;
  if (IsAscii(name)) {
    return std::search(name.begin(), name.end(), text_.begin(), text_.end(),
                       [](char a, char b) { return FoldByte(a) == b; }) != name.end();
  }
  thread_local std::string folded;
  FoldInto(name, folded);
  return folded.find(text_) != std::string::npos;
}

bool NamePattern::Fits(const GlobPiece& g, uint32_t c) const {
  switch (g.piece) {
    case Piece::AnyCharacter: return true;
    case Piece::Character: return g.value == c;
    case Piece::Set: return sets_[g.value].Holds(c);
    case Piece::AnyRun: break;
  }
  return false;
}

// The classic walk with one remembered "*": on a mismatch the last star takes
// one more character, so no input makes it exponential. After the pattern's
// last star every piece takes one character, so the rest can only match the
// name's end.
bool NamePattern::MatchesGlob(std::string_view name) const {
  thread_local std::vector<uint32_t> characters;
  characters.resize(name.size());
  size_t n = 0;
  for (size_t i = 0, length; i < name.size(); i += length)
    characters[n++] = Fold(CharacterAt(name, i, length), matchCase_);
  const size_t m = pieces_.size();
  size_t pi = 0, ni = 0;
  bool starSeen = false;
  size_t starPiece = 0, starName = 0;
  while (ni < n) {
    if (pi < m) {
      const GlobPiece& g = pieces_[pi];
      if (g.piece == Piece::AnyRun) {
        if (pi == lastRun_) {
          const size_t tail = m - pi - 1;
          if (n - ni < tail) return false;
          for (size_t k = 0; k < tail; ++k)
            if (!Fits(pieces_[pi + 1 + k], characters[n - tail + k])) return false;
          return true;
        }
        starSeen = true;
        starPiece = ++pi;
        starName = ni;
        continue;
      }
      if (Fits(g, characters[ni])) {
        ++pi;
        ++ni;
        continue;
      }
    }
    if (!starSeen) return false;
    ni = ++starName;
    pi = starPiece;
  }
  while (pi < m && pieces_[pi].piece == Piece::AnyRun) ++pi;
  return pi == m;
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
