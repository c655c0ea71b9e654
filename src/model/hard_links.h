// Hard links counted once. Every directory total holds each linked inode
// (device, inode) below it once, with the figures of the first of its links
// below that directory in the link table's order, which stays fixed while
// the links are registered (links of one inode differ only when a file
// changed between two reads); each line still shows its own entry's size.
// The links of every registered inode stay findable until the model is
// cleared. Call everything here on one thread.
//
// Memory: 32 bytes a link in one sorted table, nothing per node.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

struct s_flinfo;

struct LinkedNode {
  uint64_t device;
  uint64_t inode;
  s_flinfo* node;
  // The inode's link count as the file system or the export gave it (the
  // links outside the read count too); 0 when it is not known.
  uint32_t linkCount = 0;
};

// Asked now and then during a long count; false stops it.
using KeepGoing = std::function<bool()>;

// Registers the hard links of a subtree that has just been linked into the
// tree, whose ancestors' totals were summed counting every link (as the
// builder sums them), and takes the repeats out of every directory total up
// to the Root, so that each directory counts each (device, inode) once,
// together with the links registered before. Sets kAttrHardLink on each
// node. A node registered already, or a directory, is passed over. Linear in
// the links and the directories above them, but for a sort. Where the Root's
// totals stopped at the largest count, the totals are summed again instead
// (RecountTotals). False when keepGoing stopped it: the totals are then
// unusable and the caller clears the model.
bool CountLinksOnce(std::span<const LinkedNode> links, const KeepGoing& keepGoing = {});
// The same, sorting `links` in place instead of copying them.
bool CountLinksOnce(std::vector<LinkedNode>&& links, const KeepGoing& keepGoing = {});
// The same for a tree kept apart from the model (an earlier read to compare
// with): its links count once within that tree alone and are registered
// nowhere, so the model's links and figures stay as they are. `counted`,
// when given, receives the links as the link table would hold them.
bool CountLinksOnceApart(std::vector<LinkedNode>&& links, const KeepGoing& keepGoing = {},
                         std::vector<LinkedNode>* counted = nullptr);
// Registers the links of a tree counted apart (`counted` of
// CountLinksOnceApart) once that tree is linked below the Root, its totals
// summed into the Root's as they are: they take out nothing more, so none
// of them may be an inode registered already (give each tree devices of its
// own).
void RegisterCountedLinks(std::vector<LinkedNode>&& counted);

// Sums every totsize, totclsize and directory clsize below `top` again from
// its entries, under the options in force, each registered inode once in
// every directory, each total stopped at the largest count. For the Root,
// the links of each inode then keep the order of a walk of the tree, so that
// each directory counts an inode with the figures of the first of its links
// below it in tree order. False when keepGoing stopped it.
bool RecountTotals(s_flinfo* top, const KeepGoing& keepGoing = {});

// The registered links of one inode, in the table's order.
std::vector<s_flinfo*> LinksOf(uint64_t device, uint64_t inode);
// Every registered link, those of one inode next to each other; valid until
// links are next registered or forgotten.
std::span<const LinkedNode> AllLinks();

// Unlinks n (a file or a whole directory subtree) from its parent, taking
// from each ancestor exactly what it no longer holds (hard links counted
// once; totals that stopped at the largest count are summed again) and one
// off the parent's count; n's links are forgotten. False when n is the Root
// or was not in its parent's list (an inconsistent model): the totals and
// the count are reduced all the same. The nodes stay in the arena
// until the model is cleared.
bool RemoveSubtree(s_flinfo* n);

// Replaces the children of `dir` (linked in the tree) by those of `fresh` (an
// unlinked directory node that ReadDirectory filled, its totals counting every
// link), keeping dir's address, name and times; its own allocated space and
// its unreadable mark follow fresh's (the space only when fresh could be
// read). Every ancestor's totals follow; `links` are
// fresh's links. fresh is left without children.
void ReplaceChildren(s_flinfo* dir, s_flinfo* fresh, std::span<const LinkedNode> links);

// For RemoveSubtree and ReplaceChildren: takes from each ancestor of n what
// it no longer holds once n's subtree is gone, and forgets the links in it;
// n stays linked. True when the Root's totals stopped at the largest count:
// nothing was taken, and the caller sums the totals again (RecountTotals)
// once the tree is changed.
bool SubtractSubtree(s_flinfo* n);

// For ClearModel.
void ForgetAllLinks();
