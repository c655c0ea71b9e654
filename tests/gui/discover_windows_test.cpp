/*
 * Drives the windows that list largest files, file kinds and search matches from a main window on
 * a real folder, and compares their lines, sums and effects with exact values. The windows are
 * children of the form, so a test triggers a command and then finds its window there, or takes the
 * window the controller returns. They stay open while the tree changes, so one window is checked
 * again after a delete, a change of size option and a re-read. Questions are modal, so their
 * answers are armed before the action that asks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "discover/qt/file_list_model.h"
#include "export/ncdu_json_export.h"
#include "fileops/qt/TDlgDelete.h"
#include "fileops_fixture.h"
#include "modal_answer.h"
#include "recording_launcher.h"

namespace fileops_test {
namespace {

// The tree of FormWithTree, with a name that is not UTF-8 in WORK.
class DiscoverTest : public FormWithTree {
 protected:
  // The byte 0xFF occurs in no valid UTF-8 text, so this name shows whether a step keeps the bytes
  // or goes through text. Its 700 bytes put it between a.txt (5,000) and b.txt in a list sorted by
  // size.
  void PrepareTree() override { Write("WORK/b\xff.bin", 700); }

  QAction* Command(CommandId id) const { return form->Commands().Action(id); }
  // The paths the window lists, line by line.
  static std::vector<std::string> Lines(const DiscoverWindow* window) {
    // Reads what the model would display, so the result follows the current sort order, and a byte
    // that is no valid text comes out as U+FFFD (EF BF BD in UTF-8).
    std::vector<std::string> lines;
    const FileListModel* files = window->Files();
    for (int row = 0; row < files->rowCount(); ++row)
      lines.push_back(files->index(row, FileListModel::kPathColumn).data().toString().toStdString());
    return lines;
  }
  void SelectLine(DiscoverWindow* window, int row) {
    // The row counts in the current sort order, so after a sort or a delete the same number can
    // mean another file.
    window->FileList()->setCurrentIndex(window->Files()->index(row, 0));
  }
  // The popup item of the window with this caption.
  static QAction* PopupItem(DiscoverWindow* window, const QString& caption) {
    for (QAction* a : window->Popup()->actions())
      if (a->text() == caption) return a;
    // The captions must match exactly, with the & of the mnemonic. The callers use the result at
    // once, so the failure recorded here is what names a caption that was not found.
    ADD_FAILURE() << "no popup item " << caption.toStdString();
    return nullptr;
  }
  void ShowAndActivate() {
    form->show();
    form->activateWindow();
    // The Ctrl+C and Ctrl+F tests need the form to be the active window before they press keys.
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 60000));
  }
  static QByteArray UriList() {
    // Compared as raw bytes, because decoding to text would hide what became of a byte such as
    // 0xFF.
    return QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/uri-list"));
  }
  QByteArray UriOf(const std::string& rel) const {
    // The slash is excluded from the encoding so that the path keeps its separators, while 0xFF
    // becomes %FF. The text/uri-list format ends each line with CR LF.
    return "file://" + QByteArray::fromStdString(PathOf(rel)).toPercentEncoding("/") + "\r\n";
  }
};

TEST_F(DiscoverTest, TheLargestFilesBelowTheSelectedDirectoryAndADoubleClickWalksThere) {
  // A selected directory becomes the top of the list, though the tree need not be showing its
  // contents.
  form->Tree().SelectTreeNode(Work());
  Command(CommandId::LargestFiles)->trigger();
  auto* window = form->findChild<LargestFilesWindow*>();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
  EXPECT_EQ(window->Top(), Work());
  EXPECT_EQ(Lines(window),
            (std::vector<std::string>{"a.txt", "b\xef\xbf\xbd.bin", "b.txt", "onlyfiles/x.txt"}));
  // The 5,810 bytes are 5,000 for a.txt, 700 for the .bin file and 110 for b.txt and
  // onlyfiles/x.txt together.
  EXPECT_EQ(window->Summary()->text(), QStringLiteral("ﾌｧｲﾙ数: 4  合計: 5,810 ﾊﾞｲﾄ"));

  // Row 3 is onlyfiles/x.txt, the one line from a subdirectory, so walking there has to change the
  // current directory as well as the selection. The rectangle is in viewport coordinates, which is
  // why the clicks go to the viewport.
  const QRect line = window->FileList()->visualRect(window->Files()->index(3, FileListModel::kPathColumn));
  // As a user's double-click arrives: a click, then the double-click.
  QTest::mouseClick(window->FileList()->viewport(), Qt::LeftButton, {}, line.center());
  QTest::mouseDClick(window->FileList()->viewport(), Qt::LeftButton, {}, line.center());
  s_flinfo* onlyfiles = Child(Work(), "onlyfiles");
  EXPECT_EQ(form->State().CurrentNode(), onlyfiles);
  EXPECT_EQ(form->State().SelectedNode(), Child(onlyfiles, "x.txt"));

  // Enter on a line walks there too.
  SelectLine(window, 0);
  QTest::keyClick(window->FileList(), Qt::Key_Return);
  EXPECT_EQ(form->State().CurrentNode(), Work());
  EXPECT_EQ(form->State().SelectedNode(), Child(Work(), "a.txt"));
  // Puts the tree back into onlyfiles with a file selected, so that the next command has a top
  // other than WORK.
  form->Tree().ShowDirectory(onlyfiles);
  form->Tree().SelectTreeNode(Child(onlyfiles, "x.txt"));

  // With a file selected, the files below the current directory are listed.
  Command(CommandId::LargestFiles)->trigger();
  // The first window is still open, so there are two now, and the test takes the last child as the
  // new one.
  const QList<LargestFilesWindow*> windows = form->findChildren<LargestFilesWindow*>();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows.back()->Top(), onlyfiles);
  // Sorted by each column: the path, the other way round.
  windows.front()->FileList()->sortByColumn(FileListModel::kPathColumn, Qt::DescendingOrder);
  EXPECT_EQ(Lines(windows.front()),
            (std::vector<std::string>{"onlyfiles/x.txt", "b\xef\xbf\xbd.bin", "b.txt", "a.txt"}));
}

TEST_F(DiscoverTest, ADeleteFromTheListAndAReReadUpdateIt) {
  form->Tree().SelectTreeNode(Work());
  auto* window = form->Discover().ShowLargestFiles(Work());
  ASSERT_NE(window, nullptr);
  SelectLine(window, 0);
  ASSERT_EQ(window->SelectedFile(), Child(Work(), "a.txt"));
  QStringList asked;
  // Must stand before the trigger, which returns only when the question has been answered. The
  // question's text is added to asked.
  AnswerDeletes({QStringLiteral("OK")}, &asked);
  PopupItem(window, QStringLiteral("削除(&D)"))->trigger();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_FALSE(fs::exists(PathOf("WORK/a.txt")));
  EXPECT_EQ(Lines(window), (std::vector<std::string>{"b\xef\xbf\xbd.bin", "b.txt", "onlyfiles/x.txt"}));
  EXPECT_EQ(window->Summary()->text(), QStringLiteral("ﾌｧｲﾙ数: 3  合計: 810 ﾊﾞｲﾄ"));

  // The size option: every file takes whole 4,096-byte clusters.
  Command(CommandId::SizeCluster)->trigger();
  // Three files of less than 4,096 bytes take one cluster each: 3 x 4,096 = 12,288.
  EXPECT_EQ(window->Summary()->text(), QStringLiteral("ﾌｧｲﾙ数: 3  合計: 12,288 ﾊﾞｲﾄ"));
  EXPECT_EQ(window->Files()->index(0, FileListModel::kSizeColumn).data().toString(), QStringLiteral("4,096"));
  // Back to plain sizes, so that the order checked after the re-read comes from the file lengths
  // again.
  Command(CommandId::SizeFile)->trigger();

  // A re-read that finds a new file.
  Write("WORK/new.bin", 9000);
  // At 9,000 bytes the new file must come first, so the open window has to sort again and not just
  // append a line.
  form->Reading().ReadDirectoryAgain(Work());
  EXPECT_EQ(window->Top(), Work()) << "the re-read directory keeps its node";
  EXPECT_EQ(Lines(window),
            (std::vector<std::string>{"new.bin", "b\xef\xbf\xbd.bin", "b.txt", "onlyfiles/x.txt"}));

  // The listed directory itself goes, deleted in the tree: the window closes.
  QPointer<LargestFilesWindow> below = form->Discover().ShowLargestFiles(Child(Work(), "empty"));
  ASSERT_FALSE(below.isNull());
  EXPECT_TRUE(Lines(below).empty());
  AnswerDeletes({QStringLiteral("OK")}, &asked);
  form->Deletion().DeleteItem(Child(Work(), "empty"));
  EXPECT_FALSE(fs::exists(PathOf("WORK/empty")));
  // The window may be destroyed only after DeleteItem has returned, so the test lets events run
  // until the pointer is null.
  EXPECT_TRUE(QTest::qWaitFor([&] { return below.isNull(); }, 60000));
}

TEST_F(DiscoverTest, CtrlCPutsTheBytesOfThePathOnTheClipboard) {
  ShowAndActivate();
  form->Tree().ShowDirectory(Work());
  s_flinfo* odd = Child(Work(), "b\xff.bin");
  form->Tree().SelectTreeNode(odd);
  form->Tree().TreeView1()->setFocus();
  // Emptied first, so that what is read afterwards can only come from the key press.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(form->Tree().TreeView1(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(UriList(), UriOf("WORK/b\xff.bin"));
  // Spells out the %FF by hand, so the check does not rest on UriOf alone.
  EXPECT_EQ(UriList(), "file://" + QByteArray::fromStdString(root.string()).toPercentEncoding("/") +
                           "/WORK/b%FF.bin\r\n");
  // The plain text is the decoded name and cannot carry the odd byte; only the URI list does.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QFile::decodeName(QByteArray::fromStdString(PathOf("WORK/b\xff.bin"))));

  // In a list window the key copies its selected line.
  auto* window = form->Discover().ShowLargestFiles(Work());
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, 60000));
  // Row 3 is onlyfiles/x.txt, while the tree still has the .bin file selected, so a copy taken
  // from the tree would show.
  SelectLine(window, 3);
  window->FileList()->setFocus();
  QTest::keyClick(window->FileList(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(UriList().toStdString(), UriOf("WORK/onlyfiles/x.txt").toStdString());
}

TEST_F(DiscoverTest, TheTerminalOpensInTheFolderAndNothingActsOnAnImportButCopying) {
  RecordingLauncher launcher;
  form->ShellCommands().SetLauncher(&launcher);
  form->Tree().ShowDirectory(Work());
  form->Tree().SelectTreeNode(Child(Work(), "a.txt"));
  Command(CommandId::Terminal)->trigger();
  form->Tree().SelectTreeNode(Child(Work(), "onlyfiles"));
  Command(CommandId::Terminal)->trigger();
  const std::string work = PathOf("WORK"), onlyfiles = PathOf("WORK/onlyfiles");
  // For a file the terminal opens in the directory that holds it, for a directory in that
  // directory itself.
  EXPECT_EQ(launcher.calls, (std::vector<LauncherCall>{{"terminal", work, "", work},
                                                       {"terminal", onlyfiles, "", onlyfiles}}));

  // The same folder, imported from an export of it.
  const std::string exported = PathOf("read.json");
  ASSERT_EQ(SaveNcduJson(exported), 0);
  form->Reading().ImportFile(exported);
  ASSERT_TRUE(form->Doc().Imported());
  form->Tree().ShowDirectory(Work());
  form->Tree().SelectTreeNode(Child(Work(), "a.txt"));
  // Brings the enabled states up to date with the import and the new selection before they are
  // read.
  form->Commands().UpdateCommandEnabling();
  EXPECT_FALSE(Command(CommandId::Terminal)->isEnabled());
  EXPECT_TRUE(Command(CommandId::CopyPath)->isEnabled());
  EXPECT_TRUE(Command(CommandId::LargestFiles)->isEnabled()) << "listing names acts on no file";
  // Called past the disabled action, the controller must refuse as well: the count stays at the
  // two earlier calls.
  form->ShellCommands().TerminalItem(Child(Work(), "a.txt"));
  EXPECT_EQ(launcher.calls.size(), 2u);
  auto* window = form->Discover().ShowLargestFiles(Work());
  ASSERT_NE(window, nullptr);
  SelectLine(window, 0);
  for (const char* caption : {"開く(&O)", "ｴｸｽﾌﾟﾛｰﾗ(&E)", "削除(&D)", "ｺﾞﾐ箱へ移動(&M)", "端末を開く(&N)"})
    EXPECT_FALSE(PopupItem(window, QString::fromUtf8(caption))->isEnabled()) << caption;
  EXPECT_TRUE(PopupItem(window, QStringLiteral("ﾊﾟｽをｺﾋﾟｰ(&C)"))->isEnabled());
  // The launcher is a local of this test and the form outlives it, so the pointer is taken back
  // before it dangles.
  form->ShellCommands().SetLauncher(nullptr);
}

TEST_F(DiscoverTest, KindsListTheirLargestFilesAndASearchItsMatches) {
  // Nothing is selected here, and the kinds cover the whole tree, so the paths start with WORK/.
  Command(CommandId::FileKinds)->trigger();
  auto* kinds = form->findChild<FileKindsWindow*>();
  ASSERT_NE(kinds, nullptr);
  QTreeWidget* table = kinds->Kinds();
  ASSERT_EQ(table->topLevelItemCount(), 2);
  EXPECT_EQ(table->topLevelItem(0)->text(0), QStringLiteral(".txt"));
  EXPECT_EQ(table->topLevelItem(0)->text(1), QStringLiteral("4"));
  // The fourth .txt file lies outside WORK and adds 1,000 bytes to the 5,110 found there. The kind
  // with the larger total comes first: 6,110 against 700.
  EXPECT_EQ(table->topLevelItem(0)->text(2), QStringLiteral("6,110"));
  EXPECT_EQ(table->topLevelItem(0)->text(4), QStringLiteral("WORK/a.txt"));
  EXPECT_EQ(table->topLevelItem(1)->text(0), QStringLiteral(".bin"));
  EXPECT_EQ(Lines(kinds).front(), "WORK/a.txt");
  // Choosing a kind refills the file list below the table with the files of that kind alone.
  table->setCurrentItem(table->topLevelItem(1));
  EXPECT_EQ(Lines(kinds), (std::vector<std::string>{"WORK/b\xef\xbf\xbd.bin"}));

  ShowAndActivate();
  form->Tree().SelectTreeNode(Work());
  form->Tree().TreeView1()->setFocus();
  QTest::keyClick(form->Tree().TreeView1(), Qt::Key_F, Qt::ControlModifier);
  auto* search = form->findChild<SearchWindow*>();
  ASSERT_NE(search, nullptr) << "Ctrl+F opens the search";
  EXPECT_EQ(search->Top(), Work());
  EXPECT_TRUE(Lines(search).empty());
  // Upper case against lower-case names: the pattern matches until the case box is checked, and
  // then finds nothing.
  search->Pattern()->setText(QStringLiteral("*.TXT"));
  search->Search();
  EXPECT_EQ(Lines(search), (std::vector<std::string>{"a.txt", "b.txt", "onlyfiles/x.txt"}));
  EXPECT_EQ(search->Summary()->text(), QStringLiteral("一致: 3  合計: 5,110 ﾊﾞｲﾄ"));
  search->MatchCase()->setChecked(true);
  search->Search();
  EXPECT_TRUE(Lines(search).empty());
  // A pattern without wildcards matches part of a name. It is tried on the entry's own name, not
  // its path, so onlyfiles/x.txt is not listed; a directory shows a trailing slash.
  search->Pattern()->setText(QStringLiteral("only"));
  search->Search();
  EXPECT_EQ(Lines(search), (std::vector<std::string>{"onlyfiles/"}));
}

}  // namespace
}  // namespace fileops_test
