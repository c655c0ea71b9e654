/*
 * Runs the exclude dialog and, when it is accepted, takes its rules into SavedExclusions and from
 * there into RunExclusions, while the dialog still exists.
 */
#include "settings/qt/exclude_controller.h"

#include "settings/exclude_settings.h"
#include "settings/qt/TDlgExclude.h"

ExcludeController::ExcludeController(QWidget* window) : window_(window) {}

void ExcludeController::ShowExcludeDialog() {
  auto* dialog = new TDlgExclude(window_, SavedExclusions);
  // The dialog is gone once exec returns.
  QObject::connect(dialog, &QDialog::accepted, dialog, [dialog] {
    SavedExclusions = dialog->Rules();
    RunExclusions = SavedExclusions;
  });
  dialog->exec();
}
