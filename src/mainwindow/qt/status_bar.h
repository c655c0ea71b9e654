// The status bar StatusBar1 at the bottom of the window: the current
// directory's path and its counts of directories and files.
#pragma once

#include <QObject>

class DocumentEvents;
class QFont;
class QWidget;
class StatusPanels;
class WindowState;

class StatusBar : public QObject {
  Q_OBJECT

 public:
  StatusBar(QWidget* client, WindowState& state, DocumentEvents& document);

  StatusPanels* StatusBar1() const { return StatusBar1_; }
  int StatusInfoWidth() const { return StatusInfoWidth_; }
  void SetListFont(const QFont& font);

  void UpdateStatusBar();
  void ClearStatusBar();  // both panels get empty texts
  // The counts panel keeps its width at the bar's right end.
  void FitPanels();

 private:
  WindowState& state_;
  DocumentEvents& document_;
  StatusPanels* StatusBar1_;
  int StatusInfoWidth_ = 0;
};
