// The scale ruler pntScale: a strip kept along the bottom of its parent panel,
// painted entirely by its owner.
#pragma once

#include <QWidget>
#include <functional>

class ScaleRuler : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 26;
  explicit ScaleRuler(QWidget* parent);

  std::function<void(QPainter& painter)> Paint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FollowParent();
};
