#include "model/node_remove.h"

#include "model/node.h"
#include "model/saturating.h"

namespace {

// Takes n out of its parent's list; false when it is not there.
bool Unlink(s_flinfo* n) {
  s_flinfo* p = n->parent;
  if (p->child() == n) {
    p->set_child(n->next);
    return true;
  }
  s_flinfo* q = p->child();
  while (q != nullptr && q->next != n) q = q->next;
  if (q == nullptr) return false;
  q->next = n->next;
  return true;
}

}  // namespace

bool RemoveSubtree(s_flinfo* n) {
  s_flinfo* p = n->parent;
  if (p == nullptr) return false;
  const bool recount = SubtractSubtree(n);
  p->set_count(p->count() - 1);
  const bool unlinked = Unlink(n);
  if (recount) RecountTotals(&Root);
  return unlinked;
}

void ReplaceChildren(s_flinfo* dir, s_flinfo* fresh, std::span<const LinkedNode> links) {
  SubtractSubtree(dir);
  // A directory read on request is no longer one left out.
  dir->attr = (dir->attr & ~(kAttrUnreadable | kAttrExcluded)) | (fresh->attr & kAttrUnreadable);
  // dir keeps its name and times; its own space is the one read now, unless
  // the directory could not be read this time.
  if ((fresh->attr & kAttrUnreadable) == 0) SetAllocated(dir, AllocatedBytes(fresh));
  const int64_t size = SaturatingAdd(SaturatingSub(fresh->totsize(), fresh->size), dir->size);
  const int64_t occupancy =
      SaturatingAdd(SaturatingSub(fresh->totclsize(), ClusterOccupancy(fresh)), ClusterOccupancy(dir));
  for (s_flinfo* c = fresh->child(); c != nullptr; c = c->next) c->parent = dir;
  dir->set_child(fresh->child());
  dir->set_count(fresh->count());
  dir->set_totsize(size);
  dir->set_totclsize(occupancy);
  fresh->set_child(nullptr);
  fresh->set_count(0);
  for (s_flinfo* a = dir->parent; a != nullptr; a = a->parent) {
    a->set_totsize(SaturatingAdd(a->totsize(), size));
    a->set_totclsize(SaturatingAdd(a->totclsize(), occupancy));
  }
  // Where the Root's totals stopped at the largest count, this sums them again.
  CountLinksOnce(links);
}
