/*
 * Works out positions and sizes from the pixel numbers passed in, keeping no state between calls.
 * Drag and resize reserve the same room for the size list, its two text columns plus
 * kListSpareWidth, but a drag stops at that limit while a resize falls back to kSplitterMinLeft.
 */
#include "mainwindow/layout.h"

#include <algorithm>
#include <array>

int SplitterLeftWithinLimits(int left, int splitterWidth, int outerWidth, int sizeColumnWidth,
                             int dateColumnWidth) {
  const int limit = outerWidth - (sizeColumnWidth + dateColumnWidth + kListSpareWidth + splitterWidth);
  // The upper limit is applied last and so wins in a narrow window: outer width 300, splitter 5
  // and columns 141 and 100 give a limit of -51, which is returned even though it is below
  // kSplitterMinLeft.
  return std::min(std::max(left, kSplitterMinLeft), limit);
}

int DraggedSplitterLeft(int splitterLeft, int splitterWidth, int pointerX, int grabX, int outerWidth,
                        int sizeColumnWidth, int dateColumnWidth) {
  // Only the distance from the grab point counts: a splitter at 200, grabbed at 3 with the pointer
  // now at 10, goes to 207 before the limits.
  return SplitterLeftWithinLimits(splitterLeft + pointerX - grabX, splitterWidth, outerWidth, sizeColumnWidth,
                                  dateColumnWidth);
}

int ResizedSplitterLeft(int splitterLeft, int splitterWidth, int clientWidth, int lastClientWidth,
                        int outerWidth, int sizeColumnWidth, int dateColumnWidth) {
  const int moved = splitterLeft + clientWidth - lastClientWidth;
  if (moved < kSplitterMinLeft) return kSplitterMinLeft;
  // With splitter 5, columns 141 and 100, outer width 600 and moved 250, the list would get 345 of
  // the 346 it needs, so the result is 50 and not 249.
  if (outerWidth - moved - splitterWidth < sizeColumnWidth + dateColumnWidth + kListSpareWidth) {
    return kSplitterMinLeft;
  }
  return moved;
}

MinimumSize MinimumWindowSize(const MinimumSizeInputs& in) {
  constexpr int kGaugeGap = 15, kGaugeMinWidth = 40, kDriveInfoRightGap = 16;
  const int forUsage = in.usageLabelLeft + in.usageLabelWidth + kGaugeGap + kGaugeMinWidth + kGaugeGap +
                       in.driveInfoButtonWidth + kDriveInfoRightGap;
  const int forList =
      in.splitterWidth + kSplitterMinLeft + in.sizeColumnWidth + in.dateColumnWidth + kListSpareWidth;
  // Outer minus client height is what surrounds the client area, so 150 pixels of client height
  // remain.
  return {std::max(forUsage, forList), in.outerHeight - in.clientHeight + 150};
}

PixelRect SizeListRect(int treeTop, int treeHeight, int splitterLeft, int splitterWidth, int clientWidth) {
  // Two pixels over the splitter, so no seam shows between them.
  const int left = splitterLeft + splitterWidth - 2;
  return {left, treeTop + 1, clientWidth - left, treeHeight - 1};
}

PixelRect SplitterRect(int treeTop, int treeHeight, int splitterLeft, int splitterWidth) {
  return {splitterLeft, treeTop + 1, splitterWidth, treeHeight};
}

PixelRect ChartPanelRect(int treeTop, int treeHeight, int listLeft, int cellLeft, int cellRight) {
  return {listLeft + cellLeft + 1, treeTop + 3, cellRight - cellLeft + 1, treeHeight - 5};
}

int BarColumnWidth(int listOuterWidth, int barColumnLeft) { return listOuterWidth - barColumnLeft - 25; }

TopPanelPlacement PlaceTopPanel(int panelWidth, int driveInfoWidth, int usageFrameLeft, int usageLabelLeft,
                                int usageLabelWidth) {
  TopPanelPlacement p{};
  p.driveInfoLeft = panelWidth - driveInfoWidth - 16;
  p.usageFrameWidth = panelWidth - usageFrameLeft - 8;
  p.gaugeLeft = usageLabelLeft + usageLabelWidth + 15;
  // A panel as wide as forUsage in MinimumWindowSize leaves exactly kGaugeMinWidth, 40, so the
  // gaps here and there must change together.
  p.gaugeWidth = p.driveInfoLeft - p.gaugeLeft - 15;
  return p;
}

std::vector<int> ToolButtonLefts(std::span<const bool> visible, int buttonWidth) {
  // Gap before each slot: after the up/select pair, the open group, delete,
  // save, the sort group, directories-first, the graph group and help.
  static constexpr std::array<int, kToolButtonSlots> kGapBefore = {0, 0, 4, 0,  0,  4, 4, 12,
                                                                   0, 0, 0, 12, 12, 0, 0, 12};
  constexpr int kFirstLeft = 4;
  std::vector<int> lefts(visible.size(), -1);
  int previous = -1;
  for (size_t i = 0; i < visible.size() && i < kGapBefore.size(); ++i) {
    if (!visible[i]) continue;
    // Only the shown slot's own gap counts, so gaps of hidden slots vanish: width 25 with slots 0
    // and 2 shown gives 4 and 33.
    lefts[i] = previous < 0 ? kFirstLeft : previous + buttonWidth + kGapBefore[i];
    previous = lefts[i];
  }
  return lefts;
}
