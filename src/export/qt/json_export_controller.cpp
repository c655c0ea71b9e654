/*
 * Exports the tree as JSON, either to a file the user picks or to a path given directly. Both ways
 * end in ExportTo, which turns a nonzero code from SaveNcduJson into a message over the window.
 */
#include "export/qt/json_export_controller.h"

#include <QApplication>
#include <QFileDialog>

#include "document/document.h"
#include "export/ncdu_json_export.h"
#include "export/report_save.h"
#include "platform/qt/local_path.h"
#include "ui/qt/TDlgMsg.h"
#include "ui/qt/window_state.h"

JsonExportController::JsonExportController(QWidget* window, WindowState& state, const Document& document)
    : window_(window), state_(state), document_(document) {}

void JsonExportController::ChooseFileAndExport() {
  if (state_.CurrentNode() == nullptr || document_.Busy()) return;
  const QString chosen = QFileDialog::getSaveFileName(window_, QStringLiteral("ﾌｧｲﾙへ書出し"), QString(),
                                                      QStringLiteral("JSON (*.json);;*"));
  // An empty name means the file dialog was cancelled.
  if (chosen.isEmpty()) return;
  ExportTo(LocalPathBytes(chosen));
}

void JsonExportController::ExportTo(const std::string& path) {
  if (state_.CurrentNode() == nullptr) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int code = SaveNcduJson(path);
  // Restored before the message, which would otherwise appear under the hourglass.
  QApplication::restoreOverrideCursor();
  if (code != 0) ShowInfMsg(window_, QString::fromUtf8(ReportErrorMessage(code)));
}
