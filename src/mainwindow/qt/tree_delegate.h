// Draws a tree line indented by its level, as a tree with every item
// expanded and no lines or buttons would.
#pragma once

#include <QStyledItemDelegate>

class TreeDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kIndent = 19;

  explicit TreeDelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Where the line's picture and caption start.
  static int ContentLeft(const QModelIndex& index);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
