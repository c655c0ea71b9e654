// The pie's paint box: a transparent area that hands its paint and pointer
// events to the main window's handlers. A click is the left button pressed
// and released over the box, but not the release that ends a double-click.
// The pointer leaving the box arrives as a move to (-1, -1), outside it.
#pragma once

#include <QWidget>
#include <functional>

class QPainter;

class PiePaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit PiePaintBox(QWidget* parent = nullptr);

  std::function<void(QPainter&)> onPaint;
  std::function<void(int x, int y)> onMouseMove;
  std::function<void(int x, int y)> onClick;
  std::function<void(int x, int y)> onDblClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool clicked_ = false;
};
