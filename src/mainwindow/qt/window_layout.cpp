/*
 * Turns resize, show, hide and move events and the panes' signals into widget geometry. On a
 * client resize, AlignControls stacks the registered controls first; FormResize then stretches the
 * tree, moves the splitter and top panel, and ends in ArrangeControls, which fits list, splitter
 * button and chart panel to the tree and splitter. The splitter button's own x is the stored split
 * position, and LastClientWidth_ is the width it was last fitted to, so both must be current
 * before the next resize.
 */
#include "mainwindow/qt/window_layout.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <array>

#include "chart/qt/chart_pane.h"
#include "chart/qt/pie_paint_box.h"
#include "mainwindow/qt/command_set.h"
#include "mainwindow/qt/drive_bar.h"
#include "mainwindow/qt/size_list_pane.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/splitter_button.h"
#include "mainwindow/qt/status_bar.h"
#include "mainwindow/qt/status_panels.h"
#include "mainwindow/qt/tree_pane.h"

// Parts is a bundle of references, so the panes must live as long as events or signals can still
// reach this object.
WindowLayout::WindowLayout(QMainWindow* window, QWidget* client, Parts parts)
    : QObject(window), window_(window), client_(client), parts_(parts) {
  client_->installEventFilter(this);
  // The minimum size holds only while the window is shown.
  window_->installEventFilter(this);
  // The minimum size takes in the column widths, so it is worked out again after a fill.
  connect(&parts_.sizeList, &SizeListPane::filled, this, [this] {
    if (window_->isVisible()) ApplyMinimumSize();
  });
  // A drag moves only the button; list and chart follow once it is released.
  connect(&parts_.sizeList, &SizeListPane::splitterDragged, this, &WindowLayout::DragSplitter);
  connect(&parts_.sizeList, &SizeListPane::splitterReleased, this, &WindowLayout::ArrangeControls);
  connect(&parts_.chart, &ChartPane::placementNeeded, this, &WindowLayout::PlaceChartPanel);
  connect(&parts_.commands, &CommandSet::toolbarToggled, this, &WindowLayout::ArrangeControls);
}

void WindowLayout::AlignTop(QWidget* control, int band) {
  alignedTop_.push_back({control, band});
  // The stable sort keeps controls of one band in the order they were registered.
  std::stable_sort(alignedTop_.begin(), alignedTop_.end(),
                   [](const AlignedControl& a, const AlignedControl& b) { return a.band < b.band; });
  WatchAlignment(control);
}

void WindowLayout::AlignBottom(QWidget* control) {
  alignedBottom_.push_back(control);
  WatchAlignment(control);
}

void WindowLayout::AlignLeft(QWidget* control) {
  alignedLeft_.push_back(control);
  WatchAlignment(control);
}

void WindowLayout::WatchAlignment(QWidget* control) {
  control->installEventFilter(this);
  // Aligning at once gives the control its place without waiting for a resize; its current height
  // or width is taken as it stands.
  AlignControls();
}

// Top and bottom bands take their heights first, and the left controls get what remains. With a
// client 600 high, top bands of 40 and 30 and a status bar of 20, the tree goes to y 70 with
// height 510.
void WindowLayout::AlignControls() {
  const int width = client_->width();
  int top = 0;
  for (const AlignedControl& a : alignedTop_) {
    // isVisibleTo ignores whether the window itself is shown, so stacking also works before the
    // first show.
    if (!a.control->isVisibleTo(client_)) continue;
    a.control->setGeometry(0, top, width, a.control->height());
    top += a.control->height();
  }
  int bottom = client_->height();
  // The control registered first lies lowest.
  for (QWidget* w : alignedBottom_) {
    if (!w->isVisibleTo(client_)) continue;
    bottom -= w->height();
    w->setGeometry(0, bottom, width, w->height());
  }
  for (QWidget* w : alignedLeft_) {
    if (w->isVisibleTo(client_)) w->setGeometry(0, top, w->width(), std::max(0, bottom - top));
  }
}

// Only observes: returning false lets each widget still handle its event. The client already has
// its new size when Resize arrives, so width() and height() can be read here.
bool WindowLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    AlignControls();
    FormResize();
  } else if (watched == window_) {
    if (event->type() == QEvent::Show) ApplyMinimumSize();
    if (event->type() == QEvent::Hide) window_->setMinimumSize(0, 0);
    // A window moved without a resize is placed anew too.
    if (event->type() == QEvent::Move) RememberPlacement();
  } else if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
    // These two events report a control's own show or hide, even while the window is hidden. The
    // parent test passes over the client itself and controls that have been moved elsewhere.
    if (watched->parent() == client_) AlignControls();
  }
  return false;
}

int WindowLayout::OuterWidth() const { return window_->frameGeometry().width(); }

void WindowLayout::PlaceSplitterButton() {
  SplitterButton* splitter = parts_.sizeList.BtnCenter();
  splitter->setGeometry(
      splitter->x(), parts_.tree.TreeView1()->y(), splitter->width(),
      client_->height() - parts_.drives.pnlTop()->height() - parts_.status.StatusBar1()->height());
}

void WindowLayout::DragSplitter(int pointerX, int grabX) {
  SplitterButton* splitter = parts_.sizeList.BtnCenter();
  const SizeListView* list = parts_.sizeList.GrdVal();
  const int left = DraggedSplitterLeft(splitter->x(), splitter->width(), pointerX, grabX, OuterWidth(),
                                       list->columnWidth(0), list->columnWidth(1));
  splitter->move(left, splitter->y());
}

// The list is placed before FitBarColumn, and that runs before PlaceChartPanel, which reads the
// resulting cell of column 2. The raise calls put the list above the splitter button, and
// PlaceChartPanel then raises the chart last.
void WindowLayout::ArrangeControls() {
  const QListView* tree = parts_.tree.TreeView1();
  SizeListView* list = parts_.sizeList.GrdVal();
  SplitterButton* splitter = parts_.sizeList.BtnCenter();
  const PixelRect listRect =
      SizeListRect(tree->y(), tree->height(), splitter->x(), splitter->width(), client_->width());
  list->setGeometry(listRect.left, listRect.top, listRect.width, listRect.height);
  const PixelRect splitterRect = SplitterRect(tree->y(), tree->height(), splitter->x(), splitter->width());
  splitter->setGeometry(splitterRect.left, splitterRect.top, splitterRect.width, splitterRect.height);
  splitter->raise();
  list->raise();
  parts_.status.FitPanels();
  parts_.sizeList.FitBarColumn();
  // repaint() draws immediately, where update() would wait for the event loop.
  if (list->isVisible()) list->viewport()->repaint();
  PlaceChartPanel();
  parts_.chart.pntChart()->update();
}

void WindowLayout::PlaceChartPanel() {
  const QListView* tree = parts_.tree.TreeView1();
  const SizeListView* list = parts_.sizeList.GrdVal();
  const QRect cell = list->CellRect(2);
  // The right edge is passed as left plus width because QRect::right() is one less: a cell at 100,
  // 50 wide, gives 150 and not 149.
  const PixelRect panel =
      ChartPanelRect(tree->y(), tree->height(), list->x(), cell.left(), cell.left() + cell.width());
  QWidget* chart = parts_.chart.pnlChart();
  chart->setGeometry(panel.left, panel.top, panel.width, panel.height);
  chart->raise();
}

void WindowLayout::FormResize() {
  QListView* tree = parts_.tree.TreeView1();
  SplitterButton* splitter = parts_.sizeList.BtnCenter();
  tree->resize(OuterWidth() + kTreeOverhang, tree->height());
  // A splitter short of its setting is placed from that setting again. Otherwise it moves with the
  // width change, and only in an active window; in an inactive one it keeps its x.
  if (parts_.sizeList.SplitterShortOfSetting()) {
    parts_.sizeList.PlaceSplitter(parts_.sizeList.SplitterSetting(), OuterWidth());
  } else if (window_->isActiveWindow()) {
    // LastClientWidth_ must still hold the previous width here; it is updated only after
    // ArrangeControls.
    const int left = ResizedSplitterLeft(splitter->x(), splitter->width(), client_->width(), LastClientWidth_,
                                         OuterWidth(), parts_.sizeList.SizeColumnWidth(),
                                         parts_.sizeList.DateColumnWidth());
    splitter->move(left, splitter->y());
  }
  const DriveBar& d = parts_.drives;
  const TopPanelPlacement top = PlaceTopPanel(d.pnlTop()->width(), d.btnDriveInfo()->width(),
                                              d.BvlTop2()->x(), d.lblUsage()->x(), d.lblUsage()->width());
  d.btnDriveInfo()->move(top.driveInfoLeft, d.btnDriveInfo()->y());
  d.BvlTop2()->resize(top.usageFrameWidth, d.BvlTop2()->height());
  // In a narrow window the computed gauge width can fall below zero.
  d.gagDrive()->setGeometry(top.gaugeLeft, d.gagDrive()->y(), std::max(top.gaugeWidth, 0),
                            d.gagDrive()->height());
  ArrangeControls();
  LastClientWidth_ = client_->width();
  RememberPlacement();
  // Comes last because a larger minimum can itself resize the window, and that nested pass needs
  // the updated LastClientWidth_.
  if (window_->isVisible()) ApplyMinimumSize();
}

void WindowLayout::RememberPlacement() {
  // Position of the frame and size of the window as move() and resize()
  // take them back, so a saved placement restores without growing.
  if (!window_->isMaximized()) {
    // Stored as top, left, width, height. While maximized, the last normal placement is kept.
    MainWindowPlacement_ = {window_->pos().y(), window_->pos().x(), window_->width(), window_->height()};
  }
}

// The layout's minimum is for the outer frame, so the frame's share is taken off: with a frame 816
// wide around a window of 800, an outer minimum of 500 becomes 484.
void WindowLayout::ApplyMinimumSize() {
  const QRect frame = window_->frameGeometry();
  const DriveBar& d = parts_.drives;
  const MinimumSize outer = MinimumWindowSize({.outerHeight = frame.height(),
                                               .clientHeight = client_->height(),
                                               .usageLabelLeft = d.lblUsage()->x(),
                                               .usageLabelWidth = d.lblUsage()->width(),
                                               .driveInfoButtonWidth = d.btnDriveInfo()->width(),
                                               .splitterWidth = parts_.sizeList.BtnCenter()->width(),
                                               .sizeColumnWidth = parts_.sizeList.SizeColumnWidth(),
                                               .dateColumnWidth = parts_.sizeList.DateColumnWidth()});
  // Qt bounds the window without its frame.
  window_->setMinimumSize(outer.width - (frame.width() - window_->width()),
                          outer.height - (frame.height() - window_->height()));
}

void WindowLayout::ArrangeToolButtons() {
  // In the toolbar's order; a hidden button takes no place.
  const std::array<QToolButton*, kToolButtonSlots>& buttons = parts_.commands.ToolButtons();
  std::array<bool, kToolButtonSlots> shown{};
  // isHidden() reflects the button's own state, so this also works before the window is shown.
  for (size_t i = 0; i < buttons.size(); ++i) shown[i] = !buttons[i]->isHidden();
  // The first button's width serves for all slots.
  const std::vector<int> lefts = ToolButtonLefts(shown, buttons[0]->width());
  for (size_t i = 0; i < buttons.size(); ++i) {
    // A negative left marks a button without a place; it stays where it was.
    if (lefts[i] >= 0) buttons[i]->move(lefts[i], buttons[i]->y());
  }
}

// Sets the width from which the next FormResize measures its change, without moving anything.
void WindowLayout::RememberClientWidth() { LastClientWidth_ = client_->width(); }
