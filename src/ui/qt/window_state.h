// What the parts of the main window share about the view, and the signals by
// which they follow it: the tree pane sets the shown directory and the
// selection. What is shown is the document's (document/qt/document_events.h).
#pragma once

#include <QObject>
#include <functional>

struct s_flinfo;

// Which files a window beside the main one points out in the views.
using FileMark = std::function<bool(const s_flinfo* file)>;

class WindowState : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The directory the tree shows; nullptr while the tree is empty.
  s_flinfo* CurrentNode() const { return currentNode_; }
  // The node of the selected tree line; nullptr when none is selected.
  s_flinfo* SelectedNode() const { return selectedNode_; }

  // The tree has just listed `dir` (nullptr: it was emptied). Raised on every
  // listing, the same directory again included: its lines were rebuilt.
  void SetCurrentNode(s_flinfo* dir);
  void SetSelectedNode(s_flinfo* node);

  // The files `owner` points out (the kinds window: the files of its selected
  // kind), which the treemap outlines; the last owner to mark holds it. The
  // mark is asked only of nodes that stand in the model.
  const FileMark& MarkedFiles() const { return mark_; }
  void MarkFiles(const QObject* owner, FileMark mark);
  // Takes the mark away, if `owner` holds it.
  void UnmarkFiles(const QObject* owner);

 signals:
  void currentNodeChanged(s_flinfo* dir);
  void selectionChanged(s_flinfo* node);
  void markedFilesChanged();

 private:
  s_flinfo* currentNode_ = nullptr;
  s_flinfo* selectedNode_ = nullptr;
  const QObject* markOwner_ = nullptr;
  FileMark mark_;
};
