// The read of the selected drive with its progress dialog: the tree is
// emptied and the model freed, the drive read, and its Root shown.
#pragma once

#include <functional>
#include <string>

class QWidget;
class TreeNavigation;
class WindowState;

class ReadController {
 public:
  // `selectedDrive` answers the drive the read is of.
  ReadController(QWidget* window, WindowState& state, TreeNavigation& tree,
                 std::function<std::string()> selectedDrive);

  void ReadSelectedDrive();
  // Ends a read in progress as its Cancel button does.
  void CancelRead();

 private:
  QWidget* window_;
  WindowState& state_;
  TreeNavigation& tree_;
  std::function<std::string()> selectedDrive_;
};
