// The treemap pane alone, over a real folder read into the model: the colour
// of a file's rectangle, the name strip, the outline, and what the buttons
// ask for.
#include "treemap/qt/treemap_pane.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "model/node.h"
#include "model/text_format.h"
#include "scan/reader.h"
#include "settings/options.h"
#include "treemap/file_kind.h"
#include "treemap/treemap_render.h"

namespace {

// photos/holiday.jpg 60,000 bytes, music/song.mp3 30,000, notes.txt 10,000,
// empty.txt nothing.
class TreemapPaneTest : public ::testing::Test {
 protected:
  // The model is a global shared by the tests, so it is emptied and read anew each time. The files
  // must be on disk before the read, and the sizes and occupancy complete before the pane receives
  // the root.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    SetDefaultOptions();
    const std::string root = folder.path().toStdString();
    MakeFile(root + "/photos/holiday.jpg", 60000);
    MakeFile(root + "/music/song.mp3", 30000);
    MakeFile(root + "/notes.txt", 10000);
    MakeFile(root + "/empty.txt", 0);
    ClearModel();
    InitNode(&Root);
    SetRootName(root);
    Root.attr = kAttrDirectory;
    ASSERT_EQ(ReadDirectory(root + "/", &Root), ReadOk);
    RecomputeOccupancy(&Root);
    pane = std::make_unique<TreemapPane>();
    pane->resize(420, 300);
    pane->show();
    // The pane must be on the screen before it gets its root; the fixture's tests then start from
    // the same state.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get(), 60000));
    pane->SetRoot(&Root);
  }
  // The pane was given a pointer to the root, so it is destroyed before the nodes are cleared.
  // Restoring the options undoes what a test changed.
  void TearDown() override {
    pane.reset();
    ClearModel();
    SetDefaultOptions();
  }

  // Creates the missing parent directories, then the file. The stream is a temporary that closes
  // at the end of the statement, so the full size is on disk when the function returns; a size of
  // 0 still creates the file.
  static void MakeFile(const std::string& path, int size) {
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    std::ofstream(path, std::ios::binary) << std::string(size_t(size), 'x');
  }

  // Descends one level for each part of the path and searches that level's sibling list for the
  // full name: for "music/song.mp3" first the root's children, then those of music. A part that is
  // not found records a failure and yields null.
  static const s_flinfo* Find(const char* path) {
    const s_flinfo* n = &Root;
    for (const QString& part : QString::fromUtf8(path).split('/')) {
      n = n->child();
      while (n != nullptr && QString::fromUtf8(n->name().data(), qsizetype(n->name().size())) != part)
        n = n->next;
      if (n == nullptr) {
        ADD_FAILURE() << "no entry " << path;
        return nullptr;
      }
    }
    return n;
  }

  // Grabbing renders the canvas at once. The tests do this before they ask for tile rectangles or
  // count layouts, and again after a change, so that the answers belong to the current state.
  QImage Map() const { return pane->Canvas()->grab().toImage(); }
  QPoint Centre(const s_flinfo* n) const { return pane->TileRect(n).center().toPoint(); }

  QTemporaryDir folder;
  std::unique_ptr<TreemapPane> pane;
};

TEST_F(TreemapPaneTest, AFilesRectangleIsInItsKindsColourAndItsAreaFollowsItsSize) {
  const QImage map = Map();
  struct Case {
    const char* path;
    FileKind kind;
  };
  for (const Case c : {Case{"photos/holiday.jpg", FileKind::kPicture},
                       Case{"music/song.mp3", FileKind::kAudio}, Case{"notes.txt", FileKind::kDocument}}) {
    SCOPED_TRACE(c.path);
    const QRgb pixel = map.pixel(Centre(Find(c.path)));
    const uint32_t want = FileKindColor(c.kind);
    // The cushion shading scales a kind's colour by one brightness factor, so it can be recovered
    // from green alone. If green 200 is drawn as 150 the factor is 0.75, and a red of 100 must
    // then come out near 75; the margin of 2 absorbs rounding.
    const double factor = double(qGreen(pixel)) / double(want >> 8 & 0xFF);
    EXPECT_GE(factor, kCushionDarkest - 0.01);
    EXPECT_LE(factor, kCushionBrightest + 0.01);
    EXPECT_NEAR(qRed(pixel), (want >> 16 & 0xFF) * factor, 2.0);
    EXPECT_NEAR(qBlue(pixel), (want & 0xFF) * factor, 2.0);
  }
  const auto area = [this](const char* path) {
    const QRectF r = pane->TileRect(Find(path));
    return r.width() * r.height();
  };
  // 60,000 to 10,000 bytes makes a ratio of 6; the tolerance allows for the space that frames and
  // rounding take.
  EXPECT_NEAR(area("photos/holiday.jpg") / area("notes.txt"), 6.0, 0.5);
  EXPECT_TRUE(pane->TileRect(Find("empty.txt")).isEmpty());
}

TEST_F(TreemapPaneTest, HoverNamesThePathBelowTheRootAndTheSizeWithoutLayingOutAgain) {
  Map();
  // The count after the first rendering is the reference: pointer moves and a repaint must leave
  // it alone, and a resize must add exactly one.
  const int layouts = pane->LayoutCount();
  const s_flinfo* song = Find("music/song.mp3");
  QTest::mouseMove(pane->Canvas(), Centre(song));
  EXPECT_EQ(pane->NameStrip()->text(), QStringLiteral("music/song.mp3  30,000"));
  QTest::mouseMove(pane->Canvas(), Centre(Find("photos/holiday.jpg")));
  EXPECT_EQ(pane->NameStrip()->text(), QStringLiteral("photos/holiday.jpg  60,000"));
  // A directory's frame names the directory; leaving the map clears the strip.
  QTest::mouseMove(pane->Canvas(), pane->TileRect(Find("music")).topLeft().toPoint());
  // The directory's figure is the total of its contents, here just the song.
  EXPECT_EQ(pane->NameStrip()->text(), QStringLiteral("music  30,000"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(pane->Canvas(), &leave);
  EXPECT_TRUE(pane->NameStrip()->text().isEmpty());
  Map();
  EXPECT_EQ(pane->LayoutCount(), layouts);
  pane->resize(300, 200);
  Map();
  EXPECT_EQ(pane->LayoutCount(), layouts + 1);
}

TEST_F(TreemapPaneTest, ButtonsAskForTheEntryUnderThePointer) {
  Map();
  const s_flinfo* song = Find("music/song.mp3");
  // The spies have to be connected before the first click, since they record only signals sent
  // after they are made.
  QSignalSpy clicked(pane.get(), &TreemapPane::entryClicked);
  QSignalSpy doubled(pane.get(), &TreemapPane::entryDoubleClicked);
  QSignalSpy menu(pane.get(), &TreemapPane::contextMenuRequested);
  QTest::mouseClick(pane->Canvas(), Qt::LeftButton, {}, Centre(song));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].value<const s_flinfo*>(), song);
  QTest::mouseDClick(pane->Canvas(), Qt::LeftButton, {}, Centre(song));
  // Only the double-click signal is counted here, because a double click also contains an ordinary
  // press.
  ASSERT_EQ(doubled.count(), 1);
  EXPECT_EQ(doubled[0][0].value<const s_flinfo*>(), song);
  // The event carries the same point twice, in the canvas's coordinates and in the screen's.
  QContextMenuEvent right(QContextMenuEvent::Mouse, Centre(Find("notes.txt")),
                          pane->Canvas()->mapToGlobal(Centre(Find("notes.txt"))));
  QCoreApplication::sendEvent(pane->Canvas(), &right);
  ASSERT_EQ(menu.count(), 1);
  EXPECT_EQ(menu[0][0].value<const s_flinfo*>(), Find("notes.txt"));
}

TEST_F(TreemapPaneTest, TheOutlineRingsTheHighlightedTileInBlackAndWhite) {
  const s_flinfo* notes = Find("notes.txt");
  const QImage before = Map();
  pane->SetHighlight(notes);
  const QImage after = Map();
  const QRect r = pane->TileRect(notes).toRect();
  // From the left edge inwards the outline is black, white, black, one pixel each, so it stands
  // out on light and dark tiles alike. The centre keeps its colour.
  EXPECT_EQ(after.pixel(r.left(), r.center().y()), qRgb(0, 0, 0));
  EXPECT_EQ(after.pixel(r.left() + 1, r.center().y()), qRgb(255, 255, 255));
  EXPECT_EQ(after.pixel(r.left() + 2, r.center().y()), qRgb(0, 0, 0));
  EXPECT_EQ(after.pixel(r.center()), before.pixel(r.center()));
  // Everything outside the tile stays as it was.
  for (int y = 0; y < after.height(); y += 3)
    for (int x = 0; x < after.width(); x += 3)
      if (!r.contains(x, y)) {
        ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
  // A null highlight removes the outline, and the whole image must then match the first one pixel
  // for pixel.
  pane->SetHighlight(nullptr);
  EXPECT_EQ(Map(), before);
}

TEST_F(TreemapPaneTest, TheSizeOptionChangesTheAreasOnRelayout) {
  Map();
  // A copy of the rectangle under plain file sizes, where notes.txt has a tenth of the 100,000
  // bytes.
  const QRectF fileSize = pane->TileRect(Find("notes.txt"));
  Options.Size = SizeKind::Cluster;
  // Setting the option changes no tile by itself; the pane has to be told to lay out again.
  pane->Relayout();
  Map();
  // Under occupancy every file takes whole clusters and each directory one
  // more: notes.txt's share changes.
  EXPECT_NE(pane->TileRect(Find("notes.txt")), fileSize);
}

}  // namespace
