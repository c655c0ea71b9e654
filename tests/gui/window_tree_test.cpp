// The tree view: the path to the current directory, then its listed entries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QListView>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "model/ordering.h"
#include "ui/qt/folder_images.h"
#include "window_fixture.h"

namespace {

// Checks every line against the model: the path from the Root down to
// CurrentNode, then exactly its shown children in listing order, each with
// the picture that its place gives it.
void ExpectTreeInvariant(const TForm1& form) {
  // A failed ASSERT ends only this helper, so the calling test goes on after it.
  const s_flinfo* current = form.State().CurrentNode();
  ASSERT_NE(current, nullptr);
  std::vector<const s_flinfo*> path;
  // Follows the parent links upwards and inserts each node at the front, so path[0] is the Root
  // and the last element is the current directory. For A/B the path is Root, A, B and the level is
  // 2.
  for (const s_flinfo* n = current; n != nullptr; n = n->parent) path.insert(path.begin(), n);
  ASSERT_EQ(path.front(), &Root);
  const int level = int(path.size()) - 1;
  EXPECT_EQ(form.Tree().CurrentLevel(), level);

  std::vector<s_flinfo*> children;
  for (s_flinfo* c = FirstChild(current); c != nullptr; c = NextSibling(c)) {
    if (IsShown(c)) children.push_back(c);
  }
  // Checked with ASSERT because the loops below index rows by these counts. At the Root with four
  // shown entries it is 0 + 1 + 4 = 5 lines.
  ASSERT_EQ(form.Tree().TreeRowCount(), level + 1 + int(children.size()));
  for (int row = 0; row <= level; ++row) {
    EXPECT_EQ(form.Tree().TreeNodeAt(row), path[size_t(row)]) << "path line " << row;
    EXPECT_EQ(form.Tree().TreeLevel(row), row);
    // Row 0 is decided first, so the root keeps its drive picture even while it is the current
    // directory. The drives here are tmpfs mounts, hence the RAM disk.
    const int picture = row == 0
                            ? kImageRamDisk
                            : (row == level ? kImageOpenFolder : ClosedFolderImage(path[size_t(row)]->attr));
    EXPECT_EQ(form.Tree().TreePicture(row), picture) << "path line " << row;
  }
  for (int row = level + 1; row < form.Tree().TreeRowCount(); ++row) {
    const s_flinfo* n = form.Tree().TreeNodeAt(row);
    // Only membership is tested here; the order is checked between neighbours below, so entries
    // that compare equal may stand either way round.
    EXPECT_NE(std::find(children.begin(), children.end(), n), children.end()) << "line " << row;
    EXPECT_EQ(form.Tree().TreeLevel(row), level + 1);
    EXPECT_EQ(form.Tree().TreePicture(row), IsDir(n) ? ClosedFolderImage(n->attr) : PageImage(n->attr));
    // The first entry has a path line above it, which takes no part in the sorting.
    if (row > level + 1) {
      EXPECT_LE(CompareNodes(form.Tree().TreeNodeAt(row - 1), n), 0) << "order at line " << row;
    }
  }
}

// Searches the model and not the lines, so it also finds entries that are not shown at the moment.
// Returns null when no child has the name.
s_flinfo* FindChildIn(const s_flinfo* dir, std::string_view name) {
  for (s_flinfo* c = FirstChild(dir); c != nullptr; c = NextSibling(c))
    if (c->name() == name) return c;
  return nullptr;
}

// Fills a tmpfs with a small tree, reads it through the start button and begins each test at the
// Root. The drive is a member, mounted before SetUp and unmounted only after TearDown has
// destroyed the window.
class TreeViewTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Leaves SetUp before any file is written; the test body does not run after a skip.
    if (!drive.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount rights)";
    drive.File("A/B/C/D/deep.txt", 100);
    drive.File("A/B/C/c.txt", 30);
    drive.File("A/B/b.txt", 20);
    drive.File("A/big.bin", 5000);
    drive.File("A/a.txt", 1);
    drive.Folder("empty");
    drive.File("small.txt", 10);
    drive.File("Zeta.txt", 700);
    Create();
    ShowAndActivate();
    ChooseDrive(drive);
    form->Drives().BtnStart()->click();
    ASSERT_EQ(form->State().CurrentNode(), &Root);
  }

  // Searches from the top, so the name of a directory on the path finds its path line. A missing
  // name marks the test as failed and returns -1 without stopping it.
  int RowNamed(const char* name) const {
    for (int row = 0; row < form->Tree().TreeRowCount(); ++row) {
      if (form->Tree().TreeNodeAt(row)->name() == name) return row;
    }
    ADD_FAILURE() << "no line " << name;
    return -1;
  }
  // A point on the line's caption: the size list covers the view's right part.
  QPoint LinePoint(int row) const {
    const QRect line = form->Tree().TreeView1()->visualRect(form->Tree().TreeView1()->model()->index(row, 0));
    // Each level moves the point 19 pixels to the right: 26 from the line's left edge at level 0,
    // 45 at level 1.
    return {line.left() + 2 + 19 * form->Tree().TreeLevel(row) + 24, line.center().y()};
  }
  // As a user's double-click arrives: a click, then the double-click.
  void DoubleClick(const char* name) {
    const QPoint point = LinePoint(RowNamed(name));
    QTest::mouseClick(form->Tree().TreeView1()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(form->Tree().TreeView1()->viewport(), Qt::LeftButton, {}, point);
  }
  void PressOn(const char* name, Qt::Key key) {
    // The key acts on the selected line, so the selection has to come first. keyClick then sends
    // both the press and the release, which the tree needs to act on Enter.
    form->Tree().SelectTreeNode(form->Tree().TreeNodeAt(RowNamed(name)));
    QTest::keyClick(form->Tree().TreeView1(), key);
  }
  std::string CurrentName() const { return std::string(form->State().CurrentNode()->name()); }

  TmpfsDrive drive;
};

TEST_F(TreeViewTest, RootLineCarriesTheDrivePictureAndItsEntriesFollowSorted) {
  ExpectTreeInvariant(*form);
  // By name, directories first: A, empty, then the files.
  std::vector<std::string> names;
  for (int row = 1; row < form->Tree().TreeRowCount(); ++row)
    names.emplace_back(form->Tree().TreeNodeAt(row)->name());
  // small.txt before Zeta.txt shows that case is ignored; by character code the capital Z would
  // come first.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "empty", "small.txt", "Zeta.txt"}));
  EXPECT_EQ(form->Tree().SelectedNode(), &Root);
  form->Commands().Action(CommandId::GoUp)->trigger();
  EXPECT_EQ(form->State().CurrentNode(), &Root) << "no level above the root";
}

TEST_F(TreeViewTest, GoingDownUpSeveralLevelsAndRefreshingKeepTheInvariant) {
  DoubleClick("A");
  EXPECT_EQ(CurrentName(), "A");
  ExpectTreeInvariant(*form);
  PressOn("B", Qt::Key_Return);
  EXPECT_EQ(CurrentName(), "B");
  DoubleClick("C");
  DoubleClick("D");
  EXPECT_EQ(CurrentName(), "D");
  // The Root is level 0, then A, B, C and D.
  EXPECT_EQ(form->Tree().CurrentLevel(), 4);
  ExpectTreeInvariant(*form);

  // Line 1 is A: straight back up three levels.
  DoubleClick("A");
  EXPECT_EQ(CurrentName(), "A");
  ExpectTreeInvariant(*form);

  // A refresh after an option change re-sorts and refilters the same folder.
  Options.Sort = SortOrder::Size;
  Options.Show = ShowKind::DirectoriesOnly;
  form->Tree().ShowDirectory(form->State().CurrentNode());
  EXPECT_EQ(CurrentName(), "A");
  ExpectTreeInvariant(*form);
  EXPECT_EQ(form->Tree().TreeRowCount(), 3) << "root, A, and only the directory B";

  // Going up works from the filtered view too, and the Root is then listed under the same changed
  // options.
  form->Commands().Action(CommandId::GoUp)->trigger();
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  ExpectTreeInvariant(*form);
}

TEST_F(TreeViewTest, EnterOrDoubleClickOnAFileDoesNothing) {
  DoubleClick("A");
  // Taken inside A, so that any change of directory or refill by the three tries below shows up as
  // a different count or name.
  const int rows = form->Tree().TreeRowCount();
  DoubleClick("big.bin");
  PressOn("a.txt", Qt::Key_Enter);
  PressOn("a.txt", Qt::Key_Return);
  EXPECT_EQ(CurrentName(), "A");
  EXPECT_EQ(form->Tree().TreeRowCount(), rows);
  ASSERT_NE(form->Tree().SelectedNode(), nullptr);
  // The keys still find their line selected: a file takes the selection but does not become the
  // current directory.
  EXPECT_EQ(form->Tree().SelectedNode()->name(), "a.txt");
}

// The tree acts on the release of Enter, but only if it received the press and kept the focus in
// between. The three parts break the first condition, then the second, then meet both.
TEST_F(TreeViewTest, AKeyReleaseActsOnlyOnAPressTheTreeReceived) {
  QListView* tree = form->Tree().TreeView1();
  form->Tree().SelectTreeNode(form->Tree().TreeNodeAt(RowNamed("A")));

  // The press closed a dialog (it went there); only the release reaches the tree.
  QWidget dialog;
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    QTest::keyPress(&dialog, key);
    QTest::keyRelease(tree, key);
  }
  EXPECT_EQ(form->State().CurrentNode(), &Root);

  // Pressed in the tree, which then lost the focus before the release.
  QTest::keyPress(tree, Qt::Key_Return);
  // Sending the event by hand tells the tree that it lost the focus, while the release can still
  // be delivered to it directly.
  QFocusEvent focusOut(QEvent::FocusOut);
  QApplication::sendEvent(tree, &focusOut);
  QTest::keyRelease(tree, Qt::Key_Return);
  EXPECT_EQ(form->State().CurrentNode(), &Root);

  // Pressed and released in the tree.
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(CurrentName(), "A");
}

TEST_F(TreeViewTest, AnEmptyDirectoryShowsOnlyThePath) {
  DoubleClick("empty");
  EXPECT_EQ(CurrentName(), "empty");
  // The Root and the directory itself, with no lines after them.
  EXPECT_EQ(form->Tree().TreeRowCount(), 2);
  ExpectTreeInvariant(*form);
}

TEST_F(TreeViewTest, FileAboveHidesSmallEntriesDirectoriesIncluded) {
  Options.FileAbove = true;
  Options.FileAboveSize = 0;  // only entries above 0 bytes
  // Null is accepted and still leaves a current directory, as the invariant check asserts one. The
  // call rebuilds the lines under the new options.
  form->Tree().ShowDirectory(nullptr);
  ExpectTreeInvariant(*form);
  for (int row = 1; row < form->Tree().TreeRowCount(); ++row)
    EXPECT_NE(form->Tree().TreeNodeAt(row)->name(), "empty");
}

TEST_F(TreeViewTest, RightClickSelectsTheLineUnderThePointerOnly) {
  const int row = RowNamed("small.txt");
  // Only the press is sent, so the selection must already change on the press and not wait for the
  // release.
  QTest::mousePress(form->Tree().TreeView1()->viewport(), Qt::RightButton, {}, LinePoint(row));
  EXPECT_EQ(form->Tree().SelectedNode(), form->Tree().TreeNodeAt(row));
  // Beside the lines nothing changes, with either button.
  const QPoint below(5, form->Tree().TreeView1()->viewport()->height() - 2);
  ASSERT_FALSE(form->Tree().TreeView1()->indexAt(below).isValid());
  QTest::mousePress(form->Tree().TreeView1()->viewport(), Qt::RightButton, {}, below);
  QTest::mousePress(form->Tree().TreeView1()->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(form->Tree().SelectedNode(), form->Tree().TreeNodeAt(row));
}

TEST_F(TreeViewTest, KeysWithoutASelectionChangeNothing) {
  form->Tree().SelectTreeNode(nullptr);
  ASSERT_EQ(form->Tree().SelectedNode(), nullptr);
  // The handler is called directly, without a key event, and has to cope with the missing
  // selection itself.
  form->Tree().TreeView1KeyUp(Qt::Key_Return);
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  ExpectTreeInvariant(*form);
}

TEST_F(TreeViewTest, LeftArrowSelectsTheCurrentDirectoryAndScrollsToTheTop) {
  DoubleClick("A");
  // The lines are now Root, A, B, a.txt and big.bin, so Left jumps from row 4 to the current
  // directory at row 1, with the view scrolled to row 0.
  PressOn("big.bin", Qt::Key_Left);
  EXPECT_EQ(form->Tree().SelectedNode(), form->State().CurrentNode());
  EXPECT_EQ(form->Tree().TreeTopRow(), 0);
  PressOn("A", Qt::Key_Right);
  // Row 2 is B, the first line after the path of two.
  EXPECT_EQ(form->Tree().SelectedNode(), form->Tree().TreeNodeAt(2)) << "Right goes to the first entry";
}

TEST_F(TreeViewTest, NodePathJoinsTheMountPointAndTheNames) {
  DoubleClick("A");
  const int row = RowNamed("a.txt");
  EXPECT_EQ(form->Tree().NodePath(form->Tree().TreeNodeAt(row)), drive.MountPoint() + "/A/a.txt");
  // The Root's name is the mount point itself, so its path gets no slash or name added.
  EXPECT_EQ(form->Tree().NodePath(&Root), drive.MountPoint());
}

TEST_F(TreeViewTest, PicturesSetForTheLegendStayUntilTheTreeIsRebuilt) {
  const int row = RowNamed("Zeta.txt");
  // The picture is set on the line alone; a rebuild works it out again from the node's attributes
  // and drops it. The row is looked up anew afterwards, since a rebuild may move lines.
  form->Tree().SetTreePicture(row, kImageSlicePage + 3);
  EXPECT_EQ(form->Tree().TreePicture(row), kImageSlicePage + 3);
  form->Tree().ShowDirectory(form->State().CurrentNode());
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("Zeta.txt")), kImageBlankPage);
}

// A directory that could not be listed (marked so by the reader) is drawn
// with its own picture wherever a closed folder would be; as the current
// directory it is the open folder like any other.
TEST_F(TreeViewTest, AnUnreadableDirectoryHasItsOwnPicture) {
  s_flinfo* a = form->Tree().TreeNodeAt(RowNamed("A"));
  // The mark is added to the model by hand and shows only after the next ShowDirectory. That call
  // rebuilds the lines and not the nodes, so the pointer stays valid throughout.
  a->attr |= kAttrUnreadable;
  form->Tree().ShowDirectory(&Root);
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("A")), kImageUnreadableFolder);
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("empty")), kImageClosedFolder);
  form->Tree().ShowDirectory(a);
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("A")), kImageOpenFolder);
  // With B as the current directory, A is a path line above it and so a closed folder again, which
  // brings its mark back.
  form->Tree().ShowDirectory(FindChildIn(a, "B"));
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("A")), kImageUnreadableFolder);
  EXPECT_EQ(ClosedFolderImage(kAttrDirectory), kImageClosedFolder);
}

// An entry the exclusions left unread: a picture of its own and grey text,
// wherever its line stands; the other lines keep the palette's text colour.
TEST_F(TreeViewTest, AnExcludedEntryIsGreyWithAPictureOfItsOwn) {
  s_flinfo* a = form->Tree().TreeNodeAt(RowNamed("A"));
  // The bit is added with |= to keep the directory bit, by which A still counts as a folder and
  // gets the folder's picture instead of the page's.
  a->attr |= kAttrExcluded;
  form->Tree().TreeNodeAt(RowNamed("Zeta.txt"))->attr |= kAttrExcluded;
  form->Tree().ShowDirectory(&Root);
  ExpectTreeInvariant(*form);
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("A")), kImageExcludedFolder);
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("Zeta.txt")), kImageExcludedPage);
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("small.txt")), kImageBlankPage);
  const QAbstractItemModel* lines = form->Tree().TreeView1()->model();
  // The expected grey is the palette's colour for disabled text, so it follows the theme in use.
  const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  for (const char* name : {"A", "Zeta.txt"})
    EXPECT_EQ(lines->index(RowNamed(name), 0).data(Qt::ForegroundRole).value<QBrush>().color(), grey) << name;
  // No value for the role lets the view fall back on the palette's normal text colour.
  EXPECT_FALSE(lines->index(RowNamed("small.txt"), 0).data(Qt::ForegroundRole).isValid());
  form->Tree().ShowDirectory(FindChildIn(a, "B"));
  EXPECT_EQ(form->Tree().TreePicture(RowNamed("A")), kImageExcludedFolder) << "as a path line";
  // Compares both excluded pictures with every other one, including each other, and skips only the
  // comparison with itself.
  for (int i : {kImageExcludedFolder, kImageExcludedPage}) {
    for (int other = 0; other < kFolderImageCount; ++other) {
      if (other != i) {
        EXPECT_NE(FolderImage(i).toImage(), FolderImage(other).toImage()) << i << " " << other;
      }
    }
  }
}

TEST(FolderImages, TheUnreadableFolderIsTheClosedFolderWithARedMark) {
  const QImage folder = FolderImage(kImageClosedFolder).toImage();
  const QImage unreadable = FolderImage(kImageUnreadableFolder).toImage();
  int red = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QColor c = unreadable.pixelColor(x, y);
      // Counts strong red only: more than 180 of red with green and blue both below 60.
      if (c.red() > 180 && c.green() < 60 && c.blue() < 60) ++red;
      // The mark sits at the lower right; the rest is the folder.
      if (x < 8 || y < 7) {
        EXPECT_EQ(c, folder.pixelColor(x, y)) << x << "," << y;
      }
    }
  }
  // The mark can differ from the folder only at x 8 to 15 and y 7 to 15, an area of 72 pixels; the
  // bounds ask for a visible mark that does not fill it.
  EXPECT_GE(red, 10) << "a mark of its own, small";
  EXPECT_LE(red, 40);
}

TEST(FolderImages, EveryPictureIsSixteenPixelsSquare) {
  for (int i = 0; i < kFolderImageCount; ++i) EXPECT_EQ(FolderImage(i).size(), QSize(16, 16)) << i;
  // The count is one past the last valid index and must give a null picture.
  EXPECT_TRUE(FolderImage(kFolderImageCount).isNull());
  // The ten coloured pages differ from each other and from the blank page.
  for (int i = 0; i < 10; ++i) {
    const QImage page = FolderImage(kImageSlicePage + i).toImage();
    // One fixed pixel inside the coloured area is enough: page i and folder i must both show
    // SliceColour(i), the folder one row lower.
    EXPECT_EQ(page.pixelColor(7, 9), SliceColour(i)) << i;
    EXPECT_EQ(FolderImage(kImageSliceFolder + i).toImage().pixelColor(7, 10), SliceColour(i)) << i;
  }
}

TEST(FolderImages, ASelectedLineKeepsItsPicture) {
  const QIcon icon = FolderIcon(kImageOpenFolder);
  // Qt's usual icons tint a selected pixmap in the highlight colour; this icon must return the
  // picture unchanged.
  EXPECT_EQ(icon.pixmap(16, 16, QIcon::Selected).toImage(), FolderImage(kImageOpenFolder).toImage());
}

TEST(FolderImages, RootPictureFollowsTheDriveType) {
  const struct {
    uint32_t type;
    int picture;
  } cases[] = {{0, kImageHardDisk}, {1, kImageHardDisk}, {2, kImageFloppy},  {3, kImageHardDisk},
               {4, kImageNetwork},  {5, kImageCdRom},    {6, kImageRamDisk}, {7, kImageHardDisk}};
  // Types 2, 4, 5 and 6 have pictures of their own; 0, 1, 3 and 7, the first value past the
  // table's special ones, fall back on the hard disk.
  for (const auto& c : cases) EXPECT_EQ(RootImageForDriveType(c.type), c.picture) << c.type;
}

}  // namespace
