// Move to the Trash on a tmpfs drive read into the window: the question, the
// drive's .Trash-UID folder, the model's totals and the views after it.
#include <sys/mount.h>

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "../core/program_output.h"
#include "fileops/qt/TDlgDelete.h"
#include "fileops_fixture.h"
#include "main_window_parts.h"
#include "mainwindow/qt/status_panels.h"
#include "mainwindow/status_text.h"
#include "modal_answer.h"
#include "scan/qt/progress.h"

namespace fileops_test {
namespace {

const QString kQuestion = QStringLiteral("ゴミ箱へ移動します：");

// The fixture's tree on a tmpfs mounted over its folder, with the home Trash
// elsewhere, so that entries go to the drive's own .Trash-UID.
class TrashTest : public FormWithTree {
 protected:
  void PrepareFolder() override {
    if (mount("tmpfs", root.c_str(), "tmpfs", 0, "size=4m") != 0) {
      skipped_ = std::strerror(errno);
      return;
    }
    mounted_ = true;
    savedDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
  }
  void SetUp() override {
    FormWithTree::SetUp();
    if (!mounted_) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << skipped_;
    trash = root / (".Trash-" + std::to_string(geteuid()));
  }
  void TearDown() override {
    if (mounted_) {
      qputenv("XDG_DATA_HOME", savedDataHome_);
      umount2(root.c_str(), MNT_DETACH);
    }
    FormWithTree::TearDown();
  }

  // Answers the question with `button` and returns its title and text.
  static void Answer(const QString& button, QStringList* asked) {
    AnswerModal<TDlgDelete>([button, asked](TDlgDelete* dialog) {
      *asked << dialog->windowTitle() << dialog->lblName->text();
      Click(dialog, button);
    });
  }
  QString Counts() const { return form->Status().StatusBar1()->PanelText(1); }

  fs::path trash;

 private:
  QTemporaryDir dataHome_;
  QByteArray savedDataHome_;
  std::string skipped_;
  bool mounted_ = false;
};

// The drive's Trash lies inside the read: the move is a rename, so the bytes
// stay on the drive and the Trash folder is shown as the disk has it.
TEST_F(TrashTest, ANonEmptyDirectoryGoesWholeIntoTheTrashTheReadShows) {
  Options.Cluster = ClusterKind::Drive;  // the allocated space, as du counts it
  RecomputeOccupancy(&Root);
  s_flinfo* work = Work();
  const int64_t workSize = work->totsize();
  form->Tree().SelectTreeNode(work);
  form->Commands().UpdateCommandEnabling();
  ASSERT_TRUE(form->Commands().Action(CommandId::Trash)->isEnabled());

  QStringList asked;
  Answer(QStringLiteral("OK"), &asked);
  form->Commands().Action(CommandId::Trash)->trigger();

  EXPECT_EQ(asked,
            (QStringList{QStringLiteral("ｺﾞﾐ箱へ移動"), kQuestion + QString::fromStdString(PathOf("WORK"))}));
  EXPECT_FALSE(fs::exists(root / "WORK"));
  EXPECT_EQ(fs::file_size(trash / "files" / "WORK" / "onlyfiles" / "x.txt"), 10u);
  EXPECT_TRUE(fs::exists(trash / "info" / "WORK.trashinfo"));
  s_flinfo* shown = Child(&Root, trash.filename().string());
  ASSERT_NE(shown, nullptr);
  s_flinfo* files = Child(shown, "files");
  s_flinfo* info = Child(shown, "info");
  ASSERT_TRUE(files != nullptr && info != nullptr);
  ASSERT_NE(Child(files, "WORK"), nullptr);
  EXPECT_EQ(Child(files, "WORK")->totsize(), workSize);
  EXPECT_EQ(Child(info, "WORK.trashinfo")->size, int64_t(fs::file_size(trash / "info" / "WORK.trashinfo")));
  for (const auto& [node, path] : {std::pair{&Root, root}, {shown, trash}, {files, trash / "files"}})
    EXPECT_EQ(node->totclsize(), DuBytes(path.string())) << path;
  EXPECT_EQ(Root.count(), 2);
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  EXPECT_EQ(form->Tree().TreeRowOf(work), -1);

  // A second move finds the Trash in the model and reads it again.
  Answer(QStringLiteral("OK"), &asked);
  form->Trash().TrashItem(Child(&Root, "top.txt"));
  EXPECT_NE(Child(Child(Child(&Root, trash.filename().string()), "files"), "top.txt"), nullptr);
  EXPECT_EQ(Root.count(), 1);
  EXPECT_EQ(Root.totclsize(), DuBytes(root.string()));
}

// A Cancel pressed in an earlier read's dialog belongs to that read: the
// Trash folder's read after a move, which shows no dialog, still happens.
TEST_F(TrashTest, ACancelOfAnEarlierReadDoesNotStopTheTrashFolderBeingRead) {
  Options.Cluster = ClusterKind::Drive;
  RecomputeOccupancy(&Root);
  ShowProgress(form.get());
  QTest::mouseClick(FormProcessing->btnCancel, Qt::LeftButton);
  CloseProgress();

  QStringList asked;
  Answer(QStringLiteral("OK"), &asked);
  form->Trash().TrashItem(Child(&Root, "top.txt"));

  s_flinfo* shown = Child(&Root, trash.filename().string());
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(Child(Child(shown, "files"), "top.txt"), nullptr);
  EXPECT_EQ(Root.totclsize(), DuBytes(root.string()));
}

TEST_F(TrashTest, AnEntryInATrashIsRefusedAndDeleteStillRemovesIt) {
  fs::create_directories(trash / "files" / "old");
  fs::create_directories(trash / "info");
  Write(trash.filename().string() + "/files/old/left.txt", 300);
  Read();
  s_flinfo* left = Child(Child(Child(Child(&Root, trash.filename().string()), "files"), "old"), "left.txt");
  ASSERT_NE(left, nullptr);
  QString message;
  AnswerModal<TDlgDelete>([&message](TDlgDelete* dialog) {
    AnswerModal<TDlgMsg>([&message](TDlgMsg* shown) {
      message = shown->lblMsg->text();
      Click(shown, QStringLiteral("OK"));
    });
    Click(dialog, QStringLiteral("OK"));
  });
  form->Trash().TrashItem(left);
  EXPECT_EQ(message, QStringLiteral("ゴミ箱の中のファイルはゴミ箱へ移動できません"));
  EXPECT_TRUE(fs::exists(trash / "files" / "old" / "left.txt"));
  EXPECT_TRUE(fs::is_empty(trash / "info"));

  QStringList asked;
  Answer(QStringLiteral("OK"), &asked);
  form->Deletion().DeleteItem(left);
  EXPECT_FALSE(fs::exists(trash / "files" / "old" / "left.txt"));
}

// Trashing the current directory or a path line above it shows that entry's
// parent.
TEST_F(TrashTest, TheCurrentDirectoryOrAnAncestorLeavesItsParentCurrent) {
  struct Case {
    const char* what;
    const char* current;  // below WORK
    bool trashWork;       // else the current directory itself
  };
  for (const Case& c : {Case{"an ancestor of the current directory", "onlyfiles", true},
                        Case{"the current directory", "empty", false}}) {
    SCOPED_TRACE(c.what);
    Read();
    s_flinfo* work = Work();
    s_flinfo* current = Child(work, c.current);
    form->Tree().ShowDirectory(current);
    s_flinfo* moved = c.trashWork ? work : current;
    form->Tree().SelectTreeNode(moved);
    QStringList asked;
    Answer(QStringLiteral("OK"), &asked);
    form->Commands().Action(CommandId::Trash)->trigger();

    EXPECT_FALSE(fs::exists(root / "WORK" / c.current));
    EXPECT_EQ(form->State().CurrentNode(), c.trashWork ? &Root : work);
    EXPECT_EQ(form->Tree().TreeRowOf(moved), -1);
    EXPECT_EQ(form->Tree().TreeNodeAt(0), &Root);
    if (c.trashWork) fs::rename(trash / "files" / "WORK", root / "WORK");
  }
}

TEST_F(TrashTest, CancelMovesNothingAndAFailureShowsTheDeleteMessage) {
  s_flinfo* top = Child(&Root, "top.txt");
  const int64_t rootSize = Root.totsize();
  QStringList asked;
  Answer(QStringLiteral("Cancel"), &asked);
  form->Trash().TrashItem(top);
  EXPECT_TRUE(fs::exists(root / "top.txt"));
  EXPECT_EQ(Root.totsize(), rootSize);

  // top.txt became a directory since the read: nothing is moved.
  fs::remove(root / "top.txt");
  fs::create_directory(root / "top.txt");
  QString message;
  AnswerModal<TDlgDelete>([&message](TDlgDelete* dialog) {
    AnswerModal<TDlgMsg>([&message](TDlgMsg* shown) {
      message = shown->lblMsg->text();
      Click(shown, QStringLiteral("OK"));
    });
    Click(dialog, QStringLiteral("OK"));
  });
  form->Trash().TrashItem(top);
  EXPECT_EQ(message, QStringLiteral("なぜかわかりませんが、ファイルが削除できませんでした"));
  EXPECT_TRUE(fs::is_directory(root / "top.txt"));
  EXPECT_EQ(Root.totsize(), rootSize);
  EXPECT_NE(form->Tree().TreeRowOf(top), -1);

  NoModalAllowed guard;
  form->Trash().TrashItem(&Root);
  form->Trash().TrashItem(nullptr);
}

TEST_F(TrashTest, AFailureOfTheSystemAddsItsReason) {
  ASSERT_EQ(mount(nullptr, root.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  QString message;
  AnswerModal<TDlgDelete>([&message](TDlgDelete* dialog) {
    AnswerModal<TDlgMsg>([&message](TDlgMsg* shown) {
      message = shown->lblMsg->text();
      Click(shown, QStringLiteral("OK"));
    });
    Click(dialog, QStringLiteral("OK"));
  });
  form->Trash().TrashItem(Child(&Root, "top.txt"));
  EXPECT_EQ(message, QStringLiteral("なぜかわかりませんが、ファイルが削除できませんでした\n") +
                         QString::fromLocal8Bit(std::strerror(EROFS)));
  EXPECT_TRUE(fs::exists(root / "top.txt"));
}

}  // namespace
}  // namespace fileops_test
