#include "fileops/qt/shell_controller.h"

#include <sys/utsname.h>

#include <QApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QTimer>
#include <string>

#include "document/document.h"
#include "fileops/directory_part.h"
#include "fileops/qt/desktop_launcher.h"
#include "fileops/shell_lookups.h"
#include "model/node.h"
#include "ui/qt/TDlgMsg.h"

namespace {

Launcher& DesktopShell() {
  static DesktopLauncher desktop;
  return desktop;
}

// How often a failure that came while a dialog was open looks again.
constexpr int kModalPollMs = 100;

// The desktop may answer long after the command: its failure is shown once
// no modal dialog is open (one opened meanwhile keeps the input), and not at
// all once the window is gone.
void ShowWhenNoModalIsOpen(const QPointer<QWidget>& window, const QString& text) {
  if (window.isNull()) return;
  if (QApplication::activeModalWidget() == nullptr) {
    ShowInfMsg(window, text);
    return;
  }
  QTimer::singleShot(kModalPollMs, window, [window, text] { ShowWhenNoModalIsOpen(window, text); });
}

Launcher::Reply FailureMessage(QWidget* window, const QString& text) {
  return [window = QPointer<QWidget>(window), text](bool started) {
    if (!started) ShowWhenNoModalIsOpen(window, text);
  };
}

}  // namespace

ShellController::ShellController(QWidget* window, const Document& document)
    : window_(window), document_(document) {}

Launcher& ShellController::Shell() { return ShellLauncher_ != nullptr ? *ShellLauncher_ : DesktopShell(); }

bool ShellController::FindQuickViewer() {
  QuickViewerPath = PreviewerAvailable(QDBusConnection::sessionBus()) ? kPreviewerService : "";
  return !QuickViewerPath.empty();
}

void ShellController::GetOSVersion() {
  struct utsname system;
  OSMajorVersion = uname(&system) == 0 ? MajorVersionOf(system.release) : 0;
}

void ShellController::OpenItem(s_flinfo* item) {
  if (item == nullptr || document_.Imported()) return;
  const std::string path = NodeFullPath(item, true);
  Shell().Execute(
      "open", path, "", DirectoryPart(path),
      FailureMessage(window_, QStringLiteral("このファイルは開けません（対応ｱﾌﾟﾘｹｰｼｮﾝがありません）")));
}

void ShellController::QuickViewItem(s_flinfo* item) {
  // Without a previewer there is nothing to start (the commands are hidden).
  if (item == nullptr || QuickViewerPath.empty() || document_.Imported()) return;
  const std::string path = NodeFullPath(item, true);
  // The previewer takes the path as one argument: no quoting.
  Shell().Execute("open", QuickViewerPath, path, DirectoryPart(path), [](bool) {});
}

void ShellController::ExploreItem(s_flinfo* item) {
  if (item == nullptr || document_.Imported()) return;
  const std::string path = NodeFullPath(item, true);
  const std::string target = IsDir(item) ? path : DirectoryPart(path);
  Shell().Execute("explore", target, "", DirectoryPart(target),
                  FailureMessage(window_, QStringLiteral("エクスプローラ起動に失敗しました")));
}

void ShellController::TerminalItem(const s_flinfo* item) {
  if (item == nullptr || document_.Imported()) return;
  const std::string path = NodeFullPath(item, true);
  const std::string folder = IsDir(item) ? path : DirectoryPart(path);
  Shell().Execute("terminal", folder, "", folder,
                  FailureMessage(window_, QStringLiteral("端末の起動に失敗しました")));
}
