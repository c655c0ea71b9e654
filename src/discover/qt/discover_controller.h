// The largest files, the kinds of files and the search: each opens a window
// beside the main one for the selected directory (the current one when a
// file or nothing is selected). Several may be open at once.
#pragma once

#include "discover/qt/discover_window.h"

class FileKindsWindow;
class SearchWindow;

class DiscoverController {
 public:
  explicit DiscoverController(const DiscoverTargets& targets) : targets_(targets) {}

  LargestFilesWindow* ShowLargestFiles(const s_flinfo* selected);
  FileKindsWindow* ShowFileKinds(const s_flinfo* selected);
  SearchWindow* ShowSearch(const s_flinfo* selected);

 private:
  template <class Window>
  Window* Open(const s_flinfo* selected);
  const s_flinfo* DirectoryFor(const s_flinfo* selected) const;
  void PlaceBeside(QWidget* window) const;

  DiscoverTargets targets_;
};
