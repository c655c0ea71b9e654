// The command set: the main menu, the popup menu of the tree and the pie, the
// toolbar, and the rules that enable and check them. A command's handler
// calls the part or the controller that carries it out; the views follow the
// shared state from there.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "mainwindow/layout.h"

// Forward declarations are enough because the class names these types only through pointers and
// references.
class DeleteController;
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
class TreeNavigation;
class WindowState;

// A QObject child of the window, which therefore destroys it. The constructor builds all menus and
// buttons once, and they live as long as their Qt parents; the refresh methods may be called any
// number of times, since they work everything out anew from WindowState and Options.
class CommandSet : public QObject {
  Q_OBJECT

 public:
  // What the commands act on.
  struct Targets {
    // Targets holds references, so copying it into targets_ copies no controller; each one has to
    // outlive the command set.
    TreeNavigation& tree;
    ReadController& read;
    DeleteController& remove;
    TrashController& trash;
    ShellController& shell;
    SaveTextController& saveText;
    OptionController& options;
    JsonExportController& jsonExport;
  };
  // client becomes the parent of the toolbar and gives it its first width. The window supplies the
  // menu bar and owns the popup.
  CommandSet(QMainWindow* window, QWidget* client, WindowState& state, Targets targets);

  // Refreshes enabling and marks on menus, popup and toolbar; the two methods below do parts of it
  // and leave the toolbar alone.
  void UpdateCommandStates();
  void UpdateCommandEnabling();
  // Besides setting the marks it disables the advanced options item during a read.
  void UpdateOptionChecks();
  // Does not touch Options.ToolBar; menuOptionToolbarClick changes the option and then calls this.
  void SetToolbarVisible(bool visible);  // pnlToolbar shown exactly when visible
  void HideQuickViewCommands();          // pomTreeView, MenuView, spdView
  void HideExploreCommands();            // pomTreeExplore, MenuExplore, spdExplore
  // 1 is by name, 2 by size, 3 by time, 4 by type. As in the next three setters, the value is
  // stored unchecked, and one outside the choices leaves no item marked.
  void SetSortOption(int32_t value);
  void SetSizeOption(int32_t value);
  void SetShowOption(int32_t value);
  void SetGraphOption(int32_t value);
  // For callers that have written Options themselves; the setters above call it on a real change.
  void ApplyOptionChange();
  // PomTree opens over `over` (the tree's viewport or the pie) at `pos` in
  // its coordinates.
  void PomTreePopup(QWidget* over, const QPoint& pos);
  void ShowAboutDialog();

  // The handlers of the menu items; popup items and toolbar buttons call them.
  void menuGoUpClick();
  void MenuSelectClick();
  void MenuOpenClick();
  void MenuViewClick();
  void MenuExploreClick();
  void MenuDeleteClick();
  void MenuTrashClick();
  void MenuReadFolderClick();
  void MenuReadAgainClick();
  void MenuSaveClick();
  void MenuImportClick();
  void MenuExportClick();
  void MenuExitClick();
  // The option handlers from here on pass fixed numbers to the setters, apart from the two toggles
  // and the advanced dialog.
  void MenuOptionSortNameClick();
  void MenuOptionSortExtClick();
  void MenuOptionSortSizeClick();
  void MenuOptionSortTimeClick();
  void MenuOptionSortDirClick();
  void MenuOptionGraphSizeClick();
  void MenuOptionGraphPerClick();
  void MenuOptionGraphPieClick();
  void MenuOptionSizeFileClick();
  void MenuOptionSizeClusterClick();
  void MenuOptionShowDirClick();
  void MenuOptionShowFileClick();
  void menuOptionToolbarClick();
  void MenuOptionAdvClick();
  void menuHelpHowClick();
  void MenuHelpTopicsClick();
  void MenuHelpNewClick();
  void MenuAboutClick();

  // The accessors return pointers that stay owned by Qt parents; they are set from the end of the
  // constructor on, and callers must not delete them.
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
  QAction* menuGoUp() const { return menuGoUp_; }
  QAction* MenuSelect() const { return MenuSelect_; }
  QAction* MenuOpen() const { return MenuOpen_; }
  QAction* MenuView() const { return MenuView_; }
  QAction* MenuExplore() const { return MenuExplore_; }
  QAction* MenuDelete() const { return MenuDelete_; }
  QAction* MenuTrash() const { return MenuTrash_; }
  QAction* MenuReadFolder() const { return MenuReadFolder_; }
  QAction* MenuReadAgain() const { return MenuReadAgain_; }
  QAction* MenuSave() const { return MenuSave_; }
  QAction* MenuImport() const { return MenuImport_; }
  QAction* MenuExport() const { return MenuExport_; }
  QAction* MenuExit() const { return MenuExit_; }
  QAction* MenuOptionSortName() const { return MenuOptionSortName_; }
  QAction* MenuOptionSortExt() const { return MenuOptionSortExt_; }
  QAction* MenuOptionSortSize() const { return MenuOptionSortSize_; }
  QAction* MenuOptionSortTime() const { return MenuOptionSortTime_; }
  QAction* MenuOptionSortDir() const { return MenuOptionSortDir_; }
  QAction* MenuOptionGraphSize() const { return MenuOptionGraphSize_; }
  QAction* MenuOptionGraphPer() const { return MenuOptionGraphPer_; }
  QAction* MenuOptionGraphPie() const { return MenuOptionGraphPie_; }
  QAction* MenuOptionSizeFile() const { return MenuOptionSizeFile_; }
  QAction* MenuOptionSizeCluster() const { return MenuOptionSizeCluster_; }
  QAction* MenuOptionShowDir() const { return MenuOptionShowDir_; }
  QAction* MenuOptionShowFile() const { return MenuOptionShowFile_; }
  QAction* menuOptionToolbar() const { return menuOptionToolbar_; }
  QAction* MenuOptionAdv() const { return MenuOptionAdv_; }
  QAction* menuHelpHow() const { return menuHelpHow_; }
  QAction* MenuHelpTopics() const { return MenuHelpTopics_; }
  QAction* MenuHelpNew() const { return MenuHelpNew_; }
  QAction* MenuAbout() const { return MenuAbout_; }
  // The popup's own actions, distinct from the main menu's: enabling one does not enable the
  // other.
  QAction* pomTreeGoup() const { return pomTreeGoup_; }
  QAction* pomTreeSelect() const { return pomTreeSelect_; }
  QAction* pomTreeOpen() const { return pomTreeOpen_; }
  QAction* pomTreeView() const { return pomTreeView_; }
  QAction* pomTreeExplore() const { return pomTreeExplore_; }
  QAction* PomTreeDelete() const { return PomTreeDelete_; }
  QAction* PomTreeTrash() const { return PomTreeTrash_; }
  QAction* pomTreeReadAgain() const { return pomTreeReadAgain_; }
  // The indexes follow the list in CreateToolbar; both have to change together when a button is
  // added or moved.
  QToolButton* spdGoUp() const { return buttons_[0]; }
  QToolButton* spdSelect() const { return buttons_[1]; }
  QToolButton* spdOpen() const { return buttons_[2]; }
  QToolButton* spdView() const { return buttons_[3]; }
  QToolButton* spdExplore() const { return buttons_[4]; }
  QToolButton* spdDelete() const { return buttons_[5]; }
  QToolButton* spdSave() const { return buttons_[6]; }
  QToolButton* spdSortName() const { return buttons_[7]; }
  QToolButton* spdSortExt() const { return buttons_[8]; }
  QToolButton* spdSortSize() const { return buttons_[9]; }
  QToolButton* spdSortTime() const { return buttons_[10]; }
  QToolButton* spdSortDir() const { return buttons_[11]; }
  QToolButton* spdGraphSize() const { return buttons_[12]; }
  QToolButton* spdGraphPer() const { return buttons_[13]; }
  QToolButton* spdGraphPie() const { return buttons_[14]; }
  // No state table lists the help button, so updates leave it enabled whatever is selected.
  QToolButton* spdHelp() const { return buttons_[15]; }
  // The toolbar's buttons in their order.
  const std::array<QToolButton*, kToolButtonSlots>& ToolButtons() const { return buttons_; }

 signals:
  // The toolbar was shown or hidden: the window's layout follows.
  void toolbarToggled();

 private:
  // The window is also this object's parent; it serves as parent of the popup and the about
  // dialog, and the exit command closes it.
  QMainWindow* window_;
  // Held by reference and read anew at each refresh, so it must outlive this object.
  WindowState& state_;
  Targets targets_;
  QMenuBar* MainMenu1_;
  // The pointers below stay null until the constructor's Create methods fill them, and the update
  // methods use them without a test.
  QMenu* MenuFile_ = nullptr;
  QMenu* MenuOption_ = nullptr;
  QMenu* MenuOptionSort_ = nullptr;
  QMenu* MenuOptionGraph_ = nullptr;
  QMenu* MenuOptionSize_ = nullptr;
  QMenu* MenuOptionShow_ = nullptr;
  QMenu* MenuHelp_ = nullptr;
  QMenu* PomTree_ = nullptr;
  QFrame* pnlToolbar_ = nullptr;
  QAction* menuGoUp_ = nullptr;
  QAction* MenuSelect_ = nullptr;
  QAction* MenuOpen_ = nullptr;
  QAction* MenuView_ = nullptr;
  QAction* MenuExplore_ = nullptr;
  QAction* MenuDelete_ = nullptr;
  QAction* MenuTrash_ = nullptr;
  QAction* MenuReadFolder_ = nullptr;
  QAction* MenuReadAgain_ = nullptr;
  QAction* MenuSave_ = nullptr;
  QAction* MenuImport_ = nullptr;
  QAction* MenuExport_ = nullptr;
  QAction* MenuExit_ = nullptr;
  QAction* MenuOptionSortName_ = nullptr;
  QAction* MenuOptionSortExt_ = nullptr;
  QAction* MenuOptionSortSize_ = nullptr;
  QAction* MenuOptionSortTime_ = nullptr;
  QAction* MenuOptionSortDir_ = nullptr;
  QAction* MenuOptionGraphSize_ = nullptr;
  QAction* MenuOptionGraphPer_ = nullptr;
  QAction* MenuOptionGraphPie_ = nullptr;
  QAction* MenuOptionSizeFile_ = nullptr;
  QAction* MenuOptionSizeCluster_ = nullptr;
  QAction* MenuOptionShowDir_ = nullptr;
  QAction* MenuOptionShowFile_ = nullptr;
  QAction* menuOptionToolbar_ = nullptr;
  QAction* MenuOptionAdv_ = nullptr;
  QAction* menuHelpHow_ = nullptr;
  QAction* MenuHelpTopics_ = nullptr;
  QAction* MenuHelpNew_ = nullptr;
  QAction* MenuAbout_ = nullptr;
  QAction* pomTreeGoup_ = nullptr;
  QAction* pomTreeSelect_ = nullptr;
  QAction* pomTreeOpen_ = nullptr;
  QAction* pomTreeView_ = nullptr;
  QAction* pomTreeExplore_ = nullptr;
  QAction* PomTreeDelete_ = nullptr;
  QAction* PomTreeTrash_ = nullptr;
  QAction* pomTreeReadAgain_ = nullptr;
  // Needs at least 16 slots, since spdHelp reads index 15; slots that the list in CreateToolbar
  // does not fill would stay null.
  std::array<QToolButton*, kToolButtonSlots> buttons_{};

  // Run once each from the constructor; a second run would add a second set of menus and buttons.
  void CreateMenus();
  void CreatePopup();
  void CreateToolbar(QWidget* client);
  // Only declared here: a function declaration may return a type whose fields are given later, in
  // command_set.cpp.
  struct Enabling;
  // UpdateCommandStates ends up calling it twice, once for the menus and once for the buttons; it
  // only reads, so both results agree.
  Enabling EvaluateCommandEnabling() const;
};
