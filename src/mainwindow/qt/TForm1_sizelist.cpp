// The size list beside the tree, the scale ruler above it, the window's
// layout rules and the status bar.
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <array>

#include "chart/qt/pie_paint_box.h"
#include "mainwindow/layout.h"
#include "mainwindow/qt/TDlgMsg.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/scale_ruler.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/splitter_button.h"
#include "mainwindow/qt/status_panels.h"
#include "mainwindow/scale_ruler_geometry.h"
#include "mainwindow/size_list.h"
#include "mainwindow/status_text.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

// Shows sizes, dates and bars in a list whose rows match the tree's lines, with a scale ruler
// above, and places the window's controls. FillSizeList measures the columns and stores ScaleMax
// and SizeListContentsSize for the current directory; the painting of cells and ruler reads them
// later, so it has to run first. The list's scrolling is handed on to the tree, except while the
// rows are being rebuilt. Window resizing, the end of a splitter drag and the toolbar switch all
// end in ArrangeControls, which derives the positions from the tree and the splitter.
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// The minimum size holds only while the window is shown.
class MinimumSizeWatcher : public QObject {
 public:
  // The form is both the watched object and the parent, so the watcher is destroyed with it and
  // nobody needs to keep a pointer.
  explicit MinimumSizeWatcher(TForm1* form) : QObject(form), form_(form) { form->installEventFilter(this); }

  // Returning false lets the event go on to the form; the watcher just adds its step before the
  // form handles it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == form_ && event->type() == QEvent::Show) form_->ApplyMinimumSize();
    // With a minimum of 0 a hidden window can be given any size; the next Show event sets the
    // limit again.
    if (watched == form_ && event->type() == QEvent::Hide) form_->setMinimumSize(0, 0);
    return false;
  }

 private:
  TForm1* form_;
};

}  // namespace

// Needs client and pnlTop as parents. The callbacks capture the form, so the form must outlive
// these controls.
void TForm1::CreateSizeListControls() {
  pntScale = new ScaleRuler(pnlTop);
  pntScale->Paint = [this](QPainter& painter) { pntScalePaint(painter); };

  StatusBar1 = new StatusPanels(client);
  StatusBar1->setToolTip(QStringLiteral("現ﾃﾞｨﾚｸﾄﾘ,ﾃﾞｨﾚｸﾄﾘ･ﾌｧｲﾙ数"));
  StatusBar1->SetPanelText(0, QStringLiteral("現ﾃﾞｨﾚｸﾄﾘ"));
  StatusBar1->SetPanelText(1, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ情報"));
  AlignBottom(StatusBar1);

  BtnCenter = new SplitterButton(client);
  BtnCenter->move(180, BtnCenter->y());
  BtnCenter->MouseDown = [this](int x) { BtnCenterMouseDown(x); };
  BtnCenter->MouseMove = [this](int x) { BtnCenterMouseMove(x); };
  BtnCenter->MouseUp = [this] { BtnCenterMouseUp(); };

  GrdVal = new SizeListView(client);
  // These widths serve until FillSizeList measures sample texts in the font in use.
  GrdVal->setColumnWidth(0, kDesignSizeColumnWidth);
  GrdVal->setColumnWidth(1, kDesignDateColumnWidth);
  GrdVal->DrawCell = [this](QPainter& painter, int column, int row, const QRect& rect) {
    GrdValDrawCell(painter, column, row, rect);
  };
  GrdVal->Clicked = [this] { GrdValClick(); };
  GrdVal->DoubleClicked = [this] { GrdValDblClick(); };
  GrdVal->TopRowChanged = [this](int) { GrdValTopLeftChanged(); };
  // The list stays hidden until a directory is shown, and pntScalePaint takes this as the sign to
  // leave the ruler blank.
  GrdVal->hide();

  new MinimumSizeWatcher(this);
}

// ---- the size list ----

void TForm1::FillSizeList() {
  // Without a current directory there is nothing to measure, and the list is hidden in place of
  // being emptied.
  if (CurrentNode == nullptr) return HideSizeList();
  const QFontMetrics metrics(pntScale->font());
  // A sample text sets the width, so the column does not change with the entries of each
  // directory.
  SizeColumnWidth = metrics.horizontalAdvance(Text(SizeColumnSample(SystemLocale()))) + kTextColumnMargin;
  DateColumnWidth = metrics.horizontalAdvance(Text(DateColumnSample(SystemLocale()))) + kTextColumnMargin;

  // Rebuilding the rows moves the list's top row; the tree keeps its own.
  SizeListFilling = true;
  GrdVal->setColumnWidth(0, SizeColumnWidth);
  GrdVal->setColumnWidth(1, DateColumnWidth);
  GrdVal->SetRowCount(TreeRowCount());
  // With fewer than two rows the list keeps the row height it had.
  if (TreeRowCount() >= 2) GrdVal->SetRowHeight(TreeLinePitch());

  // Both values must be in place before the next painting; update() below merely schedules it.
  ScaleMax = ScaleMaxFor(CurrentNode);
  SizeListContentsSize = ContentsSize(CurrentNode);
  GrdVal->show();
  // Comes after the first two widths are set, since the third column gets what they leave.
  FitBarColumn();
  GrdVal->viewport()->update();
  SizeListFilling = false;
  // The list now takes over the tree's top row. With the flag cleared, a change reported from here
  // on is passed to the tree again.
  SetGridTopRow(TreeTopRow());
  // The measured column widths enter into the minimum size, so it is worked out again; a hidden
  // window gets it from the Show event.
  if (isVisible()) ApplyMinimumSize();
}

void TForm1::FitBarColumn() {
  const int width = BarColumnWidth(GrdVal->width(), GrdVal->columnViewportPosition(2));
  // In a list too narrow for the first two columns the rest may be negative, which becomes a width
  // of 0. The ruler is repainted because its ticks follow this column.
  GrdVal->setColumnWidth(2, std::max(width, 0));
  pntScale->update();
}

// With CurrentLevel() at 2, rows 0 to 2 are not child rows and row 3 is the first. Rows that are
// not get grey text and no bar.
bool TForm1::IsChildRow(int row) const { return row > CurrentLevel(); }

// Rows that are not children or have no node count as 0, so callers need no check of their own.
int64_t TForm1::BarValue(int row) const {
  if (!IsChildRow(row)) return 0;
  const s_flinfo* node = TreeNodeAt(row);
  return node == nullptr ? 0 : ChildBarValue(node, SizeListContentsSize);
}

void TForm1::GrdValDrawCell(QPainter& painter, int column, int row, const QRect& rect) {
  if (column == 2) {
    // For the pie the column is left unpainted, in step with the ruler, which then stops after its
    // headings.
    if (Options.Graph != 3) DrawBarCell(painter, column, row, rect);
  } else {
    DrawTextCell(painter, column, row, rect);
  }
}

void TForm1::DrawTextCell(QPainter& painter, int column, int row, const QRect& rect) {
  // The background is filled before the node is looked up, so a row without a node is blank and
  // keeps no old text.
  painter.fillRect(rect, kWhite);
  const s_flinfo* node = TreeNodeAt(row);
  if (node == nullptr) return;
  const std::string text =
      column == 0 ? SizeCellText(node, SystemLocale()) : DateCellText(node, row, SystemLocale());
  painter.setClipRect(rect);
  painter.setFont(GrdVal->font());
  painter.setPen(IsChildRow(row) ? kBlack : kSilver);
  // Right-aligned against a margin; a text too long is cut at the cell's left.
  const QRect area(rect.left(), rect.top() + 2, rect.width() - 8, rect.height() - 2);
  painter.drawText(area, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, Text(text));
}

void TForm1::DrawBarCell(QPainter& painter, int, int row, const QRect& rect) {
  // A row past the end of the tree is left untouched, without even the guide lines.
  if (row >= TreeRowCount()) return;
  // The right and bottom edges are one past the last pixel: left 10 and width 100 give 110, where
  // QRect::right() would give 109.
  const int left = rect.left(), right = rect.left() + rect.width();
  const int top = rect.top(), bottom = rect.top() + rect.height();
  painter.setClipRect(rect);
  painter.fillRect(rect, kWhite);
  painter.setPen(QPen(kSilver, 1));
  const GuideLines guides = GuideLinesOf(left, right);
  // The guide lines come before the child test, so they also run through the rows without bars.
  // Drawing to bottom - 1, the row's last pixel, joins them from row to row.
  for (int x : {guides.zero, guides.half, guides.full}) painter.drawLine(x, top, x, bottom - 1);
  if (!IsChildRow(row)) return;

  const int64_t value = BarValue(row);
  const int width = BarWidth(value, ScaleMax, right - left);
  if (width <= 0) return;
  const BarBand band = BarBandOf(top, GrdVal->RowHeight());
  // Painted after the guide lines, so the bar covers them where it reaches.
  painter.fillRect(QRect(left, band.top, width, band.bottom - band.top),
                   BarIsRed(value, ScaleMax) ? kRed : kBlack);
}

// The press's own pointer grab ends with the release; only the focus is left.
void TForm1::GrdValClick() { TreeView1->setFocus(); }

void TForm1::GrdValDblClick() {
  ShowLeftSideMessage();
  GrdValClick();
}

void TForm1::ShowLeftSideMessage() {
  ShowInfMsg(QStringLiteral("操作はウィンドウ左側でのみ可能です（但し円グラフを除く）"));
}

void TForm1::GrdValTopLeftChanged() {
  // Without this check the passing top rows of a rebuild would scroll the tree and lose its
  // position.
  if (!SizeListFilling) SetTreeTopRow(GrdVal->TopRow());
}

int TForm1::GridTopRow() const { return GrdVal->TopRow(); }
void TForm1::SetGridTopRow(int row) { GrdVal->SetTopRow(row); }

void TForm1::HideSizeList() {
  // The list is hidden before the ruler is asked to repaint, because the ruler's painting looks at
  // that state.
  GrdVal->hide();
  pntScale->update();
}

// ---- the scale ruler ----

void TForm1::RepaintScaleRuler() { pntScale->repaint(); }

void TForm1::pntScalePaint(QPainter& painter) {
  // isHidden() tells whether the list itself was hidden; isVisible() would also be false when
  // merely the window is not on the screen.
  if (GrdVal->isHidden()) {
    painter.fillRect(pntScale->rect(), pnlTop->palette().color(QPalette::Window));
    return;
  }
  PaintScaleRuler(painter);
}

void TForm1::PaintScaleRuler(QPainter& painter) {
  const int height = pntScale->height();
  painter.fillRect(pntScale->rect(), pnlTop->palette().color(QPalette::Window));
  painter.setPen(QPen(kBlack, 1, Qt::SolidLine));
  painter.setFont(pntScale->font());
  const QFontMetrics metrics(pntScale->font());
  // drawText places the text by its baseline, while the helper functions give the top, so the
  // ascent is added.
  auto write = [&](int x, int y, const QString& text) { painter.drawText(x, y + metrics.ascent(), text); };
  // Column positions count from the list's left edge; adding the list's x brings them to the
  // ruler's scale, also after the splitter has moved.
  auto columnLeft = [&](int c) { return GrdVal->x() + GrdVal->columnViewportPosition(c); };
  auto columnRight = [&](int c) { return columnLeft(c) + GrdVal->columnWidth(c); };

  const QString size = QStringLiteral("SIZE"), date = QStringLiteral("DATE");
  write(SizeHeadingLeft(columnLeft(0), columnRight(0), metrics.horizontalAdvance(size)),
        HeadingTop(height, metrics.height()), size);
  write(DateHeadingLeft(columnLeft(1), columnRight(1), metrics.horizontalAdvance(date)),
        HeadingTop(height, metrics.height()), date);
  if (Options.Graph == 3) return;

  for (const RulerTick& tick : RulerTicks(columnLeft(2), columnRight(2), height)) {
    // The tick's bottom is one past its end, whereas drawLine includes the last point.
    painter.drawLine(tick.x, tick.top, tick.x, tick.bottom - 1);
  }
  const bool sizes = SizeBarMode();
  const QString zero = sizes ? QStringLiteral("0") : QStringLiteral("0%");
  // In size mode the right end is labelled with ScaleMax, the same value the bars are measured
  // against, so the labels fit the bars.
  const QString full = sizes ? Text(ShortSizeText(ScaleMax, SystemLocale())) : QStringLiteral("100%");
  write(LeftLabelLeft(columnLeft(2), metrics.horizontalAdvance(zero)), LabelTop(height, metrics.height()),
        zero);
  write(RightLabelLeft(columnRight(2), metrics.horizontalAdvance(full), pntScale->width()),
        LabelTop(height, metrics.height()), full);
}

// ---- layout ----

int TForm1::OuterWidth() const { return frameGeometry().width(); }

void TForm1::PlaceSplitterButton() {
  BtnCenter->setGeometry(BtnCenter->x(), TreeView1->y(), BtnCenter->width(),
                         ClientHeight() - pnlTop->height() - StatusBar1->height());
}

// The order matters: the list's geometry comes before FitBarColumn, which reads its width, and
// that before PlaceChartPanel, which reads where the third column lies.
void TForm1::ArrangeControls() {
  const PixelRect list =
      SizeListRect(TreeView1->y(), TreeView1->height(), BtnCenter->x(), BtnCenter->width(), ClientWidth());
  GrdVal->setGeometry(list.left, list.top, list.width, list.height);
  const PixelRect splitter =
      SplitterRect(TreeView1->y(), TreeView1->height(), BtnCenter->x(), BtnCenter->width());
  BtnCenter->setGeometry(splitter.left, splitter.top, splitter.width, splitter.height);
  BtnCenter->raise();
  // Raised after the splitter, so the list lies on top where they overlap; PlaceChartPanel then
  // raises the chart panel above both.
  GrdVal->raise();
  StatusBar1->SetFirstPanelWidth(ClientWidth() - StatusInfoWidth);
  FitBarColumn();
  if (GrdVal->isVisible()) GrdVal->viewport()->repaint();
  PlaceChartPanel();
  if (pntChart != nullptr) pntChart->update();
}

void TForm1::PlaceChartPanel() {
  // Lets the layout run before the chart's panel has been created.
  if (pnlChart == nullptr) return;
  const QRect cell = GrdVal->CellRect(2);
  const PixelRect panel = ChartPanelRect(TreeView1->y(), TreeView1->height(), GrdVal->x(), cell.left(),
                                         cell.left() + cell.width());
  pnlChart->setGeometry(panel.left, panel.top, panel.width, panel.height);
  pnlChart->raise();
}

// A press grabs the pointer for the button until the release, so the drag
// goes on wherever the pointer moves.
void TForm1::BtnCenterMouseDown(int x) {
  SplitterDragging = true;
  // Remembers where inside the button it was pressed, so that the same spot can stay under the
  // pointer.
  SplitterGrabX = x;
}

void TForm1::BtnCenterMouseMove(int x) {
  if (!SplitterDragging) return;
  // The position is kept within limits that depend on the window and the first two columns. During
  // the drag just the button moves; the list follows at the release.
  const int left = DraggedSplitterLeft(BtnCenter->x(), BtnCenter->width(), x, SplitterGrabX, OuterWidth(),
                                       GrdVal->columnWidth(0), GrdVal->columnWidth(1));
  BtnCenter->move(left, BtnCenter->y());
}

void TForm1::BtnCenterMouseUp() {
  // A release without a press before it changes neither focus nor layout.
  if (!SplitterDragging) return;
  SplitterDragging = false;
  TreeView1->setFocus();
  ArrangeControls();
}

// Carries a new window size through to the controls, from the tree and the splitter to the top
// panel and then the rest.
void TForm1::FormResize() {
  // The tree's width follows the window and not the splitter; the splitter and the list, raised in
  // ArrangeControls, lie over its right part.
  TreeView1->resize(OuterWidth() + kTreeOverhang, TreeView1->height());
  // In an inactive window the splitter keeps its place. LastClientWidth is updated all the same,
  // so that change is not made up for later.
  if (isActiveWindow()) {
    const int left = ResizedSplitterLeft(BtnCenter->x(), BtnCenter->width(), ClientWidth(), LastClientWidth,
                                         OuterWidth(), SizeColumnWidth, DateColumnWidth);
    BtnCenter->move(left, BtnCenter->y());
  }
  const TopPanelPlacement top =
      PlaceTopPanel(pnlTop->width(), btnDriveInfo->width(), BvlTop2->x(), lblUsage->x(), lblUsage->width());
  btnDriveInfo->move(top.driveInfoLeft, btnDriveInfo->y());
  BvlTop2->resize(top.usageFrameWidth, BvlTop2->height());
  gagDrive->setGeometry(top.gaugeLeft, gagDrive->y(), std::max(top.gaugeWidth, 0), gagDrive->height());
  ArrangeControls();
  // Updated last, because ResizedSplitterLeft above compares the new width with the one from the
  // previous resize.
  LastClientWidth = ClientWidth();
  // Position of the frame and size of the window as move() and resize()
  // take them back, so a saved placement restores without growing.
  if (!isMaximized()) MainWindowPlacement = {pos().y(), pos().x(), width(), height()};
  if (isVisible()) ApplyMinimumSize();
}

void TForm1::ApplyMinimumSize() {
  const QRect frame = frameGeometry();
  // The result includes the frame, which is taken off below: with a frame 408 wide around a window
  // of 400, an outer minimum of 500 becomes 492.
  const MinimumSize outer = MinimumWindowSize({.outerHeight = frame.height(),
                                               .clientHeight = ClientHeight(),
                                               .usageLabelLeft = lblUsage->x(),
                                               .usageLabelWidth = lblUsage->width(),
                                               .driveInfoButtonWidth = btnDriveInfo->width(),
                                               .splitterWidth = BtnCenter->width(),
                                               .sizeColumnWidth = SizeColumnWidth,
                                               .dateColumnWidth = DateColumnWidth});
  // Qt bounds the window without its frame.
  setMinimumSize(outer.width - (frame.width() - width()), outer.height - (frame.height() - height()));
}

void TForm1::ArrangeToolButtons() {
  // In the toolbar's order; a button not built takes no place, like a hidden one.
  const std::array<QWidget*, kToolButtonSlots> buttons = {
      spdGoUp,    spdSelect,   spdOpen,     spdView,    spdExplore,   spdDelete,   spdSave,     spdSortName,
      spdSortExt, spdSortSize, spdSortTime, spdSortDir, spdGraphSize, spdGraphPer, spdGraphPie, spdHelp};
  std::array<bool, kToolButtonSlots> shown{};
  // isHidden() looks at the button alone, so the buttons are arranged properly even while the
  // toolbar as a whole is hidden.
  for (size_t i = 0; i < buttons.size(); ++i) shown[i] = buttons[i] != nullptr && !buttons[i]->isHidden();
  const std::vector<int> lefts = ToolButtonLefts(shown, spdGoUp != nullptr ? spdGoUp->width() : 23);
  for (size_t i = 0; i < buttons.size(); ++i) {
    // A negative left means no place in the row; such a button is not moved. This test also keeps
    // null pointers from being used, provided ToolButtonLefts marks every slot not shown this way.
    if (lefts[i] >= 0) buttons[i]->move(lefts[i], buttons[i]->y());
  }
}

// Goes past ApplyOptionChange because no entry changes its look; rearranging the controls is
// enough, and the check mark is set from Options when the menu next opens.
void TForm1::menuOptionToolbarClick() {
  Options.ToolBar = !Options.ToolBar;
  SetToolbarVisible(Options.ToolBar);
  ArrangeControls();
}

// ---- the status bar ----

void TForm1::UpdateStatusBar() {
  // Without a current directory the old texts stay; emptying them is left to ClearStatusBar.
  if (CurrentNode == nullptr) return;
  const QFontMetrics metrics(pntScale->font());
  // The second panel is sized by a sample text and the first gets the rest: a client width of 600
  // and an info width of 180 leave 420. ArrangeControls reuses the stored width on every resize.
  StatusInfoWidth = metrics.horizontalAdvance(Text(StatusCountsSample())) + kStatusInfoMargin;
  StatusBar1->SetFirstPanelWidth(ClientWidth() - StatusInfoWidth);
  StatusBar1->SetPanelText(0, Text(StatusPathText(NodePath(CurrentNode))));
  StatusBar1->SetPanelText(1, Text(StatusCountsText(CountFiles(CurrentNode), CountDirs(CurrentNode))));
}

void TForm1::ClearStatusBar() {
  StatusBar1->SetPanelText(0, QString());
  StatusBar1->SetPanelText(1, QString());
}
