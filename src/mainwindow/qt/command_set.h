// The command set: one QAction per command, made from one table (caption,
// picture, enabling rule, handler), from which the main menu, the popup menu
// of the tree and the pie, and the toolbar are built. A handler calls the
// controller that carries the command out; the views follow the document and
// the shared state from there.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <map>

#include "mainwindow/layout.h"
#include "mainwindow/qt/command_id.h"

class DeleteController;
class DiscoverController;
class DocumentEvents;
class ExcludeController;
class JsonExportController;
class OptionController;
class QAction;
class QFrame;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPoint;
class QToolButton;
class QWidget;
class ReadController;
class SaveTextController;
class ShellController;
class TrashController;
class TreemapBand;
class TreeNavigation;
class WindowState;
struct CommandRow;

class CommandSet : public QObject {
  Q_OBJECT

 public:
  // What the commands act on.
  struct Targets {
    TreeNavigation& tree;
    ReadController& read;
    DeleteController& remove;
    TrashController& trash;
    ShellController& shell;
    SaveTextController& saveText;
    OptionController& options;
    ExcludeController& exclude;
    JsonExportController& jsonExport;
    DiscoverController& discover;
    TreemapBand& treemap;
  };
  CommandSet(QMainWindow* window, QWidget* client, WindowState& state, DocumentEvents& document,
             Targets targets);
  ~CommandSet() override;

  // The command's one action, shared by the menu, the popup and the toolbar.
  QAction* Action(CommandId id) const;
  // The command's toolbar button; nullptr for a command without one.
  QToolButton* Button(CommandId id) const;

  void UpdateCommandStates();
  void UpdateCommandEnabling();
  void UpdateOptionChecks();
  void SetToolbarVisible(bool visible);  // pnlToolbar shown exactly when visible
  void HideQuickViewCommands();
  void HideExploreCommands();
  // PomTree opens over `over` (the tree's viewport or the pie) at `pos` in
  // its coordinates.
  void PomTreePopup(QWidget* over, const QPoint& pos);

  QMenuBar* MainMenu1() const { return MainMenu1_; }
  QMenu* MenuFile() const { return MenuFile_; }
  QMenu* MenuOption() const { return MenuOption_; }
  QMenu* MenuOptionSort() const { return MenuOptionSort_; }
  QMenu* MenuOptionGraph() const { return MenuOptionGraph_; }
  QMenu* MenuOptionSize() const { return MenuOptionSize_; }
  QMenu* MenuOptionShow() const { return MenuOptionShow_; }
  QMenu* MenuHelp() const { return MenuHelp_; }
  QMenu* PomTree() const { return PomTree_; }
  QFrame* pnlToolbar() const { return pnlToolbar_; }
  // The toolbar's buttons in their order.
  const std::array<QToolButton*, kToolButtonSlots>& ToolButtons() const { return buttons_; }

 signals:
  // The toolbar was shown or hidden: the window's layout follows.
  void toolbarToggled();

 private:
  struct Command;

  QMainWindow* window_;
  WindowState& state_;
  DocumentEvents& document_;
  Targets targets_;
  QMenuBar* MainMenu1_;
  QMenu* MenuFile_ = nullptr;
  QMenu* MenuOption_ = nullptr;
  QMenu* MenuOptionSort_ = nullptr;
  QMenu* MenuOptionGraph_ = nullptr;
  QMenu* MenuOptionSize_ = nullptr;
  QMenu* MenuOptionShow_ = nullptr;
  QMenu* MenuHelp_ = nullptr;
  QMenu* PomTree_ = nullptr;
  QFrame* pnlToolbar_ = nullptr;
  std::map<CommandId, Command> commands_;
  // Needs at least 16 slots, since spdHelp reads index 15; slots that the list in CreateToolbar
  // does not fill would stay null.
  std::array<QToolButton*, kToolButtonSlots> buttons_{};

  void CreateActions();
  void CreateMenus();
  void CreateKeys();
  void CreateToolbar(QWidget* client);
  bool Enabled(const Command& command) const;
  template <class Choice>
  void ChangeOption(Choice& field, Choice value);
  void ToggleOption(bool& field);
  void ToggleToolbar();
  void GoUp();
};
