#include "export/qt/TdlgSaveText.h"
#include "mainwindow/qt/TForm1.h"

void TForm1::ShowSaveTextDialog() {
  // Nothing to report before a drive is shown.
  if (CurrentNode == nullptr) return;
  auto* dialog = new TdlgSaveText(this, CurrentNode);
  dialog->exec();
}
