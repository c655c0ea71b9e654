// The one way a tree is built from listings: the reader's workers, a
// re-read and an import open a directory, add its entries one by one and
// close it. The builder links the nodes, sums every directory's totals and
// occupancy up the tree as directories complete, gathers the hard links to
// count once, tallies what was listed, and asks a filter, if one is set,
// whether to take each entry in.
//
// While a build runs, a directory's clsize counts what it still waits for:
// its own listing and each directory in it that is to be entered and not
// complete yet. The one that completes last gives the directory its own
// occupancy and carries its totals on to its parent, so that nothing is left
// to sum once the last listing closes. Several threads may feed one build,
// each through its own sink, each directory listed by one thread.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/hard_links.h"
#include "model/node.h"
#include "model/saturating.h"

// What a build listed below its top: every entry, and the directories among
// them, excluded ones left out (as CountFiles and CountDirs of the top would
// find them afterwards), counted on the way.
struct ReadTally {
  uint64_t entries = 0;
  uint64_t directories = 0;
};

enum class EntryVerdict {
  Take,
  // Listed, marked kAttrExcluded, with no size or occupancy, not entered
  // and in no count, as a mount point is listed.
  Exclude,
  // Not listed at all.
  Omit,
};

// Decides per entry whether a build takes it in. Called by every thread of a
// build at once, so it keeps no state that changes.
class EntryFilter {
 public:
  virtual ~EntryFilter() = default;
  // `parent` is the directory being listed, linked up to the build's top.
  virtual EntryVerdict Judge(const s_flinfo* parent, std::string_view name, bool directory) const = 0;
};

// One entry as a listing gives it.
struct ListedFacts {
  std::string_view name;
  uint32_t attr = 0;
  bool directory = false;
  // A directory whose own listing follows (Open on the node Add gives).
  bool enter = false;
  int64_t size = 0;       // a file's bytes
  int64_t allocated = 0;  // the space the file system gave it
  // A file with more than one link, counted once when the build is done.
  bool linked = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint32_t linkCount = 0;  // as LinkedNode keeps it
};

// What one thread of a build fills: its nodes, its links, its tally.
struct BuildSink {
  NodeArena arena;
  std::vector<LinkedNode> links;
  ReadTally tally;
};

// A directory whose entries are being added.
struct OpenListing {
  s_flinfo* dir = nullptr;
  s_flinfo* tail = nullptr;
  int32_t count = 0;
  // Entries were left out because the directory holds as many as a node counts.
  bool full = false;
  int64_t size = 0;
  int64_t occupancy = 0;
  int32_t excluded = 0;  // of count
};

class TreeBuilder {
 public:
  // `top` is the directory the build fills; its totals are complete once its
  // last listing closes. Links are gathered only when `collectLinks`.
  TreeBuilder(s_flinfo* top, bool collectLinks, const EntryFilter* filter = nullptr)
      : top_(top), filter_(filter), collectLinks_(collectLinks) {}

  // Starts the listing of `dir` (the top, or a node Add gave for an entry to
  // enter), whose own allocated space is set already and which has no
  // children yet.
  OpenListing Open(s_flinfo* dir) const {
    dir->set_totsize(0);
    dir->set_totclsize(0);
    dir->clsize = 1;
    return {dir, nullptr, 0, false, 0, ClusterOccupancy(dir)};
  }

  // Adds one entry at the end of the listing: the new node, which the caller
  // gives its times; none when the filter leaves it out or the directory is
  // full. Throws std::bad_alloc when memory runs out.
  s_flinfo* Add(OpenListing& listing, BuildSink& sink, const ListedFacts& e) const {
    EntryVerdict verdict = EntryVerdict::Take;
    if (filter_ != nullptr) [[unlikely]] {
      verdict = filter_->Judge(listing.dir, e.name, e.directory);
      if (verdict == EntryVerdict::Omit) return nullptr;
    }
    // An import's entry that a read excluded comes marked; one whose listing
    // follows keeps the mark but is built as a directory to enter.
    if ((e.attr & kAttrExcluded) != 0 && !e.enter) [[unlikely]]
      verdict = EntryVerdict::Exclude;
    if (listing.count == kMaxEntries) [[unlikely]] {
      listing.full = true;
      return nullptr;
    }
    s_flinfo* node = NewNode(sink.arena, e.name, e.directory);
    node->attr = e.attr;
    node->parent = listing.dir;
    if (listing.tail == nullptr) {
      listing.dir->set_child(node);
    } else {
      listing.tail->next = node;
    }
    listing.tail = node;
    ++listing.count;
    if (verdict == EntryVerdict::Exclude) [[unlikely]] {
      AddExcluded(listing, node);
      return node;
    }
    if (e.directory) ++sink.tally.directories;
    if (!e.directory) {
      node->size = e.size;
      SetAllocated(node, e.allocated);
      listing.size = SaturatingAdd(listing.size, node->size);
      listing.occupancy = SaturatingAdd(listing.occupancy, ClusterOccupancy(node));
      if (e.linked && collectLinks_) sink.links.push_back({e.device, e.inode, node, e.linkCount});
      return node;
    }
    SetAllocated(node, e.allocated);
    node->set_dirInode(e.inode);
    if (e.enter) {
      std::atomic_ref<int64_t>(listing.dir->clsize).fetch_add(1, std::memory_order_relaxed);
    } else {
      node->set_totclsize(node->clsize);
      listing.occupancy = SaturatingAdd(listing.occupancy, node->clsize);
    }
    return node;
  }

  // Ends the listing; the directory completes here if nothing in it is
  // still to be entered.
  void Close(OpenListing& listing, BuildSink& sink) const;

  // Whether `node`, added for an entry to enter, is to be opened: not when
  // the filter excluded it.
  static bool ToEnter(const s_flinfo* node) { return (node->attr & kAttrExcluded) == 0; }

 private:
  static constexpr int32_t kMaxEntries = INT32_MAX;

  void AddExcluded(OpenListing& listing, s_flinfo* node) const;
  // One thing fewer that `dir` waits for.
  void Release(s_flinfo* dir) const;

  s_flinfo* const top_;
  const EntryFilter* const filter_;
  const bool collectLinks_;
};
