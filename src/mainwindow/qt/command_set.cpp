/*
 * Builds the main window's commands from one table and lets the menus, the popup, the toolbar and
 * the window's keys share them. CreateActions fills commands_ with an action, traits, an optional
 * rule and an optional check state for each id; the menus and the toolbar then look commands up
 * there, so it has to run first. A trigger runs the command's handler, which hands the work on,
 * for instance to a target controller or the document. Signals from the WindowState and the
 * document lead back to UpdateCommandStates, which works out enabling and check marks afresh from
 * the current state instead of tracking what changed.
 */
#include "mainwindow/qt/command_set.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolButton>
#include <functional>
#include <initializer_list>
#include <optional>

#include "discover/qt/discover_controller.h"
#include "document/qt/document_events.h"
#include "export/qt/json_export_controller.h"
#include "export/qt/save_text_controller.h"
#include "fileops/qt/delete_controller.h"
#include "fileops/qt/path_clipboard.h"
#include "fileops/qt/shell_controller.h"
#include "fileops/qt/trash_controller.h"
#include "mainwindow/qt/TDlgAbout.h"
#include "mainwindow/qt/toolbar_icons.h"
#include "model/node.h"
#include "scan/qt/read_controller.h"
#include "settings/options.h"
#include "settings/qt/exclude_controller.h"
#include "settings/qt/option_controller.h"
#include "treemap/qt/treemap_band.h"
#include "ui/qt/help.h"
#include "ui/qt/tree_navigation.h"
#include "ui/qt/window_state.h"

namespace {

constexpr int kToolbarHeight = 30;
constexpr int kSpeedButtonSize = 23;
// A button spans 4 to 27 of the panel's 30 pixels, so a change to one of these three numbers has
// to keep the sum of top and size within the height.
constexpr int kSpeedButtonTop = 4;

// What the one rule of refusal looks at, beside a command's own rule.
enum CommandTrait : unsigned {
  // The traits are bits, so a command can carry both: ReadAgain, Delete and Trash have 1 | 2 = 3.
  kChangesDocument = 1,  // refused while a read replaces the tree
  kActsOnDisk = 2,       // also refused while the tree names another machine's files
};

// Where a command stands in the menus: each list is a menu's items in order,
// nullopt a separator.
using MenuItems = std::initializer_list<std::optional<CommandId>>;
// As a constant at namespace scope the list keeps its backing array for the whole run. None of its
// commands has a check mark, which is why opening this menu refreshes the enabling alone.
constexpr MenuItems kFileMenu = {
    CommandId::GoUp,      CommandId::Select,   std::nullopt,        CommandId::ReadFolder,
    CommandId::ReadAgain, std::nullopt,        CommandId::Open,     CommandId::QuickView,
    CommandId::Explore,   CommandId::CopyPath, CommandId::Terminal, std::nullopt,
    CommandId::Delete,    CommandId::Trash,    std::nullopt,        CommandId::LargestFiles,
    CommandId::FileKinds, CommandId::Search,   std::nullopt,        CommandId::SaveText,
    CommandId::Import,    CommandId::Export,   CommandId::Compare,  CommandId::EndCompare,
    std::nullopt,         CommandId::Exit,
};
// SortDirFirst stands behind a separator because it is a switch of its own: it is in no action
// group and combines with whichever order is chosen above it.
constexpr MenuItems kSortMenu = {CommandId::SortName,    CommandId::SortExt,    CommandId::SortSize,
                                 CommandId::SortTime,    CommandId::SortChange, std::nullopt,
                                 CommandId::SortDirFirst};
constexpr MenuItems kGraphMenu = {CommandId::GraphSize, CommandId::GraphPer, CommandId::GraphPie};
constexpr MenuItems kSizeMenu = {CommandId::SizeFile, CommandId::SizeCluster};
constexpr MenuItems kShowMenu = {CommandId::ShowDirs, CommandId::ShowFiles};
constexpr MenuItems kHelpMenu = {CommandId::HelpHow, CommandId::HelpTopics, CommandId::HelpNew, std::nullopt,
                                 CommandId::About};
// A selection from the File menu's commands, again without check marks. An id listed in both
// places is the same action, so its caption and enabled state cannot differ between the two.
constexpr MenuItems kPopup = {
    CommandId::GoUp,    CommandId::Select,       CommandId::ReadAgain,
    std::nullopt,       CommandId::Open,         CommandId::QuickView,
    CommandId::Explore, CommandId::CopyPath,     CommandId::Terminal,
    std::nullopt,       CommandId::Delete,       CommandId::Trash,
    std::nullopt,       CommandId::LargestFiles, CommandId::FileKinds,
    CommandId::Search,
};

// The toolbar's buttons, in their slots' order.
struct ToolbarButton {
  CommandId id;
  ToolbarPicture picture;
  // The button's object name, separate from the name its action gets in CreateActions.
  const char* name;
  const char16_t* hint;
};
// A button's index here is also its index in buttons_. Each id must have a row in CreateActions,
// because CreateToolbar looks it up with at(), which throws for an id that is not there.
constexpr ToolbarButton kToolbar[kToolButtonSlots] = {
    {CommandId::GoUp, ToolbarPicture::GoUp, "spdGoUp", u"上のﾃﾞｨﾚｸﾄﾘ"},
    {CommandId::Select, ToolbarPicture::Select, "spdSelect", u"ﾃﾞｨﾚｸﾄﾘ選択"},
    {CommandId::Open, ToolbarPicture::Open, "spdOpen", u"開く"},
    {CommandId::QuickView, ToolbarPicture::View, "spdView", u"ｸｲｯｸﾋﾞｭｰﾜ"},
    {CommandId::Explore, ToolbarPicture::Explore, "spdExplore", u"ｴｸｽﾌﾟﾛｰﾗ"},
    {CommandId::Delete, ToolbarPicture::Delete, "spdDelete", u"削除"},
    {CommandId::SaveText, ToolbarPicture::Save, "spdSave", u"ﾃｷｽﾄ保存"},
    {CommandId::SortName, ToolbarPicture::SortName, "spdSortName", u"名称順表示"},
    {CommandId::SortExt, ToolbarPicture::SortExt, "spdSortExt", u"種類順表示"},
    {CommandId::SortSize, ToolbarPicture::SortSize, "spdSortSize", u"ｻｲｽﾞ順表示"},
    {CommandId::SortTime, ToolbarPicture::SortTime, "spdSortTime", u"日付順表示"},
    {CommandId::SortDirFirst, ToolbarPicture::SortDir, "spdSortDir", u"ﾃﾞｨﾚｸﾄﾘを先に表示"},
    {CommandId::GraphSize, ToolbarPicture::GraphSize, "spdGraphSize", u"ｻｲｽﾞを棒ｸﾞﾗﾌ"},
    {CommandId::GraphPer, ToolbarPicture::GraphPer, "spdGraphPer", u"割合を棒ｸﾞﾗﾌ"},
    {CommandId::GraphPie, ToolbarPicture::GraphPie, "spdGraphPie", u"割合を円ｸﾞﾗﾌ"},
    {CommandId::HelpTopics, ToolbarPicture::Help, "spdHelp", u"ﾍﾙﾌﾟ"},
};

// A command's toolbar button: its action's picture, hint and check mark, and
// a click triggers it. Its enabled state is the action's, or the rule's while
// the action is hidden, which then reports itself disabled.
class CommandButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  // The state is read before the base class runs, because QToolButton takes over the action's
  // enabled state there. For a visible action that copy is wanted and stays; only for a hidden one
  // is the earlier state put back.
  void actionEvent(QActionEvent* event) override {
    const bool enabled = isEnabled();
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged && event->action() == defaultAction() &&
        !event->action()->isVisible())
      setEnabled(enabled);
  }
};

}  // namespace

// What commands_ holds for one CommandId. The action and the button are owned by their Qt parents,
// so copying or destroying a Command deletes neither.
struct CommandSet::Command {
  QAction* action = nullptr;
  // Stays null for a command without a toolbar slot, such as Search; code that goes through all
  // commands has to test it.
  QToolButton* button = nullptr;
  // CommandTrait bits; 0 means that neither a running read nor an imported tree refuses the
  // command.
  unsigned traits = 0;
  // The command's own enabling rule; empty: always.
  std::function<bool()> rule;
  // A check-mark item's state; empty: not one.
  std::function<bool()> checked;
};

CommandSet::CommandSet(QMainWindow* window, QWidget* client, WindowState& state, DocumentEvents& document,
                       Targets targets)
    : QObject(window),
      window_(window),
      state_(state),
      document_(document),
      targets_(targets),
      MainMenu1_(window->menuBar()) {
  // The order matters: the menus and the toolbar look up actions that CreateActions has put into
  // commands_, and would throw if they came first.
  CreateActions();
  CreateMenus();
  CreateKeys();
  CreateToolbar(client);
  // Each of these signals may turn a rule's answer or a check mark around, so all of them lead to
  // the same full refresh. The signals' arguments are dropped, since the rules ask the state and
  // the document themselves.
  connect(&state_, &WindowState::currentNodeChanged, this, &CommandSet::UpdateCommandStates);
  connect(&state_, &WindowState::selectionChanged, this, &CommandSet::UpdateCommandStates);
  connect(&document_, &DocumentEvents::optionsChanged, this, &CommandSet::UpdateCommandStates);
  connect(&document_, &DocumentEvents::reset, this, &CommandSet::UpdateCommandStates);
  connect(&document_, &DocumentEvents::busyChanged, this, &CommandSet::UpdateCommandStates);
  connect(&document_, &DocumentEvents::comparisonChanged, this, &CommandSet::UpdateCommandStates);
}

// Defined here because destroying the commands needs Command as a complete type, which it is only
// in this source file.
CommandSet::~CommandSet() = default;

// Lists the commands as rows of a local table, then turns each row into a QAction and an entry of
// commands_. The rules, handlers and check states are closures that outlive the table, so they may
// capture this, copies of the small helpers below and the targets, but nothing that ends with this
// function.
void CommandSet::CreateActions() {
  // A function rather than a node: the selection is looked up each time a rule or handler runs. A
  // node fetched here would be the one selected while the window was being built.
  const auto selected = [this] { return state_.SelectedNode(); };
  // Both dir and file are false without a selection, so a rule that has seen either one true may
  // use the node without a null test.
  const auto dir = [selected] { return selected() != nullptr && IsDir(selected()); };
  const auto file = [selected] { return selected() != nullptr && !IsDir(selected()); };
  // True while some directory is current, whether or not anything is selected.
  const auto shown = [this] { return state_.CurrentNode() != nullptr; };
  struct Row {
    CommandId id;
    const char* name;
    const char16_t* caption;
    unsigned traits;
    std::function<bool()> rule;
    std::function<void()> handler;
    // The last two members have defaults, so a row for a plain command ends after its handler.
    std::function<bool()> checked = {};
    QActionGroup* group = nullptr;
  };
  // A QActionGroup is exclusive unless told otherwise, which gives each set of alternatives its
  // single check mark. DirFirst and the toolbar and treemap switches stay out of the groups, as
  // they are turned on and off independently.
  auto* sortGroup = new QActionGroup(this);
  auto* graphGroup = new QActionGroup(this);
  auto* sizeGroup = new QActionGroup(this);
  auto* showGroup = new QActionGroup(this);
  // A helper that returns a handler: sortBy(SortOrder::Size) gives a closure that holds the value
  // Size and sets Options.Sort to it when triggered. The graph, size and show helpers follow the
  // same pattern.
  const auto sortBy = [this](SortOrder v) { return [this, v] { ChangeOption(Options.Sort, v); }; };
  // The matching check state compares when it is asked, not when the row is built, so the mark
  // follows later changes of the options.
  const auto sortIs = [](SortOrder v) { return [v] { return Options.Sort == v; }; };
  const auto graphBy = [this](GraphMode v) { return [this, v] { ChangeOption(Options.Graph, v); }; };
  const auto graphIs = [](GraphMode v) { return [v] { return Options.Graph == v; }; };
  const auto sizeBy = [this](SizeKind v) { return [this, v] { ChangeOption(Options.Size, v); }; };
  const auto sizeIs = [](SizeKind v) { return [v] { return Options.Size == v; }; };
  const auto showBy = [this](ShowKind v) { return [this, v] { ChangeOption(Options.Show, v); }; };
  const auto showIs = [](ShowKind v) { return [v] { return Options.Show == v; }; };
  // This names the member targets_ itself, so handlers that capture t by reference remain valid
  // after the function returns, for as long as the CommandSet lives.
  const auto& t = targets_;
  const Row rows[] = {
      {CommandId::GoUp, "menuGoUp", u"上のﾃﾞｨﾚｸﾄﾘ(&U)", 0,
       [this, shown] { return shown() && targets_.tree.CurrentLevel() > 0; }, [this] { GoUp(); }},
      {CommandId::Select, "MenuSelect", u"選択(&S)", 0,
       [this, dir, selected] { return dir() && selected() != state_.CurrentNode(); },
       [&t, selected] { t.tree.SelectDirectory(selected()); }},
      {CommandId::ReadFolder,
       "MenuReadFolder",
       u"ﾌｫﾙﾀﾞを読む(&R)...",
       kChangesDocument,
       {},
       [&t] { t.read.ChooseFolderAndRead(); }},
      {CommandId::ReadAgain, "MenuReadAgain", u"再読込(&L)", kChangesDocument | kActsOnDisk, shown,
       [&t, selected] { t.read.ReadDirectoryAgain(selected()); }},
      {CommandId::Open, "MenuOpen", u"開く(&O)", kActsOnDisk, [dir, file] { return file() || dir(); },
       [&t, selected] { t.shell.OpenItem(selected()); }},
      {CommandId::QuickView, "MenuView", u"ｸｲｯｸﾋﾞｭｰﾜ(&Q)", kActsOnDisk, file,
       [&t, selected] { t.shell.QuickViewItem(selected()); }},
      {CommandId::Explore, "MenuExplore", u"ｴｸｽﾌﾟﾛｰﾗ(&E)", kActsOnDisk,
       [selected] { return selected() != nullptr; }, [&t, selected] { t.shell.ExploreItem(selected()); }},
      // Children hidden by the listing filter count: rmdir would fail on them.
      {CommandId::Delete, "MenuDelete", u"削除(&D)", kChangesDocument | kActsOnDisk,
       [file, dir, selected] {
         // A file passes at once. A directory passes only when it has no child and is not the
         // Root; dir() comes first, so FirstChild is never given a null selection.
         return file() || (dir() && FirstChild(selected()) == nullptr && selected() != &Root);
       },
       [&t, selected] { t.remove.DeleteItem(selected()); }},
      // A path is copied as it stands, an imported read's too, but not from
      // a tree that a read is replacing.
      {CommandId::CopyPath, "MenuCopyPath", u"ﾊﾟｽをｺﾋﾟｰ(&C)", kChangesDocument,
       [selected] { return selected() != nullptr; },
       [selected] { CopyPathToClipboard(NodeFullPath(selected(), true)); }},
      {CommandId::Terminal, "MenuTerminal", u"端末を開く(&N)", kActsOnDisk,
       [selected] { return selected() != nullptr; }, [&t, selected] { t.shell.TerminalItem(selected()); }},
      // The lists are of the tree as it stands: not while a read replaces it.
      {CommandId::LargestFiles, "MenuLargestFiles", u"大きいﾌｧｲﾙ(&B)...", kChangesDocument, shown,
       [&t, selected] { t.discover.ShowLargestFiles(selected()); }},
      {CommandId::FileKinds, "MenuFileKinds", u"ﾌｧｲﾙの種類(&K)...", kChangesDocument, shown,
       [&t, selected] { t.discover.ShowFileKinds(selected()); }},
      {CommandId::Search, "MenuSearch", u"検索(&F)...", kChangesDocument, shown,
       [&t, selected] { t.discover.ShowSearch(selected()); }},
      // A whole directory goes into the Trash in one rename.
      {CommandId::Trash, "MenuTrash", u"ｺﾞﾐ箱へ移動(&M)", kChangesDocument | kActsOnDisk,
       [selected] { return selected() != nullptr && selected() != &Root; },
       [&t, selected] { t.trash.TrashItem(selected()); }},
      {CommandId::SaveText, "MenuSave", u"ﾃｷｽﾄ保存(&T)...", 0, shown,
       [&t] { t.saveText.ShowSaveTextDialog(); }},
      {CommandId::Import,
       "MenuImport",
       u"ﾌｧｲﾙから読む(&I)...",
       kChangesDocument,
       {},
       [&t] { t.read.ChooseFileAndImport(); }},
      // Writing the tree out must not meet a read that replaces it.
      {CommandId::Export, "MenuExport", u"ﾌｧｲﾙへ書出し(&W)...", kChangesDocument, shown,
       [&t] { t.jsonExport.ChooseFileAndExport(); }},
      // An earlier read of what is shown, whose changes the views show.
      {CommandId::Compare, "MenuCompare", u"比較(&P)...", kChangesDocument, shown,
       [&t] { t.read.ChooseFileAndCompare(); }},
      {CommandId::EndCompare, "MenuCompareEnd", u"比較終了(&J)", kChangesDocument,
       [this] { return document_.Doc().Earlier().Active(); }, [this] { document_.Doc().EndComparison(); }},
      {CommandId::Exit, "MenuExit", u"終了(&X)", 0, {}, [this] { window_->close(); }},
      {CommandId::SortName,
       "MenuOptionSortName",
       u"名称順(&N)",
       kChangesDocument,
       {},
       sortBy(SortOrder::Name),
       sortIs(SortOrder::Name),
       sortGroup},
      {CommandId::SortExt,
       "MenuOptionSortExt",
       u"種類順(&T)",
       kChangesDocument,
       {},
       sortBy(SortOrder::Extension),
       sortIs(SortOrder::Extension),
       sortGroup},
      {CommandId::SortSize,
       "MenuOptionSortSize",
       u"ｻｲｽﾞ順(&S)",
       kChangesDocument,
       {},
       sortBy(SortOrder::Size),
       sortIs(SortOrder::Size),
       sortGroup},
      {CommandId::SortTime,
       "MenuOptionSortTime",
       u"日付順(&D)",
       kChangesDocument,
       {},
       sortBy(SortOrder::Time),
       sortIs(SortOrder::Time),
       sortGroup},
      // Without a comparison it orders as by size, and stays chosen.
      {CommandId::SortChange,
       "MenuOptionSortChange",
       u"増減順(&C)",
       kChangesDocument,
       {},
       sortBy(SortOrder::Change),
       sortIs(SortOrder::Change),
       sortGroup},
      {CommandId::SortDirFirst,
       "MenuOptionSortDir",
       u"ﾃﾞｨﾚｸﾄﾘを先に表示(&R)",
       kChangesDocument,
       {},
       [this] { ToggleOption(Options.DirFirst); },
       [] { return Options.DirFirst; }},
      {CommandId::GraphSize,
       "MenuOptionGraphSize",
       u"ｻｲｽﾞを棒ｸﾞﾗﾌ表示(&S)",
       kChangesDocument,
       {},
       graphBy(GraphMode::SizeBars),
       graphIs(GraphMode::SizeBars),
       graphGroup},
      {CommandId::GraphPer,
       "MenuOptionGraphPer",
       u"割合を棒ｸﾞﾗﾌ表示(&W)",
       kChangesDocument,
       {},
       graphBy(GraphMode::ShareBars),
       graphIs(GraphMode::ShareBars),
       graphGroup},
      {CommandId::GraphPie,
       "MenuOptionGraphPie",
       u"割合を円ｸﾞﾗﾌ表示(&E)",
       kChangesDocument,
       {},
       graphBy(GraphMode::Pie),
       graphIs(GraphMode::Pie),
       graphGroup},
      {CommandId::SizeFile,
       "MenuOptionSizeFile",
       u"ﾌｧｲﾙｻｲｽﾞ(&F)",
       kChangesDocument,
       {},
       sizeBy(SizeKind::File),
       sizeIs(SizeKind::File),
       sizeGroup},
      {CommandId::SizeCluster,
       "MenuOptionSizeCluster",
       u"ｸﾗｽﾀｰ占有量(&C)",
       kChangesDocument,
       {},
       sizeBy(SizeKind::Cluster),
       sizeIs(SizeKind::Cluster),
       sizeGroup},
      {CommandId::ShowDirs,
       "MenuOptionShowDir",
       u"ﾃﾞｨﾚｸﾄﾘのみ(&D)",
       kChangesDocument,
       {},
       showBy(ShowKind::DirectoriesOnly),
       showIs(ShowKind::DirectoriesOnly),
       showGroup},
      {CommandId::ShowFiles,
       "MenuOptionShowFile",
       u"ﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ(&F)",
       kChangesDocument,
       {},
       showBy(ShowKind::DirectoriesAndFiles),
       showIs(ShowKind::DirectoriesAndFiles),
       showGroup},
      {CommandId::Toolbar,
       "menuOptionToolbar",
       u"ﾂｰﾙﾊﾞｰ表示切替(&T)",
       0,
       {},
       [this] { ToggleToolbar(); },
       [] { return Options.ToolBar; }},
      {CommandId::Treemap,
       "menuOptionTreemap",
       u"ﾂﾘｰﾏｯﾌﾟ(&M)",
       0,
       {},
       [&t] { t.treemap.Toggle(); },
       [&t] { return t.treemap.Shown(); }},
      {CommandId::TreemapByChange, "menuOptionTreemapChange", u"ﾂﾘｰﾏｯﾌﾟを増減で色分け(&C)", 0,
       [this] { return document_.Doc().Earlier().Active(); },
       [&t] { t.treemap.SetColorByChange(!t.treemap.ColorByChange()); },
       [&t] { return t.treemap.ColorByChange(); }},
      {CommandId::Advanced,
       "MenuOptionAdv",
       u"詳細ｵﾌﾟｼｮﾝ(&A)...",
       kChangesDocument,
       {},
       [&t] { t.options.ShowOptionDialog(); }},
      // Its rules apply from the next read; none starts while it is open.
      {CommandId::Exclude,
       "MenuOptionExclude",
       u"除外ﾊﾟﾀｰﾝ(&E)...",
       kChangesDocument,
       {},
       [&t] { t.exclude.ShowExcludeDialog(); }},
      {CommandId::HelpHow,
       "menuHelpHow",
       u"使用方法(&U)",
       0,
       {},
       [] { ShowHelpTopic(QStringLiteral("main")); }},
      {CommandId::HelpTopics,
       "MenuHelpTopics",
       u"目次(&I)",
       0,
       {},
       [] { ShowHelpTopic(QStringLiteral("index")); }},
      {CommandId::HelpNew,
       "MenuHelpNew",
       u"新機能(N)",
       0,
       {},
       [] { ShowHelpTopic(QStringLiteral("version")); }},
      {CommandId::About,
       "MenuAbout",
       u"ﾊﾞｰｼﾞｮﾝ情報(&A)",
       0,
       {},
       [this] { (new TDlgAbout(window_))->exec(); }},
  };
  for (const Row& row : rows) {
    auto* action = new QAction(QString::fromUtf16(row.caption), this);
    action->setObjectName(QLatin1String(row.name));
    // Qt flips a checkable action's mark before it emits triggered. The mark can therefore be
    // ahead of the option it stands for, and the handlers that change options end by setting the
    // marks again.
    if (row.checked) action->setCheckable(true);
    // A group keeps one choice; choosing the checked item again leaves it.
    if (row.group != nullptr) row.group->addAction(action);
    // The connection keeps its own copy of the handler, so it does not depend on the row, and
    // having this as context ends it with the CommandSet.
    connect(action, &QAction::triggered, this, row.handler);
    // The button is null for now; CreateToolbar fills it in for the commands that have a slot.
    commands_[row.id] = {action, nullptr, row.traits, row.rule, row.checked};
  }
}

// Puts the shared actions into the menus. An action may sit in several menus at once: CopyPath is
// in the File menu and in the popup, and one setEnabled changes both.
void CommandSet::CreateMenus() {
  const auto fill = [this](QMenu* menu, MenuItems items) {
    for (const std::optional<CommandId>& id : items) {
      if (id) {
        menu->addAction(Action(*id));
      } else {
        menu->addSeparator();
      }
    }
  };
  MenuFile_ = MainMenu1_->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  fill(MenuFile_, kFileMenu);
  // Refreshes just before the menu appears, so that what the user sees rests on the rules' answers
  // at that moment and not on the last signal.
  connect(MenuFile_, &QMenu::aboutToShow, this, &CommandSet::UpdateCommandEnabling);

  MenuOption_ = MainMenu1_->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
  MenuOptionSort_ = MenuOption_->addMenu(QStringLiteral("表示順(&H)"));
  fill(MenuOptionSort_, kSortMenu);
  MenuOptionGraph_ = MenuOption_->addMenu(QStringLiteral("ｸﾞﾗﾌ(&G)"));
  fill(MenuOptionGraph_, kGraphMenu);
  MenuOptionSize_ = MenuOption_->addMenu(QStringLiteral("ｻｲｽﾞｵﾌﾟｼｮﾝ(&S)"));
  fill(MenuOptionSize_, kSizeMenu);
  MenuOptionShow_ = MenuOption_->addMenu(QStringLiteral("表示ｵﾌﾟｼｮﾝ(&D)"));
  fill(MenuOptionShow_, kShowMenu);
  // Filled after the four submenus were added, which puts these items below them. The braced list
  // is a temporary that lasts until the call returns, and fill keeps no hold on it.
  fill(MenuOption_, {CommandId::Toolbar, CommandId::Treemap, CommandId::TreemapByChange, std::nullopt,
                     CommandId::Advanced, CommandId::Exclude});
  // These menus hold check-mark items, so they need the full refresh and not the enabling alone.
  // Each submenu is connected as well, because it announces its own opening.
  for (QMenu* menu : {MenuOption_, MenuOptionSort_, MenuOptionGraph_, MenuOptionSize_, MenuOptionShow_}) {
    connect(menu, &QMenu::aboutToShow, this, &CommandSet::UpdateCommandStates);
  }

  MenuHelp_ = MainMenu1_->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  // No refresh on opening: the help commands have neither traits nor a rule, so they are always
  // enabled.
  fill(MenuHelp_, kHelpMenu);

  // Belongs to no menu bar entry; PomTreePopup refreshes and opens it.
  PomTree_ = new QMenu(window_);
  fill(PomTree_, kPopup);
}

void CommandSet::CreateKeys() {
  // Keys of the window, not of the items: no menu item shows a key.
  const std::pair<QKeySequence, CommandId> keys[] = {
      {QKeySequence(QKeySequence::Copy), CommandId::CopyPath},
      {QKeySequence(QKeySequence::Find), CommandId::Search},
      {QKeySequence(Qt::Key_F9), CommandId::Treemap},
  };
  // The shortcuts belong to the window and not to the actions, so they do not look at an action's
  // enabled state by themselves.
  for (const auto& [sequence, id] : keys) {
    auto* shortcut = new QShortcut(sequence, window_);
    // The init capture copies the id, because keys and the names bound to its elements are gone
    // when the shortcut fires.
    connect(shortcut, &QShortcut::activated, this, [this, id = id] {
      // Asks the rule at the moment of the key press instead of relying on the action's last
      // refresh. During a read the copy key does nothing, as CopyPath carries kChangesDocument,
      // while F9 still switches the treemap, which has no traits.
      if (Enabled(commands_.at(id))) Action(id)->trigger();
    });
  }
}

// Gives each entry of kToolbar a button bound to its command's action. It needs the entries of
// commands_, and writes the new button back into them.
void CommandSet::CreateToolbar(QWidget* client) {
  pnlToolbar_ = new QFrame(client);
  pnlToolbar_->setObjectName(QStringLiteral("pnlToolbar"));
  pnlToolbar_->resize(client->width(), kToolbarHeight);
  for (size_t slot = 0; slot < std::size(kToolbar); ++slot) {
    const ToolbarButton& place = kToolbar[slot];
    // A reference and not a copy, since the button has to be stored in the map's own entry further
    // down.
    Command& command = commands_.at(place.id);
    QAction* action = command.action;
    // The button takes the action's picture and hint; the menus show neither.
    action->setIcon(ToolbarIcon(place.picture));
    action->setIconVisibleInMenu(false);
    action->setIconText(QString::fromUtf16(place.hint));
    action->setToolTip(QString::fromUtf16(place.hint));
    auto* b = new CommandButton(pnlToolbar_);
    b->setObjectName(QLatin1String(place.name));
    // All buttons start at the left edge, on top of each other; spreading them out is left to the
    // window's layout, which also knows which of them are hidden.
    b->setGeometry(0, kSpeedButtonTop, kSpeedButtonSize, kSpeedButtonSize);
    b->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
    // A click on the toolbar leaves the keyboard focus where it was, for instance in the tree.
    b->setFocusPolicy(Qt::NoFocus);
    // From here on the button follows the action's picture, hint and check mark, and a click
    // triggers the action. The picture and hint were set on the action above, so the button has
    // them from the start.
    b->setDefaultAction(action);
    // The button is kept twice: by command for enabling and hiding, and by slot for its place in
    // the row.
    command.button = b;
    buttons_[slot] = b;
  }
}

// Throws std::out_of_range for an id without a row in CreateActions.
QAction* CommandSet::Action(CommandId id) const { return commands_.at(id).action; }
// Null for a command that has no toolbar slot, so a caller must know that there is one or test for
// it.
QToolButton* CommandSet::Button(CommandId id) const { return commands_.at(id).button; }

void CommandSet::SetToolbarVisible(bool visible) { pnlToolbar_->setVisible(visible); }

// Takes the command out of the menus and off the toolbar. Hiding the action serves the menus only;
// a QToolButton stays visible when its default action is hidden, so it is hidden by itself.
void CommandSet::HideQuickViewCommands() {
  Action(CommandId::QuickView)->setVisible(false);
  Button(CommandId::QuickView)->hide();
}

// The same two steps for Explore, which also has both menu items and a toolbar slot.
void CommandSet::HideExploreCommands() {
  Action(CommandId::Explore)->setVisible(false);
  Button(CommandId::Explore)->hide();
}

// The one decision on whether a command may run now, used by the refresh and by the keys. The
// traits are tested first and the command's own rule last, so for a command with a trait the rule
// never looks at the tree during a read. A command without traits, such as GoUp, goes straight to
// its rule even then.
bool CommandSet::Enabled(const Command& command) const {
  const Document& document = document_.Doc();
  // Either trait is enough while a read runs: Open carries only kActsOnDisk and is refused as
  // well.
  if ((command.traits & (kChangesDocument | kActsOnDisk)) != 0 && document.Busy()) return false;
  // An imported read names another machine's files: nothing acts on them.
  if ((command.traits & kActsOnDisk) != 0 && document.Imported()) return false;
  // An empty std::function means no rule and must not be called, as that would throw.
  return !command.rule || command.rule();
}

// Asks each rule once and gives the same answer to the action and its button, so menus and toolbar
// agree.
void CommandSet::UpdateCommandEnabling() {
  for (auto& [id, command] : commands_) {
    const bool enabled = Enabled(command);
    // The action comes first: its change event reaches the button too, and the button's own state
    // is then set last.
    command.action->setEnabled(enabled);
    // A hidden action reports itself disabled to its button; the button
    // keeps what the rule says.
    if (command.button != nullptr) command.button->setEnabled(enabled);
  }
}

// Sets the marks from the options and never the other way round. setChecked does not emit
// triggered, so no handler runs and this can be called from within one.
void CommandSet::UpdateOptionChecks() {
  for (auto& [id, command] : commands_) {
    if (command.checked) command.action->setChecked(command.checked());
  }
}

// The full refresh; the enabling alone is enough where no check-mark item is shown.
void CommandSet::UpdateCommandStates() {
  UpdateCommandEnabling();
  UpdateOptionChecks();
}

// Sets one option of a group through the document, which gets the assignment as a function and so
// decides whether it happens. The field is a member of the global Options, so the reference stays
// good.
template <class Choice>
void CommandSet::ChangeOption(Choice& field, Choice value) {
  // Choosing the present value again, say Name while sorted by name, does not bother the document,
  // but the marks are still set below because the click has gone through the action.
  if (field != value)
    document_.Doc().ChangeOptions(OptionChange::Listing, [&field, value] { field = value; });
  // A refused change leaves the checks where the options are.
  UpdateOptionChecks();
}

// A switch always means a change, so there is no comparison with the present value as in
// ChangeOption. The document may refuse here too, and the marks then return to what the option
// says.
void CommandSet::ToggleOption(bool& field) {
  document_.Doc().ChangeOptions(OptionChange::Listing, [&field] { field = !field; });
  UpdateOptionChecks();
}

// The toolbar does not affect the listing, so the option is changed directly and not through the
// document; this also works during a read. The signal goes out last, when the panel, the option
// and the check mark already agree.
void CommandSet::ToggleToolbar() {
  Options.ToolBar = !Options.ToolBar;
  SetToolbarVisible(Options.ToolBar);
  UpdateOptionChecks();
  emit toolbarToggled();
}

// The position is in the coordinates of the widget that was clicked, since the tree, the chart and
// the treemap share this menu. popup returns at once and the chosen action triggers later, so the
// enabling has to be settled before it.
void CommandSet::PomTreePopup(QWidget* over, const QPoint& pos) {
  UpdateCommandEnabling();
  PomTree_->popup(over->mapToGlobal(pos));
}

// Shows the parent of the current directory. The test repeats the command's rule, so a call
// without a current directory, or at level 0 where the tree shows nothing higher, does nothing.
void CommandSet::GoUp() {
  s_flinfo* current = state_.CurrentNode();
  if (current != nullptr && targets_.tree.CurrentLevel() > 0) targets_.tree.ShowDirectory(current->parent);
}
