// The advanced options command: the dialog over the options that the menus
// do not reach.
#pragma once

class QWidget;
class ReadController;
class TreeNavigation;
class WindowState;

class OptionController {
 public:
  OptionController(QWidget* window, WindowState& state, TreeNavigation& tree, ReadController& read);

  // The dialog, modal; returns when it has closed.
  void ShowOptionDialog();

 private:
  QWidget* window_;
  WindowState& state_;
  TreeNavigation& tree_;
  ReadController& read_;
};
