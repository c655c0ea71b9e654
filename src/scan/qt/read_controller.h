// The reads with their progress dialog: the selected drive or folder, a
// folder chosen or named on the command line, one directory again, and an
// export loaded from a file. Each goes through the document, which the views
// follow; none starts while another runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Document;
class QWidget;
class WindowState;
struct s_flinfo;

class ReadController {
 public:
  // What the drive selector answers and does.
  struct DriveChoice {
    std::function<std::string()> selected;
    std::function<bool()> selectedIsFolder;
    // Makes a drive, or a folder that is not a listed drive, the selection.
    std::function<void(const std::string&)> select;
  };
  ReadController(QWidget* window, Document& document, const WindowState& view, DriveChoice drives);

  void ReadSelectedDrive();
  // Selects the folder at `path` (absolute, resolved; a listed drive's mount
  // point is that drive) and reads it.
  void ReadFolder(const std::string& path);
  // "ﾌｫﾙﾀﾞを読む": asks for a folder, then ReadFolder.
  void ChooseFolderAndRead();
  // "再読込": reads `item` again when it is a directory, else the current
  // directory, in place; its old subtree stays when the read is cancelled,
  // and a directory that is gone is taken out of the model. Refused for an
  // imported read.
  void ReadDirectoryAgain(s_flinfo* item);
  // Loads the export at `path` ("-": standard input) in place of the tree.
  void ImportFile(const std::string& path);
  // One path as ImportFile; more as a group of reads, which replaces the
  // tree only once every one of them loaded.
  void ImportFiles(const std::vector<std::string>& paths);
  // "ﾌｧｲﾙから読む": asks for one export file or several, then ImportFiles.
  void ChooseFileAndImport();
  // "比較": asks for an earlier read's export, then CompareWith.
  void ChooseFileAndCompare();
  // Holds the export at `path` beside what is shown, as the earlier state
  // the views show changes against; a failure keeps any comparison on.
  void CompareWith(const std::string& path);
  // Ends a read in progress as its Cancel button does.
  void CancelRead();

 private:
  // Around every read: the busy cursor and the progress dialog, for the time
  // `read` runs.
  void WithProgress(const std::function<void()>& read);

  QWidget* window_;
  Document& document_;
  const WindowState& view_;
  DriveChoice drives_;
};
