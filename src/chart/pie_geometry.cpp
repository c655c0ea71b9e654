/*
 * Derives the pie's square from the size of its drawing area, then tests wedges and points against
 * it. A hit test sums the fractions clockwise from the top in array order, so it must be given the
 * rectangle and slices that were painted.
 */
#include "chart/pie_geometry.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

struct Centre {
  int x;
  int y;
};

Centre CentreOf(const PieRectangle& rect) {
  return {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
}

}  // namespace

PieRectangle ComputePieRect(int width, int height) {
  int r;
  int cx = width / 2;
  int cy;
  if (width > height) {
    r = (height * 94 / 100) / 2;
    cy = height / 2;
  } else {
    r = (width * 94 / 100) / 2;
    cy = width / 2;
  }
  PieRectangle rect{cx - r + 1, cy - r + 1, cx + r, cy + r};
  // Tests Bottom before the move: 100 by 200 gives rows 4 to 97, and 170 > 97 shifts them to 19 to
  // 112.
  if (width <= height && height - 30 > rect.Bottom) {
    rect.Top += 15;
    rect.Bottom += 15;
  }
  return rect;
}

PiePoint PieRayPoint(const PieRectangle& rect, long double u) {
  const Centre c = CentreOf(rect);
  const long double a = 2 * std::numbers::pi_v<long double> * u;
  return {static_cast<int>(std::lround(c.x - 2000 * std::sin(a))),
          static_cast<int>(std::lround(c.y - 2000 * std::cos(a)))};
}

bool PieWedgeDrawn(const PieRectangle& rect, long double lo, long double hi) {
  return !(PieRayPoint(rect, lo) == PieRayPoint(rect, hi)) || hi - lo > 0.5L;
}

int PieSliceAt(const PieRectangle& rect, const PieSliceArray& slices, int sliceCount, int x, int y) {
  const Centre c = CentreOf(rect);
  const int r = (rect.Bottom - rect.Top) / 2;
  const int64_t dx = x - c.x;
  const int64_t dy = y - c.y;
  const long double d = std::sqrt(static_cast<long double>(dx * dx + dy * dy));
  if (d > r || d == 0) return -1;
  // The arc cosine covers only half a turn from the top, so points left of the centre are
  // mirrored: straight left becomes 0.75.
  long double a = std::acos(static_cast<long double>(c.y - y) / d);
  if (x < c.x) a = 2 * std::numbers::pi_v<long double> - a;
  const long double t = a / (2 * std::numbers::pi_v<long double>);
  long double s = 0;
  for (int k = 0; k < sliceCount; ++k) {
    s += slices[k].fraction;
    if (t < s) return k;
  }
  return -1;
}

s_flinfo* PieHitTest(const PieRectangle& rect, const PieSliceArray& slices, int sliceCount,
                     const PieEntryArray& entries, int x, int y) {
  const int k = PieSliceAt(rect, slices, sliceCount, x, y);
  // With fewer than ten entries a gathered slice meets an empty place, with ten it lies past the
  // array; both give nullptr.
  return k >= 0 && k < kPieEntryMax ? entries[k] : nullptr;
}
