// What the user leaves out of a read, and the rules the reads of this run
// follow.
#pragma once

#include <string>
#include <vector>

struct ExcludeRules {
  // Exclude patterns (see scan/exclude_patterns.h), in the order given.
  std::vector<std::string> patterns;
  // Leave out every directory that holds a valid CACHEDIR.TAG.
  bool caches = false;

  bool Empty() const { return patterns.empty() && !caches; }
  friend bool operator==(const ExcludeRules&, const ExcludeRules&) = default;
};

// The rules the reads of this run follow: the saved ones (settings), or the
// command line's for as long as the exclude dialog gives none.
extern ExcludeRules RunExclusions;
