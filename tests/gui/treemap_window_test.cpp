// The treemap in the main window: hidden by default, F9 shows and hides it
// leaving the window as it was, and it follows the tree and the model.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "discover/qt/kinds_window.h"
#include "fileops/qt/TDlgDelete.h"
#include "fileops_fixture.h"
#include "main_window_parts.h"
#include "mainwindow/qt/size_list_view.h"
#include "modal_answer.h"
#include "platform/settings_location.h"
#include "treemap/qt/treemap_band.h"
#include "treemap/qt/treemap_pane.h"

namespace fileops_test {
namespace {

// Drives the real main window by keys, mouse, commands and direct calls, then checks the treemap
// by the pane's own answers and by the pixels of grabbed images. Map() paints the canvas at once,
// so the tests call it after a change and before they ask for tiles or marks. TreemapMarkTest adds
// the kinds window, whose chosen row decides which files are marked. The settings test destroys
// and rebuilds the form, since the map's state passes from one form to the next through the
// settings file.
class TreemapWindowTest : public FormWithTree {
 protected:
  void SetUp() override {
    FormWithTree::SetUp();
    form->show();
    form->activateWindow();
    // Key presses and focusWidget() need an active window. The wait ends as soon as the window is
    // active, and a failure here keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 60000));
  }

  TreemapPane* Pane() const { return form->Treemap().Pane(); }
  QImage Window() const { return form->grab().toImage(); }
  QImage Map() const { return Pane()->Canvas()->grab().toImage(); }
  void PressF9() {
    // The key goes to the widget that has the focus, as a user's would, and to the form when none
    // has it.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form.get(),
                    Qt::Key_F9);
    // Lets the layout settle before a test measures heights or grabs the window.
    QApplication::processEvents();
  }
  // Tile rectangles are in the canvas's coordinates, so the point can be passed straight to a
  // click on Canvas().
  QPoint Centre(const s_flinfo* n) const { return Pane()->TileRect(n).center().toPoint(); }
  // The ring drawn around a highlighted tile: its outer pixel is black, the
  // next white.
  bool Ringed(const QImage& map, const s_flinfo* n) const {
    const QRect r = Pane()->TileRect(n).toRect();
    // The empty check must come first: a node without a tile has no pixels to read. Only the left
    // edge is probed, at half height.
    return !r.isEmpty() && map.pixel(r.left(), r.center().y()) == qRgb(0, 0, 0) &&
           map.pixel(r.left() + 1, r.center().y()) == qRgb(255, 255, 255);
  }
};

TEST_F(TreemapWindowTest, HiddenByDefaultAndF9TwiceGivesTheWindowBackAsItWas) {
  EXPECT_TRUE(Pane()->isHidden());
  EXPECT_FALSE(form->Commands().Action(CommandId::Treemap)->isChecked());
  form->Tree().ShowDirectory(Work());
  form->Tree().SelectTreeNode(Child(Work(), "b.txt"));
  form->Tree().FocusTree();
  QApplication::processEvents();
  // Taken once selection and focus are settled, because both show in the picture that is compared
  // again at the end.
  const QImage before = Window();
  QWidget* focus = QApplication::focusWidget();
  const int treeHeight = form->Tree().TreeView1()->height();

  PressF9();
  ASSERT_FALSE(Pane()->isHidden());
  EXPECT_TRUE(form->Commands().Action(CommandId::Treemap)->isChecked());
  // A third of the client area, under the tree and the size list, across the window.
  EXPECT_NEAR(Pane()->height(), form->ClientHeight() / 3, 1);
  EXPECT_EQ(Pane()->width(), form->ClientWidth());
  EXPECT_LE(form->Tree().TreeView1()->geometry().bottom(), Pane()->y());
  EXPECT_LE(form->SizeList().GrdVal()->geometry().bottom(), Pane()->y());
  EXPECT_LT(form->Tree().TreeView1()->height(), treeHeight);
  // The map was turned on while the tree showed WORK, so it starts there and not at the Root.
  EXPECT_EQ(Pane()->RootNode(), Work());
  // Proves that the picture does change, so that the equality after the second F9 means something.
  EXPECT_NE(Window(), before);

  PressF9();
  EXPECT_TRUE(Pane()->isHidden());
  EXPECT_FALSE(form->Commands().Action(CommandId::Treemap)->isChecked());
  EXPECT_EQ(Window(), before);
  EXPECT_EQ(QApplication::focusWidget(), focus);
  EXPECT_EQ(form->State().SelectedNode(), Child(Work(), "b.txt"));
}

TEST_F(TreemapWindowTest, ALineSelectedInTheTreeIsRingedInTheMap) {
  form->Treemap().SetShown(true);
  s_flinfo* work = Work();
  // Called for its paint alone; the image is dropped.
  Map();
  // A click on WORK's line in the tree.
  QListView* tree = form->Tree().TreeView1();
  // visualRect() answers in viewport coordinates, which is why the click goes to the viewport and
  // not to the list itself.
  const QRect line = tree->visualRect(tree->model()->index(form->Tree().TreeRowOf(work), 0));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, line.center());
  ASSERT_EQ(form->State().SelectedNode(), work);
  EXPECT_EQ(Pane()->Highlighted(), work);
  EXPECT_TRUE(Ringed(Map(), work));
  form->Tree().SelectTreeNode(Child(&Root, "top.txt"));
  // Both checks read one picture, which shows that the ring moved and that no second one was left
  // behind.
  const QImage map = Map();
  EXPECT_TRUE(Ringed(map, Child(&Root, "top.txt")));
  EXPECT_FALSE(Ringed(map, work));
}

TEST_F(TreemapWindowTest, AClickShowsTheEntrysDirectoryInTheTreeAndTheMapKeepsItsRoot) {
  form->Treemap().SetShown(true);
  Map();
  s_flinfo* a = Child(Work(), "a.txt");
  QTest::mouseClick(Pane()->Canvas(), Qt::LeftButton, {}, Centre(a));
  EXPECT_EQ(form->State().CurrentNode(), Work());
  EXPECT_EQ(form->State().SelectedNode(), a);
  // The tree went into WORK, but a single click leaves the map's root alone.
  EXPECT_EQ(Pane()->RootNode(), &Root);
  EXPECT_TRUE(Ringed(Map(), a));
  // Up in the tree to the map's root keeps it; the map went nowhere.
  form->Commands().Action(CommandId::GoUp)->trigger();
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  EXPECT_EQ(Pane()->RootNode(), &Root);
}

TEST_F(TreemapWindowTest, ADoubleClickOnADirectoryEntersItAndGoingUpTakesTheMapUp) {
  form->Treemap().SetShown(true);
  Map();
  s_flinfo* work = Work();
  // Inside WORK's frame but on none of its entries: its frame's pixel.
  const QRectF r = Pane()->TileRect(work);
  const QPoint onFrame = r.topLeft().toPoint();
  // Rounding to a whole pixel could land on a neighbour or a child, and the clicks below would
  // then test another entry.
  ASSERT_EQ(Pane()->EntryAt(onFrame), work);
  // A user's double-click begins with a single click, so the selection it makes has already
  // happened when the double-click arrives.
  QTest::mouseClick(Pane()->Canvas(), Qt::LeftButton, {}, onFrame);
  QTest::mouseDClick(Pane()->Canvas(), Qt::LeftButton, {}, onFrame);
  EXPECT_EQ(form->State().CurrentNode(), work);
  EXPECT_EQ(Pane()->RootNode(), work);
  Map();
  EXPECT_FALSE(Pane()->TileRect(Child(work, "a.txt")).isEmpty());
  // top.txt lies outside the new root, so it has no tile and its rectangle is empty.
  EXPECT_TRUE(Pane()->TileRect(Child(&Root, "top.txt")).isEmpty());
  form->Commands().Action(CommandId::GoUp)->trigger();
  EXPECT_EQ(Pane()->RootNode(), &Root);
  // A double-click on a file enters nothing.
  Map();
  // Centre() is asked only after the map was painted from the Root again; while WORK was the root,
  // top.txt had no tile to aim at.
  QTest::mouseDClick(Pane()->Canvas(), Qt::LeftButton, {}, Centre(Child(&Root, "top.txt")));
  EXPECT_EQ(form->State().CurrentNode(), &Root);
}

TEST_F(TreemapWindowTest, ItFollowsADeleteAndAnOptionChangeWithoutBeingToldByTheControllers) {
  form->Treemap().SetShown(true);
  form->Tree().ShowDirectory(Work());
  Map();
  s_flinfo* b = Child(Work(), "b.txt");
  ASSERT_FALSE(Pane()->TileRect(b).isEmpty());
  // The baseline for the check that the delete caused a new layout.
  const int layouts = Pane()->LayoutCount();
  // The answer has to be arranged before DeleteItem(), since the modal dialog holds up that call
  // until something closes it.
  AnswerModal<TDlgDelete>([](TDlgDelete* d) { Click(d, QStringLiteral("OK")); });
  form->Deletion().DeleteItem(b);
  ASSERT_FALSE(fs::exists(root / "WORK" / "b.txt"));
  Map();
  EXPECT_GT(Pane()->LayoutCount(), layouts);
  EXPECT_TRUE(Pane()->TileRect(b).isEmpty());
  // Cluster occupancy: onlyfiles' 10 bytes take a whole cluster, and the
  // empty directory one.
  const QRectF onlyFiles = Pane()->TileRect(Child(Work(), "onlyfiles"));
  // Counted in bytes the directory has size 0 and so gets no tile; in whole clusters it gets one.
  EXPECT_TRUE(Pane()->TileRect(Child(Work(), "empty")).isEmpty());
  form->Commands().Action(CommandId::SizeCluster)->trigger();
  Map();
  EXPECT_NE(Pane()->TileRect(Child(Work(), "onlyfiles")), onlyFiles);
  EXPECT_FALSE(Pane()->TileRect(Child(Work(), "empty")).isEmpty());
}

TEST_F(TreemapWindowTest, ItFollowsAReadAgainAndANewRead) {
  form->Treemap().SetShown(true);
  Map();
  Write("WORK/new.bin", 20000);
  form->Reading().ReadDirectoryAgain(Work());
  Map();
  // The node exists only after the re-read, so it can't be looked up earlier.
  s_flinfo* added = Child(Work(), "new.bin");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Pane()->RootNode(), &Root);
  EXPECT_FALSE(Pane()->TileRect(added).isEmpty());
  QTest::mouseMove(Pane()->Canvas(), Centre(added));
  // The strip gives the path below the map's root, without the root's own name, and the size in
  // bytes with its thousands grouped: 20000 becomes 20,000.
  EXPECT_EQ(Pane()->NameStrip()->text(), QStringLiteral("WORK/new.bin  20,000"));

  form->Reading().ReadFolder(root.string());
  Map();
  EXPECT_EQ(Pane()->RootNode(), &Root);
  // Looked up afresh after the new read instead of being kept from before it.
  const s_flinfo* top = Child(&Root, "top.txt");
  // EntryAt() must undo TileRect(): the centre of a node's tile leads back to that node.
  EXPECT_EQ(Pane()->EntryAt(Centre(top)), top);
}

TEST_F(TreemapWindowTest, AShrinkingWindowKeepsRoomForTheTreeAndTheMapItsChosenHeight) {
  form->resize(700, 600);
  QApplication::processEvents();
  form->Treemap().SetShown(true);
  form->Treemap().DragSplitterTo(form->Treemap().SplitterBar()->y() - 150);
  // Read back instead of computed, so the test holds even if the drag is limited.
  const int chosen = Pane()->height();
  form->resize(700, 380);
  QApplication::processEvents();
  EXPECT_LT(Pane()->height(), chosen);
  // The map may take at most two thirds of the client area, in whole pixels: a client height of
  // 350 allows 233.
  EXPECT_LE(Pane()->height(), form->ClientHeight() * 2 / 3);
  EXPECT_GT(form->Tree().TreeView1()->height(), 0);
  form->resize(700, 600);
  QApplication::processEvents();
  // The small window limited only the height shown; the chosen one was remembered and returns with
  // the room.
  EXPECT_EQ(Pane()->height(), chosen);
}

// WORK holds a kind of its own beside its .txt files.
class TreemapMarkTest : public TreemapWindowTest {
 protected:
  // The 3000 bytes must stay below the total of WORK's .txt files, because the first test below
  // counts on .txt being the kind chosen at the start.
  void PrepareTree() override { Write("WORK/c.bin", 3000); }

  FileKindsWindow* OpenKindsOfWork() {
    form->Tree().SelectTreeNode(Work());
    form->Commands().Action(CommandId::FileKinds)->trigger();
    auto* kinds = form->findChild<FileKindsWindow*>();
    // An ASSERT can't be used in a function that returns a value, so the callers check the pointer
    // again before they use it.
    EXPECT_NE(kinds, nullptr);
    return kinds;
  }
  // Compares the whole text of column 0, dot included, as in ".bin". The first match ends the
  // search, and a kind that isn't listed fails the test.
  static void ChooseKind(FileKindsWindow* kinds, const QString& extension) {
    QTreeWidget* table = kinds->Kinds();
    for (int row = 0; row < table->topLevelItemCount(); ++row)
      if (table->topLevelItem(row)->text(0) == extension)
        return table->setCurrentItem(table->topLevelItem(row));
    ADD_FAILURE() << "no kind " << extension.toStdString();
  }
  // The ring around a marked file: on every side its outer pixel white, the
  // next black.
  bool Marked(const QImage& map, const s_flinfo* n) const {
    const QRect r = Pane()->TileRect(n).toRect();
    // With 4 pixels each side has its two to itself: columns 0 and 1 for the left, 2 and 3 for the
    // right. In a smaller tile the probes could overlap.
    if (r.width() < 4 || r.height() < 4) return false;
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    const QPoint c = r.center();
    return map.pixel(r.left(), c.y()) == white && map.pixel(r.left() + 1, c.y()) == black &&
           map.pixel(r.right(), c.y()) == white && map.pixel(r.right() - 1, c.y()) == black &&
           map.pixel(c.x(), r.top()) == white && map.pixel(c.x(), r.top() + 1) == black &&
           map.pixel(c.x(), r.bottom()) == white && map.pixel(c.x(), r.bottom() - 1) == black;
  }
  using Nodes = std::vector<const s_flinfo*>;
  // Paints first, so that the marks belong to the current state, then sorts by name. Expected
  // lists must therefore be written in name order, whatever order the map keeps.
  Nodes MarkedNow() {
    Map();
    Nodes nodes = Pane()->MarkedNodes();
    std::sort(nodes.begin(), nodes.end(),
              [](const s_flinfo* a, const s_flinfo* b) { return a->name() < b->name(); });
    return nodes;
  }
};

TEST_F(TreemapMarkTest, TheFilesOfTheKindChosenBelowItsDirectoryAreOutlinedUntilTheChoiceEnds) {
  form->Treemap().SetShown(true);
  FileKindsWindow* kinds = OpenKindsOfWork();
  ASSERT_NE(kinds, nullptr);
  s_flinfo* a = Child(Work(), "a.txt");
  s_flinfo* b = Child(Work(), "b.txt");
  s_flinfo* bin = Child(Work(), "c.bin");
  s_flinfo* x = Child(Child(Work(), "onlyfiles"), "x.txt");
  const s_flinfo* top = Child(&Root, "top.txt");
  // .txt has the most bytes and is chosen first; top.txt lies outside WORK.
  EXPECT_EQ(MarkedNow(), (Nodes{a, b, x}));
  QImage map = Map();
  EXPECT_TRUE(Marked(map, a));
  EXPECT_TRUE(Marked(map, b));
  EXPECT_FALSE(Marked(map, bin));
  EXPECT_FALSE(Marked(map, top));
  // Shows that top.txt is on the map, so it is unmarked by choice and not for want of a tile.
  EXPECT_FALSE(Pane()->TileRect(top).isEmpty());

  ChooseKind(kinds, QStringLiteral(".bin"));
  EXPECT_EQ(MarkedNow(), (Nodes{bin}));
  map = Map();
  EXPECT_TRUE(Marked(map, bin));
  EXPECT_FALSE(Marked(map, a));

  // A selected line keeps its own ring over the mark.
  form->Tree().ShowDirectory(Work());
  form->Tree().SelectTreeNode(bin);
  map = Map();
  EXPECT_TRUE(Ringed(map, bin));
  // The two rings have opposite colours, black outside for the selection and white outside for the
  // mark, so one tile can't pass both checks. The file still counts as marked below.
  EXPECT_FALSE(Marked(map, bin));
  EXPECT_EQ(MarkedNow(), (Nodes{bin}));

  // A re-read brings a file of the kind in, and the mark takes it.
  Write("WORK/d.bin", 2000);
  form->Reading().ReadDirectoryAgain(Work());
  const s_flinfo* added = Child(Work(), "d.bin");
  // c.bin is looked up again here, as the re-read may have replaced its node.
  EXPECT_EQ(MarkedNow(), (Nodes{Child(Work(), "c.bin"), added}));

  // The selection cleared, the mark ends.
  kinds->Kinds()->clearSelection();
  EXPECT_TRUE(MarkedNow().empty());
  EXPECT_FALSE(Marked(Map(), added));
  ChooseKind(kinds, QStringLiteral(".txt"));
  // Again a.txt, b.txt and x.txt, so the closing below has a mark to end.
  EXPECT_EQ(MarkedNow().size(), 3u);
  // So it does when the window closes.
  kinds->close();
  EXPECT_TRUE(MarkedNow().empty());
  EXPECT_FALSE(form->State().MarkedFiles());
  // Nor does a change of the tree bring it back before the window is gone.
  form->Reading().ReadDirectoryAgain(Work());
  EXPECT_TRUE(MarkedNow().empty());
}

TEST_F(TreemapMarkTest, ADeleteAndANewReadFollowTheMark) {
  form->Treemap().SetShown(true);
  // A QPointer turns null when its object is destroyed, which lets the end of the test see that
  // the window is gone.
  QPointer<FileKindsWindow> kinds = OpenKindsOfWork();
  ASSERT_TRUE(kinds);
  ChooseKind(kinds, QStringLiteral(".bin"));
  ASSERT_EQ(MarkedNow(), (Nodes{Child(Work(), "c.bin")}));
  AnswerModal<TDlgDelete>([](TDlgDelete* d) { Click(d, QStringLiteral("OK")); });
  form->Deletion().DeleteItem(Child(Work(), "c.bin"));
  ASSERT_FALSE(fs::exists(root / "WORK" / "c.bin"));
  // The kind is gone from the table; the one chosen now is marked.
  EXPECT_EQ(MarkedNow(), (Nodes{Child(Work(), "a.txt"), Child(Work(), "b.txt"),
                                Child(Child(Work(), "onlyfiles"), "x.txt")}));

  form->Reading().ReadFolder(root.string());
  QApplication::processEvents();
  EXPECT_FALSE(kinds) << "a new read closes the window";
  EXPECT_TRUE(MarkedNow().empty());
}

TEST_F(TreemapMarkTest, AHiddenMapNeverAsksTheMark) {
  int asked = 0;
  QObject owner;
  // Accepts every file and counts the questions. The owner is the key by which the mark is taken
  // back later.
  form->State().MarkFiles(&owner, [&asked](const s_flinfo*) {
    ++asked;
    return true;
  });
  form->Tree().ShowDirectory(Work());
  QApplication::processEvents();
  // Paints the whole window, so the count of 0 is checked after a real paint and not merely before
  // one.
  form->grab();
  EXPECT_EQ(asked, 0);
  form->Treemap().SetShown(true);
  Map();
  EXPECT_GT(asked, 0);
  EXPECT_FALSE(Pane()->MarkedNodes().empty());
  // The callback refers to a local counter while the form outlives the test body, so the mark must
  // go before the body returns.
  form->State().UnmarkFiles(&owner);
}

// Reads the whole file with its white space and line ends kept; a file that can't be opened gives
// an empty text.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TreemapWindowTest, ShownOrNotAndItsHeightAreKeptInASectionOfTheirOwn) {
  const std::string settings = SettingsFilePath(false);
  // Destroying the form is what writes the settings, so the file is read only after it.
  form.reset();
  EXPECT_EQ(FileText(settings).find("TREEMAP"), std::string::npos) << "never shown, never written";

  // Put into the fixture's own member, so that Pane() and the other helpers work on the new
  // window.
  form = std::make_unique<TForm1>();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 60000));
  form->Treemap().SetShown(true);
  // A drag of its splitter bar 20 pixels up.
  const int height = Pane()->height();
  form->Treemap().DragSplitterTo(form->Treemap().SplitterBar()->y() - 20);
  EXPECT_EQ(Pane()->height(), height + 20);
  // QRect::bottom() is the last row inside: a bar at y 300 that is 4 high ends at 303, and the map
  // starts at 304.
  EXPECT_EQ(form->Treemap().SplitterBar()->geometry().bottom() + 1, Pane()->y());
  form.reset();
  const std::string text = FileText(settings);
  // Matches the section as one piece, so the order of its lines counts too. A height of 180 before
  // the drag must be stored as 200.
  EXPECT_NE(text.find("[TREEMAP]\nShown=1\nHeight=" + std::to_string(height + 20) + "\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("[OPTION]"), std::string::npos);

  form = std::make_unique<TForm1>();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 60000));
  // Nothing called SetShown() on this form; the state can only come from the file.
  EXPECT_FALSE(Pane()->isHidden());
  EXPECT_TRUE(form->Commands().Action(CommandId::Treemap)->isChecked());
  EXPECT_EQ(Pane()->height(), height + 20);
  form->Treemap().SetShown(false);
  form.reset();
  // Hiding the map changes Shown alone; the height stays stored for the next time.
  EXPECT_NE(FileText(settings).find("[TREEMAP]\nShown=0\nHeight=" + std::to_string(height + 20) + "\n"),
            std::string::npos);
}

}  // namespace
}  // namespace fileops_test
