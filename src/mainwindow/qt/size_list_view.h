// The size list GrdVal: a read-only grid whose rows continue the tree's lines.
// It holds no cell data: every cell is drawn on demand by its owner through
// DrawCell, so a directory of 200,000 entries costs a row count, not 600,000
// items.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>

class SizeListView;

class SizeListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SizeListModel(SizeListView* view);
  static constexpr int kColumns = 3;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void SetRowCount(int rows);

 private:
  SizeListView* view_;
  int rows_ = 1;
};

class SizeListView : public QTableView {
  Q_OBJECT

 public:
  explicit SizeListView(QWidget* parent = nullptr);

  // Paints one cell; the owner decides what a cell shows.
  std::function<void(QPainter& painter, int column, int row, const QRect& rect)> DrawCell;
  // What a cell says to assistive technology (its accessible text).
  std::function<QString(int column, int row)> CellText;
  std::function<void()> Clicked;
  std::function<void()> DoubleClicked;
  // The top row changed by a scroll of the list itself or SetTopRow.
  std::function<void(int topRow)> TopRowChanged;

  int RowCount() const;
  void SetRowCount(int rows);
  int RowHeight() const;
  void SetRowHeight(int height);
  int TopRow() const;
  void SetTopRow(int row);
  // A cell's rectangle in the list's client (viewport) coordinates, as if
  // `row` were on screen: the top visible row when row is -1.
  QRect CellRect(int column, int row = -1) const;

 protected:
  // A desktop that turns dark (or light) while the program runs: the ground follows.
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // White under a light palette, the palette's Base under a dark one.
  void UseListGround();

  SizeListModel* model_;
};
