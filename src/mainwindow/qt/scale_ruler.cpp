/*
 * Keeps a strip at its parent's bottom edge by watching the parent's resizes, and leaves the
 * drawing to a callback.
 */
#include "mainwindow/qt/scale_ruler.h"

#include <QEvent>
#include <QPainter>

ScaleRuler::ScaleRuler(QWidget* parent) : QWidget(parent) {
  parent->installEventFilter(this);
  FollowParent();
}

void ScaleRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (Paint) Paint(painter);
}

bool ScaleRuler::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) FollowParent();
  return false;
}

void ScaleRuler::FollowParent() {
  const QWidget* panel = parentWidget();
  // A panel 100 pixels high puts the top at 74.
  setGeometry(0, panel->height() - kHeight, panel->width(), kHeight);
}
