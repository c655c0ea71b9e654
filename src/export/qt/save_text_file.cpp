/*
 * Runs the file dialog, passes the chosen path to SaveReport and shows a message if that returns a
 * nonzero code.
 */
#include "export/qt/save_text_file.h"

#include <QApplication>
#include <QFileDialog>

#include "export/report_save.h"
#include "model/text_format.h"
#include "platform/qt/local_path.h"
#include "ui/qt/TDlgMsg.h"

namespace {

// The hourglass is for the writing; the file dialog and the message show
// the normal pointer.
class NormalCursor {
 public:
  NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~NormalCursor() { QApplication::restoreOverrideCursor(); }
  NormalCursor(const NormalCursor&) = delete;
  NormalCursor& operator=(const NormalCursor&) = delete;
};

}  // namespace

void SaveTextFile(QWidget* owner, QFileDialog& saveDialog, const s_flinfo* currentDir) {
  {
    // The inner scope ends the arrow cursor before the writing starts, so the caller's hourglass
    // is back while SaveReport runs; the early return restores it as well.
    NormalCursor cursor;
    if (saveDialog.exec() != QDialog::Accepted) return;
  }
  const QStringList chosen = saveDialog.selectedFiles();
  if (chosen.isEmpty()) return;
  const int code = SaveReport(LocalPathBytes(chosen.first()), currentDir, SystemLocale());
  if (code != 0) {
    NormalCursor cursor;
    ShowInfMsg(owner, QString::fromStdString(ReportErrorMessage(code)));
  }
}
