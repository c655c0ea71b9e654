// The status bar StatusBar1: two sunken text panels side by side; the second
// always reaches the bar's right end.
#pragma once

#include <QFrame>

class QLabel;

class StatusPanels : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kHeight = 19;
  explicit StatusPanels(QWidget* parent);

  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;
  void SetFirstPanelWidth(int width);
  // The panel's rectangle in the bar's coordinates.
  QRect PanelRect(int panel) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* panels_[2];
  int firstWidth_ = 450;
  void Arrange();
};
