// The largest of many entries, kept in a bounded heap while they are offered,
// never a sort of them all: a million offers to a ranking of a thousand cost
// one comparison each, but for the few that enter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct s_flinfo;

// Entries in ranking order: the larger size (as the size option shows it)
// first, then the name as the listings compare it, then the order offered.
struct Ranking {
  std::vector<const s_flinfo*> entries;  // at most the limit, the first first
  int64_t count = 0;                     // every entry offered
  int64_t bytes = 0;                     // what they add up to
};

class Ranker {
 public:
  explicit Ranker(size_t limit) : limit_(limit) {}

  // `countBytes` false: counted, ranked, but its bytes already added (a
  // match inside a directory that matched).
  void Offer(const s_flinfo* n, bool countBytes = true);
  Ranking Take();

 private:
  struct Entry {
    int64_t size;
    uint64_t order;
    const s_flinfo* node;
  };
  static bool Before(const Entry& a, const Entry& b);

  size_t limit_;
  uint64_t offered_ = 0;
  std::vector<Entry> heap_;  // the last place ranked at the front
  Ranking result_;
};

// The `limit` largest files below `top` (see file_set.h), with the count
// and bytes of all of them.
Ranking LargestFiles(const s_flinfo* top, size_t limit);
