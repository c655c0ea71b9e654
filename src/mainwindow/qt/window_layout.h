// The one place where the layout unit's numbers meet the widgets: the
// aligned controls of the client area, and where the size list, splitter,
// chart panel, top panel and toolbar buttons go, and where a drag takes the
// splitter.
//
// The controls that are "aligned" (top bands, the status bar at the bottom,
// the tree view on the left) are registered with AlignTop / AlignBottom /
// AlignLeft; AlignControls stacks them on every resize of the client area
// and whenever one is shown or hidden, before FormResize runs. Top bands
// stack in the order of their band number.
#pragma once

#include <QObject>
#include <vector>

#include "mainwindow/layout.h"

class ChartPane;
class CommandSet;
class DriveBar;
class QMainWindow;
class QWidget;
class SizeListPane;
class StatusBar;
class TreePane;

class WindowLayout : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    DriveBar& drives;
    TreePane& tree;
    SizeListPane& sizeList;
    ChartPane& chart;
    CommandSet& commands;
    StatusBar& status;
  };
  WindowLayout(QMainWindow* window, QWidget* client, Parts parts);

  void AlignTop(QWidget* control, int band);
  void AlignBottom(QWidget* control);
  void AlignLeft(QWidget* control);
  void AlignControls();

  void ArrangeControls();
  void ArrangeToolButtons();
  void PlaceChartPanel();
  void PlaceSplitterButton();  // start-up step: BtnCenter beside the tree
  // The splitter follows a drag: the pointer at `pointerX` of it, grabbed at `grabX`.
  void DragSplitter(int pointerX, int grabX);
  void FormResize();
  // The minimum window size of the layout; kept only while the window shows.
  void ApplyMinimumSize();

  int LastClientWidth() const { return LastClientWidth_; }
  void RememberClientWidth();
  // pos() and size(), as move() and resize() take them.
  const WindowPlacement& MainWindowPlacement() const { return MainWindowPlacement_; }
  void SetMainWindowPlacement(const WindowPlacement& placement) { MainWindowPlacement_ = placement; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct AlignedControl {
    QWidget* control;
    int band;  // top bands only
  };
  QMainWindow* window_;
  QWidget* client_;
  Parts parts_;
  std::vector<AlignedControl> alignedTop_;
  std::vector<QWidget*> alignedBottom_;
  std::vector<QWidget*> alignedLeft_;
  int LastClientWidth_ = 0;
  WindowPlacement MainWindowPlacement_;

  void WatchAlignment(QWidget* control);
  // MainWindowPlacement follows the window while it is not maximized.
  void RememberPlacement();
  int OuterWidth() const;
};
