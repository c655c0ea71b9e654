// Delete, open, quick view and explore, and the drive's usage display.
#include <sys/utsname.h>

#include <QDBusConnection>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "fileops/directory_part.h"
#include "fileops/entry_location.h"
#include "fileops/qt/TDlgDelete.h"
#include "fileops/qt/desktop_launcher.h"
#include "fileops/shell_lookups.h"
#include "mainwindow/qt/TDlgMsg.h"
#include "mainwindow/qt/TForm1.h"
#include "model/node.h"
#include "model/node_remove.h"
#include "platform/remove_entry.h"
#include "scan/drive_info.h"
#include "scan/qt/TDlgDrvInfo.h"
#include "settings/options.h"

namespace {

// These must match the values TDlgDelete passes to done, because AskDelete compares exec's result
// with them.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;
constexpr int kPieMode = 3;

// Built at the first command that needs it and kept until the program ends. Shell falls back to it
// when ShellLauncher is null.
Launcher& DesktopShell() {
  static DesktopLauncher desktop;
  return desktop;
}

// Bytes that are not valid UTF-8 become replacement characters, so the result is fit for messages
// but not for naming the file again.
QString Shown(const std::string& bytes) { return QString::fromUtf8(bytes); }

void CentreOnScreen(QWidget* dialog, const QRect& screenArea) {
  dialog->move(screenArea.x() + screenArea.width() / 2 - dialog->width() / 2,
               screenArea.y() + screenArea.height() / 2 - dialog->height() / 2);
}

}  // namespace

// ---- delete ----

int TForm1::AskDelete(const QString& text) {
  // TDlgDelete deletes itself when exec ends, so the pointer must not be used after that call.
  auto* dialog = new TDlgDelete(this);
  dialog->lblName->setText(text);
  dialog->lblName->adjustSize();
  const QRect screenArea = screen()->geometry();
  const int needed = dialog->lblName->x() + dialog->lblName->width() + 20;
  if (needed > dialog->frameGeometry().width()) dialog->setFixedWidth(std::min(needed, screenArea.width()));
  CentreOnScreen(dialog, screenArea);
  const int result = dialog->exec();
  return result == kResultOk ? kResultOk : kResultCancel;
}

// Gives 1 when the delete may go on and 2 when it must stop. An entry whose attributes cannot be
// read passes without a question and is left to RemoveEntry.
int TForm1::ConfirmAttributes(const s_flinfo* node) {
  const EntryLocation where = LocationOf(node);
  const int64_t attr = ReadEntryAttributes(where);
  // The sign has to be tested before the mask: -1 has all its bits set and would otherwise look
  // read-only, hidden and system at once.
  if (attr < 0 || (attr & (kAttrReadOnly | kAttrHidden | kAttrSystem)) == 0) return kResultOk;
  if (AskDelete(QStringLiteral("読み込み専用ﾌｧｲﾙ、隠しﾌｧｲﾙ又はｼｽﾃﾑﾌｧｲﾙですが削除してよいですか？")) !=
      kResultOk)
    return kResultCancel;
  // Hidden and system are properties of the name and the kind here; only
  // read-only has something to clear.
  if ((attr & kAttrReadOnly) != 0 && !AddOwnerWrite(where)) {
    ShowInfMsg(QStringLiteral("なぜかわかりませんが、ファイル属性変更に失敗しました"));
    return kResultCancel;
  }
  return kResultOk;
}

// Works in a fixed order: questions, the disk, the model, then the views. Each return before
// RemoveNode leaves the model unchanged, so an entry that could not be removed stays listed.
void TForm1::DeleteItem(s_flinfo* item) {
  if (item == nullptr) return;
  const std::string path = NodePath(item);
  if (IsDir(item)) {
    // Entries that the listing filter hides count too.
    if (FirstChild(item) != nullptr) {
      ShowInfMsg(QStringLiteral("空でないディレクトリは削除できません"));
      return;
    }
    // An empty Root gets past the check for children and is stopped here, without a message.
    if (item == &Root) return;
  }
  if (AskDelete(QStringLiteral("削除します：") + Shown(path)) != kResultOk) return;
  if (ConfirmAttributes(item) != kResultOk) return;
  // The entry must still be what the model says it is; otherwise nothing on
  // the disk is touched.
  if (!RemoveEntry(LocationOf(item), KindOf(item))) {
    ShowInfMsg(QStringLiteral("なぜかわかりませんが、ファイルが削除できませんでした"));
    return;
  }

  // Both are noted while the item is still linked into the model, because the views need them
  // after it has been taken out.
  s_flinfo* parent = item->parent;
  const bool wasCurrent = item == CurrentNode;
  if (!RemoveNode(item)) ShowInfMsg(QStringLiteral("内部メモリーエラー（多分バグです）"));
  QueryDrive(SelectedDrive());  // the usage display follows through DriveUsageChanged
  if (wasCurrent) {
    // The directory on show has just gone, so its parent takes its place; a parent that is the
    // Root is passed as null.
    ShowDirectory(parent == &Root ? nullptr : parent);
    return;
  }
  RemoveTreeItem(item);
  FillSizeList();
  UpdateStatusBar();
  if (Options.Graph == kPieMode) UpdatePieChart();
}

// ---- open, quick view, explore ----

Launcher& TForm1::Shell() { return ShellLauncher != nullptr ? *ShellLauncher : DesktopShell(); }

// The stored string serves twice in QuickViewItem: empty, it turns the command off; otherwise it
// is the target by which DesktopLauncher recognises a preview.
bool TForm1::FindQuickViewer() {
  QuickViewerPath = PreviewerAvailable(QDBusConnection::sessionBus()) ? kPreviewerService : "";
  return !QuickViewerPath.empty();
}

// A failed uname gives major version 0. As the platform is set to 0, the test for 2 cannot hold,
// so IsNT3 stays false even on a kernel with major version 3.
void TForm1::GetOSVersion() {
  struct utsname system;
  OSPlatformId = 0;
  OSMajorVersion = uname(&system) == 0 ? MajorVersionOf(system.release) : 0;
  IsNT3 = OSPlatformId == 2 && OSMajorVersion == 3;
}

void TForm1::OpenItem(s_flinfo* item) {
  if (item == nullptr) return;
  const std::string path = NodePath(item);
  // The reply may come later from the event loop, so the callback captures nothing and depends on
  // neither the item nor the window.
  Shell().Execute("open", path, "", DirectoryPart(path), [](bool ok) {
    if (!ok) ShowInfMsg(QStringLiteral("このファイルは開けません（対応ｱﾌﾟﾘｹｰｼｮﾝがありません）"));
  });
}

void TForm1::QuickViewItem(s_flinfo* item) {
  // Without a previewer there is nothing to start (the commands are hidden).
  if (item == nullptr || QuickViewerPath.empty()) return;
  const std::string path = NodePath(item);
  // The previewer takes the path as one argument: no quoting.
  Shell().Execute("open", QuickViewerPath, path, DirectoryPart(path), [](bool) {});
}

void TForm1::ExploreItem(s_flinfo* item) {
  if (item == nullptr) return;
  const std::string path = NodePath(item);
  // For a file the folder that holds it is shown: /home/a/b.txt gives the target /home/a and the
  // working directory /home.
  const std::string target = IsDir(item) ? path : DirectoryPart(path);
  Shell().Execute("explore", target, "", DirectoryPart(target), [](bool ok) {
    if (!ok) ShowInfMsg(QStringLiteral("エクスプローラ起動に失敗しました"));
  });
}

// ---- drive usage ----

void TForm1::CreateDriveUsageControls() {
  lblUsage = new QLabel(QStringLiteral("ﾃﾞｨｽｸ使用率"), pnlTop);
  lblUsage->move(215, 7);
  lblUsage->adjustSize();

  btnDriveInfo = new QPushButton(QStringLiteral("ﾃﾞｨｽｸ情報"), pnlTop);
  btnDriveInfo->setToolTip(QStringLiteral("ﾄﾞﾗｲﾌﾞ情報表示"));
  // Keeps the button 16 pixels from the panel's right edge as the panel is now: a width of 640
  // puts it at x 543.
  btnDriveInfo->setGeometry(pnlTop->width() - 81 - 16, 4, 81, 21);
  connect(btnDriveInfo, &QPushButton::clicked, this, [this] { btnDriveInfoClick(); });

  gagDrive = new QProgressBar(pnlTop);
  gagDrive->setToolTip(QStringLiteral("ﾃﾞｨｽｸ使用率"));
  gagDrive->setRange(0, 100);
  gagDrive->setFormat(QStringLiteral("%p%"));
  gagDrive->setTextVisible(true);
  const int gaugeLeft = lblUsage->x() + lblUsage->width() + 15;
  // The gauge fills the gap between label and button with 15 pixels free on both sides. With the
  // label ending at 300 and the button at 600 it starts at 315 and is 270 wide; a gap that is too
  // narrow gives width 0 instead of a negative one.
  gagDrive->setGeometry(gaugeLeft, 4, std::max(0, btnDriveInfo->x() - gaugeLeft - 15), 21);

  HideDriveUsage();
  // The hook carries no object, so it finds the window through Form1 and does nothing while there
  // is none.
  DriveUsageChanged = [] {
    if (Form1 != nullptr) Form1->ShowDriveUsage();
  };
}

void TForm1::ShowDriveUsage() {
  // QProgressBar ignores a value outside its range of 0 to 100, so such a percentage would leave
  // the earlier one standing.
  gagDrive->setValue(UsedPercent());
  lblUsage->show();
  gagDrive->show();
  btnDriveInfo->show();
}

void TForm1::HideDriveUsage() {
  lblUsage->hide();
  gagDrive->hide();
  btnDriveInfo->hide();
}

void TForm1::btnDriveInfoClick() { ShowDriveInfoDialog(); }

void TForm1::ShowDriveInfoDialog() {
  auto* dialog = new TDlgDrvInfo(this);
  CentreOnScreen(dialog, screen()->geometry());
  dialog->exec();
}
