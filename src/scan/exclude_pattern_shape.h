// What an exclude pattern's text alone says about the paths it can match,
// so that most entries are judged without fnmatch(3).
//
// Every claim holds for fnmatch with no flags in a locale where each ASCII
// byte is a character of its own (single-byte locales and UTF-8), whether a
// string is matched as characters or, not being valid text, as bytes: a
// literal character matches only its own bytes, `*` any run, and what
// follows the last wildcard only the end of the string.
#pragma once

#include <string>
#include <string_view>

enum class PatternShape : unsigned char {
  Literal,     // no wildcard: `head` (escapes taken out) is the whole pattern
  EndsWith,    // `*` then literal bytes: a string matches iff it ends with `tail`
  StartsWith,  // literal bytes then `*`: a string matches iff it starts with `head`
  Contains,    // `*`, literal bytes, `*`: a string matches iff it holds `key`
  Other,       // fnmatch decides, after the bytes below rule a string out
};

struct PatternFacts {
  PatternShape shape = PatternShape::Other;
  std::string head;          // every string the pattern matches starts with these bytes
  std::string tail;          // ... ends with these
  std::string key;           // ... holds these somewhere (the longest literal run inside)
  bool leadingStar = false;  // starts with `*`
};

// `asciiCharacters`: whether every ASCII byte is a character of its own in
// the locale the pattern will be matched in. Where it is not, a byte that
// looks like a wildcard may be part of a character, and only a pattern
// without any such byte is known (as a Literal).
PatternFacts AnalysePattern(std::string_view pattern, bool asciiCharacters);
