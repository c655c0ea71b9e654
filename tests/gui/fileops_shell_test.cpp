// Open, quick view and explore through a substituted launcher, and the
// drive's usage display and information dialog.
#include <QProgressBar>
#include <QTest>

#include "fileops/launcher.h"
#include "fileops/qt/desktop_launcher.h"
#include "fileops/shell_lookups.h"
#include "fileops_fixture.h"
#include "modal_answer.h"
#include "model/text_format.h"
#include "scan/drive_info.h"
#include "scan/qt/TDlgDrvInfo.h"

namespace fileops_test {
namespace {

struct Call {
  std::string verb, target, parameters, workingDirectory;
  bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << '(' << c.verb << ", " << c.target << ", " << c.parameters << ", " << c.workingDirectory
             << ')';
}

class RecordingLauncher : public Launcher {
 public:
  bool Execute(const std::string& verb, const std::string& target, const std::string& parameters,
               const std::string& workingDirectory) override {
    calls.push_back({verb, target, parameters, workingDirectory});
    return succeed;
  }
  std::vector<Call> calls;
  bool succeed = true;
};

class ShellTest : public FormWithTree {
 protected:
  void SetUp() override {
    FormWithTree::SetUp();
    form->ShellLauncher = &launcher;
    QuickViewerPath = kPreviewerService;
  }
  void TearDown() override {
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
    Call expected;
  };
  s_flinfo* work = Work();
  s_flinfo* a = Child(work, "a.txt");
  s_flinfo* top = Child(&Root, "top.txt");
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
    launcher.calls.clear();
    NoModalAllowed guard;
    switch (k.command) {
      case Open: form->OpenItem(k.item); break;
      case QuickView: form->QuickViewItem(k.item); break;
      case Explore: form->ExploreItem(k.item); break;
    }
    EXPECT_EQ(launcher.calls, std::vector<Call>{k.expected});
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
      {"open", [&] { form->OpenItem(a); }, "このファイルは開けません（対応ｱﾌﾟﾘｹｰｼｮﾝがありません）"},
      {"explore", [&] { form->ExploreItem(a); }, "エクスプローラ起動に失敗しました"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QString shown;
    AnswerModal<TDlgMsg>([&](TDlgMsg* d) {
      shown = d->lblMsg->text();
      d->close();
    });
    k.command();
    EXPECT_EQ(shown, QString::fromUtf8(k.message));
  }
  NoModalAllowed guard;
  form->QuickViewItem(a);
  QTest::qWait(30);
}

TEST_F(ShellTest, NothingSelectedOrNoViewerStartsNothing) {
  NoModalAllowed guard;
  form->OpenItem(nullptr);
  form->QuickViewItem(nullptr);
  form->ExploreItem(nullptr);
  QuickViewerPath.clear();
  form->QuickViewItem(Child(Work(), "a.txt"));
  EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(ShellTest, SystemIsNeverTheOneWithoutExplorer) {
  form->GetOSVersion();
  EXPECT_FALSE(form->IsNT3);
  EXPECT_GT(OSMajorVersion, 0);
}

// 2,000,000 clusters of 4096 bytes, a quarter free: every byte figure is
// above 4 GB.
void SetLargeDrive() {
  DriveInfo = TDriveInfo{};
  DriveInfo.Letter = "/media/USB";
  DriveInfo.DriveType = kDriveRemovable;
  DriveInfo.SectorsPerCluster = 1;
  DriveInfo.BytesPerSector = 4096;
  DriveInfo.ClusterBytes = 4096;
  DriveInfo.TotalClusters = 2000000;
  DriveInfo.UsedClusters = 1500000;
  DriveInfo.FreeClusters = 500000;
  DriveInfo.Compressed = true;
  SystemLocale() = LocaleFormat{};
}

TEST(DriveInfoDialog, FiguresOfADriveAbove4GB) {
  const TDriveInfo saved = DriveInfo;
  SetLargeDrive();
  auto* dialog = new TDlgDrvInfo(nullptr);
  dialog->ShowFigures();
  EXPECT_EQ(dialog->lblDrive->text(), QStringLiteral("/media/USB"));
  EXPECT_EQ(dialog->lblDriveType->text(), QStringLiteral("リムーバブル"));
  EXPECT_EQ(dialog->lblCompressed->text(), QStringLiteral("圧縮ディスク"));
  EXPECT_EQ(dialog->lblCluBytes->text(), QStringLiteral("   4,096"));
  EXPECT_EQ(dialog->lblTotalClu->text(), QStringLiteral("    2,000,000"));
  EXPECT_EQ(dialog->lblUsedBytes->text(), QStringLiteral("  6,144,000,000"));
  EXPECT_EQ(dialog->lblFreeBytes->text(), QStringLiteral("  2,048,000,000"));
  EXPECT_EQ(dialog->lblTotalBytes->text(), QStringLiteral("  8,192,000,000"));
  EXPECT_EQ(dialog->Gauge1->progress(), 75);

  // The figures follow DriveInfo at every paint.
  DriveInfo.Compressed = false;
  DriveInfo.UsedClusters = 0;
  DriveInfo.FreeClusters = 2000000;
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
  for (const Case& k :
       {Case{0, "不明"}, Case{1, "不明"}, Case{2, "リムーバブル"}, Case{3, "固定ディスク"},
        Case{4, "リモートディスク"}, Case{5, "ＣＤ－ＲＯＭ"}, Case{6, "ＲＡＭディスク"}, Case{7, "不明"}})
    EXPECT_EQ(DriveTypeText(k.type), QString::fromUtf8(k.text)) << k.type;
}

TEST_F(ShellTest, UsageDisplayShowsTheDriveAndOpensItsDialog) {
  const TDriveInfo saved = DriveInfo;
  form->HideDriveUsage();
  EXPECT_TRUE(form->gagDrive->isHidden());
  EXPECT_TRUE(form->lblUsage->isHidden());
  EXPECT_TRUE(form->btnDriveInfo->isHidden());

  SetLargeDrive();
  ASSERT_NE(DriveUsageChanged, nullptr);
  DriveUsageChanged();  // as QueryDrive does after a success
  EXPECT_FALSE(form->gagDrive->isHidden());
  EXPECT_FALSE(form->lblUsage->isHidden());
  EXPECT_FALSE(form->btnDriveInfo->isHidden());
  EXPECT_EQ(form->gagDrive->value(), 75);
  EXPECT_EQ(form->gagDrive->text(), QStringLiteral("75%"));

  QString drive;
  AnswerModal<TDlgDrvInfo>([&](TDlgDrvInfo* d) {
    drive = d->lblDrive->text();
    Click(d, QStringLiteral("OK"));
  });
  form->btnDriveInfo->click();
  EXPECT_EQ(drive, QStringLiteral("/media/USB"));
  DriveInfo = saved;
}

}  // namespace
}  // namespace fileops_test
