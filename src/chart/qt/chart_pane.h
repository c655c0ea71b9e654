// The chart pane: the pie of the current directory over the size list's bar
// column (pnlChart), its name strip and what the pointer does over it. The
// tree's child lines are the pie's legend: their pictures take the slices'
// colours.
#pragma once

#include <QObject>
#include <cstdint>

#include "chart/pie_geometry.h"
#include "chart/pie_slices.h"

class DocumentEvents;
class QLabel;
class QPainter;
class QPoint;
class QWidget;
class PiePaintBox;
class TreeNavigation;
class WindowState;

class ChartPane : public QObject {
  Q_OBJECT

 public:
  ChartPane(QWidget* client, WindowState& state, TreeNavigation& tree, DocumentEvents& document);

  QWidget* pnlChart() const { return pnlChart_; }
  QLabel* pnlChartName() const { return pnlChartName_; }
  PiePaintBox* pntChart() const { return pntChart_; }
  const PieEntryArray& PieEntries() const { return PieEntries_; }
  int PieSliceCount() const { return PieSliceCount_; }
  // The pie's square as last painted.
  const PieRectangle& PieRect() const { return PieRect_; }

  void UpdatePieChart();
  void SetChartVisible(bool visible);  // pnlChart shown or hidden
  void CollectPieEntries();
  void ComputePieSlices();
  void DrawPie(QPainter& painter);
  void DrawPieSlice(QPainter& painter, uint32_t color, long double lo, long double hi);
  void pntChartPaint(QPainter& painter);
  // The entry whose own slice lies under (x, y) of pntChart, as last painted.
  s_flinfo* PieHitTest(int x, int y) const;
  // The node's line among the current directory's child lines, or nullptr.
  s_flinfo* FindChildItem(const s_flinfo* node) const;
  void EnterPieDirectory(const s_flinfo* node);
  // Selects the line of the entry under (x, y) of pntChart, or clears the
  // selection: a click there, and the popup menu opening over it.
  void SelectPieEntryAt(int x, int y);
  void pntChartMouseMove(int x, int y);  // (-1, -1): the pointer left
  void pntChartClick(int x, int y);
  void pntChartDblClick(int x, int y);

 signals:
  // The pie's panel must be placed over the bar column again.
  void placementNeeded();
  // The popup menu is asked for at `pos` of `over` (pntChart).
  void contextMenuRequested(QWidget* over, const QPoint& pos);

 private:
  WindowState& state_;
  TreeNavigation& tree_;
  QWidget* pnlChart_;
  QLabel* pnlChartName_;
  PiePaintBox* pntChart_;
  PieEntryArray PieEntries_{};
  PieSliceArray PieSlices_{};
  int PieSliceCount_ = 0;
  PieRectangle PieRect_{};
};
