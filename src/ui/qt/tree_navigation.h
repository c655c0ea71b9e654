// What the panes beside the tree and the controllers use of the tree pane:
// its lines and the way to a directory. Rows are absolute line numbers:
// rows 0..CurrentLevel() are the path from the Root down to the current
// directory, the rows after it are that directory's listed children, sorted.
// A node is in the tree at most once, so a node names its line. While a
// comparison is on, the last child rows may be entries gone since the
// earlier read: they name no node (TreeNodeAt gives none, and selecting one
// selects no node), only the earlier read's entry (TreeGoneAt).
#pragma once

struct s_flinfo;

class TreeNavigation {
 public:
  // Lists `dir` (nullptr: the Root) and makes it the current directory.
  virtual void ShowDirectory(s_flinfo* dir) = 0;
  // ShowDirectory for a directory; nothing for a file or nullptr.
  virtual void SelectDirectory(s_flinfo* item) = 0;
  // Empties the tree; the current directory becomes nullptr.
  virtual void ClearTree() = 0;
  // Takes out a deleted child's line; the current directory itself is
  // handled by ShowDirectory of its parent.
  virtual void RemoveTreeItem(const s_flinfo* node) = 0;

  virtual int TreeRowCount() const = 0;
  virtual s_flinfo* TreeNodeAt(int row) const = 0;
  // The earlier read's entry of a gone line; none for every other row.
  virtual const s_flinfo* TreeGoneAt(int row) const = 0;
  // -1 when the node has no line.
  virtual int TreeRowOf(const s_flinfo* node) const = 0;
  // The level of the current directory's line; -1 for an empty tree.
  virtual int CurrentLevel() const = 0;
  // 0..27, see folder_images.h.
  virtual void SetTreePicture(int row, int picture) = 0;
  // nullptr clears the selection.
  virtual void SelectTreeNode(const s_flinfo* node) = 0;
  virtual s_flinfo* SelectedNode() const = 0;
  // Pixels between two lines.
  virtual int TreeLinePitch() const = 0;
  virtual int TreeTopRow() const = 0;
  virtual void SetTreeTopRow(int row) = 0;
  // The keyboard goes back to the tree.
  virtual void FocusTree() = 0;

 protected:
  ~TreeNavigation() = default;
};
