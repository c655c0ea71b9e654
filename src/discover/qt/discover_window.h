// The windows beside the main one that list files below a directory: the
// largest files, the kinds of files and the search. Each follows the
// document: a change of the tree or of the options computes its lists again
// before any node of them is read, a re-read finds its directory again by
// the names on its path, and a new read closes it. The seed's popup commands
// act on the selected line.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "discover/file_ranking.h"

class DeleteController;
class DocumentEvents;
class FileListModel;
class QLabel;
class QMenu;
class QTreeView;
class QVBoxLayout;
class ShellController;
class TrashController;
class TreeNavigation;
class WindowState;
struct s_flinfo;

// What the windows' commands act through.
struct DiscoverTargets {
  QWidget* mainWindow;
  WindowState& state;
  DocumentEvents& document;
  TreeNavigation& tree;
  DeleteController& remove;
  TrashController& trash;
  ShellController& shell;
};

// How many files a window lists.
inline constexpr size_t kListedFiles = 1000;

class DiscoverWindow : public QWidget {
  Q_OBJECT

 public:
  DiscoverWindow(const DiscoverTargets& targets, const s_flinfo* top, const QString& title);

  // The directory listed below; none once it is gone.
  const s_flinfo* Top() const { return top_; }
  QTreeView* FileList() const { return files_; }
  FileListModel* Files() const { return model_; }
  QLabel* Summary() const { return summary_; }
  // The file of the list's selected line; none when nothing is selected.
  const s_flinfo* SelectedFile() const;
  // The popup of the list, as it stands for the selected line.
  QMenu* Popup();
  // A double-click on a line: the tree walks to it and selects its line.
  void WalkTo(const s_flinfo* node);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Fills the lists for `top`, which stands in the model.
  virtual void Compute(const s_flinfo* top) = 0;
  // Shows a ranking in the file list, with its count and bytes.
  void ShowRanking(Ranking ranking, const QString& countCaption);
  void ClearFiles();
  // Where a window puts what it shows above the file list.
  QVBoxLayout* Layout() const { return layout_; }
  // Computes again after the tree or the options changed.
  void Refresh();
  WindowState& State() const { return targets_.state; }

 private:
  void FollowModel();
  void UpdatePopup();
  s_flinfo* SelectedForCommand() const;

  DiscoverTargets targets_;
  const s_flinfo* top_;
  std::vector<std::string> namesToTop_;
  QString title_;
  QVBoxLayout* layout_;
  QTreeView* files_;
  FileListModel* model_;
  QLabel* summary_;
  QMenu* popup_;
  QAction *open_, *view_, *explore_, *remove_, *trash_, *copy_, *terminal_;
};

class LargestFilesWindow : public DiscoverWindow {
  Q_OBJECT

 public:
  LargestFilesWindow(const DiscoverTargets& targets, const s_flinfo* top);

 protected:
  void Compute(const s_flinfo* top) override;
};
