// The squarified treemap of a directory's whole subtree (Bruls, Huizing and
// van Wijk, 2000), in device pixels.
//
// Every entry's area follows its figure under the size option in force
// (NodeSize): each directory's children fill the inside of its frame in
// proportion to their figures. A hard-linked file takes its space once, at
// the first of its links below the root in the link table's order (as the
// directory totals count it); its other links are not drawn. Entries that
// take no space are not drawn. Entries whose rectangle would be smaller than
// a pixel are not laid out one by one: their area is one tile of their
// directory's, placed last. A directory too small to hold its frame and
// something inside is one tile.
//
// The tiles of one directory are contiguous and come after their parent's
// (breadth first), so a hit test descends from the root.
#pragma once

#include <cstdint>
#include <vector>

struct s_flinfo;

struct TreemapRect {
  float x0, y0, x1, y1;
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
};

enum class TileKind : uint8_t {
  kFile,
  kDirectory,     // its children are tiles of their own
  kFolded,        // a directory too small to show what is inside it
  kSmallEntries,  // the entries of `node` too small to lay out one by one
};

inline constexpr uint32_t kNoTile = UINT32_MAX;

struct TreemapTile {
  const s_flinfo* node;
  TreemapRect rect;
  uint32_t parent;
  uint32_t firstChild;
  uint32_t childCount;
  TileKind kind;
  uint8_t depth;  // 0 for the root; stops counting at 255
};

struct TreemapLayout {
  std::vector<TreemapTile> tiles;  // tiles[0] is the root's, unless empty
  int width = 0, height = 0;
  int frame = 1;  // device pixels of each directory's frame
};

// The layout of `root`'s subtree in a width x height pixel area, each
// directory's frame `frame` pixels wide. Empty when the root takes no space.
// Reads the model and the options; call it on the thread that owns them.
TreemapLayout LayoutTreemap(const s_flinfo* root, int width, int height, int frame);

// The area inside a directory tile's frame, where its children lie.
TreemapRect InsideFrame(const TreemapRect& r, int frame);

// Pixels run from lround(x0) to lround(x1) - 1, so neighbours share no pixel
// and leave none out. A hit on a frame is its directory's.
struct TilePixels {
  int left, top, right, bottom;  // right and bottom excluded
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
TilePixels PixelsOf(const TreemapRect& r);

// The deepest tile whose pixels hold (x, y), found by descending from the
// root; kNoTile outside.
uint32_t TileAt(const TreemapLayout& layout, int x, int y);

// The tile of `node`, or of the tile that holds it when it is not laid out
// one by one (its directory's small entries, a folded directory); kNoTile
// when it is not below the root or takes no space.
uint32_t TileOf(const TreemapLayout& layout, const s_flinfo* node);
