// The commands three ways: the main menu, the popup menu of the tree view and
// the pie chart, and the toolbar; the rules that keep them in step.
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QFrame>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "chart/qt/pie_paint_box.h"
#include "mainwindow/qt/TDlgAbout.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/help.h"
#include "mainwindow/qt/toolbar_icons.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

// Builds the menus and the toolbar so that each way of giving a command ends in the same click
// handler. CreateCommandControls makes the widgets and connects them; the states then flow one
// way. The selected node and CurrentNode decide what is enabled, through EvaluateCommandEnabling,
// while Options decides what is checked, first on the menu items and from there on the buttons. A
// handler for a choice writes a number to Options and calls ApplyOptionChange, which refreshes
// these states and shows the current directory again. The check marks are thus a display of
// Options and are not read back as settings.
constexpr int kToolbarHeight = 30;
constexpr int kSpeedButtonSize = 23;
// A button takes 4 + 23 = 27 of the toolbar's 30 pixels in height, which leaves 3 below it.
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
  // This return also covers a button that its group has already released because another one was
  // pressed.
  if (button->isChecked() == pressed) return;
  QButtonGroup* group = button->group();
  if (!pressed && group != nullptr && group->exclusive()) {
    // The group is exclusive again before the function returns, so later clicks still keep one
    // button pressed.
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  // setChecked emits toggled but not clicked, so a refresh of the buttons does not run the command
  // handlers again.
  button->setChecked(pressed);
}

// The entry, save and up commands' states for the selected line and the
// current directory.
struct CommandEnabling {
  // Save and up depend on the current directory alone, select on both it and the selected line,
  // and the others on the selected line.
  bool select, open, view, explore, remove, save, up;
};

// Works the states out from the form without changing it, so menus and buttons can both ask for
// them at any time. With an empty, selected directory that is also the current one, select is
// false because there is nowhere to go, while remove is true unless the directory is Root.
CommandEnabling EvaluateCommandEnabling(const TForm1& form) {
  const s_flinfo* s = form.SelectedNode();
  // With nothing selected both dir and file are false, which turns off every command on the
  // selection and leaves just save and up possible.
  const bool dir = s != nullptr && IsDir(s);
  const bool file = s != nullptr && !dir;
  return {
      .select = dir && s != form.CurrentNode,
      .open = file || (dir && !form.IsNT3),
      .view = file,
      .explore = s != nullptr,
      // Children hidden by the listing filter count: rmdir would fail on them.
      .remove = file || (dir && FirstChild(s) == nullptr && s != &Root),
      .save = form.CurrentNode != nullptr,
      .up = form.CurrentNode != nullptr && form.CurrentLevel() > 0,
  };
}

}  // namespace

// Needs client, TreeView1 and pntChart to exist already, as it connects to them or uses them as
// parents. It sets no enabled or checked state itself; UpdateCommandStates does that for menus and
// buttons together.
void TForm1::CreateCommandControls() {
  MainMenu1 = menuBar();
  // The handlers take no argument; the checked flag that triggered carries is dropped by the
  // connection.
  const auto item = [this](QMenu* menu, const QString& caption, void (TForm1::*handler)()) {
    QAction* action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };

  MenuFile = MainMenu1->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  // The states are worked out anew as the menu opens, so a change of selection need not refresh
  // the menu by itself.
  connect(MenuFile, &QMenu::aboutToShow, this, &TForm1::UpdateCommandEnabling);
  menuGoUp = item(MenuFile, QStringLiteral("上のﾃﾞｨﾚｸﾄﾘ(&U)"), &TForm1::menuGoUpClick);
  MenuSelect = item(MenuFile, QStringLiteral("選択(&S)"), &TForm1::MenuSelectClick);
  MenuFile->addSeparator();
  MenuOpen = item(MenuFile, QStringLiteral("開く(&O)"), &TForm1::MenuOpenClick);
  MenuView = item(MenuFile, QStringLiteral("ｸｲｯｸﾋﾞｭｰﾜ(&Q)"), &TForm1::MenuViewClick);
  MenuExplore = item(MenuFile, QStringLiteral("ｴｸｽﾌﾟﾛｰﾗ(&E)"), &TForm1::MenuExploreClick);
  MenuFile->addSeparator();
  MenuDelete = item(MenuFile, QStringLiteral("削除(&D)"), &TForm1::MenuDeleteClick);
  MenuFile->addSeparator();
  MenuSave = item(MenuFile, QStringLiteral("ﾃｷｽﾄ保存(&T)..."), &TForm1::MenuSaveClick);
  MenuFile->addSeparator();
  MenuExit = item(MenuFile, QStringLiteral("終了(&X)"), &TForm1::MenuExitClick);

  MenuOption = MainMenu1->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
  MenuOptionSort = MenuOption->addMenu(QStringLiteral("表示順(&H)"));
  // An action group is exclusive unless told otherwise, so checking one item of it unchecks the
  // one before.
  auto* sortGroup = new QActionGroup(this);
  MenuOptionSortName = AddCheckItem(MenuOptionSort, QStringLiteral("名称順(&N)"), sortGroup);
  MenuOptionSortExt = AddCheckItem(MenuOptionSort, QStringLiteral("種類順(&T)"), sortGroup);
  MenuOptionSortSize = AddCheckItem(MenuOptionSort, QStringLiteral("ｻｲｽﾞ順(&S)"), sortGroup);
  MenuOptionSortTime = AddCheckItem(MenuOptionSort, QStringLiteral("日付順(&D)"), sortGroup);
  MenuOptionSort->addSeparator();
  // Stands outside sortGroup because it combines with any of the four orders and toggles by
  // itself.
  MenuOptionSortDir = AddCheckItem(MenuOptionSort, QStringLiteral("ﾃﾞｨﾚｸﾄﾘを先に表示(&R)"));
  MenuOptionGraph = MenuOption->addMenu(QStringLiteral("ｸﾞﾗﾌ(&G)"));
  auto* graphGroup = new QActionGroup(this);
  MenuOptionGraphSize = AddCheckItem(MenuOptionGraph, QStringLiteral("ｻｲｽﾞを棒ｸﾞﾗﾌ表示(&S)"), graphGroup);
  MenuOptionGraphPer = AddCheckItem(MenuOptionGraph, QStringLiteral("割合を棒ｸﾞﾗﾌ表示(&W)"), graphGroup);
  MenuOptionGraphPie = AddCheckItem(MenuOptionGraph, QStringLiteral("割合を円ｸﾞﾗﾌ表示(&E)"), graphGroup);
  MenuOptionSize = MenuOption->addMenu(QStringLiteral("ｻｲｽﾞｵﾌﾟｼｮﾝ(&S)"));
  auto* sizeGroup = new QActionGroup(this);
  MenuOptionSizeFile = AddCheckItem(MenuOptionSize, QStringLiteral("ﾌｧｲﾙｻｲｽﾞ(&F)"), sizeGroup);
  MenuOptionSizeCluster = AddCheckItem(MenuOptionSize, QStringLiteral("ｸﾗｽﾀｰ占有量(&C)"), sizeGroup);
  MenuOptionShow = MenuOption->addMenu(QStringLiteral("表示ｵﾌﾟｼｮﾝ(&D)"));
  auto* showGroup = new QActionGroup(this);
  MenuOptionShowDir = AddCheckItem(MenuOptionShow, QStringLiteral("ﾃﾞｨﾚｸﾄﾘのみ(&D)"), showGroup);
  MenuOptionShowFile = AddCheckItem(MenuOptionShow, QStringLiteral("ﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ(&F)"), showGroup);
  menuOptionToolbar = AddCheckItem(MenuOption, QStringLiteral("ﾂｰﾙﾊﾞｰ表示切替(&T)"));
  MenuOption->addSeparator();
  MenuOptionAdv = item(MenuOption, QStringLiteral("詳細ｵﾌﾟｼｮﾝ(&A)..."), &TForm1::MenuOptionAdvClick);
  // Each submenu has its own aboutToShow signal, so all five menus are connected, and each opening
  // sets the marks from Options again.
  for (QMenu* menu : {MenuOption, MenuOptionSort, MenuOptionGraph, MenuOptionSize, MenuOptionShow}) {
    connect(menu, &QMenu::aboutToShow, this, &TForm1::UpdateOptionChecks);
  }
  // Qt has already changed a check mark when triggered arrives. The handlers ignore the mark and
  // work from Options, which lets the toolbar buttons share them.
  const std::pair<QAction*, void (TForm1::*)()> optionHandlers[] = {
      {MenuOptionSortName, &TForm1::MenuOptionSortNameClick},
      {MenuOptionSortExt, &TForm1::MenuOptionSortExtClick},
      {MenuOptionSortSize, &TForm1::MenuOptionSortSizeClick},
      {MenuOptionSortTime, &TForm1::MenuOptionSortTimeClick},
      {MenuOptionSortDir, &TForm1::MenuOptionSortDirClick},
      {MenuOptionGraphSize, &TForm1::MenuOptionGraphSizeClick},
      {MenuOptionGraphPer, &TForm1::MenuOptionGraphPerClick},
      {MenuOptionGraphPie, &TForm1::MenuOptionGraphPieClick},
      {MenuOptionSizeFile, &TForm1::MenuOptionSizeFileClick},
      {MenuOptionSizeCluster, &TForm1::MenuOptionSizeClusterClick},
      {MenuOptionShowDir, &TForm1::MenuOptionShowDirClick},
      {MenuOptionShowFile, &TForm1::MenuOptionShowFileClick},
      {menuOptionToolbar, &TForm1::menuOptionToolbarClick},
  };
  for (const auto& [action, handler] : optionHandlers) connect(action, &QAction::triggered, this, handler);

  MenuHelp = MainMenu1->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  menuHelpHow = item(MenuHelp, QStringLiteral("使用方法(&U)"), &TForm1::menuHelpHowClick);
  MenuHelpTopics = item(MenuHelp, QStringLiteral("目次(&I)"), &TForm1::MenuHelpTopicsClick);
  MenuHelpNew = item(MenuHelp, QStringLiteral("新機能(N)"), &TForm1::MenuHelpNewClick);
  MenuHelp->addSeparator();
  MenuAbout = item(MenuHelp, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), &TForm1::MenuAboutClick);

  // The popup has its own actions but the same handlers as the File menu, so each shared command
  // has two items to enable or hide.
  PomTree = new QMenu(this);
  pomTreeGoup = item(PomTree, QStringLiteral("上のﾃﾞｨﾚｸﾄﾘ(&U)"), &TForm1::menuGoUpClick);
  pomTreeSelect = item(PomTree, QStringLiteral("選択(&S)"), &TForm1::MenuSelectClick);
  PomTree->addSeparator();
  pomTreeOpen = item(PomTree, QStringLiteral("開く(&O)"), &TForm1::MenuOpenClick);
  pomTreeView = item(PomTree, QStringLiteral("ｸｲｯｸﾋﾞｭｰﾜ(&Q)"), &TForm1::MenuViewClick);
  pomTreeExplore = item(PomTree, QStringLiteral("ｴｸｽﾌﾟﾛｰﾗ(&E)"), &TForm1::MenuExploreClick);
  PomTree->addSeparator();
  PomTreeDelete = item(PomTree, QStringLiteral("削除(&D)"), &TForm1::MenuDeleteClick);
  // With this policy the tree emits customContextMenuRequested in place of handling the context
  // menu event itself.
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scrolling view the position is relative to the viewport, so the viewport and not the
  // view maps it to the screen. PomTreePopup comes first because the items must have their states
  // before the menu appears.
  connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    PomTreePopup(TreeView1->viewport(), pos);
    PomTree->popup(TreeView1->viewport()->mapToGlobal(pos));
  });
  // pntChart exists only after the chart's controls; they are created first.
  connect(pntChart, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    PomTreePopup(pntChart, pos);
    PomTree->popup(pntChart->mapToGlobal(pos));
  });

  pnlToolbar = new QFrame(client);
  pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  pnlToolbar->resize(client->width(), kToolbarHeight);
  AlignTop(pnlToolbar, 1);
  const auto button = [this](ToolbarPicture picture, const char* name, const QString& hint,
                             void (TForm1::*handler)(), bool twoState = false) {
    auto* b = new QToolButton(pnlToolbar);
    b->setObjectName(QLatin1String(name));
    // All buttons start at x 0, one upon the other; ArrangeToolButtons spreads them out later and
    // keeps this top.
    b->setGeometry(0, kSpeedButtonTop, kSpeedButtonSize, kSpeedButtonSize);
    b->setIcon(QIcon(ToolbarPictureOf(picture)));
    b->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
    b->setToolTip(hint);
    b->setCheckable(twoState);
    // Without focus on the button, a click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, handler);
    return b;
  };
  using P = ToolbarPicture;
  spdGoUp = button(P::GoUp, "spdGoUp", QStringLiteral("上のﾃﾞｨﾚｸﾄﾘ"), &TForm1::menuGoUpClick);
  spdSelect = button(P::Select, "spdSelect", QStringLiteral("ﾃﾞｨﾚｸﾄﾘ選択"), &TForm1::MenuSelectClick);
  spdOpen = button(P::Open, "spdOpen", QStringLiteral("開く"), &TForm1::MenuOpenClick);
  spdView = button(P::View, "spdView", QStringLiteral("ｸｲｯｸﾋﾞｭｰﾜ"), &TForm1::MenuViewClick);
  spdExplore = button(P::Explore, "spdExplore", QStringLiteral("ｴｸｽﾌﾟﾛｰﾗ"), &TForm1::MenuExploreClick);
  spdDelete = button(P::Delete, "spdDelete", QStringLiteral("削除"), &TForm1::MenuDeleteClick);
  spdSave = button(P::Save, "spdSave", QStringLiteral("ﾃｷｽﾄ保存"), &TForm1::MenuSaveClick);
  spdSortName = button(P::SortName, "spdSortName", QStringLiteral("名称順表示"),
                       &TForm1::MenuOptionSortNameClick, true);
  spdSortExt =
      button(P::SortExt, "spdSortExt", QStringLiteral("種類順表示"), &TForm1::MenuOptionSortExtClick, true);
  spdSortSize = button(P::SortSize, "spdSortSize", QStringLiteral("ｻｲｽﾞ順表示"),
                       &TForm1::MenuOptionSortSizeClick, true);
  spdSortTime = button(P::SortTime, "spdSortTime", QStringLiteral("日付順表示"),
                       &TForm1::MenuOptionSortTimeClick, true);
  spdSortDir = button(P::SortDir, "spdSortDir", QStringLiteral("ﾃﾞｨﾚｸﾄﾘを先に表示"),
                      &TForm1::MenuOptionSortDirClick, true);
  spdGraphSize = button(P::GraphSize, "spdGraphSize", QStringLiteral("ｻｲｽﾞを棒ｸﾞﾗﾌ"),
                        &TForm1::MenuOptionGraphSizeClick, true);
  spdGraphPer = button(P::GraphPer, "spdGraphPer", QStringLiteral("割合を棒ｸﾞﾗﾌ"),
                       &TForm1::MenuOptionGraphPerClick, true);
  spdGraphPie = button(P::GraphPie, "spdGraphPie", QStringLiteral("割合を円ｸﾞﾗﾌ"),
                       &TForm1::MenuOptionGraphPieClick, true);
  spdHelp = button(P::Help, "spdHelp", QStringLiteral("ﾍﾙﾌﾟ"), &TForm1::MenuHelpTopicsClick);
  // Groups 1 and 2 keep one button pressed; group 3's single button toggles.
  auto* sortButtons = new QButtonGroup(this);
  // A click on the pressed button still emits clicked; SetSortOption then finds the value
  // unchanged and returns.
  for (QToolButton* b : {spdSortName, spdSortExt, spdSortSize, spdSortTime}) sortButtons->addButton(b);
  auto* graphButtons = new QButtonGroup(this);
  for (QToolButton* b : {spdGraphSize, spdGraphPer, spdGraphPie}) graphButtons->addButton(b);
}

void TForm1::SetToolbarVisible(bool visible) { pnlToolbar->setVisible(visible); }

// The command disappears from all three places together. ArrangeToolButtons gives a hidden button
// no place, so it has to run afterwards to close the gap in the toolbar.
void TForm1::HideQuickViewCommands() {
  pomTreeView->setVisible(false);
  MenuView->setVisible(false);
  spdView->hide();
}

void TForm1::HideExploreCommands() {
  pomTreeExplore->setVisible(false);
  MenuExplore->setVisible(false);
  spdExplore->hide();
}

// Gives the two items of a command the same flag; save has one item, as the popup does not offer
// it. The toolbar is left alone here, so a caller that needs the buttons refreshed too calls
// UpdateCommandStates.
void TForm1::UpdateCommandEnabling() {
  const CommandEnabling e = EvaluateCommandEnabling(*this);
  const std::pair<bool, QAction*> items[] = {
      {e.select, MenuSelect},   {e.select, pomTreeSelect},
      {e.open, MenuOpen},       {e.open, pomTreeOpen},
      {e.view, MenuView},       {e.view, pomTreeView},
      {e.explore, MenuExplore}, {e.explore, pomTreeExplore},
      {e.remove, MenuDelete},   {e.remove, PomTreeDelete},
      {e.up, menuGoUp},         {e.up, pomTreeGoup},
      {e.save, MenuSave},
  };
  for (const auto& [enabled, item] : items) item->setEnabled(enabled);
}

void TForm1::UpdateOptionChecks() {
  // The advanced options stay out of reach while a read is in progress; the other items of the
  // menu remain enabled.
  MenuOptionAdv->setEnabled(!ReadInProgress);
  // Unchecking every item first leaves none checked for a value outside the
  // choices, as read from a hand-edited settings file.
  const auto check = [](std::initializer_list<std::pair<QAction*, int32_t>> items, int32_t value) {
    // Unlike a button group, an exclusive action group lets setChecked(false) clear its checked
    // item, so no detour as in SetPressed is needed.
    for (const auto& [action, _] : items) action->setChecked(false);
    for (const auto& [action, choice] : items) {
      if (choice == value) action->setChecked(true);
    }
  };
  // The stored numbers do not follow the menu's order. With Options.Sort at 4 the second item,
  // MenuOptionSortExt, gets the mark; with 7 none does. These pairs must agree with the numbers
  // that the click handlers pass to the Set...Option methods.
  check({{MenuOptionSortName, 1}, {MenuOptionSortSize, 2}, {MenuOptionSortTime, 3}, {MenuOptionSortExt, 4}},
        Options.Sort);
  MenuOptionSortDir->setChecked(Options.DirFirst);
  check({{MenuOptionGraphSize, 1}, {MenuOptionGraphPer, 2}, {MenuOptionGraphPie, 3}}, Options.Graph);
  check({{MenuOptionSizeFile, 1}, {MenuOptionSizeCluster, 2}}, Options.Size);
  // Here too the numbers run against the menu: its first item, MenuOptionShowDir, is 2.
  check({{MenuOptionShowFile, 1}, {MenuOptionShowDir, 2}}, Options.Show);
  menuOptionToolbar->setChecked(Options.ToolBar);
}

// The full refresh of menus and toolbar, needed after any change to the selection, the current
// directory or the options that should show on the buttons.
void TForm1::UpdateCommandStates() {
  UpdateCommandEnabling();
  // The buttons take the menu items' states from the rules themselves: a
  // hidden QAction always reports itself disabled.
  const CommandEnabling e = EvaluateCommandEnabling(*this);
  const std::pair<QToolButton*, bool> enabling[] = {
      {spdGoUp, e.up},         {spdSelect, e.select}, {spdOpen, e.open}, {spdView, e.view},
      {spdExplore, e.explore}, {spdDelete, e.remove}, {spdSave, e.save},
  };
  for (const auto& [b, enabled] : enabling) b->setEnabled(enabled);
  // Must come before the loop below, which copies the check marks of the menu items to the
  // buttons.
  UpdateOptionChecks();
  const std::pair<QToolButton*, QAction*> pressing[] = {
      {spdGraphPer, MenuOptionGraphPer}, {spdGraphSize, MenuOptionGraphSize},
      {spdGraphPie, MenuOptionGraphPie}, {spdSortName, MenuOptionSortName},
      {spdSortExt, MenuOptionSortExt},   {spdSortSize, MenuOptionSortSize},
      {spdSortTime, MenuOptionSortTime}, {spdSortDir, MenuOptionSortDir},
  };
  // Going from size to name, pressing spdSortName makes the group release spdSortSize, which then
  // needs nothing more. Going from name to size, spdSortName is reached first and released through
  // SetPressed's detour, and spdSortSize is pressed after it.
  for (const auto& [b, action] : pressing) SetPressed(b, action->isChecked());
}

// Choosing the order already in force ends here, which spares showing the whole directory again.
// The other three setters follow the same pattern.
void TForm1::SetSortOption(int32_t value) {
  if (value == Options.Sort) return;
  Options.Sort = value;
  ApplyOptionChange();
}

void TForm1::SetSizeOption(int32_t value) {
  if (value == Options.Size) return;
  Options.Size = value;
  ApplyOptionChange();
}

void TForm1::SetShowOption(int32_t value) {
  if (value == Options.Show) return;
  Options.Show = value;
  ApplyOptionChange();
}

// The value 3, the pie, also makes the size list leave out its bars and the ruler its ticks and
// scale labels.
void TForm1::SetGraphOption(int32_t value) {
  if (value == Options.Graph) return;
  Options.Graph = value;
  ApplyOptionChange();
}

// Without a current directory just the controls change; the new option is in Options for the next
// directory shown.
void TForm1::ApplyOptionChange() {
  UpdateCommandStates();
  if (CurrentNode != nullptr) ShowDirectory(CurrentNode);
}

void TForm1::PomTreePopup(QWidget* over, const QPoint& pos) {
  // On the chart the entry under the pointer is dealt with first, since the enabling below reads
  // the selected node. In the other order the popup would show the states of the former selection.
  // Over the tree the position is not used.
  if (over == pntChart) SelectPieEntryAt(pos.x(), pos.y());
  UpdateCommandEnabling();
}

void TForm1::ShowAboutDialog() {
  auto* dialog = new TDlgAbout(this);
  dialog->exec();
}

// The selection is read at the moment of the click, so menu, popup and button all act on the line
// selected then.
void TForm1::MenuSelectClick() { SelectDirectory(SelectedNode()); }
void TForm1::MenuOpenClick() { OpenItem(SelectedNode()); }
void TForm1::MenuViewClick() { QuickViewItem(SelectedNode()); }
void TForm1::MenuExploreClick() { ExploreItem(SelectedNode()); }
void TForm1::MenuDeleteClick() { DeleteItem(SelectedNode()); }
void TForm1::MenuSaveClick() { ShowSaveTextDialog(); }
// close() sends the window a close event, so leaving by the menu takes the same path as the
// window's own close button.
void TForm1::MenuExitClick() { close(); }

// The numbers are the stored values that UpdateOptionChecks compares with, not positions in the
// menu.
void TForm1::MenuOptionSortNameClick() { SetSortOption(1); }
void TForm1::MenuOptionSortExtClick() { SetSortOption(4); }
void TForm1::MenuOptionSortSizeClick() { SetSortOption(2); }
void TForm1::MenuOptionSortTimeClick() { SetSortOption(3); }

// A toggle always changes the value, so it needs no comparison with the old one as the setters do.
void TForm1::MenuOptionSortDirClick() {
  Options.DirFirst = !Options.DirFirst;
  ApplyOptionChange();
}

void TForm1::MenuOptionGraphSizeClick() { SetGraphOption(1); }
void TForm1::MenuOptionGraphPerClick() { SetGraphOption(2); }
void TForm1::MenuOptionGraphPieClick() { SetGraphOption(3); }
void TForm1::MenuOptionSizeFileClick() { SetSizeOption(1); }
void TForm1::MenuOptionSizeClusterClick() { SetSizeOption(2); }
void TForm1::MenuOptionShowDirClick() { SetShowOption(2); }
void TForm1::MenuOptionShowFileClick() { SetShowOption(1); }
void TForm1::MenuOptionAdvClick() { ShowOptionDialog(); }

void TForm1::menuHelpHowClick() { ShowHelpTopic(QStringLiteral("main")); }
void TForm1::MenuHelpTopicsClick() { ShowHelpTopic(QStringLiteral("index")); }
void TForm1::MenuHelpNewClick() { ShowHelpTopic(QStringLiteral("version")); }
void TForm1::MenuAboutClick() { ShowAboutDialog(); }
