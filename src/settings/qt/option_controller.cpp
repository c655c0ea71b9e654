/*
 * Opens the options form modally over the main window and gives it three callbacks, through which
 * it gets the current node, shows a directory in the tree and starts a read of the selected drive.
 */
#include "settings/qt/option_controller.h"

#include "mainwindow/qt/tree_navigation.h"
#include "mainwindow/qt/window_state.h"
#include "scan/qt/read_controller.h"
#include "settings/qt/TFormOption.h"

OptionController::OptionController(QWidget* window, WindowState& state, TreeNavigation& tree,
                                   ReadController& read)
    : window_(window), state_(state), tree_(tree), read_(read) {}

void OptionController::ShowOptionDialog() {
  // The callbacks capture this, so the controller and the objects it refers to must outlive the
  // form.
  auto* dialog = new TFormOption(window_, {
                                              [this] { return state_.CurrentNode(); },
                                              [this](s_flinfo* dir) { tree_.ShowDirectory(dir); },
                                              [this] { read_.ReadSelectedDrive(); },
                                          });
  dialog->exec();
}
