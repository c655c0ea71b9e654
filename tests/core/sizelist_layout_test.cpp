/*
 * Checks the main window's pixel arithmetic without opening a window: functions take sizes and
 * return positions, rectangles or texts. The splitter's position divides the window, and the list,
 * the splitter bar and the chart panel are placed from it. The same margins return in several
 * functions, so changing one can move expected numbers in more than one test.
 */
#include <gtest/gtest.h>

#include <array>

#include "mainwindow/layout.h"
#include "mainwindow/status_text.h"

namespace {

// The pointer case is 180 + 30 - 2 = 208. The right limit is 715 - 141 - 100 - 5 - 105 = 364, and
// it is applied after the minimum of 50, so a 380-pixel window gives 29.
TEST(SplitterDrag, LimitsOnBothSides) {
  // Window 715 wide, splitter 5 wide, columns 141 + 100: right limit 364.
  const struct {
    const char* what;
    int left, x, grab, outer, col0, col1, expected;
  } cases[] = {
      {"follows the pointer", 180, 30, 2, 715, 141, 100, 208},
      {"stops at 50", 180, -200, 2, 715, 141, 100, 50},
      {"stops at the right limit", 180, 400, 2, 715, 141, 100, 364},
      {"right limit wins below 50", 180, 0, 2, 380, 141, 100, 29},
      {"filled columns", 180, 300, 0, 715, 150, 90, 365},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DraggedSplitterLeft(c.left, 5, c.x, c.grab, c.outer, c.col0, c.col1), c.expected) << c.what;
  }
}

// The splitter moves by client - lastClient, but the room for the list is measured from the outer
// width. If the list gets too little, the splitter jumps back to 50 instead of stopping at the
// limit: 713 allows 362, less than the 390 asked for.
TEST(SplitterResize, MovesWithRightEdge) {
  const struct {
    const char* what;
    int left, client, lastClient, outer, expected;
  } cases[] = {
      {"wider by 100", 180, 815, 715, 823, 280},
      {"narrower by 100", 180, 615, 715, 623, 80},
      {"narrower past 50", 180, 515, 715, 523, 50},
      {"list too narrow", 400, 705, 715, 713, 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResizedSplitterLeft(c.left, 5, c.client, c.lastClient, c.outer, 141, 100), c.expected)
        << c.what;
  }
  // Room left for the list exactly at the limit stays; one pixel less resets.
  EXPECT_EQ(ResizedSplitterLeft(400, 5, 700, 700, 751, 141, 100), 400);
  EXPECT_EQ(ResizedSplitterLeft(400, 5, 700, 700, 750, 141, 100), 50);
}

TEST(MinimumWindow, LargerOfUsageRoomAndListRoom) {
  MinimumSizeInputs in{.outerHeight = 540,
                       .clientHeight = 510,
                       .usageLabelLeft = 215,
                       .usageLabelWidth = 100,
                       .driveInfoButtonWidth = 81,
                       .splitterWidth = 5,
                       .sizeColumnWidth = 0,
                       .dateColumnWidth = 0};
  // With no columns the list needs only 160, so the usage row decides with 482. The wide columns
  // below raise the list's need to 580, and it takes over.
  EXPECT_EQ(MinimumWindowSize(in).width, 215 + 100 + 15 + 40 + 15 + 81 + 16);
  EXPECT_EQ(MinimumWindowSize(in).height, 180);
  in.sizeColumnWidth = 300;
  in.dateColumnWidth = 120;
  EXPECT_EQ(MinimumWindowSize(in).width, 5 + 50 + 300 + 120 + 105);
}

// Rectangles are left, top, width, height. The list starts at 183, inside the splitter's 180 to
// 185, and 183 + 532 reaches the right edge at 715.
TEST(ArrangedRects, ListSplitterAndChartPanel) {
  EXPECT_EQ(SizeListRect(84, 400, 180, 5, 715), (PixelRect{183, 85, 532, 399}));
  EXPECT_EQ(SplitterRect(84, 400, 180, 5), (PixelRect{180, 85, 5, 400}));
  EXPECT_EQ(ChartPanelRect(84, 400, 183, 251, 507), (PixelRect{435, 87, 257, 395}));
  EXPECT_EQ(BarColumnWidth(532, 251), 256);
  const TopPanelPlacement top = PlaceTopPanel(715, 81, 208, 215, 120);
  EXPECT_EQ(top.driveInfoLeft, 618);
  EXPECT_EQ(top.usageFrameWidth, 499);
  EXPECT_EQ(top.gaugeLeft, 350);
  // The gauge fills what lies between its left, 350, and the button at 618, less a margin of 15.
  EXPECT_EQ(top.gaugeWidth, 253);
}

// Buttons follow each other every 23 pixels, with 4 more between some groups and 12 more between
// others. A hidden button gets -1 and those after it close up.
TEST(ToolButtons, PositionsOfVisibleButtons) {
  std::array<bool, kToolButtonSlots> visible;
  visible.fill(true);
  EXPECT_EQ(ToolButtonLefts(visible, 23),
            (std::vector<int>{4, 27, 54, 77, 100, 127, 154, 189, 212, 235, 258, 293, 328, 351, 374, 409}));

  visible[3] = false;  // no quick viewer
  EXPECT_EQ(ToolButtonLefts(visible, 23),
            (std::vector<int>{4, 27, 54, -1, 77, 104, 131, 166, 189, 212, 235, 270, 305, 328, 351, 386}));

  visible[4] = false;  // and no explorer: delete keeps its own gap after open
  // The third button is at 54, so this is 54 + 23 + 4.
  EXPECT_EQ(ToolButtonLefts(visible, 23)[5], 81);

  visible.fill(false);
  visible[15] = true;  // a lone button starts at the toolbar's left
  EXPECT_EQ(ToolButtonLefts(visible, 23)[15], 4);
}

// The root keeps its single slash while other paths gain one. Counts are padded to five places,
// and a longer number widens the text instead of being cut.
TEST(StatusTexts, PathAndCounts) {
  EXPECT_EQ(StatusPathText("/"), "現ﾃﾞｨﾚｸﾄﾘ  /");
  EXPECT_EQ(StatusPathText("/home"), "現ﾃﾞｨﾚｸﾄﾘ  /home/");
  EXPECT_EQ(StatusPathText("/home/WORK"), "現ﾃﾞｨﾚｸﾄﾘ  /home/WORK/");
  EXPECT_EQ(StatusCountsText(12, 3), "ﾌｧｲﾙ数:   12  ﾃﾞｨﾚｸﾄﾘ数:    3");
  EXPECT_EQ(StatusCountsText(123456, 0), "ﾌｧｲﾙ数:123456  ﾃﾞｨﾚｸﾄﾘ数:    0");
  EXPECT_EQ(StatusCountsSample(), "ﾌｧｲﾙ数:22345  ﾃﾞｨﾚｸﾄﾘ数: 2234");
}

}  // namespace
