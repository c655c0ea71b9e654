// What the parts of the main window share about the view, and the signals by
// which they follow it: the tree pane sets the shown directory and the
// selection. What is shown is the document's (document/qt/document_events.h).
#pragma once

#include <QObject>

struct s_flinfo;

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

 signals:
  void currentNodeChanged(s_flinfo* dir);
  void selectionChanged(s_flinfo* node);

 private:
  s_flinfo* currentNode_ = nullptr;
  s_flinfo* selectedNode_ = nullptr;
};
