// The exclude patterns dialog and its command.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "modal_answer.h"
#include "settings/exclude_settings.h"
#include "settings/qt/TDlgExclude.h"
#include "settings/qt/exclude_controller.h"
#include "ui/qt/folder_images.h"
#include "window_fixture.h"

namespace {

// Both rule sets are globals shared by the whole test program, so each test gets known values and
// puts the old ones back afterwards.
class ExcludeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SavedExclusions;
    run_ = RunExclusions;
    // A pattern that is no valid text, and the command line's rules in force.
    SavedExclusions = {{"*.o", "b\xff*"}, false};
    // The run's rules differ from the saved ones in both the patterns and the flag, so a test can
    // tell which set the dialog shows and which it changes.
    RunExclusions = {{"from the command line"}, true};
  }
  void TearDown() override {
    SavedExclusions = saved_;
    RunExclusions = run_;
  }
  ExcludeRules saved_, run_;
};

TEST_F(ExcludeDialogTest, OkMakesTheTypedPatternsTheSavedAndTheRunsRules) {
  // The checks inside the callback run only if the dialog appears; this flag keeps the test from
  // passing without them.
  bool seen = false;
  AnswerModal<TDlgExclude>([&](TDlgExclude* d) {
    seen = true;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("除外ﾊﾟﾀｰﾝ"));
    EXPECT_EQ(d->OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(d->CancelBtn->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(d->lblNextRead->text(), QStringLiteral("変更は次の読み込みから有効になります。"));
    // The dialog shows the saved rules, not the run's: one pattern per line, with the invalid byte
    // displayed as U+FFFD.
    EXPECT_EQ(d->memPatterns->toPlainText(), QStringLiteral("*.o\nb\uFFFD*"));
    EXPECT_FALSE(d->chkCaches->isChecked());
    // Blank lines go, blanks within a line stay, an untouched line keeps its bytes.
    d->memPatterns->setPlainText(QStringLiteral("node_modules\n\n  lib [v2]\nb\uFFFD*\n日本?\n"));
    QTest::mouseClick(d->chkCaches, Qt::LeftButton);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  });
  // Returns after the dialog has closed, so the globals can be compared right away.
  ExcludeController(nullptr).ShowExcludeDialog();
  ASSERT_TRUE(seen);
  // The line typed as b, U+FFFD, * equals the one that was shown, so it maps back to its original
  // byte 0xFF and not to the three bytes of U+FFFD.
  const ExcludeRules expected{{"node_modules", "  lib [v2]", "b\xff*", "日本?"}, true};
  EXPECT_EQ(SavedExclusions, expected);
  EXPECT_EQ(RunExclusions, expected);
}

TEST_F(ExcludeDialogTest, CancelChangesNothing) {
  const ExcludeRules saved = SavedExclusions, run = RunExclusions;
  // Both ways out are tried after the patterns and the box were changed, so there is something to
  // discard.
  for (bool escape : {false, true}) {
    AnswerModal<TDlgExclude>([&](TDlgExclude* d) {
      d->memPatterns->setPlainText(QStringLiteral("other"));
      d->chkCaches->setChecked(true);
      if (escape) {
        QTest::keyClick(d, Qt::Key_Escape);
      } else {
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
      }
    });
    ExcludeController(nullptr).ShowExcludeDialog();
    EXPECT_EQ(SavedExclusions, saved) << escape;
    EXPECT_EQ(RunExclusions, run) << escape;
  }
}

// The ｵﾌﾟｼｮﾝ menu's item opens the dialog; the next read leaves out what it
// names, and the tree shows it so.
class ExcludeCommandTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Stored before the skip below: TearDown also runs for a skipped test and must have real
    // values to restore.
    saved_ = SavedExclusions;
    run_ = RunExclusions;
    SavedExclusions = RunExclusions = {};
    if (!drive.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount rights)";
    drive.File("keep/a.txt", 100);
    drive.File("build/out.bin", 5000);
    drive.File("b.o", 700);
  }
  void TearDown() override {
    // The window's own teardown goes first, while the rules of this test are still in force.
    MainWindowTest::TearDown();
    SavedExclusions = saved_;
    RunExclusions = run_;
  }
  ExcludeRules saved_, run_;
  TmpfsDrive drive;
};

TEST_F(ExcludeCommandTest, TheNextReadLeavesOutWhatTheDialogNames) {
  Create();
  ShowAndActivate();
  ChooseDrive(drive);
  QAction* item = form->Commands().Action(CommandId::Exclude);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("除外ﾊﾟﾀｰﾝ(&E)..."));
  ASSERT_TRUE(item->isEnabled());
  AnswerModal<TDlgExclude>([](TDlgExclude* d) {
    d->memPatterns->setPlainText(QStringLiteral("build\n*.o"));
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  });
  item->trigger();
  // OK changes only the rules; the tree follows with the read started below.
  EXPECT_EQ(SavedExclusions, (ExcludeRules{{"build", "*.o"}, false}));

  form->Drives().BtnStart()->click();
  ASSERT_EQ(form->State().CurrentNode(), &Root);
  // Gives the line of an entry by its name, or -1 if no line has it.
  const auto row = [this](std::string_view name) {
    for (int r = 0; r < form->Tree().TreeRowCount(); ++r)
      if (form->Tree().TreeNodeAt(r)->name() == name) return r;
    return -1;
  };
  // Excluded entries keep their lines in the tree. This must hold before the rows are passed on to
  // TreePicture.
  for (const char* name : {"build", "b.o", "keep"}) ASSERT_GE(row(name), 0) << name;
  EXPECT_EQ(form->Tree().TreePicture(row("build")), kImageExcludedFolder);
  EXPECT_EQ(form->Tree().TreePicture(row("b.o")), kImageExcludedPage);
  EXPECT_EQ(form->Tree().TreePicture(row("keep")), kImageClosedFolder);
  // Only keep/a.txt counts. Without the rules the total would be 100 + 5,000 + 700 = 5,800 bytes.
  EXPECT_EQ(Root.totsize(), 100);
  // One file and one directory, keep and its a.txt: build and b.o are shown but not counted.
  EXPECT_EQ(CountFiles(&Root), 1);
  EXPECT_EQ(CountDirs(&Root), 1);
}

}  // namespace
