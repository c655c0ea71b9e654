// Where the pie lies in its drawing area, where its wedges run, and which
// slice lies under a point. Screen coordinates, y growing downward.
#pragma once

#include "chart/pie_slices.h"

struct s_flinfo;

// The pie's bounding square; Right and Bottom are the last pixels inside it.
struct PieRectangle {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const PieRectangle&) const = default;
};

struct PiePoint {
  int x = 0;
  int y = 0;
  bool operator==(const PiePoint&) const = default;
};

// 94 % of the shorter side: centred in a wide area, at the top of a tall or
// square one, and 15 pixels lower when that still leaves 30 pixels below.
PieRectangle ComputePieRect(int width, int height);

// The point 2000 pixels from the centre in the direction of the fraction of a
// turn `u`: u = 0 and 1 straight up, smaller u further clockwise.
PiePoint PieRayPoint(const PieRectangle& rect, long double u);

// Whether the wedge from `lo` to `hi` is drawn: a sliver whose two ray points
// coincide is skipped, while a slice of more than half a turn always is.
bool PieWedgeDrawn(const PieRectangle& rect, long double lo, long double hi);

// The slice under (x, y), or -1: outside the disc, at its centre, or past the
// last slice. A point exactly one radius from the centre is inside.
int PieSliceAt(const PieRectangle& rect, const PieSliceArray& slices, int sliceCount, int x, int y);

// The entry whose own slice lies under (x, y); none over a gathered slice.
s_flinfo* PieHitTest(const PieRectangle& rect, const PieSliceArray& slices, int sliceCount,
                     const PieEntryArray& entries, int x, int y);
