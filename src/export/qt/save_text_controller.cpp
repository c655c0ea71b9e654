/*
 * Opens the save-text dialog for the node the window state currently holds.
 */
#include "export/qt/save_text_controller.h"

#include "export/qt/TdlgSaveText.h"
#include "ui/qt/window_state.h"

SaveTextController::SaveTextController(QWidget* window, WindowState& state)
    : window_(window), state_(state) {}

void SaveTextController::ShowSaveTextDialog() {
  // Nothing to report before a drive is shown.
  if (state_.CurrentNode() == nullptr) return;
  // Frees itself when exec ends, so nothing here deletes it.
  auto* dialog = new TdlgSaveText(window_, state_.CurrentNode());
  dialog->exec();
}
