/*
 * Answers how many files and directories lie below a directory, and corrects kept answers by
 * differences when the tree changes. A kept count covers a whole subtree, so a changed part is
 * measured by a walk and AddFrom carries the difference to the kept directories above it. These
 * are found by climbing parent links, which must therefore be intact at the call.
 */
#include "model/subtree_counts.h"

#include <iterator>

#include "model/node.h"

namespace {

// What n itself adds to the counts of the directories above it.
EntryCounts Own(const s_flinfo* n) {
  if (IsExcluded(n)) return {};
  return IsDir(n) ? EntryCounts{0, 1} : EntryCounts{1, 0};
}

EntryCounts Whole(const s_flinfo* n) {
  EntryCounts counts = Own(n);
  // An excluded directory adds nothing for itself, yet what the walk finds below it still counts.
  if (IsDir(n)) counts += CountEntries(n);
  return counts;
}

}  // namespace

EntryCounts CountEntries(const s_flinfo* n) {
  EntryCounts counts;
  for (const s_flinfo* p = NextInSubtree(n, n); p != nullptr; p = NextInSubtree(p, n)) counts += Own(p);
  return counts;
}

EntryCounts SubtreeCounts::Of(const s_flinfo* dir) {
  const auto kept = kept_.find(dir);
  if (kept != kept_.end()) return kept->second;
  const EntryCounts counts = CountEntries(dir);
  kept_.emplace(dir, counts);
  return counts;
}

void SubtreeCounts::Remember(const s_flinfo* dir, EntryCounts counts) { kept_[dir] = counts; }

bool SubtreeCounts::Watches(const s_flinfo* n) const {
  if (kept_.empty()) return false;
  for (const s_flinfo* p = n; p != nullptr; p = p->parent)
    if (kept_.contains(p)) return true;
  return false;
}

void SubtreeCounts::AddFrom(const s_flinfo* n, const EntryCounts& delta, bool subtract) {
  for (const s_flinfo* p = n; p != nullptr; p = p->parent) {
    const auto kept = kept_.find(p);
    // Kept directories need not be adjacent, so the climb goes on past gaps.
    if (kept == kept_.end()) continue;
    if (subtract) {
      kept->second -= delta;
    } else {
      kept->second += delta;
    }
  }
}

void SubtreeCounts::ForgetBelow(const s_flinfo* n, bool itself) {
  for (auto it = kept_.begin(); it != kept_.end();) {
    const bool below = it->first != n ? IsBelowOrSame(it->first, n) : itself;
    it = below ? kept_.erase(it) : std::next(it);
  }
}

void SubtreeCounts::Removing(const s_flinfo* node) {
  if (Watches(node->parent)) AddFrom(node->parent, Whole(node), true);
  ForgetBelow(node, true);
}

void SubtreeCounts::Inserted(const s_flinfo* node) {
  if (Watches(node->parent)) AddFrom(node->parent, Whole(node), false);
}

void SubtreeCounts::Relisting(const s_flinfo* dir, const std::function<void()>& change) {
  if (!Watches(dir)) {
    change();
    return;
  }
  // Its own mark counts too: a directory read on request is no longer one
  // left out.
  EntryCounts before = Own(dir);
  before += Of(dir);
  // Dropped because the emplace at the end would not replace an old count.
  ForgetBelow(dir, true);
  change();
  const EntryCounts below = CountEntries(dir);
  EntryCounts after = Own(dir);
  after += below;
  // If 3 files become 5, each kept ancestor loses {3, 1} and gains {5, 1}: two files more.
  AddFrom(dir->parent, before, true);
  AddFrom(dir->parent, after, false);
  kept_.emplace(dir, below);
}
