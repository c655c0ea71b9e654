#include "discover/file_set.h"

#include <algorithm>

#include "model/hard_links.h"

LinkOnce::LinkOnce() {
  const std::span<const LinkedNode> links = AllLinks();
  inodeOf_.reserve(links.size());
  uint32_t inode = 0;
  for (size_t i = 0; i < links.size(); ++i) {
    // The links of one inode stand next to each other in the table.
    if (i > 0 && (links[i].device != links[i - 1].device || links[i].inode != links[i - 1].inode)) ++inode;
    inodeOf_.emplace_back(links[i].node, inode);
  }
  std::sort(inodeOf_.begin(), inodeOf_.end());
  seen_.assign(links.empty() ? 0 : inode + 1, false);
}

bool LinkOnce::First(const s_flinfo* n) {
  const auto it = std::lower_bound(inodeOf_.begin(), inodeOf_.end(), n,
                                   [](const auto& entry, const s_flinfo* key) { return entry.first < key; });
  // A node the table does not hold has no other name to be met under.
  if (it == inodeOf_.end() || it->first != n) return true;
  if (seen_[it->second]) return false;
  seen_[it->second] = true;
  return true;
}

const s_flinfo* NextAfterSubtree(const s_flinfo* n, const s_flinfo* top) {
  for (; n != top && n != nullptr; n = n->parent)
    if (n->next != nullptr) return n->next;
  return nullptr;
}

std::string PathBelow(const s_flinfo* n, const s_flinfo* top) {
  std::vector<const s_flinfo*> chain;
  for (const s_flinfo* p = n; p != top && p != nullptr; p = p->parent) chain.push_back(p);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name();
  }
  return path;
}
