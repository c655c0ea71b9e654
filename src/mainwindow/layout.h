// The main window's layout rules as plain numbers: the splitter's drag and
// resize rules, the minimum size, where the size list, splitter, chart panel
// and toolbar buttons go. The form reads its widgets and applies the results.
#pragma once

#include <span>
#include <vector>

// The splitter never goes left of this by a drag or a resize.
inline constexpr int kSplitterMinLeft = 50;
// Room the size list keeps beyond its size and date columns.
inline constexpr int kListSpareWidth = 105;
// The size list's text column widths before it has first been filled.
inline constexpr int kDesignSizeColumnWidth = 141;
inline constexpr int kDesignDateColumnWidth = 100;
// The tree view reaches this far past the window's right edge, so its own
// scroll bar is never seen and its lines run on under the size list.
inline constexpr int kTreeOverhang = 1000;

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The window's last normal (not maximized) position and outer size.
struct WindowPlacement {
  int Top = 0, Left = 0, Width = 0, Height = 0;
  bool operator==(const WindowPlacement&) const = default;
};

// `left` brought within the splitter's drag limits: not left of
// kSplitterMinLeft, and keeping the list's text columns in view, which wins.
int SplitterLeftWithinLimits(int left, int splitterWidth, int outerWidth, int sizeColumnWidth,
                             int dateColumnWidth);

// Where a drag puts the splitter when the pointer is at `pointerX` within it,
// within the limits above.
int DraggedSplitterLeft(int splitterLeft, int splitterWidth, int pointerX, int grabX, int outerWidth,
                        int sizeColumnWidth, int dateColumnWidth);

// Where a resize of the active window puts the splitter: it follows the
// client width's change, so the size list keeps its width.
int ResizedSplitterLeft(int splitterLeft, int splitterWidth, int clientWidth, int lastClientWidth,
                        int outerWidth, int sizeColumnWidth, int dateColumnWidth);

struct MinimumSizeInputs {
  int outerHeight, clientHeight;
  int usageLabelLeft, usageLabelWidth, driveInfoButtonWidth;
  int splitterWidth, sizeColumnWidth, dateColumnWidth;
};
struct MinimumSize {
  int width, height;
};
MinimumSize MinimumWindowSize(const MinimumSizeInputs& in);

// The size list and the splitter beside the tree; the chart panel over the
// bar column whose cell spans cellLeft..cellRight in the list's coordinates.
PixelRect SizeListRect(int treeTop, int treeHeight, int splitterLeft, int splitterWidth, int clientWidth);
PixelRect SplitterRect(int treeTop, int treeHeight, int splitterLeft, int splitterWidth);
PixelRect ChartPanelRect(int treeTop, int treeHeight, int listLeft, int cellLeft, int cellRight);
int BarColumnWidth(int listOuterWidth, int barColumnLeft);

// The usage display's parts in the top panel that follow the window's width.
struct TopPanelPlacement {
  int driveInfoLeft, usageFrameWidth, gaugeLeft, gaugeWidth;
};
TopPanelPlacement PlaceTopPanel(int panelWidth, int driveInfoWidth, int usageFrameLeft, int usageLabelLeft,
                                int usageLabelWidth);

// The toolbar's sixteen slots in their order; -1 marks a hidden button,
// which takes no place.
inline constexpr int kToolButtonSlots = 16;
std::vector<int> ToolButtonLefts(std::span<const bool> visible, int buttonWidth);
