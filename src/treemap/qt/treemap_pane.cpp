/*
 * Shows the tree below root_ as a treemap, with a strip naming the entry under the pointer above
 * it and a colour legend below. The canvas hands its events to the pane, whose setters store the
 * new state, mark what is out of date and ask for a repaint. The work is done in PaintCanvas: it
 * renews the layout and its image, then the marks, and draws the rings on top. Marks are indices
 * into layout_.tiles, so they are dropped whenever the layout is. The layout counts device pixels
 * while Qt's positions and sizes are logical, so values are converted on the way in and out.
 */
#include "treemap/qt/treemap_pane.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "compare/comparison.h"
#include "mainwindow/size_list.h"
#include "model/display_text.h"
#include "model/node.h"
#include "model/text_format.h"
#include "treemap/change_fill.h"
#include "treemap/file_kind.h"
#include "treemap/treemap_render.h"

class TreemapCanvas : public QWidget {
 public:
  explicit TreemapCanvas(TreemapPane& pane) : QWidget(&pane), pane_(pane) {
    // Without tracking Qt reports moves only while a button is held, and the name strip follows a
    // bare pointer.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so the image has to cover the whole
    // canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(16, 16);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    pane_.PaintCanvas(painter);
  }
  // Only marks the layout; several resizes before the next paint cost one layout.
  void resizeEvent(QResizeEvent*) override { pane_.stale_ = true; }
  void mouseMoveEvent(QMouseEvent* e) override { pane_.PointerMoved(e->position().toPoint()); }
  void leaveEvent(QEvent*) override { pane_.PointerLeft(); }
  // Qt sends a release after the second press too, so a double click can emit entryClicked both
  // before and after entryDoubleClicked.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    if (const s_flinfo* n = pane_.EntryAt(e->position().toPoint())) emit pane_.entryClicked(n);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    if (const s_flinfo* n = pane_.EntryAt(e->position().toPoint())) emit pane_.entryDoubleClicked(n);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (const s_flinfo* n = pane_.EntryAt(e->pos())) emit pane_.contextMenuRequested(n, e->globalPos());
  }

 private:
  TreemapPane& pane_;
};

namespace {

struct LegendEntry {
  TileFill fill;
  const char* caption;
};

const std::vector<LegendEntry>& KindLegend() {
  static const std::vector<LegendEntry> entries = [] {
    // In the order of kAllFileKinds, which the loop below pairs by index. A kind added without a
    // caption would leave a null pointer at the end.
    const char* captions[kFileKindCount] = {"画像", "動画", "音声",    "ｱｰｶｲﾌﾞ",
                                            "文書", "ｿｰｽ",  "ﾌﾟﾛｸﾞﾗﾑ", "その他"};
    std::vector<LegendEntry> v;
    for (int i = 0; i < kFileKindCount; ++i)
      v.push_back({{FileKindColor(kAllFileKinds[size_t(i)])}, captions[i]});
    v.push_back({{kTreemapFoldedColor}, "小さい項目"});
    return v;
  }();
  return entries;
}

// Takes its fills from ChangeFill, as the tiles do, so the swatches cannot drift from the map.
const std::vector<LegendEntry>& ChangeLegend() {
  static const std::vector<LegendEntry> entries = {
      {ChangeFill(TileChange::kGrown), "増加"},         {ChangeFill(TileChange::kNew), "新規"},
      {ChangeFill(TileChange::kShrunk), "減少"},        {ChangeFill(TileChange::kSame), "変化なし"},
      {ChangeFill(TileChange::kUnknown), "小さい項目"},
  };
  return entries;
}

// A swatch as the map fills a tile, without the shading.
void DrawSwatch(QPainter& painter, const QRect& box, const TileFill& fill, qreal ratio) {
  painter.fillRect(box, QColor::fromRgb(fill.color));
  if (fill.striped) {
    painter.save();
    painter.setClipRect(box);
    // The stripe width in logical units, from a frame of whole device pixels as in EnsureLayout:
    // at a ratio of 1.5 a frame is 2 device pixels, or 1.33 logical.
    const qreal width = kStripeFrames * std::max<qreal>(1, std::round(ratio)) / ratio;
    painter.setPen(QPen(QColor::fromRgb(StripeColor(fill.color)), width));
    // A line moves one box height to the left on its way down, so the loop runs that far past the
    // right edge to reach the lower right corner. The clip cuts the rest.
    for (qreal d = -box.height(); d < box.width() + box.height(); d += 2 * width) {
      const qreal x = box.left() + d + width * 1.5;
      painter.drawLine(QPointF(x, box.top()), QPointF(x - box.height(), box.bottom() + 1));
    }
    painter.restore();
  }
  painter.setPen(QColor::fromRgb(kTreemapFrameColor));
  // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height, hence
  // the shrinking.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
}

// A swatch and its caption for every colour of the map.
class TreemapLegend : public QWidget {
 public:
  TreemapLegend(QWidget* parent, const TreemapPane& pane) : QWidget(parent), pane_(pane) {
    setFixedHeight(fontMetrics().height() + 6);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics fm = fontMetrics();
    const int swatch = fm.height() - 2;
    int x = 4;
    // Chosen at paint time, so a change of colouring has to repaint the legend as well.
    for (const LegendEntry& e : pane_.ColoredByChange() ? ChangeLegend() : KindLegend()) {
      const QRect box(x, (height() - swatch) / 2, swatch, swatch);
      DrawSwatch(painter, box, e.fill, devicePixelRatioF());
      x = box.right() + 5;
      const QString caption = QString::fromUtf8(e.caption);
      painter.setPen(palette().color(QPalette::WindowText));
      painter.drawText(QRect(x, 0, fm.horizontalAdvance(caption), height()), Qt::AlignVCenter, caption);
      x += fm.horizontalAdvance(caption) + 12;
    }
  }

 private:
  const TreemapPane& pane_;
};

// The path below the root, names as the views write them.
QString PathBelow(const s_flinfo* node, const s_flinfo* root) {
  // The root would give an empty chain below, so it is shown by its own name.
  if (node == root) return QString::fromStdString(OneLineText(node->name()));
  std::vector<const s_flinfo*> chain;
  // Climbing yields the entry first and its topmost directory last; the loop below reads it
  // backwards, giving "b/c" for c in b under the root.
  for (const s_flinfo* p = node; p != nullptr && p != root; p = p->parent) chain.push_back(p);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += OneLineText((*it)->name());
  }
  return QString::fromStdString(path);
}

}  // namespace

TreemapPane::TreemapPane(QWidget* parent) : QWidget(parent) {
  // For queued connections and signal spies.
  qRegisterMetaType<const s_flinfo*>();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  nameStrip_ = new QLabel(this);
  // A file name may contain markup, which a label would otherwise detect and render.
  nameStrip_->setTextFormat(Qt::PlainText);
  nameStrip_->setContentsMargins(4, 1, 4, 1);
  // Overrides the minimum a label derives from its text, so that a long path does not force the
  // pane wider.
  nameStrip_->setMinimumWidth(1);
  // Fixed, so that the canvas keeps its height when the strip is emptied.
  nameStrip_->setFixedHeight(nameStrip_->fontMetrics().height() + 4);
  canvas_ = new TreemapCanvas(*this);
  legend_ = new TreemapLegend(this, *this);
  column->addWidget(nameStrip_);
  column->addWidget(canvas_, 1);
  column->addWidget(legend_);
}

TreemapPane::~TreemapPane() = default;

QWidget* TreemapPane::Canvas() const { return canvas_; }

// Lets go of all nodes at once instead of at the next paint, so SetRoot(nullptr) can be called
// just before nodes are removed. The mark function and the comparison stay.
void TreemapPane::SetRoot(const s_flinfo* root) {
  root_ = root;
  highlight_ = hovered_ = nullptr;
  layout_ = TreemapLayout{};
  markedTiles_.clear();
  nameStrip_->clear();
  stale_ = true;
  canvas_->update();
}

// Keeps root_ and highlight_: a caller about to remove either node must replace it first. Clearing
// hovered_ lets the next pointer move write the name and size afresh, even over the same entry.
void TreemapPane::Relayout() {
  layout_ = TreemapLayout{};
  markedTiles_.clear();
  hovered_ = nullptr;
  nameStrip_->clear();
  stale_ = true;
  canvas_->update();
}

// The rings are not part of the image, so a repaint is enough. The node may lack a tile; that is
// looked up while painting.
void TreemapPane::SetHighlight(const s_flinfo* node) {
  if (node == highlight_) return;
  highlight_ = node;
  canvas_->update();
}

void TreemapPane::SetChangeColors(const Comparison* comparison) {
  // The same comparison may hold another earlier read now: painted again.
  changes_ = comparison;
  legend_->update();
  Relayout();
}

// The function is kept and run at the next paint and after each new layout, so whatever it refers
// to must live until it is replaced.
void TreemapPane::SetMarked(std::function<bool(const s_flinfo*)> mark) {
  mark_ = std::move(mark);
  markedTiles_.clear();
  marksStale_ = true;
  canvas_->update();
}

// Tells the marks of the last paint: after SetMarked or Relayout it is empty until the canvas is
// painted again.
std::vector<const s_flinfo*> TreemapPane::MarkedNodes() const {
  std::vector<const s_flinfo*> nodes;
  for (uint32_t at : markedTiles_) nodes.push_back(layout_.tiles[at].node);
  return nodes;
}

void TreemapPane::EnsureMarks() {
  if (!marksStale_) return;
  marksStale_ = false;
  markedTiles_.clear();
  if (!mark_) return;
  for (uint32_t at = 0; at < layout_.tiles.size(); ++at) {
    const TreemapTile& tile = layout_.tiles[at];
    // Tiles of other kinds, such as folded small entries, are not offered to the mark function.
    if (tile.kind == TileKind::kFile && mark_(tile.node)) markedTiles_.push_back(at);
  }
}

int TreemapPane::DevicePixels(int logical) const {
  return int(std::lround(logical * canvas_->devicePixelRatioF()));
}

void TreemapPane::EnsureLayout() {
  const int width = DevicePixels(canvas_->width()), height = DevicePixels(canvas_->height());
  // The size is compared as well as the flag, because the device pixel ratio can change without a
  // resize, as on a move to another screen.
  if (!stale_ && layout_.width == width && layout_.height == height) return;
  stale_ = false;
  const int frame = std::max(1, int(std::lround(canvas_->devicePixelRatioF())));
  layout_ = LayoutTreemap(root_, width, height, frame);
  ++layoutCount_;
  // The marks index the old tiles and have to be found again.
  marksStale_ = true;
  // At least one pixel each way, since a QImage without area is null and has no bits.
  image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  // Drops the alpha byte, leaving 0xRRGGBB like the fills.
  const QRgb ground = palette().color(QPalette::Window).rgb() & 0xFFFFFF;
  // Rows are addressed by the image's stride, given in pixels: four bytes each in Format_RGB32.
  if (width > 0 && height > 0)
    RenderTreemap(layout_, reinterpret_cast<uint32_t*>(image_.bits()), int(image_.bytesPerLine() / 4), ground,
                  changes_ != nullptr ? ChangeFiller(*changes_) : TileFiller{});
  // Without this a canvas at ratio 2 would draw the image at twice its size.
  image_.setDevicePixelRatio(canvas_->devicePixelRatioF());
}

namespace {

// Bands of `band` device pixels inside `r`, one for each colour, outermost first.
void DrawRing(QPainter& painter, QRect r, int band, std::initializer_list<QColor> colors) {
  for (const QColor& color : colors) {
    if (r.width() <= 0 || r.height() <= 0) break;
    // A thin tile runs out of room before the colours do: 10 by 4 with a band of 2 is filled by
    // the first colour, leaves 6 by 0 and stops.
    const int b = std::min({band, r.width(), r.height()});
    painter.fillRect(QRect(r.left(), r.top(), r.width(), b), color);
    painter.fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), color);
    painter.fillRect(QRect(r.left(), r.top(), b, r.height()), color);
    painter.fillRect(QRect(r.right() - b + 1, r.top(), b, r.height()), color);
    r.adjust(b, b, -b, -b);
  }
}

QRect DeviceRect(const TreemapTile& tile) {
  const TilePixels p = PixelsOf(tile.rect);
  return QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

}  // namespace

void TreemapPane::PaintCanvas(QPainter& painter) {
  // The layout comes first: it may replace the tiles and sets the flag that EnsureMarks reads.
  EnsureLayout();
  EnsureMarks();
  painter.drawImage(QPointF(0, 0), image_);
  const uint32_t at = TileOf(layout_, highlight_);
  if (at == kNoTile && markedTiles_.empty()) return;
  // In device pixels, so that the rings are as wide as the frames.
  painter.save();
  painter.setWorldTransform(
      QTransform::fromScale(1 / canvas_->devicePixelRatioF(), 1 / canvas_->devicePixelRatioF()));
  // Marks are drawn before the selection, so a file that is both shows the selection's ring, which
  // covers the mark's two bands.
  const int band = layout_.frame;
  // A marked file: white, then black, so that it stands out on any tile and
  // on the frames and is told from the selected line's ring.
  for (uint32_t marked : markedTiles_)
    DrawRing(painter, DeviceRect(layout_.tiles[marked]), band, {QColor(Qt::white), QColor(Qt::black)});
  // The selected line: black, white, black.
  if (at != kNoTile)
    DrawRing(painter, DeviceRect(layout_.tiles[at]), band,
             {QColor(Qt::black), QColor(Qt::white), QColor(Qt::black)});
  painter.restore();
}

// Answers from the layout as it stands, without renewing it. At ratio 1.5 the logical position 10
// is device pixel 15.
const s_flinfo* TreemapPane::EntryAt(QPoint pos) const {
  const qreal ratio = canvas_->devicePixelRatioF();
  const uint32_t at = TileAt(layout_, int(std::floor(pos.x() * ratio)), int(std::floor(pos.y() * ratio)));
  return at == kNoTile ? nullptr : layout_.tiles[at].node;
}

// The way back from EntryAt, in logical units: device pixels 15 to 30 at ratio 1.5 give a start of
// 10 and a length of 10. Empty for a node without a tile.
QRectF TreemapPane::TileRect(const s_flinfo* node) const {
  const uint32_t at = TileOf(layout_, node);
  if (at == kNoTile) return {};
  const TilePixels p = PixelsOf(layout_.tiles[at].rect);
  const qreal ratio = canvas_->devicePixelRatioF();
  return QRectF(p.left / ratio, p.top / ratio, (p.right - p.left) / ratio, (p.bottom - p.top) / ratio);
}

void TreemapPane::ShowName(const s_flinfo* node) {
  if (node == nullptr) {
    nameStrip_->clear();
    return;
  }
  const std::string size = SizeCellText(node, SystemLocale());
  QString text = PathBelow(node, root_) + QStringLiteral("  ") + QString::fromStdString(size).trimmed();
  if (changes_ != nullptr) {
    // As the size list's change column says it.
    const s_flinfo* earlier = changes_->EarlierOf(node);
    // An entry missing from the earlier read counts as 0 then, so its change is its whole size.
    const int64_t change = NodeSize(node) - (earlier != nullptr ? NodeSize(earlier) : 0);
    text += QStringLiteral("  ") + (earlier != nullptr ? QString() : QStringLiteral("新 ")) +
            QString::fromStdString(ChangeText(change));
  }
  nameStrip_->setText(text);
}

void TreemapPane::PointerMoved(QPoint pos) {
  const s_flinfo* n = EntryAt(pos);
  // The text is built on entering another entry, not on every move; leaving all tiles passes null
  // and clears the strip.
  if (n == hovered_) return;
  hovered_ = n;
  ShowName(n);
}

void TreemapPane::PointerLeft() {
  hovered_ = nullptr;
  ShowName(nullptr);
}
