/*
 * Builds a small tree in which several entries share an inode and checks that a directory's totals
 * hold such an inode once, through registering, adding, replacing, removing and recounting. Link
 * makes an entry and notes it twice: in links_, the list handed to CountLinksOnce or
 * ReplaceChildren, and in inode_, which the test's own count reads.
 * ExpectEveryDirectoryCountsEachInodeOnce walks the tree afresh and compares its sums with the
 * stored totals. The tree hangs below the global Root, so a test that needs another one calls
 * SetUp again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/hard_links.h"
#include "model/node.h"
#include "node_builder.h"

namespace {

// All links built here share this device, which is why inode_ can key on the inode number alone.
constexpr uint64_t kDevice = 1;

// /
//   a/  x (7)  x2 (7)  plain  n/ { z (7)  p (8) }
//   b/  y (7)  q (8)  deep/deeper/ { w (7) }
//   c/  r (9: its other link is outside the tree)
// Inode 7: 1000 bytes in 4096; inode 8: 5000 bytes in 8192; 9: 10 in 4096.
class HardLinks : public ModelTreeTest {
 protected:
  // Tests also call this in mid-run for a fresh tree. Both containers hold pointers to nodes of
  // the previous tree and Build appends to them, so they must be emptied before it runs.
  void SetUp() override {
    ModelTreeTest::SetUp();
    inode_.clear();
    links_.clear();
    Build();
  }

  void Build() {
    s_flinfo* a = AddDir(&Root, "a");
    Link(a, "x", 7);
    Link(a, "x2", 7);
    AddFile(a, "plain", 300);
    s_flinfo* n = AddDir(a, "n");
    Link(n, "z", 7);
    Link(n, "p", 8);
    s_flinfo* b = AddDir(&Root, "b");
    Link(b, "y", 7);
    Link(b, "q", 8);
    Link(AddDir(AddDir(b, "deep"), "deeper"), "w", 7);
    Link(AddDir(&Root, "c"), "r", 9);
    RecomputeOccupancy(&Root);
  }

  // Gives the file the figures of its inode, so that the links made here agree with each other. An
  // inode without a row in the table makes at() throw std::out_of_range.
  s_flinfo* Link(s_flinfo* dir, const std::string& name, uint64_t inode) {
    static const std::map<uint64_t, std::pair<int64_t, int64_t>> figures = {
        {7, {1000, 4096}}, {8, {5000, 8192}}, {9, {10, 4096}}, {10, {70000, 73728}}};
    s_flinfo* f = AddFile(dir, name, figures.at(inode).first);
    SetAllocated(f, figures.at(inode).second);
    inode_[f] = inode;
    links_.push_back({kDevice, inode, f});
    return f;
  }

  // Every directory's totals from scratch: each inode once below it.
  void ExpectEveryDirectoryCountsEachInodeOnce() {
    for (const s_flinfo* d = &Root; d != nullptr; d = NextInSubtree(d, &Root)) {
      if (!IsDir(d)) continue;
      // A directory's own cluster is part of its occupancy but adds nothing to its size, so the
      // two sums start differently.
      int64_t size = 0, occupancy = ClusterOccupancy(d);
      std::set<uint64_t> seen;
      for (const s_flinfo* p = NextInSubtree(d, d); p != nullptr; p = NextInSubtree(p, d)) {
        if (IsDir(p)) {
          occupancy += ClusterOccupancy(p);
          continue;
        }
        // A file missing from inode_, such as plain, always counts; a link counts when its inode
        // is new to this directory. The link met first supplies the figures, so the check fits
        // only links whose figures agree. For a the size is 1000 + 300 + 5000 = 6300, with nothing
        // added for two of the three links of inode 7.
        auto it = inode_.find(p);
        if (it != inode_.end() && !seen.insert(it->second).second) continue;
        size += p->size;
        occupancy += ClusterOccupancy(p);
      }
      EXPECT_EQ(d->totsize(), size) << NodeFullPath(d, true);
      EXPECT_EQ(d->totclsize(), occupancy) << NodeFullPath(d, true);
    }
  }

  // Follows the path down from Root and gives null as soon as a name is missing; the empty path
  // gives Root itself.
  static s_flinfo* Find(const std::string& path) {
    s_flinfo* n = &Root;
    size_t from = 0;
    while (from < path.size()) {
      // After the last slash find() returns npos, which min() turns into the end of the path. For
      // "a/n" the slash at 1 yields "a", then from is 2 and the end at 3 yields "n"; from becomes
      // 4 and the loop stops.
      const size_t slash = std::min(path.find('/', from), path.size());
      const std::string part = path.substr(from, slash - from);
      s_flinfo* c = n->child();
      while (c != nullptr && c->name() != part) c = c->next;
      if (c == nullptr) return nullptr;
      n = c;
      from = slash + 1;
    }
    return n;
  }

  std::map<const s_flinfo*, uint64_t> inode_;
  std::vector<LinkedNode> links_;
};

TEST_F(HardLinks, EachDirectoryCountsEachInodeOnceWhateverTheOrderOfTheLinks) {
  // Eight links, eight rotations and two directions make 16 orders.
  const size_t count = links_.size();
  for (bool reversed : {false, true}) {
    for (size_t rotation = 0; rotation < count; ++rotation) {
      SCOPED_TRACE(testing::Message() << "rotation " << rotation << (reversed ? " reversed" : ""));
      std::vector<LinkedNode> order = links_;
      if (reversed) std::reverse(order.begin(), order.end());
      std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(rotation), order.end());
      CountLinksOnce(order);
      ExpectEveryDirectoryCountsEachInodeOnce();
      EXPECT_EQ(Root.totsize(), 1000 + 300 + 5000 + 10);
      // Inodes 7 and 8 lie under both a and b, so each directory counts them in full (6300 and
      // 6000) while the Root's 6310 has them once.
      EXPECT_EQ(Find("a")->totsize(), 1000 + 300 + 5000);
      EXPECT_EQ(Find("b")->totsize(), 1000 + 5000);
      // Registering changed both the totals and the model's register, so the next order starts
      // from a new tree; links_ then points to the new nodes.
      SetUp();
    }
  }
}

TEST_F(HardLinks, EveryLinkIsMarkedAndFindableByItsInode) {
  CountLinksOnce(links_);
  // The mark goes to c/r as well, although it is the one link of inode 9 in the tree.
  for (const LinkedNode& l : links_) EXPECT_NE(l.node->attr & kAttrHardLink, 0u) << l.node->name();
  EXPECT_EQ(Find("a/plain")->attr & kAttrHardLink, 0u);
  std::vector<s_flinfo*> links7 = LinksOf(kDevice, 7);
  std::vector<s_flinfo*> expected = {Find("a/x"), Find("a/x2"), Find("a/n/z"), Find("b/y"),
                                     Find("b/deep/deeper/w")};
  // Both lists are sorted by address, so the comparison does not depend on the order in which
  // LinksOf returns the links.
  std::sort(links7.begin(), links7.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(links7, expected);
  EXPECT_EQ(LinksOf(kDevice, 9).size(), 1u);
  EXPECT_TRUE(LinksOf(kDevice + 1, 7).empty()) << "another device's inode 7 is another file";
  // The register must be emptied together with the tree, or LinksOf would hand out nodes that no
  // longer exist.
  ClearModel();
  EXPECT_TRUE(LinksOf(kDevice, 7).empty());
}

TEST_F(HardLinks, ALinkRegisteredTwiceOrADirectoryIsPassedOver) {
  std::vector<LinkedNode> twice = links_;
  // One call gets a/x twice and the directory a/n posing as a link of inode 7. The second call
  // then repeats links that are registered already. A repeat that was taken for a further link
  // would lower the totals once too often, or raise the five links of inode 7.
  twice.push_back(links_.front());
  twice.push_back({kDevice, 7, Find("a/n")});
  CountLinksOnce(twice);
  CountLinksOnce(links_);
  ExpectEveryDirectoryCountsEachInodeOnce();
  EXPECT_EQ(LinksOf(kDevice, 7).size(), 5u);
}

// Backup trees link one file from hundreds of folders: holders past what
// the per-inode set keeps in its short array.
TEST_F(HardLinks, AnInodeWithHundredsOfLinksIsCountedOnceEverywhere) {
  s_flinfo* backups = AddDir(&Root, "backups");
  // Each of the 120 days has a link in etc, and the 40 days divisible by 3 have a second one
  // beside it, which makes 160 links. They are held by 240 directories below backups, besides
  // backups and the Root.
  for (int day = 0; day < 120; ++day) {
    s_flinfo* snapshot = AddDir(backups, "day" + std::to_string(day));
    Link(AddDir(snapshot, "etc"), "big", 10);
    if (day % 3 == 0) Link(snapshot, "big-copy", 10);
  }
  RecomputeOccupancy(&Root);
  std::vector<LinkedNode> order = links_;
  std::reverse(order.begin(), order.end());
  // Of the 168 links, reversed, the first 160 are those of inode 10, so the one at index 84
  // repeated here is one of them.
  order.push_back(order[order.size() / 2]);
  CountLinksOnce(order);
  ExpectEveryDirectoryCountsEachInodeOnce();
  EXPECT_EQ(Find("backups")->totsize(), 70000);
  EXPECT_EQ(LinksOf(kDevice, 10).size(), 160u);
}

// A subtree read or imported later, holding links to inodes that are
// registered elsewhere in the tree already.
TEST_F(HardLinks, ASubtreeAddedLaterCountsInodesKnownElsewhereOnce) {
  CountLinksOnce(links_);
  // From here on Link collects the new subtree's links alone, which is what the second call is to
  // be given.
  links_.clear();
  s_flinfo* more = NewNode(ModelArena(), "more", true);
  more->attr = kAttrDirectory;
  SetAllocated(more, 4096);
  Link(more, "again7", 7);
  Link(AddDir(more, "inner"), "again8", 8);
  Link(more, "new10", 10);
  Link(more, "new10b", 10);
  RecomputeOccupancy(more);
  // Linked in with its totals counting every link, as a reader sums them.
  AppendChild(Find("b"), more);
  // The new subtree brings 1000 + 5000 + 2 * 70000 = 146000, which lifts b from 6000 to 152000.
  // The second CountLinksOnce has to take off 1000 and 5000, known to b already, and 70000 for the
  // repeated inode 10, leaving 76000.
  for (s_flinfo* a = more->parent; a != nullptr; a = a->parent) {
    a->set_totsize(a->totsize() + more->totsize());
    a->set_totclsize(a->totclsize() + more->totclsize());
  }
  CountLinksOnce(links_);
  ExpectEveryDirectoryCountsEachInodeOnce();
  EXPECT_EQ(Find("b")->totsize(), 1000 + 5000 + 70000);
  EXPECT_EQ(LinksOf(kDevice, 7).size(), 6u);
}

// Wherever the new subtree lands, links registered before may lie before
// it, after it or above it in the tree.
TEST_F(HardLinks, ASubtreeAddedAnywhereCountsEveryInodeOnce) {
  for (const char* at : {"", "a", "a/n", "b/deep/deeper", "c"}) {
    SCOPED_TRACE(at);
    SetUp();
    CountLinksOnce(links_);
    links_.clear();
    s_flinfo* more = NewNode(ModelArena(), "more", true);
    more->attr = kAttrDirectory;
    SetAllocated(more, 4096);
    Link(more, "again7", 7);
    Link(AddDir(more, "inner"), "again8", 8);
    Link(AddDir(more, "inner2"), "again7b", 7);
    Link(more, "again9", 9);
    Link(more, "new10", 10);
    RecomputeOccupancy(more);
    // The empty path puts the subtree directly below the Root; "a/n" and "b/deep/deeper" put it
    // beside a link of inode 7.
    s_flinfo* parent = Find(at);
    AppendChild(parent, more);
    for (s_flinfo* a = parent; a != nullptr; a = a->parent) {
      a->set_totsize(a->totsize() + more->totsize());
      a->set_totclsize(a->totclsize() + more->totclsize());
    }
    // The result is true when the count ran to its end; the deep chain test below shows the false
    // one.
    EXPECT_TRUE(CountLinksOnce(links_));
    ExpectEveryDirectoryCountsEachInodeOnce();
    EXPECT_EQ(Root.totsize(), 1000 + 300 + 5000 + 10 + 70000);
  }
}

// A chain far deeper than any walk up from each link could bear, with links
// of two inodes at its bottom and halfway down.
TEST_F(HardLinks, ADeepChainCountsEachInodeOnceAndAsksWhetherToGoOn) {
  constexpr int kDepth = 20000;
  for (bool goOn : {true, false}) {
    SCOPED_TRACE(goOn);
    SetUp();
    std::vector<s_flinfo*> chain{&Root};
    // chain[0] is the Root and chain[level] the directory that many levels down, so the bottom is
    // chain[20000].
    for (int level = 0; level < kDepth; ++level) chain.push_back(AddDir(chain.back(), "d"));
    s_flinfo* bottom = chain.back();
    for (int i = 0; i < 3; ++i) Link(bottom, "bottom" + std::to_string(i), 8);
    Link(chain[kDepth / 2], "middle", 10);
    Link(bottom, "bottom10", 10);
    RecomputeOccupancy(&Root);
    int asked = 0;
    // The callback decides whether the count goes on, and its answer comes back as the result.
    EXPECT_EQ(CountLinksOnce(links_,
                             [&asked, goOn] {
                               ++asked;
                               return goOn;
                             }),
              goOn);
    EXPECT_GE(asked, 1);
    // A count that was stopped promises no totals, so nothing more is checked for it.
    if (!goOn) continue;
    EXPECT_EQ(Root.totsize(), 1000 + 300 + 5000 + 10 + 70000);
    // Levels 10000 and 10001 lie on either side of the "middle" link. The upper one holds inode 10
    // twice and the lower one once, yet both must show 75000, like the top and bottom of the
    // chain.
    for (int level : {1, kDepth / 2, kDepth / 2 + 1, kDepth})
      EXPECT_EQ(chain[level]->totsize(), 5000 + 70000);
    EXPECT_EQ(bottom->totclsize(), 4096 + 8192 + 73728);
  }
}

TEST_F(HardLinks, RemovingTakesFromEachAncestorOnlyWhatItNoLongerHolds) {
  struct Case {
    const char* victim;
    // How many of the five links of inode 7 remain: removing a takes x, x2 and z along and leaves
    // 2, removing b takes y and w and leaves 3.
    size_t linksOf7Left;
  } cases[] = {
      {"a/x", 4},    {"a/x2", 4}, {"a/n/z", 4}, {"a/n", 4}, {"a", 2},
      {"b/deep", 4}, {"b", 3},    {"c/r", 5},   {"c", 5},   {"a/plain", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.victim);
    SetUp();
    CountLinksOnce(links_);
    s_flinfo* victim = Find(c.victim);
    ASSERT_NE(victim, nullptr);
    // Removing a takes only plain's 300 from the Root, since b still holds inodes 7 and 8: 6310
    // becomes 6010. Removing c takes the 10 bytes of inode 9, whose last link in the tree goes
    // with it.
    ASSERT_TRUE(RemoveSubtree(victim));
    inode_.erase(victim);
    ExpectEveryDirectoryCountsEachInodeOnce();
    EXPECT_EQ(LinksOf(kDevice, 7).size(), c.linksOf7Left);
  }
}

TEST_F(HardLinks, RemovingTheLinksOneByOneEndsWithNothingOfTheInode) {
  CountLinksOnce(links_);
  // The order lets directories lose the inode at different moments: b gives up its 1000 bytes at
  // b/y, a/n at its z, a and the Root not before a/x2.
  for (const char* victim : {"b/deep/deeper/w", "a/x", "b/y", "a/n/z", "a/x2"}) {
    SCOPED_TRACE(victim);
    ASSERT_TRUE(RemoveSubtree(Find(victim)));
    ExpectEveryDirectoryCountsEachInodeOnce();
  }
  EXPECT_TRUE(LinksOf(kDevice, 7).empty());
  EXPECT_EQ(Root.totsize(), 300 + 5000 + 10);
}

TEST_F(HardLinks, ReplacingChildrenKeepsTheAddressAndCountsOnce) {
  CountLinksOnce(links_);
  s_flinfo* a = Find("a");
  const FileInstant created = FileInstant::FromUnix(1'700'000'000, 0);
  a->set_ctime(created);
  // ReplaceChildren is to get the links of the fresh read only, so those of the first build are
  // dropped.
  links_.clear();
  // The directory read again: x is still there, p moved in, a new inode twice.
  s_flinfo* fresh = NewNode(ModelArena(), "a", true);
  fresh->attr = kAttrDirectory | kAttrUnreadable;
  SetAllocated(fresh, 4096);
  Link(fresh, "x", 7);
  Link(fresh, "p", 8);
  Link(AddDir(fresh, "n"), "new10", 10);
  Link(fresh, "new10b", 10);
  RecomputeOccupancy(fresh);
  // The node a stays in place with its creation time, while the attributes and the children come
  // from fresh. The new links are registered by this call, without a CountLinksOnce.
  ReplaceChildren(a, fresh, links_);

  EXPECT_EQ(Find("a"), a);
  EXPECT_EQ(a->ctime(), created);
  EXPECT_NE(a->attr & kAttrUnreadable, 0u);
  EXPECT_EQ(a->count(), 4);
  EXPECT_EQ(fresh->child(), nullptr);
  EXPECT_EQ(Find("a/n/new10")->parent->parent, a);
  for (auto it = inode_.begin(); it != inode_.end();) {
    // The old children are gone from the tree.
    bool linked = false;
    // An entry stays if its chain of parents still ends at Root.
    for (const s_flinfo* p = it->first; p != nullptr; p = p->parent) linked = linked || p == &Root;
    it = linked ? std::next(it) : inode_.erase(it);
  }
  ExpectEveryDirectoryCountsEachInodeOnce();
  // The new x, b/y and b/deep/deeper/w; the old x, x2 and z went with the former children.
  EXPECT_EQ(LinksOf(kDevice, 7).size(), 3u);
  // The 300 bytes of plain are missing here, because the second read did not list it.
  EXPECT_EQ(Root.totsize(), 1000 + 5000 + 70000 + 10);
}

// A file that grew between the read and a re-read of one directory: its old
// links elsewhere keep their figures, each directory counts the inode once
// with the figures of the links registered first, and a delete hands over
// to the figures of the link that is left.
TEST_F(HardLinks, AFileThatChangedBetweenReadsIsStillCountedOnce) {
  CountLinksOnce(links_);
  s_flinfo* a = Find("a");
  s_flinfo* fresh = NewNode(ModelArena(), "a", true);
  fresh->attr = kAttrDirectory;
  SetAllocated(fresh, 4096);
  // Made without Link, whose table would give inode 7 its old 1000 bytes. With differing figures
  // the general check does not apply, so the test compares numbers.
  s_flinfo* grown = AddFile(fresh, "x", 3000);
  SetAllocated(grown, 4096);
  RecomputeOccupancy(fresh);
  const LinkedNode again[] = {{kDevice, 7, grown}};
  ReplaceChildren(a, fresh, again);
  EXPECT_EQ(a->totsize(), 3000);
  EXPECT_EQ(Root.totsize(), 1000 + 5000 + 10) << "b's links of inode 7 were registered first";

  ASSERT_TRUE(RemoveSubtree(Find("b")));
  // With b go the links showing 1000 bytes, and also q, by then the last link of inode 8. The Root
  // takes over the 3000 bytes of the link in a.
  EXPECT_EQ(Root.totsize(), 3000 + 10);
  // Besides the Root's own cluster these are the directories a and c, the grown file, and r.
  EXPECT_EQ(Root.totclsize(), ClusterOccupancy(&Root) + 2 * 4096 + 4096 + 4096);
  ASSERT_TRUE(RemoveSubtree(grown));
  EXPECT_EQ(Root.totsize(), 10);
  EXPECT_TRUE(LinksOf(kDevice, 7).empty());
}

TEST_F(HardLinks, AReplacedDirectoryTakesItsOwnSpaceAsReadAgain) {
  CountLinksOnce(links_);
  for (bool readable : {true, false}) {
    SCOPED_TRACE(readable);
    s_flinfo* n = Find("a/n");
    s_flinfo* fresh = NewNode(ModelArena(), "n", true);
    fresh->attr = kAttrDirectory | (readable ? 0 : kAttrUnreadable);
    SetAllocated(fresh, readable ? 12288 : 0);
    RecomputeOccupancy(fresh);
    // The second round replaces the children of a directory that is empty by then. Its fresh node
    // reports no allocation, and n must keep the 12288 bytes of the first round.
    ReplaceChildren(n, fresh, {});
    EXPECT_EQ(ClusterOccupancy(n), 12288) << "a directory that grew, then one that could not be read";
    ExpectEveryDirectoryCountsEachInodeOnce();
  }
}

TEST_F(HardLinks, RecomputedOccupancyCountsEachInodeOnceUnderEveryOption) {
  CountLinksOnce(links_);
  struct Case {
    int32_t cluster, clusterSize;
  } cases[] = {{2, 512}, {2, 65536}, {1, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Cluster " << c.cluster << " ClusterSize " << c.clusterSize);
    Options.Cluster = ClusterKind{c.cluster};
    Options.ClusterSize = c.clusterSize;
    // The links are not passed again: RecomputeOccupancy itself has to respect the register. With
    // clusters of 512 bytes, b takes 3 * 512 for directories, 1024 for inode 7 and 5120 for inode
    // 8, 7680 in all.
    RecomputeOccupancy(&Root);
    ExpectEveryDirectoryCountsEachInodeOnce();
  }
  // The last case returned to the allocated figures: three directories, inode 7 and inode 8.
  EXPECT_EQ(Find("b")->totclsize(), 3 * 4096 + 4096 + 8192);
}

// The shares of the entries add up to 100 % of what is listed, even where a
// directory holds an inode through several entries.
TEST_F(HardLinks, ContentsAreTheSumOfTheEntriesNotTheTotal) {
  CountLinksOnce(links_);
  s_flinfo* a = Find("a");
  for (int32_t size : {1, 2}) {
    Options.Size = SizeKind{size};
    int64_t sum = 0;
    // By file size the entries of a give 1000 + 1000 + 300 + 6000 = 8300, while its total is 6300,
    // as inode 7 is listed through x, x2 and n.
    for (const s_flinfo* c = a->child(); c != nullptr; c = c->next) sum += NodeSize(c);
    EXPECT_EQ(ContentsSize(a), sum) << size;
    EXPECT_GT(ContentsSize(a), NodeSize(a) - ClusterOccupancy(a)) << size;
  }
}

}  // namespace
