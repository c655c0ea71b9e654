// The treemap coloured by what changed since an earlier read: what grew and
// what shrank in the size list's two colours for change, an entry that is
// new striped in the growth colour, what stayed the same a light grey.
#pragma once

#include <cstdint>

#include "treemap/treemap_render.h"

class Comparison;

enum class TileChange : uint8_t {
  kGrown,
  kShrunk,
  kNew,  // not in the earlier read, or another kind of entry then
  kSame,
  kUnknown,  // the entries too small to show one by one: a mix
};

// 0xRRGGBB. The size list's red and, a little lighter so that the frames
// stand out on its shaded rim, its green.
inline constexpr uint32_t kGrownColor = 0xFF0000;
inline constexpr uint32_t kShrunkColor = 0x00A000;
inline constexpr uint32_t kSameColor = 0xC8C8C8;

TileFill ChangeFill(TileChange change);

// The fill of each tile by its entry's change in the size option in force
// (a folded directory by its total's); the comparison must be active and
// stay so while the filler is used.
TileFiller ChangeFiller(const Comparison& comparison);
