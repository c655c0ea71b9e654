#include "chart/qt/pie_paint_box.h"

#include <QMouseEvent>
#include <QPainter>

PiePaintBox::PiePaintBox(QWidget* parent) : QWidget(parent) {
  // Moves without a button pressed name the slice under the pointer.
  setMouseTracking(true);
}

void PiePaintBox::paintEvent(QPaintEvent*) {
  if (!onPaint) return;
  QPainter painter(this);
  onPaint(painter);
}

void PiePaintBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onMouseMove) onMouseMove(p.x(), p.y());
}

void PiePaintBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) clicked_ = true;
  QWidget::mousePressEvent(event);
}

void PiePaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  const bool click = clicked_ && rect().contains(p);
  clicked_ = false;
  if (click && onClick) onClick(p.x(), p.y());
}

void PiePaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  clicked_ = false;
  const QPoint p = event->position().toPoint();
  if (onDblClick) onDblClick(p.x(), p.y());
}

void PiePaintBox::leaveEvent(QEvent* event) {
  // Stands in for holding the pointer capture, which would also take the
  // pointer from any modal dialog opened meanwhile.
  if (onMouseMove) onMouseMove(-1, -1);
  QWidget::leaveEvent(event);
}
