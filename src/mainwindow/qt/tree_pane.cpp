#include "mainwindow/qt/tree_pane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <vector>

#include "compare/change_listing.h"
#include "compare/comparison.h"
#include "document/qt/document_events.h"
#include "mainwindow/qt/tree_delegate.h"
#include "mainwindow/qt/tree_model.h"
#include "model/node.h"
#include "model/ordering.h"
#include "scan/drive_info.h"
#include "settings/options.h"
#include "ui/qt/folder_images.h"
#include "ui/qt/window_state.h"

namespace {

// The names from `top` (exclusive) down to `n`; empty when n is not below top.
std::vector<std::string> NamesBelow(const s_flinfo* top, const s_flinfo* n) {
  std::vector<std::string> names;
  for (const s_flinfo* p = n; p != nullptr; p = p->parent) {
    if (p == top) return {names.rbegin(), names.rend()};
    names.emplace_back(p->name());
  }
  return {};
}

// The node at `names` below `top`, or the deepest one that is still there;
// with `directories`, the deepest directory (a directory may have become a
// file of the same name).
s_flinfo* Follow(s_flinfo* top, const std::vector<std::string>& names, bool directories = false) {
  s_flinfo* n = top;
  for (const std::string& name : names) {
    s_flinfo* c = n->child();
    while (c != nullptr && (c->name() != name || (directories && !IsDir(c)))) c = c->next;
    if (c == nullptr) break;
    n = c;
  }
  return n;
}

}  // namespace

TreePane::TreePane(QWidget* client, WindowState& state, DocumentEvents& document)
    : QObject(client->window()),
      state_(state),
      document_(document),
      TreeView1_(new QListView(client)),
      viewport_(TreeView1_->viewport()),
      TreeItems_(new TreeModel(this)) {
  TreeView1_->setModel(TreeItems_);
  TreeView1_->setItemDelegate(new TreeDelegate(TreeView1_));
  // One line height for all: the view never measures 100,000 lines.
  TreeView1_->setUniformItemSizes(true);
  TreeView1_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // The view is wider than the window; its scroll bars would lie outside it,
  // and the size list's scroll bar moves both.
  TreeView1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TreeView1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TreeView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1_->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeView1_->setIconSize(QSize(16, 16));
  TreeView1_->setTextElideMode(Qt::ElideNone);
  TreeView1_->resize(715 + 1000, 400);
  TreeView1_->installEventFilter(this);
  viewport_->installEventFilter(this);
  connect(TreeView1_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { TreeView1Change(); });
  connect(TreeView1_, &QAbstractItemView::doubleClicked, this, [this] { TreeView1DblClick(); });
  connect(TreeView1_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { SyncGridTopRow(); });
  TreeView1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TreeView1_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { emit contextMenuRequested(viewport_, pos); });
  // The option records are read where they act: the lines follow a change.
  const auto listAgain = [this] {
    if (state_.CurrentNode() != nullptr) ShowDirectory(state_.CurrentNode());
  };
  connect(&document_, &DocumentEvents::optionsChanged, this, listAgain);
  connect(&document_, &DocumentEvents::comparisonChanged, this, listAgain);
  connect(&document_, &DocumentEvents::aboutToReset, this, &TreePane::ClearTree);
  connect(&document_, &DocumentEvents::reset, this, &TreePane::FollowReset);
  connect(&document_, &DocumentEvents::subtreeAboutToBeRemoved, this, &TreePane::NoteRemoval);
  connect(&document_, &DocumentEvents::subtreeRemoved, this, &TreePane::FollowRemoval);
  connect(&document_, &DocumentEvents::childrenAboutToBeReplaced, this, &TreePane::NotePlace);
  connect(&document_, &DocumentEvents::childrenReplaced, this, &TreePane::ComeBack);
}

void TreePane::FollowReset() {
  if (document_.Doc().HasTree()) ShowDirectory(nullptr);
}

void TreePane::NoteRemoval(s_flinfo* node) { removal_ = {node, IsBelowOrSame(state_.CurrentNode(), node)}; }

void TreePane::FollowRemoval(s_flinfo* parent) {
  // The current directory or a path line above it went: its parent is shown.
  if (removal_.onShownPath) {
    ShowDirectory(parent == &Root ? nullptr : parent);
  } else if (document_.Doc().Earlier().Active() && parent == state_.CurrentNode()) {
    // While compared, an entry the earlier read had comes back as gone.
    ListAgainInPlace(state_.SelectedNode() == removal_.node ? nullptr : state_.SelectedNode());
  } else {
    RemoveTreeItem(removal_.node);
  }
  removal_ = {};
}

void TreePane::ListAgainInPlace(const s_flinfo* selected) {
  const int top = TreeTopRow();
  ShowDirectory(state_.CurrentNode() == &Root ? nullptr : state_.CurrentNode());
  SetTreeTopRow(top);
  SelectTreeNode(selected);
}

void TreePane::NotePlace(s_flinfo* dir) {
  s_flinfo* current = state_.CurrentNode();
  s_flinfo* selected = state_.SelectedNode();
  place_ = {NamesBelow(dir, current),
            NamesBelow(dir, selected),
            IsBelowOrSame(current, dir),
            IsBelowOrSame(selected, dir),
            selected,
            TreeTopRow()};
}

void TreePane::ComeBack(s_flinfo* dir) {
  s_flinfo* current = state_.CurrentNode();
  s_flinfo* shown = place_.currentBelow ? Follow(dir, place_.toCurrent, true) : current;
  // A node keeps its address while the tree lives, and a new one never takes
  // a replaced one's: found again, the current directory is the one listed,
  // its lines stand and only their figures changed (the size list follows the
  // contents). A change at it or below it moves its lines' totals, and the
  // order with them, so they are listed again.
  if (current != nullptr && shown == current && !IsBelowOrSame(dir, current)) {
    viewport_->update();
    place_ = {};
    return;
  }
  ShowDirectory(shown == &Root ? nullptr : shown);
  SetTreeTopRow(place_.topRow);
  if (place_.selectedBelow) {
    s_flinfo* again = Follow(dir, place_.toSelected);
    if (NamesBelow(dir, again) == place_.toSelected) SelectTreeNode(again);
  } else {
    SelectTreeNode(place_.selected);
  }
  place_ = {};
}

bool TreePane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeView1_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) PressedKeys_.insert(key->key());
    const int row = SelectedRow();
    // Left and Right walk the path as in a tree whose items are all expanded.
    if (key->key() == Qt::Key_Left) {
      if (row > CurrentLevel()) SelectTreeNode(state_.CurrentNode());
      return true;
    }
    if (key->key() == Qt::Key_Right) {
      if (row >= 0 && row <= CurrentLevel()) SelectTreeRow(row + 1);
      return true;
    }
    return false;
  }
  if (watched == TreeView1_ && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() && PressedKeys_.erase(key->key()) != 0) TreeView1KeyUp(key->key());
    return false;
  }
  if (watched == TreeView1_ && event->type() == QEvent::FocusOut) PressedKeys_.clear();
  if (watched == viewport_ && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    TreeView1MouseDown(mouse->button(), mouse->position().toPoint());
    // A press beside the lines keeps the selection, as a tree does.
    return mouse->button() == Qt::RightButton || !TreeView1_->indexAt(mouse->position().toPoint()).isValid();
  }
  return false;
}

// Does nothing for a file, and takes nullptr as the Root. The early return stands before the
// override cursor is set, because each setOverrideCursor needs its restoreOverrideCursor.
void TreePane::ShowDirectory(s_flinfo* dir) {
  if (dir != nullptr && !IsDir(dir)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TreeItems_->BeginRebuild();
  TreeView1_->setUpdatesEnabled(false);
  s_flinfo* current = dir != nullptr ? dir : &Root;
  if (current != &Root) {
    std::vector<s_flinfo*> path;
    // Collected from the parent upwards, without the directory itself and the Root, and appended
    // in reverse. For Root, a, b, c with c shown, path holds b, a, and the rows become Root, a, b,
    // c.
    for (s_flinfo* n = current->parent; n != nullptr && n != &Root; n = n->parent) path.push_back(n);
    // Adding the Root also clears the old lines, so it has to come before the rest of the path.
    AddTreeItem(nullptr, &Root);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      TreeItems_->AppendPathRow(*it, ClosedFolderImage((*it)->attr));
    TreeItems_->AppendPathRow(current, kImageOpenFolder);
    AddChildItems(current);
  } else {
    TreeItems_->Clear();
    AddTreeItem(nullptr, &Root);
    AddChildItems(&Root);
  }
  TreeItems_->EndRebuild();
  TreeView1_->setUpdatesEnabled(true);
  // Scrolling to the top comes before selecting, because the selection may scroll again to bring a
  // deep path line into view.
  SetTreeTopRow(0);
  SelectTreeNode(current);
  PublishSelection();
  // The selection is published first, so whoever reacts to the new current node can already find
  // the matching selection in the state.
  state_.SetCurrentNode(current);
  QApplication::restoreOverrideCursor();
}

void TreePane::ClearTree() {
  TreeItems_->Clear();
  // The lines are gone by now, so SelectedNode() answers nullptr and that is what gets published.
  PublishSelection();
  state_.SetCurrentNode(nullptr);
}

void TreePane::AddChildItems(s_flinfo* item) {
  for (s_flinfo* child = FirstChild(item); child != nullptr; child = NextSibling(child)) {
    if (IsShown(child)) AddTreeItem(item, child);
  }
  const Comparison& earlier = document_.Doc().Earlier();
  if (earlier.Active() && Options.Sort == SortOrder::Change) {
    TreeItems_->SortChildRowsByChange(DirectoryChanges(earlier, item));
  } else {
    TreeItems_->SortChildRows();
  }
  for (const s_flinfo* gone : GoneEntries(earlier, item))
    TreeItems_->AppendGoneRow(gone, IsDir(gone) ? ClosedFolderImage(gone->attr) : PageImage(gone->attr));
}

void TreePane::AddTreeItem([[maybe_unused]] s_flinfo* parent, s_flinfo* node) {
  if (node == &Root) {
    TreeItems_->Clear();
    TreeItems_->AppendPathRow(&Root, RootImageForDriveType(DriveInfo.DriveType));
    return;
  }
  // Lines are only ever added below the last path line.
  TreeItems_->AppendChildRow(node, IsDir(node) ? ClosedFolderImage(node->attr) : PageImage(node->attr));
}

void TreePane::SelectDirectory(s_flinfo* item) {
  if (item != nullptr && IsDir(item)) ShowDirectory(item);
}

std::string TreePane::NodePath(const s_flinfo* item) const { return NodeFullPath(item, true); }

void TreePane::SyncGridTopRow() { emit topRowChanged(TreeTopRow()); }

void TreePane::PublishSelection() { state_.SetSelectedNode(SelectedNode()); }

// A double click on a file does nothing, because SelectDirectory passes on directories alone.
void TreePane::TreeView1DblClick() { SelectDirectory(SelectedNode()); }

void TreePane::TreeView1KeyUp(int key) {
  // F5 is handled before the null check, so it works without a selection and then sends nullptr.
  // The switch has no case for it, so the node is not used again after the signal, when reading
  // may have replaced it.
  s_flinfo* selected = SelectedNode();
  // The selected directory, else the current one, is read again.
  if (key == Qt::Key_F5 && state_.CurrentNode() != nullptr) emit readAgainRequested(selected);
  if (selected == nullptr) return;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: SelectDirectory(selected); break;
    // The selection already moved when the key went down; the release brings the start of the path
    // into view.
    case Qt::Key_Left: SetTreeTopRow(0); break;
    case Qt::Key_Delete: emit deleteRequested(selected); break;
    default: break;
  }
  SyncGridTopRow();
}

void TreePane::TreeView1MouseDown(Qt::MouseButton button, const QPoint& pos) {
  if (button != Qt::RightButton) return;
  const QModelIndex index = TreeView1_->indexAt(pos);
  if (index.isValid()) SelectTreeRow(index.row());
}

void TreePane::TreeView1Change() {
  // Selecting a line can scroll the view, so the top row is reported along with the selection.
  SyncGridTopRow();
  PublishSelection();
}

int TreePane::TreeRowCount() const { return TreeItems_->RowCount(); }
s_flinfo* TreePane::TreeNodeAt(int row) const { return TreeItems_->NodeAt(row); }
const s_flinfo* TreePane::TreeGoneAt(int row) const { return TreeItems_->GoneAt(row); }
int TreePane::TreeRowOf(const s_flinfo* node) const { return TreeItems_->RowOf(node); }
int TreePane::TreeLevel(int row) const { return TreeItems_->Level(row); }
int TreePane::CurrentLevel() const { return TreeItems_->CurrentLevel(); }
int TreePane::TreePicture(int row) const { return TreeItems_->Picture(row); }
void TreePane::SetTreePicture(int row, int picture) { TreeItems_->SetPicture(row, picture); }

s_flinfo* TreePane::SelectedNode() const { return TreeNodeAt(SelectedRow()); }

int TreePane::SelectedRow() const {
  const QModelIndexList selected = TreeView1_->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void TreePane::SelectTreeNode(const s_flinfo* node) { SelectTreeRow(TreeRowOf(node)); }

void TreePane::SelectTreeRow(int row) {
  if (row < 0 || row >= TreeRowCount()) {
    TreeView1_->selectionModel()->clear();
    return;
  }
  TreeView1_->selectionModel()->setCurrentIndex(TreeItems_->index(row), QItemSelectionModel::ClearAndSelect);
}

void TreePane::RemoveTreeItem(const s_flinfo* node) {
  const int row = TreeRowOf(node);
  // A node without a line gives -1, which is not above CurrentLevel() even in an empty tree. Path
  // lines are left standing too.
  if (row > CurrentLevel()) TreeItems_->RemoveChildRow(row);
  // The view may have moved or dropped its selection when the line went, so the state is told what
  // is selected now.
  PublishSelection();
}

int TreePane::TreeLinePitch() const {
  if (TreeRowCount() >= 2) {
    // The difference of two neighbouring tops does not depend on scrolling: tops of -36 and -18
    // still give 18. A single line falls back to its size hint, and an empty tree gives 0.
    return TreeView1_->visualRect(TreeItems_->index(1)).top() -
           TreeView1_->visualRect(TreeItems_->index(0)).top();
  }
  return TreeRowCount() == 1 ? TreeView1_->sizeHintForRow(0) : 0;
}

int TreePane::TreeTopRow() const { return TreeView1_->verticalScrollBar()->value(); }

void TreePane::SetTreeTopRow(int row) { TreeView1_->verticalScrollBar()->setValue(row); }

void TreePane::FocusTree() { TreeView1_->setFocus(); }

// The returned font is the one in effect, changed or not, so the caller can give the same font to
// the other lists.
QFont TreePane::SetListFont(int pointSize) {
  // A size of 0 or less has no meaning for a font: the designed size stays.
  if (pointSize > 0) {
    QFont font = TreeView1_->font();
    font.setPointSize(pointSize);
    TreeView1_->setFont(font);
  }
  return TreeView1_->font();
}
