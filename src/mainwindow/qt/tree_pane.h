// The tree pane: the tree view TreeView1 on the left of the window, its lines
// (TreeItems) and the navigation through them. It follows the document and
// sets the shared state's current directory and selection; the views beside
// it follow from there.
#pragma once

#include <QObject>
#include <set>
#include <string>
#include <vector>

#include "ui/qt/tree_navigation.h"

class DocumentEvents;
class QFont;
class QListView;
class QPoint;
class QWidget;
class TreeModel;
class WindowState;

class TreePane : public QObject, public TreeNavigation {
  Q_OBJECT

 public:
  TreePane(QWidget* client, WindowState& state, DocumentEvents& document);

  QListView* TreeView1() const { return TreeView1_; }
  TreeModel* TreeItems() const { return TreeItems_; }

  void ShowDirectory(s_flinfo* dir) override;
  void SelectDirectory(s_flinfo* item) override;
  void ClearTree() override;
  void RemoveTreeItem(const s_flinfo* node) override;
  void AddChildItems(s_flinfo* item);
  void AddTreeItem(s_flinfo* parent, s_flinfo* node);
  std::string NodePath(const s_flinfo* item) const;

  int TreeRowCount() const override;
  s_flinfo* TreeNodeAt(int row) const override;
  const s_flinfo* TreeGoneAt(int row) const override;
  int TreeRowOf(const s_flinfo* node) const override;
  int TreeLevel(int row) const;
  int CurrentLevel() const override;
  int TreePicture(int row) const;
  void SetTreePicture(int row, int picture) override;
  s_flinfo* SelectedNode() const override;
  void SelectTreeNode(const s_flinfo* node) override;
  int TreeLinePitch() const override;
  int TreeTopRow() const override;
  void SetTreeTopRow(int row) override;
  void FocusTree() override;
  // The font of the lists, at `pointSize` unless it is 0 or less; returns it.
  QFont SetListFont(int pointSize);

  void TreeView1DblClick();
  void TreeView1KeyUp(int key);
  void TreeView1MouseDown(Qt::MouseButton button, const QPoint& pos);
  void TreeView1Change();

 signals:
  // The tree's top line is `row` now; the size list keeps in step.
  void topRowChanged(int row);
  // The Delete key on a selected line.
  void deleteRequested(s_flinfo* node);
  // F5: `node` (the selected line's, or nullptr) is to be read again.
  void readAgainRequested(s_flinfo* node);
  // The popup menu is asked for at `pos` of `over` (the view's viewport).
  void contextMenuRequested(QWidget* over, const QPoint& pos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where the view stood before a re-read replaced a directory's children,
  // by names below that directory, so that it comes back there.
  struct PlaceBeforeReread {
    std::vector<std::string> toCurrent;
    std::vector<std::string> toSelected;
    bool currentBelow = false;
    bool selectedBelow = false;
    s_flinfo* selected = nullptr;
    int topRow = 0;
  };
  // The entry being taken out, and whether it was on the shown path.
  struct PendingRemoval {
    s_flinfo* node = nullptr;
    bool onShownPath = false;
  };

  WindowState& state_;
  DocumentEvents& document_;
  QListView* TreeView1_;
  // Kept: the filter still sees the viewport's events while the view is
  // being destroyed, when the view can no longer be asked for it.
  QWidget* viewport_;
  TreeModel* TreeItems_;
  // Keys pressed while the tree had the focus and not yet released: a key
  // release acts only on a press the tree received, never on the release of
  // an Enter that closed a dialog.
  std::set<int> PressedKeys_;
  PlaceBeforeReread place_;
  PendingRemoval removal_;

  void FollowReset();
  void NoteRemoval(s_flinfo* node);
  void FollowRemoval(s_flinfo* parent);
  // Lists the current directory again where the view stands.
  void ListAgainInPlace(const s_flinfo* selected);
  // Selects the line at `row`, a gone one too; none clears the selection.
  void SelectTreeRow(int row);
  // The selected line, a gone one too; -1 for none.
  int SelectedRow() const;
  void NotePlace(s_flinfo* dir);
  void ComeBack(s_flinfo* dir);

  void SyncGridTopRow();
  // The state's selection follows the view's, also after a rebuild, which
  // clears the view's selection without a signal.
  void PublishSelection();
};
