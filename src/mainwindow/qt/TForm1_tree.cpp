// The tree view: the path to the current directory and its listed entries.
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <vector>

#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/folder_images.h"
#include "mainwindow/qt/tree_delegate.h"
#include "mainwindow/qt/tree_model.h"
#include "model/node.h"
#include "model/ordering.h"
#include "scan/drive_info.h"
#include "settings/options.h"

void TForm1::CreateTreeView() {
  TreeItems = new TreeModel(this);
  TreeView1 = new QListView(client);
  TreeView1->setModel(TreeItems);
  TreeView1->setItemDelegate(new TreeDelegate(TreeView1));
  // One line height for all: the view never measures 100,000 lines.
  TreeView1->setUniformItemSizes(true);
  // Scrolling by item makes the scroll bar's value a row number, which TreeTopRow and
  // SetTreeTopRow depend on; by pixel it would be a distance.
  TreeView1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // The view is wider than the window; its scroll bars would lie outside it,
  // and the size list's scroll bar moves both.
  TreeView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TreeView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeView1->setIconSize(QSize(16, 16));
  TreeView1->setTextElideMode(Qt::ElideNone);
  TreeView1->resize(715 + 1000, 400);
  TreeView1->installEventFilter(this);
  TreeView1->viewport()->installEventFilter(this);
  // The selection model exists only once setModel has run, and another setModel call would replace
  // it, leaving this connection on the old one.
  connect(TreeView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { TreeView1Change(); });
  connect(TreeView1, &QAbstractItemView::doubleClicked, this, [this] { TreeView1DblClick(); });
  connect(TreeView1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { SyncGridTopRow(); });
  AlignLeft(TreeView1);
}

bool TForm1::TreeViewEventFilter(QObject* watched, QEvent* event) {
  if (TreeView1 == nullptr) return false;
  if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = TreeRowOf(SelectedNode());
    // Left and Right walk the path as in a tree whose items are all expanded.
    if (key->key() == Qt::Key_Left) {
      if (row > CurrentLevel()) SelectTreeNode(CurrentNode);
      return true;
    }
    if (key->key() == Qt::Key_Right) {
      // With the current directory on row 2, Right on row 0 goes to row 1 and on row 2 to row 3,
      // its first child; on a child's line the key is swallowed without effect.
      if (row >= 0 && row <= CurrentLevel()) SelectTreeNode(TreeNodeAt(row + 1));
      return true;
    }
    return false;
  }
  if (watched == TreeView1 && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Releases made by auto-repeat are skipped, so holding Delete or Enter down acts once, when
    // the key is let go.
    if (!key->isAutoRepeat()) TreeView1KeyUp(key->key());
    return false;
  }
  if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    TreeView1MouseDown(mouse->button(), mouse->position().toPoint());
    // A press beside the lines keeps the selection, as a tree does.
    return mouse->button() == Qt::RightButton || !TreeView1->indexAt(mouse->position().toPoint()).isValid();
  }
  return false;
}

// Rebuilds the lines as Root, the directories down to dir, dir itself and its shown children. Null
// stands for Root, and a file leaves everything as it was.
void TForm1::ShowDirectory(s_flinfo* dir) {
  if (dir != nullptr && !IsDir(dir)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TreeItems->BeginRebuild();
  TreeView1->setUpdatesEnabled(false);
  s_flinfo* current = dir != nullptr ? dir : &Root;
  if (current != &Root) {
    std::vector<s_flinfo*> path;
    // The climb collects the nearest parent first, so the path is appended in reverse: for
    // Root/a/b/c it holds b, a and the lines become Root, a, b, c.
    for (s_flinfo* n = current->parent; n != nullptr && n != &Root; n = n->parent) path.push_back(n);
    AddTreeItem(nullptr, &Root);
    for (auto it = path.rbegin(); it != path.rend(); ++it) TreeItems->AppendPathRow(*it, kImageClosedFolder);
    TreeItems->AppendPathRow(current, kImageOpenFolder);
    AddChildItems(current);
  } else {
    ClearTree();
    AddTreeItem(nullptr, &Root);
    AddChildItems(&Root);
  }
  // Set only after the lines are added, because ClearTree resets CurrentNode to null on the Root
  // branch.
  CurrentNode = current;
  UpdateStatusBar();
  TreeItems->EndRebuild();
  TreeView1->setUpdatesEnabled(true);
  SetTreeTopRow(0);
  SelectTreeNode(CurrentNode);
  FillSizeList();
  const bool pie = Options.Graph == 3;
  SetChartVisible(pie);
  if (pie) UpdatePieChart();
  UpdateCommandStates();
  QApplication::restoreOverrideCursor();
}

void TForm1::ClearTree() {
  CurrentNode = nullptr;
  TreeItems->Clear();
  UpdateCommandStates();
}

void TForm1::AddChildItems(s_flinfo* item) {
  for (s_flinfo* child = FirstChild(item); child != nullptr; child = NextSibling(child)) {
    if (IsShown(child)) AddTreeItem(item, child);
  }
  TreeItems->SortChildRows();
}

// Adding Root empties the model first, so Root must come before any other line of a rebuild; added
// later, it would wipe them.
void TForm1::AddTreeItem([[maybe_unused]] s_flinfo* parent, s_flinfo* node) {
  if (node == &Root) {
    TreeItems->Clear();
    TreeItems->AppendPathRow(&Root, RootImageForDriveType(DriveInfo.DriveType));
    return;
  }
  // Lines are only ever added below the last path line.
  TreeItems->AppendChildRow(node, IsDir(node) ? kImageClosedFolder : kImageBlankPage);
}

// The null test matters here, since ShowDirectory would take null for Root and jump there when
// nothing is selected.
void TForm1::SelectDirectory(s_flinfo* item) {
  if (item != nullptr && IsDir(item)) ShowDirectory(item);
}

std::string TForm1::NodePath(const s_flinfo* item) const { return NodeFullPath(item, true); }

// The comparison ends the echo: the size list's scroll bar moves this view, whose signal returns
// here and finds the rows already equal.
void TForm1::SyncGridTopRow() {
  const int top = TreeTopRow();
  if (top != GridTopRow()) SetGridTopRow(top);
}

void TForm1::TreeView1DblClick() { SelectDirectory(SelectedNode()); }

void TForm1::TreeView1KeyUp(int key) {
  s_flinfo* selected = SelectedNode();
  if (selected == nullptr) return;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: SelectDirectory(selected); break;
    case Qt::Key_Left: SetTreeTopRow(0); break;
    case Qt::Key_Delete: DeleteItem(selected); break;
    default: break;
  }
  SyncGridTopRow();
}

void TForm1::TreeView1MouseDown(Qt::MouseButton button, const QPoint& pos) {
  if (button != Qt::RightButton) return;
  const QModelIndex index = TreeView1->indexAt(pos);
  if (index.isValid()) SelectTreeNode(TreeNodeAt(index.row()));
}

void TForm1::TreeView1Change() {
  SyncGridTopRow();
  UpdateCommandStates();
}

void TForm1::menuGoUpClick() {
  if (CurrentNode != nullptr && CurrentLevel() > 0) ShowDirectory(CurrentNode->parent);
}

int TForm1::TreeRowCount() const { return TreeItems->RowCount(); }
s_flinfo* TForm1::TreeNodeAt(int row) const { return TreeItems->NodeAt(row); }
int TForm1::TreeRowOf(const s_flinfo* node) const { return TreeItems->RowOf(node); }
int TForm1::TreeLevel(int row) const { return TreeItems->Level(row); }
int TForm1::CurrentLevel() const { return TreeItems->CurrentLevel(); }
int TForm1::TreePicture(int row) const { return TreeItems->Picture(row); }
void TForm1::SetTreePicture(int row, int picture) { TreeItems->SetPicture(row, picture); }

s_flinfo* TForm1::SelectedNode() const {
  const QModelIndexList selected = TreeView1->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? nullptr : TreeNodeAt(selected.first().row());
}

// A node without a line has a negative row and clears the selection and the current index;
// otherwise both are set, so the arrow keys go on from that line.
void TForm1::SelectTreeNode(const s_flinfo* node) {
  const int row = TreeRowOf(node);
  if (row < 0) {
    TreeView1->selectionModel()->clear();
    return;
  }
  TreeView1->selectionModel()->setCurrentIndex(TreeItems->index(row), QItemSelectionModel::ClearAndSelect);
}

void TForm1::RemoveTreeItem(const s_flinfo* node) {
  const int row = TreeRowOf(node);
  // Lines of the path up to the current directory stay; only its children's lines can be removed.
  if (row > CurrentLevel()) TreeItems->RemoveChildRow(row);
}

// The difference of two tops holds at any scroll position: rows 0 and 1 at -48 and -32 still give
// 16. A single row falls back on its size hint, and no rows give 0.
int TForm1::TreeLinePitch() const {
  if (TreeRowCount() >= 2) {
    return TreeView1->visualRect(TreeItems->index(1)).top() -
           TreeView1->visualRect(TreeItems->index(0)).top();
  }
  return TreeRowCount() == 1 ? TreeView1->sizeHintForRow(0) : 0;
}

int TForm1::TreeTopRow() const { return TreeView1->verticalScrollBar()->value(); }

// The scroll bar clamps the value to its range, so near the end of the list the top row can be
// less than asked for.
void TForm1::SetTreeTopRow(int row) { TreeView1->verticalScrollBar()->setValue(row); }
