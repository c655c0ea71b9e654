// What the benchmarks share: timings in milliseconds, the median of the runs,
// and a model whose root holds one directory of many files.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/node.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// An empty model whose root stands for the folder "/bench".
inline void ResetToBenchRoot() {
  ClearModel();
  InitNode(&Root);
  SetRootName("/bench");
  Root.attr = kAttrDirectory;
}

inline s_flinfo* AddDirectory(s_flinfo* parent, std::string_view name) {
  s_flinfo* dir = NewNode(ModelArena(), name, true);
  dir->attr = kAttrDirectory;
  AppendChild(parent, dir);
  return dir;
}

// Gives the empty `dir` the files nameOf(0) .. nameOf(files - 1) in that
// order, each with a size below `sizeBound` and a time drawn from `random`,
// and their count and total. Linked at the tail: AppendChild would walk the
// whole list for every file. Returns the total.
template <class NameOf>
int64_t FillWithFiles(s_flinfo* dir, long files, NameOf nameOf, uint32_t sizeBound, std::mt19937& random) {
  s_flinfo* tail = nullptr;
  int64_t total = 0;
  for (long i = 0; i < files; ++i) {
    s_flinfo* n = NewNode(ModelArena(), nameOf(i), false);
    n->attr = kAttrArchive;
    n->size = int64_t(random() % sizeBound);
    // Whole days from 2009-07-06 on.
    n->set_mtime(FileInstant::FromUnix(1'246'838'400 + int64_t(random() % 10000) * 86400, 0));
    n->parent = dir;
    if (tail == nullptr) {
      dir->set_child(n);
    } else {
      tail->next = n;
    }
    tail = n;
    total += n->size;
  }
  dir->set_count(int32_t(files));
  dir->set_totsize(total);
  return total;
}

}  // namespace bench
