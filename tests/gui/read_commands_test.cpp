// Reading a folder, reading one directory again, loading an export and
// writing one, through the main window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "export/ncdu_json_import.h"
#include "fileops/launcher.h"
#include "mainwindow/size_list.h"
#include "modal_answer.h"
#include "model/text_format.h"
#include "platform/dir_listing.h"
#include "platform/settings_location.h"
#include "recording_launcher.h"
#include "scan/drive_info.h"
#include "scan/file_time.h"
#include "scan/qt/progress.h"
#include "scan/reader.h"
#include "settings/settings_file.h"
#include "ui/qt/TDlgMsg.h"
#include "window_fixture.h"

namespace {

// Drives the main window through reading a folder, reading one directory again, importing and
// exporting, and compares the model, the view, the disk and the saved settings afterwards.
// ReadCommandsTest supplies a small tmpfs drive with files of known sizes; ImportTest adds a
// folder outside that drive for the export files. A typical test creates the window, reads or
// imports, changes the disk, reads again and looks nodes up by name. Comparing node pointers, not
// just names, shows whether a node was kept or built anew.
s_flinfo* ChildNamed(const s_flinfo* dir, std::string_view name) {
  for (s_flinfo* c = dir->child(); c != nullptr; c = c->next)
    if (c->name() == name) return c;
  return nullptr;
}

// Types the path into the file dialog's name field and presses Return.
void Choose(QFileDialog* dialog, const std::string& path) {
  // fileNameEdit is the object name Qt's own dialog gives its name field; a native platform dialog
  // would have no such child, and the assertion below would fail.
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromStdString(path));
  QTest::keyClick(edit, Qt::Key_Return);
}

// The expected sizes below come from the files made in SetUp: work holds 100 + 200 + 300 = 600
// bytes, 300 of them in deep, and with top.bin's 1000 the drive holds 1600.
class ReadCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Where no tmpfs could be mounted the files are left out, and the tests that need the drive
    // begin with REQUIRE_TMPFS. Tests without that line, such as the one with the damaged export,
    // must not use Path or the drive's files.
    if (!drive_.Mounted()) return;
    drive_.File("top.bin", 1000);
    drive_.File("work/a.txt", 100);
    drive_.File("work/b.txt", 200);
    drive_.File("work/deep/c.txt", 300);
  }
  std::string Path(const std::string& relative) const { return drive_.MountPoint() + "/" + relative; }
  // A key as it arrives: the tree acts on the release of a press it received.
  void Release(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(form->Tree().TreeView1(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(form->Tree().TreeView1(), &release);
  }
  // Reads the settings file afresh instead of asking the window. The tests destroy the window
  // first and then call this, so they see what it left behind for the next start.
  std::string DriveSetting() const {
    TIniFile ini(SettingsFilePath(false));
    ini.Load();
    return ReadGeneralSettings(ini).Drive;
  }

  TmpfsDrive drive_;
};

TEST_F(ReadCommandsTest, AFolderIsReadLikeADriveAndRemembered) {
  REQUIRE_TMPFS(drive_);
  Create();
  const std::string folder = Path("work");
  form->Reading().ReadFolder(folder);
  EXPECT_EQ(RootName(), folder);
  EXPECT_EQ(Root.totsize(), 600);
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  EXPECT_EQ(form->Drives().SelectedDrive(), folder);
  EXPECT_TRUE(form->Drives().SelectedIsFolder());
  EXPECT_EQ(form->Drives().DriveComboBox1()->currentText(), QString::fromStdString(folder + " [tmpfs]"));
  // The usage display describes the file system that holds the folder.
  EXPECT_EQ(DriveInfo.MountPoint, drive_.MountPoint());
  EXPECT_FALSE(form->Drives().gagDrive()->isHidden());

  // Destroying the window and creating another stands for a restart: the folder can reach the
  // second window only through the settings file.
  form.reset();
  EXPECT_EQ(DriveSetting(), folder);
  Create();
  EXPECT_EQ(form->Drives().SelectedDrive(), folder) << "the folder comes back at the next start";
  EXPECT_TRUE(form->Drives().SelectedIsFolder());

  // A listed drive's mount point reads as that drive.
  form->Reading().ReadFolder(drive_.MountPoint());
  EXPECT_FALSE(form->Drives().SelectedIsFolder());
  EXPECT_EQ(RootName(), drive_.MountPoint());
}

TEST_F(ReadCommandsTest, TheMenuCommandsAskForTheirFiles) {
  REQUIRE_TMPFS(drive_);
  Create();
  // The action's trigger does not return until the dialog is closed, so the answer has to be armed
  // before it. The same order holds for each dialog in this file.
  AnswerModal<QFileDialog>([this](QFileDialog* d) { Choose(d, Path("work")); });
  form->Commands().Action(CommandId::ReadFolder)->trigger();
  EXPECT_EQ(RootName(), Path("work"));
  EXPECT_TRUE(form->Drives().SelectedIsFolder());

  const std::string file = Path("export.json");
  AnswerModal<QFileDialog>([&file](QFileDialog* d) { Choose(d, file); });
  form->Commands().Action(CommandId::Export)->trigger();
  ASSERT_TRUE(std::filesystem::exists(file));

  AnswerModal<QFileDialog>([&file](QFileDialog* d) { Choose(d, file); });
  form->Commands().Action(CommandId::Import)->trigger();
  EXPECT_TRUE(form->Doc().Imported());
  EXPECT_EQ(RootName(), Path("work"));
  EXPECT_EQ(Root.totsize(), 600);

  // A dialog given up on changes nothing.
  AnswerModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  form->Commands().Action(CommandId::ReadFolder)->trigger();
  // Any read of a folder would have ended the imported state, so its still being set shows that
  // the rejected dialog started none.
  EXPECT_TRUE(form->Doc().Imported());
}

TEST_F(ReadCommandsTest, ReadingAgainReplacesTheSubtreeAndKeepsTheView) {
  REQUIRE_TMPFS(drive_);
  Create();
  form->Reading().ReadFolder(drive_.MountPoint());
  s_flinfo* work = ChildNamed(&Root, "work");
  ASSERT_NE(work, nullptr);
  form->Tree().ShowDirectory(work);
  form->Tree().SelectTreeNode(ChildNamed(work, "b.txt"));
  const int64_t before = Root.totsize();

  std::filesystem::remove(Path("work/a.txt"));
  drive_.File("work/new.txt", 5000);
  Release(Qt::Key_F5);  // nothing selected but a file: the current directory

  EXPECT_EQ(form->State().CurrentNode(), work) << "the directory keeps its node";
  EXPECT_EQ(ChildNamed(work, "a.txt"), nullptr);
  ASSERT_NE(ChildNamed(work, "new.txt"), nullptr);
  // a.txt's 100 bytes are gone and new.txt's 5000 have come, so work goes from 600 to 5500, and
  // the Root grows by the same 4900.
  EXPECT_EQ(work->totsize(), 200 + 300 + 5000);
  EXPECT_EQ(Root.totsize(), before - 100 + 5000) << "every ancestor follows";
  ASSERT_NE(form->State().SelectedNode(), nullptr);
  // Compared by name because the read may have built a new node for b.txt; only work itself is
  // required to keep its node.
  EXPECT_EQ(form->State().SelectedNode()->name(), "b.txt") << "the selection where it still exists";
  EXPECT_EQ(form->Tree().TreeRowOf(ChildNamed(work, "new.txt")) >= 0, true);
}

TEST_F(ReadCommandsTest, ReadingAgainBesideTheCurrentDirectoryKeepsItsLinesAndTheirFiguresFollow) {
  REQUIRE_TMPFS(drive_);
  drive_.File("other/x.bin", 50);
  Create();
  // The order by size is chosen explicitly, since the row comparisons at the end of the test
  // depend on it.
  form->Commands().Action(CommandId::SortSize)->trigger();
  form->Reading().ReadFolder(drive_.MountPoint());
  s_flinfo* work = ChildNamed(&Root, "work");
  ASSERT_NE(work, nullptr);
  form->Tree().ShowDirectory(work);
  form->Tree().SelectTreeNode(ChildNamed(work, "b.txt"));
  // Holds the node behind each row, so sameLines also fails when a row is rebuilt with a new node
  // of the same name.
  std::vector<s_flinfo*> lines;
  for (int row = 0; row < form->Tree().TreeRowCount(); ++row) lines.push_back(form->Tree().TreeNodeAt(row));
  const auto sameLines = [&] {
    std::vector<s_flinfo*> now;
    for (int row = 0; row < form->Tree().TreeRowCount(); ++row) now.push_back(form->Tree().TreeNodeAt(row));
    return now == lines;
  };
  const QString rootBefore = form->SizeList().CellText(0, 0);

  // A sibling read again, and a directory new to the model read into the
  // Root above the current one (as a move to the Trash does).
  drive_.File("other/y.bin", 7000);
  ASSERT_EQ(form->Doc().ReadAgainBelow({"other"}, {}), ReadAgainResult::Replaced);
  EXPECT_TRUE(sameLines());
  EXPECT_EQ(form->State().CurrentNode(), work);
  ASSERT_NE(form->State().SelectedNode(), nullptr);
  EXPECT_EQ(form->State().SelectedNode()->name(), "b.txt");
  // With y.bin, other grows from 50 to 7050 bytes and the Root from 1650 to 8650, so the text of
  // the Root's cell has to differ although the current directory, work, did not change.
  EXPECT_NE(form->SizeList().CellText(0, 0), rootBefore) << "the Root's line shows its new total";
  EXPECT_EQ(form->SizeList().CellText(0, 0).trimmed(),
            QString::fromStdString(SizeCellText(&Root, SystemLocale())).trimmed());
  drive_.File("later/z.bin", 10);
  // No node named later exists in the model yet. The names lead down from the Root, and the read
  // has to add the directory there.
  ASSERT_EQ(form->Doc().ReadAgainBelow({"later"}, {}), ReadAgainResult::Replaced);
  EXPECT_TRUE(sameLines());
  EXPECT_EQ(form->State().SelectedNode()->name(), "b.txt");

  // Below the current directory a total moves, and the order by size with it.
  form->Commands().Action(CommandId::GoUp)->trigger();
  // At the Root, other's 7050 bytes put it above work's 600. The 100000 bytes added to work/deep
  // below bring work to 100600, and the two must change places.
  ASSERT_GT(form->Tree().TreeRowOf(work), form->Tree().TreeRowOf(ChildNamed(&Root, "other")))
      << "other is the larger by now";
  drive_.File("work/deep/big.bin", 100000);
  ASSERT_EQ(form->Doc().ReadAgainBelow({"work", "deep"}, {}), ReadAgainResult::Replaced);
  EXPECT_LT(form->Tree().TreeRowOf(work), form->Tree().TreeRowOf(ChildNamed(&Root, "other")));
}

TEST_F(ReadCommandsTest, ACancelledReadKeepsTheOldSubtree) {
  REQUIRE_TMPFS(drive_);
  Create();
  form->Reading().ReadFolder(drive_.MountPoint());
  s_flinfo* work = ChildNamed(&Root, "work");
  ASSERT_NE(work, nullptr);
  s_flinfo* deep = ChildNamed(work, "deep");
  drive_.File("work/more.txt", 7);
  // Raises the Cancel from inside the listing, once the read is under way, so the test needs no
  // timing. The new tree is then incomplete and must be thrown away.
  SetListingHook([](int, const char*) { CancelRequested = true; });
  form->Reading().ReadDirectoryAgain(work);
  // The hook is global. Left in place, it would cancel the reads of the tests that follow.
  SetListingHook({});
  // The same pointer as before the read: the old nodes were kept, not copied. more.txt and its 7
  // bytes must not show up either.
  EXPECT_EQ(ChildNamed(work, "deep"), deep);
  EXPECT_EQ(ChildNamed(work, "more.txt"), nullptr);
  EXPECT_EQ(work->totsize(), 600);
  EXPECT_FALSE(form->Doc().Busy());
}

TEST_F(ReadCommandsTest, ADirectoryThatIsGoneIsTakenOut) {
  REQUIRE_TMPFS(drive_);
  Create();
  form->Reading().ReadFolder(drive_.MountPoint());
  s_flinfo* work = ChildNamed(&Root, "work");
  ASSERT_NE(work, nullptr);
  // The view stands in deep, below the directory about to vanish. When work is taken out, the
  // current node goes with it, so the view has to move to a node that remains.
  form->Tree().ShowDirectory(ChildNamed(work, "deep"));
  std::filesystem::remove_all(Path("work"));
  // From the popup's item, with the current directory's ancestor selected.
  form->Tree().SelectTreeNode(work);
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  EXPECT_EQ(ChildNamed(&Root, "work"), nullptr);
  EXPECT_EQ(Root.totsize(), 1000);
  EXPECT_EQ(form->State().CurrentNode(), &Root) << "its parent is shown";
}

TEST_F(ReadCommandsTest, ADirectoryThatBecameAFileIsShownInItsParent) {
  REQUIRE_TMPFS(drive_);
  Create();
  form->Reading().ReadFolder(drive_.MountPoint());
  s_flinfo* work = ChildNamed(&Root, "work");
  ASSERT_NE(work, nullptr);
  form->Tree().ShowDirectory(ChildNamed(work, "deep"));
  std::filesystem::remove_all(Path("work/deep"));
  // The name stays but the kind changes, so the read of the current directory finds a file where
  // the view expects a directory. The view must move up to work, which now holds 100 + 200 + 45000
  // = 45300 bytes.
  drive_.File("work/deep", 45000);
  Release(Qt::Key_F5);
  EXPECT_EQ(form->State().CurrentNode(), work) << "the parent is shown";
  s_flinfo* file = ChildNamed(work, "deep");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(IsDir(file));
  EXPECT_EQ(work->totsize(), 100 + 200 + 45000);
  EXPECT_EQ(Root.totsize(), 1000 + 100 + 200 + 45000);
}

class ImportTest : public ReadCommandsTest {
 protected:
  // An export of this drive's own folder, so that every path in it exists.
  std::string WriteExport() {
    // The export differs from the disk on purpose: it lists 1000 + 100 = 1100 bytes where the
    // drive holds 1600, and a single entry in work where the disk has three. The totals thus tell
    // an import from a read of the drive.
    const std::string file = folder_.path().toStdString() + "/export.json";
    std::ofstream(file) << "[1,2,{},[{\"name\":\"" << drive_.MountPoint()
                        << "\"},{\"name\":\"top.bin\",\"asize\":1000,\"dsize\":4096},"
                           "[{\"name\":\"work\"},{\"name\":\"a.txt\",\"asize\":100}]]]";
    return file;
  }
  // Kept apart from the drive, so that export files written here do not add to the sizes read from
  // it.
  QTemporaryDir folder_;
};

// `ssh server ncdu -o- -x /srv | moltaru --import -`: the export comes on
// standard input, a pipe, and is shown once the window is up.
TEST_F(ImportTest, AnExportOnStandardInputIsShownAtStart) {
  REQUIRE_TMPFS(drive_);
  Create();
  Options.OmitStart = true;  // the start's own read gives way to it
  std::ifstream exported(WriteExport());
  const std::string json{std::istreambuf_iterator<char>(exported), {}};
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Nothing reads the pipe yet, so this write only returns because the short text fits in the
  // pipe's buffer. A much longer export would block here.
  ASSERT_EQ(write(pipeEnds[1], json.data(), json.size()), static_cast<ssize_t>(json.size()));
  // The reader sees the end of its input only when no write end is open. With this one left open,
  // the import would go on waiting for more.
  close(pipeEnds[1]);
  // Keeps the process's real standard input and puts it back when the test's scope ends, also when
  // a failed assertion returns early; later tests share the same descriptor.
  struct StandardInput {
    int saved = dup(STDIN_FILENO);
    ~StandardInput() {
      dup2(saved, STDIN_FILENO);
      close(saved);
    }
  } standardInput;
  ASSERT_EQ(dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
  close(pipeEnds[0]);

  // A failed import says so in the message dialog: closed, so as not to hang.
  QString message;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&message] {
    if (auto* dialog = qobject_cast<TDlgMsg*>(QApplication::activeModalWidget())) {
      message = dialog->lblMsg->text();
      dialog->close();
    }
  });
  closer.start(10);
  form->StartWith("", {"-"});
  form->show();
  // Ends on success or on an error message, so that a failed import is reported by the next check
  // with its text and not as a timeout.
  QTRY_VERIFY_WITH_TIMEOUT(form->Doc().Imported() || !message.isEmpty(), 60000);
  EXPECT_TRUE(message.isEmpty()) << message.toStdString();
  EXPECT_EQ(RootName(), drive_.MountPoint());
  EXPECT_EQ(Root.totsize(), 1100);
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  form->activateWindow();
  // Gives the activation time to be handled. A read started by it would end the imported state,
  // which the next check would notice.
  QTest::qWait(50);
  EXPECT_TRUE(form->Doc().Imported()) << "the activation read nothing over it";
}

TEST_F(ImportTest, AnImportedReadRefusesEveryCommandOnItsPaths) {
  REQUIRE_TMPFS(drive_);
  Create();
  const std::string drive = form->Drives().SelectedDrive();
  RecordingLauncher launcher;
  form->ShellCommands().SetLauncher(&launcher);
  form->Reading().ImportFile(WriteExport());
  ASSERT_TRUE(form->Doc().Imported());
  EXPECT_EQ(RootName(), drive_.MountPoint());
  EXPECT_EQ(Root.totsize(), 1100);
  EXPECT_TRUE(form->Drives().gagDrive()->isHidden()) << "no drive here to describe";
  EXPECT_EQ(form->Drives().SelectedDrive(), drive) << "the selection stays";

  // top.bin also exists on the mounted drive, with the same path. A delete or trash command that
  // got through would act on a real file, which is why the test looks for it on the disk
  // afterwards.
  s_flinfo* top = ChildNamed(&Root, "top.bin");
  form->Tree().SelectTreeNode(top);
  form->Commands().UpdateCommandEnabling();
  for (QAction* a :
       {form->Commands().Action(CommandId::Delete), form->Commands().Action(CommandId::Delete),
        form->Commands().Action(CommandId::Trash), form->Commands().Action(CommandId::Trash),
        form->Commands().Action(CommandId::Open), form->Commands().Action(CommandId::Explore),
        form->Commands().Action(CommandId::QuickView), form->Commands().Action(CommandId::ReadAgain),
        form->Commands().Action(CommandId::ReadAgain)})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  EXPECT_TRUE(form->Commands().Action(CommandId::Export)->isEnabled());
  EXPECT_TRUE(form->Commands().Action(CommandId::SaveText)->isEnabled());

  // Whatever calls them: the keys, the controllers themselves.
  Release(Qt::Key_Delete);
  Release(Qt::Key_F5);
  // The controllers are called directly, past the disabled actions: the refusal has to hold in
  // them too and not only in the menu.
  form->Deletion().DeleteItem(top);
  form->Trash().TrashItem(top);
  form->ShellCommands().OpenItem(top);
  form->ShellCommands().ExploreItem(top);
  form->ShellCommands().QuickViewItem(top);
  form->Reading().ReadDirectoryAgain(&Root);
  EXPECT_TRUE(std::filesystem::exists(Path("top.bin")));
  EXPECT_TRUE(launcher.calls.empty());
  EXPECT_EQ(ChildNamed(&Root, "top.bin"), top);
  EXPECT_EQ(ChildNamed(&Root, "work")->count(), 1) << "not read again from the disk";
  // The window was given a pointer to a local of this test, so it is withdrawn before that local
  // goes out of scope.
  form->ShellCommands().SetLauncher(nullptr);

  form.reset();
  EXPECT_EQ(DriveSetting(), drive) << "an import leaves DRIVE as it was";

  // A read of a drive ends the imported state.
  Create();
  form->Reading().ImportFile(WriteExport());
  ASSERT_TRUE(form->Doc().Imported());
  form->Reading().ReadFolder(drive_.MountPoint());
  EXPECT_FALSE(form->Doc().Imported());
  EXPECT_FALSE(form->Drives().gagDrive()->isHidden());
  form->Commands().UpdateCommandEnabling();
  EXPECT_TRUE(form->Commands().Action(CommandId::ReadAgain)->isEnabled());
}

TEST_F(ImportTest, ADamagedExportShowsItsMessageAndNoTree) {
  Create();
  const std::string file = folder_.path().toStdString() + "/bad.json";
  // The second entry's name holds a "/", which no single file name can, so the text is valid JSON
  // but not a valid export. No tree was shown before, and none may appear.
  std::ofstream(file) << "[1,2,{},[{\"name\":\"/x\"},{\"name\":\"a/b\"}]]";
  QString shown;
  AnswerModal<TDlgMsg>([&shown](TDlgMsg* dialog) {
    shown = dialog->lblMsg->text();
    dialog->OKBtn->click();
  });
  form->Reading().ImportFile(file);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("ファイル形式エラー  位置＝"))) << shown.toStdString();
  EXPECT_EQ(form->State().CurrentNode(), nullptr);
  EXPECT_EQ(Root.child(), nullptr);
  EXPECT_FALSE(form->Doc().Imported());

  AnswerModal<TDlgMsg>([&shown](TDlgMsg* dialog) {
    shown = dialog->lblMsg->text();
    dialog->OKBtn->click();
  });
  // A file that cannot be opened gives a different message from one that cannot be understood: it
  // carries the system's error number, here ENOENT.
  form->Reading().ImportFile(file + ".missing");
  EXPECT_EQ(shown, QStringLiteral("ファイル入力エラー  エラーコード＝%1").arg(ENOENT));
}

// A FIFO whose writer comes later (`moltaru --import <(ssh server ncdu -o-)`):
// the window keeps running while the import waits, its writer is waited for,
// and Cancel ends the wait.
TEST_F(ImportTest, AFifoIsReadOnAWorkerWhileTheWindowRunsAndCancelIsHeard) {
  Create();
  const std::string fifo = folder_.path().toStdString() + "/later.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string json =
      "[1,2,{\"timestamp\":1700000000},[{\"name\":\"/far\"},{\"name\":\"f\",\"asize\":42}]]";
  for (const bool writerComes : {true, false}) {
    SCOPED_TRACE(writerComes ? "the writer comes" : "nobody writes");
    bool sawDialog = false;
    QTimer later;
    // ImportFile does not return until the import has ended, so this can fire only from the event
    // loop running within it. It is therefore started before the call.
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, [&] {
      // The window's own events run: this timer fired, with the dialog up.
      sawDialog = FormProcessing && FormProcessing->isVisible() && form->Doc().Busy();
      if (writerComes) {
        // The import holds the FIFO open already, so this open returns.
        const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(write(writer, json.data(), json.size()), static_cast<ssize_t>(json.size()));
        // Closing the only writer gives the import its end of file; until then it could not know
        // that the text is complete.
        close(writer);
      } else if (FormProcessing) {
        FormProcessing->btnCancel->click();
      }
    });
    later.start(50);
    form->Reading().ImportFile(fifo);
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(form->Doc().Busy());
    EXPECT_EQ(form->Doc().Imported(), writerComes);
    if (writerComes) {
      EXPECT_EQ(Root.totsize(), 42);
      EXPECT_EQ(form->Doc().SourceTime(), 1700000000);
    } else {
      EXPECT_EQ(Root.child(), nullptr);
    }
  }
}

// Where an imported read came from stands where the drive's usage would.
TEST_F(ImportTest, AnImportNamesItsFileAndTheTimeOfItsRead) {
  REQUIRE_TMPFS(drive_);
  Create();
  const std::string file = folder_.path().toStdString() + "/dated.json";
  std::ofstream(file) << "[1,2,{\"progname\":\"ncdu\",\"timestamp\":1700000000},[{\"name\":\""
                      << drive_.MountPoint() << "\"},{\"name\":\"top.bin\",\"asize\":1000}]]";
  QLabel* origin = form->Drives().lblOrigin();
  ASSERT_NE(origin, nullptr);
  EXPECT_TRUE(origin->isHidden()) << "nothing is said of a drive";
  form->Reading().ImportFile(file);
  ASSERT_TRUE(form->Doc().Imported());
  EXPECT_FALSE(origin->isHidden());
  // The expected text is built with the program's own date and time functions, so the check holds
  // in whatever time zone and locale the tests run.
  const double day = LocalDayCount(FileInstant::FromUnix(1700000000, 0)).value();
  const QString expected =
      QString::fromStdString(file + "  " + ShortDateText(day, SystemLocale()) + " " + LongTimeText(day));
  EXPECT_EQ(origin->toolTip(), expected);
  EXPECT_TRUE(form->Drives().gagDrive()->isHidden());

  form->Reading().ReadFolder(drive_.MountPoint());
  EXPECT_FALSE(form->Doc().Imported());
  EXPECT_TRUE(origin->isHidden()) << "a read of a folder is no import";
}

TEST_F(ImportTest, TheExportOfAReadImportsBack) {
  REQUIRE_TMPFS(drive_);
  Create();
  form->Reading().ReadFolder(drive_.MountPoint());
  const int64_t size = Root.totsize();
  const std::string file = folder_.path().toStdString() + "/read.json";
  form->JsonExport().ExportTo(file);
  form->Reading().ImportFile(file);
  EXPECT_TRUE(form->Doc().Imported());
  EXPECT_EQ(Root.totsize(), size);
  // The four files are top.bin, a.txt, b.txt and c.txt; directories are not counted. Together with
  // the equal total this shows that the nested work/deep came through the export as well.
  EXPECT_EQ(CountFiles(&Root), 4);

  QString shown;
  AnswerModal<TDlgMsg>([&shown](TDlgMsg* dialog) {
    shown = dialog->lblMsg->text();
    dialog->OKBtn->click();
  });
  form->JsonExport().ExportTo("/no/such/folder/x.json");
  EXPECT_EQ(shown, QStringLiteral("ファイル出力エラー  エラーコード＝%1").arg(ENOENT));
}

}  // namespace

namespace {

TEST_F(ReadCommandsTest, TheCommandLinesPathIsReadOnceTheWindowRuns) {
  REQUIRE_TMPFS(drive_);
  Create();
  Options.OmitStart = true;  // the start's own read gives way to it
  form->StartWith(Path("work/deep"), {});
  form->show();
  // The current node becomes the Root once a read is shown. The path is read from the event loop
  // after show, so the test has to wait for it here.
  QTRY_COMPARE_WITH_TIMEOUT(form->State().CurrentNode(), &Root, 30000);
  EXPECT_EQ(RootName(), Path("work/deep"));
  EXPECT_EQ(form->Drives().SelectedDrive(), Path("work/deep"));
  // Its activation reads nothing more: the tree stays the one shown.
  form->activateWindow();
  // Lets the activation be handled. If it read the selected drive or another folder, the Root's
  // name would no longer be this path.
  QTest::qWait(50);
  EXPECT_EQ(RootName(), Path("work/deep"));
}

}  // namespace
