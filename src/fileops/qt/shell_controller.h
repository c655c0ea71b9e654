// Open, quick view and explore: the selected entry handed to the desktop.
#pragma once

class Document;
class Launcher;
class QWidget;
struct s_flinfo;

class ShellController {
 public:
  // Nothing is handed over while the document shows an imported read.
  ShellController(QWidget* window, const Document& document);

  // Where the commands go; nullptr is the desktop. Tests put their own here.
  void SetLauncher(Launcher* launcher) { ShellLauncher_ = launcher; }
  Launcher& Shell();
  // Whether a quick viewer is there; false hides its commands.
  bool FindQuickViewer();
  void GetOSVersion();

  void OpenItem(s_flinfo* item);
  void QuickViewItem(s_flinfo* item);
  void ExploreItem(s_flinfo* item);
  // The user's terminal in the item's folder (a file's: the one it is in).
  void TerminalItem(const s_flinfo* item);

 private:
  QWidget* window_;
  const Document& document_;
  Launcher* ShellLauncher_ = nullptr;
};
