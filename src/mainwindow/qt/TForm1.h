// The main window: a composition of parts, each with its own widgets and
// state (see docs/ARCHITECTURE.md). The parts follow the document's events
// and share the WindowState; the window wires what crosses parts, owns the
// document and the client area, and loads and saves its placement.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

class ChartPane;
class CommandSet;
class DeleteController;
class DiscoverController;
class Document;
class DocumentEvents;
class DriveBar;
class JsonExportController;
class ExcludeController;
class OptionController;
class ReadController;
class SaveTextController;
class ShellController;
class SizeListPane;
class StatusBar;
class TrashController;
class TreePane;
class TreemapBand;
class WindowLayout;
class WindowState;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate();
  // The command line's read: the folder or drive at `path` (resolved), or
  // the exports `importFiles` ("-": standard input; more than one make a
  // group); read as soon as the window runs.
  void StartWith(const std::string& path, const std::vector<std::string>& importFiles);
  void FormDestroy();
  void FormActivate();
  void LoadSettings();
  void SaveSettings();

  int ClientWidth() const;
  int ClientHeight() const;
  int OuterWidth() const;  // the window with its frame

  WindowState& State() const { return *state_; }
  Document& Doc() const { return *document_; }
  DocumentEvents& Events() const { return *events_; }
  DriveBar& Drives() const { return *drives_; }
  TreePane& Tree() const { return *tree_; }
  SizeListPane& SizeList() const { return *sizeList_; }
  ChartPane& Chart() const { return *chart_; }
  TreemapBand& Treemap() const { return *treemap_; }
  StatusBar& Status() const { return *status_; }
  CommandSet& Commands() const { return *commands_; }
  WindowLayout& Layout() const { return *layout_; }
  ReadController& Reading() const { return *read_; }
  DeleteController& Deletion() const { return *delete_; }
  TrashController& Trash() const { return *trash_; }
  ShellController& ShellCommands() const { return *shell_; }
  SaveTextController& SaveText() const { return *saveText_; }
  OptionController& OptionDialog() const { return *options_; }
  JsonExportController& JsonExport() const { return *jsonExport_; }
  DiscoverController& Discover() const { return *discover_; }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* client_;
  // Outlived by nothing that follows it: the parts are deleted after these.
  std::unique_ptr<Document> document_;
  std::unique_ptr<DocumentEvents> events_;
  WindowState* state_;
  DriveBar* drives_;
  TreePane* tree_;
  StatusBar* status_;
  SizeListPane* sizeList_;
  ChartPane* chart_;
  TreemapBand* treemap_;
  std::unique_ptr<ReadController> read_;
  std::unique_ptr<DeleteController> delete_;
  std::unique_ptr<TrashController> trash_;
  std::unique_ptr<ShellController> shell_;
  std::unique_ptr<SaveTextController> saveText_;
  std::unique_ptr<OptionController> options_;
  std::unique_ptr<ExcludeController> exclude_;
  std::unique_ptr<JsonExportController> jsonExport_;
  std::unique_ptr<DiscoverController> discover_;
  CommandSet* commands_;
  WindowLayout* layout_;
};
