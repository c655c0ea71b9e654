#include "document/other_names.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "fileops/entry_location.h"
#include "model/node.h"
#include "platform/dir_listing.h"
#include "platform/remove_entry.h"

namespace {

struct Missing {
  uint64_t device;
  uint64_t inode;
  // What its other names showed at their read: a link shares them, and
  // files of one size and write time are few.
  int64_t size;
  FileInstant mtime;
  uint32_t names;  // links not among the re-read's
};

using Look = std::pair<int64_t, FileInstant>;

bool SameInode(const LinkedNode& a, const LinkedNode& b) {
  return a.device == b.device && a.inode == b.inode;
}

// The inodes whose other names the model may hold, sorted by inode.
std::vector<Missing> MissingNames(std::vector<LinkedNode> links) {
  std::sort(links.begin(), links.end(), [](const LinkedNode& a, const LinkedNode& b) {
    return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
  });
  std::vector<Missing> missing;
  for (size_t i = 0; i < links.size();) {
    size_t j = i + 1;
    uint32_t linkCount = links[i].linkCount;
    for (; j < links.size() && SameInode(links[i], links[j]); ++j)
      linkCount = std::max(linkCount, links[j].linkCount);
    const auto seen = static_cast<uint32_t>(j - i);
    const s_flinfo* n = links[i].node;
    // An inode of no size and no space adds nothing however often it counts.
    const bool weighs = n->size != 0 || AllocatedBytes(n) != 0;
    if (linkCount > seen && weighs && !IsDir(n) && LinksOf(links[i].device, links[i].inode).empty())
      missing.push_back({links[i].device, links[i].inode, n->size, n->mtime(), linkCount - seen});
    i = j;
  }
  return missing;
}

// The next node of the Root's tree after n's subtree.
s_flinfo* NextAfter(s_flinfo* n) {
  for (; n != &Root; n = n->parent)
    if (n->next != nullptr) return n->next;
  return nullptr;
}

// The model's files outside `replaced` that may be one of them: those that
// look as one does and are in no inode of the link table, grouped by
// directory.
std::vector<s_flinfo*> Candidates(const std::vector<Missing>& missing, const s_flinfo* replaced) {
  std::vector<Look> looks;
  for (const Missing& m : missing) looks.emplace_back(m.size, m.mtime);
  std::sort(looks.begin(), looks.end());
  std::vector<s_flinfo*> found;
  for (s_flinfo* p = NextInSubtree(&Root, &Root); p != nullptr;) {
    if (p == replaced) {
      p = NextAfter(p);
      continue;
    }
    if (!IsDir(p) && (p->attr & (kAttrHardLink | kAttrExcluded)) == 0 &&
        std::binary_search(looks.begin(), looks.end(), Look{p->size, p->mtime()}))
      found.push_back(p);
    p = NextInSubtree(p, &Root);
  }
  std::stable_sort(found.begin(), found.end(), [](const s_flinfo* a, const s_flinfo* b) {
    return std::less<const s_flinfo*>{}(a->parent, b->parent);
  });
  return found;
}

}  // namespace

void AddOtherNames(std::vector<LinkedNode>& links, const s_flinfo* replaced) {
  if (links.empty() || replaced == &Root) return;
  std::vector<Missing> missing = MissingNames(links);
  if (missing.empty()) return;
  uint64_t stillMissing = 0;
  for (const Missing& m : missing) stillMissing += m.names;
  const std::vector<s_flinfo*> candidates = Candidates(missing, replaced);
  for (size_t i = 0; i < candidates.size() && stillMissing > 0;) {
    // One way down from the root for the files of one directory.
    const s_flinfo* parent = candidates[i]->parent;
    const UniqueFd at = OpenParentOfEntry(LocationOf(candidates[i]));
    for (; i < candidates.size() && candidates[i]->parent == parent && stillMissing > 0; ++i) {
      ListedEntry now;
      if (!at.ok() || !ExamineEntry(at.get(), std::string(candidates[i]->name()).c_str(), now) ||
          now.isDirectory)
        continue;
      const auto it = std::lower_bound(missing.begin(), missing.end(), now.id,
                                       [](const Missing& m, const DirIdentity& id) {
                                         return std::tie(m.device, m.inode) < std::tie(id.device, id.inode);
                                       });
      if (it == missing.end() || it->device != now.id.device || it->inode != now.id.inode || it->names == 0)
        continue;
      links.push_back({now.id.device, now.id.inode, candidates[i], now.links});
      --it->names;
      --stillMissing;
    }
  }
}
