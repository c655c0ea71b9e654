// The pie chart of the current directory: its slices, the tree lines as its
// legend, its painting and what the pointer does over it.
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

#include "chart/pie_size_text.h"
#include "chart/qt/pie_paint_box.h"
#include "chart/qt/up_arrow_picture.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/folder_images.h"
#include "model/node.h"
#include "model/text_format.h"

// Builds the panel with the name strip above the paint box. The box knows nothing of the pie: the
// four callbacks bring its painting and pointer events back to the form.
void TForm1::CreateChartControls() {
  pnlChart = new QWidget(client);
  pnlChart->setAutoFillBackground(true);
  QPalette background = pnlChart->palette();
  background.setColor(QPalette::Window, background.color(QPalette::Base));
  pnlChart->setPalette(background);

  // The strip keeps the window's own colour, not the chart's.
  pnlChartName = new QLabel(pnlChart);
  pnlChartName->setFixedHeight(19);
  pnlChartName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlChartName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  pnlChartName->setAutoFillBackground(true);
  QPalette strip = pnlChartName->palette();
  // Taken from the form's palette, because the panel's own Window colour was changed above and
  // would pass down to this child.
  strip.setColor(QPalette::Window, palette().color(QPalette::Window));
  pnlChartName->setPalette(strip);
  pnlChartName->setToolTip(QStringLiteral("ﾏｳｽを円ｸﾞﾗﾌの上へのせてください"));

  pntChart = new PiePaintBox(pnlChart);
  pntChart->setContextMenuPolicy(Qt::CustomContextMenu);
  pntChart->onPaint = [this](QPainter& painter) { pntChartPaint(painter); };
  pntChart->onMouseMove = [this](int x, int y) { pntChartMouseMove(x, y); };
  pntChart->onClick = [this](int x, int y) { pntChartClick(x, y); };
  pntChart->onDblClick = [this](int x, int y) { pntChartDblClick(x, y); };

  auto* layout = new QVBoxLayout(pnlChart);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlChartName);
  layout->addWidget(pntChart, 1);

  ImageListIcons = UpArrowPicture();
  pnlChart->hide();
}

void TForm1::SetChartVisible(bool visible) { pnlChart->setVisible(visible); }

// The order matters: the slices and the tree pictures both depend on the entries collected first.
// The repaint is only scheduled, so PieRect still describes the previous painting when this
// returns.
void TForm1::UpdatePieChart() {
  CollectPieEntries();
  ComputePieSlices();
  for (int row = CurrentLevel() + 1; row < TreeRowCount(); ++row) {
    s_flinfo* node = TreeNodeAt(row);
    const int i = PieEntryIndex(PieEntries, node);
    // Entry i takes picture i of the folder or page set, which ties the line to slice i. Lines
    // without a slice of their own keep the picture they have.
    if (i >= 0) SetTreePicture(row, (IsDir(node) ? kImageSliceFolder : kImageSlicePage) + i);
  }
  TreeView1->viewport()->update();
  PlaceChartPanel();
  pntChart->update();
}

// The leading :: reaches the free function; without it the name would find this member.
void TForm1::CollectPieEntries() { PieEntries = ::CollectPieEntries(CurrentNode); }

void TForm1::ComputePieSlices() { PieSliceCount = ::ComputePieSlices(CurrentNode, PieEntries, PieSlices); }

void TForm1::DrawPie(QPainter& painter) {
  // Stored because PieHitTest measures against it later; a resize takes effect there once the pie
  // has been painted again.
  PieRect = ComputePieRect(pntChart->width(), pntChart->height());
  // Starts at 1 and goes down, which runs clockwise from the top: shares of 0.5, 0.3 and 0.2 take
  // 0.5 to 1, 0.2 to 0.5 and 0 to 0.2.
  long double acc = 1.0L;
  for (int k = 0; k < PieSliceCount; ++k) {
    const PieSlice& slice = PieSlices[size_t(k)];
    DrawPieSlice(painter, slice.color, acc - slice.fraction, acc);
    acc -= slice.fraction;
  }
}

void TForm1::DrawPieSlice(QPainter& painter, uint32_t color, long double lo, long double hi) {
  if (!PieWedgeDrawn(PieRect, lo, hi)) return;
  // The toolkit counts sixteenths of a degree anticlockwise from three
  // o'clock; a fraction u of a turn lies 90 + 360u degrees round from there.
  // Rounding both ends, not the span, keeps neighbouring wedges flush.
  const auto sixteenths = [](long double u) { return int(std::lround(16 * (90 + 360 * u))); };
  const int start = sixteenths(lo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  // The colours carry no alpha byte; fromRgb ignores it, so the wedges come out opaque.
  painter.setBrush(QColor::fromRgb(QRgb(color)));
  // Pixel centres of the square's first and last columns and rows.
  const QRectF ellipse(PieRect.Left + 0.5, PieRect.Top + 0.5, PieRect.Right - PieRect.Left - 1,
                       PieRect.Bottom - PieRect.Top - 1);
  painter.drawPie(ellipse, start, sixteenths(hi) - start);
}

void TForm1::pntChartPaint(QPainter& painter) {
  if (!pntChart->isVisible() || CurrentNode == nullptr) return;
  // At level 0 there is no parent to go up to. The picture sits in the corner that
  // pntChartDblClick tests, and the pie is drawn over it where they overlap.
  if (CurrentLevel() > 0) painter.drawPixmap(0, 0, ImageListIcons);
  DrawPie(painter);
}

s_flinfo* TForm1::PieHitTest(int x, int y) const {
  return ::PieHitTest(PieRect, PieSlices, PieSliceCount, PieEntries, x, y);
}

// Hands back the tree's own pointer, since callers hold only a const node and ShowDirectory takes
// a mutable one.
s_flinfo* TForm1::FindChildItem(const s_flinfo* node) const {
  if (node == nullptr) return nullptr;
  for (int row = CurrentLevel() + 1; row < TreeRowCount(); ++row) {
    if (TreeNodeAt(row) == node) return TreeNodeAt(row);
  }
  return nullptr;
}

void TForm1::EnterPieDirectory(const s_flinfo* node) {
  if (node == nullptr || !IsDir(node)) return;
  if (s_flinfo* item = FindChildItem(node)) ShowDirectory(item);
}

void TForm1::SelectPieEntryAt(int x, int y) {
  if (const s_flinfo* item = FindChildItem(PieHitTest(x, y))) {
    SelectTreeNode(item);
  } else if (SelectedNode() != nullptr) {
    // A gathered slice and the ground outside the disc also end here, as neither has a line.
    // Nothing is done when no line is selected.
    SelectTreeNode(nullptr);
  }
}

void TForm1::pntChartMouseMove(int x, int y) {
  // Catches the (-1, -1) sent when the pointer leaves, and moves outside the box while a button is
  // held.
  if (x < 0 || y < 0 || x >= pntChart->width() || y >= pntChart->height()) {
    pnlChartName->clear();
    return;
  }
  const s_flinfo* e = PieHitTest(x, y);
  if (e == nullptr) {
    pnlChartName->clear();
    return;
  }
  QString caption = QString::fromStdString(NodeName(e));
  if (IsDir(e)) caption += QLatin1Char('/');
  // The size is filled in before the text is appended, so a file name containing %1 is left as it
  // is.
  caption += QStringLiteral(" (%1)").arg(QString::fromStdString(PieSizeText(NodeSize(e), SystemLocale())));
  pnlChartName->setText(caption);
}

void TForm1::pntChartClick(int x, int y) {
  if (!isActiveWindow()) activateWindow();
  SelectPieEntryAt(x, y);
}

void TForm1::pntChartDblClick(int x, int y) {
  // The corner wins over the pie even at level 0, where the double click then does nothing. The
  // first click of the pair has already gone through pntChartClick.
  if (x >= 0 && x < kUpArrowPictureSize && y >= 0 && y < kUpArrowPictureSize) {
    if (CurrentLevel() > 0) ShowDirectory(TreeNodeAt(CurrentLevel() - 1));
    return;
  }
  EnterPieDirectory(PieHitTest(x, y));
}
