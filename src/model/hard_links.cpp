#include "model/hard_links.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// Steps of a count between two questions to the caller.
constexpr unsigned kPollEvery = 1 << 14;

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

int64_t SizeOf(const s_flinfo* n) { return n == nullptr ? 0 : n->size; }
int64_t OccupancyOf(const s_flinfo* n) { return n == nullptr ? 0 : ClusterOccupancy(n); }

bool TotalsSaturated(const s_flinfo* top) {
  return top->totsize() == std::numeric_limits<int64_t>::max() ||
         top->totclsize() == std::numeric_limits<int64_t>::max();
}

// Asks the caller every so often whether to go on.
class Poll {
 public:
  explicit Poll(const KeepGoing& keepGoing) : keepGoing_(keepGoing) {}
  bool Step() {
    if (++steps_ < kPollEvery) return !stopped_;
    steps_ = 0;
    stopped_ = stopped_ || (keepGoing_ && !keepGoing_());
    return !stopped_;
  }

 private:
  const KeepGoing& keepGoing_;
  unsigned steps_ = 0;
  bool stopped_ = false;
};

// One link of the inodes being counted.
struct Item {
  s_flinfo* node;
  uint32_t slot;   // of its directory
  uint32_t inode;  // numbered from 0
  // Its place in the list of links being registered, or kNone for one
  // registered before, which comes first in the inode's order.
  uint32_t link;
  // The deepest directory above it that holds a link of its inode that comes
  // before it; kNone for the first.
  uint32_t meet = kNone;
  uint32_t meetDepth = 0;
  uint32_t order = 0;  // when the forward walk met it
};

// The directories above a set of links, each up to the top of its tree, as
// a tree of slots, and the links in their directories. Walked depth first,
// it finds for every link where it meets the links of its inode that come
// before it in linear time: two links meet at the deepest directory on the
// walk's stack that was entered before the earlier one was met.
//
// While the forest holds a directory, the directory's clsize holds its slot
// (negative, where an occupancy never is); its own occupancy is put back by
// Release.
class LinkForest {
 public:
  LinkForest() = default;
  LinkForest(const LinkForest&) = delete;
  LinkForest& operator=(const LinkForest&) = delete;
  ~LinkForest() { Release(); }

  void Release() {
    for (s_flinfo* d : dirs_) d->clsize = ClusterOccupancy(d);
    dirs_.clear();
  }

  void Add(s_flinfo* node, uint32_t inode, uint32_t link) {
    items_.push_back({node, SlotOf(node->parent), inode, link});
  }
  // A repeated link whose meeting with an earlier one is known: `dir`.
  void AddRepeat(s_flinfo* dir, const s_flinfo* node) {
    const uint32_t slot = SlotOf(dir);
    less_[slot].Add(node);
  }
  bool HasLinks() const { return !items_.empty(); }

  // The slot of a directory the forest holds, or kNone.
  static uint32_t Find(const s_flinfo* dir) {
    return dir->clsize < 0 ? static_cast<uint32_t>(-(dir->clsize + 1)) : kNone;
  }

  // Sets every link's meeting with the links of its inode that come before
  // it: those met earlier by the forward walk, and those registered before,
  // which the walk in mirrored order meets earlier when they lie after it.
  bool FindMeetings(Poll& poll, uint32_t inodes, bool anyRegistered) {
    Index();
    std::vector<uint32_t> last(inodes, kNone);
    const bool forward = Walk<true>(poll, [&](Item& item, uint32_t time) {
      if (last[item.inode] != kNone && item.link != kNone) MeetAt(item, last[item.inode]);
      last[item.inode] = time;
      item.order = time;
    });
    if (!forward || !anyRegistered) return forward;
    std::fill(last.begin(), last.end(), kNone);
    return Walk<false>(poll, [&](Item& item, uint32_t time) {
      if (item.link == kNone) {
        last[item.inode] = time;
      } else if (last[item.inode] != kNone) {
        MeetAt(item, last[item.inode]);
      }
    });
  }

  // Takes each repeated link out of the totals of the directory where it
  // meets an earlier one and of every directory above: children before
  // parents, each directory once.
  void TakeOutRepeats() {
    for (const Item& item : items_)
      if (item.meet != kNone && item.link != kNone) less_[item.meet].Add(item.node);
    // How many of each directory's children are still to be done.
    std::vector<uint32_t> waiting(dirs_.size(), 0);
    for (const uint32_t p : parents_)
      if (p != kNone) ++waiting[p];
    std::vector<uint32_t> ready;
    for (uint32_t s = 0; s < dirs_.size(); ++s)
      if (waiting[s] == 0) ready.push_back(s);
    while (!ready.empty()) {
      const uint32_t s = ready.back();
      ready.pop_back();
      const Figures& f = less_[s];
      if (f.size != 0 || f.occupancy != 0) TakeOff(dirs_[s], f.size, f.occupancy);
      const uint32_t p = parents_[s];
      if (p == kNone) continue;
      less_[p].Add(f);
      if (--waiting[p] == 0) ready.push_back(p);
    }
  }

  // Orders the links of each inode in `links` (the list the items name) as
  // the forward walk met them.
  void PutInWalkOrder(std::vector<LinkedNode>& links) const {
    std::vector<std::pair<uint32_t, LinkedNode>> met;
    std::vector<uint32_t> places;
    for (size_t i = 0; i < items_.size();) {
      size_t j = i;
      met.clear();
      places.clear();
      for (; j < items_.size() && items_[j].inode == items_[i].inode; ++j) {
        if (items_[j].link == kNone) continue;
        met.emplace_back(items_[j].order, links[items_[j].link]);
        places.push_back(items_[j].link);
      }
      std::sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      std::sort(places.begin(), places.end());
      for (size_t k = 0; k < places.size(); ++k) links[places[k]] = met[k].second;
      i = j;
    }
  }

  // Every total below `top` summed again without limit, each link that
  // meets an earlier one taken out where it meets it, then stored stopped
  // at the largest count; every directory's own occupancy set again.
  bool SumExactly(s_flinfo* top, Poll& poll) {
    std::vector<Figures> repeats(dirs_.size());
    for (const Item& item : items_)
      if (item.meet != kNone) repeats[item.meet].Add(item.node);
    struct Frame {
      s_flinfo* dir;
      s_flinfo* next;
      __int128 size, occupancy;
    };
    std::vector<Frame> stack;
    auto enter = [&stack](s_flinfo* d) { stack.push_back({d, d->child(), d->size, ClusterOccupancy(d)}); };
    enter(top);
    while (!stack.empty()) {
      if (!poll.Step()) return false;
      Frame& f = stack.back();
      if (s_flinfo* c = f.next) {
        f.next = c->next;
        if (c->hasDirPart()) {
          enter(c);
        } else {
          f.size += c->size;
          f.occupancy += ClusterOccupancy(c);
        }
        continue;
      }
      s_flinfo* d = f.dir;
      __int128 size = f.size, occupancy = f.occupancy;
      if (const uint32_t slot = Find(d); slot != kNone) {
        size -= repeats[slot].size;
        occupancy -= repeats[slot].occupancy;
      } else {
        d->clsize = ClusterOccupancy(d);
      }
      d->set_totsize(Limited(size));
      d->set_totclsize(Limited(occupancy));
      stack.pop_back();
      if (!stack.empty()) {
        stack.back().size += size;
        stack.back().occupancy += occupancy;
      }
    }
    return true;
  }

 private:
  struct Figures {
    int64_t size = 0, occupancy = 0;
    void Add(const s_flinfo* n) { Add({n->size, ClusterOccupancy(n)}); }
    void Add(const Figures& f) {
      size = SaturatingAdd(size, f.size);
      occupancy = SaturatingAdd(occupancy, f.occupancy);
    }
  };

  static int64_t Limited(__int128 v) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    return v <= 0 ? 0 : v >= kMax ? kMax : static_cast<int64_t>(v);
  }

  // The slot of `dir`, adding it and every directory above it that the
  // forest does not hold yet.
  uint32_t SlotOf(s_flinfo* dir) {
    if (const uint32_t slot = Find(dir); slot != kNone) return slot;
    const auto first = static_cast<uint32_t>(dirs_.size());
    uint32_t below = kNone;
    s_flinfo* d = dir;
    for (; d != nullptr && Find(d) == kNone; d = d->parent) {
      const auto slot = static_cast<uint32_t>(dirs_.size());
      dirs_.push_back(d);
      parents_.push_back(kNone);
      less_.emplace_back();
      d->clsize = -static_cast<int64_t>(slot) - 1;
      if (below != kNone) parents_[below] = slot;
      below = slot;
    }
    if (d != nullptr) parents_[below] = Find(d);
    return first;
  }

  // The children and the links of every slot, as ranges of two lists.
  void Index() {
    const size_t n = dirs_.size();
    childBegin_.assign(n + 1, 0);
    itemBegin_.assign(n + 1, 0);
    roots_.clear();
    for (size_t s = 0; s < n; ++s) {
      if (parents_[s] == kNone) {
        roots_.push_back(static_cast<uint32_t>(s));
      } else {
        ++childBegin_[parents_[s] + 1];
      }
    }
    for (const Item& item : items_) ++itemBegin_[item.slot + 1];
    for (size_t s = 0; s < n; ++s) {
      childBegin_[s + 1] += childBegin_[s];
      itemBegin_[s + 1] += itemBegin_[s];
    }
    children_.resize(childBegin_[n]);
    itemsOf_.resize(items_.size());
    std::vector<uint32_t> fill(childBegin_.begin(), childBegin_.end() - 1);
    for (size_t s = 0; s < n; ++s)
      if (parents_[s] != kNone) children_[fill[parents_[s]]++] = static_cast<uint32_t>(s);
    fill.assign(itemBegin_.begin(), itemBegin_.end() - 1);
    for (size_t i = 0; i < items_.size(); ++i) itemsOf_[fill[items_[i].slot]++] = static_cast<uint32_t>(i);
  }

  // Depth first over every tree of the forest. Forward: a directory's links,
  // then its children, in the lists' order; mirrored: its children, then its
  // links, each in reverse, so that links are met in exactly reverse order.
  // visit(item, time) for every link; false when the caller stopped it.
  template <bool kForward, class Visit>
  bool Walk(Poll& poll, Visit&& visit) {
    struct Frame {
      uint32_t slot, next;
    };
    std::vector<Frame> frames;
    uint32_t time = 0;
    auto visitLinks = [&](uint32_t slot) {
      const uint32_t b = itemBegin_[slot], e = itemBegin_[slot + 1];
      for (uint32_t k = 0; k < e - b; ++k) {
        if (!poll.Step()) return false;
        visit(items_[itemsOf_[kForward ? b + k : e - 1 - k]], ++time);
      }
      return true;
    };
    auto enter = [&](uint32_t slot) {
      frames.push_back({slot, 0});
      stackSlots_.push_back(slot);
      stackTimes_.push_back(++time);
      return !kForward || visitLinks(slot);
    };
    for (size_t r = 0; r < roots_.size(); ++r) {
      if (!enter(roots_[kForward ? r : roots_.size() - 1 - r])) return false;
      while (!frames.empty()) {
        if (!poll.Step()) return false;
        Frame& f = frames.back();
        const uint32_t b = childBegin_[f.slot], e = childBegin_[f.slot + 1];
        if (f.next < e - b) {
          const uint32_t child = children_[kForward ? b + f.next : e - 1 - f.next];
          ++f.next;
          if (!enter(child)) return false;
          continue;
        }
        if (!kForward && !visitLinks(f.slot)) return false;
        frames.pop_back();
        stackSlots_.pop_back();
        stackTimes_.pop_back();
      }
    }
    return true;
  }

  // Where `item` meets the link of its inode met at `since`: the deepest
  // directory on the stack entered before then. Keeps the deeper meeting.
  void MeetAt(Item& item, uint32_t since) {
    const auto above = std::upper_bound(stackTimes_.begin(), stackTimes_.end(), since);
    if (above == stackTimes_.begin()) return;  // another tree
    const auto depth = static_cast<uint32_t>(above - stackTimes_.begin() - 1);
    if (item.meet != kNone && item.meetDepth >= depth) return;
    item.meet = stackSlots_[depth];
    item.meetDepth = depth;
  }

  std::vector<s_flinfo*> dirs_;
  std::vector<uint32_t> parents_;
  // What each directory's totals lose to repeats met there or below.
  std::vector<Figures> less_;
  std::vector<Item> items_;
  std::vector<uint32_t> roots_, childBegin_, children_, itemBegin_, itemsOf_;
  std::vector<uint32_t> stackSlots_, stackTimes_;
};

bool RecountWith(std::vector<LinkedNode>& into, s_flinfo* top, bool reorder, const KeepGoing& keepGoing);

// Counts `links` once in the tree under `top` together with those `into`
// holds, and adds the accepted ones to it.
bool CountLinksOnceWith(std::vector<LinkedNode>& into, s_flinfo* top, std::vector<LinkedNode>&& links,
                        const KeepGoing& keepGoing) {
  // Sorted in place, and the accepted links packed to its front: a read's
  // links cost no copy beyond the table itself.
  std::vector<LinkedNode> batch = std::move(links);
  std::sort(batch.begin(), batch.end(), InodeLess);
  const size_t registered = into.size();
  size_t accepted = 0;
  InodeNodeSet members;
  Poll poll(keepGoing);
  LinkForest forest;
  uint32_t inodes = 0;
  bool anyKnown = false;
  const bool saturated = TotalsSaturated(top);
  ForEachInode(batch, [&](std::span<LinkedNode> fresh) {
    members.Clear();
    const auto known = std::equal_range(into.begin(), into.begin() + registered, fresh.front(), InodeLess);
    for (auto it = known.first; it != known.second; ++it) members.Add(it->node);
    const size_t first = accepted;
    for (const LinkedNode& l : fresh) {
      if (IsDir(l.node) || !members.Add(l.node)) continue;
      l.node->attr |= kAttrHardLink;
      batch[accepted++] = l;
    }
    // An inode met once is counted once wherever it is.
    if (saturated || accepted - first + static_cast<size_t>(known.second - known.first) < 2) return;
    // Links all in one directory meet there: no walk needed to find where.
    if (known.first == known.second) {
      s_flinfo* dir = batch[first].node->parent;
      const auto inDir = [dir](const LinkedNode& l) { return l.node->parent == dir; };
      if (std::all_of(batch.begin() + first, batch.begin() + accepted, inDir)) {
        for (size_t i = first + 1; i < accepted; ++i) forest.AddRepeat(dir, batch[i].node);
        return;
      }
    }
    anyKnown = anyKnown || known.first != known.second;
    for (auto it = known.first; it != known.second; ++it) forest.Add(it->node, inodes, kNone);
    for (size_t i = first; i < accepted; ++i) forest.Add(batch[i].node, inodes, static_cast<uint32_t>(i));
    ++inodes;
  });
  batch.resize(accepted);
  if (forest.HasLinks()) {
    if (!forest.FindMeetings(poll, inodes, anyKnown)) return false;
    forest.PutInWalkOrder(batch);
  }
  forest.TakeOutRepeats();
  if (registered == 0) {
    into = std::move(batch);
  } else {
    into.insert(into.end(), batch.begin(), batch.end());
    std::inplace_merge(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(registered), into.end(),
                       InodeLess);
  }
  forest.Release();
  // A saturated total cannot be taken from: it is summed again.
  return !saturated || RecountWith(into, top, true, keepGoing);
}

// Sums the totals below `top` again, the links of `into` counted once; with
// `reorder` (the tree is the whole of what `into` describes) the links of
// each inode take the walk's order.
bool RecountWith(std::vector<LinkedNode>& into, s_flinfo* top, bool reorder, const KeepGoing& keepGoing) {
  Poll poll(keepGoing);
  LinkForest forest;
  uint32_t inodes = 0;
  for (size_t i = 0; i < into.size();) {
    size_t j = i + 1;
    while (j < into.size() && !InodeLess(into[i], into[j])) ++j;
    if (j - i >= 2) {
      for (size_t k = i; k < j; ++k) forest.Add(into[k].node, inodes, static_cast<uint32_t>(k));
      ++inodes;
    }
    i = j;
  }
  if (forest.HasLinks()) {
    if (!forest.FindMeetings(poll, inodes, false)) return false;
    // The table takes the walk's order, which the sums below follow.
    if (reorder) forest.PutInWalkOrder(into);
  }
  return forest.SumExactly(top, poll);
}

}  // namespace

bool CountLinksOnce(std::vector<LinkedNode>&& links, const KeepGoing& keepGoing) {
  return CountLinksOnceWith(table, &Root, std::move(links), keepGoing);
}

bool CountLinksOnceApart(std::vector<LinkedNode>&& links, const KeepGoing& keepGoing,
                         std::vector<LinkedNode>* counted) {
  if (counted != nullptr) counted->clear();
  if (links.empty()) return true;
  s_flinfo* top = links.front().node;
  while (top->parent != nullptr) top = top->parent;
  std::vector<LinkedNode> own;
  const bool done = CountLinksOnceWith(own, top, std::move(links), keepGoing);
  if (done && counted != nullptr) *counted = std::move(own);
  return done;
}

void RegisterCountedLinks(std::vector<LinkedNode>&& counted) {
  if (table.empty()) {
    table = std::move(counted);
    return;
  }
  const auto registered = static_cast<std::ptrdiff_t>(table.size());
  table.insert(table.end(), counted.begin(), counted.end());
  std::inplace_merge(table.begin(), table.begin() + registered, table.end(), InodeLess);
  counted.clear();
}

bool CountLinksOnce(std::span<const LinkedNode> links, const KeepGoing& keepGoing) {
  return CountLinksOnce(std::vector<LinkedNode>(links.begin(), links.end()), keepGoing);
}

bool RecountTotals(s_flinfo* top, const KeepGoing& keepGoing) {
  return RecountWith(table, top, top == &Root, keepGoing);
}

std::vector<s_flinfo*> LinksOf(uint64_t device, uint64_t inode) {
  const auto found =
      std::equal_range(table.begin(), table.end(), LinkedNode{device, inode, nullptr}, InodeLess);
  std::vector<s_flinfo*> nodes;
  for (auto it = found.first; it != found.second; ++it) nodes.push_back(it->node);
  return nodes;
}

std::span<const LinkedNode> AllLinks() { return table; }

bool SubtractSubtree(s_flinfo* n) {
  if (TotalsSaturated(&Root)) {
    std::erase_if(table, [n](const LinkedNode& l) { return IsBelowOrSame(l.node, n); });
    return true;
  }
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
  return false;
}

void ForgetAllLinks() {
  table.clear();
  table.shrink_to_fit();
}
