/*
 * Draws the current directory's pie and turns pointer events over it into a caption, a tree
 * selection or a change of directory. A new current node or new document contents run
 * UpdatePieChart while the pie is the chosen graph: it collects the entries, computes the slices
 * from them, recolours the tree's lines and asks for a repaint. Painting stores the square in
 * PieRect_, and hit tests read that square with the slices, so the two must describe the same pie.
 * A node found under the pointer is first looked up among the tree's rows, and only a row found
 * there is selected or opened.
 */
#include "chart/qt/chart_pane.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "chart/pie_size_text.h"
#include "chart/qt/pie_paint_box.h"
#include "chart/qt/up_arrow_picture.h"
#include "document/qt/document_events.h"
#include "model/display_text.h"
#include "model/node.h"
#include "model/text_format.h"
#include "settings/options.h"
#include "ui/qt/dark_palette.h"
#include "ui/qt/folder_images.h"
#include "ui/qt/tree_navigation.h"
#include "ui/qt/window_state.h"

namespace {}  // namespace

// The panel is a child of `client`, but this object's parent is the window, which deletes it.
ChartPane::ChartPane(QWidget* client, WindowState& state, TreeNavigation& tree, DocumentEvents& document)
    : QObject(client->window()), state_(state), tree_(tree), pnlChart_(new QWidget(client)) {
  // Roles, not copied colours, so that both grounds follow a palette that
  // changes while the program runs.
  pnlChart_->setAutoFillBackground(true);
  pnlChart_->setBackgroundRole(QPalette::Base);

  // The strip keeps the window's own colour, not the chart's.
  pnlChartName_ = new QLabel(pnlChart_);
  pnlChartName_->setFixedHeight(19);
  pnlChartName_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlChartName_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  pnlChartName_->setTextFormat(Qt::PlainText);
  pnlChartName_->setAutoFillBackground(true);
  pnlChartName_->setBackgroundRole(QPalette::Window);
  pnlChartName_->setToolTip(QStringLiteral("ﾏｳｽを円ｸﾞﾗﾌの上へのせてください"));

  pntChart_ = new PiePaintBox(pnlChart_);
  pntChart_->setBackgroundRole(QPalette::Base);
  pntChart_->setContextMenuPolicy(Qt::CustomContextMenu);
  pntChart_->onPaint = [this](QPainter& painter) { pntChartPaint(painter); };
  pntChart_->onMouseMove = [this](int x, int y) { pntChartMouseMove(x, y); };
  pntChart_->onClick = [this](int x, int y) { pntChartClick(x, y); };
  pntChart_->onDblClick = [this](int x, int y) { pntChartDblClick(x, y); };
  // The selection is made before the signal goes out, so that a menu opened by it finds the entry
  // under the pointer already selected.
  connect(pntChart_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    SelectPieEntryAt(pos.x(), pos.y());
    emit contextMenuRequested(pntChart_, pos);
  });

  auto* layout = new QVBoxLayout(pnlChart_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlChartName_);
  // The stretch of 1 gives the paint box all the height that the fixed strip leaves.
  layout->addWidget(pntChart_, 1);

  pnlChart_->hide();

  // With no node or another graph the panel is only hidden; the old entries and slices stay as
  // they are until the next update.
  connect(&state_, &WindowState::currentNodeChanged, this, [this](s_flinfo* dir) {
    const bool pie = dir != nullptr && Options.Graph == GraphMode::Pie;
    SetChartVisible(pie);
    if (pie) UpdatePieChart();
  });
  connect(&document, &DocumentEvents::contentsChanged, this, [this] {
    if (state_.CurrentNode() != nullptr && Options.Graph == GraphMode::Pie) UpdatePieChart();
  });
}

void ChartPane::SetChartVisible(bool visible) { pnlChart_->setVisible(visible); }

// Entries must be collected before the slices, which are indexed by them. Rows after
// CurrentLevel() are the directory's child lines.
void ChartPane::UpdatePieChart() {
  CollectPieEntries();
  ComputePieSlices();
  for (int row = tree_.CurrentLevel() + 1; row < tree_.TreeRowCount(); ++row) {
    s_flinfo* node = tree_.TreeNodeAt(row);
    const int i = PieEntryIndex(PieEntries_, node);
    // The entry's index picks the picture as it picks the colour: entry 2 gets the base image plus
    // 2, beside SliceColors[2], aqua. So ten pictures must follow each other from either base.
    // Rows that are no entry are not touched here.
    if (i >= 0) tree_.SetTreePicture(row, (IsDir(node) ? kImageSliceFolder : kImageSlicePage) + i);
  }
  emit placementNeeded();
  // This only queues a paint; until it runs, PieRect_ still holds the former square.
  pntChart_->update();
}

// The leading :: is needed, as the method's own name hides the free function inside the class.
void ChartPane::CollectPieEntries() { PieEntries_ = ::CollectPieEntries(state_.CurrentNode()); }

void ChartPane::ComputePieSlices() {
  PieSliceCount_ = ::ComputePieSlices(state_.CurrentNode(), PieEntries_, PieSlices_);
}

void ChartPane::DrawPie(QPainter& painter) {
  PieRect_ = ComputePieRect(pntChart_->width(), pntChart_->height());
  long double acc = 1.0L;
  for (int k = 0; k < PieSliceCount_; ++k) {
    const PieSlice& slice = PieSlices_[size_t(k)];
    DrawPieSlice(painter, slice.color, acc - slice.fraction, acc);
    acc -= slice.fraction;
  }
}

void ChartPane::DrawPieSlice(QPainter& painter, uint32_t color, long double lo, long double hi) {
  if (!PieWedgeDrawn(PieRect_, lo, hi)) return;
  // The toolkit counts sixteenths of a degree anticlockwise from three
  // o'clock; a fraction u of a turn lies 90 + 360u degrees round from there.
  // Rounding both ends, not the span, keeps neighbouring wedges flush.
  const auto sixteenths = [](long double u) { return int(std::lround(16 * (90 + 360 * u))); };
  // For lo 0.5 and hi 1 the start is 16 * 270 = 4320 and the span 7200 - 4320 = 2880, the right
  // half of the disc.
  const int start = sixteenths(lo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ThemedColour(pnlChart_->palette(), Qt::black, QPalette::Text), 1));
  painter.setBrush(QColor::fromRgb(QRgb(color)));
  // Pixel centres of the square's first and last columns and rows.
  const QRectF ellipse(PieRect_.Left + 0.5, PieRect_.Top + 0.5, PieRect_.Right - PieRect_.Left - 1,
                       PieRect_.Bottom - PieRect_.Top - 1);
  painter.drawPie(ellipse, start, sixteenths(hi) - start);
}

void ChartPane::pntChartPaint(QPainter& painter) {
  if (!pntChart_->isVisible() || state_.CurrentNode() == nullptr) return;
  // Drawn at each paint, so that it follows the palette.
  if (tree_.CurrentLevel() > 0) painter.drawPixmap(0, 0, UpArrowPicture(pnlChart_->palette()));
  DrawPie(painter);
}

s_flinfo* ChartPane::PieHitTest(int x, int y) const {
  return ::PieHitTest(PieRect_, PieSlices_, PieSliceCount_, PieEntries_, x, y);
}

s_flinfo* ChartPane::FindChildItem(const s_flinfo* node) const {
  if (node == nullptr) return nullptr;
  // Compares pointers, not names; a node without a row among these lines gives nullptr, which the
  // callers take as nothing to act on.
  for (int row = tree_.CurrentLevel() + 1; row < tree_.TreeRowCount(); ++row) {
    if (tree_.TreeNodeAt(row) == node) return tree_.TreeNodeAt(row);
  }
  return nullptr;
}

void ChartPane::EnterPieDirectory(const s_flinfo* node) {
  if (node == nullptr || !IsDir(node)) return;
  if (s_flinfo* item = FindChildItem(node)) tree_.ShowDirectory(item);
}

// A point that hits no entry clears the selection, and the tree is not called when nothing is
// selected already.
void ChartPane::SelectPieEntryAt(int x, int y) {
  if (const s_flinfo* item = FindChildItem(PieHitTest(x, y))) {
    tree_.SelectTreeNode(item);
  } else if (tree_.SelectedNode() != nullptr) {
    tree_.SelectTreeNode(nullptr);
  }
}

void ChartPane::pntChartMouseMove(int x, int y) {
  // The (-1, -1) sent when the pointer leaves ends here too and empties the strip.
  if (x < 0 || y < 0 || x >= pntChart_->width() || y >= pntChart_->height()) {
    pnlChartName_->clear();
    return;
  }
  const s_flinfo* e = PieHitTest(x, y);
  if (e == nullptr) {
    pnlChartName_->clear();
    return;
  }
  QString caption = QString::fromStdString(OneLineText(e->name()));
  if (IsDir(e)) caption += QLatin1Char('/');
  // A directory "src" of 1536 bytes reads "src/ (1.5KB)" where the locale's separator is a point.
  caption += QStringLiteral(" (%1)").arg(QString::fromStdString(PieSizeText(NodeSize(e), SystemLocale())));
  pnlChartName_->setText(caption);
}

void ChartPane::pntChartClick(int x, int y) {
  QWidget* window = pntChart_->window();
  if (!window->isActiveWindow()) window->activateWindow();
  SelectPieEntryAt(x, y);
}

void ChartPane::pntChartDblClick(int x, int y) {
  // The corner square, pixels 0 to 19 each way, is tested before the pie, so a double-click there
  // never opens a slice. The level test keeps the row index from becoming -1 at the top.
  if (x >= 0 && x < kUpArrowPictureSize && y >= 0 && y < kUpArrowPictureSize) {
    if (tree_.CurrentLevel() > 0) tree_.ShowDirectory(tree_.TreeNodeAt(tree_.CurrentLevel() - 1));
    return;
  }
  EnterPieDirectory(PieHitTest(x, y));
}
