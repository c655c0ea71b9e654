/*
 * Hands the horizontal position of a mouse press and of each following move to the owner's
 * callbacks, skipping any that is unset. QPushButton's own mouse handling is not called, so the
 * mouse never triggers clicked.
 */
#include "mainwindow/qt/splitter_button.h"

#include <QMouseEvent>

SplitterButton::SplitterButton(QWidget* parent) : QPushButton(parent) {
  setCursor(Qt::SizeHorCursor);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(false);
  resize(kWidth, height());
}

void SplitterButton::mousePressEvent(QMouseEvent* event) {
  event->accept();
  setDown(true);
  if (MouseDown) MouseDown(int(event->position().x()));
}

// With mouse tracking off, moves arrive while a button is held; Qt sends them even outside the
// widget, so x can be negative or beyond kWidth.
void SplitterButton::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (MouseMove) MouseMove(int(event->position().x()));
}

void SplitterButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  setDown(false);
  if (MouseUp) MouseUp();
}
