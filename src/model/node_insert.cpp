/*
 * Walks the parent links upward from dir, so every ancestor's totals take in the new entry.
 */
#include "model/node_insert.h"

#include "model/node.h"
#include "model/saturating.h"

void InsertNode(s_flinfo* dir, s_flinfo* node, std::span<const LinkedNode> links) {
  AppendChild(dir, node);
  // A directory brings its whole subtree's totals; its size field holds only its own share.
  const int64_t size = node->hasDirPart() ? node->totsize() : node->size;
  const int64_t occupancy = node->hasDirPart() ? node->totclsize() : ClusterOccupancy(node);
  for (s_flinfo* a = dir; a != nullptr; a = a->parent) {
    a->set_totsize(SaturatingAdd(a->totsize(), size));
    a->set_totclsize(SaturatingAdd(a->totclsize(), occupancy));
  }
  CountLinksOnce(links);
}
