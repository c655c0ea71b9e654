#include "scan/qt/read_controller.h"

#include <QApplication>

#include "mainwindow/qt/TDlgMsg.h"
#include "mainwindow/qt/tree_navigation.h"
#include "mainwindow/qt/window_state.h"
#include "model/node.h"
#include "scan/qt/progress.h"
#include "scan/read_root.h"
#include "scan/reader.h"

ReadController::ReadController(QWidget* window, WindowState& state, TreeNavigation& tree,
                               std::function<std::string()> selectedDrive)
    : window_(window), state_(state), tree_(tree), selectedDrive_(std::move(selectedDrive)) {}

void ReadController::ReadSelectedDrive() {
  // The reader lets messages run; a second read must not start inside it.
  if (state_.ReadInProgress()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  state_.SetReadInProgress(true);
  ShowProgress(window_);
  tree_.ClearTree();
  ClearModel();
  const std::string drive = selectedDrive_();
  RememberReadRoot(drive);
  switch (ReadDrive(drive, ReadProgressForUi())) {
    case ReadOk: tree_.ShowDirectory(nullptr); break;
    case ReadDriveError: ShowInfMsg(window_, QStringLiteral("ドライブアクセスできません")); break;
    case ReadNoMemory:
      ShowInfMsg(window_, QStringLiteral("メモリーアロケーションエラー（メモリ不足）"));
      break;
    case ReadCancelled: break;
  }
  CloseProgress();
  state_.SetReadInProgress(false);
  QApplication::restoreOverrideCursor();
}

void ReadController::CancelRead() {
  if (state_.ReadInProgress()) CancelRequested = true;
}
