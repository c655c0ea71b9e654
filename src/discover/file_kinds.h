// The files below a directory grouped by their extension, as the sort by type
// takes it (from the last "." on), its ASCII letters folded: a.JPG and b.jpg
// are one kind, "name." has the kind ".", a name without a dot none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "discover/file_ranking.h"

struct s_flinfo;

struct FileKind {
  std::string extension;  // lower case ASCII letters; empty: none
  int64_t count = 0;
  int64_t bytes = 0;
  const s_flinfo* largest = nullptr;  // the first of the kind's ranking
};

struct KindTable {
  std::vector<FileKind> kinds;  // the most bytes first, then by extension
  int64_t count = 0;
  int64_t bytes = 0;
};

// The kind of a file of this name.
std::string KindOf(std::string_view name);
KindTable CountKinds(const s_flinfo* top);
// The `limit` largest files of one kind below `top`.
Ranking LargestOfKind(const s_flinfo* top, std::string_view extension, size_t limit);
// bytes / total in per cent; 0 for an empty total.
double SharePercent(int64_t bytes, int64_t total);
