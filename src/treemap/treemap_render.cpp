#include "treemap/treemap_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/node.h"
#include "treemap/file_kind.h"

namespace {

// The surface z = a x^2 + b x + c y^2 + d y, a ridge added at every level.
struct Cushion {
  float a = 0, b = 0, c = 0, d = 0;
};

constexpr float kTopHeight = 0.5f;
constexpr float kHeightScale = 0.9f;  // each level's ridge against its parent's
// Light from the upper left, mostly from the front.
constexpr float kLightX = 0.09759f, kLightY = 0.19518f, kLightZ = 0.97590f;
// The light's cosine from which a pixel is shaded darkest: a cushion's rim
// (its slope is 2 at the top level) lies about here, so rims are dark and
// neighbours part clearly, while no pixel gets darker than kCushionDarkest.
constexpr float kRimCosine = 0.3f;

void AddRidge(float lo, float hi, float height, float& square, float& linear) {
  const float span = hi - lo;
  if (span <= 0) return;
  square -= 4 * height / span;
  linear += 4 * height * (hi + lo) / span;
}

uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

uint32_t Shade(uint32_t rgb, float factor) {
  const auto channel = [factor](uint32_t v) { return std::min(255u, uint32_t(float(v) * factor + 0.5f)); };
  return Opaque(channel(rgb >> 16 & 0xFF) << 16 | channel(rgb >> 8 & 0xFF) << 8 | channel(rgb & 0xFF));
}

// `stripe` > 0: every other diagonal band of that many pixels in the lighter colour.
void FillCushion(const TilePixels& p, const Cushion& s, uint32_t rgb, int stripe, uint32_t* pixels,
                 int stride) {
  const uint32_t light = StripeColor(rgb);
  for (int y = p.top; y < p.bottom; ++y) {
    const float cy = float(y) + 0.5f;
    const float ny = -(2 * s.c * cy + s.d);
    uint32_t* line = pixels + size_t(y) * size_t(stride);
    for (int x = p.left; x < p.right; ++x) {
      const float cx = float(x) + 0.5f;
      const float nx = -(2 * s.a * cx + s.b);
      const float cosine = (nx * kLightX + ny * kLightY + kLightZ) / std::sqrt(nx * nx + ny * ny + 1);
      const float lit = std::clamp((cosine - kRimCosine) / (1 - kRimCosine), 0.0f, 1.0f);
      const bool lighter = stripe > 0 && (x + y) / stripe % 2 == 1;
      line[x] = Shade(lighter ? light : rgb, kCushionDarkest + (kCushionBrightest - kCushionDarkest) * lit);
    }
  }
}

void FillRect(const TilePixels& p, uint32_t argb, uint32_t* pixels, int stride) {
  for (int y = p.top; y < p.bottom; ++y)
    std::fill(pixels + size_t(y) * stride + p.left, pixels + size_t(y) * stride + p.right, argb);
}

void DrawFrame(const TilePixels& p, int frame, uint32_t* pixels, int stride) {
  const uint32_t argb = Opaque(kTreemapFrameColor);
  FillRect({p.left, p.top, p.right, std::min(p.bottom, p.top + frame)}, argb, pixels, stride);
  FillRect({p.left, std::max(p.top, p.bottom - frame), p.right, p.bottom}, argb, pixels, stride);
  FillRect({p.left, p.top, std::min(p.right, p.left + frame), p.bottom}, argb, pixels, stride);
  FillRect({std::max(p.left, p.right - frame), p.top, p.right, p.bottom}, argb, pixels, stride);
}

}  // namespace

uint32_t StripeColor(uint32_t rgb) {
  constexpr float kTowardsWhite = 0.55f;
  const auto channel = [](uint32_t v) {
    return uint32_t(float(v) + (255 - float(v)) * kTowardsWhite + 0.5f);
  };
  return channel(rgb >> 16 & 0xFF) << 16 | channel(rgb >> 8 & 0xFF) << 8 | channel(rgb & 0xFF);
}

uint32_t TileColor(const TreemapTile& tile) {
  if (tile.kind != TileKind::kFile) return kTreemapFoldedColor;
  const s_flinfo* parent = tile.node->parent;
  return FileKindColor(
      FileKindOf(tile.node->name(), parent != nullptr ? parent->name() : std::string_view{}));
}

void RenderTreemap(const TreemapLayout& layout, uint32_t* pixels, int stride, uint32_t ground,
                   const TileFiller& fill) {
  const auto& tiles = layout.tiles;
  if (tiles.empty()) {
    FillRect({0, 0, layout.width, layout.height}, Opaque(ground), pixels, stride);
    return;
  }
  std::vector<Cushion> cushions(tiles.size());
  std::vector<float> heights(tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TreemapTile& t = tiles[i];
    Cushion s = t.parent == kNoTile ? Cushion{} : cushions[t.parent];
    const float h = t.parent == kNoTile ? kTopHeight : heights[t.parent] * kHeightScale;
    AddRidge(t.rect.x0, t.rect.x1, h, s.a, s.b);
    AddRidge(t.rect.y0, t.rect.y1, h, s.c, s.d);
    cushions[i] = s;
    heights[i] = h;
    const TilePixels p = PixelsOf(t.rect);
    if (p.right <= p.left || p.bottom <= p.top) continue;
    if (t.kind == TileKind::kDirectory) {
      DrawFrame(p, layout.frame, pixels, stride);
    } else {
      const TileFill f = fill ? fill(t) : TileFill{TileColor(t)};
      FillCushion(p, s, f.color, f.striped ? kStripeFrames * layout.frame : 0, pixels, stride);
    }
  }
}
