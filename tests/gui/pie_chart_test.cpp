// The pie chart on a real folder read into the model: its legend pictures, its
// drawing, and what the pointer does over it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <fstream>
#include <numbers>

#include "chart/pie_size_text.h"
#include "chart/qt/pie_paint_box.h"
#include "main_window_parts.h"
#include "model/node.h"
#include "model/text_format.h"
#include "scan/drive_info.h"
#include "scan/reader.h"
#include "settings/options.h"
#include "ui/qt/folder_images.h"

namespace {

// BIG/ 6000 bytes, mid.txt 3000, SMALL/ 1000, zero.txt empty: slices red
// 0.6 (BIG), lime 0.3 (mid.txt), aqua 0.1 (SMALL), clockwise from twelve.
class PieChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    const std::string root = folder.path().toStdString();
    MakeFile(root + "/BIG/big.bin", 6000, true);
    MakeFile(root + "/mid.txt", 3000);
    MakeFile(root + "/SMALL/s.bin", 1000, true);
    MakeFile(root + "/zero.txt", 0);

    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 60000));
    // After the form has loaded its settings.
    SetDefaultOptions();
    Options.Graph = GraphMode::Pie;

    ReadFolder();
  }

  void ReadFolder() {
    const std::string root = folder.path().toStdString();
    // As a drive read sets up the Root.
    form->Tree().ClearTree();
    ClearModel();
    InitNode(&Root);
    SetRootName(root);
    Root.attr = kAttrDirectory;
    ASSERT_EQ(ReadDirectory(root + "/", &Root), ReadOk);
    RecomputeOccupancy(&Root);
    form->Tree().ShowDirectory(nullptr);
    Paint();
  }

  void TearDown() override {
    form.reset();
    ClearModel();
    SetDefaultOptions();
  }

  static void MakeFile(const std::string& path, int size, bool inNewDir = false) {
    if (inNewDir) QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    std::ofstream(path, std::ios::binary) << std::string(size_t(size), 'x');
  }

  s_flinfo* Child(const char* name) const {
    for (s_flinfo* c = FirstChild(form->State().CurrentNode()); c; c = NextSibling(c)) {
      if (c->name() == name) return c;
    }
    ADD_FAILURE() << "no entry " << name;
    return nullptr;
  }

  // PieRect is the last paint's.
  void Paint() { chart = form->Chart().pntChart()->grab().toImage(); }

  // A point halfway out from the centre at the clockwise fraction t of a
  // turn from twelve o'clock.
  QPoint At(double t) const {
    const PieRectangle& r = form->Chart().PieRect();
    const double cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const double half = (r.Bottom - r.Top) / 4.0;
    const double a = 2 * std::numbers::pi * t;
    return QPoint(int(std::lround(cx + half * std::sin(a))), int(std::lround(cy - half * std::cos(a))));
  }

  // As the platform delivers one: a click, then the second press as a
  // double-click.
  void DoubleClick(const QPoint& p) {
    QTest::mouseClick(form->Chart().pntChart(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(form->Chart().pntChart(), Qt::LeftButton, {}, p);
  }

  QString Caption() const { return form->Chart().pnlChartName()->text(); }

  QTemporaryDir folder;
  std::unique_ptr<TForm1> form;
  QImage chart;
};

TEST_F(PieChartTest, TheTenLargestEntriesShowTheirSliceColoursInTheTree) {
  // f9..f1 of 900 down to 100 bytes, all smaller than the three entries.
  for (int i = 1; i <= 9; ++i) MakeFile(folder.path().toStdString() + "/f" + std::to_string(i), i * 100);
  ReadFolder();
  ASSERT_EQ(form->Chart().PieSliceCount(), 11);
  struct Case {
    const char* name;
    int picture;
  };
  const Case cases[] = {
      {"BIG", 18}, {"mid.txt", 9}, {"SMALL", 20}, {"f9", 11}, {"f8", 12}, {"f7", 13},      {"f6", 14},
      {"f5", 15},  {"f4", 16},     {"f3", 17},    {"f2", 6},  {"f1", 6},  {"zero.txt", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(form->Tree().TreePicture(form->Tree().TreeRowOf(Child(c.name))), c.picture);
  }
  EXPECT_EQ(form->Tree().TreePicture(0), RootImageForDriveType(DriveInfo.DriveType))
      << "the root keeps its drive picture";
}

TEST_F(PieChartTest, SlicesAreDrawnClockwiseFromTwelveLargestFirst) {
  struct Case {
    double t;
    QRgb colour;
  };
  for (const Case& c : {Case{0.3, 0xFF0000}, Case{0.75, 0x00FF00}, Case{0.95, 0x00FFFF}}) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(chart.pixel(At(c.t)) & 0xFFFFFF, c.colour);
  }
}

TEST_F(PieChartTest, TheUpArrowIsDrawnBelowTheRootOnly) {
  // The arrow's shaft runs down the middle of its 20 x 20 square.
  const QPoint shaft(10, 14);
  EXPECT_NE(chart.pixel(shaft) & 0xFFFFFF, 0u) << "no arrow at the root";
  form->Tree().ShowDirectory(Child("BIG"));
  Paint();
  EXPECT_EQ(chart.pixel(shaft) & 0xFFFFFF, 0u);
  EXPECT_EQ(chart.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "black on white";
}

TEST_F(PieChartTest, DoubleClickOnADirectorysSliceEntersIt) {
  s_flinfo* big = Child("BIG");
  DoubleClick(At(0.3));
  EXPECT_EQ(form->State().CurrentNode(), big);
  EXPECT_EQ(form->Tree().CurrentLevel(), 1);
  // The pie now shows BIG's one file as a full red disc.
  EXPECT_EQ(form->Chart().PieSliceCount(), 1);
  EXPECT_EQ(form->Chart().PieEntries()[0]->name(), "big.bin");
}

TEST_F(PieChartTest, DoubleClickOnAFilesSliceOnlySelectsIt) {
  s_flinfo* mid = Child("mid.txt");
  DoubleClick(At(0.75));
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  EXPECT_EQ(form->Tree().SelectedNode(), mid);
}

TEST_F(PieChartTest, DoubleClickInTheArrowSquareGoesUpButNotPastTheRoot) {
  DoubleClick(QPoint(5, 5));
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  EXPECT_EQ(form->Tree().CurrentLevel(), 0);

  form->Tree().ShowDirectory(Child("SMALL"));
  Paint();
  DoubleClick(QPoint(19, 19));
  EXPECT_EQ(form->State().CurrentNode(), &Root);
}

TEST_F(PieChartTest, AClickSelectsTheEntryOrClearsTheSelection) {
  QTest::mouseClick(form->Chart().pntChart(), Qt::LeftButton, {}, At(0.95));
  EXPECT_EQ(form->Tree().SelectedNode(), Child("SMALL"));
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  QTest::mouseClick(form->Chart().pntChart(), Qt::LeftButton, {},
                    QPoint(form->Chart().PieRect().Left, form->Chart().PieRect().Top));
  EXPECT_EQ(form->Tree().SelectedNode(), nullptr) << "a click in the corner, outside the disc";
}

// A name is shown as its characters, markup and all, on one line.
TEST_F(PieChartTest, TheNameStripShowsANameAsPlainTextOnOneLine) {
  // A name holds no "/": the closing tag is left out.
  MakeFile(folder.path().toStdString() + "/<h1>BIG<b>\n&x", 50000);
  ReadFolder();
  QTest::mouseMove(form->Chart().pntChart(), At(0.1));
  EXPECT_EQ(Caption().toStdString(), "<h1>BIG<b>\u240a&x (" + PieSizeText(50000, SystemLocale()) + ")");
  EXPECT_EQ(form->Chart().pnlChartName()->textFormat(), Qt::PlainText);
}

TEST_F(PieChartTest, TheNameStripNamesTheEntryUnderThePointer) {
  QTest::mouseMove(form->Chart().pntChart(), At(0.3));
  EXPECT_EQ(Caption(), QStringLiteral("BIG/ (5.9KB)"));
  QTest::mouseMove(form->Chart().pntChart(), At(0.75));
  EXPECT_EQ(Caption(), QStringLiteral("mid.txt (2.9KB)"));
  const PieRectangle& r = form->Chart().PieRect();
  QTest::mouseMove(form->Chart().pntChart(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  EXPECT_EQ(Caption(), QString()) << "the centre";

  QTest::mouseMove(form->Chart().pntChart(), At(0.95));
  EXPECT_EQ(Caption(), QStringLiteral("SMALL/ (1000B)"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(form->Chart().pntChart(), &leave);
  EXPECT_EQ(Caption(), QString()) << "the pointer left";
  EXPECT_EQ(form->Chart().pnlChartName()->toolTip(), QStringLiteral("ﾏｳｽを円ｸﾞﾗﾌの上へのせてください"));
}

}  // namespace
