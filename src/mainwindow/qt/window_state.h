// What the parts of the main window share, and the signals by which they
// follow it. The tree pane sets the shown directory and the selection, the
// read controller the state of a read; a part never reaches into another.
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
  bool ReadInProgress() const { return readInProgress_; }
  // The tree shown was loaded from an export: its paths name another
  // machine's files, which no command may act on.
  bool ImportedRead() const { return importedRead_; }

  // The tree has just listed `dir` (nullptr: it was emptied). Raised on every
  // listing, the same directory again included: its lines were rebuilt.
  void SetCurrentNode(s_flinfo* dir);
  void SetSelectedNode(s_flinfo* node);
  void SetReadInProgress(bool running);
  void SetImportedRead(bool imported);
  // The option records changed: the views show the directory again.
  void NotifyOptionsChanged();
  // Entries of the shown drive were taken out or replaced; the tree lines
  // already follow, the views beside them and the drive's figures follow now.
  void NotifyModelChanged();

 signals:
  void currentNodeChanged(s_flinfo* dir);
  void selectionChanged(s_flinfo* node);
  void optionsChanged();
  void modelChanged();
  void readInProgressChanged(bool running);
  void importedReadChanged(bool imported);

 private:
  s_flinfo* currentNode_ = nullptr;
  s_flinfo* selectedNode_ = nullptr;
  bool readInProgress_ = false;
  bool importedRead_ = false;
};
