/*
 * Checks the figures behind the bars of a size list: the scale for a directory's children, the
 * value, width and colour of each bar, and the texts and geometry of the cells around it.
 * ScaleMaxFor and ChildBarValue give a scale and a value of the kind that BarWidth and BarIsRed
 * take; in share modes that value is in tenths of a percent, not bytes. The functions follow the
 * global Options, so a test sets Options.Graph and the rest before it calls them. Tests that need
 * neither options nor nodes do without the fixture.
 */
#include <gtest/gtest.h>

#include <limits>

#include "mainwindow/size_list.h"
#include "model/node.h"
#include "settings/options.h"
#include "time_fixture.h"

namespace {

// Gives each test default options and a fresh model. TearDown clears only the nodes, so options a
// test has changed stay changed until the next SetUp.
class SizeListBars : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultOptions();
    ClearModel();
    ResetModel();
  }
  void TearDown() override { ClearModel(); }

  // Both sizes get the same number, so a test sees a difference between SizeKind values only after
  // it sets clsize apart.
  s_flinfo* AddFile(s_flinfo* dir, const char* name, int64_t size) {
    s_flinfo* f = NewNode(ModelArena(), name, false);
    f->size = size;
    f->clsize = size;
    AppendChild(dir, f);
    return f;
  }
  // The directory is not yet in the tree: the caller appends it to a parent.
  s_flinfo* MakeDir(const char* name) {
    s_flinfo* d = NewNode(ModelArena(), name, true);
    d->attr = kAttrDirectory;
    return d;
  }
};

// 3000000 lies between 2^21 (2097152) and 2^22, so it gives 4194304. A power of two is its own
// scale, and one byte more doubles it; 1024 is the floor.
TEST(AutoScale, SmallestPowerOfTwoKilobytesNotBelowLargest) {
  const struct {
    int64_t largest, scale;
  } cases[] = {
      {0, 1024},          {1, 1024},          {1024, 1024},       {1025, 2048},
      {3000000, 4194304}, {4194304, 4194304}, {4194305, 8388608}, {int64_t{1} << 40, int64_t{1} << 40}};
  for (const auto& c : cases) EXPECT_EQ(AutoScaleMax(c.largest), c.scale) << c.largest;
}

// The next power of two, 2^63, does not fit in int64_t, so only the sign is checked: an overflow
// would show as a zero or negative scale.
TEST(AutoScale, HugeSizeDoesNotOverflow) { EXPECT_GT(AutoScaleMax(std::numeric_limits<int64_t>::max()), 0); }

TEST_F(SizeListBars, ScaleMaxCountsHiddenChildrenAndHonoursFixedScale) {
  s_flinfo* dir = MakeDir("d");
  AppendChild(&Root, dir);
  AddFile(dir, "small", 10);
  AddFile(dir, "big", 3000000);
  Options.Show = ShowKind::DirectoriesOnly;  // files hidden from listings still set the scale
  EXPECT_EQ(ScaleMaxFor(dir), 4194304);

  // The fixed size is in kilobytes and is not rounded to a power of two: 1000 * 1024 = 1024000.
  // Zero stays zero instead of falling back to the automatic scale, and BarWidth draws nothing for
  // it.
  Options.FixedScale = true;
  Options.FixedScaleSize = 1000;
  EXPECT_EQ(ScaleMaxFor(dir), 1024000);
  Options.FixedScaleSize = 0;
  EXPECT_EQ(ScaleMaxFor(dir), 0);
}

TEST_F(SizeListBars, EmptyDirectoryScalesToOneKilobyte) {
  s_flinfo* dir = MakeDir("empty");
  AppendChild(&Root, dir);
  EXPECT_EQ(ScaleMaxFor(dir), 1024);
}

// The result is 1000 * size / total, rounded. With a total of 2000 the sizes 1, 3, 5 and 7 give
// 0.5, 1.5, 2.5 and 3.5, which go to the even 0, 2, 2 and 4. 1/1999 is just above a half and
// 1/2001 just below, so the quotient must not be blurred first. For 2^61 the product with 1000
// would not fit in 64 bits.
TEST(ShareTenths, RoundsExactQuotientHalfToEven) {
  const struct {
    int64_t size, total, tenths;
  } cases[] = {
      {0, 100, 0},
      {1, 8, 125},
      {1, 3, 333},
      {2, 3, 667},
      {100, 100, 1000},
      {1, 2000, 0},
      {3, 2000, 2},
      {5, 2000, 2},
      {7, 2000, 4},  // exact halves
      {1, 1999, 1},
      {1, 2001, 0},
      {5, 0, 0},                                  // near halves; empty total
      {int64_t{1} << 61, int64_t{1} << 62, 500},  // no overflow
  };
  for (const auto& c : cases) EXPECT_EQ(ShareTenths(c.size, c.total), c.tenths) << c.size << "/" << c.total;
}

TEST_F(SizeListBars, ChildBarValueFollowsGraphMode) {
  s_flinfo* f = AddFile(&Root, "f", 250);
  Options.Graph = GraphMode::SizeBars;
  // Here 250 is the size in bytes, whatever the total.
  EXPECT_EQ(ChildBarValue(f, 1000), 250);
  Options.Graph = GraphMode::ShareBars;
  EXPECT_EQ(ChildBarValue(f, 1000), 250);  // 25.0 %
  EXPECT_EQ(ChildBarValue(f, 0), 0);
  // Pie takes shares as ShareBars does: 250 of 500 is 500 tenths. With SizeKind::Cluster the
  // clsize of 500 counts instead, which is the whole.
  Options.Graph = GraphMode::Pie;
  EXPECT_EQ(ChildBarValue(f, 500), 500);
  Options.Size = SizeKind::Cluster;
  f->clsize = 500;
  EXPECT_EQ(ChildBarValue(f, 500), 1000);
}

// The width is cell * value / scale, a half going to the even pixel, kept within the cell: 200 *
// 512 / 1024 = 100.
TEST_F(SizeListBars, BarWidthInSizeMode) {
  Options.Graph = GraphMode::SizeBars;
  const struct {
    int64_t value, scale;
    int cell, width;
  } cases[] = {
      {1024, 1024, 200, 200}, {512, 1024, 200, 100},
      {0, 1024, 200, 0},      {5000, 1024, 200, 200},  // cut at the cell's edge
      {1, 4, 2, 0},           {3, 4, 2, 2},            // W*ratio 0.5 -> 0, 1.5 -> 2
      {100, 0, 200, 0},       {100, -1024, 200, 0},    // a zero or negative scale draws nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(BarWidth(c.value, c.scale, c.cell), c.width) << c.value << "/" << c.scale;
}

// The value is in tenths of a percent, so the width is cell * value / 1000: 300 * 500 / 1000 =
// 150.
TEST_F(SizeListBars, BarWidthInShareMode) {
  Options.Graph = GraphMode::ShareBars;
  EXPECT_EQ(BarWidth(1000, 1024, 300), 300);
  EXPECT_EQ(BarWidth(500, 1024, 300), 150);
  EXPECT_EQ(BarWidth(1, 1024, 300), 0);   // 0.3 px
  EXPECT_EQ(BarWidth(5, 1024, 100), 0);   // exactly half a pixel, to even
  EXPECT_EQ(BarWidth(15, 1024, 100), 2);  // 1.5 px, to even
  EXPECT_EQ(BarWidth(500, 0, 300), 150);  // the scale plays no part in shares
}

TEST_F(SizeListBars, RedRulesAreStrict) {
  struct Case {
    const char* what;
    int graph;
    bool fixed, fixedRed, sizeRed, perRed;
    int64_t value, scale;
    bool red;
  };
  // 1024 kilobytes are 1048576 bytes, the scale that the size rows pass.
  Options.FixedScaleSize = 1024;
  Options.GraphSizeRedSize = 100;  // 102400 bytes
  Options.GraphPerRedPer = 50;     // 500 tenths
  const Case cases[] = {
      {"over fixed scale", 1, true, true, false, false, 1048577, 1048576, true},
      {"at fixed scale", 1, true, true, false, false, 1048576, 1048576, false},
      {"over fixed scale, no red", 1, true, false, false, false, 2000000, 1048576, false},
      {"over auto scale is never red", 1, false, true, false, false, 2000000, 1048576, false},
      {"over size threshold", 1, false, false, true, false, 102401, 1048576, true},
      {"at size threshold", 1, false, false, true, false, 102400, 1048576, false},
      {"size threshold off", 1, false, false, false, false, 999999, 1048576, false},
      {"over share threshold", 2, false, false, false, true, 501, 0, true},
      {"at share threshold", 2, false, false, false, true, 500, 0, false},
      {"share rule ignores size rule", 2, false, false, true, false, 999, 0, false},
      {"size rule ignores share rule", 1, false, false, false, true, 999999, 1048576, false},
  };
  // Each row writes all five options, so nothing carries over from the row before. Rows with graph
  // 1 try the size rules and rows with graph 2 the share rule; a value equal to its limit is not
  // red.
  for (const Case& c : cases) {
    Options.Graph = GraphMode{c.graph};
    Options.FixedScale = c.fixed;
    Options.FixedScaleRed = c.fixedRed;
    Options.GraphSizeRed = c.sizeRed;
    Options.GraphPerRed = c.perRed;
    EXPECT_EQ(BarIsRed(c.value, c.scale), c.red) << c.what;
  }
}

TEST(BarGeometry, BandAndGuideLines) {
  // Both pairs fit top = first + second / 4 and bottom = first + 3 * second / 4 + 2: 100 + 4 = 104
  // and 100 + 12 + 2 = 114.
  EXPECT_EQ(BarBandOf(100, 16).top, 104);
  EXPECT_EQ(BarBandOf(100, 16).bottom, 114);
  EXPECT_EQ(BarBandOf(0, 4).top, 1);
  EXPECT_EQ(BarBandOf(0, 4).bottom, 5);
  // The right edge 110 is not part of the span, so the full line is at 109, and the half line at
  // 10 + 99 / 2 = 59, rounded down.
  const GuideLines g = GuideLinesOf(10, 110);
  EXPECT_EQ(g.zero, 10);
  EXPECT_EQ(g.half, 59);
  EXPECT_EQ(g.full, 109);
}

TEST_F(SizeListBars, CellTexts) {
  LocaleFormat locale;
  locale.thousandsSeparator = '.';
  locale.shortDatePattern = "dd/MM/yyyy";
  s_flinfo* f = AddFile(&Root, "f", 1234567);
  {
    const ScopedZone zone("UTC0");
    f->set_mtime(UtcInstant(2024, 2, 29, 13));
    // The nine characters of the number are padded to 15.
    EXPECT_EQ(SizeCellText(f, locale), "      1.234.567");
    EXPECT_EQ(DateCellText(f, 1, locale), " 29/02/2024");
    EXPECT_EQ(DateCellText(f, 0, locale), " ");  // the root row never shows a date
    f->set_mtime({});
    EXPECT_EQ(DateCellText(f, 1, locale), " ");
    // The day count 0 is a real time, not none.
    f->set_mtime(UtcInstant(1899, 12, 30));
    EXPECT_EQ(DateCellText(f, 1, locale), " 30/12/1899");
    // Beyond the years a day count holds.
    f->set_mtime(FileInstant::FromUnix(UtcSeconds(9999, 12, 31, 23, 59, 59) + 1, 0));
    EXPECT_EQ(DateCellText(f, 1, locale), " ");
  }
  {
    const ScopedZone zone("Asia/Tokyo");
    // 15:00 UTC is midnight in Tokyo, nine hours ahead, so the cell shows the next day.
    f->set_mtime(UtcInstant(2024, 2, 29, 15));
    EXPECT_EQ(DateCellText(f, 1, locale), " 01/03/2024");
  }
  EXPECT_EQ(SizeColumnSample(locale), "888.888.888.888");
  // Twelve digits still fit the default sample. One digit more widens it, and the 19 digits of
  // INT64_MAX give 19 eights.
  EXPECT_EQ(SizeColumnSample(locale, 999'999'999'999), "888.888.888.888");
  EXPECT_EQ(SizeColumnSample(locale, 1'000'000'000'000), "8.888.888.888.888");
  EXPECT_EQ(SizeColumnSample(locale, INT64_MAX), "8.888.888.888.888.888.888");
  EXPECT_EQ(DateColumnSample(locale), "31/12/1999");
}

}  // namespace
