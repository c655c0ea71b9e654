// Paints a treemap layout into 32-bit pixels (0xFFRRGGBB, as QImage's RGB32):
// files in their kind's colour, directories as frames, each tile shaded as a
// cushion (van Wijk and van de Wetering, 1999), so that nesting shows in the
// shading as well as in the frames.
#pragma once

#include <cstdint>
#include <functional>

#include "treemap/treemap_layout.h"

// Black: every tile colour keeps at least 3:1 against it, shading included.
inline constexpr uint32_t kTreemapFrameColor = 0x000000;
// A directory too small to show its entries, and the entries too small to
// show one by one.
inline constexpr uint32_t kTreemapFoldedColor = 0x8C8C8C;

// The colour a tile is drawn in before shading (0xRRGGBB).
uint32_t TileColor(const TreemapTile& tile);

// How a tile that is no directory's frame is filled: a colour before
// shading, and diagonal stripes of it lightened where `striped`.
struct TileFill {
  uint32_t color;
  bool striped = false;
};
using TileFiller = std::function<TileFill(const TreemapTile& tile)>;
// The stripes' width, in frames (device pixels at every pixel ratio).
inline constexpr int kStripeFrames = 3;
// A striped tile's light stripes: `rgb` part of the way towards white.
uint32_t StripeColor(uint32_t rgb);

// The shading's darkest and brightest factors on a colour.
inline constexpr float kCushionDarkest = 0.72f;
inline constexpr float kCushionBrightest = 1.0f;

// Paints every pixel of the layout's width x height; `pixels` holds `stride`
// pixels a line. An empty layout is painted as `ground`. Tiles are filled as
// `fill` says, by default in TileColor.
void RenderTreemap(const TreemapLayout& layout, uint32_t* pixels, int stride, uint32_t ground,
                   const TileFiller& fill = {});
