/*
 * Completes directories from the bottom up, on whichever thread finishes last. Close adds a
 * listing's private sums to the directory's shared totals, then Release climbs for as long as each
 * counter it lowers reaches zero.
 */
#include "model/tree_builder.h"

void TreeBuilder::AddExcluded(OpenListing& listing, s_flinfo* node) const {
  node->attr |= kAttrExcluded;
  // Under every cluster size an excluded entry takes nothing.
  SetAllocated(node, 0);
  if (node->hasDirPart()) node->set_totclsize(0);
  ++listing.excluded;
}

void TreeBuilder::Close(OpenListing& listing, BuildSink& sink) const {
  s_flinfo* dir = listing.dir;
  dir->set_count(listing.count);
  sink.tally.entries += static_cast<uint64_t>(listing.count - listing.excluded);
  // Added rather than assigned, as subdirectories may have completed already.
  SaturatingAddShared(dir->Dir()->totsize, listing.size);
  SaturatingAddShared(dir->Dir()->totclsize, listing.occupancy);
  Release(dir);
}

void TreeBuilder::Release(s_flinfo* dir) const {
  for (s_flinfo* d = dir;;) {
    // Totals are added before the counter falls, so whoever takes it to zero sees them all.
    if (std::atomic_ref<int64_t>(d->clsize).fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    d->clsize = ClusterOccupancy(d);
    if (d == top_) return;
    s_flinfo* parent = d->parent;
    SaturatingAddShared(parent->Dir()->totsize, std::atomic_ref<int64_t>(d->Dir()->totsize).load());
    SaturatingAddShared(parent->Dir()->totclsize, std::atomic_ref<int64_t>(d->Dir()->totclsize).load());
    d = parent;
  }
}
