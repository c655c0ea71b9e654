// The treemap pane: the map of a directory's whole subtree, a strip above it
// naming the entry under the pointer, and a legend strip of the colours below.
//
// It lays out and paints only when its root, its size or its pixel ratio
// changes, or when Relayout is called after the model or the options
// changed; the pointer only looks tiles up. It holds node pointers only
// between such calls: whoever owns the model calls SetRoot(nullptr) before
// the nodes it shows go.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "treemap/treemap_layout.h"

class Comparison;
class QLabel;
struct s_flinfo;
class TreemapCanvas;

class TreemapPane : public QWidget {
  Q_OBJECT

 public:
  explicit TreemapPane(QWidget* parent = nullptr);
  ~TreemapPane() override;

  // The directory whose subtree is shown; nullptr shows nothing.
  void SetRoot(const s_flinfo* root);
  const s_flinfo* RootNode() const { return root_; }
  // Lays the same root out again, under the size option now in force.
  void Relayout();
  // Outlines the node's tile (or the tile that holds it); nullptr: none.
  void SetHighlight(const s_flinfo* node);
  const s_flinfo* Highlighted() const { return highlight_; }
  // Colours the tiles by their change since the comparison's earlier read,
  // the legend naming those colours; nullptr: by the kinds of files. The
  // comparison stays active while it is set.
  void SetChangeColors(const Comparison* comparison);
  bool ColoredByChange() const { return changes_ != nullptr; }
  // Outlines every file tile for which `mark` holds (none: no marks). Asked
  // of the tiles when the map is painted next, never while it is hidden.
  void SetMarked(std::function<bool(const s_flinfo*)> mark);
  // The marked tiles' nodes, as last painted.
  std::vector<const s_flinfo*> MarkedNodes() const;

  QWidget* Canvas() const;
  QLabel* NameStrip() const { return nameStrip_; }
  QWidget* Legend() const { return legend_; }
  // The entry drawn at `pos` of the canvas: a file, a directory (its frame,
  // or a directory too small to show what it holds, or its entries too small
  // to show one by one); nullptr where none is.
  const s_flinfo* EntryAt(QPoint pos) const;
  // The pixels of the node's tile on the canvas, in device-independent
  // pixels; empty when it has none.
  QRectF TileRect(const s_flinfo* node) const;
  // How many times the map was laid out: it is not when the pointer moves.
  int LayoutCount() const { return layoutCount_; }

 signals:
  void entryClicked(const s_flinfo* node);
  void entryDoubleClicked(const s_flinfo* node);
  void contextMenuRequested(const s_flinfo* node, const QPoint& globalPos);

 private:
  friend class TreemapCanvas;
  void PaintCanvas(QPainter& painter);
  void PointerMoved(QPoint pos);
  void PointerLeft();
  void EnsureLayout();
  void EnsureMarks();
  void ShowName(const s_flinfo* node);
  int DevicePixels(int logical) const;

  TreemapCanvas* canvas_;
  QLabel* nameStrip_;
  QWidget* legend_;
  const s_flinfo* root_ = nullptr;
  const s_flinfo* highlight_ = nullptr;
  const s_flinfo* hovered_ = nullptr;
  const Comparison* changes_ = nullptr;
  std::function<bool(const s_flinfo*)> mark_;
  std::vector<uint32_t> markedTiles_;
  bool marksStale_ = false;
  TreemapLayout layout_;
  QImage image_;
  bool stale_ = true;
  int layoutCount_ = 0;
};
