/*
 * Builds the main menu, the popup menu and the toolbar and keeps them in step with the selection,
 * the options and a running read. Clicks run handlers, which pass the work to the targets or
 * change the global Options and notify the shared state. The state's signals lead back to
 * UpdateCommandStates, which works out the enabling rules, then the check marks, and copies the
 * marks to the toolbar buttons. The file and option menus also refresh just before they open, so
 * changes made elsewhere show up there too.
 */
#include "mainwindow/qt/command_set.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "export/qt/json_export_controller.h"
#include "export/qt/save_text_controller.h"
#include "fileops/qt/delete_controller.h"
#include "fileops/qt/shell_controller.h"
#include "fileops/qt/trash_controller.h"
#include "mainwindow/qt/TDlgAbout.h"
#include "mainwindow/qt/help.h"
#include "mainwindow/qt/toolbar_icons.h"
#include "mainwindow/qt/tree_navigation.h"
#include "mainwindow/qt/window_state.h"
#include "model/node.h"
#include "scan/qt/read_controller.h"
#include "settings/options.h"
#include "settings/qt/option_controller.h"

namespace {

constexpr int kToolbarHeight = 30;
constexpr int kSpeedButtonSize = 23;
constexpr int kSpeedButtonTop = 4;

// A check-mark item; `group` makes it one of a choice, where choosing the
// checked item again leaves it checked.
QAction* AddCheckItem(QMenu* menu, const QString& caption, QActionGroup* group = nullptr) {
  QAction* action = menu->addAction(caption);
  action->setCheckable(true);
  if (group != nullptr) group->addAction(action);
  return action;
}

// Sets a two-state button; an exclusive group refuses to release its pressed
// button, but an option value outside the choices checks none.
void SetPressed(QAbstractButton* button, bool pressed) {
  if (button->isChecked() == pressed) return;
  QButtonGroup* group = button->group();
  if (!pressed && group != nullptr && group->exclusive()) {
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  // setChecked emits toggled but not clicked, so matching a button to its menu item never runs the
  // command's handler.
  button->setChecked(pressed);
}

}  // namespace

// The entry, save and up commands' states for the selected line and the
// current directory.
struct CommandSet::Enabling {
  // Each flag drives a main menu item and, where they exist, the popup item and toolbar button of
  // the same command; read covers both reading a folder and importing a file.
  bool select, open, view, explore, remove, trash, save, up, readAgain, read, exportRead;
};

// The widgets are created before the signals are connected, because UpdateCommandStates touches
// the menu items and buttons it lists without a null test. Nothing is enabled or checked here; the
// first signal or an outside call of UpdateCommandStates does that.
CommandSet::CommandSet(QMainWindow* window, QWidget* client, WindowState& state, Targets targets)
    : QObject(window), window_(window), state_(state), targets_(targets), MainMenu1_(window->menuBar()) {
  CreateMenus();
  CreatePopup();
  CreateToolbar(client);
  connect(&state_, &WindowState::currentNodeChanged, this, &CommandSet::UpdateCommandStates);
  connect(&state_, &WindowState::selectionChanged, this, &CommandSet::UpdateCommandStates);
  connect(&state_, &WindowState::optionsChanged, this, &CommandSet::UpdateCommandStates);
  connect(&state_, &WindowState::importedReadChanged, this, &CommandSet::UpdateCommandStates);
  connect(&state_, &WindowState::readInProgressChanged, this, &CommandSet::UpdateCommandStates);
}

void CommandSet::CreateMenus() {
  const auto item = [this](QMenu* menu, const QString& caption, void (CommandSet::*handler)()) {
    QAction* action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };

  MenuFile_ = MainMenu1_->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  // The entries are evaluated again on opening, so a change that sent no signal cannot leave them
  // stale.
  connect(MenuFile_, &QMenu::aboutToShow, this, &CommandSet::UpdateCommandEnabling);
  menuGoUp_ = item(MenuFile_, QStringLiteral("上のﾃﾞｨﾚｸﾄﾘ(&U)"), &CommandSet::menuGoUpClick);
  MenuSelect_ = item(MenuFile_, QStringLiteral("選択(&S)"), &CommandSet::MenuSelectClick);
  MenuFile_->addSeparator();
  MenuReadFolder_ = item(MenuFile_, QStringLiteral("ﾌｫﾙﾀﾞを読む(&R)..."), &CommandSet::MenuReadFolderClick);
  MenuReadAgain_ = item(MenuFile_, QStringLiteral("再読込(&L)"), &CommandSet::MenuReadAgainClick);
  MenuFile_->addSeparator();
  MenuOpen_ = item(MenuFile_, QStringLiteral("開く(&O)"), &CommandSet::MenuOpenClick);
  MenuView_ = item(MenuFile_, QStringLiteral("ｸｲｯｸﾋﾞｭｰﾜ(&Q)"), &CommandSet::MenuViewClick);
  MenuExplore_ = item(MenuFile_, QStringLiteral("ｴｸｽﾌﾟﾛｰﾗ(&E)"), &CommandSet::MenuExploreClick);
  MenuFile_->addSeparator();
  MenuDelete_ = item(MenuFile_, QStringLiteral("削除(&D)"), &CommandSet::MenuDeleteClick);
  MenuTrash_ = item(MenuFile_, QStringLiteral("ｺﾞﾐ箱へ移動(&M)"), &CommandSet::MenuTrashClick);
  MenuFile_->addSeparator();
  MenuSave_ = item(MenuFile_, QStringLiteral("ﾃｷｽﾄ保存(&T)..."), &CommandSet::MenuSaveClick);
  MenuImport_ = item(MenuFile_, QStringLiteral("ﾌｧｲﾙから読む(&I)..."), &CommandSet::MenuImportClick);
  MenuExport_ = item(MenuFile_, QStringLiteral("ﾌｧｲﾙへ書出し(&W)..."), &CommandSet::MenuExportClick);
  MenuFile_->addSeparator();
  MenuExit_ = item(MenuFile_, QStringLiteral("終了(&X)"), &CommandSet::MenuExitClick);

  MenuOption_ = MainMenu1_->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
  MenuOptionSort_ = MenuOption_->addMenu(QStringLiteral("表示順(&H)"));
  auto* sortGroup = new QActionGroup(this);
  MenuOptionSortName_ = AddCheckItem(MenuOptionSort_, QStringLiteral("名称順(&N)"), sortGroup);
  MenuOptionSortExt_ = AddCheckItem(MenuOptionSort_, QStringLiteral("種類順(&T)"), sortGroup);
  MenuOptionSortSize_ = AddCheckItem(MenuOptionSort_, QStringLiteral("ｻｲｽﾞ順(&S)"), sortGroup);
  MenuOptionSortTime_ = AddCheckItem(MenuOptionSort_, QStringLiteral("日付順(&D)"), sortGroup);
  MenuOptionSort_->addSeparator();
  // Added without the group, since directories first combines with any of the four orders.
  MenuOptionSortDir_ = AddCheckItem(MenuOptionSort_, QStringLiteral("ﾃﾞｨﾚｸﾄﾘを先に表示(&R)"));
  MenuOptionGraph_ = MenuOption_->addMenu(QStringLiteral("ｸﾞﾗﾌ(&G)"));
  auto* graphGroup = new QActionGroup(this);
  MenuOptionGraphSize_ = AddCheckItem(MenuOptionGraph_, QStringLiteral("ｻｲｽﾞを棒ｸﾞﾗﾌ表示(&S)"), graphGroup);
  MenuOptionGraphPer_ = AddCheckItem(MenuOptionGraph_, QStringLiteral("割合を棒ｸﾞﾗﾌ表示(&W)"), graphGroup);
  MenuOptionGraphPie_ = AddCheckItem(MenuOptionGraph_, QStringLiteral("割合を円ｸﾞﾗﾌ表示(&E)"), graphGroup);
  MenuOptionSize_ = MenuOption_->addMenu(QStringLiteral("ｻｲｽﾞｵﾌﾟｼｮﾝ(&S)"));
  auto* sizeGroup = new QActionGroup(this);
  MenuOptionSizeFile_ = AddCheckItem(MenuOptionSize_, QStringLiteral("ﾌｧｲﾙｻｲｽﾞ(&F)"), sizeGroup);
  MenuOptionSizeCluster_ = AddCheckItem(MenuOptionSize_, QStringLiteral("ｸﾗｽﾀｰ占有量(&C)"), sizeGroup);
  MenuOptionShow_ = MenuOption_->addMenu(QStringLiteral("表示ｵﾌﾟｼｮﾝ(&D)"));
  auto* showGroup = new QActionGroup(this);
  MenuOptionShowDir_ = AddCheckItem(MenuOptionShow_, QStringLiteral("ﾃﾞｨﾚｸﾄﾘのみ(&D)"), showGroup);
  MenuOptionShowFile_ = AddCheckItem(MenuOptionShow_, QStringLiteral("ﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ(&F)"), showGroup);
  menuOptionToolbar_ = AddCheckItem(MenuOption_, QStringLiteral("ﾂｰﾙﾊﾞｰ表示切替(&T)"));
  MenuOption_->addSeparator();
  MenuOptionAdv_ = item(MenuOption_, QStringLiteral("詳細ｵﾌﾟｼｮﾝ(&A)..."), &CommandSet::MenuOptionAdvClick);
  // The submenus are listed too, so the marks are read from Options afresh each time one of them
  // opens.
  for (QMenu* menu : {MenuOption_, MenuOptionSort_, MenuOptionGraph_, MenuOptionSize_, MenuOptionShow_}) {
    connect(menu, &QMenu::aboutToShow, this, &CommandSet::UpdateOptionChecks);
  }
  // Check items come from AddCheckItem, which connects nothing, so this table ties each one to its
  // handler. Qt has already updated the mark when triggered arrives; the handlers go by Options
  // instead.
  const std::pair<QAction*, void (CommandSet::*)()> optionHandlers[] = {
      {MenuOptionSortName_, &CommandSet::MenuOptionSortNameClick},
      {MenuOptionSortExt_, &CommandSet::MenuOptionSortExtClick},
      {MenuOptionSortSize_, &CommandSet::MenuOptionSortSizeClick},
      {MenuOptionSortTime_, &CommandSet::MenuOptionSortTimeClick},
      {MenuOptionSortDir_, &CommandSet::MenuOptionSortDirClick},
      {MenuOptionGraphSize_, &CommandSet::MenuOptionGraphSizeClick},
      {MenuOptionGraphPer_, &CommandSet::MenuOptionGraphPerClick},
      {MenuOptionGraphPie_, &CommandSet::MenuOptionGraphPieClick},
      {MenuOptionSizeFile_, &CommandSet::MenuOptionSizeFileClick},
      {MenuOptionSizeCluster_, &CommandSet::MenuOptionSizeClusterClick},
      {MenuOptionShowDir_, &CommandSet::MenuOptionShowDirClick},
      {MenuOptionShowFile_, &CommandSet::MenuOptionShowFileClick},
      {menuOptionToolbar_, &CommandSet::menuOptionToolbarClick},
  };
  for (const auto& [action, handler] : optionHandlers) connect(action, &QAction::triggered, this, handler);

  MenuHelp_ = MainMenu1_->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  menuHelpHow_ = item(MenuHelp_, QStringLiteral("使用方法(&U)"), &CommandSet::menuHelpHowClick);
  MenuHelpTopics_ = item(MenuHelp_, QStringLiteral("目次(&I)"), &CommandSet::MenuHelpTopicsClick);
  MenuHelpNew_ = item(MenuHelp_, QStringLiteral("新機能(N)"), &CommandSet::MenuHelpNewClick);
  MenuHelp_->addSeparator();
  MenuAbout_ = item(MenuHelp_, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), &CommandSet::MenuAboutClick);
}

void CommandSet::CreatePopup() {
  // The lambda reads PomTree_ when it is called, so the menu has to be created before the first
  // item.
  const auto item = [this](const QString& caption, void (CommandSet::*handler)()) {
    QAction* action = PomTree_->addAction(caption);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // The popup has actions of its own instead of sharing the main menu's, so a command found in
  // both needs its state set twice.
  PomTree_ = new QMenu(window_);
  pomTreeGoup_ = item(QStringLiteral("上のﾃﾞｨﾚｸﾄﾘ(&U)"), &CommandSet::menuGoUpClick);
  pomTreeSelect_ = item(QStringLiteral("選択(&S)"), &CommandSet::MenuSelectClick);
  pomTreeReadAgain_ = item(QStringLiteral("再読込(&L)"), &CommandSet::MenuReadAgainClick);
  PomTree_->addSeparator();
  pomTreeOpen_ = item(QStringLiteral("開く(&O)"), &CommandSet::MenuOpenClick);
  pomTreeView_ = item(QStringLiteral("ｸｲｯｸﾋﾞｭｰﾜ(&Q)"), &CommandSet::MenuViewClick);
  pomTreeExplore_ = item(QStringLiteral("ｴｸｽﾌﾟﾛｰﾗ(&E)"), &CommandSet::MenuExploreClick);
  PomTree_->addSeparator();
  PomTreeDelete_ = item(QStringLiteral("削除(&D)"), &CommandSet::MenuDeleteClick);
  PomTreeTrash_ = item(QStringLiteral("ｺﾞﾐ箱へ移動(&M)"), &CommandSet::MenuTrashClick);
}

void CommandSet::CreateToolbar(QWidget* client) {
  pnlToolbar_ = new QFrame(client);
  pnlToolbar_->setObjectName(QStringLiteral("pnlToolbar"));
  pnlToolbar_->resize(client->width(), kToolbarHeight);
  // Each button starts at the left edge with only its top and size settled; nothing in this class
  // spreads them along the bar, and ToolButtons hands them out in order.
  const auto button = [this](ToolbarPicture picture, const char* name, const QString& hint,
                             void (CommandSet::*handler)(), bool twoState = false) {
    auto* b = new QToolButton(pnlToolbar_);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(0, kSpeedButtonTop, kSpeedButtonSize, kSpeedButtonSize);
    b->setIcon(ToolbarIcon(picture));
    b->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
    b->setToolTip(hint);
    b->setCheckable(twoState);
    // Without focus the buttons leave the keyboard where it was, so arrow keys and Delete still
    // reach whatever had the focus before the click.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, handler);
    return b;
  };
  using P = ToolbarPicture;
  using C = CommandSet;
  // The order is fixed: the spd accessors in the header read this array by index, 0 for spdGoUp to
  // 15 for spdHelp, so a button put in between moves the later ones away from their accessors.
  buttons_ = {
      button(P::GoUp, "spdGoUp", QStringLiteral("上のﾃﾞｨﾚｸﾄﾘ"), &C::menuGoUpClick),
      button(P::Select, "spdSelect", QStringLiteral("ﾃﾞｨﾚｸﾄﾘ選択"), &C::MenuSelectClick),
      button(P::Open, "spdOpen", QStringLiteral("開く"), &C::MenuOpenClick),
      button(P::View, "spdView", QStringLiteral("ｸｲｯｸﾋﾞｭｰﾜ"), &C::MenuViewClick),
      button(P::Explore, "spdExplore", QStringLiteral("ｴｸｽﾌﾟﾛｰﾗ"), &C::MenuExploreClick),
      button(P::Delete, "spdDelete", QStringLiteral("削除"), &C::MenuDeleteClick),
      button(P::Save, "spdSave", QStringLiteral("ﾃｷｽﾄ保存"), &C::MenuSaveClick),
      button(P::SortName, "spdSortName", QStringLiteral("名称順表示"), &C::MenuOptionSortNameClick, true),
      button(P::SortExt, "spdSortExt", QStringLiteral("種類順表示"), &C::MenuOptionSortExtClick, true),
      button(P::SortSize, "spdSortSize", QStringLiteral("ｻｲｽﾞ順表示"), &C::MenuOptionSortSizeClick, true),
      button(P::SortTime, "spdSortTime", QStringLiteral("日付順表示"), &C::MenuOptionSortTimeClick, true),
      button(P::SortDir, "spdSortDir", QStringLiteral("ﾃﾞｨﾚｸﾄﾘを先に表示"), &C::MenuOptionSortDirClick, true),
      button(P::GraphSize, "spdGraphSize", QStringLiteral("ｻｲｽﾞを棒ｸﾞﾗﾌ"), &C::MenuOptionGraphSizeClick,
             true),
      button(P::GraphPer, "spdGraphPer", QStringLiteral("割合を棒ｸﾞﾗﾌ"), &C::MenuOptionGraphPerClick, true),
      button(P::GraphPie, "spdGraphPie", QStringLiteral("割合を円ｸﾞﾗﾌ"), &C::MenuOptionGraphPieClick, true),
      button(P::Help, "spdHelp", QStringLiteral("ﾍﾙﾌﾟ"), &C::MenuHelpTopicsClick),
  };
  // Groups 1 and 2 keep one button pressed; group 3's single button toggles.
  auto* sortButtons = new QButtonGroup(this);
  // The accessors used here need buttons_ to be filled already. spdSortDir stays out of the group,
  // so it can be released by a second click.
  for (QToolButton* b : {spdSortName(), spdSortExt(), spdSortSize(), spdSortTime()})
    sortButtons->addButton(b);
  auto* graphButtons = new QButtonGroup(this);
  for (QToolButton* b : {spdGraphSize(), spdGraphPer(), spdGraphPie()}) graphButtons->addButton(b);
}

void CommandSet::SetToolbarVisible(bool visible) { pnlToolbar_->setVisible(visible); }

// The command lives in three separate objects, so each is hidden on its own. No method of this
// class shows them again.
void CommandSet::HideQuickViewCommands() {
  pomTreeView_->setVisible(false);
  MenuView_->setVisible(false);
  spdView()->hide();
}

void CommandSet::HideExploreCommands() {
  pomTreeExplore_->setVisible(false);
  MenuExplore_->setVisible(false);
  spdExplore()->hide();
}

// Applies the rules to the state at the moment of the call and stores nothing. For a local
// directory with children, explore and trash are true while remove is false; for Root, trash and
// remove are both false.
CommandSet::Enabling CommandSet::EvaluateCommandEnabling() const {
  const s_flinfo* s = state_.SelectedNode();
  const s_flinfo* current = state_.CurrentNode();
  // With nothing selected both dir and file are false, and the commands on the selected line, from
  // select to trash, are all off.
  const bool dir = s != nullptr && IsDir(s);
  const bool file = s != nullptr && !dir;
  // An imported read names another machine's files: nothing acts on them.
  const bool here = !state_.ImportedRead();
  // A running read holds back only readAgain, read and exportRead; the selected line can still be
  // opened or removed meanwhile.
  const bool idle = !state_.ReadInProgress();
  return {
      .select = dir && s != current,
      .open = here && (file || (dir && !targets_.shell.IsNT3())),
      .view = here && file,
      .explore = here && s != nullptr,
      // Children hidden by the listing filter count: rmdir would fail on them.
      .remove = here && (file || (dir && FirstChild(s) == nullptr && s != &Root)),
      // A whole directory goes into the Trash in one rename.
      .trash = here && s != nullptr && s != &Root,
      .save = current != nullptr,
      .up = current != nullptr && targets_.tree.CurrentLevel() > 0,
      .readAgain = here && idle && current != nullptr,
      .read = idle,
      .exportRead = idle && current != nullptr,
  };
}

// Sets the main menu and popup items only, leaving the toolbar to UpdateCommandStates. A command
// found in both menus has two rows, which must name the same flag; save, read and exportRead have
// no popup item.
void CommandSet::UpdateCommandEnabling() {
  const Enabling e = EvaluateCommandEnabling();
  const std::pair<bool, QAction*> items[] = {
      {e.select, MenuSelect_},
      {e.select, pomTreeSelect_},
      {e.open, MenuOpen_},
      {e.open, pomTreeOpen_},
      {e.view, MenuView_},
      {e.view, pomTreeView_},
      {e.explore, MenuExplore_},
      {e.explore, pomTreeExplore_},
      {e.remove, MenuDelete_},
      {e.remove, PomTreeDelete_},
      {e.trash, MenuTrash_},
      {e.trash, PomTreeTrash_},
      {e.up, menuGoUp_},
      {e.up, pomTreeGoup_},
      {e.save, MenuSave_},
      {e.readAgain, MenuReadAgain_},
      {e.readAgain, pomTreeReadAgain_},
      {e.read, MenuReadFolder_},
      {e.read, MenuImport_},
      {e.exportRead, MenuExport_},
  };
  for (const auto& [enabled, item] : items) item->setEnabled(enabled);
}

// Takes the marks from Options and never from the items, so a mark flipped by a click is put
// right. Calling setChecked emits no triggered, so no option handler runs from here.
void CommandSet::UpdateOptionChecks() {
  MenuOptionAdv_->setEnabled(!state_.ReadInProgress());
  // Unchecking every item first leaves none checked for a value outside the
  // choices, as read from a hand-edited settings file.
  const auto check = [](std::initializer_list<std::pair<QAction*, int32_t>> items, int32_t value) {
    for (const auto& [action, _] : items) action->setChecked(false);
    for (const auto& [action, choice] : items) {
      // For the sort items a value of 2 checks size order, and a value of 9 matches no pair and
      // leaves all four clear.
      if (choice == value) action->setChecked(true);
    }
  };
  // The numbers are the ones the click handlers pass to the setters and do not follow the menu
  // order: by type is second in the menu but 4 here.
  check(
      {{MenuOptionSortName_, 1}, {MenuOptionSortSize_, 2}, {MenuOptionSortTime_, 3}, {MenuOptionSortExt_, 4}},
      Options.Sort);
  MenuOptionSortDir_->setChecked(Options.DirFirst);
  check({{MenuOptionGraphSize_, 1}, {MenuOptionGraphPer_, 2}, {MenuOptionGraphPie_, 3}}, Options.Graph);
  check({{MenuOptionSizeFile_, 1}, {MenuOptionSizeCluster_, 2}}, Options.Size);
  check({{MenuOptionShowFile_, 1}, {MenuOptionShowDir_, 2}}, Options.Show);
  menuOptionToolbar_->setChecked(Options.ToolBar);
}

// The full refresh: menus first, then buttons. UpdateOptionChecks has to run before the second
// table is used, because the pressed states are copied from the menu items' marks.
void CommandSet::UpdateCommandStates() {
  UpdateCommandEnabling();
  // The buttons take the menu items' states from the rules themselves: a
  // hidden QAction always reports itself disabled.
  const Enabling e = EvaluateCommandEnabling();
  const std::pair<QToolButton*, bool> enabling[] = {
      {spdGoUp(), e.up},         {spdSelect(), e.select}, {spdOpen(), e.open}, {spdView(), e.view},
      {spdExplore(), e.explore}, {spdDelete(), e.remove}, {spdSave(), e.save},
  };
  for (const auto& [b, enabled] : enabling) b->setEnabled(enabled);
  UpdateOptionChecks();
  const std::pair<QToolButton*, QAction*> pressing[] = {
      {spdGraphPer(), MenuOptionGraphPer_}, {spdGraphSize(), MenuOptionGraphSize_},
      {spdGraphPie(), MenuOptionGraphPie_}, {spdSortName(), MenuOptionSortName_},
      {spdSortExt(), MenuOptionSortExt_},   {spdSortSize(), MenuOptionSortSize_},
      {spdSortTime(), MenuOptionSortTime_}, {spdSortDir(), MenuOptionSortDir_},
  };
  for (const auto& [b, action] : pressing) SetPressed(b, action->isChecked());
}

// Choosing the current order again returns early, so no listener is made to redo its work.
// Otherwise the value is stored before the notice, because UpdateCommandStates reads Options when
// optionsChanged arrives.
void CommandSet::SetSortOption(int32_t value) {
  if (value == Options.Sort) return;
  Options.Sort = value;
  ApplyOptionChange();
}

// 1 stands for file sizes and 2 for the clusters occupied.
void CommandSet::SetSizeOption(int32_t value) {
  if (value == Options.Size) return;
  Options.Size = value;
  ApplyOptionChange();
}

// 1 lists directories and files, 2 directories only.
void CommandSet::SetShowOption(int32_t value) {
  if (value == Options.Show) return;
  Options.Show = value;
  ApplyOptionChange();
}

// 1 and 2 are the bar graphs of size and share, 3 the pie chart that TForm1::ShowDirectory tests
// for.
void CommandSet::SetGraphOption(int32_t value) {
  if (value == Options.Graph) return;
  Options.Graph = value;
  ApplyOptionChange();
}

// The setters above and the directories-first toggle write Options first and then come here, so
// listeners find the new value.
void CommandSet::ApplyOptionChange() { state_.NotifyOptionsChanged(); }

// Enabling is refreshed by hand, as this menu has no aboutToShow connection. popup takes screen
// coordinates and returns without waiting for a choice.
void CommandSet::PomTreePopup(QWidget* over, const QPoint& pos) {
  UpdateCommandEnabling();
  PomTree_->popup(over->mapToGlobal(pos));
}

void CommandSet::ShowAboutDialog() {
  auto* dialog = new TDlgAbout(window_);
  dialog->exec();
}

// The level test repeats the rule for up, so a direct call at Root or before the first directory
// does nothing.
void CommandSet::menuGoUpClick() {
  s_flinfo* current = state_.CurrentNode();
  if (current != nullptr && targets_.tree.CurrentLevel() > 0) targets_.tree.ShowDirectory(current->parent);
}

// These handlers pass the selected node on untested; called from code instead of through an
// enabled item, they may pass null.
void CommandSet::MenuSelectClick() { targets_.tree.SelectDirectory(state_.SelectedNode()); }
void CommandSet::MenuOpenClick() { targets_.shell.OpenItem(state_.SelectedNode()); }
void CommandSet::MenuViewClick() { targets_.shell.QuickViewItem(state_.SelectedNode()); }
void CommandSet::MenuExploreClick() { targets_.shell.ExploreItem(state_.SelectedNode()); }
void CommandSet::MenuDeleteClick() { targets_.remove.DeleteItem(state_.SelectedNode()); }
void CommandSet::MenuTrashClick() { targets_.trash.TrashItem(state_.SelectedNode()); }
void CommandSet::MenuReadFolderClick() { targets_.read.ChooseFolderAndRead(); }
// This command is enabled by a current directory and not by a selection, so the node passed can be
// null even from the menu.
void CommandSet::MenuReadAgainClick() { targets_.read.ReadDirectoryAgain(state_.SelectedNode()); }
void CommandSet::MenuSaveClick() { targets_.saveText.ShowSaveTextDialog(); }
void CommandSet::MenuImportClick() { targets_.read.ChooseFileAndImport(); }
void CommandSet::MenuExportClick() { targets_.jsonExport.ChooseFileAndExport(); }
// Goes through the window's close event, as closing from the title bar does.
void CommandSet::MenuExitClick() { window_->close(); }

// The numbers must match the table in UpdateOptionChecks, or choosing an order would mark another
// item or none.
void CommandSet::MenuOptionSortNameClick() { SetSortOption(1); }
void CommandSet::MenuOptionSortExtClick() { SetSortOption(4); }
void CommandSet::MenuOptionSortSizeClick() { SetSortOption(2); }
void CommandSet::MenuOptionSortTimeClick() { SetSortOption(3); }

// Flips the stored option and not a check mark, since the menu item and the button both lead here.
void CommandSet::MenuOptionSortDirClick() {
  Options.DirFirst = !Options.DirFirst;
  ApplyOptionChange();
}

void CommandSet::MenuOptionGraphSizeClick() { SetGraphOption(1); }
void CommandSet::MenuOptionGraphPerClick() { SetGraphOption(2); }
void CommandSet::MenuOptionGraphPieClick() { SetGraphOption(3); }
void CommandSet::MenuOptionSizeFileClick() { SetSizeOption(1); }
void CommandSet::MenuOptionSizeClusterClick() { SetSizeOption(2); }
void CommandSet::MenuOptionShowDirClick() { SetShowOption(2); }
void CommandSet::MenuOptionShowFileClick() { SetShowOption(1); }

// Does not go through ApplyOptionChange, so it sends no options notice. The bar is shown or hidden
// before the signal, so a layout that answers it finds the new state.
void CommandSet::menuOptionToolbarClick() {
  Options.ToolBar = !Options.ToolBar;
  SetToolbarVisible(Options.ToolBar);
  emit toolbarToggled();
}

void CommandSet::MenuOptionAdvClick() { targets_.options.ShowOptionDialog(); }

void CommandSet::menuHelpHowClick() { ShowHelpTopic(QStringLiteral("main")); }
void CommandSet::MenuHelpTopicsClick() { ShowHelpTopic(QStringLiteral("index")); }
void CommandSet::MenuHelpNewClick() { ShowHelpTopic(QStringLiteral("version")); }
void CommandSet::MenuAboutClick() { ShowAboutDialog(); }
