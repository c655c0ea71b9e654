/*
 * Turns a tree of nodes into a flat array of tiles, and finds the tile at a pixel or for a node.
 * LayoutTreemap settles first which hard links count for nothing, then uses the array as its own
 * queue: a directory's children go to the end in one block and are divided in turn when the loop
 * reaches them. TileAt and TileOf walk down from tile 0 through firstChild and childCount, so they
 * depend on those blocks staying whole and in place.
 */
#include "treemap/treemap_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "model/hard_links.h"
#include "model/node.h"
#include "model/saturating.h"

namespace {

// What each entry takes in the picture: NodeSize, less the hard links drawn
// elsewhere below the root.
class DrawnFigures {
 public:
  // An inode's links are taken as a run of neighbours with equal device and inode, so the table
  // must be grouped that way; a group split in two could have one link drawn from each part.
  explicit DrawnFigures(const s_flinfo* root) {
    const auto links = AllLinks();
    std::vector<const s_flinfo*> marked;
    for (size_t begin = 0; begin < links.size();) {
      size_t end = begin + 1;
      while (end < links.size() && links[end].device == links[begin].device &&
             links[end].inode == links[begin].inode)
        ++end;
      TakeRepeats(root, links.subspan(begin, end - begin), marked);
      begin = end;
    }
  }

  int64_t Of(const s_flinfo* n) const {
    if (hidden_.empty()) return NodeSize(n);
    if (hidden_.contains(n)) return 0;
    const auto less = lessBy_.find(n);
    return less == lessBy_.end() ? NodeSize(n) : std::max<int64_t>(0, NodeSize(n) - less->second);
  }

 private:
  // One inode's links: the first below the root is drawn; every directory
  // that holds another but not that one counts it for nothing.
  void TakeRepeats(const s_flinfo* root, std::span<const LinkedNode> inode,
                   std::vector<const s_flinfo*>& marked) {
    const s_flinfo* drawn = nullptr;
    marked.clear();
    for (const LinkedNode& link : inode) {
      if (!IsBelowOrSame(link.node, root)) continue;
      if (drawn == nullptr) {
        drawn = link.node;
        continue;
      }
      hidden_.insert(link.node);
      // Stops at the first directory that also holds the drawn link, where the inode still counts
      // once. With the drawn link at r/a/x and a repeat at r/b/c/y, c and b lose its size while a
      // and r keep theirs.
      for (const s_flinfo* a = link.node->parent; a != nullptr && !IsBelowOrSame(drawn, a); a = a->parent) {
        // Two repeats under one directory take the size off it once: with links of 100 each, it
        // loses 100, not 200.
        if (std::find(marked.begin(), marked.end(), a) != marked.end()) continue;
        marked.push_back(a);
        lessBy_[a] = SaturatingAdd(lessBy_[a], NodeSize(link.node));
      }
    }
  }

  std::unordered_set<const s_flinfo*> hidden_;
  std::unordered_map<const s_flinfo*, int64_t> lessBy_;
};

struct Item {
  const s_flinfo* node;  // nullptr: the directory's small entries together
  int64_t figure;
};

// Lays `items` out in `r` in rows along its shorter side, adding an item to a
// row while the row's worst aspect ratio does not get worse; each row fills
// its side exactly and the last row what is left.
template <class Emit>
void Squarify(const std::vector<Item>& items, const TreemapRect& r, double scale, Emit emit) {
  double x0 = r.x0, y0 = r.y0;
  const double x1 = r.x1, y1 = r.y1;
  const size_t n = items.size();
  for (size_t i = 0; i < n;) {
    const double w = x1 - x0, h = y1 - y0;
    const bool column = w >= h;  // the row stands at the left, items stacked downwards
    const double side = column ? h : w;
    double rowArea = 0, rowMin = 0, rowMax = 0, worst = std::numeric_limits<double>::infinity();
    size_t j = i;
    for (; j < n; ++j) {
      const double a = double(items[j].figure) * scale;
      const double s = rowArea + a;
      const double mn = j == i ? a : std::min(rowMin, a), mx = j == i ? a : std::max(rowMax, a);
      // In a row of area s, an item of area a is s / side thick and side * a / s long, so the
      // largest and smallest items give the worst ratio. With side 4 and areas 6, 6, 4 the ratio
      // goes 2.67, 1.5, 4: the third item starts a new row.
      const double ratio = std::max(side * side * mx / (s * s), s * s / (side * side * mn));
      // The first item is taken whatever its ratio, so that each row moves i on.
      if (j > i && ratio > worst) break;
      rowArea = s, rowMin = mn, rowMax = mx, worst = ratio;
    }
    const double thickness = j == n ? (column ? w : h) : rowArea / side;
    double along = column ? y0 : x0;
    const double alongEnd = column ? y1 : x1;
    for (size_t k = i; k < j; ++k) {
      const double next = k + 1 == j ? alongEnd : along + side * (double(items[k].figure) * scale) / rowArea;
      const TreemapRect tile = column
                                   ? TreemapRect{float(x0), float(along), float(x0 + thickness), float(next)}
                                   : TreemapRect{float(along), float(y0), float(next), float(y0 + thickness)};
      emit(items[k], tile);
      along = next;
    }
    if (column)
      x0 = j == n ? x1 : x0 + thickness;
    else
      y0 = j == n ? y1 : y0 + thickness;
    i = j;
  }
}

float PixelEdge(float v) { return std::floor(v + 0.5f); }

}  // namespace

// A rectangle thinner than two frames comes out with its edges crossed; LayoutTreemap sees that in
// the pixels and folds the directory.
TreemapRect InsideFrame(const TreemapRect& r, int frame) {
  const auto f = float(frame);
  return {r.x0 + f, r.y0 + f, r.x1 - f, r.y1 - f};
}

TilePixels PixelsOf(const TreemapRect& r) {
  return {int(PixelEdge(r.x0)), int(PixelEdge(r.y0)), int(PixelEdge(r.x1)), int(PixelEdge(r.y1))};
}

TreemapLayout LayoutTreemap(const s_flinfo* root, int width, int height, int frame) {
  TreemapLayout layout;
  layout.width = width, layout.height = height, layout.frame = frame;
  if (root == nullptr || width <= 0 || height <= 0) return layout;
  const DrawnFigures figures(root);
  if (figures.Of(root) <= 0) return layout;
  auto& tiles = layout.tiles;
  tiles.push_back({root,
                   {0, 0, float(width), float(height)},
                   kNoTile,
                   0,
                   0,
                   IsDir(root) ? TileKind::kDirectory : TileKind::kFile,
                   0});
  std::vector<Item> items;
  // Tiles are reached by index since push_back may move the array; the bound is read anew each
  // time, so tiles added below are visited as well.
  for (uint32_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].kind != TileKind::kDirectory) continue;
    const TreemapRect inside = InsideFrame(tiles[i].rect, frame);
    // Whole pixels inside the frame, or nothing to draw there.
    const TilePixels pixels = PixelsOf(inside);
    items.clear();
    int64_t total = 0;
    if (pixels.right > pixels.left && pixels.bottom > pixels.top) {
      for (const s_flinfo* c = tiles[i].node->child(); c != nullptr; c = c->next) {
        const int64_t figure = figures.Of(c);
        if (figure <= 0) continue;
        items.push_back({c, figure});
        total = SaturatingAdd(total, figure);
      }
    }
    if (items.empty()) {
      tiles[i].kind = TileKind::kFolded;
      continue;
    }
    // Pixels per unit of figure: 100 x 50 pixels for a total of 10000 give 0.5, so entries with a
    // figure below 2 go into the shared tile.
    const double scale = double(inside.Width()) * double(inside.Height()) / double(total);
    // Below one pixel's worth: laid out together.
    const auto small = std::partition(items.begin(), items.end(),
                                      [scale](const Item& it) { return double(it.figure) * scale >= 1.0; });
    int64_t smallTotal = 0;
    for (auto it = small; it != items.end(); ++it) smallTotal = SaturatingAdd(smallTotal, it->figure);
    items.erase(small, items.end());
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.figure != b.figure) return a.figure > b.figure;
      return a.node->name() < b.node->name();
    });
    // Added after the sort, which reads node->name() and would fail on this null node; the shared
    // tile thus comes last even when its figure is the largest.
    if (smallTotal > 0) items.push_back({nullptr, smallTotal});

    const s_flinfo* dir = tiles[i].node;
    // Clamped before the cast, as 256 would wrap to 0.
    const auto depth = uint8_t(std::min(255, tiles[i].depth + 1));
    tiles[i].firstChild = uint32_t(tiles.size());
    tiles[i].childCount = uint32_t(items.size());
    Squarify(items, inside, scale, [&](const Item& item, const TreemapRect& r) {
      const TileKind kind = item.node == nullptr ? TileKind::kSmallEntries
                            : IsDir(item.node)   ? TileKind::kDirectory
                                                 : TileKind::kFile;
      tiles.push_back({item.node == nullptr ? dir : item.node, r, i, 0, 0, kind, depth});
    });
  }
  return layout;
}

namespace {

// Pixel (x, y) is the tile's when lround(x0) <= x < lround(x1), and so on:
// compared on the pixel's centre, without rounding every tile.
bool HoldsPixel(const TreemapRect& r, float cx, float cy) {
  // A centre on a shared edge goes to the tile on the left or above: at edge 2.5, pixel 2 has
  // centre 2.5, which passes cx <= x1 there and fails x0 < cx on the right. PixelEdge(2.5) is 3,
  // so painting starts the right tile at pixel 3 as well.
  return r.x0 < cx && cx <= r.x1 && r.y0 < cy && cy <= r.y1;
}

}  // namespace

uint32_t TileAt(const TreemapLayout& layout, int x, int y) {
  const auto& tiles = layout.tiles;
  const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
  if (tiles.empty() || !HoldsPixel(tiles[0].rect, cx, cy)) return kNoTile;
  uint32_t at = 0;
  for (;;) {
    const TreemapTile& t = tiles[at];
    if (t.kind != TileKind::kDirectory || !HoldsPixel(InsideFrame(t.rect, layout.frame), cx, cy)) return at;
    uint32_t inner = kNoTile;
    for (uint32_t c = t.firstChild; c < t.firstChild + t.childCount; ++c)
      if (HoldsPixel(tiles[c].rect, cx, cy)) {
        inner = c;
        break;
      }
    if (inner == kNoTile) return at;
    at = inner;
  }
}

uint32_t TileOf(const TreemapLayout& layout, const s_flinfo* node) {
  const auto& tiles = layout.tiles;
  if (tiles.empty() || node == nullptr) return kNoTile;
  std::vector<const s_flinfo*> chain;  // node up to, not including, the root
  for (const s_flinfo* p = node; p != tiles[0].node; p = p->parent) {
    // Ran past the top of the tree without meeting the root: the node lies elsewhere.
    if (p == nullptr) return kNoTile;
    chain.push_back(p);
  }
  uint32_t at = 0;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TreemapTile& t = tiles[at];
    // A file or a folded directory ends the descent and stands for whatever lies below it.
    if (t.kind != TileKind::kDirectory) return at;
    uint32_t found = kNoTile, small = kNoTile;
    for (uint32_t c = t.firstChild; c < t.firstChild + t.childCount; ++c) {
      if (tiles[c].kind == TileKind::kSmallEntries)
        small = c;
      else if (tiles[c].node == *it)
        found = c;
    }
    if (found == kNoTile) return NodeSize(*it) > 0 ? small : kNoTile;
    at = found;
  }
  return at;
}
