// The kinds of files below a directory, the most bytes first; the largest
// files of the selected kind are listed below the table, and every file of
// that kind is marked for the treemap until the selection is cleared or the
// window closes.
#pragma once

#include <string>

#include "discover/qt/discover_window.h"

class QTreeWidget;

class FileKindsWindow : public DiscoverWindow {
  Q_OBJECT

 public:
  FileKindsWindow(const DiscoverTargets& targets, const s_flinfo* top);
  QTreeWidget* Kinds() const { return kinds_; }

 protected:
  void Compute(const s_flinfo* top) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowKindFiles();
  void MarkChosenKind();

  QTreeWidget* kinds_;
  std::string chosen_;  // the selected kind's extension
  bool filling_ = false;
  bool closed_ = false;
};
