// The kinds of files below a directory, the most bytes first; the largest
// files of the selected kind are listed below the table.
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

 private:
  void ShowKindFiles();

  QTreeWidget* kinds_;
  std::string chosen_;  // the selected kind's extension
  bool filling_ = false;
};
