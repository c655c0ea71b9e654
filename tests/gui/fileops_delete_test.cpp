// The delete command on a tree read from a temporary folder: the disk, the
// model and the views after each answer.
#include <sys/mount.h>

#include <QAction>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <cstring>

#include "chart/pie_slices.h"
#include "fileops/qt/TDlgDelete.h"
#include "fileops_fixture.h"
#include "mainwindow/qt/status_panels.h"
#include "mainwindow/status_text.h"
#include "modal_answer.h"
#include "scan/drive_info.h"

namespace fileops_test {
namespace {

// The messages are compared as whole texts. Where the system gives a reason, it follows
// kNotDeleted on a second line.
const QString kNotEmpty = QStringLiteral("空でないディレクトリは削除できません");
const QString kNotDeleted = QStringLiteral("なぜかわかりませんが、ファイルが削除できませんでした");
const QString kAttributeQuestion =
    QStringLiteral("読み込み専用ﾌｧｲﾙ、隠しﾌｧｲﾙ又はｼｽﾃﾑﾌｧｲﾙですが削除してよいですか？");

// Answers the next message dialog with OK and keeps its text.
void ExpectMessage(QString* seen) {
  // Only arms the answer and returns at once, so the string behind seen must live until the dialog
  // has come. The text is read before the click that closes the dialog.
  AnswerModal<TDlgMsg>([seen](TDlgMsg* dialog) {
    *seen = dialog->lblMsg->text();
    Click(dialog, QStringLiteral("OK"));
  });
}

class DeleteTest : public FormWithTree {
 protected:
  // Panel 1 holds the counts of files and directories below the current directory.
  QString Counts() const { return form->Status().StatusBar1()->PanelText(1); }
};

TEST_F(DeleteTest, FileLeavesTheDiskAndEveryTotalAndCount) {
  s_flinfo* work = Work();
  form->Tree().ShowDirectory(work);
  s_flinfo* a = Child(work, "a.txt");
  // Taken before the delete, since the checks compare differences for both the directory and the
  // root above it.
  const int64_t workSize = work->totsize(), workOcc = work->totclsize();
  const int64_t rootSize = Root.totsize(), rootOcc = Root.totclsize();
  const int rows = form->Tree().TreeRowCount();
  // The three files include onlyfiles/x.txt, so the count reaches into subdirectories; the two
  // directories are onlyfiles and empty.
  ASSERT_EQ(Counts(), QString::fromStdString(StatusCountsText(3, 2)));

  DriveInfo.TotalClusters = 0;  // the delete queries the drive again
  // Hidden by hand, so that finding it visible later proves the drive display was refreshed.
  form->Drives().gagDrive()->hide();

  QStringList asked;
  AnswerDeletes({QStringLiteral("OK")}, &asked);
  form->Deletion().DeleteItem(a);

  EXPECT_EQ(asked,
            QStringList{QStringLiteral("削除します：") + QString::fromStdString(PathOf("WORK/a.txt"))});
  EXPECT_FALSE(fs::exists(root / "WORK" / "a.txt"));
  EXPECT_EQ(work->totsize(), workSize - 5000);
  // The 5,000 bytes of a.txt fill two clusters of 4,096, so the occupied size drops by 8,192.
  EXPECT_EQ(work->totclsize(), workOcc - 8192);
  EXPECT_EQ(Root.totsize(), rootSize - 5000);
  EXPECT_EQ(Root.totclsize(), rootOcc - 8192);
  // This counts direct entries only: b.txt, empty and onlyfiles remain.
  EXPECT_EQ(work->count(), 3);
  EXPECT_EQ(form->State().CurrentNode(), work);
  EXPECT_EQ(form->Tree().TreeRowOf(a), -1);
  EXPECT_EQ(form->Tree().TreeRowCount(), rows - 1);
  EXPECT_EQ(Counts(), QString::fromStdString(StatusCountsText(2, 2)));
  EXPECT_GT(DriveInfo.TotalClusters, 0u);
  EXPECT_FALSE(form->Drives().gagDrive()->isHidden());
}

// The commands act on the shared selection: it must never name a node that
// left the tree, whether its line went (a delete) or the whole tree did.
TEST_F(DeleteTest, TheSharedSelectionNeverOutlivesItsLine) {
  s_flinfo* work = Work();
  form->Tree().ShowDirectory(work);
  s_flinfo* a = Child(work, "a.txt");
  form->Tree().SelectTreeNode(a);
  ASSERT_EQ(form->State().SelectedNode(), a);

  QStringList asked;
  AnswerDeletes({QStringLiteral("OK")}, &asked);
  // The action takes no node, so it works on the shared selection, unlike the direct DeleteItem
  // calls of the other tests.
  form->Commands().Action(CommandId::Delete)->trigger();
  ASSERT_EQ(asked.size(), 1);
  // Whatever line the view selects next, the shared selection must name the same node.
  EXPECT_EQ(form->State().SelectedNode(), form->Tree().SelectedNode());
  EXPECT_NE(form->State().SelectedNode(), a);

  form->Tree().SelectTreeNode(Child(work, "b.txt"));
  // Clearing the tree drops the selected and the current node together, and the delete action and
  // its button are disabled with them.
  form->Tree().ClearTree();
  EXPECT_EQ(form->State().SelectedNode(), nullptr);
  EXPECT_EQ(form->State().CurrentNode(), nullptr);
  EXPECT_FALSE(form->Commands().Action(CommandId::Delete)->isEnabled());
  EXPECT_FALSE(form->Commands().Button(CommandId::Delete)->isEnabled());
}

TEST_F(DeleteTest, AnythingButOkDeletesNothing) {
  struct Case {
    const char* what;
    std::function<void(TDlgDelete*)> answer;
  };
  // Enter is among the refusals because the keyboard focus starts on Cancel.
  const Case cases[] = {
      {"Cancel", [](TDlgDelete* d) { Click(d, QStringLiteral("Cancel")); }},
      {"Enter", [](TDlgDelete* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); }},
      {"Esc", [](TDlgDelete* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); }},
      {"close box", [](TDlgDelete* d) { d->close(); }},
  };
  s_flinfo* work = Work();
  form->Tree().ShowDirectory(work);
  s_flinfo* b = Child(work, "b.txt");
  const int64_t rootSize = Root.totsize();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    AnswerModal<TDlgDelete>(k.answer);
    form->Deletion().DeleteItem(b);
    EXPECT_TRUE(fs::exists(root / "WORK" / "b.txt"));
    EXPECT_EQ(Root.totsize(), rootSize);
    EXPECT_NE(form->Tree().TreeRowOf(b), -1);
  }
}

// Only OK, clicked or reached with Tab, confirms.
TEST_F(DeleteTest, AskDeleteResults) {
  struct Case {
    const char* what;
    std::function<void(TDlgDelete*)> answer;
    int result;
  };
  // The focused widget is looked up again for each key, because Tab moves the focus. The sequence
  // is captured by value, since the returned function runs after this call has ended.
  auto keys = [](std::vector<Qt::Key> sequence) {
    return [sequence](TDlgDelete* d) {
      for (Qt::Key key : sequence) QTest::keyClick(d->focusWidget(), key);
    };
  };
  const Case cases[] = {
      {"OK clicked", [](TDlgDelete* d) { Click(d, QStringLiteral("OK")); }, 1},
      {"Cancel clicked", [](TDlgDelete* d) { Click(d, QStringLiteral("Cancel")); }, 2},
      {"Enter", keys({Qt::Key_Return}), 2},
      {"Space on Cancel", keys({Qt::Key_Space}), 2},
      {"Tab, Enter", keys({Qt::Key_Tab, Qt::Key_Return}), 1},
      {"Tab, Space", keys({Qt::Key_Tab, Qt::Key_Space}), 1},
      {"close box", [](TDlgDelete* d) { d->close(); }, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each flag starts at the opposite of what is expected, so the checks fail if the callback
    // never runs.
    bool cancelFocused = false, cancelDefault = false, okDefault = true;
    AnswerModal<TDlgDelete>([&, answer = k.answer](TDlgDelete* d) {
      // Focus and default button are read before the answer, which closes the dialog.
      cancelFocused = d->focusWidget() == d->CancelBtn;
      cancelDefault = d->CancelBtn->isDefault();
      okDefault = d->OKBtn->isDefault();
      answer(d);
    });
    // 1 means OK; Cancel, its keys and the close box give 2.
    EXPECT_EQ(form->Deletion().AskDelete(QStringLiteral("削除します：/x")), k.result);
    EXPECT_TRUE(cancelFocused);
    EXPECT_TRUE(cancelDefault);
    EXPECT_FALSE(okDefault);
  }
}

TEST_F(DeleteTest, LongPathWidensTheQuestion) {
  int width = 0;
  AnswerModal<TDlgDelete>([&](TDlgDelete* d) {
    width = d->width();
    d->close();
  });
  // The added 60 characters make the text too long for the usual width, so the dialog has to grow.
  form->Deletion().AskDelete(QStringLiteral("削除します：/") + QString(60, QChar('x')));
  EXPECT_GT(width, 445);
}

TEST_F(DeleteTest, ReadOnlyFileIsDeletedOnlyAfterBothQuestions) {
  struct Case {
    QStringList buttons;
    bool deleted;
  };
  // The buttons are the answers in order. A Cancel at the first question must keep the second from
  // being asked, so the number of questions equals the number of answers.
  for (const Case& k : {Case{{"Cancel"}, false}, Case{{"OK", "Cancel"}, false}, Case{{"OK", "OK"}, true}}) {
    SCOPED_TRACE(k.buttons.join(',').toStdString());
    Write("WORK/ro.txt", 300);
    fs::permissions(root / "WORK" / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    // Each round reads the changed folder again, and the node is looked up only after that,
    // because the read builds the nodes.
    Read();
    s_flinfo* ro = Child(Work(), "ro.txt");
    // The second question depends on this attribute, so the test stops here if the read did not
    // set it.
    ASSERT_NE(ro->attr & kAttrReadOnly, 0u);

    QStringList asked;
    AnswerDeletes(k.buttons, &asked);
    form->Deletion().DeleteItem(ro);

    ASSERT_EQ(asked.size(), k.buttons.size());
    if (asked.size() == 2) {
      EXPECT_EQ(asked[1], kAttributeQuestion);
    }
    EXPECT_EQ(fs::exists(root / "WORK" / "ro.txt"), !k.deleted);
    if (!k.deleted) {
      // Answering Cancel leaves the permissions as they were.
      EXPECT_EQ(fs::status(root / "WORK" / "ro.txt").permissions(),
                fs::perms::owner_read | fs::perms::group_read);
      // Cleared away so that the next round can write the file afresh; after a confirmed delete it
      // is already gone.
      fs::remove(root / "WORK" / "ro.txt");
    }
  }
}

TEST_F(DeleteTest, HiddenFileAsksTheSecondQuestionToo) {
  // The leading dot is what makes the file hidden; its permissions are left as they are.
  Write("WORK/.hidden", 5);
  Read();
  QStringList asked;
  AnswerDeletes({QStringLiteral("OK"), QStringLiteral("OK")}, &asked);
  form->Deletion().DeleteItem(Child(Work(), ".hidden"));
  EXPECT_EQ(asked.size(), 2);
  EXPECT_FALSE(fs::exists(root / "WORK" / ".hidden"));
}

TEST_F(DeleteTest, DirectoryWhoseFilesTheFilterHidesIsNotEmpty) {
  Options.Show = ShowKind::DirectoriesOnly;  // directories only
  s_flinfo* work = Work();
  form->Tree().ShowDirectory(work);
  s_flinfo* onlyfiles = Child(work, "onlyfiles");
  QString message;
  // Only the message is armed, not a question: a directory that is not empty is refused before
  // anyone is asked.
  ExpectMessage(&message);
  form->Deletion().DeleteItem(onlyfiles);
  EXPECT_EQ(message, kNotEmpty);
  EXPECT_TRUE(fs::exists(root / "WORK" / "onlyfiles" / "x.txt"));
  // All four entries are still in the model, the two files the view leaves out among them.
  EXPECT_EQ(work->count(), 4);
}

TEST_F(DeleteTest, EntryThatChangedOnTheDiskIsLeftAndReported) {
  // Both directories are empty when the tree is read, so the model lets them be deleted and the
  // disk decides.
  fs::create_directory(root / "WORK" / "gone");
  fs::create_directory(root / "WORK" / "filled");
  Read();
  s_flinfo* work = Work();
  form->Tree().ShowDirectory(work);
  struct Case {
    const char* what;
    const char* name;
    std::function<void()> change;
    int reason;  // what the system said, on the message's second line; 0: nothing
  };
  // In the first two cases the entry is no longer of the kind that was read, so it is left alone
  // and there is no system error to show. In the other two the removal itself fails, and its errno
  // text is appended.
  const Case cases[] = {
      {"file became a directory", "b.txt",
       [this] {
         fs::remove(root / "WORK" / "b.txt");
         fs::create_directory(root / "WORK" / "b.txt");
       },
       0},
      {"file became a link", "a.txt",
       [this] {
         fs::remove(root / "WORK" / "a.txt");
         // The link points at a real file, so the check on top.txt at the end shows that its
         // target was not touched.
         fs::create_symlink(root / "top.txt", root / "WORK" / "a.txt");
       },
       0},
      {"directory filled since the read", "filled", [this] { Write("WORK/filled/late.txt", 1); }, ENOTEMPTY},
      {"already gone", "gone", [this] { fs::remove(root / "WORK" / "gone"); }, ENOENT},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    s_flinfo* entry = Child(work, k.name);
    // Changed after the read, so the node describes something the disk no longer holds.
    k.change();
    const int64_t rootSize = Root.totsize(), rootOcc = Root.totclsize();
    const int rows = form->Tree().TreeRowCount();

    QStringList asked;
    QString message;
    AnswerModal<TDlgDelete>([&](TDlgDelete* d) {
      asked << d->lblName->text();
      // The message appears once OK is clicked, so it is armed from within the question.
      ExpectMessage(&message);
      Click(d, QStringLiteral("OK"));
    });
    form->Deletion().DeleteItem(entry);

    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(message, k.reason == 0 ? kNotDeleted
                                     : kNotDeleted + QLatin1Char('\n') +
                                           QString::fromLocal8Bit(std::strerror(k.reason)));
    // Sizes and lines stay as they were even for the entry that had already gone: a failed delete
    // leaves the model alone.
    EXPECT_EQ(Root.totsize(), rootSize);
    EXPECT_EQ(Root.totclsize(), rootOcc);
    EXPECT_EQ(form->Tree().TreeRowCount(), rows);
    EXPECT_NE(form->Tree().TreeRowOf(entry), -1);
  }
  EXPECT_TRUE(fs::is_directory(root / "WORK" / "b.txt"));
  EXPECT_TRUE(fs::is_regular_file(root / "top.txt"));
  EXPECT_TRUE(fs::exists(root / "WORK" / "filled" / "late.txt"));
}

TEST_F(DeleteTest, CurrentEmptyDirectoryGivesWayToItsParent) {
  s_flinfo* work = Work();
  s_flinfo* empty = Child(work, "empty");
  form->Tree().ShowDirectory(empty);
  ASSERT_EQ(form->State().CurrentNode(), empty);

  AnswerModal<TDlgDelete>([](TDlgDelete* d) { Click(d, QStringLiteral("OK")); });
  form->Deletion().DeleteItem(empty);

  EXPECT_FALSE(fs::exists(root / "WORK" / "empty"));
  // The current directory itself disappears, so the views have to move to a node that still
  // exists.
  EXPECT_EQ(form->State().CurrentNode(), work);
  EXPECT_EQ(form->Tree().TreeRowOf(empty), -1);
  EXPECT_EQ(work->count(), 3);
}

TEST_F(DeleteTest, RootAndNothingAskNothing) {
  // With no entries left, the root would pass as an empty directory, so its refusal cannot come
  // from the not-empty check.
  fs::remove_all(root / "WORK");
  fs::remove(root / "top.txt");
  Read();
  ASSERT_EQ(Root.child(), nullptr);
  {
    NoModalAllowed guard;
    form->Deletion().DeleteItem(&Root);
    form->Deletion().DeleteItem(nullptr);
    // Lets events run while the guard still exists, so that a dialog opened with a delay is
    // noticed too.
    QTest::qWait(30);
  }
  EXPECT_TRUE(fs::is_directory(root));
}

// On a read-only file system neither the permission nor the entry can
// change: the first failure ends the command.
TEST_F(DeleteTest, ReadOnlyFileOnAReadOnlyMountReportsTheAttributeFailure) {
  const std::string mountPoint = root.string();
  // Mounted over the test's own folder, so the files written next land in the new file system;
  // without the rights to mount, the test is skipped.
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
  struct Unmount {
    std::string at;
    // Runs on each way out of the test, also after a failed ASSERT, and before the fixture cleans
    // up the folder. MNT_DETACH lets the unmount succeed even if something still uses the mount.
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mountPoint};
  Write("ro.txt", 10);
  Write("plain.txt", 10);
  fs::permissions(root / "ro.txt", fs::perms::owner_read);
  // Only after the files and the permission are in place: nothing can be written once the mount is
  // read-only.
  ASSERT_EQ(mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  Read();

  QStringList asked;
  QString message;
  AnswerModal<TDlgDelete>([&](TDlgDelete* first) {
    asked << first->lblName->text();
    // A read-only file brings two questions. Each answer is armed before the click that leads to
    // the next dialog, with the failure message innermost.
    AnswerModal<TDlgDelete>([&](TDlgDelete* second) {
      asked << second->lblName->text();
      ExpectMessage(&message);
      Click(second, QStringLiteral("OK"));
    });
    Click(first, QStringLiteral("OK"));
  });
  form->Deletion().DeleteItem(Child(&Root, "ro.txt"));

  EXPECT_EQ(asked.size(), 2);
  // The permission has to change before the removal, and that already fails, so the removal error
  // never appears.
  EXPECT_EQ(message, QStringLiteral("なぜかわかりませんが、ファイル属性変更に失敗しました"));
  EXPECT_TRUE(fs::exists(root / "ro.txt"));

  // A writable file fails at the removal: the system's reason follows.
  AnswerModal<TDlgDelete>([&](TDlgDelete* d) {
    ExpectMessage(&message);
    Click(d, QStringLiteral("OK"));
  });
  form->Deletion().DeleteItem(Child(&Root, "plain.txt"));
  EXPECT_EQ(message, kNotDeleted + QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(EROFS)));
  EXPECT_TRUE(fs::exists(root / "plain.txt"));
  EXPECT_EQ(Root.count(), 2);
}

// One file more than the ten entries the pie shows, so a delete has to bring in the one left out.
class PieDeleteTest : public FormWithTree {
 protected:
  // Eleven files of distinct sizes: p01.bin largest, p11.bin smallest.
  void PrepareTree() override {
    fs::create_directories(root / "PIE");
    // The sizes fall in steps of 100: p01.bin gets (12 - 1) x 100 = 1,100 bytes and p11.bin gets
    // 100, so the order by size is unambiguous.
    for (int i = 1; i <= 11; ++i) Write(PieName(i), size_t(12 - i) * 100);
  }
  static std::string PieName(int i) {
    // One-digit numbers get a leading zero, so i = 1 gives PIE/p01.bin.
    return "PIE/p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bin";
  }
};

TEST_F(PieDeleteTest, EleventhEntryMovesIntoTheTen) {
  Options.Graph = GraphMode::Pie;
  s_flinfo* pie = Child(&Root, "PIE");
  form->Tree().ShowDirectory(pie);
  s_flinfo* largest = Child(pie, "p01.bin");
  s_flinfo* eleventh = Child(pie, "p11.bin");
  ASSERT_EQ(PieEntryIndex(form->Chart().PieEntries(), largest), 0);
  // An index of -1 means the entry has no slice of its own: ten larger files come before it.
  ASSERT_EQ(PieEntryIndex(form->Chart().PieEntries(), eleventh), -1);

  AnswerModal<TDlgDelete>([](TDlgDelete* d) { Click(d, QStringLiteral("OK")); });
  form->Deletion().DeleteItem(largest);

  EXPECT_EQ(PieEntryIndex(form->Chart().PieEntries(), largest), -1);
  // Each remaining file moves up one place: p02.bin from 1 to 0, and the eleventh takes index 9,
  // the last of the ten.
  EXPECT_EQ(PieEntryIndex(form->Chart().PieEntries(), eleventh), 9);
  EXPECT_EQ(PieEntryIndex(form->Chart().PieEntries(), Child(pie, "p02.bin")), 0);
}

}  // namespace
}  // namespace fileops_test
