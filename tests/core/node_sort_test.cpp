// The listing sort: the order of std::stable_sort with CompareNodes, for
// every sort option and for listings that take each path of the sort (one
// run, several runs, several slices on threads).
#include "mainwindow/node_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/node.h"
#include "settings/options.h"

namespace {

struct Item {
  s_flinfo* node;
  int tag;  // the place before the sort, to see that items move whole
};

class NodeSortTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDefaultOptions(); }

  // Entries with many ties: few distinct sizes, times and extensions, names
  // that repeat in another case.
  std::vector<Item> MakeItems(size_t n) {
    std::mt19937 random(7);
    std::vector<Item> items;
    const char* const extensions[] = {".txt", ".TXT", ".dat", "", ".a.b"};
    for (size_t i = 0; i < n; ++i) {
      const bool dir = random() % 5 == 0;
      std::string name = (random() % 2 ? "f" : "F") + std::to_string(random() % (n / 2 + 1)) +
                         (dir ? "" : extensions[random() % 5]);
      s_flinfo* node = NewNode(arena_, name, dir);
      node->attr = dir ? kAttrDirectory : kAttrArchive;
      if (dir) {
        node->set_totsize(int64_t(random() % 8));
      } else {
        node->size = int64_t(random() % 8);
      }
      node->set_mtime(FileInstant::FromUnix(int64_t(random() % 4), 0));
      node->set_ctime(node->mtime());
      items.push_back({node, int(i)});
    }
    return items;
  }

  NodeArena arena_;
};

TEST_F(NodeSortTest, GivesTheStableOrderOfCompareNodesForEverySortOption) {
  for (size_t n : {0, 1, 2, 15, 16, 17, 100, 1000, 50000}) {
    const std::vector<Item> items = MakeItems(n);
    for (int sort : {1, 2, 3, 4, 9}) {
      for (bool dirFirst : {true, false}) {
        SCOPED_TRACE(testing::Message() << "n " << n << " sort " << sort << " dirFirst " << dirFirst);
        Options.Sort = SortOrder{sort};
        Options.DirFirst = dirFirst;
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Item& a, const Item& b) { return CompareNodes(a.node, b.node) < 0; });
        std::vector<Item> sorted = items;
        SortByNodes(sorted, 0, [](const Item& item) { return item.node; });
        ASSERT_EQ(sorted.size(), expected.size());
        for (size_t i = 0; i < sorted.size(); ++i) {
          ASSERT_EQ(sorted[i].tag, expected[i].tag) << "at " << i;
          ASSERT_EQ(sorted[i].node, expected[i].node) << "at " << i;
        }
      }
    }
  }
}

TEST_F(NodeSortTest, LeavesTheItemsBeforeTheFirstOneAlone) {
  std::vector<Item> items = MakeItems(50);
  const std::vector<Item> before = items;
  Options.Sort = SortOrder::Name;
  SortByNodes(items, 3, [](const Item& item) { return item.node; });
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(items[i].tag, before[i].tag);
  EXPECT_TRUE(std::is_sorted(items.begin() + 3, items.end(),
                             [](const Item& a, const Item& b) { return CompareNodes(a.node, b.node) < 0; }));
  SortByNodes(items, 60, [](const Item& item) { return item.node; });  // past the end: nothing
  EXPECT_EQ(items.size(), 50u);
}

}  // namespace
