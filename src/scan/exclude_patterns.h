// Which entries a read lists without reading them.
//
// A pattern is an fnmatch(3) pattern with no flags (so `*` and `?` match a
// slash too), tried on the entry's absolute path and on every tail of that
// path after a slash (a slash followed by another starts no tail). The
// matching follows the process's locale, as the C library's does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Exclude patterns, prepared once per read and asked per entry;
// asked from several threads at once.
class ExcludeMatcher {
 public:
  explicit ExcludeMatcher(const std::vector<std::string>& patterns);

  bool Empty() const { return patterns_.empty(); }
  // `path`: absolute, no slash at the end, NUL-terminated at path.size().
  bool Matches(std::string_view path) const;

 private:
  enum class Kind {
    Literal,      // no special character: equal bytes
    LeadingStar,  // starts with `*`: the whole path decides for every tail
    LeadingByte,  // starts with a plain ASCII byte: only tails that start with it
    Other,
  };
  struct Prepared {
    std::string text;
    Kind kind;
  };
  bool MatchesOne(const Prepared& p, std::string_view path, bool asciiPath) const;

  std::vector<Prepared> patterns_;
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
