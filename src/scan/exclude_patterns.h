// Which entries a read lists without reading them.
//
// A pattern is an fnmatch(3) pattern with no flags (so `*` and `?` match a
// slash too), tried on the entry's absolute path and on every tail of that
// path after a slash (a slash followed by another starts no tail). The
// matching follows the process's locale, as the C library's does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/exclude_pattern_shape.h"

// Exclude patterns, prepared once per read and asked per entry; asked from
// several threads at once. What a pattern's text shows (its shape and the
// bytes every match holds) settles nearly every entry without fnmatch;
// fnmatch still has the last word wherever those facts leave it open.
// Follows the locale in force when it is made.
class ExcludeMatcher {
 public:
  explicit ExcludeMatcher(const std::vector<std::string>& patterns);

  // What the patterns make of one directory's path, worked out once for all
  // of its entries; one per thread.
  class Directory {
   private:
    friend class ExcludeMatcher;
    size_t length_ = 0;               // the directory's path with its slash
    std::vector<size_t> starts_;      // of each pattern in turn, see Enter
    std::vector<size_t> startsEnd_;   // per pattern: the end of its starts
    std::vector<char> keyInside_;     // per pattern: its key lies in the path
    std::vector<size_t> candidates_;  // scratch: where tails begin
  };

  bool Empty() const { return patterns_.empty(); }
  // `directory`: an absolute path with a slash at its end.
  void Enter(std::string_view directory, Directory& d) const;
  // `path`: the directory Enter was given, then a name (no slash in it);
  // NUL-terminated at path.size().
  bool Matches(const Directory& d, std::string_view path) const;
  // `path`: absolute, no slash at the end, NUL-terminated at path.size().
  bool Matches(std::string_view path) const;

 private:
  struct Prepared {
    std::string text;
    PatternFacts facts;
    bool validText;  // reads as characters in a multibyte locale
  };
  // What rules most paths out, for all patterns in a few bytes together, as
  // the read's system calls leave little of the cache to the patterns.
  struct Quick {
    PatternShape shape;
    bool slashFree;   // of a Literal: only a last component can equal it
    char first;       // the first of the bytes below
    uint32_t length;  // of the head (Literal, StartsWith) or tail (EndsWith, Other)
  };
  bool RuledOut(size_t index, const Directory& d, std::string_view path) const;
  bool MatchesOne(size_t index, const Directory& d, std::string_view path) const;
  bool MatchesSomeTail(const Prepared& p, const Directory& d, size_t index, std::string_view path) const;
  bool SameReading(const Prepared& p, std::string_view path) const;
  // Whether a tail of `path` that begins with the pattern's head passes
  // `passes` (given where the tail begins).
  template <typename Passes>
  bool StartsWithHead(const Directory& d, size_t index, std::string_view path, Passes passes) const;

  std::vector<Prepared> patterns_;
  std::vector<Quick> quick_;
  // For each last byte of a path, the patterns that a path ending in it may
  // match: those whose matches all end in it, and those that tell nothing.
  std::array<std::vector<uint32_t>, 256> byLastByte_;
  bool multibyte_;  // wherever SameReading is asked, a UTF-8 locale
};

// Appends the patterns of a pattern file to `patterns`: one pattern a line,
// the line's end (LF, CR LF, or CRs before it) not part of it, empty lines
// skipped; a line starting with `#` is a pattern like any other, and a line
// ends its pattern at a NUL byte. 0, or the errno of the failure (a file that
// is not a regular file gives EINVAL, so a FIFO never blocks the start).
int ReadPatternFile(const std::string& file, std::vector<std::string>& patterns);

// Whether the directory `name` in the directory open as `dirFd` holds a
// CACHEDIR.TAG that starts with the tag's signature. Opens nothing that is
// not a regular file.
bool HoldsCacheTag(int dirFd, const char* name);
