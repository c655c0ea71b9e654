/*
 * Opens the advanced options dialog with three callbacks: whether the document has a tree, how it
 * follows changed options, and the start read.
 */
#include "settings/qt/option_controller.h"

#include "document/document.h"
#include "settings/qt/TFormOption.h"

OptionController::OptionController(QWidget* window, Document& document, std::function<void()> startRead)
    : window_(window), document_(document), startRead_(std::move(startRead)) {}

void OptionController::ShowOptionDialog() {
  // Leaves before a dialog is made, so options cannot change from here under a running read.
  if (document_.Busy()) return;
  auto* dialog = new TFormOption(window_, {
                                              [this] { return document_.HasTree(); },
                                              [this] { document_.ChangeOptions(OptionChange::Occupancy); },
                                              startRead_,
                                          });
  dialog->exec();
}
