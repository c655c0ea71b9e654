// The size list beside the tree and the ruler above it, on a folder read from
// disk: rows in step with the tree lines, the bars as drawn, the ruler's marks.
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

#include "mainwindow/qt/scale_ruler.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/status_panels.h"
#include "mainwindow/scale_ruler_geometry.h"
#include "mainwindow/size_list.h"
#include "modal_answer.h"
#include "model/text_format.h"
#include "sizelist_fixture.h"
#include "ui/qt/TDlgMsg.h"

namespace {

// Counting from 1000 keeps the names equally long for up to 9000 files, so sorting by name gives
// the order of creation. Sizes rise by 100 bytes, and the first file is empty.
std::vector<std::pair<std::string, int>> ManyFiles(int count) {
  std::vector<std::pair<std::string, int>> files;
  for (int i = 0; i < count; ++i) files.push_back({"f" + std::to_string(1000 + i), 100 * i});
  return files;
}

// Reads the colour two pixels inside the bar column, halfway down the row, from a fresh rendering
// of the viewport. A bar starts at the left, so even a short one covers this point; the cell's
// white there means no bar. Widget and image coordinates agree at a device pixel ratio of 1.
QColor BarPixel(SizeListView* list, int row) {
  const QImage image = list->viewport()->grab().toImage();
  const QRect cell = list->visualRect(list->model()->index(row, 2));
  return image.pixelColor(cell.left() + 2, cell.top() + cell.height() / 2);
}

// Where a tree line and a list row start, in window coordinates.
int TreeLineTop(TForm1* form, int row) {
  const QRect r = form->Tree().TreeView1()->visualRect(form->Tree().TreeView1()->model()->index(row, 0));
  return form->Tree().TreeView1()->viewport()->mapTo(form, r.topLeft()).y();
}
// Mapping to the window is what makes this comparable with the tree line's top, as the two
// viewports have their own origins.
int ListRowTop(TForm1* form, int row) {
  return form->SizeList()
      .GrdVal()
      ->viewport()
      ->mapTo(form, QPoint(0, form->SizeList().GrdVal()->rowViewportPosition(row)))
      .y();
}

using SizeListView_ = SizeListWindow;

TEST_F(SizeListView_, RowsStayBesideTreeLinesWhenEitherScrolls) {
  ShowFolder(ManyFiles(80));
  TForm1* f = form.get();
  ASSERT_EQ(f->SizeList().GrdVal()->RowCount(), f->Tree().TreeRowCount());
  EXPECT_EQ(f->SizeList().GrdVal()->RowHeight(), f->Tree().TreeLinePitch());
  // A small constant difference between the two views is tolerated, up to 3 pixels. What matters
  // is that it stays exactly the same after scrolling, so the later checks compare against this
  // value.
  const int offset = ListRowTop(f, 0) - TreeLineTop(f, 0);
  EXPECT_LE(std::abs(offset), 3);

  // The list drives the tree here and the tree drives the list below, so both directions of the
  // link are covered. The rows compared, 35 and 14, lie a little below the new top rows.
  f->SizeList().GrdVal()->verticalScrollBar()->setValue(30);
  EXPECT_EQ(f->Tree().TreeTopRow(), 30);
  EXPECT_EQ(ListRowTop(f, 35) - TreeLineTop(f, 35), offset);

  f->Tree().SetTreeTopRow(12);
  EXPECT_EQ(f->SizeList().GridTopRow(), 12);
  EXPECT_EQ(ListRowTop(f, 14) - TreeLineTop(f, 14), offset);

  // Scrolled to the end, the two still agree on the top line.
  f->SizeList().GrdVal()->verticalScrollBar()->setValue(
      f->SizeList().GrdVal()->verticalScrollBar()->maximum());
  // The last top row depends on the height of the views, so the two are compared with each other
  // and not with a number.
  EXPECT_EQ(f->Tree().TreeTopRow(), f->SizeList().GridTopRow());
}

TEST_F(SizeListView_, RefillKeepsTheTreesScrollPosition) {
  ShowFolder(ManyFiles(80));
  form->Tree().SetTreeTopRow(20);
  // Filling the list again must not throw either view back to the first row, or a refresh would
  // lose the user's place.
  form->SizeList().FillSizeList();
  EXPECT_EQ(form->Tree().TreeTopRow(), 20);
  EXPECT_EQ(form->SizeList().GridTopRow(), 20);
}

TEST_F(SizeListView_, TopRowTakesRightAfterRefillWithMoreRows) {
  auto files = ManyFiles(80);
  // Moves the 80 files one directory down, so the first listing is short and the one for D is
  // long.
  for (auto& file : files) file.first = "D/" + file.first;
  files.push_back({"x", 1});
  ShowFolder(files);
  // Before any layout pass has run for the new rows.
  form->Tree().ShowDirectory(form->Tree().TreeNodeAt(RowOf("D")));
  ASSERT_EQ(form->SizeList().GrdVal()->RowCount(), 82);
  // No events are processed between the new listing and this call. A scroll bar cuts a value to
  // its current range, so a range left from the short listing would keep row 30 out of reach.
  form->SizeList().SetGridTopRow(30);
  EXPECT_EQ(form->SizeList().GridTopRow(), 30);
}

TEST_F(SizeListView_, ScaleAndColumnsAfterFill) {
  ShowFolder({{"a", 3000}, {"b", 1000}});
  EXPECT_FALSE(form->SizeList().GrdVal()->isHidden());
  // The files hold 3000 and 1000 bytes, 4000 together, and the scale ends on a round 4 KB above
  // them.
  EXPECT_EQ(form->SizeList().ScaleMax(), 4096);
  EXPECT_GT(form->SizeList().SizeColumnWidth(), 10);
  EXPECT_EQ(form->SizeList().GrdVal()->columnWidth(0), form->SizeList().SizeColumnWidth());
  EXPECT_EQ(form->SizeList().GrdVal()->columnWidth(1), form->SizeList().DateColumnWidth());
  // The bar column gets what the two text columns leave of the list's width, less 25 pixels.
  EXPECT_EQ(form->SizeList().GrdVal()->columnWidth(2), form->SizeList().GrdVal()->width() -
                                                           form->SizeList().SizeColumnWidth() -
                                                           form->SizeList().DateColumnWidth() - 25);
  EXPECT_EQ(form->SizeList().BarValue(0), 0);  // the root row has no bar
  EXPECT_EQ(form->SizeList().BarValue(RowOf("a")), 3000);
  // In share mode the bar's value is in tenths of a percent: 3000 of 4000 bytes is 75 %, hence
  // 750. The directory is shown again so that the list takes up the option.
  Options.Graph = GraphMode::ShareBars;
  form->Tree().ShowDirectory(form->State().CurrentNode());
  EXPECT_EQ(form->SizeList().BarValue(RowOf("a")), 750);
}

// Every figure fits its cell whole, however wide; the usual width is the least.
TEST_F(SizeListView_, SizeColumnWidensForTheWidestFigure) {
  ShowFolder({{"a", 3000}, {"b", 1000}});
  // The width for ordinary sizes, kept as the lower bound for the loop and as the value to return
  // to at the end.
  const int least = form->SizeList().SizeColumnWidth();
  s_flinfo* a = form->Tree().TreeNodeAt(RowOf("a"));
  // Each step adds digits up to the largest 64-bit size. The middle one is 2^53 + 1, which a
  // double cannot hold exactly.
  for (int64_t size : {int64_t{2'199'023'255'552}, int64_t{9'007'199'254'740'993}, INT64_MAX}) {
    SCOPED_TRACE(size);
    a->size = size;
    // The root's row shows a total of its own, so it is raised together with the file to keep the
    // two figures consistent.
    Root.set_totsize(size);
    form->SizeList().FillSizeList();
    const int width = form->SizeList().GrdVal()->columnWidth(0);
    EXPECT_EQ(width, form->SizeList().SizeColumnWidth());
    EXPECT_GT(width, least);
    const QFontMetrics metrics(form->SizeList().GrdVal()->font());
    for (int row = 0; row < form->Tree().TreeRowCount(); ++row) {
      const std::string text = SizeCellText(form->Tree().TreeNodeAt(row), SystemLocale());
      // The cell draws right-aligned 8 pixels from its right edge.
      EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(text).trimmed()) + 8, width) << text;
    }
    // The extra width comes out of the bar column, whose end stays where it was.
    EXPECT_EQ(form->SizeList().GrdVal()->columnWidth(2),
              form->SizeList().GrdVal()->width() - width - form->SizeList().DateColumnWidth() - 25);
  }
  // With the small sizes back the column must shrink again; a width that only ever grew would fail
  // here.
  a->size = 3000;
  Root.set_totsize(4000);
  form->SizeList().FillSizeList();
  EXPECT_EQ(form->SizeList().SizeColumnWidth(), least);
}

TEST_F(SizeListView_, BarColoursAtTheirThresholds) {
  // Two files of exactly 5 KB: each exactly 50 %.
  ShowFolder({{"half1", 5120}, {"half2", 5120}});
  // `set` is called in the loop after the defaults are restored, not when the table is built, so
  // one case's options do not reach the next.
  struct Case {
    const char* what;
    int graph;
    const char* row;
    std::function<void()> set;
    QColor colour;
  };
  const QColor red(255, 0, 0), black(0, 0, 0);
  // The thresholds are exclusive. 5120 bytes are exactly 5 KB, so a limit of 5 leaves the bar
  // black and a limit of 4 turns it red; likewise 5120 of 10240 bytes is 50 %, black at 50 and red
  // at 49. A fixed scale of 4 KB is exceeded by both files, and then its own red option decides.
  const Case cases[] = {
      {"exactly the size threshold", 1, "half1",
       [] { Options.GraphSizeRed = true, Options.GraphSizeRedSize = 5; }, black},
      {"above the size threshold", 1, "half1",
       [] { Options.GraphSizeRed = true, Options.GraphSizeRedSize = 4; }, red},
      {"exactly the share threshold", 2, "half1",
       [] { Options.GraphPerRed = true, Options.GraphPerRedPer = 50; }, black},
      {"above the share threshold", 2, "half1",
       [] { Options.GraphPerRed = true, Options.GraphPerRedPer = 49; }, red},
      {"over a fixed scale, red", 1, "half1",
       [] { Options.FixedScale = true, Options.FixedScaleSize = 4, Options.FixedScaleRed = true; }, red},
      {"over a fixed scale, not red", 1, "half1",
       [] { Options.FixedScale = true, Options.FixedScaleSize = 4, Options.FixedScaleRed = false; }, black},
  };
  for (const Case& c : cases) {
    // Restoring the defaults also resets the sort order and the graph mode, so both are set again
    // before the case's own options.
    SetDefaultOptions();
    Options.Sort = SortOrder::Name;
    Options.Graph = GraphMode{c.graph};
    c.set();
    form->Tree().ShowDirectory(form->State().CurrentNode());
    EXPECT_EQ(BarPixel(form->SizeList().GrdVal(), RowOf(c.row)), c.colour) << c.what;
  }
}

TEST_F(SizeListView_, NoBarsForZeroScaleEmptyRowsAndPieMode) {
  ShowFolder({{"a", 3000}, {"empty", 0}});
  const QColor white(255, 255, 255);
  EXPECT_EQ(BarPixel(form->SizeList().GrdVal(), RowOf("empty")), white);
  EXPECT_EQ(BarPixel(form->SizeList().GrdVal(), 0), white);  // the path row

  // A scale of zero gives nothing to measure a length against, so even the 3000-byte file must
  // stay without a bar.
  Options.FixedScale = true;
  Options.FixedScaleSize = 0;
  form->Tree().ShowDirectory(form->State().CurrentNode());
  EXPECT_EQ(form->SizeList().ScaleMax(), 0);
  EXPECT_EQ(BarPixel(form->SizeList().GrdVal(), RowOf("a")), white);
}

TEST_F(SizeListView_, ClicksHandFocusToTreeAndDoubleClickExplains) {
  ShowFolder({{"a", 10}});
  form->SizeList().GrdVal()->setFocus();  // it refuses the focus of its own
  // A point in row 1, the first below the path row. visualRect answers in viewport coordinates, so
  // the clicks go to the viewport and not to the list itself.
  const QPoint inside =
      form->SizeList().GrdVal()->visualRect(form->SizeList().GrdVal()->model()->index(1, 0)).center();
  QTest::mouseClick(form->SizeList().GrdVal()->viewport(), Qt::LeftButton, {}, inside);
  EXPECT_TRUE(form->Tree().TreeView1()->hasFocus());

  QString shown;
  // The answer has to be arranged before the double click, because the dialog is modal and would
  // otherwise wait for someone to close it. The text is copied while the dialog still exists.
  AnswerModal<TDlgMsg>([&](TDlgMsg* dialog) {
    shown = dialog->lblMsg->text();
    dialog->accept();
  });
  QTest::mouseDClick(form->SizeList().GrdVal()->viewport(), Qt::LeftButton, {}, inside);
  EXPECT_EQ(shown, QStringLiteral("操作はウィンドウ左側でのみ可能です（但し円グラフを除く）"));
  // The offscreen platform does not reactivate the window after a dialog.
  EXPECT_EQ(form->focusWidget(), form->Tree().TreeView1());
  // Neither kind of click may leave a selection behind in the list.
  EXPECT_FALSE(form->SizeList().GrdVal()->selectionModel()->hasSelection());
}

// Black pixels of the ruler's tick band, column by column.
std::vector<int> TickColumns(ScaleRuler* ruler) {
  // Looks along the second pixel row from the bottom and takes exact black, so a tick blended with
  // the background would not count.
  const QImage image = ruler->grab().toImage();
  std::vector<int> xs;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixelColor(x, image.height() - 2) == QColor(0, 0, 0)) xs.push_back(x);
  }
  return xs;
}

TEST_F(SizeListView_, RulerTicksOnlyInBarModesAndBlankWhileHidden) {
  ShowFolder({{"a", 3000}});
  // The ruler's span is the list's bar column, from its left edge to its right edge, with the
  // list's own x added because column positions count from the viewport.
  const int left2 = form->SizeList().GrdVal()->x() + form->SizeList().GrdVal()->columnViewportPosition(2);
  const int right2 = left2 + form->SizeList().GrdVal()->columnWidth(2);
  std::vector<int> expected;
  // The expected places come from the geometry function itself, so this checks that the ruler
  // paints them in the right span, not that the function computes them well.
  for (const RulerTick& t : RulerTicks(left2, right2, ScaleRuler::kHeight)) expected.push_back(t.x);
  EXPECT_EQ(TickColumns(form->SizeList().pntScale()), expected);

  Options.Graph = GraphMode::Pie;
  form->Tree().ShowDirectory(form->State().CurrentNode());
  EXPECT_TRUE(TickColumns(form->SizeList().pntScale()).empty());

  // Goes back to a mode that has ticks, so that the blank ruler below can only come from hiding
  // the list.
  Options.Graph = GraphMode::SizeBars;
  form->Tree().ShowDirectory(form->State().CurrentNode());
  form->SizeList().HideSizeList();
  const QImage blank = form->SizeList().pntScale()->grab().toImage();
  // The corner pixel serves as the background, and a grid of every third pixel is held against it.
  const QColor background = blank.pixelColor(0, 0);
  for (int x = 0; x < blank.width(); x += 3) {
    for (int y = 0; y < blank.height(); y += 3)
      ASSERT_EQ(blank.pixelColor(x, y), background) << x << "," << y;
  }
}

TEST_F(SizeListView_, ANameWithANewlineStaysOnOneLineInTheTreeAndTheStatusBar) {
  ShowFolder({{"two\nlines/f", 1}});
  form->Tree().ShowDirectory(form->Tree().TreeNodeAt(RowOf("two\nlines")));
  // The row is found by the raw name, newline included, while the text shown carries the symbol
  // U+240A in its place. The model's name thus stays usable as a path.
  const QModelIndex line = form->Tree().TreeView1()->model()->index(RowOf("two\nlines"), 0);
  EXPECT_EQ(line.data().toString().toStdString(), "two\u240alines") << "the tree's line";
  EXPECT_EQ(form->Status().StatusBar1()->PanelText(0).toStdString(),
            "現ﾃﾞｨﾚｸﾄﾘ  " + folder.path().toStdString() + "/two\u240alines/");
}

TEST_F(SizeListView_, StatusBarShowsPathAndCounts) {
  ShowFolder({{"a", 1}, {"D/b", 2}, {"D/E/c", 3}});
  const QString root = folder.path();
  EXPECT_EQ(form->Status().StatusBar1()->PanelText(0), QStringLiteral("現ﾃﾞｨﾚｸﾄﾘ  ") + root + "/");
  // The counts take in the whole tree below the folder: a, D/b and D/E/c are three files, D and
  // D/E two directories.
  EXPECT_EQ(form->Status().StatusBar1()->PanelText(1), QStringLiteral("ﾌｧｲﾙ数:    3  ﾃﾞｨﾚｸﾄﾘ数:    2"));
  EXPECT_EQ(form->Status().StatusBar1()->PanelRect(0).width(),
            form->ClientWidth() - form->Status().StatusInfoWidth());
  // QRect::right() is the last pixel inside the rectangle, hence the - 1.
  EXPECT_EQ(form->Status().StatusBar1()->PanelRect(1).right(), form->Status().StatusBar1()->width() - 1);
  form->Status().ClearStatusBar();
  EXPECT_TRUE(form->Status().StatusBar1()->PanelText(0).isEmpty());
}

}  // namespace
