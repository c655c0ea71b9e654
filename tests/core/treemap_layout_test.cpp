/*
 * Checks the treemap layout, which turns a tree of nodes into a flat array of tiles. Tile 0 is the
 * root, and a directory's tiles are a run of childCount entries from firstChild; entries too small
 * to draw share one kSmallEntries tile. The tests build nodes under the global Root, bring the
 * totals up to date and only then call LayoutTreemap, which follows Options.Size. They check
 * areas, order and overlap, and the two ways back: TileAt from a pixel and TileOf from a node.
 * Tiles point to nodes, so a layout is of use only while its tree lives.
 */
#include "treemap/treemap_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/hard_links.h"
#include "model/node.h"
#include "node_builder.h"

namespace {

// The same width must go to LayoutTreemap and InsideFrame, or the expected areas would not match
// the layout.
constexpr int kFrame = 1;

class TreemapLayoutTest : public ModelTreeTest {
 protected:
  // Three levels of directories with files of skewed sizes, some empty, and
  // one directory of many tiny files.
  void BuildVariedTree() {
    // The standard fixes the sequence of mt19937 for a seed, so each run builds the same tree.
    std::mt19937 random(7);
    for (int d = 0; d < 6; ++d) {
      s_flinfo* dir = AddDir(&Root, "d" + std::to_string(d));
      for (int e = 0; e < 4; ++e) {
        s_flinfo* sub = AddDir(dir, "s" + std::to_string(e));
        for (int f = 0; f < 30; ++f) {
          // Five of the 30 files (0, 7, 14, 21 and 28) are empty. The product of two random
          // numbers favours small sizes, which gives the skew.
          const int64_t size = f % 7 == 0 ? 0 : int64_t(random() % 1000) * int64_t(random() % 1000);
          AddFile(sub, "f" + std::to_string(f), size);
        }
      }
      AddFile(dir, "big" + std::to_string(d), 40'000'000 * (d + 1));
    }
    s_flinfo* many = AddDir(&Root, "many");
    for (int f = 0; f < 5000; ++f) AddFile(many, "t" + std::to_string(f), 2000);
    AddFile(&Root, "huge.iso", 500'000'000);
    // The totals are brought up to date once the tree is complete, before a layout uses them.
    RecomputeOccupancy(&Root);
  }

  // Widened before multiplying, so the product is not rounded to float.
  static double Area(const TreemapRect& r) { return double(r.Width()) * double(r.Height()); }
};

// What each child's figure is in the layout: its NodeSize, or the sum of its
// directory's small entries.
int64_t FigureOf(const TreemapLayout& layout, const TreemapTile& t) {
  // A small-entries tile carries its directory's node, so NodeSize would give the whole directory.
  // Its figure is what the sibling tiles leave over: with contents of 100 and siblings of 60 and
  // 30 it is 10.
  if (t.kind != TileKind::kSmallEntries) return NodeSize(t.node);
  int64_t laidOut = 0;
  const TreemapTile& parent = layout.tiles[t.parent];
  for (uint32_t c = parent.firstChild; c < parent.firstChild + parent.childCount; ++c)
    if (layout.tiles[c].kind != TileKind::kSmallEntries) laidOut += NodeSize(layout.tiles[c].node);
  return ContentsSize(t.node) - laidOut;
}

bool Overlap(const TreemapRect& a, const TreemapRect& b) {
  // Neighbours share an edge, and float rounding may push one slightly over it; a thousandth of a
  // pixel is let pass.
  constexpr float kSlack = 1e-3f;
  return a.x0 + kSlack < b.x1 && b.x0 + kSlack < a.x1 && a.y0 + kSlack < b.y1 && b.y0 + kSlack < a.y1;
}

TEST_F(TreemapLayoutTest, ChildrenFillTheirDirectoryByShareWithoutOverlapAtEverySize) {
  BuildVariedTree();
  struct Case {
    int width, height;
  };
  // A screen, a flat strip, a narrow column and a square so small that its frame leaves 3 by 3
  // pixels.
  for (const Case c : {Case{1920, 1080}, Case{640, 200}, Case{37, 900}, Case{5, 5}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const TreemapLayout layout = LayoutTreemap(&Root, c.width, c.height, kFrame);
    ASSERT_FALSE(layout.tiles.empty());
    for (const TreemapTile& dir : layout.tiles) {
      // Only kDirectory tiles are opened into children. A directory too small to open has another
      // kind and is passed over.
      if (dir.kind != TileKind::kDirectory) continue;
      const TreemapRect inside = InsideFrame(dir.rect, kFrame);
      ASSERT_GT(dir.childCount, 0u);
      int64_t total = 0;
      for (uint32_t i = dir.firstChild; i < dir.firstChild + dir.childCount; ++i)
        total += FigureOf(layout, layout.tiles[i]);
      double areas = 0;
      for (uint32_t i = dir.firstChild; i < dir.firstChild + dir.childCount; ++i) {
        const TreemapTile& t = layout.tiles[i];
        SCOPED_TRACE(NodeFullPath(t.node, false));
        // In 100 pixels of inside area, figures of 3 and 1 should take 75 and 25. The tolerance
        // below is one pixel of area, not of length.
        const double share = Area(inside) * double(FigureOf(layout, t)) / double(total);
        EXPECT_NEAR(Area(t.rect), share, 1.0);
        EXPECT_GE(t.rect.x0, inside.x0 - 1e-3f);
        EXPECT_GE(t.rect.y0, inside.y0 - 1e-3f);
        EXPECT_LE(t.rect.x1, inside.x1 + 1e-3f);
        EXPECT_LE(t.rect.y1, inside.y1 + 1e-3f);
        areas += Area(t.rect);
        for (uint32_t j = i + 1; j < dir.firstChild + dir.childCount; ++j)
          EXPECT_FALSE(Overlap(t.rect, layout.tiles[j].rect)) << NodeFullPath(layout.tiles[j].node, false);
      }
      // As the children lie inside and do not overlap, areas that add up to the whole also mean
      // that no gap is left.
      EXPECT_NEAR(areas, Area(inside), 1.0);
    }
  }
}

TEST_F(TreemapLayoutTest, EntriesBelowAPixelAreOneTileThatKeepsTheirArea) {
  BuildVariedTree();
  const TreemapLayout layout = LayoutTreemap(&Root, 800, 600, kFrame);
  // The walk has no check for the end of the list; it relies on BuildVariedTree having added
  // "many".
  const s_flinfo* many = Root.child();
  while (many->name() != "many") many = many->next;
  const uint32_t manyTile = TileOf(layout, many);
  ASSERT_NE(manyTile, kNoTile);
  const TreemapTile& m = layout.tiles[manyTile];
  // 10 MB of about 1.5 GB in 480,000 pixels: some 3,000 pixels for 5,000 files.
  ASSERT_EQ(m.kind, TileKind::kDirectory);
  // About 3,200 pixels for 5,000 equal files is some 0.64 each, below the one pixel a file needs
  // for its own tile, so all of them fold into one.
  ASSERT_EQ(m.childCount, 1u);
  const TreemapTile& small = layout.tiles[m.firstChild];
  EXPECT_EQ(small.kind, TileKind::kSmallEntries);
  // Two tiles now carry this node; TileOf above gave the directory's own, not this one.
  EXPECT_EQ(small.node, many);
  EXPECT_NEAR(Area(small.rect), Area(InsideFrame(m.rect, kFrame)), 1e-3);
  // Each of its files is found in that tile.
  EXPECT_EQ(TileOf(layout, many->child()), m.firstChild);
  for (const TreemapTile& t : layout.tiles)
    if (t.kind == TileKind::kFile) {
      // The other side of the rule: a file drawn by itself has at least one pixel of area.
      EXPECT_GE(Area(t.rect), 1.0 - 1e-3);
    }
}

TEST_F(TreemapLayoutTest, EntriesThatTakeNoSpaceAreNotDrawn) {
  // Three ways to take no space: an empty file, a directory with no entries, and an empty file in
  // a directory that holds nothing else.
  s_flinfo* empty = AddFile(&Root, "empty", 0);
  s_flinfo* notEntered = AddDir(&Root, "mnt");
  s_flinfo* emptyInside = AddFile(AddDir(&Root, "nothing"), "zero", 0);
  AddFile(&Root, "data", 4096);
  RecomputeOccupancy(&Root);
  const TreemapLayout layout = LayoutTreemap(&Root, 100, 100, kFrame);
  for (const s_flinfo* n : {empty, notEntered, emptyInside}) {
    SCOPED_TRACE(NodeFullPath(n, false));
    EXPECT_EQ(TileOf(layout, n), kNoTile);
    // Looks through the tiles themselves too, so a tile that TileOf failed to find would still be
    // noticed.
    for (const TreemapTile& t : layout.tiles) EXPECT_NE(t.node, n);
  }
  // Under cluster occupancy a directory takes its own cluster and is drawn.
  Options.Size = SizeKind::Cluster;
  // The tree is not recomputed in between: the option alone changes what is drawn. An empty file
  // has no cluster and stays out.
  const TreemapLayout occupied = LayoutTreemap(&Root, 100, 100, kFrame);
  EXPECT_NE(TileOf(occupied, notEntered), kNoTile);
  EXPECT_EQ(TileOf(occupied, empty), kNoTile);
}

TEST_F(TreemapLayoutTest, AreasFollowTheSizeOptionInForce) {
  s_flinfo* sparse = AddFile(&Root, "sparse.img", 1'000'000);
  SetAllocated(sparse, 4096);
  s_flinfo* dense = AddFile(&Root, "dense.bin", 100'000);
  RecomputeOccupancy(&Root);
  // Lays the tree out anew on each call, so it follows the Options.Size set just before.
  const auto shareOf = [&](const s_flinfo* n) {
    const TreemapLayout layout = LayoutTreemap(&Root, 200, 100, kFrame);
    const TreemapRect inside = InsideFrame(layout.tiles[0].rect, kFrame);
    return Area(layout.tiles[TileOf(layout, n)].rect) / Area(inside);
  };
  // By size the shares are 1,000,000 and 100,000 of 1,100,000.
  EXPECT_NEAR(shareOf(sparse), 1'000'000.0 / 1'100'000.0, 1e-4);
  Options.Size = SizeKind::Cluster;
  // By cluster the order turns round: 100,000 bytes fill 25 clusters of 4096, or 102,400, while
  // the sparse file has only 4096 allocated.
  EXPECT_NEAR(shareOf(dense), 102'400.0 / (102'400.0 + 4096.0), 1e-4);
}

TEST_F(TreemapLayoutTest, AHardLinkedFileTakesItsSpaceOnceAtItsFirstLink) {
  s_flinfo* a = AddDir(&Root, "a");
  s_flinfo* b = AddDir(&Root, "b");
  s_flinfo* first = AddFile(a, "x", 6000);
  s_flinfo* second = AddFile(b, "x", 6000);
  AddFile(b, "plain", 2000);
  // The equal numbers 1 and 42 mark both nodes as links of one file.
  std::vector<LinkedNode> links = {{1, 42, first}, {1, 42, second}};
  CountLinksOnce(std::move(links));
  // Must follow CountLinksOnce, so that the totals count the shared file once: 6000 + 2000 = 8000,
  // not 14000.
  RecomputeOccupancy(&Root);
  ASSERT_EQ(Root.totsize(), 8000);

  const TreemapLayout layout = LayoutTreemap(&Root, 400, 200, kFrame);
  const double inside = Area(InsideFrame(layout.tiles[0].rect, kFrame));
  const uint32_t firstTile = TileOf(layout, first);
  ASSERT_NE(firstTile, kNoTile);
  // The link is all that a holds, so it fills the inside of a's frame.
  EXPECT_NEAR(Area(layout.tiles[firstTile].rect),
              Area(InsideFrame(layout.tiles[TileOf(layout, a)].rect, kFrame)), 1e-3);
  EXPECT_NEAR(Area(layout.tiles[TileOf(layout, a)].rect), inside * 6000 / 8000, 1.0);
  EXPECT_NEAR(Area(layout.tiles[TileOf(layout, b)].rect), inside * 2000 / 8000, 1.0);
  for (const TreemapTile& t : layout.tiles) EXPECT_NE(t.node, second);

  // With b alone at the root, its link is the first below it and is drawn.
  const TreemapLayout belowB = LayoutTreemap(b, 400, 200, kFrame);
  ASSERT_NE(TileOf(belowB, second), kNoTile);
  // The 6000 now count within b, so its contents are 8000 again and the link takes three quarters
  // of them.
  EXPECT_NEAR(Area(belowB.tiles[TileOf(belowB, second)].rect),
              Area(InsideFrame(belowB.tiles[0].rect, kFrame)) * 6000 / 8000, 1.0);
}

TEST_F(TreemapLayoutTest, TheOrderIsLargestFirstNamesBreakingTiesWhateverTheListingOrder) {
  // Each call clears the model, so the nodes of the layout returned before are gone.
  const auto build = [this](bool reversed) {
    ClearModel();
    const std::vector<std::pair<std::string, int64_t>> entries = {
        {"b", 500}, {"a", 500}, {"c", 900}, {"d", 100}, {"e", 500}};
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& [name, size] = entries[reversed ? entries.size() - 1 - i : i];
      AddFile(&Root, name, size);
    }
    // The sum of the five sizes, set by hand in place of RecomputeOccupancy.
    Root.set_totsize(2500);
    return LayoutTreemap(&Root, 300, 170, kFrame);
  };
  // The first tree's nodes are gone once the second is built: keep what it showed.
  struct Shown {
    std::string name;
    float x0, y0, x1, y1;
    // Compares the floats exactly: the listing order must not change even the last bit of a
    // rectangle.
    bool operator==(const Shown&) const = default;
  };
  const auto shown = [](const TreemapLayout& layout) {
    std::vector<Shown> out;
    // Tile 0 is the root itself and is left out.
    for (size_t i = 1; i < layout.tiles.size(); ++i) {
      const TreemapTile& t = layout.tiles[i];
      out.push_back({std::string(t.node->name()), t.rect.x0, t.rect.y0, t.rect.x1, t.rect.y1});
    }
    return out;
  };
  const std::vector<Shown> one = shown(build(false));
  const std::vector<Shown> other = shown(build(true));
  ASSERT_EQ(one.size(), 5u);
  EXPECT_TRUE(one == other);
  std::string order;
  for (const Shown& s : one) order += s.name;
  // c with 900 comes first, then a, b and e, equal at 500, by name, and d with 100 last.
  EXPECT_EQ(order, "cabed");
}

TEST_F(TreemapLayoutTest, TheHitTestFindsTheDeepestTileDrawnAtEveryPixel) {
  BuildVariedTree();
  const TreemapLayout layout = LayoutTreemap(&Root, 300, 200, kFrame);
  // Runs one pixel past each edge, where no tile may be found.
  for (int y = -1; y <= 200; ++y)
    for (int x = -1; x <= 300; ++x) {
      // A slow search to compare with: of all tiles whose pixels hold the point, the one with the
      // greatest depth, since a directory's pixels also hold its children's. At equal depth the
      // first tile stays.
      uint32_t expected = kNoTile;
      for (uint32_t i = 0; i < layout.tiles.size(); ++i)
        if (PixelsOf(layout.tiles[i].rect).Contains(x, y) &&
            (expected == kNoTile || layout.tiles[i].depth > layout.tiles[expected].depth))
          expected = i;
      ASSERT_EQ(TileAt(layout, x, y), expected) << x << "," << y;
    }
}

TEST_F(TreemapLayoutTest, ANodeFindsItsOwnTileOrTheOneThatHoldsIt) {
  BuildVariedTree();
  const TreemapLayout layout = LayoutTreemap(&Root, 1000, 700, kFrame);
  // Small-entries tiles are left out because their node is the directory, for which TileOf gives
  // the directory's own tile.
  for (uint32_t i = 0; i < layout.tiles.size(); ++i)
    if (layout.tiles[i].kind != TileKind::kSmallEntries) {
      EXPECT_EQ(TileOf(layout, layout.tiles[i].node), i);
    }
  // A tiny layout folds the directories: their files are found in them.
  const TreemapLayout tiny = LayoutTreemap(&Root, 6, 6, kFrame);
  // With children kept in the order added, this is d0/s0/f1. The file before it, f0, is empty and
  // would have no tile.
  const s_flinfo* deepFile = Root.child()->child()->child()->next;
  const uint32_t holder = TileOf(tiny, deepFile);
  ASSERT_NE(holder, kNoTile);
  // The tile found must stand for the file itself or for a directory above it.
  EXPECT_TRUE(IsBelowOrSame(deepFile, tiny.tiles[holder].node));
  // An opened directory is not an answer: a file inside it belongs to one of its child tiles.
  EXPECT_NE(tiny.tiles[holder].kind, TileKind::kDirectory);
  // Outside the root: none.
  const TreemapLayout belowFirst = LayoutTreemap(Root.child(), 100, 100, kFrame);
  EXPECT_EQ(TileOf(belowFirst, Root.child()->next), kNoTile);
}

}  // namespace
