/*
 * Paints small model trees into a pixel buffer and reads the pixels back, to check how a treemap's
 * files, folders and changes are coloured. ToHsl, Luminance and Contrast turn a packed 0xRRGGBB
 * value into measures that can be bounded. The painting tests build nodes under the shared Root,
 * recompute occupancy, lay the tree out, render it, then go from a node to its tile with TileOf
 * and to its pixel bounds with PixelsOf. They run the same tree with frames 1 and 2 pixels wide.
 */
#include "treemap/treemap_render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "compare/comparison.h"
#include "earlier_read_fixture.h"
#include "model/node.h"
#include "node_builder.h"
#include "treemap/change_fill.h"
#include "treemap/file_kind.h"
#include "treemap/treemap_layout.h"

namespace {

struct Hsl {
  double hue, saturation, lightness;  // degrees, 0..1, 0..1
};

// For 0xFF8000 the largest channel is 1 and the smallest 0, so lightness is 0.5, saturation 1, and
// hue 60 * 0.502, about 30 degrees.
Hsl ToHsl(uint32_t rgb) {
  const double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2, d = mx - mn;
  // Greys leave here with a saturation of exactly 0. Going on would divide by d, and for black or
  // white also by 1 - |2l - 1|, which is 0 for both.
  if (d == 0) return {0, 0, l};
  const double s = d / (1 - std::abs(2 * l - 1));
  // The largest channel picks the third of the colour circle, centred on 0, 2 or 4 before scaling
  // by 60. With red largest and blue above green the result is negative, as fmod keeps the sign:
  // 0xFF0080 gives about -30, which wraps to 330.
  double h = mx == r ? std::fmod((g - b) / d, 6.0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
  h *= 60;
  if (h < 0) h += 360;
  return {h, s, l};
}

// Relative luminance from 0 to 1: each sRGB channel is made linear before the weighted sum, since
// the stored values are not proportional to light.
double Luminance(uint32_t rgb) {
  const auto linear = [](uint32_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

// Taking the larger luminance as the numerator makes the order of the arguments irrelevant. Equal
// colours give 1, black against white 1.05 / 0.05 = 21.
double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(TreemapFileKind, TheExtensionDecidesTheKind) {
  struct Case {
    const char* name;
    const char* parent;
    FileKind kind;
  };
  // The parent directory matters for names without an extension: "ls" is a program in "bin" but
  // not in "share". Case is ignored, a version after ".so" is looked past, and a leading dot alone
  // starts no extension, though ".hidden.png" still has one.
  const Case cases[] = {
      {"IMG_0001.JPG", "photos", FileKind::kPicture},
      {"icon.svg", "x", FileKind::kPicture},
      {"film.mkv", "x", FileKind::kVideo},
      {"song.flac", "x", FileKind::kAudio},
      {"backup.tar.gz", "x", FileKind::kArchive},
      {"debian.iso", "x", FileKind::kArchive},
      {"vm.qcow2", "x", FileKind::kArchive},
      {"report.pdf", "x", FileKind::kDocument},
      {"README.md", "x", FileKind::kDocument},
      {"main.cpp", "x", FileKind::kSourceCode},
      {"setup.py", "x", FileKind::kSourceCode},
      {"libc.so.6", "lib", FileKind::kProgram},
      {"libQt6Core.so.6.4.2", "lib", FileKind::kProgram},
      {"ls", "bin", FileKind::kProgram},
      {"ls", "share", FileKind::kOther},
      {".bashrc", "home", FileKind::kOther},
      {".hidden.png", "x", FileKind::kPicture},
      {"...", "x", FileKind::kOther},
      {"data.unknown", "x", FileKind::kOther},
      {"archive.", "x", FileKind::kOther},
      {"v1.2", "x", FileKind::kOther},
      {"a.averyverylongextension", "x", FileKind::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(FileKindOf(c.name, c.parent), c.kind) << c.name << " in " << c.parent;
}

TEST(TreemapFileKind, KindsAreSaturatedMiddleLightAndFarApartInHueOtherIsGrey) {
  for (size_t i = 0; i < kAllFileKinds.size(); ++i) {
    const FileKind kind = kAllFileKinds[i];
    const Hsl c = ToHsl(FileKindColor(kind));
    SCOPED_TRACE(i);
    EXPECT_GE(c.lightness, 0.15);
    EXPECT_LE(c.lightness, 0.85);
    if (kind == FileKind::kOther) {
      EXPECT_EQ(c.saturation, 0.0);
      continue;
    }
    EXPECT_GT(c.saturation, 0.40);
    for (size_t j = i + 1; j < kAllFileKinds.size(); ++j) {
      // Grey has no hue; ToHsl reports 0 for it, which would be compared as if it were red.
      if (kAllFileKinds[j] == FileKind::kOther) continue;
      // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340 but are only 20
      // degrees apart.
      const double apart = std::abs(c.hue - ToHsl(FileKindColor(kAllFileKinds[j])).hue);
      EXPECT_GE(std::min(apart, 360 - apart), 20.0) << j;
    }
  }
}

class TreemapRenderTest : public ModelTreeTest {};

TEST_F(TreemapRenderTest, FilesTakeTheirKindsColourAndEveryFrameStandsOutAgainstItsNeighbours) {
  // One file of each kind, and a folded directory, nested one level down.
  const char* names[] = {"a.png", "b.mp4", "c.mp3", "d.zip", "e.pdf", "f.rs", "g.so", "h.dat"};
  // The names follow the order of kAllFileKinds, because the loop below uses one index for the
  // file and for its expected kind. Their sizes are nearly equal, so no file is squeezed out by
  // another.
  s_flinfo* dir = AddDir(&Root, "files");
  std::vector<s_flinfo*> files;
  for (int i = 0; i < 8; ++i) files.push_back(AddFile(dir, names[i], 1000 + 10 * i));
  s_flinfo* folded = AddDir(&Root, "folded");
  for (int i = 0; i < 3; ++i) AddFile(folded, "x" + std::to_string(i), 1);
  RecomputeOccupancy(&Root);

  for (const int frame : {1, 2}) {
    SCOPED_TRACE(frame);
    constexpr int kWidth = 240, kHeight = 160;
    const TreemapLayout layout = LayoutTreemap(&Root, kWidth, kHeight, frame);
    // Starting from 0 leaves the top byte clear, so the later check for 0xFF there finds any pixel
    // the renderer did not paint.
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight), 0u);
    RenderTreemap(layout, pixels.data(), kWidth, 0xFFFFFF);
    const auto at = [&](int x, int y) { return pixels[size_t(y * kWidth + x)] & 0xFFFFFF; };

    for (size_t i = 0; i < files.size(); ++i) {
      const TreemapTile& t = layout.tiles[TileOf(layout, files[i])];
      const TilePixels p = PixelsOf(t.rect);
      const uint32_t centre = at((p.left + p.right) / 2, (p.top + p.bottom) / 2);
      // The kind's colour, lightened or darkened by the shading alone.
      const uint32_t want = FileKindColor(kAllFileKinds[i]);
      // The green channel gives the shading factor, and the other channels must have been scaled
      // by the same amount. If green falls from 128 to 96, the factor is 0.75, and red and blue
      // must also be at 0.75 of the kind's colour, within 2 levels.
      const double factor = double(centre >> 8 & 0xFF) / double(want >> 8 & 0xFF);
      EXPECT_GE(factor, kCushionDarkest - 0.01) << names[i];
      EXPECT_LE(factor, kCushionBrightest + 0.01) << names[i];
      for (const int shift : {16, 8, 0})
        EXPECT_NEAR(double(centre >> shift & 0xFF), double(want >> shift & 0xFF) * factor, 2.0) << names[i];
    }
    // Every drawn pixel is a frame's or a tile's, and each pixel beside a
    // frame keeps 3:1 against it.
    const uint32_t frameColor = kTreemapFrameColor;
    // An outline of width w just inside the picture has 2w(240 + 160) - 4w * w pixels: 796 for w =
    // 1 and 1584 for w = 2. The bounds of 800 and 1600 are thus out of reach of the root's frame
    // alone.
    int framePixels = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(pixels[size_t(y * kWidth + x)] >> 24, 0xFFu);
        if (at(x, y) != frameColor) continue;
        ++framePixels;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight || at(nx, ny) == frameColor) continue;
          ASSERT_GE(Contrast(at(nx, ny), frameColor), 3.0) << nx << "," << ny;
        }
      }
    // The root's and the directory's frames, each `frame` pixels wide.
    EXPECT_GE(framePixels, frame * 2 * (kWidth + kHeight));
    EXPECT_EQ(at(0, 0), frameColor);
    EXPECT_EQ(at(frame - 1, kHeight / 2), frameColor);
    const TreemapTile& foldedTile = layout.tiles[TileOf(layout, folded)];
    EXPECT_EQ(foldedTile.kind, TileKind::kFolded);
    const TilePixels f = PixelsOf(foldedTile.rect);
    EXPECT_NEAR(ToHsl(at((f.left + f.right) / 2, (f.top + f.bottom) / 2)).saturation, 0.0, 0.01);
  }
}

using TreemapChangeTest = EarlierReadTest;

TEST_F(TreemapChangeTest, TilesTakeTheColourOfTheirChangeNewOnesStripedAndFramesStillStandOut) {
  // In the earlier read "grew" had 1000, "shrank" 2000 and "same" 1500, "added" was absent and
  // "kind" was a directory. "folded" totalled 5 then and totals 3 now, so it counts as shrunk even
  // though two of its files are new.
  LoadEarlier(R"([1,2,{},[{"name":"/then"},[{"name":"files"},{"name":"grew","asize":1000},)"
              R"({"name":"shrank","asize":2000},{"name":"same","asize":1500},[{"name":"kind"}]],)"
              R"([{"name":"folded"},{"name":"x0","asize":5}]]])");
  s_flinfo* dir = AddDir(&Root, "files");
  s_flinfo* grew = AddFile(dir, "grew", 2400);
  s_flinfo* shrank = AddFile(dir, "shrank", 1200);
  s_flinfo* same = AddFile(dir, "same", 1500);
  s_flinfo* added = AddFile(dir, "added", 1800);
  s_flinfo* kind = AddFile(dir, "kind", 1300);  // a directory then
  s_flinfo* folded = AddDir(&Root, "folded");
  for (int i = 0; i < 3; ++i) AddFile(folded, "x" + std::to_string(i), 1);
  RecomputeOccupancy(&Root);
  struct Case {
    const s_flinfo* node;
    TileFill fill;
  };
  const Case cases[] = {
      {grew, {kGrownColor}},        {shrank, {kShrunkColor}},    {same, {kSameColor}},
      {added, {kGrownColor, true}}, {kind, {kGrownColor, true}}, {folded, {kShrunkColor}},
  };

  for (const int frame : {1, 2}) {
    SCOPED_TRACE(frame);
    constexpr int kWidth = 240, kHeight = 160;
    const TreemapLayout layout = LayoutTreemap(&Root, kWidth, kHeight, frame);
    const TileFiller fill = ChangeFiller(comparison_);
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight), 0u);
    RenderTreemap(layout, pixels.data(), kWidth, 0xFFFFFF, fill);
    const auto at = [&](int x, int y) { return pixels[size_t(y * kWidth + x)] & 0xFFFFFF; };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.node->name());
      const TreemapTile& t = layout.tiles[TileOf(layout, c.node)];
      ASSERT_EQ(t.kind, IsDir(c.node) ? TileKind::kFolded : TileKind::kFile);
      // The filler is asked directly as well as through the rendered pixels, so a wrong choice of
      // colour shows apart from a wrong painting of it.
      const TileFill f = fill(t);
      EXPECT_EQ(f.color, c.fill.color);
      EXPECT_EQ(f.striped, c.fill.striped);
      // The folded directory, by its total's change, is too small for a pixel.
      if (IsDir(c.node)) continue;
      // Striped: pixels of the colour and of its lighter stripe, both shaded.
      const TilePixels p = PixelsOf(t.rect);
      bool plain = false, lighter = false;
      for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x) {
          const uint32_t px = at(x, y);
          // The shading factor is measured on the largest channel, against the plain colour even
          // for stripe pixels. Matching a stripe therefore relies on StripeColor leaving the
          // largest channel about as it was.
          const double factor = double(std::max({px >> 16 & 0xFF, px >> 8 & 0xFF, px & 0xFF})) /
                                double(std::max({f.color >> 16 & 0xFF, f.color >> 8 & 0xFF, f.color & 0xFF}));
          const auto near = [&](uint32_t want) {
            for (const int shift : {16, 8, 0})
              if (std::abs(double(px >> shift & 0xFF) - double(want >> shift & 0xFF) * factor) > 3)
                return false;
            return true;
          };
          plain = plain || near(f.color);
          lighter = lighter || near(StripeColor(f.color));
        }
      EXPECT_TRUE(plain);
      // This works both ways: a striped tile must show the lighter colour somewhere, and an
      // unstriped one must not show it at all.
      EXPECT_EQ(lighter, c.fill.striped);
    }
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (at(x, y) != kTreemapFrameColor) continue;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight || at(nx, ny) == kTreemapFrameColor) continue;
          ASSERT_GE(Contrast(at(nx, ny), kTreemapFrameColor), 3.0) << nx << "," << ny;
        }
      }
  }
}

// A file of size 0 gets no tile, so the whole 20 by 10 buffer takes the ground colour, with the
// top byte set to 0xFF although the colour was passed without it.
TEST_F(TreemapRenderTest, AnEmptyLayoutIsTheGround) {
  AddFile(&Root, "empty", 0);
  const TreemapLayout layout = LayoutTreemap(&Root, 20, 10, 1);
  ASSERT_TRUE(layout.tiles.empty());
  std::vector<uint32_t> pixels(200, 0u);
  RenderTreemap(layout, pixels.data(), 20, 0x123456);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0xFF123456u; }));
}

}  // namespace
