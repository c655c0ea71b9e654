// The size list pane: the size list GrdVal beside the tree, whose rows
// continue the tree's lines, the scale ruler pntScale above it and the
// splitter BtnCenter between the tree and the list.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

#include "compare/comparison.h"

class DocumentEvents;
class QFont;
class QPainter;
class QRect;
class QWidget;
class ScaleRuler;
class SizeListView;
class SplitterButton;
class TreeNavigation;
class WindowState;

class SizeListPane : public QObject {
  Q_OBJECT

 public:
  // The ruler lies along the bottom of `rulerStrip`.
  SizeListPane(QWidget* client, QWidget* rulerStrip, WindowState& state, TreeNavigation& tree,
               DocumentEvents& document);

  SizeListView* GrdVal() const { return GrdVal_; }
  ScaleRuler* pntScale() const { return pntScale_; }
  SplitterButton* BtnCenter() const { return BtnCenter_; }  // its left edge is the split position
  int64_t ScaleMax() const { return ScaleMax_; }
  int SizeColumnWidth() const { return SizeColumnWidth_; }
  int DateColumnWidth() const { return DateColumnWidth_; }
  bool SplitterDragging() const { return SplitterDragging_; }
  void SetListFont(const QFont& font);
  // The splitter at `center` (CENTER of the settings file) within its drag
  // limits in a window `outerWidth` wide.
  void PlaceSplitter(int center, int outerWidth);
  // CENTER for the settings file: the value placed while the splitter is
  // still where that put it, so a value out of bounds is kept as it was.
  int SplitterSetting() const;
  // The splitter stands left of CENTER only because the window was too
  // narrow for it (a placement cut to a small screen): until a drag, a wider
  // window takes it back towards CENTER.
  bool SplitterShortOfSetting() const;

  void FillSizeList();
  void HideSizeList();       // GrdVal hidden (a read starts, the drive changes)
  void RepaintScaleRuler();  // pntScale repainted at once
  void FitBarColumn();
  int GridTopRow() const;
  void SetGridTopRow(int row);
  // The list follows the tree's top line.
  void SyncGridTopRow(int treeTopRow);
  // The bar value of a size list row: 0 for the path rows.
  int64_t BarValue(int row) const;
  bool IsChildRow(int row) const;  // a child of the current directory

  void GrdValDrawCell(QPainter& painter, int column, int row, const QRect& rect);
  void DrawTextCell(QPainter& painter, int column, int row, const QRect& rect);
  // The size (column 0) or date (1) as the cell shows it; empty for none.
  QString CellText(int column, int row) const;
  void DrawBarCell(QPainter& painter, int column, int row, const QRect& rect);
  // While a comparison is on, the bar column shows each line's change.
  void DrawChangeCell(QPainter& painter, int row, const QRect& rect);
  QString ChangeCellText(int row) const;
  void GrdValClick();
  void GrdValDblClick();
  void GrdValTopLeftChanged();
  void ShowLeftSideMessage();
  void pntScalePaint(QPainter& painter);
  void PaintScaleRuler(QPainter& painter);
  void BtnCenterMouseDown(int x);
  void BtnCenterMouseMove(int x);
  void BtnCenterMouseUp();

 signals:
  // The list was filled: its column widths may have changed.
  void filled();
  // The pointer, grabbed at `grabX` of the splitter, is at `pointerX` of it.
  void splitterDragged(int pointerX, int grabX);
  // A drag of the splitter ended where it is now.
  void splitterReleased();

 private:
  // The entry whose figures a row shows: its node, or a gone line's earlier one.
  const s_flinfo* EntryAt(int row) const;
  // Whether the row's texts are drawn in the full colour: a child that stands.
  bool IsStandingChildRow(int row) const;
  // The row's change since the earlier read, while compared.
  int64_t RowChange(int row) const;

  WindowState& state_;
  TreeNavigation& tree_;
  DocumentEvents& document_;
  // The current directory's changes since the earlier read, while compared.
  std::optional<DirectoryChanges> changes_;
  int64_t ChangeScale_ = 0;  // the largest change of a child, either way
  int ChangeTextWidth_ = 0;  // the widest change text of the lines
  ScaleRuler* pntScale_;
  SplitterButton* BtnCenter_;
  SizeListView* GrdVal_;
  int64_t ScaleMax_ = 0;
  int64_t SizeListContentsSize_ = 0;  // the current directory's contents at the last fill
  int SizeColumnWidth_ = 0;
  int DateColumnWidth_ = 0;
  bool SplitterDragging_ = false;
  int SplitterGrabX_ = 0;
  int SplitterRead_ = 0;    // the value PlaceSplitter was given
  int SplitterPlaced_ = 0;  // where it put the splitter
  bool SizeListFilling_ = false;
};
