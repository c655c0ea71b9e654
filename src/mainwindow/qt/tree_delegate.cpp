#include "mainwindow/qt/tree_delegate.h"

#include "mainwindow/qt/tree_model.h"

TreeDelegate::TreeDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int TreeDelegate::ContentLeft(const QModelIndex& index) {
  return 2 + kIndent * index.data(TreeModel::LevelRole).toInt();
}

void TreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem shifted = option;
  shifted.rect.setLeft(option.rect.left() + ContentLeft(index));
  shifted.decorationSize = QSize(16, 16);
  // Only the caption of the selected line is highlighted, as in a tree.
  shifted.showDecorationSelected = false;
  // A gone entry's line is drawn as what cannot be used: picture and caption.
  if (index.data(TreeModel::GoneRole).toBool()) shifted.state &= ~QStyle::State_Enabled;
  QStyledItemDelegate::paint(painter, shifted, index);
}

QSize TreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setWidth(size.width() + ContentLeft(index));
  size.setHeight(std::max(size.height(), 18));
  return size;
}
