/*
 * Runs the reads, imports and comparisons the user asks for and shows a message when one fails.
 * The choosing methods only ask for a path and pass it on; the others make the document call
 * inside WithProgress, so a message appears while the progress dialog is still up. Messages are
 * handled during a read, so a user action can arrive in the middle of one: that is why the entry
 * points test Busy first, and how CancelRead can reach a read that is still on the stack.
 */
#include "scan/qt/read_controller.h"

#include <QApplication>
#include <QFileDialog>

#include "cli/start_path.h"
#include "document/document.h"
#include "model/node.h"
#include "platform/qt/local_path.h"
#include "scan/drive_info.h"
#include "scan/qt/progress.h"
#include "ui/qt/TDlgMsg.h"
#include "ui/qt/window_state.h"

namespace {

const QString kDriveError = QStringLiteral("ドライブアクセスできません");
const QString kNoMemory = QStringLiteral("メモリーアロケーションエラー（メモリ不足）");

// An empty string means there is nothing to tell, which callers test before showing a box. An
// errorCode of 2 gives a text ending in "エラーコード＝2".
QString ImportMessage(const ImportOutcome& outcome) {
  switch (outcome.result) {
    case ImportResult::Ok:
    case ImportResult::Cancelled: return {};
    case ImportResult::FileError:
      return QStringLiteral("ファイル入力エラー  エラーコード＝%1").arg(outcome.errorCode);
    case ImportResult::Damaged:
      return QStringLiteral("ファイル形式エラー  位置＝%1").arg(qulonglong(outcome.offset));
    case ImportResult::NoMemory: return kNoMemory;
  }
  return {};
}

// How a file of the command line or the file dialog is named to the user.
QString FileText(const std::string& path) {
  return path == "-" ? QStringLiteral("-") : QFile::decodeName(QByteArray::fromStdString(path));
}

// The second filter, "*", lets a file with any other ending be picked.
const QString kExportFilter = QStringLiteral("JSON (*.json *.json.zst *.json.gz *.zst *.gz);;*");

}  // namespace

// The document and the view are held by reference and must outlive the controller.
ReadController::ReadController(QWidget* window, Document& document, const WindowState& view,
                               DriveChoice drives)
    : window_(window), document_(document), view_(view), drives_(std::move(drives)) {}

// Calls `read` before returning, so the lambdas passed in may capture locals by reference.
void ReadController::WithProgress(const std::function<void()>& read) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ShowProgress(window_);
  read();
  CloseProgress();
  QApplication::restoreOverrideCursor();
}

void ReadController::ReadSelectedDrive() {
  // The reader lets messages run; a second read must not start inside it.
  if (document_.Busy()) return;
  WithProgress([this] {
    const std::string selected = drives_.selected();
    const bool folder = drives_.selectedIsFolder();
    // A drive that went away leaves its mount point folder behind, which is
    // not what was chosen.
    const bool there = folder || IsMountPoint(selected);
    const auto result =
        document_.Read(selected, folder ? ReadOrigin::Folder : ReadOrigin::Drive, there, ReadProgressForUi());
    // A missing result counts as cancelled and stays silent.
    switch (result.value_or(ReadCancelled)) {
      case ReadOk:
      case ReadCancelled: break;
      case ReadDriveError: ShowInfMsg(window_, kDriveError); break;
      case ReadNoMemory: ShowInfMsg(window_, kNoMemory); break;
    }
  });
}

void ReadController::ReadFolder(const std::string& path) {
  if (document_.Busy()) return;
  // Must come before the read, which asks the selector for its path; the Busy test above keeps a
  // running read's selection from changing.
  drives_.select(path);
  ReadSelectedDrive();
}

void ReadController::ChooseFolderAndRead() {
  if (document_.Busy()) return;
  const QString chosen = QFileDialog::getExistingDirectory(window_, QStringLiteral("ﾌｫﾙﾀﾞを読む"));
  if (chosen.isEmpty()) return;
  std::string resolved;
  // On failure the selection and the tree stay as they are.
  if (ResolveStartPath(LocalPathBytes(chosen), resolved) != 0) {
    ShowInfMsg(window_, kDriveError);
    return;
  }
  ReadFolder(resolved);
}

void ReadController::ReadDirectoryAgain(s_flinfo* item) {
  s_flinfo* current = view_.CurrentNode();
  // Without a current node nothing is read, even when `item` is given.
  if (document_.Busy() || document_.Imported() || current == nullptr) return;
  s_flinfo* dir = item != nullptr && IsDir(item) ? item : current;
  WithProgress([&] {
    switch (document_.ReadAgain(dir, ReadProgressForUi())) {
      case ReadAgainResult::DriveError: ShowInfMsg(window_, kDriveError); break;
      case ReadAgainResult::NoMemory: ShowInfMsg(window_, kNoMemory); break;
      case ReadAgainResult::Replaced:
      case ReadAgainResult::Gone:       // it leaves the tree without a word
      case ReadAgainResult::Cancelled:  // the old subtree stays
      case ReadAgainResult::Refused: break;
    }
  });
}

void ReadController::ImportFile(const std::string& path) {
  if (document_.Busy()) return;
  WithProgress([&] {
    // The file being loaded stands where a read shows its directory.
    UpdateProgress(FileText(path));
    // Only the pump is passed on, so the file name set above is not replaced by directory paths.
    const auto outcome = document_.Import(path, ReadProgressForUi().pump);
    if (outcome) {
      const QString message = ImportMessage(*outcome);
      if (!message.isEmpty()) ShowInfMsg(window_, message);
    }
  });
}

void ReadController::ImportFiles(const std::vector<std::string>& paths) {
  if (paths.size() == 1) {
    ImportFile(paths.front());
    return;
  }
  if (document_.Busy() || paths.empty()) return;
  WithProgress([&] {
    const ImportPump uiPump = ReadProgressForUi().pump;
    // Starts at an index no file has, so the first file is shown too. With 3 paths it is 3:
    // loading 0 differs and is shown once, further calls with 0 change nothing, and a loading of 3
    // never indexes `paths`.
    size_t shown = paths.size();
    const auto pump = [&] {
      // The file the worker is loading stands where a read shows its directory.
      if (const size_t loading = document_.GroupFileLoading(); loading != shown && loading < paths.size()) {
        shown = loading;
        UpdateProgress(FileText(paths[loading]));
      }
      if (uiPump) uiPump();
    };
    const auto outcome = document_.ImportGroup(paths, pump);
    if (!outcome) return;
    // The message one file gives, after the name of the file it is about.
    const QString message = ImportMessage(outcome->outcome);
    // failedFile is used as an index only when there is a failure to tell.
    if (!message.isEmpty())
      ShowInfMsg(window_, FileText(paths[outcome->failedFile]) + QStringLiteral("  ") + message);
  });
}

void ReadController::ChooseFileAndImport() {
  if (document_.Busy()) return;
  const QStringList chosen =
      QFileDialog::getOpenFileNames(window_, QStringLiteral("ﾌｧｲﾙから読む"), QString(), kExportFilter);
  std::vector<std::string> paths;
  for (const QString& file : chosen) paths.push_back(LocalPathBytes(file));
  // A dismissed dialog leaves the list empty, and the tree is kept.
  if (!paths.empty()) ImportFiles(paths);
}

void ReadController::ChooseFileAndCompare() {
  if (document_.Busy() || !document_.HasTree()) return;
  const QString chosen =
      QFileDialog::getOpenFileName(window_, QStringLiteral("比較"), QString(), kExportFilter);
  if (!chosen.isEmpty()) CompareWith(LocalPathBytes(chosen));
}

void ReadController::CompareWith(const std::string& path) {
  // Tested again after ChooseFileAndCompare, because events run while its file dialog is open and
  // the state may have changed.
  if (document_.Busy() || !document_.HasTree()) return;
  WithProgress([&] {
    UpdateProgress(QFile::decodeName(QByteArray::fromStdString(path)));
    const auto outcome = document_.Compare(path, ReadProgressForUi().pump);
    if (!outcome) return;
    const QString message = ImportMessage(*outcome);
    if (!message.isEmpty()) ShowInfMsg(window_, message);
  });
}

void ReadController::CancelRead() {
  // Only sets the flag that the running read polls; the read ends some time after this returns.
  if (document_.Busy()) CancelRequested = true;
}
