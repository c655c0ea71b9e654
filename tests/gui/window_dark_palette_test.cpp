// Under a dark palette every text and line of the window stands out from the
// ground it is drawn on, checked on the pixels; under a light one the fixed
// colours stay exactly as they were.
#include <QImage>
#include <QPalette>

#include "chart/qt/pie_paint_box.h"
#include "fileops_fixture.h"
#include "main_window_parts.h"
#include "mainwindow/qt/scale_ruler.h"
#include "mainwindow/qt/size_list_view.h"
#include "scan/drive_info.h"
#include "scan/qt/TDlgDrvInfo.h"
#include "ui/qt/dark_palette.h"

namespace fileops_test {
namespace {

// Readable text: WCAG's large-text level; the full text colours reach 4.5.
constexpr double kStandsOut = 3.0;

// qt6ct's "darker" scheme in its main roles.
QPalette DarkerScheme() {
  QPalette dark;
  for (auto [role, colour] : {std::pair{QPalette::Window, QColor(0x2e, 0x2f, 0x30)},
                              {QPalette::WindowText, QColor(0xd3, 0xda, 0xe3)},
                              {QPalette::Base, QColor(0x1e, 0x1e, 0x20)},
                              {QPalette::AlternateBase, QColor(0x25, 0x25, 0x28)},
                              {QPalette::Text, QColor(0xd3, 0xda, 0xe3)},
                              {QPalette::Button, QColor(0x3a, 0x3b, 0x3d)},
                              {QPalette::ButtonText, QColor(0xd3, 0xda, 0xe3)},
                              {QPalette::Highlight, QColor(0x3d, 0xae, 0xe9)},
                              {QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc)}})
    dark.setColor(role, colour);
  return dark;
}

// The highest contrast of any pixel in `area` against `ground`: a text or line
// there stands out when it reaches kStandsOut.
double BestContrast(const QImage& image, const QRect& area, const QColor& ground) {
  double best = 1;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      best = std::max(best, ContrastRatio(image.pixelColor(x, y), ground));
  return best;
}

QImage Picture(QWidget* widget) { return widget->grab().toImage(); }

// The pie as shown: its box over the panel's ground.
QImage ChartPicture(const TForm1& form) {
  return Picture(form.Chart().pnlChart()).copy(form.Chart().pntChart()->geometry());
}

class DarkPaletteTest : public FormWithTree {
 protected:
  void SetUp() override {
    saved_ = QApplication::palette();
    QApplication::setPalette(DarkerScheme());
    FormWithTree::SetUp();
    form->resize(760, 480);
    form->show();
  }
  void TearDown() override {
    FormWithTree::TearDown();
    QApplication::setPalette(saved_);
  }

  int ColumnLeft(int column) const {
    const SizeListView* list = form->SizeList().GrdVal();
    return list->x() + list->columnViewportPosition(column) - form->SizeList().pntScale()->x();
  }

 private:
  QPalette saved_;
};

TEST_F(DarkPaletteTest, TheSizeListIsBaseAndTextAndItsMarksStandOut) {
  form->Tree().ShowDirectory(Work());
  SizeListView* list = form->SizeList().GrdVal();
  const QPalette& palette = list->palette();
  const QColor base = palette.color(QPalette::Base);
  ASSERT_TRUE(IsDarkPalette(palette));
  const QImage cells = Picture(list->viewport());
  // Row 0 is the Root's line (quiet, its size alone), row 1 WORK's, then
  // WORK's entries.
  for (auto [column, row] : {std::pair{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}) {
    const QRect cell = list->CellRect(column, row);
    SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
    EXPECT_EQ(cells.pixelColor(cell.left() + 1, cell.bottom() - 1), base) << "no white slab";
    EXPECT_GE(BestContrast(cells, cell, base), kStandsOut);
  }
  // a.txt's bar (the largest entry: the full scale) and the guide lines.
  const QRect bars = list->CellRect(2, 2);
  EXPECT_GE(BestContrast(cells, bars, base), kStandsOut);
  EXPECT_GE(BestContrast(cells, list->CellRect(2, 0), base), kStandsOut) << "guide lines";
}

TEST_F(DarkPaletteTest, TheRulerItsHeadingsAndLabelsStandOut) {
  QWidget* ruler = form->SizeList().pntScale();
  const QColor window = ruler->parentWidget()->palette().color(QPalette::Window);
  const QImage picture = Picture(ruler);
  const int h = picture.height();
  const struct {
    const char* what;
    QRect area;
  } parts[] = {
      {"SIZE", QRect(0, 0, ColumnLeft(1), h)},
      {"DATE", QRect(ColumnLeft(1), 0, ColumnLeft(2) - ColumnLeft(1), h)},
      {"ruler, 0 and the full scale", QRect(ColumnLeft(2), 0, picture.width() - ColumnLeft(2), h)},
  };
  for (const auto& part : parts) {
    SCOPED_TRACE(part.what);
    EXPECT_EQ(picture.pixelColor(part.area.left() + 1, 0), window);
    EXPECT_GE(BestContrast(picture, part.area, window), kStandsOut);
  }
}

TEST_F(DarkPaletteTest, ThePromptStaysRedAndBlueAndStandsOutInBoth) {
  Read();
  form->Tree().ClearTree();
  QLabel* prompt = form->Drives().lblMsg();
  prompt->setText(QStringLiteral("スタートボタンを押してください"));
  prompt->adjustSize();
  const QColor window = form->Drives().pnlTop()->palette().color(QPalette::Window);
  QColor shown[2];
  for (QColor& colour : shown) {
    colour = prompt->palette().color(QPalette::WindowText);
    EXPECT_GE(BestContrast(Picture(prompt), prompt->rect(), window), 4.5);
    form->Drives().Timer1Timer();
  }
  EXPECT_GT(shown[0].red(), shown[0].blue()) << "red first";
  EXPECT_GT(shown[1].blue(), shown[1].red()) << "then blue";
  EXPECT_EQ(prompt->palette().color(QPalette::WindowText), shown[0]) << "and red again";
}

TEST_F(DarkPaletteTest, TheMessageAndTheDriveFiguresStandOut) {
  auto* message = new TDlgMsg(form.get());
  message->lblMsg->setText(QStringLiteral("空でないディレクトリは削除できません"));
  message->lblMsg->adjustSize();
  const QColor dialogGround = message->palette().color(QPalette::Window);
  EXPECT_GE(BestContrast(Picture(message), message->lblMsg->geometry(), dialogGround), 4.5);
  delete message;

  const TDriveInfo saved = DriveInfo;
  DriveInfo.ClusterBytes = 4096;
  DriveInfo.TotalClusters = 1000;
  DriveInfo.UsedClusters = 250;
  DriveInfo.FreeClusters = 750;
  auto* info = new TDlgDrvInfo(form.get());
  info->ShowFigures();
  const QImage picture = Picture(info);
  const QColor infoGround = info->palette().color(QPalette::Window);
  for (QLabel* figure : {info->lblTotalBytes, info->lblUsedBytes, info->lblCluBytes}) {
    const QColor colour = figure->palette().color(QPalette::WindowText);
    EXPECT_GT(colour.blue(), colour.red()) << "the figures stay blue";
    EXPECT_GE(BestContrast(picture, figure->geometry(), infoGround), 4.5);
  }
  delete info;
  DriveInfo = saved;
}

TEST_F(DarkPaletteTest, ThePiesLinesAndItsUpArrowStandOut) {
  Options.Graph = GraphMode::Pie;
  form->Tree().ShowDirectory(Work());
  const QImage picture = ChartPicture(*form);
  const QColor base = form->Chart().pnlChart()->palette().color(QPalette::Base);
  // The up arrow: its square is the ground, its shaft stands out.
  EXPECT_EQ(picture.pixelColor(1, 1), base);
  EXPECT_GE(ContrastRatio(picture.pixelColor(10, 14), base), kStandsOut);
  const PieRectangle& r = form->Chart().PieRect();
  // The outline where the circle meets the ground, on its left.
  EXPECT_GE(BestContrast(picture, QRect(r.Left, (r.Top + r.Bottom) / 2 - 2, 1, 5), base), kStandsOut);
  EXPECT_EQ(picture.pixelColor(2, picture.height() - 2), base);
}

// The desktop turns dark while the window is open.
TEST_F(FormWithTree, APaletteTurnedDarkWhileRunningIsFollowed) {
  const QPalette saved = QApplication::palette();
  form->resize(760, 480);
  form->show();
  Options.Graph = GraphMode::Pie;
  form->Tree().ShowDirectory(Work());
  QApplication::setPalette(DarkerScheme());
  QApplication::processEvents();  // as a desktop's change comes, through the event loop
  SizeListView* list = form->SizeList().GrdVal();
  const QColor base = QApplication::palette().color(QPalette::Base);
  const QImage cells = Picture(list->viewport());
  const QRect cell = list->CellRect(0, 2);
  EXPECT_EQ(cells.pixelColor(cell.left() + 1, cell.bottom() - 1), base);
  EXPECT_GE(BestContrast(cells, cell, base), kStandsOut);
  EXPECT_EQ(ChartPicture(*form).pixelColor(1, 1), base) << "the up arrow's square";
  QApplication::setPalette(saved);
}

// Under the light palette the fixed colours are kept to the value.
TEST_F(FormWithTree, UnderALightPaletteTheFixedColoursStay) {
  ASSERT_FALSE(IsDarkPalette(QApplication::palette()));
  form->resize(760, 480);
  form->show();
  form->Tree().ShowDirectory(Work());
  SizeListView* list = form->SizeList().GrdVal();
  const QImage cells = Picture(list->viewport());
  const QRect cell = list->CellRect(0, 1);
  EXPECT_EQ(cells.pixelColor(cell.left() + 1, cell.bottom() - 1), QColor(Qt::white));
  bool black = false, silver = false;
  for (int y = 0; y < cells.height(); ++y)
    for (int x = 0; x < cells.width(); ++x) {
      black = black || cells.pixelColor(x, y) == QColor(Qt::black);
      silver = silver || cells.pixelColor(x, y) == QColor(192, 192, 192);
    }
  EXPECT_TRUE(black);
  EXPECT_TRUE(silver);
  EXPECT_EQ(form->Drives().lblMsg()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// A theme switched while the program waits for the start button: the prompt
// takes the new palette's shades and keeps blinking in both.
TEST_F(FormWithTree, ThePromptKeepsBlinkingWhenThePaletteChanges) {
  const QPalette light = QApplication::palette();
  struct Restore {
    QPalette palette;
    ~Restore() { QApplication::setPalette(palette); }
  } restore{light};
  ASSERT_FALSE(IsDarkPalette(light));
  form->show();
  DriveBar& drives = form->Drives();
  auto shown = [&] { return drives.lblMsg()->palette().color(QPalette::WindowText); };
  ASSERT_EQ(shown(), QColor(255, 0, 0));
  drives.Timer1Timer();
  ASSERT_EQ(shown(), QColor(0, 0, 255));

  QApplication::setPalette(DarkerScheme());
  QApplication::processEvents();  // as a desktop's change comes, through the event loop
  const QColor window = drives.pnlTop()->palette().color(QPalette::Window);
  const QColor darkBlue = shown();
  EXPECT_GT(darkBlue.blue(), darkBlue.red()) << "still the blue one";
  EXPECT_GE(ContrastRatio(darkBlue, window), 4.5);
  drives.Timer1Timer();
  const QColor darkRed = shown();
  EXPECT_GT(darkRed.red(), darkRed.blue()) << "blinks to red under the dark palette";
  EXPECT_GE(ContrastRatio(darkRed, window), 4.5);
  drives.Timer1Timer();
  EXPECT_EQ(shown(), darkBlue);

  QApplication::setPalette(light);
  QApplication::processEvents();
  EXPECT_EQ(shown(), QColor(0, 0, 255));
  drives.Timer1Timer();
  EXPECT_EQ(shown(), QColor(255, 0, 0));
}

}  // namespace
}  // namespace fileops_test
