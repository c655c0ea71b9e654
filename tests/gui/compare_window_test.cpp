// Comparing what is shown with an earlier export: the size list's bar column
// names each line's change, the status bar the earlier read's time, entries
// gone since then are grey lines that no command acts on, the list can be
// ordered by change, the treemap can be coloured by change, and the
// comparison stays through a re-read until it is ended.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands_fixture.h"
#include "fileops_fixture.h"
#include "main_window_parts.h"
#include "mainwindow/qt/status_panels.h"
#include "mainwindow/qt/tree_model.h"
#include "modal_answer.h"
#include "model/node.h"
#include "platform/settings_location.h"
#include "treemap/qt/treemap_band.h"
#include "treemap/qt/treemap_pane.h"

namespace fs = std::filesystem;

class CompareWindowTest : public CommandsTest {
 protected:
  QString ChangeOf(const std::string& name) {
    const int row = form->Tree().TreeRowOf(Line(name));
    EXPECT_GE(row, 0) << name;
    return form->SizeList().CellText(2, row).trimmed();
  }
  // The names of the child lines in order, a gone line's with "gone " before it.
  std::vector<std::string> ChildLines() const {
    std::vector<std::string> lines;
    const TreePane& tree = form->Tree();
    for (int row = tree.CurrentLevel() + 1; row < tree.TreeRowCount(); ++row) {
      if (const s_flinfo* node = tree.TreeNodeAt(row)) {
        lines.emplace_back(node->name());
      } else {
        lines.push_back("gone " + std::string(tree.TreeGoneAt(row)->name()));
      }
    }
    return lines;
  }
  int GoneRow(const std::string& name) const {
    const TreePane& tree = form->Tree();
    for (int row = 0; row < tree.TreeRowCount(); ++row)
      if (tree.TreeGoneAt(row) != nullptr && tree.TreeGoneAt(row)->name() == name) return row;
    ADD_FAILURE() << "no gone line " << name;
    return -1;
  }
  // Saves the drive as the earlier read, changes it as `change` says, reads
  // the Root again and compares with the earlier read.
  void CompareAfter(const std::function<void()>& change) {
    const std::string earlier = folder.path().toStdString() + "/earlier.json";
    form->JsonExport().ExportTo(earlier);
    ASSERT_TRUE(fs::exists(earlier));
    change();
    form->Tree().SelectTreeNode(&Root);
    form->Commands().Action(CommandId::ReadAgain)->trigger();
    form->Reading().CompareWith(earlier);
    ASSERT_TRUE(form->Doc().Earlier().Active());
  }
  QTemporaryDir folder;
};

TEST_F(CompareWindowTest, ChangesShowOnTheirLinesUntilTheComparisonEnds) {
  const std::string earlier = folder.path().toStdString() + "/earlier.json";
  form->JsonExport().ExportTo(earlier);
  ASSERT_TRUE(fs::exists(earlier));
  EXPECT_FALSE(form->Commands().Action(CommandId::EndCompare)->isEnabled());

  // The disk changes, and the Root is read again.
  fs::resize_file(drive.MountPoint() + "/top.txt", 9000);
  drive.File("new.txt", 100);
  fs::remove_all(drive.MountPoint() + "/onlyfiles");
  form->Tree().SelectTreeNode(&Root);
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  for (const s_flinfo* n = FirstChild(&Root); n != nullptr; n = NextSibling(n))
    ASSERT_NE(n->name(), "onlyfiles") << "the folder went with the re-read";

  form->Reading().CompareWith(earlier);
  ASSERT_TRUE(form->Doc().Earlier().Active());
  EXPECT_TRUE(form->Commands().Action(CommandId::EndCompare)->isEnabled());
  EXPECT_EQ(ChangeOf("top.txt"), QStringLiteral("+4,000"));
  EXPECT_EQ(ChangeOf("new.txt"), QStringLiteral("新 +100"));
  EXPECT_EQ(ChangeOf("A"), QStringLiteral("0"));
  EXPECT_TRUE(form->Status().StatusBar1()->PanelText(0).contains(QStringLiteral("比較 ")));

  // A delete keeps the comparison and its figures follow.
  fs::remove(drive.MountPoint() + "/A/Sub/s.txt");
  form->Tree().ShowDirectory(Line("A"));
  form->Tree().SelectTreeNode(Line("Sub"));
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  form->Tree().ShowDirectory(nullptr);
  EXPECT_EQ(ChangeOf("A"), QStringLiteral("\u2212") + QStringLiteral("300"));

  form->Commands().Action(CommandId::EndCompare)->trigger();
  EXPECT_FALSE(form->Doc().Earlier().Active());
  EXPECT_TRUE(ChangeOf("top.txt").isEmpty());
  EXPECT_FALSE(form->Status().StatusBar1()->PanelText(0).contains(QStringLiteral("比較")));
}

TEST_F(CompareWindowTest, AFileThatIsNoExportKeepsTheWindowAsItWas) {
  const std::string notAnExport = drive.MountPoint() + "/top.txt";
  AnswerModal<QDialog>([](QDialog* d) { d->accept(); });
  form->Reading().CompareWith(notAnExport);
  EXPECT_FALSE(form->Doc().Earlier().Active());
  EXPECT_TRUE(ChangeOf("top.txt").isEmpty());
}

// The treemap coloured by change: the size list's red for growth, new
// entries striped in it, unchanged ones grey; off until asked for, and kept
// in the settings only once switched.
class CompareTreemapTest : public CompareWindowTest {
 protected:
  TreemapPane* Pane() const { return form->Treemap().Pane(); }
  QAction* ByChange() const { return form->Commands().Action(CommandId::TreemapByChange); }
  QImage Map() const { return Pane()->Canvas()->grab().toImage(); }
  // Every pixel of the entry's tile but its edge, where the selected line's
  // ring may lie.
  static std::vector<QRgb> TilePixels(const QImage& map, const QRectF& tile) {
    std::vector<QRgb> pixels;
    const QRect r = tile.toRect().adjusted(3, 3, -3, -3);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) pixels.push_back(map.pixel(x, y));
    return pixels;
  }
  static bool Red(QRgb p) { return qRed(p) > 150 && qGreen(p) == 0 && qBlue(p) == 0; }
  static bool LightRed(QRgb p) { return qRed(p) > 150 && qGreen(p) > 50 && qGreen(p) == qBlue(p); }
  static bool Grey(QRgb p) { return qRed(p) > 100 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p); }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(CompareTreemapTest, GrowthNewAndUnchangedTakeTheirColoursWhileTheComparisonIsOn) {
  drive.File("same.bin", 3000);
  drive.File("shrinks.bin", 3000);
  form->Tree().SelectTreeNode(&Root);
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  const std::string earlier = folder.path().toStdString() + "/earlier.json";
  form->JsonExport().ExportTo(earlier);
  fs::resize_file(drive.MountPoint() + "/top.txt", 9000);
  drive.File("new.txt", 2000);
  form->Tree().SelectTreeNode(&Root);
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  form->Treemap().SetShown(true);
  EXPECT_FALSE(ByChange()->isEnabled()) << "no comparison yet";
  const QImage byKind = Map();
  const QImage kindLegend = Pane()->Legend()->grab().toImage();

  form->Reading().CompareWith(earlier);
  ASSERT_TRUE(form->Doc().Earlier().Active());
  EXPECT_TRUE(ByChange()->isEnabled());
  EXPECT_FALSE(ByChange()->isChecked());
  EXPECT_EQ(Map(), byKind) << "off by default";

  ByChange()->trigger();
  EXPECT_TRUE(ByChange()->isChecked());
  QImage map = Map();
  const std::vector<QRgb> grew = TilePixels(map, Pane()->TileRect(TopEntry("top.txt")));
  const std::vector<QRgb> added = TilePixels(map, Pane()->TileRect(TopEntry("new.txt")));
  const std::vector<QRgb> same = TilePixels(map, Pane()->TileRect(TopEntry("same.bin")));
  ASSERT_FALSE(grew.empty());
  ASSERT_FALSE(added.empty());
  ASSERT_FALSE(same.empty());
  EXPECT_TRUE(std::all_of(grew.begin(), grew.end(), Red));
  EXPECT_TRUE(std::any_of(added.begin(), added.end(), Red));
  EXPECT_TRUE(std::any_of(added.begin(), added.end(), LightRed)) << "a new entry is striped";
  EXPECT_TRUE(std::all_of(added.begin(), added.end(), [](QRgb p) { return Red(p) || LightRed(p); }));
  EXPECT_TRUE(std::all_of(same.begin(), same.end(), Grey));
  EXPECT_NE(Pane()->Legend()->grab().toImage(), kindLegend);
  QTest::mouseMove(Pane()->Canvas(), Pane()->TileRect(TopEntry("new.txt")).center().toPoint());
  EXPECT_EQ(Pane()->NameStrip()->text(), QStringLiteral("new.txt  2,000  新 +2,000"));

  // A change of the disk read again follows.
  fs::resize_file(drive.MountPoint() + "/shrinks.bin", 1500);
  form->Tree().SelectTreeNode(&Root);
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  map = Map();
  const std::vector<QRgb> shrank = TilePixels(map, Pane()->TileRect(TopEntry("shrinks.bin")));
  ASSERT_FALSE(shrank.empty());
  EXPECT_TRUE(std::all_of(shrank.begin(), shrank.end(),
                          [](QRgb p) { return qGreen(p) > qRed(p) && qGreen(p) > qBlue(p); }));

  // Ended, the map has the kinds' colours again and the item stays checked.
  form->Commands().Action(CommandId::EndCompare)->trigger();
  EXPECT_FALSE(ByChange()->isEnabled());
  EXPECT_TRUE(ByChange()->isChecked());
  EXPECT_EQ(Pane()->Legend()->grab().toImage(), kindLegend);
  EXPECT_TRUE(std::none_of(TilePixels(Map(), Pane()->TileRect(TopEntry("top.txt"))).begin(),
                           TilePixels(Map(), Pane()->TileRect(TopEntry("top.txt"))).end(), Red));

  const std::string settings = SettingsFilePath(false);
  form.reset();
  EXPECT_NE(FileText(settings).find("ColorByChange=1\n"), std::string::npos) << FileText(settings);
  Create();
  EXPECT_TRUE(ByChange()->isChecked()) << "read back at the next start";
}

TEST_F(CompareTreemapTest, TheSettingIsWrittenOnlyOnceSwitched) {
  form->Treemap().SetShown(true);
  const std::string settings = SettingsFilePath(false);
  form.reset();
  const std::string text = FileText(settings);
  EXPECT_NE(text.find("[TREEMAP]"), std::string::npos);
  EXPECT_EQ(text.find("ColorByChange"), std::string::npos) << text;
}

TEST_F(CompareWindowTest, GoneEntriesAreGreyLinesWithTheirEarlierSizesThatNoCommandActsOn) {
  CompareAfter([this] {
    fs::remove(drive.MountPoint() + "/top.txt");
    fs::remove_all(drive.MountPoint() + "/onlyfiles");
    drive.File("new.txt", 100);
  });
  // At the end of the list, in its order: directories first, then by name.
  EXPECT_EQ(ChildLines(),
            (std::vector<std::string>{"A", "empty", "new.txt", "gone onlyfiles", "gone top.txt"}));
  const SizeListPane& list = form->SizeList();
  const TreeModel& lines = *form->Tree().TreeItems();
  const QBrush grey = QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
  struct Gone {
    const char* name;
    const char* size;
    QString change;
  };
  for (const Gone& g : {Gone{"top.txt", "5,000", QStringLiteral("\u22125,000")},
                        Gone{"onlyfiles", "40", QStringLiteral("\u221240")}}) {
    SCOPED_TRACE(g.name);
    const int row = GoneRow(g.name);
    EXPECT_EQ(list.CellText(0, row).trimmed(), QString::fromLatin1(g.size));
    EXPECT_EQ(list.CellText(2, row).trimmed(), g.change);
    EXPECT_EQ(lines.data(lines.index(row), Qt::ForegroundRole).value<QBrush>(), grey);
    EXPECT_TRUE(lines.data(lines.index(row), TreeModel::GoneRole).toBool());
  }
  EXPECT_FALSE(
      lines.data(lines.index(form->Tree().TreeRowOf(Line("new.txt"))), TreeModel::GoneRole).toBool());

  // Selected, a gone line is no entry: every command on an entry is disabled,
  // and its keys do nothing.
  QListView* view = form->Tree().TreeView1();
  for (const char* name : {"onlyfiles", "top.txt"}) {
    SCOPED_TRACE(name);
    view->setCurrentIndex(lines.index(GoneRow(name)));
    EXPECT_EQ(form->State().SelectedNode(), nullptr);
    for (CommandId id : {CommandId::Select, CommandId::Open, CommandId::QuickView, CommandId::Explore,
                         CommandId::CopyPath, CommandId::Terminal, CommandId::Delete, CommandId::Trash})
      EXPECT_FALSE(form->Commands().Action(id)->isEnabled())
          << form->Commands().Action(id)->objectName().toStdString();
    fileops_test::NoModalAllowed noDialog;
    view->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Delete}) QTest::keyClick(view, key);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    EXPECT_EQ(form->State().CurrentNode(), &Root) << "a gone directory is not entered";
  }
  // A right click selects the gone line, not the one selected before.
  view->setCurrentIndex(lines.index(form->Tree().TreeRowOf(Line("new.txt"))));
  const int gone = GoneRow("top.txt");
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(lines.index(gone)).center());
  EXPECT_EQ(view->currentIndex().row(), gone);
  EXPECT_EQ(form->State().SelectedNode(), nullptr);
  // Left goes from it to the current directory's line, as from any child.
  QTest::keyClick(view, Qt::Key_Left);
  EXPECT_EQ(form->State().SelectedNode(), &Root);
}

TEST_F(CompareWindowTest, GoneLinesFollowADeleteAReReadAndTheEndOfTheComparison) {
  CompareAfter([] {});
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"A", "empty", "onlyfiles", "top.txt"}));

  // A deleted file stays listed as gone, with the size it had.
  AnswerModal<TDlgDelete>([](TDlgDelete* d) { fileops_test::Click(d, QStringLiteral("OK")); });
  form->Deletion().DeleteItem(Line("top.txt"));
  ASSERT_FALSE(fs::exists(drive.MountPoint() + "/top.txt"));
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"A", "empty", "onlyfiles", "gone top.txt"}));
  EXPECT_EQ(form->SizeList().CellText(0, GoneRow("top.txt")).trimmed(), QStringLiteral("5,000"));

  // Below a directory, and after a re-read of it.
  fs::remove(drive.MountPoint() + "/A/a.txt");
  form->Tree().ShowDirectory(Line("A"));
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"Sub", "gone a.txt"}));
  EXPECT_EQ(form->SizeList().CellText(2, GoneRow("a.txt")).trimmed(), QStringLiteral("\u221220"));

  // A file that comes back is no longer gone.
  drive.File("A/a.txt", 25);
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"Sub", "a.txt"}));
  EXPECT_EQ(ChangeOf("a.txt"), QStringLiteral("+5"));

  form->Tree().ShowDirectory(nullptr);
  form->Commands().Action(CommandId::EndCompare)->trigger();
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"A", "empty", "onlyfiles"}));
}

TEST_F(CompareWindowTest, TheOrderByChangePutsTheLargestChangeEitherWayFirstAndIsBySizeWithoutAComparison) {
  Options.DirFirst = false;
  form->Commands().Action(CommandId::SortChange)->trigger();
  ASSERT_EQ(Options.Sort, SortOrder::Change);
  EXPECT_TRUE(form->Commands().Action(CommandId::SortChange)->isChecked());
  // Without a comparison: by size.
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"top.txt", "A", "onlyfiles", "empty"}));

  CompareAfter([this] {
    fs::resize_file(drive.MountPoint() + "/top.txt", 5200);  // +200
    fs::remove(drive.MountPoint() + "/A/Sub/s.txt");         // A -300
    drive.File("new.txt", 100);                              // +100
    drive.File("onlyfiles/g.txt", 260);                      // +260
  });
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"A", "onlyfiles", "top.txt", "new.txt", "empty"}));
  const std::string figures = (ChangeOf("A") + ChangeOf("onlyfiles") + ChangeOf("top.txt")).toStdString();
  EXPECT_EQ(figures, "\u2212300+260+200");

  // Directories first when that is chosen; a gone line stays at the end,
  // however large its change.
  form->Commands().Action(CommandId::SortDirFirst)->trigger();
  fs::remove(drive.MountPoint() + "/top.txt");
  form->Tree().SelectTreeNode(&Root);
  form->Commands().Action(CommandId::ReadAgain)->trigger();
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"A", "onlyfiles", "empty", "new.txt", "gone top.txt"}));

  form->Commands().Action(CommandId::EndCompare)->trigger();
  EXPECT_EQ(Options.Sort, SortOrder::Change);
  EXPECT_EQ(ChildLines(), (std::vector<std::string>{"onlyfiles", "A", "empty", "new.txt"}));
}
