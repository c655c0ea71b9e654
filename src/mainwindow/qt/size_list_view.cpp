/*
 * A table view that knows only its number of rows and leaves the content of its cells to its
 * owner. The delegate passes each paint to DrawCell, the model passes requests for accessible text
 * to CellText, and mouse releases, double clicks and scrolling go out through further callbacks. A
 * callback that is not set is skipped. Scrolling goes by whole rows, so the scroll bar's value
 * serves as the top row throughout.
 */
#include "mainwindow/qt/size_list_view.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/qt/dark_palette.h"

namespace {

class CellPainter : public QStyledItemDelegate {
 public:
  explicit CellPainter(SizeListView* view) : QStyledItemDelegate(view), view_(view) {}

  // The base class is not called, so Qt draws no text, selection or focus of its own, and without
  // DrawCell the cell stays unpainted.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!view_->DrawCell) return;
    // DrawCell may set a clip, pen and font; without save and restore they would carry over into
    // the next cell.
    painter->save();
    view_->DrawCell(*painter, index.column(), index.row(), option.rect);
    painter->restore();
  }

 private:
  SizeListView* view_;
};

}  // namespace

SizeListModel::SizeListModel(SizeListView* view) : QAbstractTableModel(view), view_(view) {}

// A valid parent is a cell, and cells of a table have no children, hence 0 here and in
// columnCount.
int SizeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int SizeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }
// The cells are painted, not displayed from the model: only their
// accessible text comes from here.
QVariant SizeListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::AccessibleTextRole || !view_->CellText) return {};
  return view_->CellText(index.column(), index.row());
}
Qt::ItemFlags SizeListModel::flags(const QModelIndex&) const { return Qt::ItemIsEnabled; }

// At least one row remains, so a count of 0 still shows one row, which the owner must be ready to
// draw as empty. rows_ may change only between the two reset calls, which make the view drop what
// it knew of the old rows.
void SizeListModel::SetRowCount(int rows) {
  beginResetModel();
  rows_ = std::max(rows, 1);
  endResetModel();
}

// Model and delegate are children of the view and go with it.
SizeListView::SizeListView(QWidget* parent) : QTableView(parent), model_(new SizeListModel(this)) {
  setModel(model_);
  setItemDelegate(new CellPainter(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Lets SetRowHeight go down to 1; the style's own minimum could otherwise hold rows taller than
  // asked.
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Allows a column of width 0, which a style minimum would widen.
  horizontalHeader()->setMinimumSectionSize(0);
  setShowGrid(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
  // TopRow and SetTopRow rely on this: scrolling per pixel would make the scroll bar's value a
  // pixel offset.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Always shown, so that the room for the columns does not change with the number of rows.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setCornerButtonEnabled(false);
  UseListGround();
  // The callback is tested at each change, not here, because the owner can set it only after
  // construction.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
    if (TopRowChanged) TopRowChanged(top);
  });
}

void SizeListView::UseListGround() {
  // Only Base is the list's own; every other role follows the window.
  const QPalette inherited = parentWidget() != nullptr ? parentWidget()->palette() : QApplication::palette();
  const bool white = !IsDarkPalette(inherited);
  // True only when Base was set on this widget itself; an inherited Base does not count.
  const bool ownBase =
      testAttribute(Qt::WA_SetPalette) && (palette().resolveMask() & (1 << QPalette::Base)) != 0;
  // setPalette raises another PaletteChange, which leads back here; this test ends that loop.
  // Going from light to dark, white is false and ownBase true, so the palette is replaced once,
  // and the next pass returns here.
  if (white == ownBase) return;
  // A fresh palette sets no role, so under a dark palette Base is inherited again too.
  QPalette own;
  if (white) own.setColor(QPalette::Base, Qt::white);
  setPalette(own);
}

void SizeListView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) UseListGround();
}

int SizeListView::RowCount() const { return model_->rowCount(); }
void SizeListView::SetRowCount(int rows) { model_->SetRowCount(rows); }
int SizeListView::RowHeight() const { return verticalHeader()->defaultSectionSize(); }
void SizeListView::SetRowHeight(int height) { verticalHeader()->setDefaultSectionSize(std::max(height, 1)); }

// Scrolling is per row, so the scroll bar's value is the top row.
int SizeListView::TopRow() const { return verticalScrollBar()->value(); }
void SizeListView::SetTopRow(int row) {
  // The scroll range follows a new row count only at the next layout pass.
  updateGeometries();
  // The scroll bar limits the value: with 100 rows and 20 in view, asking for 95 gives 80.
  // TopRowChanged is called only if the value really changes.
  verticalScrollBar()->setValue(row);
}

QRect SizeListView::CellRect(int column, int row) const {
  const int top = row < 0 ? 0 : rowViewportPosition(row);
  return {columnViewportPosition(column), top, columnWidth(column), RowHeight()};
}

// The list never takes a cell or the focus: clicks only hand the focus back.
void SizeListView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void SizeListView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

// Qt sends a release after each press of a double click, so Clicked runs both before and after
// DoubleClicked.
void SizeListView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (Clicked) Clicked();
}

void SizeListView::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (DoubleClicked) DoubleClicked();
}

// An ignored key event goes on to the parent widget instead of moving a current cell in the list.
void SizeListView::keyPressEvent(QKeyEvent* event) { event->ignore(); }
