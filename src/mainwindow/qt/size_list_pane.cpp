/*
 * Fills and paints a three-column list of size, date and bar beside the tree. A list row has the
 * same number as its tree row, so entries are looked up in tree_ at each paint and no row data is
 * kept here. FillSizeList runs when the current directory or the contents change; it sets the
 * column widths, the scales and changes_, which the drawing methods and the ruler then read.
 * Whether changes_ holds a value decides if the third column shows bars or changes. Scrolling is
 * passed both ways between list and tree, and splitter drags leave as signals, since the mouse
 * handlers move nothing themselves.
 */
#include "mainwindow/qt/size_list_pane.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "document/qt/document_events.h"
#include "mainwindow/layout.h"
#include "mainwindow/qt/scale_ruler.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/splitter_button.h"
#include "mainwindow/scale_ruler_geometry.h"
#include "mainwindow/size_list.h"
#include "model/node.h"
#include "model/text_format.h"
#include "settings/options.h"
#include "ui/qt/TDlgMsg.h"
#include "ui/qt/dark_palette.h"
#include "ui/qt/tree_navigation.h"
#include "ui/qt/window_state.h"

namespace {

const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// The list's fixed colours, or under a dark palette its Base and Text with
// the quiet path rows and guide lines between them and the red kept bright.
struct ListColours {
  // quiet serves path rows, gone lines and guide lines; red serves both the bars BarIsRed picks
  // and growth in a comparison, shrink the changes below zero.
  QColor ground, text, quiet, bar, red, shrink;
};

// Worked out anew for each cell painted, so a changed palette shows at the next repaint with
// nothing cached to refresh.
ListColours ListColoursOf(const QPalette& palette) {
  const QColor green(0, 128, 0);
  if (!IsDarkPalette(palette)) return {kWhite, kBlack, kSilver, kBlack, kRed, green};
  const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
  return {base,
          text,
          Between(base, text, 0.6),
          text,
          StandingOut(palette, kRed, base),
          StandingOut(palette, green, base)};
}

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

}  // namespace

// The pane is a child of the window that holds `client`, so it is destroyed with that window. The
// widgets know nothing of this class and reach it only through the callbacks set here.
SizeListPane::SizeListPane(QWidget* client, QWidget* rulerStrip, WindowState& state, TreeNavigation& tree,
                           DocumentEvents& document)
    : QObject(client->window()),
      state_(state),
      tree_(tree),
      document_(document),
      pntScale_(new ScaleRuler(rulerStrip)),
      BtnCenter_(new SplitterButton(client)),
      GrdVal_(new SizeListView(client)) {
  pntScale_->Paint = [this](QPainter& painter) { pntScalePaint(painter); };

  // A starting position until PlaceSplitter is called. SplitterPlaced_ is still 0 then, so
  // SplitterSetting reports 180, the real position.
  BtnCenter_->move(180, BtnCenter_->y());
  BtnCenter_->MouseDown = [this](int x) { BtnCenterMouseDown(x); };
  BtnCenter_->MouseMove = [this](int x) { BtnCenterMouseMove(x); };
  BtnCenter_->MouseUp = [this] { BtnCenterMouseUp(); };

  // Both widths hold only until the first FillSizeList, which replaces them with measured ones.
  GrdVal_->setColumnWidth(0, kDesignSizeColumnWidth);
  GrdVal_->setColumnWidth(1, kDesignDateColumnWidth);
  GrdVal_->DrawCell = [this](QPainter& painter, int column, int row, const QRect& rect) {
    GrdValDrawCell(painter, column, row, rect);
  };
  // What the cells say to assistive technology: their texts without the
  // padding that aligns them.
  GrdVal_->CellText = [this](int column, int row) { return CellText(column, row).trimmed(); };
  GrdVal_->Clicked = [this] { GrdValClick(); };
  GrdVal_->DoubleClicked = [this] { GrdValDblClick(); };
  GrdVal_->TopRowChanged = [this](int) { GrdValTopLeftChanged(); };
  // Hidden until the first fill. pntScalePaint reads this state too and leaves the ruler blank
  // meanwhile.
  GrdVal_->hide();

  connect(&state_, &WindowState::currentNodeChanged, this, [this](s_flinfo* dir) {
    if (dir == nullptr) return HideSizeList();
    FillSizeList();
  });
  connect(&document, &DocumentEvents::contentsChanged, this, &SizeListPane::FillSizeList);
}

// FillSizeList measures the size and date columns with the ruler's font while the cells are drawn
// with the list's, so both must get the same one. The widths follow at the next fill.
void SizeListPane::SetListFont(const QFont& font) {
  GrdVal_->setFont(font);
  pntScale_->setFont(font);
}

// ---- the size list ----

void SizeListPane::FillSizeList() {
  const s_flinfo* current = state_.CurrentNode();
  if (current == nullptr) return HideSizeList();
  const QFontMetrics metrics(pntScale_->font());
  // Of the tree's own lines the largest figure is the Root's, the first: a
  // total holds every entry below it at least once, and no size is negative.
  // A line of what is gone since an earlier read has that read's figure.
  const s_flinfo* root = tree_.TreeNodeAt(0);
  // Lines that are gone must be compared as well, since they can exceed today's total: with a root
  // of 10 GB and a gone directory of 40 GB, the column has to fit 40 GB.
  int64_t largest = root != nullptr ? NodeSize(root) : 0;
  for (int row = 0; row < tree_.TreeRowCount(); ++row)
    if (const s_flinfo* gone = tree_.TreeGoneAt(row)) largest = std::max(largest, NodeSize(gone));
  SizeColumnWidth_ =
      metrics.horizontalAdvance(Text(SizeColumnSample(SystemLocale(), largest))) + kTextColumnMargin;
  DateColumnWidth_ = metrics.horizontalAdvance(Text(DateColumnSample(SystemLocale()))) + kTextColumnMargin;

  // Rebuilding the rows moves the list's top row; the tree keeps its own.
  SizeListFilling_ = true;
  // Set before FitBarColumn runs, because the left edge of column 2 follows from these two widths.
  GrdVal_->setColumnWidth(0, SizeColumnWidth_);
  GrdVal_->setColumnWidth(1, DateColumnWidth_);
  GrdVal_->SetRowCount(tree_.TreeRowCount());
  // With fewer than two tree rows the list keeps the row height it had.
  if (tree_.TreeRowCount() >= 2) GrdVal_->SetRowHeight(tree_.TreeLinePitch());

  // Kept for the paint calls, so that drawing a bar or the ruler does not work them out again for
  // each cell.
  ScaleMax_ = ScaleMaxFor(current);
  SizeListContentsSize_ = ContentsSize(current);
  // Dropped first, so that a fill after the comparison has ended goes back to plain bars.
  changes_.reset();
  ChangeScale_ = 0;
  if (document_.Doc().Earlier().Active()) {
    // Must be in place before the loop, as ChangeCellText and RowChange read through it.
    changes_.emplace(document_.Doc().Earlier(), current);
    const QFontMetrics list(GrdVal_->font());
    ChangeTextWidth_ = 0;
    for (int row = 0; row < tree_.TreeRowCount(); ++row) {
      ChangeTextWidth_ = std::max(ChangeTextWidth_, list.horizontalAdvance(ChangeCellText(row)));
      // Path rows count for the text width but not for the scale, as they get no bar. Child
      // changes of +300, -500 and +20 give a ChangeScale_ of 500.
      if (!IsChildRow(row)) continue;
      const int64_t change = RowChange(row);
      ChangeScale_ = std::max(ChangeScale_, change < 0 ? -change : change);
    }
  }
  GrdVal_->show();
  FitBarColumn();
  GrdVal_->viewport()->update();
  SizeListFilling_ = false;
  // The flag is down again by now, so if this moves the list, the row its scroll bar accepted is
  // passed on to the tree.
  SetGridTopRow(tree_.TreeTopRow());
  emit filled();
}

void SizeListPane::FitBarColumn() {
  const int width = BarColumnWidth(GrdVal_->width(), GrdVal_->columnViewportPosition(2));
  // A list too narrow for its first two columns gets a bar column of width 0, never a negative
  // one. The ruler is repainted because its ticks stand on this column's edges.
  GrdVal_->setColumnWidth(2, std::max(width, 0));
  pntScale_->update();
}

// The rows up to the current level are the path. At level 2, rows 0 to 2 are path rows and row 3
// is the first child.
bool SizeListPane::IsChildRow(int row) const { return row > tree_.CurrentLevel(); }

bool SizeListPane::IsStandingChildRow(int row) const {
  return IsChildRow(row) && tree_.TreeGoneAt(row) == nullptr;
}

// Null when the row has neither a node nor a gone line; callers take that as an empty row.
const s_flinfo* SizeListPane::EntryAt(int row) const {
  if (const s_flinfo* node = tree_.TreeNodeAt(row)) return node;
  return tree_.TreeGoneAt(row);
}

// A gone entry of 500 bytes gives -500. For a row with a node changes_ must hold a value, so call
// this only during a comparison.
int64_t SizeListPane::RowChange(int row) const {
  // What is gone took its earlier size with it.
  if (const s_flinfo* gone = tree_.TreeGoneAt(row)) return -NodeSize(gone);
  const s_flinfo* node = tree_.TreeNodeAt(row);
  return node == nullptr ? 0 : changes_->Change(node);
}

// A gone line has no node here and so gives 0, like a path row.
int64_t SizeListPane::BarValue(int row) const {
  if (!IsChildRow(row)) return 0;
  const s_flinfo* node = tree_.TreeNodeAt(row);
  return node == nullptr ? 0 : ChildBarValue(node, SizeListContentsSize_);
}

void SizeListPane::GrdValDrawCell(QPainter& painter, int column, int row, const QRect& rect) {
  if (column == 2) {
    // In pie mode this column is left unpainted, even during a comparison.
    if (Options.Graph != GraphMode::Pie) DrawBarCell(painter, column, row, rect);
  } else {
    DrawTextCell(painter, column, row, rect);
  }
}

void SizeListPane::DrawTextCell(QPainter& painter, int column, int row, const QRect& rect) {
  const ListColours colours = ListColoursOf(GrdVal_->palette());
  painter.fillRect(rect, colours.ground);
  const QString text = CellText(column, row);
  if (text.isEmpty()) return;
  painter.setClipRect(rect);
  painter.setFont(GrdVal_->font());
  painter.setPen(IsStandingChildRow(row) ? colours.text : colours.quiet);
  // Right-aligned against a margin; a text too long is cut at the cell's left.
  const QRect area(rect.left(), rect.top() + 2, rect.width() - 8, rect.height() - 2);
  painter.drawText(area, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
}

QString SizeListPane::CellText(int column, int row) const {
  // Column 2 has text only during a comparison. The test also keeps ChangeCellText from reading an
  // empty changes_; for plain bars the accessible text is empty.
  const s_flinfo* entry = column < 2 || changes_ ? EntryAt(row) : nullptr;
  if (entry == nullptr) return {};
  if (column == 2) return ChangeCellText(row);
  return Text(column == 0 ? SizeCellText(entry, SystemLocale()) : DateCellText(entry, row, SystemLocale()));
}

void SizeListPane::DrawBarCell(QPainter& painter, int, int row, const QRect& rect) {
  // The list keeps at least one row even when the tree has none, so a row past the tree's end can
  // be asked for.
  if (row >= tree_.TreeRowCount()) return;
  if (changes_) return DrawChangeCell(painter, row, rect);
  // `right` and `bottom` lie one past the last pixel, unlike QRect::right() and bottom(). With
  // left 100 and width 50, right is 150 and the last pixel column 149.
  const int left = rect.left(), right = rect.left() + rect.width();
  const int top = rect.top(), bottom = rect.top() + rect.height();
  painter.setClipRect(rect);
  const ListColours colours = ListColoursOf(GrdVal_->palette());
  painter.fillRect(rect, colours.ground);
  painter.setPen(QPen(colours.quiet, 1));
  const GuideLines guides = GuideLinesOf(left, right);
  // Drawn before the child test, so that the guide lines run through the path rows too; a bar is
  // then painted over them.
  for (int x : {guides.zero, guides.half, guides.full}) painter.drawLine(x, top, x, bottom - 1);
  if (!IsChildRow(row)) return;

  const int64_t value = BarValue(row);
  const int width = BarWidth(value, ScaleMax_, right - left);
  if (width <= 0) return;
  const BarBand band = BarBandOf(top, GrdVal_->RowHeight());
  painter.fillRect(QRect(left, band.top, width, band.bottom - band.top),
                   BarIsRed(value, ScaleMax_) ? colours.red : colours.bar);
}

// Needs changes_ to hold a value; DrawBarCell checks that before it calls.
void SizeListPane::DrawChangeCell(QPainter& painter, int row, const QRect& rect) {
  painter.setClipRect(rect);
  const ListColours colours = ListColoursOf(GrdVal_->palette());
  painter.fillRect(rect, colours.ground);
  if (EntryAt(row) == nullptr) return;
  const int64_t change = RowChange(row);
  if (IsChildRow(row)) {
    // Growth and shrinkage on one scale, in two colours.
    // The bars stay left of the texts.
    const int room = std::max(rect.width() - ChangeTextWidth_ - 16, 0);
    // The length takes the change without its sign; the sign only picks the colour below.
    const int width = BarWidth(change < 0 ? -change : change, ChangeScale_, room);
    const BarBand band = BarBandOf(rect.top(), GrdVal_->RowHeight());
    if (width > 0)
      painter.fillRect(QRect(rect.left(), band.top, width, band.bottom - band.top),
                       change > 0 ? colours.red : colours.shrink);
  }
  painter.setFont(GrdVal_->font());
  painter.setPen(IsStandingChildRow(row) ? colours.text : colours.quiet);
  const QRect area(rect.left(), rect.top() + 2, rect.width() - 8, rect.height() - 2);
  painter.drawText(area, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, ChangeCellText(row));
}

// Valid only while changes_ holds a value, except for an empty row, which returns before it is
// read.
QString SizeListPane::ChangeCellText(int row) const {
  const s_flinfo* node = tree_.TreeNodeAt(row);
  if (node == nullptr && tree_.TreeGoneAt(row) == nullptr) return {};
  // An entry the earlier read did not have is marked new.
  const QString mark = node == nullptr || changes_->EarlierSize(node) ? QString() : QStringLiteral("新 ");
  return mark + Text(ChangeText(RowChange(row)));
}

// The press's own pointer grab ends with the release; only the focus is left.
void SizeListPane::GrdValClick() { tree_.FocusTree(); }

void SizeListPane::GrdValDblClick() {
  ShowLeftSideMessage();
  GrdValClick();
}

void SizeListPane::ShowLeftSideMessage() {
  ShowInfMsg(GrdVal_->window(), QStringLiteral("操作はウィンドウ左側でのみ可能です（但し円グラフを除く）"));
}

void SizeListPane::GrdValTopLeftChanged() {
  if (!SizeListFilling_) tree_.SetTreeTopRow(GrdVal_->TopRow());
}

int SizeListPane::GridTopRow() const { return GrdVal_->TopRow(); }
void SizeListPane::SetGridTopRow(int row) { GrdVal_->SetTopRow(row); }

void SizeListPane::SyncGridTopRow(int treeTopRow) {
  // Moving the list calls GrdValTopLeftChanged, which sets the tree's top row in turn. This test,
  // and a scroll bar that signals only real changes, end the round trip.
  if (treeTopRow != GridTopRow()) SetGridTopRow(treeTopRow);
}

void SizeListPane::HideSizeList() {
  GrdVal_->hide();
  pntScale_->update();
}

// ---- the scale ruler ----

void SizeListPane::RepaintScaleRuler() { pntScale_->repaint(); }

void SizeListPane::pntScalePaint(QPainter& painter) {
  // isHidden() reports an explicit hide, so a list whose window is not on screen yet still counts
  // as shown, which isVisible() would deny.
  if (GrdVal_->isHidden()) {
    painter.fillRect(pntScale_->rect(), pntScale_->parentWidget()->palette().color(QPalette::Window));
    return;
  }
  PaintScaleRuler(painter);
}

void SizeListPane::PaintScaleRuler(QPainter& painter) {
  const int height = pntScale_->height();
  const QPalette& ground = pntScale_->parentWidget()->palette();
  painter.fillRect(pntScale_->rect(), ground.color(QPalette::Window));
  painter.setPen(QPen(ThemedColour(ground, kBlack, QPalette::WindowText), 1, Qt::SolidLine));
  painter.setFont(pntScale_->font());
  const QFontMetrics metrics(pntScale_->font());
  // drawText places the baseline, while callers pass the top of the text; a top of 4 with an
  // ascent of 12 draws at 16.
  auto write = [&](int x, int y, const QString& text) { painter.drawText(x, y + metrics.ascent(), text); };
  // Turns a column position of the list into a ruler position by adding the list's x, so headings
  // and ticks follow the columns as they are now.
  auto columnLeft = [&](int c) { return GrdVal_->x() + GrdVal_->columnViewportPosition(c); };
  auto columnRight = [&](int c) { return columnLeft(c) + GrdVal_->columnWidth(c); };

  const QString size = QStringLiteral("SIZE"), date = QStringLiteral("DATE");
  write(SizeHeadingLeft(columnLeft(0), columnRight(0), metrics.horizontalAdvance(size)),
        HeadingTop(height, metrics.height()), size);
  write(DateHeadingLeft(columnLeft(1), columnRight(1), metrics.horizontalAdvance(date)),
        HeadingTop(height, metrics.height()), date);
  // Pie mode is tested before the comparison, so it shows the two headings alone in either case.
  if (Options.Graph == GraphMode::Pie) return;
  if (changes_) {
    // The change bars are relative to the largest change: no scale, a heading.
    const QString heading = QStringLiteral("増減");
    // Ends 8 pixels short of the column's right edge, the margin DrawChangeCell uses, so the
    // heading lines up with the texts below.
    write(columnRight(2) - 8 - metrics.horizontalAdvance(heading), HeadingTop(height, metrics.height()),
          heading);
    return;
  }

  for (const RulerTick& tick : RulerTicks(columnLeft(2), columnRight(2), height)) {
    painter.drawLine(tick.x, tick.top, tick.x, tick.bottom - 1);
  }
  const bool sizes = SizeBarMode();
  const QString zero = sizes ? QStringLiteral("0") : QStringLiteral("0%");
  // In size mode the right label names ScaleMax_, the same value the bars are measured against, so
  // both come from the same fill.
  const QString full = sizes ? Text(ShortSizeText(ScaleMax_, SystemLocale())) : QStringLiteral("100%");
  write(LeftLabelLeft(columnLeft(2), metrics.horizontalAdvance(zero)), LabelTop(height, metrics.height()),
        zero);
  write(RightLabelLeft(columnRight(2), metrics.horizontalAdvance(full), pntScale_->width()),
        LabelTop(height, metrics.height()), full);
}

// ---- the splitter ----

void SizeListPane::PlaceSplitter(int center, int outerWidth) {
  SplitterRead_ = center;
  // The limits depend on the current column widths, which a fill may change; the filled signal
  // tells of that.
  SplitterPlaced_ = SplitterLeftWithinLimits(center, BtnCenter_->width(), outerWidth, GrdVal_->columnWidth(0),
                                             GrdVal_->columnWidth(1));
  BtnCenter_->move(SplitterPlaced_, BtnCenter_->y());
}

int SizeListPane::SplitterSetting() const {
  // If 600 was asked for and 450 allowed, this still returns 600, so a narrow window does not
  // overwrite the setting. Once dragged to 400, it returns 400.
  return BtnCenter_->x() == SplitterPlaced_ ? SplitterRead_ : BtnCenter_->x();
}

bool SizeListPane::SplitterShortOfSetting() const {
  // True for 600 cut to 450, false for a value that was raised to the lower limit or placed as
  // asked.
  return BtnCenter_->x() == SplitterPlaced_ && SplitterPlaced_ < SplitterRead_;
}

// A press grabs the pointer for the button until the release, so the drag
// goes on wherever the pointer moves.
void SizeListPane::BtnCenterMouseDown(int x) {
  SplitterDragging_ = true;
  SplitterGrabX_ = x;
}

void SizeListPane::BtnCenterMouseMove(int x) {
  // Both positions count from the splitter's own left edge: grabbed at 3 with the pointer at 10,
  // it is to go 7 to the right.
  if (SplitterDragging_) emit splitterDragged(x, SplitterGrabX_);
}

void SizeListPane::BtnCenterMouseUp() {
  if (!SplitterDragging_) return;
  // Cleared before the signal, so that a receiver asking SplitterDragging() finds the drag over.
  SplitterDragging_ = false;
  tree_.FocusTree();
  emit splitterReleased();
}
