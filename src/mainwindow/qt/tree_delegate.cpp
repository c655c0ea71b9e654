#include "mainwindow/qt/tree_delegate.h"

#include <QWidget>

#include "mainwindow/qt/tree_model.h"

TreeDelegate::TreeDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int TreeDelegate::ContentLeft(const QModelIndex& index) {
  // A line at level 2 starts at 2 + 2 * 19 = 40.
  return 2 + kIndent * index.data(TreeModel::LevelRole).toInt();
}

void TreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem shifted = option;
  // Just the left edge moves; the right edge stays, so the line loses the indentation from its
  // width.
  shifted.rect.setLeft(option.rect.left() + ContentLeft(index));
  shifted.decorationSize = QSize(16, 16);
  // Only the caption of the selected line is highlighted, as in a tree.
  shifted.showDecorationSelected = false;
  QStyledItemDelegate::paint(painter, shifted, index);
}

void TreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // A gone entry's picture is greyed as what cannot be used; its caption is
  // grey too, but for the selection's own colours.
  if (index.data(TreeModel::GoneRole).toBool()) {
    const qreal ratio = option->widget != nullptr ? option->widget->devicePixelRatioF() : 1.0;
    option->icon = QIcon(option->icon.pixmap(QSize(16, 16), ratio, QIcon::Disabled));
  }
}

QSize TreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setWidth(size.width() + ContentLeft(index));
  // At least 18 high, so the 16-pixel picture fits even with a small font.
  size.setHeight(std::max(size.height(), 18));
  return size;
}
