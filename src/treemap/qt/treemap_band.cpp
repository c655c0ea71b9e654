#include "treemap/qt/treemap_band.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "document/qt/document_events.h"
#include "model/node.h"
#include "treemap/qt/treemap_pane.h"
#include "ui/qt/tree_navigation.h"
#include "ui/qt/window_state.h"

namespace {

constexpr int kSplitterBarHeight = 5;
constexpr int kMinimumHeight = 48;

// The bar above the map that a drag moves up and down.
class DragBar : public QWidget {
 public:
  DragBar(QWidget* parent, TreemapBand& band) : QWidget(parent), band_(band) {
    setCursor(Qt::SplitVCursor);
    setFixedHeight(kSplitterBarHeight);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { grabY_ = e->position().toPoint().y(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & Qt::LeftButton)
      band_.DragSplitterTo(mapToParent(e->position().toPoint()).y() - grabY_);
  }

 private:
  TreemapBand& band_;
  int grabY_ = 0;
};

// The tree's navigation takes the model's nodes as they are; the map only
// reads them.
s_flinfo* Listed(const s_flinfo* node) { return const_cast<s_flinfo*>(node); }

}  // namespace

TreemapBand::TreemapBand(QWidget* client, WindowState& state, TreeNavigation& tree, DocumentEvents& document)
    : QObject(client), client_(client), state_(state), tree_(tree), document_(document) {
  pane_ = new TreemapPane(client);
  splitter_ = new DragBar(client, *this);
  // The keyboard stays with the tree, as after a click in the size list.
  pane_->setFocusPolicy(Qt::NoFocus);
  for (QWidget* w : pane_->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
  pane_->hide();
  splitter_->hide();
  client_->installEventFilter(this);

  connect(&state_, &WindowState::currentNodeChanged, this, &TreemapBand::FollowCurrentDirectory);
  connect(&state_, &WindowState::selectionChanged, pane_, &TreemapPane::SetHighlight);
  connect(&state_, &WindowState::markedFilesChanged, this,
          [this] { pane_->SetMarked(state_.MarkedFiles()); });
  connect(&document, &DocumentEvents::aboutToReset, this, [this] {
    lastCurrent_ = nullptr;
    pane_->SetRoot(nullptr);
  });
  connect(&document, &DocumentEvents::subtreeAboutToBeRemoved, this,
          [this](s_flinfo* node) { DropBelow(node, true); });
  connect(&document, &DocumentEvents::childrenAboutToBeReplaced, this,
          [this](s_flinfo* dir) { DropBelow(dir, false); });
  connect(&document, &DocumentEvents::contentsChanged, pane_, &TreemapPane::Relayout);
  connect(&document, &DocumentEvents::optionsChanged, pane_, &TreemapPane::Relayout);
  connect(&document, &DocumentEvents::comparisonChanged, this, &TreemapBand::FollowComparison);
  connect(pane_, &TreemapPane::entryClicked, this, &TreemapBand::SelectEntry);
  connect(pane_, &TreemapPane::entryDoubleClicked, this, &TreemapBand::EnterEntry);
  connect(pane_, &TreemapPane::contextMenuRequested, this,
          [this](const s_flinfo* node, const QPoint& globalPos) {
            SelectEntry(node);
            emit contextMenuRequested(pane_->Canvas(), pane_->Canvas()->mapFromGlobal(globalPos));
          });
}

bool TreemapBand::Shown() const { return !pane_->isHidden(); }

int TreemapBand::HeightLimit() const { return std::max(kMinimumHeight, client_->height() * 2 / 3); }

void TreemapBand::SetShown(bool shown) {
  if (shown == Shown()) return;
  if (shown) {
    if (height_ <= 0) height_ = client_->height() / 3;
    everShown_ = true;
    // Before the window is shown its client area has no height yet to
    // measure against: the saved height stands.
    pane_->resize(client_->width(), client_->isVisible() ? std::clamp(height_, kMinimumHeight, HeightLimit())
                                                         : std::max(height_, kMinimumHeight));
    splitter_->resize(client_->width(), kSplitterBarHeight);
  }
  pane_->setVisible(shown);
  splitter_->setVisible(shown);
  emit placementChanged();
  emit shownChanged(shown);
}

void TreemapBand::DragSplitterTo(int clientY) {
  // The bar's top at clientY: the map takes from below the bar to its bottom.
  const int bottom = pane_->geometry().bottom() + 1;
  height_ = std::clamp(bottom - (clientY + kSplitterBarHeight), kMinimumHeight, HeightLimit());
  pane_->resize(pane_->width(), height_);
  emit placementChanged();
}

bool TreemapBand::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize && Shown()) {
    const int height = std::clamp(height_, kMinimumHeight, HeightLimit());
    if (height != pane_->height()) {
      pane_->resize(pane_->width(), height);
      emit placementChanged();
    }
  }
  return false;
}

void TreemapBand::SetColorByChange(bool on) {
  colorByChangeInFile_ = true;
  if (on == colorByChange_) return;
  colorByChange_ = on;
  FollowComparison();
  emit colorByChangeChanged(on);
}

void TreemapBand::FollowComparison() {
  const Comparison& earlier = document_.Doc().Earlier();
  pane_->SetChangeColors(colorByChange_ && earlier.Active() ? &earlier : nullptr);
}

void TreemapBand::ApplySettings(const TreemapSettings& s) {
  everShown_ = s.InFile;
  height_ = s.Height;
  colorByChangeInFile_ = s.ColorByChangeInFile;
  colorByChange_ = s.ColorByChange;
  FollowComparison();
  SetShown(s.Shown);
}

TreemapSettings TreemapBand::Settings() const {
  return {Shown(), height_, everShown_, colorByChange_, colorByChangeInFile_};
}

void TreemapBand::FollowCurrentDirectory(s_flinfo* dir) {
  const s_flinfo* root = pane_->RootNode();
  const bool keepRoot = dir != nullptr && root != nullptr && dir != root && IsBelowOrSame(dir, root) &&
                        (selectingFromMap_ || IsBelowOrSame(lastCurrent_, dir));
  lastCurrent_ = dir;
  // The same root listed again (a re-read, an option) is laid out again by
  // the model's and the options' own signals.
  if (keepRoot || dir == root) return;
  pane_->SetRoot(dir);
  pane_->SetHighlight(state_.SelectedNode());
}

void TreemapBand::DropBelow(const s_flinfo* top, bool inclusive) {
  const auto going = [top, inclusive](const s_flinfo* n) {
    return n != nullptr && IsBelowOrSame(n, top) && (inclusive || n != top);
  };
  if (going(lastCurrent_)) lastCurrent_ = nullptr;
  if (going(pane_->RootNode())) {
    // The tree lists a directory that stands next, and the map takes it.
    pane_->SetRoot(nullptr);
    return;
  }
  if (going(pane_->Highlighted())) pane_->SetHighlight(nullptr);
  // Its tiles name the nodes that go: none is looked at until it is laid out again.
  pane_->Relayout();
}

void TreemapBand::SelectEntry(const s_flinfo* node) {
  s_flinfo* directory =
      node == pane_->RootNode() || node->parent == nullptr ? Listed(node) : ParentNode(node);
  selectingFromMap_ = true;
  if (state_.CurrentNode() != directory) tree_.ShowDirectory(directory);
  selectingFromMap_ = false;
  tree_.SelectTreeNode(node);
  pane_->SetHighlight(node);
}

void TreemapBand::EnterEntry(const s_flinfo* node) {
  if (IsDir(node)) tree_.ShowDirectory(Listed(node));
}
