// The save-text command: the dialog that writes the current directory's
// report.
#pragma once

class QWidget;
class WindowState;

class SaveTextController {
 public:
  SaveTextController(QWidget* window, WindowState& state);

  // The dialog, modal; does nothing before a drive is shown.
  void ShowSaveTextDialog();

 private:
  QWidget* window_;
  WindowState& state_;
};
