/*
 * Pins down the geometry of the pie chart: the rectangle for a given area, the rays that bound a
 * wedge, which wedges are too thin to draw, and the slice under a point. The rectangle from
 * ComputePieRect is the input of the other functions, and apart from its own test they all use a
 * 200 by 100 area with the centre at (100, 50). Hits are found by t, the part of a turn clockwise
 * from straight up, against the running sum of the slice fractions.
 */
#include "chart/pie_geometry.h"

#include <gtest/gtest.h>

#include "model/node.h"

// GoogleTest finds PrintTo through the namespace of the printed type, so both overloads stand
// outside the unnamed namespace below.
void PrintTo(const PieRectangle& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
void PrintTo(const PiePoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

TEST(PieRect, FollowsTheShorterSideOfTheArea) {
  struct Case {
    int width, height;
    PieRectangle expected;
  };
  const Case cases[] = {
      {200, 100, {54, 4, 147, 97}},  // wide: centred
      {100, 200, {4, 19, 97, 112}},  // tall: at the top, 15 lower
      {100, 100, {4, 4, 97, 97}},    // square: nothing free below
      {100, 127, {4, 4, 97, 97}},    // 127 - 30 is not above 97
      {100, 128, {4, 19, 97, 112}},  // 128 - 30 is
      {102, 100, {5, 4, 98, 97}},    // just wider than high
      {0, 0, {1, 1, 0, 0}},          // nothing to draw in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(ComputePieRect(c.width, c.height), c.expected);
  }
}

TEST(PieWedges, RayPointsTurnClockwiseAsTheFractionFalls) {
  const PieRectangle rect = ComputePieRect(200, 100);  // centre (100, 50)
  EXPECT_EQ(PieRayPoint(rect, 1.0L), (PiePoint{100, -1950}));
  EXPECT_EQ(PieRayPoint(rect, 0.0L), (PiePoint{100, -1950}));
  // Ray fractions run against the t of the hit tests: pointing right is 0.75 here but t = 0.25
  // there. The points lie 2000 from the centre, hence 100 + 2000 = 2100.
  EXPECT_EQ(PieRayPoint(rect, 0.75L), (PiePoint{2100, 50}));
  EXPECT_EQ(PieRayPoint(rect, 0.5L), (PiePoint{100, 2050}));
  EXPECT_EQ(PieRayPoint(rect, 0.25L), (PiePoint{-1900, 50}));
}

TEST(PieWedges, SliversAreSkippedButAWholeTurnIsDrawn) {
  const PieRectangle rect = ComputePieRect(200, 100);
  // A whole turn begins and ends on the same ray point, as the test above shows, so equal end
  // points alone cannot mean that there is nothing to draw.
  EXPECT_TRUE(PieWedgeDrawn(rect, 0.0L, 1.0L));
  EXPECT_TRUE(PieWedgeDrawn(rect, 0.5L, 1.0L));
  EXPECT_TRUE(PieWedgeDrawn(rect, 0.5L, 0.501L));
  // At a distance of 2000, a thousandth of a turn moves the ray point by about 12.6, a millionth
  // by only about 0.013.
  EXPECT_FALSE(PieWedgeDrawn(rect, 0.5L, 0.5L + 1e-6L));
  EXPECT_FALSE(PieWedgeDrawn(rect, 0.3L, 0.3L));
}

class PieHitTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) entries[i] = NewNode(arena, "e", false);
  }
  // Fills the slices from the front and leaves the rest value-initialised. The list must not be
  // longer than the array.
  PieSliceArray Slices(std::initializer_list<long double> fractions) {
    PieSliceArray s{};
    int k = 0;
    for (long double f : fractions) s[k++].fraction = f;
    return s;
  }

  // Owns the nodes that entries points to. They share one name, so the tests tell them apart by
  // address.
  NodeArena arena;
  PieEntryArray entries{};
  // Centre (100, 50); the hit radius is 46, one less than the drawn one.
  const PieRectangle rect = ComputePieRect(200, 100);
};

TEST_F(PieHitTestTest, FindsTheSliceCoveringEachDirection) {
  // Four entries of 0.2, 0.1, 0.3, 0.2, then yellow 0.1 and white 0.1.
  const PieSliceArray slices = Slices({0.2L, 0.1L, 0.3L, 0.2L, 0.1L, 0.1L});
  struct Case {
    const char* where;
    int x, y;
    int slice;
  };
  // The slices start at t = 0, 0.2, 0.3, 0.6, 0.8 and 0.9, so 0.25 falls in slice 1 and 0.875 in
  // slice 4.
  const Case cases[] = {
      {"straight up at exactly r", 100, 4, 0},
      {"straight right, t = 0.25", 120, 50, 1},
      {"straight right at exactly r", 146, 50, 1},
      {"straight below, t = 0.5", 100, 80, 2},
      {"straight left, t = 0.75", 70, 50, 3},
      {"up-left diagonal, t = 0.875: yellow", 90, 40, 4},
      {"just left of up, t near 1: white", 99, 20, 5},
      {"centre", 100, 50, -1},
      {"one past r", 147, 50, -1},
      {"corner of the square", 54, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(PieSliceAt(rect, slices, 6, c.x, c.y), c.slice);
    EXPECT_EQ(PieHitTest(rect, slices, 6, entries, c.x, c.y),
              c.slice >= 0 && c.slice < 4 ? entries[c.slice] : nullptr);
  }
}

TEST_F(PieHitTestTest, ASliceStartsAtItsBoundaryAndEndsBeforeTheNext) {
  // Quarters are exact in binary, so the running sums meet the boundaries without rounding.
  const PieSliceArray quarters = Slices({0.25L, 0.25L, 0.25L, 0.25L});
  EXPECT_EQ(PieSliceAt(rect, quarters, 4, 130, 50), 1);  // t = 0.25 exactly
  EXPECT_EQ(PieSliceAt(rect, quarters, 4, 100, 70), 2);  // t = 0.5
  EXPECT_EQ(PieSliceAt(rect, quarters, 4, 80, 50), 3);   // t = 0.75
}

TEST_F(PieHitTestTest, PointsPastTheLastSliceHitNothing) {
  const PieSliceArray half = Slices({0.5L});
  EXPECT_EQ(PieSliceAt(rect, half, 1, 120, 50), 0);
  EXPECT_EQ(PieSliceAt(rect, half, 1, 80, 50), -1);
  // The count decides, not the array: with 0 slices even the filled first one is not hit.
  EXPECT_EQ(PieSliceAt(rect, half, 0, 120, 50), -1);
}

TEST_F(PieHitTestTest, GatheredSlicesAfterTenEntriesAreNone) {
  PieSliceArray slices{};
  for (int k = 0; k < kPieSliceMax; ++k) slices[k].fraction = 1.0L / kPieSliceMax;
  // SetUp fills only four entries. With all of them filled, the null expected below cannot come
  // from an empty entry.
  for (int i = 0; i < kPieEntryMax; ++i) entries[i] = NewNode(arena, "e", false);
  EXPECT_EQ(PieHitTest(rect, slices, kPieSliceMax, entries, 100, 20), entries[0]);
  // One pixel left of straight up, t is about 0.995, past the start of the last twelfth at 0.917.
  EXPECT_EQ(PieSliceAt(rect, slices, kPieSliceMax, 99, 20), 11);
  EXPECT_EQ(PieHitTest(rect, slices, kPieSliceMax, entries, 99, 20), nullptr);
}

}  // namespace
