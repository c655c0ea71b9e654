/*
 * Ranks entries in a heap of at most `limit_` places whose front is the weakest one kept, so a
 * newcomer is measured against that one first. The count takes in every offer, kept or not. Take()
 * moves the result out, so it comes last.
 */
#include "discover/file_ranking.h"

#include <algorithm>

#include "discover/file_set.h"
#include "model/node.h"
#include "model/ordering.h"
#include "model/saturating.h"

bool Ranker::Before(const Entry& a, const Entry& b) {
  if (a.size != b.size) return a.size > b.size;
  const int names = CompareNameKeys(a.node->name(), b.node->name());
  if (names != 0) return names < 0;
  return a.order < b.order;
}

void Ranker::Offer(const s_flinfo* n, bool countBytes) {
  const Entry entry{NodeSize(n), offered_++, n};
  ++result_.count;
  if (countBytes) result_.bytes = SaturatingAdd(result_.bytes, entry.size);
  // With no places the heap stays empty, and front() below needs an element.
  if (limit_ == 0) return;
  if (heap_.size() < limit_) {
    heap_.push_back(entry);
    std::push_heap(heap_.begin(), heap_.end(), Before);
    return;
  }
  // Most entries are smaller than the last place: one comparison of sizes.
  if (!Before(entry, heap_.front())) return;
  // With two places and sizes 5, 9, 7 offered, 7 ranks before 5: pop_heap moves 5 to the back and
  // 7 overwrites it.
  std::pop_heap(heap_.begin(), heap_.end(), Before);
  heap_.back() = entry;
  std::push_heap(heap_.begin(), heap_.end(), Before);
}

Ranking Ranker::Take() {
  // Ascending under Before means the largest first.
  std::sort_heap(heap_.begin(), heap_.end(), Before);
  result_.entries.reserve(heap_.size());
  for (const Entry& e : heap_) result_.entries.push_back(e.node);
  heap_.clear();
  return std::move(result_);
}

Ranking LargestFiles(const s_flinfo* top, size_t limit) {
  Ranker ranker(limit);
  ForEachFile(top, [&](const s_flinfo* f) { ranker.Offer(f); });
  return ranker.Take();
}
