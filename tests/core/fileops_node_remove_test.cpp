/*
 * Builds a small in-memory tree of directories and files, removes nodes from it, and checks that
 * sizes, occupancy and entry counts follow in the ancestors. A test saves the totals it needs
 * first, calls RemoveNode or RemoveSubtree, then compares the new totals with the saved ones less
 * the removed node's share. ExpectConsistent recounts the tree independently, while Listed looks a
 * node up in its parent's list. The last test covers hard links, where a file's bytes leave a
 * directory only with the last link below it.
 */
#include <gtest/gtest.h>

#include "model/node.h"
#include "model/node_remove.h"
#include "node_builder.h"
#include "settings/options.h"

namespace {

// /            (Root)
//   docs/
//     a.txt    5000 bytes
//     b.txt    1 byte
//     sub/
//       c.txt  9000 bytes
//     empty/
//   top.bin    4096 bytes
class RemoveNodeTest : public ModelTreeTest {
 protected:
  void SetUp() override {
    ModelTreeTest::SetUp();
    // Occupancy is rounded up to whole clusters, so the size is fixed before any total is
    // computed: 5000 bytes take 8192, 1 byte takes 4096 and 9000 bytes take 12288.
    Options.Cluster = ClusterKind::Fixed;
    Options.ClusterSize = 4096;
    docs = AddDir(&Root, "docs");
    a = AddFile(docs, "a.txt", 5000);
    b = AddFile(docs, "b.txt", 1);
    sub = AddDir(docs, "sub");
    c = AddFile(sub, "c.txt", 9000);
    empty = AddDir(docs, "empty");
    top = AddFile(&Root, "top.bin", 4096);
    RecomputeOccupancy(&Root);
  }

  // The model's invariants over the whole tree, checked from scratch.
  static void ExpectConsistent(const s_flinfo* d) {
    // A directory's occupancy starts with its own cluster, its size with nothing. For docs that
    // gives 5000 + 1 + 9000 = 14001 bytes, and 4096 + 8192 + 4096 + 16384 + 4096 = 36864 occupied.
    int64_t size = 0, occupancy = d->clsize;
    int32_t count = 0;
    for (const s_flinfo* c = d->child(); c != nullptr; c = c->next) {
      EXPECT_EQ(c->parent, d);
      ++count;
      // A subdirectory contributes its running totals, which the recursion below checks in turn; a
      // file contributes its own figures.
      size += IsDir(c) ? c->totsize() : c->size;
      occupancy += IsDir(c) ? c->totclsize() : ClusterOccupancy(c);
      if (IsDir(c)) ExpectConsistent(c);
    }
    EXPECT_EQ(d->totsize(), size) << d->name();
    EXPECT_EQ(d->totclsize(), occupancy) << d->name();
    EXPECT_EQ(d->count(), count) << d->name();
  }

  // Compares addresses, not names, and looks at direct children only.
  static bool Listed(const s_flinfo* d, const s_flinfo* n) {
    for (const s_flinfo* c = d->child(); c != nullptr; c = c->next)
      if (c == n) return true;
    return false;
  }

  // Public so that a table of cases can name them.
 public:
  s_flinfo *docs, *a, *b, *sub, *c, *empty, *top;
};

TEST_F(RemoveNodeTest, DeepFileLeavesEveryAncestorShrunkByItsFigures) {
  const int64_t rootSize = Root.totsize(), rootOcc = Root.totclsize();
  const int64_t docsSize = docs->totsize(), docsOcc = docs->totclsize();
  ASSERT_EQ(ClusterOccupancy(c), 12288);

  ASSERT_TRUE(RemoveNode(c));

  EXPECT_EQ(sub->totsize(), 0);
  // The emptied directory still occupies its own cluster.
  EXPECT_EQ(sub->totclsize(), 4096);
  EXPECT_EQ(sub->count(), 0);
  EXPECT_EQ(sub->child(), nullptr);
  EXPECT_EQ(docs->totsize(), docsSize - 9000);
  EXPECT_EQ(docs->totclsize(), docsOcc - 12288);
  EXPECT_EQ(Root.totsize(), rootSize - 9000);
  EXPECT_EQ(Root.totclsize(), rootOcc - 12288);
  ExpectConsistent(&Root);
}

// Unlinking must work wherever the node sits in its parent's list.
TEST_F(RemoveNodeTest, UnlinksFromAnyPlaceInTheList) {
  struct Case {
    const char* where;
    // A pointer to member, not a node: SetUp runs again for each case and assigns new nodes, so
    // the node may be looked up only after it.
    s_flinfo* RemoveNodeTest::*node;
  };
  for (const Case& k : {Case{"first", &RemoveNodeTest::a}, Case{"middle", &RemoveNodeTest::b},
                        Case{"last", &RemoveNodeTest::empty}}) {
    SCOPED_TRACE(k.where);
    SetUp();
    s_flinfo* n = this->*k.node;
    const int32_t before = docs->count();
    ASSERT_TRUE(RemoveNode(n));
    EXPECT_FALSE(Listed(docs, n));
    EXPECT_EQ(docs->count(), before - 1);
    ExpectConsistent(&Root);
    // The node stays readable until the model is cleared: a view may still
    // hold it while it is being refreshed.
    EXPECT_EQ(n->name().empty(), false);
  }
}

// An empty directory has no bytes to give back, so only the occupancy of the ancestors drops.
TEST_F(RemoveNodeTest, EmptyDirectoryTakesOnlyItsClusterAway) {
  const int64_t rootSize = Root.totsize(), rootOcc = Root.totclsize();
  ASSERT_TRUE(RemoveNode(empty));
  EXPECT_EQ(Root.totsize(), rootSize);
  EXPECT_EQ(Root.totclsize(), rootOcc - 4096);
  ExpectConsistent(&Root);
}

TEST_F(RemoveNodeTest, WholeSubtreeTakesAllOfItsFiguresAway) {
  const int64_t rootSize = Root.totsize(), rootOcc = Root.totclsize();
  const int64_t docsSize = docs->totsize(), docsOcc = docs->totclsize();
  ASSERT_TRUE(RemoveSubtree(docs));
  EXPECT_EQ(Root.totsize(), rootSize - docsSize);
  EXPECT_EQ(Root.totclsize(), rootOcc - docsOcc);
  EXPECT_EQ(Root.count(), 1);
  ExpectConsistent(&Root);
}

TEST_F(RemoveNodeTest, TheRootCannotBeRemoved) {
  const int64_t rootSize = Root.totsize();
  EXPECT_FALSE(RemoveSubtree(&Root));
  EXPECT_EQ(Root.totsize(), rootSize);
}

TEST_F(RemoveNodeTest, EntryOfTheRootItself) {
  ASSERT_TRUE(RemoveNode(top));
  EXPECT_FALSE(Listed(&Root, top));
  ExpectConsistent(&Root);
}

// The totals and the count drop although no list entry goes away: docs falls from 14001 to 13901
// bytes and from 4 entries to 3, with all four still linked. ExpectConsistent would therefore fail
// here and is not called.
TEST_F(RemoveNodeTest, NodeMissingFromItsParentsListIsReportedAfterTheTotalsFollow) {
  // A node that claims docs as its parent but was never linked.
  s_flinfo* stray = NewNode(ModelArena(), "stray", false);
  stray->size = 100;
  stray->clsize = 4096;
  stray->parent = docs;
  const int64_t docsSize = docs->totsize(), rootOcc = Root.totclsize();
  const int32_t count = docs->count();

  EXPECT_FALSE(RemoveNode(stray));

  EXPECT_EQ(docs->totsize(), docsSize - 100);
  EXPECT_EQ(Root.totclsize(), rootOcc - 4096);
  EXPECT_EQ(docs->count(), count - 1);
  EXPECT_TRUE(Listed(docs, a) && Listed(docs, b) && Listed(docs, sub) && Listed(docs, empty));
}

// One file with three links: two in one directory, one in another.
using RemoveLinkTest = ModelTreeTest;
TEST_F(RemoveLinkTest, EachDeleteTakesOnlyWhatAnAncestorNoLongerHolds) {
  s_flinfo* one = AddDir(&Root, "one");
  s_flinfo* two = AddDir(&Root, "two");
  s_flinfo* l1 = AddFile(one, "l1", 7000);
  s_flinfo* l2 = AddFile(one, "l2", 7000);
  s_flinfo* l3 = AddFile(two, "l3", 7000);
  RecomputeOccupancy(&Root);
  // The shared pair 1 and 42 makes the three nodes links to one file. Counting them once has to
  // follow RecomputeOccupancy: one then shows 7000 bytes, not 14000.
  const LinkedNode links[] = {{1, 42, l1}, {1, 42, l2}, {1, 42, l3}};
  CountLinksOnce(links);
  constexpr int64_t kDir = 4096, kFile = 8192;
  ASSERT_EQ(one->totsize(), 7000);
  ASSERT_EQ(Root.totsize(), 7000);
  // Three directories and one file of two clusters: 3 * 4096 + 8192 = 20480. Root holds less than
  // the sum of its children here, so ExpectConsistent does not apply to this tree.
  ASSERT_EQ(Root.totclsize(), 3 * kDir + kFile);

  ASSERT_TRUE(RemoveNode(l1));
  // l2 keeps the file's bytes in this directory, so only the count changes.
  EXPECT_EQ(one->totsize(), 7000);
  EXPECT_EQ(one->totclsize(), kDir + kFile);
  EXPECT_EQ(one->count(), 1);
  EXPECT_EQ(Root.totsize(), 7000);
  EXPECT_EQ(Root.totclsize(), 3 * kDir + kFile);

  ASSERT_TRUE(RemoveNode(l2));
  // The last link below this directory is gone, but Root still reaches the file through l3 and
  // keeps its figures.
  EXPECT_EQ(one->totsize(), 0);
  EXPECT_EQ(one->totclsize(), kDir);
  EXPECT_EQ(two->totsize(), 7000);
  EXPECT_EQ(Root.totsize(), 7000);
  EXPECT_EQ(Root.totclsize(), 3 * kDir + kFile);

  ASSERT_TRUE(RemoveNode(l3));
  EXPECT_EQ(Root.totsize(), 0);
  EXPECT_EQ(Root.totclsize(), 3 * kDir);
  EXPECT_TRUE(LinksOf(1, 42).empty());
}

}  // namespace
