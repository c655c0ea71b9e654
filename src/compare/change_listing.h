// What a directory's listing shows of a comparison beside its own entries:
// the entries the earlier read had that are gone now, and the order of the
// entries by their change.
#pragma once

#include <cstdint>
#include <vector>

class Comparison;
struct s_flinfo;

// The entries of the earlier read's directory at the path of `dir` that `dir`
// no longer holds as the same kind of entry (a directory now a file leaves
// the directory gone), as the listing rules show them and in their order;
// none while no comparison is on or when the earlier read had no `dir`.
std::vector<const s_flinfo*> GoneEntries(const Comparison& comparison, const s_flinfo* dir);

// An entry of a listing with its change since the earlier read.
struct ChangedEntry {
  const s_flinfo* node;
  int64_t change;
};
// The strict weak order of a listing by change: directories first when the
// rules put them first, then the largest change either way, growth before a
// shrinkage as large, then as CompareNodes orders them.
bool ChangeBefore(const ChangedEntry& a, const ChangedEntry& b);
