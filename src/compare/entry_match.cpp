/*
 * Walks two trees in step by a merge over sorted names: each directory's children are put in name
 * order on both sides, the lesser name goes out alone and equal names go out together. Pairs with
 * children on either side wait on a stack for their own turn.
 */
#include "compare/entry_match.h"

#include <algorithm>
#include <vector>

#include "model/node.h"

namespace {

bool NameBefore(const s_flinfo* a, const s_flinfo* b) { return a->name() < b->name(); }

// The entries of `dir` (none for a null node or a file) in name order, into a
// buffer reused per directory.
void SortedEntries(const s_flinfo* dir, std::vector<const s_flinfo*>& entries) {
  entries.clear();
  if (dir == nullptr) return;
  for (const s_flinfo* c = dir->child(); c != nullptr; c = c->next) entries.push_back(c);
  // Stability keeps entries of one name in listed order, which is what pairs duplicates: a, a, b
  // against a, b gives (a, a), (a, none), (b, b).
  std::stable_sort(entries.begin(), entries.end(), NameBefore);
}

bool HasEntries(const EntryPair& pair) {
  return (pair.earlier != nullptr && pair.earlier->child() != nullptr) ||
         (pair.present != nullptr && pair.present->child() != nullptr);
}

}  // namespace

void ForEachEntryPair(const EntryPair& top, const std::function<void(const EntryPair&)>& visit) {
  std::vector<EntryPair> pending{top};
  visit(pending.back());
  std::vector<const s_flinfo*> before, after;
  while (!pending.empty()) {
    // Copied, since pop_back ends the element and later pushes may move the rest.
    const EntryPair dir = pending.back();
    pending.pop_back();
    SortedEntries(dir.earlier, before);
    SortedEntries(dir.present, after);
    auto b = before.begin();
    auto a = after.begin();
    while (b != before.end() || a != after.end()) {
      EntryPair pair;
      if (a == after.end() || (b != before.end() && NameBefore(*b, *a))) {
        pair.earlier = *b++;
      } else if (b == before.end() || NameBefore(*a, *b)) {
        pair.present = *a++;
      } else {
        pair = {*b++, *a++};
      }
      visit(pair);
      if (HasEntries(pair)) pending.push_back(pair);
    }
  }
}
