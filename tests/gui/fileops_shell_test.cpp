// Open, quick view and explore through a substituted launcher, and the
// drive's usage display and information dialog.
#include <QDialog>
#include <QProgressBar>
#include <QTest>

#include "fileops/launcher.h"
#include "fileops/qt/desktop_launcher.h"
#include "fileops/shell_lookups.h"
#include "fileops_fixture.h"
#include "modal_answer.h"
#include "model/text_format.h"
#include "recording_launcher.h"
#include "scan/drive_info.h"
#include "scan/qt/TDlgDrvInfo.h"

namespace fileops_test {
namespace {

// Runs the window's shell commands against a launcher that records calls, and checks what the
// drive's gauge, labels and dialog show. A command takes an entry of the fixture's tree; the test
// then compares the recorded call, or the message shown once the launcher reports failure. The
// launcher's flags are set before the command, to make it fail or to hold its reply back until the
// test sends it. The drive tests fill the global DriveInfo, read the widgets and put the old value
// back at their end.
class ShellTest : public FormWithTree {
 protected:
  void SetUp() override {
    FormWithTree::SetUp();
    // The window gets the address of a fixture member. TearDown destroys the window before the
    // members go, so the pointer stays valid for as long as the window lives.
    form->ShellCommands().SetLauncher(&launcher);
    QuickViewerPath = kPreviewerService;
  }
  void TearDown() override {
    // A global that outlives the window, so it is emptied for the tests that follow.
    QuickViewerPath.clear();
    FormWithTree::TearDown();
  }
  RecordingLauncher launcher;
};

TEST_F(ShellTest, ArgumentsHandedToTheLauncher) {
  const std::string r = root.string();
  const std::string parent = root.parent_path().string();
  enum Command { Open, QuickView, Explore };
  struct Case {
    const char* what;
    s_flinfo* item;
    Command command;
    LauncherCall expected;
  };
  s_flinfo* work = Work();
  s_flinfo* a = Child(work, "a.txt");
  s_flinfo* top = Child(&Root, "top.txt");
  // The last string is the parent of the entry acted on, or of the folder shown. Exploring a.txt
  // shows WORK and so gives the root; exploring top.txt shows the root and so gives the folder
  // above it. Quick view makes the viewer the target and passes the file as its argument.
  const Case cases[] = {
      {"open a file", a, Open, {"open", r + "/WORK/a.txt", "", r + "/WORK"}},
      {"quick view a file", a, QuickView, {"open", kPreviewerService, r + "/WORK/a.txt", r + "/WORK"}},
      {"explore a file", a, Explore, {"explore", r + "/WORK", "", r}},
      {"explore a file at the root", top, Explore, {"explore", r, "", parent}},
      {"open a directory", work, Open, {"open", r + "/WORK", "", r}},
      {"explore a directory", work, Explore, {"explore", r + "/WORK", "", r}},
      {"explore the root", &Root, Explore, {"explore", r, "", parent}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // One launcher serves all the cases, and the check below wants exactly one call.
    launcher.calls.clear();
    // Declared after the trace, so it is destroyed first and its failure still names the case.
    NoModalAllowed guard;
    switch (k.command) {
      case Open: form->ShellCommands().OpenItem(k.item); break;
      case QuickView: form->ShellCommands().QuickViewItem(k.item); break;
      case Explore: form->ShellCommands().ExploreItem(k.item); break;
    }
    EXPECT_EQ(launcher.calls, std::vector<LauncherCall>{k.expected});
  }
}

TEST_F(ShellTest, FailuresShowTheirMessagesAndQuickViewStaysSilent) {
  launcher.succeed = false;
  s_flinfo* a = Child(Work(), "a.txt");
  struct Case {
    const char* what;
    std::function<void()> command;
    const char* message;
  };
  const Case cases[] = {
      {"open", [&] { form->ShellCommands().OpenItem(a); },
       "このファイルは開けません（対応ｱﾌﾟﾘｹｰｼｮﾝがありません）"},
      {"explore", [&] { form->ShellCommands().ExploreItem(a); }, "エクスプローラ起動に失敗しました"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QString shown;
    // Set up before the command runs: the check right after the command needs the message to have
    // been opened, read and closed by then.
    AnswerModal<TDlgMsg>([&](TDlgMsg* d) {
      shown = d->lblMsg->text();
      d->close();
    });
    k.command();
    EXPECT_EQ(shown, QString::fromUtf8(k.message));
  }
  // Starts only after the loop, whose messages would trip it.
  NoModalAllowed guard;
  form->ShellCommands().QuickViewItem(a);
  // The guard looks every 10 ms and only while events are processed, so this wait gives it time to
  // notice a dialog.
  QTest::qWait(30);
}

// The desktop answers late, while another dialog is open: the message waits
// for that dialog to close instead of opening over it.
TEST_F(ShellTest, ALateFailureIsShownOnceNoDialogIsOpen) {
  launcher.holdReplies = true;
  {
    // Ends with this block, before the message that the test does expect.
    NoModalAllowed guard;
    form->ShellCommands().OpenItem(Child(Work(), "a.txt"));
  }
  ASSERT_TRUE(launcher.held);
  QDialog other(form.get());
  other.setWindowModality(Qt::WindowModal);
  QString shown;
  bool shownOverOther = false;
  AnswerModal<TDlgMsg>([&](TDlgMsg* d) {
    shown = d->lblMsg->text();
    shownOverOther = other.isVisible();
    d->close();
  });
  // Fires once exec() below runs its event loop, so the failure arrives while the other dialog is
  // open. The 300 ms that follow give a message that does not wait time to appear over it.
  QTimer::singleShot(0, &other, [&] {
    launcher.held(false);
    QTimer::singleShot(300, &other, [&] { other.close(); });
  });
  other.exec();
  // Returns as soon as the message has been read; the long limit only matters to a run that fails.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 60000));
  EXPECT_FALSE(shownOverOther);
  EXPECT_EQ(shown, QStringLiteral("このファイルは開けません（対応ｱﾌﾟﾘｹｰｼｮﾝがありません）"));
}

TEST_F(ShellTest, NothingSelectedOrNoViewerStartsNothing) {
  NoModalAllowed guard;
  form->ShellCommands().OpenItem(nullptr);
  form->ShellCommands().QuickViewItem(nullptr);
  form->ShellCommands().ExploreItem(nullptr);
  // The null entry above was tried with a viewer set, and here a real file is tried without one,
  // so each condition is tested by itself.
  QuickViewerPath.clear();
  form->ShellCommands().QuickViewItem(Child(Work(), "a.txt"));
  EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(ShellTest, TheSystemsMajorVersionIsRead) {
  form->ShellCommands().GetOSVersion();
  EXPECT_GT(OSMajorVersion, 0);
}

// 2,000,000 clusters of 4096 bytes, a quarter free: every byte figure is
// above 4 GB.
void SetLargeDrive() {
  DriveInfo = TDriveInfo{};
  DriveInfo.Letter = "/media/USB";
  DriveInfo.MountPoint = "/media/USB";
  DriveInfo.DriveType = kDriveRemovable;
  DriveInfo.SectorsPerCluster = 1;
  DriveInfo.BytesPerSector = 4096;
  DriveInfo.ClusterBytes = 4096;
  DriveInfo.TotalClusters = 2000000;
  DriveInfo.UsedClusters = 1500000;
  DriveInfo.FreeClusters = 500000;
  DriveInfo.Compressed = true;
  // The digit grouping in the expected texts then does not depend on the machine's locale.
  SystemLocale() = LocaleFormat{};
}

TEST(DriveInfoDialog, FiguresOfADriveAbove4GB) {
  // DriveInfo is shared by the whole program, so the copy is put back at the end.
  const TDriveInfo saved = DriveInfo;
  SetLargeDrive();
  auto* dialog = new TDlgDrvInfo(nullptr);
  dialog->ShowFigures();
  EXPECT_EQ(dialog->lblDrive->text(), QStringLiteral("/media/USB"));
  EXPECT_EQ(dialog->lblDriveType->text(), QStringLiteral("リムーバブル"));
  EXPECT_EQ(dialog->lblCompressed->text(), QStringLiteral("圧縮ディスク"));
  EXPECT_EQ(dialog->lblCluBytes->text(), QStringLiteral("   4,096"));
  EXPECT_EQ(dialog->lblTotalClu->text(), QStringLiteral("    2,000,000"));
  // 1,500,000 clusters * 4096 bytes, padded with blanks to 15 characters; the zero further down
  // keeps that width.
  EXPECT_EQ(dialog->lblUsedBytes->text(), QStringLiteral("  6,144,000,000"));
  EXPECT_EQ(dialog->lblFreeBytes->text(), QStringLiteral("  2,048,000,000"));
  EXPECT_EQ(dialog->lblTotalBytes->text(), QStringLiteral("  8,192,000,000"));
  // 1,500,000 of 2,000,000 clusters are used.
  EXPECT_EQ(dialog->Gauge1->progress(), 75);

  // The figures follow DriveInfo at every paint.
  DriveInfo.Compressed = false;
  DriveInfo.UsedClusters = 0;
  DriveInfo.FreeClusters = 2000000;
  // Rendering runs the paint code without showing the dialog, and ShowFigures is not called again,
  // so the new texts can only come from painting.
  dialog->grab();  // paints it
  EXPECT_EQ(dialog->lblCompressed->text(), QString());
  EXPECT_EQ(dialog->lblUsedBytes->text(), QStringLiteral("              0"));
  EXPECT_EQ(dialog->Gauge1->progress(), 0);
  delete dialog;
  DriveInfo = saved;
}

TEST(DriveInfoDialog, DriveTypeTexts) {
  struct Case {
    uint32_t type;
    const char* text;
  };
  // Types 2 to 6 have names of their own; the values on either side share the text for unknown.
  for (const Case& k :
       {Case{0, "不明"}, Case{1, "不明"}, Case{2, "リムーバブル"}, Case{3, "固定ディスク"},
        Case{4, "リモートディスク"}, Case{5, "ＣＤ－ＲＯＭ"}, Case{6, "ＲＡＭディスク"}, Case{7, "不明"}})
    EXPECT_EQ(DriveTypeText(k.type), QString::fromUtf8(k.text)) << k.type;
}

TEST_F(ShellTest, UsageDisplayShowsTheDriveAndOpensItsDialog) {
  const TDriveInfo saved = DriveInfo;
  // Hidden first, so that the checks after the callback prove that it shows them. isHidden() tells
  // the widget's own state, whether or not the window is on screen.
  form->Drives().HideDriveUsage();
  EXPECT_TRUE(form->Drives().gagDrive()->isHidden());
  EXPECT_TRUE(form->Drives().lblUsage()->isHidden());
  EXPECT_TRUE(form->Drives().btnDriveInfo()->isHidden());

  SetLargeDrive();
  ASSERT_NE(DriveUsageChanged, nullptr);
  DriveUsageChanged();  // as QueryDrive does after a success
  EXPECT_FALSE(form->Drives().gagDrive()->isHidden());
  EXPECT_FALSE(form->Drives().lblUsage()->isHidden());
  EXPECT_FALSE(form->Drives().btnDriveInfo()->isHidden());
  EXPECT_EQ(form->Drives().gagDrive()->value(), 75);
  EXPECT_EQ(form->Drives().gagDrive()->text(), QStringLiteral("75%"));

  QString drive;
  // Must be waiting before the click that opens the dialog.
  AnswerModal<TDlgDrvInfo>([&](TDlgDrvInfo* d) {
    drive = d->lblDrive->text();
    Click(d, QStringLiteral("OK"));
  });
  form->Drives().btnDriveInfo()->click();
  EXPECT_EQ(drive, QStringLiteral("/media/USB"));
  DriveInfo = saved;
}

}  // namespace
}  // namespace fileops_test
