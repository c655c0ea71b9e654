#include "scan/exclude_pattern_shape.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::string_view kWildcardBytes = "*?[]\\";

enum class Part {
  Bytes,    // literal bytes, escapes taken out
  Star,     // `*` (a run of them matches what one does)
  One,      // `?` or a plain bracket expression: one character
  Unknown,  // from here on only fnmatch reads the pattern
};

struct Token {
  Part part;
  std::string bytes;
};

// Where the bracket expression opened at `open` ends, if it is one whose end
// nothing can move: not empty, no `[` or `\` inside (classes, collating
// elements, escapes), not starting with `]` or `^` (a member or a negation
// depending on POSIXLY_CORRECT). npos for every other.
size_t PlainBracketEnd(std::string_view p, size_t open) {
  size_t i = open + 1;
  if (i < p.size() && p[i] == '!') ++i;
  if (i >= p.size() || p[i] == ']' || p[i] == '^') return std::string_view::npos;
  for (; i < p.size(); ++i) {
    if (p[i] == ']') return i;
    if (p[i] == '[' || p[i] == '\\') break;
  }
  return std::string_view::npos;
}

std::vector<Token> Tokens(std::string_view p) {
  std::vector<Token> tokens;
  auto add = [&](Part part) { tokens.push_back({part, {}}); };
  auto bytes = [&]() -> std::string& {
    if (tokens.empty() || tokens.back().part != Part::Bytes) add(Part::Bytes);
    return tokens.back().bytes;
  };
  for (size_t i = 0; i < p.size(); ++i) {
    switch (p[i]) {
      case '*':
        if (tokens.empty() || tokens.back().part != Part::Star) add(Part::Star);
        break;
      case '?': add(Part::One); break;
      case '[': {
        const size_t end = PlainBracketEnd(p, i);
        if (end == std::string_view::npos) {
          add(Part::Unknown);
          return tokens;
        }
        add(Part::One);
        i = end;
        break;
      }
      case '\\':
        // A backslash at the end matches nothing; fnmatch says so.
        if (i + 1 == p.size()) {
          add(Part::Unknown);
          return tokens;
        }
        bytes().push_back(p[++i]);
        break;
      default: bytes().push_back(p[i]);
    }
  }
  return tokens;
}

bool Is(const std::vector<Token>& t, std::initializer_list<Part> parts) {
  return std::equal(t.begin(), t.end(), parts.begin(), parts.end(),
                    [](const Token& token, Part part) { return token.part == part; });
}

}  // namespace

PatternFacts AnalysePattern(std::string_view pattern, bool asciiCharacters) {
  PatternFacts f;
  if (!asciiCharacters) {
    if (pattern.find_first_of(kWildcardBytes) == std::string_view::npos) {
      f.shape = PatternShape::Literal;
      f.head = f.tail = pattern;
    }
    return f;
  }
  const std::vector<Token> t = Tokens(pattern);
  using enum Part;
  if (t.empty() || Is(t, {Bytes})) {
    f.shape = PatternShape::Literal;
    if (!t.empty()) f.head = f.tail = t[0].bytes;
    return f;
  }
  f.leadingStar = t.front().part == Star;
  if (Is(t, {Star}) || Is(t, {Star, Bytes})) {
    f.shape = PatternShape::EndsWith;
    if (t.size() == 2) f.tail = t[1].bytes;
    return f;
  }
  if (Is(t, {Bytes, Star})) {
    f.shape = PatternShape::StartsWith;
    f.head = t[0].bytes;
    return f;
  }
  if (Is(t, {Star, Bytes, Star})) {
    f.shape = PatternShape::Contains;
    f.key = t[1].bytes;
    return f;
  }
  if (t.front().part == Bytes) f.head = t.front().bytes;
  if (t.back().part == Bytes) {
    f.tail = t.back().bytes;
  } else if (t.back().part == Unknown) {
    // What follows the last wildcard byte is literal whatever came before it.
    const size_t last = pattern.find_last_of(kWildcardBytes);
    f.tail = pattern.substr(last + 1);
  }
  for (size_t i = 1; i + 1 < t.size(); ++i)
    if (t[i].part == Bytes && t[i].bytes.size() > f.key.size()) f.key = t[i].bytes;
  return f;
}
