// A search of the entries below a directory by name. A pattern holding "*",
// "?" or "[" is a glob over the whole name ("*.iso"); any other is a part of
// the name ("backup"). Names are matched as the bytes they are: "*" takes any
// bytes, "?" and a "[...]" set one character (a UTF-8 sequence, or one byte
// that starts none), "\" makes the next character plain. Without case, every
// character that decodes as UTF-8 is folded as Unicode's case mappings have
// it (Ä and ä, Σ, σ and ς, Ｌ and ｌ); bytes that start no character match only
// themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discover/file_ranking.h"

struct s_flinfo;

class NamePattern {
 public:
  NamePattern(std::string_view text, bool matchCase);
  bool IsGlob() const { return glob_; }
  bool Matches(std::string_view name) const;

 private:
  // A glob is taken apart once; the names are then matched character by
  // character against its pieces.
  enum class Piece : uint8_t { Character, AnyCharacter, Set, AnyRun };
  struct GlobPiece {
    Piece piece;
    uint32_t value;  // the character, or the index of the set
  };
  struct CharacterSet {
    bool negated = false;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    bool Holds(uint32_t c) const;
  };
  void Compile();
  bool Fits(const GlobPiece& g, uint32_t c) const;
  bool MatchesGlob(std::string_view name) const;

  std::string text_;  // folded when the case does not count
  bool glob_;
  bool matchCase_;
  std::vector<GlobPiece> pieces_;
  std::vector<CharacterSet> sets_;
  size_t lastRun_ = SIZE_MAX;  // the last "*" among the pieces; none: SIZE_MAX
};

// The matches below `top` (directories and files; a hard-linked file once,
// under the first matching name), the `limit` largest first. The bytes count
// a match inside a directory that matched as held by that directory already.
Ranking SearchNames(const s_flinfo* top, const NamePattern& pattern, size_t limit);
