/*
 * Runs drive and folder reads, re-reads of one directory and JSON imports on the UI thread, and
 * passes their results to the tree and the window state. Each goes through WithProgress, which
 * puts up the progress dialog and marks a read as running; the entry points check that mark
 * because events are handled during the work. A drive read or an import clears the tree and the
 * model first. A re-read builds its nodes apart and exchanges them only on success, then restores
 * the view by name.
 */
#include "scan/qt/read_controller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <cerrno>
#include <new>
#include <vector>

#include "cli/start_path.h"
#include "export/ncdu_json_import.h"
#include "mainwindow/qt/TDlgMsg.h"
#include "mainwindow/qt/removal_views.h"
#include "mainwindow/qt/tree_navigation.h"
#include "mainwindow/qt/window_state.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "platform/qt/local_path.h"
#include "scan/drive_info.h"
#include "scan/qt/progress.h"
#include "scan/read_root.h"
#include "scan/reader.h"

namespace {

const QString kDriveError = QStringLiteral("ドライブアクセスできません");
const QString kNoMemory = QStringLiteral("メモリーアロケーションエラー（メモリ不足）");

// The names from `top` (exclusive) down to `n`; empty when n is not below top.
std::vector<std::string> NamesBelow(const s_flinfo* top, const s_flinfo* n) {
  std::vector<std::string> names;
  for (const s_flinfo* p = n; p != nullptr; p = p->parent) {
    // Names are gathered from the bottom up and so returned reversed: from a node a to a/b/c the
    // result is b, c. For n equal to top the result is also empty, so callers must tell that case
    // from "not below" themselves.
    if (p == top) return {names.rbegin(), names.rend()};
    names.emplace_back(p->name());
  }
  return {};
}

// The node at `names` below `top`, or the deepest one that is still there.
s_flinfo* Follow(s_flinfo* top, const std::vector<std::string>& names) {
  s_flinfo* n = top;
  for (const std::string& name : names) {
    s_flinfo* c = n->child();
    while (c != nullptr && c->name() != name) c = c->next;
    // A missing name ends the walk at the last match: following b, c when c is gone gives b.
    if (c == nullptr) break;
    n = c;
  }
  return n;
}

// The text is empty for success and cancellation, which ImportFile takes as nothing to show.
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

}  // namespace

ReadController::ReadController(QWidget* window, WindowState& state, TreeNavigation& tree, DriveChoice drives)
    : window_(window), state_(state), tree_(tree), drives_(std::move(drives)) {}

void ReadController::WithProgress(const std::function<void()>& read) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Set before the dialog appears and cleared after it is closed, so it covers all the time in
  // which the read may let events run.
  state_.SetReadInProgress(true);
  ShowProgress(window_);
  read();
  CloseProgress();
  state_.SetReadInProgress(false);
  QApplication::restoreOverrideCursor();
}

void ReadController::ReadSelectedDrive() {
  // The reader lets messages run; a second read must not start inside it.
  if (state_.ReadInProgress()) return;
  WithProgress([this] {
    tree_.ClearTree();
    ClearModel();
    // An earlier import would otherwise keep ReadDirectoryAgain refusing to work on the nodes read
    // from disk.
    state_.SetImportedRead(false);
    const std::string selected = drives_.selected();
    RememberReadRoot(selected);
    // A drive that went away leaves its mount point folder behind, which is
    // not what was chosen.
    const bool there = drives_.selectedIsFolder() || IsMountPoint(selected);
    switch (there ? ReadDrive(selected, ReadProgressForUi()) : ReadDriveError) {
      // A null pointer stands for the root, as in ReadDirectoryAgain.
      case ReadOk: tree_.ShowDirectory(nullptr); break;
      case ReadDriveError: ShowInfMsg(window_, kDriveError); break;
      case ReadNoMemory: ShowInfMsg(window_, kNoMemory); break;
      case ReadCancelled: break;
    }
  });
}

void ReadController::ReadFolder(const std::string& path) {
  // Checked here as well as in ReadSelectedDrive, so that a refused call does not change the
  // selection under the running read.
  if (state_.ReadInProgress()) return;
  drives_.select(path);
  ReadSelectedDrive();
}

void ReadController::ChooseFolderAndRead() {
  if (state_.ReadInProgress()) return;
  const QString chosen = QFileDialog::getExistingDirectory(window_, QStringLiteral("ﾌｫﾙﾀﾞを読む"));
  if (chosen.isEmpty()) return;
  std::string resolved;
  if (ResolveStartPath(LocalPathBytes(chosen), resolved) != 0) {
    ShowInfMsg(window_, kDriveError);
    return;
  }
  ReadFolder(resolved);
}

void ReadController::TakeOutVanished(s_flinfo* dir) {
  s_flinfo* parent = dir->parent;
  // Worked out before RemoveSubtree, while the links between the nodes still show whether the
  // current node lies in the part that goes. `dir` must not be the root, which the caller handles
  // on its own.
  const bool current = IsBelowOrSame(state_.CurrentNode(), dir);
  RemoveSubtree(dir);
  FollowRemoval(tree_, state_, dir, parent, current);
}

void ReadController::ReadDirectoryAgain(s_flinfo* item) {
  s_flinfo* current = state_.CurrentNode();
  if (state_.ReadInProgress() || state_.ImportedRead() || current == nullptr) return;
  // A file, or no item at all, means the current directory.
  s_flinfo* dir = item != nullptr && IsDir(item) ? item : current;
  const std::string path = NodeFullPath(dir, true);
  struct stat st;
  // Only a missing path, or one that is no longer a directory, counts as vanished. Other errors,
  // such as a refused permission, go on to ReadDirectory, so a passing failure does not take the
  // entries out of the tree.
  if (lstat(path.c_str(), &st) != 0 ? (errno == ENOENT || errno == ENOTDIR) : !S_ISDIR(st.st_mode)) {
    if (dir == &Root) {
      ShowInfMsg(window_, kDriveError);
    } else {
      TakeOutVanished(dir);
    }
    return;
  }

  // The view comes back where it was, as far as the entries are still there.
  const std::vector<std::string> toCurrent = NamesBelow(dir, current);
  const std::vector<std::string> toSelected = NamesBelow(dir, state_.SelectedNode());
  const bool selectedBelow = IsBelowOrSame(state_.SelectedNode(), dir);
  s_flinfo* selected = state_.SelectedNode();
  const int topRow = tree_.TreeTopRow();
  WithProgress([&] {
    std::vector<LinkedNode> links;
    ReadResult result;
    s_flinfo* fresh = nullptr;
    try {
      fresh = NewNode(ModelArena(), dir->name(), true);
      fresh->attr = kAttrDirectory;
      result = ReadDirectory(path, fresh, ReadProgressForUi(), 0, &links);
    } catch (const std::bad_alloc&) {
      result = ReadNoMemory;
    }
    switch (result) {
      case ReadOk: break;
      case ReadDriveError: ShowInfMsg(window_, kDriveError); return;
      case ReadNoMemory: ShowInfMsg(window_, kNoMemory); return;
      case ReadCancelled: return;  // the old subtree stays
    }
    ReplaceChildren(dir, fresh, links);
    s_flinfo* shown = IsBelowOrSame(current, dir) ? Follow(dir, toCurrent) : current;
    tree_.ShowDirectory(shown == &Root ? nullptr : shown);
    tree_.SetTreeTopRow(topRow);
    if (selectedBelow) {
      s_flinfo* again = Follow(dir, toSelected);
      // Follow stops early when an entry is gone, so the names are compared again: for x, y with y
      // missing it returns x, whose names differ, and x is not selected in its place.
      if (NamesBelow(dir, again) == toSelected) tree_.SelectTreeNode(again);
    } else {
      tree_.SelectTreeNode(selected);
    }
    // Comes last, when the tree already shows the new nodes.
    state_.NotifyModelChanged();
  });
}

void ReadController::ImportFile(const std::string& path) {
  if (state_.ReadInProgress()) return;
  WithProgress([&] {
    tree_.ClearTree();
    ClearModel();
    // The file being loaded stands where a read shows its directory.
    UpdateProgress(path == "-" ? QStringLiteral("-") : QFile::decodeName(QByteArray::fromStdString(path)));
    const ReadProgress progress = ReadProgressForUi();
    const ImportPump pump = progress.pump;
    // Only the pump is handed on, so events run and Cancel works while the label keeps the name
    // set above. A path of "-" reads standard input.
    const ImportOutcome outcome =
        path == "-" ? ImportNcduJson(STDIN_FILENO, pump) : ImportNcduJsonFile(path, pump);
    if (outcome.result != ImportResult::Ok) {
      state_.SetImportedRead(false);
      const QString message = ImportMessage(outcome);
      if (!message.isEmpty()) ShowInfMsg(window_, message);
      return;
    }
    state_.SetImportedRead(true);
    tree_.ShowDirectory(nullptr);
  });
}

void ReadController::ChooseFileAndImport() {
  if (state_.ReadInProgress()) return;
  const QString chosen =
      QFileDialog::getOpenFileName(window_, QStringLiteral("ﾌｧｲﾙから読む"), QString(),
                                   QStringLiteral("JSON (*.json *.json.zst *.json.gz *.zst *.gz);;*"));
  if (!chosen.isEmpty()) ImportFile(LocalPathBytes(chosen));
}

void ReadController::CancelRead() {
  // The same flag as the Cancel button sets. ShowProgress clears it at the start of each read, so
  // a request does not carry over to the next.
  if (state_.ReadInProgress()) CancelRequested = true;
}
