#include "model/hard_links.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "model/node.h"
#include "model/saturating.h"

namespace {

using NodeSet = std::unordered_set<const s_flinfo*>;

// The nodes met for one inode: most inodes have a few links a few levels
// deep, and a short array searched from end to start beats a hash set that
// allocates for every node. Grows into a hash set for the inodes with many.
class InodeNodeSet {
 public:
  bool Add(const s_flinfo* n) {
    if (!large_.empty()) return large_.insert(n).second;
    if (std::find(small_.rbegin(), small_.rend(), n) != small_.rend()) return false;
    if (small_.size() < kSmall) {
      small_.push_back(n);
      return true;
    }
    large_.insert(small_.begin(), small_.end());
    return large_.insert(n).second;
  }

  void Clear() {
    small_.clear();
    // One large inode's buckets are not cleared for each small one after it.
    if (!large_.empty()) large_ = NodeSet{};
  }

 private:
  static constexpr size_t kSmall = 48;
  std::vector<const s_flinfo*> small_;
  NodeSet large_;
};

// Sorted by (device, inode); the links of one inode in one fixed order, those
// registered by an earlier call first.
std::vector<LinkedNode> table;

bool InodeLess(const LinkedNode& a, const LinkedNode& b) {
  return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
}

// Calls f with each run of links to one inode in the sorted `links`.
template <class F>
void ForEachInode(std::span<LinkedNode> links, F&& f) {
  for (size_t i = 0; i < links.size();) {
    size_t j = i + 1;
    while (j < links.size() && !InodeLess(links[i], links[j])) ++j;
    f(links.subspan(i, j - i));
    i = j;
  }
}

void TakeOff(s_flinfo* a, int64_t size, int64_t occupancy) {
  a->set_totsize(SaturatingSub(a->totsize(), size));
  a->set_totclsize(SaturatingSub(a->totclsize(), occupancy));
}

// Marks every ancestor of n as holding the inode. An ancestor marked already
// has its own ancestors marked too.
void MarkHolders(const s_flinfo* n, InodeNodeSet& held) {
  for (const s_flinfo* a = n->parent; a != nullptr && held.Add(a); a = a->parent) {
  }
}

int64_t SizeOf(const s_flinfo* n) { return n == nullptr ? 0 : n->size; }
int64_t OccupancyOf(const s_flinfo* n) { return n == nullptr ? 0 : ClusterOccupancy(n); }

// Counts `links` once in their tree together with those `into` holds, and
// adds the accepted ones to it.
void CountLinksOnceWith(std::vector<LinkedNode>& into, std::vector<LinkedNode>&& links) {
  // Sorted in place, and the accepted links packed to its front: a read's
  // links cost no copy beyond the table itself.
  std::vector<LinkedNode> batch = std::move(links);
  std::sort(batch.begin(), batch.end(), InodeLess);
  const size_t registered = into.size();
  size_t accepted = 0;
  InodeNodeSet held, members;
  ForEachInode(batch, [&](std::span<LinkedNode> fresh) {
    held.Clear();
    members.Clear();
    const auto known = std::equal_range(into.begin(), into.begin() + registered, fresh.front(), InodeLess);
    for (auto it = known.first; it != known.second; ++it) {
      members.Add(it->node);
      MarkHolders(it->node, held);
    }
    for (const LinkedNode& l : fresh) {
      s_flinfo* n = l.node;
      if (IsDir(n) || !members.Add(n)) continue;
      n->attr |= kAttrHardLink;
      const int64_t size = n->size;
      const int64_t occupancy = ClusterOccupancy(n);
      // The first link below a directory stays counted there; every later
      // one is a repeat. Holders above a holder are holders.
      s_flinfo* a = n->parent;
      while (a != nullptr && held.Add(a)) a = a->parent;
      for (; a != nullptr; a = a->parent) TakeOff(a, size, occupancy);
      batch[accepted++] = l;
    }
  });
  batch.resize(accepted);
  if (registered == 0) {
    into = std::move(batch);
    return;
  }
  into.insert(into.end(), batch.begin(), batch.end());
  std::inplace_merge(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(registered), into.end(),
                     InodeLess);
}

}  // namespace

void CountLinksOnce(std::vector<LinkedNode>&& links) { CountLinksOnceWith(table, std::move(links)); }

void CountLinksOnceApart(std::vector<LinkedNode>&& links) {
  std::vector<LinkedNode> own;
  CountLinksOnceWith(own, std::move(links));
}

void CountLinksOnce(std::span<const LinkedNode> links) {
  CountLinksOnce(std::vector<LinkedNode>(links.begin(), links.end()));
}

std::vector<s_flinfo*> LinksOf(uint64_t device, uint64_t inode) {
  const auto found =
      std::equal_range(table.begin(), table.end(), LinkedNode{device, inode, nullptr}, InodeLess);
  std::vector<s_flinfo*> nodes;
  for (auto it = found.first; it != found.second; ++it) nodes.push_back(it->node);
  return nodes;
}

std::span<const LinkedNode> AllLinks() { return table; }

void SubtractSubtree(s_flinfo* n) {
  std::vector<s_flinfo*> path;
  for (s_flinfo* a = n->parent; a != nullptr; a = a->parent) path.push_back(a);
  const bool dir = IsDir(n);
  std::vector<int64_t> lessSize(path.size(), dir ? n->totsize() : n->size);
  std::vector<int64_t> lessOccupancy(path.size(), dir ? n->totclsize() : ClusterOccupancy(n));

  NodeSet gone;
  for (const s_flinfo* p = n; p != nullptr; p = NextInSubtree(p, n))
    if ((p->attr & kAttrHardLink) != 0 && !IsDir(p)) gone.insert(p);
  if (!gone.empty()) {
    std::unordered_map<const s_flinfo*, size_t> level;
    for (size_t i = 0; i < path.size(); ++i) level.emplace(path[i], i);
    // The first level of `path` that holds a link outside the subtree.
    auto meet = [&level](const s_flinfo* link) {
      for (const s_flinfo* a = link->parent; a != nullptr; a = a->parent)
        if (auto it = level.find(a); it != level.end()) return it->second;
      return level.size();
    };
    std::vector<const s_flinfo*> firstAll(path.size()), firstKept(path.size());
    ForEachInode(table, [&](std::span<LinkedNode> links) {
      const auto firstGone = std::find_if(links.begin(), links.end(),
                                          [&](const LinkedNode& l) { return gone.contains(l.node); });
      if (firstGone == links.end()) return;
      std::fill(firstAll.begin(), firstAll.end(), nullptr);
      std::fill(firstKept.begin(), firstKept.end(), nullptr);
      for (const LinkedNode& l : links) {
        const bool isGone = gone.contains(l.node);
        const size_t from = isGone ? 0 : meet(l.node);
        for (size_t i = from; i < path.size() && firstAll[i] == nullptr; ++i) firstAll[i] = l.node;
        if (!isGone)
          for (size_t i = from; i < path.size() && firstKept[i] == nullptr; ++i) firstKept[i] = l.node;
      }
      // Each ancestor counted the first link below it; the subtree's total
      // holds its own first one; afterwards the ancestor counts the first
      // link that is left below it, if any.
      const s_flinfo* inSubtree = firstGone->node;
      for (size_t i = 0; i < path.size(); ++i) {
        const int64_t size = SaturatingSub(SizeOf(firstAll[i]), SizeOf(firstKept[i]));
        const int64_t occupancy = SaturatingSub(OccupancyOf(firstAll[i]), OccupancyOf(firstKept[i]));
        lessSize[i] = SaturatingAdd(lessSize[i], SaturatingSub(size, SizeOf(inSubtree)));
        lessOccupancy[i] = SaturatingAdd(lessOccupancy[i], SaturatingSub(occupancy, OccupancyOf(inSubtree)));
      }
    });
    std::erase_if(table, [&gone](const LinkedNode& l) { return gone.contains(l.node); });
  }
  for (size_t i = 0; i < path.size(); ++i) TakeOff(path[i], lessSize[i], lessOccupancy[i]);
}

void TakeOutRepeatedOccupancy(s_flinfo* n) {
  InodeNodeSet held;
  std::vector<s_flinfo*> chain;
  ForEachInode(table, [&](std::span<LinkedNode> links) {
    if (links.size() < 2) return;
    held.Clear();
    for (const LinkedNode& l : links) {
      chain.clear();
      s_flinfo* a = l.node->parent;
      for (; a != nullptr; a = a->parent) {
        chain.push_back(a);
        if (a == n) break;
      }
      if (a == nullptr) continue;  // not below n
      const int64_t occupancy = ClusterOccupancy(l.node);
      for (s_flinfo* d : chain)
        if (!held.Add(d)) d->set_totclsize(SaturatingSub(d->totclsize(), occupancy));
    }
  });
}

void ForgetAllLinks() {
  table.clear();
  table.shrink_to_fit();
}
