// The splitter BtnCenter: a narrow push button that reports its drag to the
// owner, which moves it.
#pragma once

#include <QPushButton>
#include <functional>

class SplitterButton : public QPushButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 5;
  explicit SplitterButton(QWidget* parent);

  // The pointer's x within the button.
  std::function<void(int x)> MouseDown;
  std::function<void(int x)> MouseMove;
  std::function<void()> MouseUp;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
