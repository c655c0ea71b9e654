/*
 * Compares option defaults and the list font's limits with literal values. Options is one global
 * object, so the first test ends with the defaults in it and the font test puts back the copy it
 * took.
 */
#include "settings/options.h"

#include <gtest/gtest.h>

#include "settings/start_options.h"

namespace {

TEST(OptionDefaults, SetDefaultOptionsRestoresEveryField) {
  // Scramble every field first, so a field the reset forgets shows up.
  Options = TOptions{{SortOrder{9}, SizeKind{9}, ShowKind{9}, false, true, 9, TimeKind{9}, ClusterKind{9}, 9},
                     GraphMode{9},
                     9,
                     true,
                     9,
                     true,
                     true,
                     9,
                     true,
                     9,
                     true,
                     false};
  SetDefaultOptions();
  EXPECT_EQ(Options.Sort, SortOrder::Size);
  EXPECT_EQ(Options.Size, SizeKind::File);
  EXPECT_EQ(Options.Show, ShowKind::DirectoriesAndFiles);
  EXPECT_TRUE(Options.DirFirst);
  EXPECT_FALSE(Options.FileAbove);
  EXPECT_EQ(Options.FileAboveSize, 10);
  EXPECT_EQ(Options.Graph, GraphMode::SizeBars);
  EXPECT_EQ(Options.FontSize, 10);
  EXPECT_FALSE(Options.FixedScale);
  EXPECT_EQ(Options.FixedScaleSize, 1024);
  EXPECT_FALSE(Options.FixedScaleRed);
  EXPECT_FALSE(Options.GraphPerRed);
  EXPECT_EQ(Options.GraphPerRedPer, 50);
  EXPECT_FALSE(Options.GraphSizeRed);
  EXPECT_EQ(Options.GraphSizeRedSize, 1024);
  EXPECT_FALSE(Options.OmitStart);
  EXPECT_TRUE(Options.ToolBar);
  EXPECT_EQ(Options.FileTime, TimeKind::Modified);
  EXPECT_EQ(Options.Cluster, ClusterKind::Drive);
  EXPECT_EQ(Options.ClusterSize, 512);
}

// No setting function runs here: the values come from the type's own construction, apart from
// SetDefaultOptions.
TEST(OptionDefaults, SaveTextChoicesStartAtTheirDefaults) {
  const TSaveTextOptions fresh;
  EXPECT_EQ(fresh.DIR, 2);
  EXPECT_EQ(fresh.FORMAT, 1);
  EXPECT_TRUE(fresh.CSV);
}

}  // namespace

namespace {

TEST(ListFont, SizeIsLimitedWhereUsedAndTheOptionKeepsItsValue) {
  const TOptions saved = Options;
  // Values from 6 to 72 pass as they are, 5 rises to 6, and 200 and the largest 32-bit value fall
  // to 72. Zero and negative values give 0, not the lower limit of 6.
  const struct {
    int32_t option;
    int points;
  } cases[] = {{14, 14}, {6, 6}, {72, 72}, {5, 6}, {200, 72}, {2147483647, 72}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) {
    Options.FontSize = c.option;
    EXPECT_EQ(ListFontPointSize(), c.points) << c.option;
    // The limit must not be written back: with 200 stored, the font gets 72 and the option still
    // reads 200.
    EXPECT_EQ(Options.FontSize, c.option);
  }
  // A plain TEST has no TearDown, so without this line later tests in the process would start with
  // a font size of -3.
  Options = saved;
}

}  // namespace
