/*
 * Maps a tile to its fill: the closure from ChangeFiller compares the entry's size now with its
 * size in the earlier read, and ChangeFill turns the outcome into a colour, striped for a new
 * entry.
 */
#include "treemap/change_fill.h"

#include <memory>

#include "compare/comparison.h"
#include "model/node.h"

TileFill ChangeFill(TileChange change) {
  switch (change) {
    case TileChange::kGrown: return {kGrownColor};
    case TileChange::kShrunk: return {kShrunkColor};
    case TileChange::kNew: return {kGrownColor, true};
    case TileChange::kSame: return {kSameColor};
    case TileChange::kUnknown: break;
  }
  return {kTreemapFoldedColor};
}

TileFiller ChangeFiller(const Comparison& comparison) {
  // One index for the whole painting: each directory's earlier entries are
  // gathered once, however many of its tiles are filled.
  auto index = std::make_shared<EarlierIndex>(comparison);
  // The index is captured by value, so copies of the filler share it and keep it alive.
  return [index](const TreemapTile& tile) {
    if (tile.kind == TileKind::kSmallEntries) return ChangeFill(TileChange::kUnknown);
    const s_flinfo* earlier = index->EarlierOf(tile.node);
    if (earlier == nullptr) return ChangeFill(TileChange::kNew);
    const int64_t now = NodeSize(tile.node), then = NodeSize(earlier);
    return ChangeFill(now > then ? TileChange::kGrown : now < then ? TileChange::kShrunk : TileChange::kSame);
  };
}
