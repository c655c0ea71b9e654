// Move to the Trash: asks once, moves the entry whole into the Trash, takes
// it out of the model and has the views follow.
#pragma once

class QWidget;
class TreeNavigation;
class WindowState;
struct s_flinfo;

class TrashController {
 public:
  TrashController(QWidget* window, WindowState& state, TreeNavigation& tree);

  void TrashItem(s_flinfo* item);

 private:
  QWidget* window_;
  WindowState& state_;
  TreeNavigation& tree_;
};
