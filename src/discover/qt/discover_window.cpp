/*
 * Shows a ranked list of entries below one directory and keeps it in step with the document.
 * Refresh() finds the directory again by its stored names, Compute() gathers the ranking, and
 * ShowRanking() hands it to the list model and the summary line. The popup menu and the Copy and
 * Delete keys share one set of actions, whose states UpdatePopup() derives from the selection and
 * the document. The nodes are not the window's own, so it drops its pointers on aboutToReset.
 */
#include "discover/qt/discover_window.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include "discover/file_ranking.h"
#include "discover/qt/file_list_model.h"
#include "document/qt/document_events.h"
#include "fileops/qt/delete_controller.h"
#include "fileops/qt/path_clipboard.h"
#include "fileops/qt/shell_controller.h"
#include "fileops/qt/trash_controller.h"
#include "fileops/shell_lookups.h"
#include "model/display_text.h"
#include "model/node.h"
#include "model/text_format.h"
#include "ui/qt/tree_navigation.h"

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr int kSizeColumnWidth = 120;
constexpr int kDateColumnWidth = 90;

QString Shown(const std::string& bytes) { return QString::fromStdString(OneLineText(bytes)); }

QString Number(int64_t value) { return QString::fromStdString(GroupedNumber(value, 0, SystemLocale())); }

// Collected upwards from the node and then reversed. The Root's own name is left out, so the Root
// itself gives an empty list, which Locate() turns back into the Root.
std::vector<std::string> NamesFromRoot(const s_flinfo* n) {
  std::vector<std::string> names;
  for (const s_flinfo* p = n; p != &Root && p != nullptr; p = p->parent) names.emplace_back(p->name());
  return {names.rbegin(), names.rend()};
}

// The directory the names lead to from the Root, if it still stands.
const s_flinfo* Locate(const std::vector<std::string>& names) {
  const s_flinfo* n = &Root;
  for (const std::string& name : names) {
    const s_flinfo* c = FirstChild(n);
    while (c != nullptr && c->name() != name) c = NextSibling(c);
    // A file now standing under a directory's name counts as gone, like a missing entry.
    if (c == nullptr || !IsDir(c)) return nullptr;
    n = c;
  }
  return n;
}

}  // namespace

DiscoverWindow::DiscoverWindow(const DiscoverTargets& targets, const s_flinfo* top, const QString& title)
    : QWidget(targets.mainWindow, Qt::Window),
      targets_(targets),
      top_(top),
      namesToTop_(NamesFromRoot(top)),
      title_(title) {
  // close() also schedules the window's deletion, so a window that loses its directory needs no
  // other cleanup.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(kWindowWidth, kWindowHeight);
  layout_ = new QVBoxLayout(this);
  files_ = new QTreeView(this);
  files_->setObjectName(QStringLiteral("FileList"));
  model_ = new FileListModel(files_);
  files_->setModel(model_);
  files_->setRootIsDecorated(false);
  files_->setUniformRowHeights(true);
  files_->setAllColumnsShowFocus(true);
  files_->setSelectionMode(QAbstractItemView::SingleSelection);
  files_->setSortingEnabled(true);
  files_->sortByColumn(FileListModel::kSizeColumn, Qt::DescendingOrder);
  files_->header()->setStretchLastSection(true);
  files_->setColumnWidth(FileListModel::kSizeColumn, kSizeColumnWidth);
  files_->setColumnWidth(FileListModel::kDateColumn, kDateColumnWidth);
  files_->setContextMenuPolicy(Qt::CustomContextMenu);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("Summary"));
  layout_->addWidget(files_, 1);
  layout_->addWidget(summary_);

  popup_ = new QMenu(this);
  const auto item = [this](const QString& caption, auto act) {
    QAction* a = popup_->addAction(caption);
    connect(a, &QAction::triggered, this, [this, act] {
      // The selection is read when the action fires, not when the menu is built; with no row
      // selected the command is dropped.
      if (s_flinfo* n = SelectedForCommand()) act(n);
    });
    return a;
  };
  open_ = item(QStringLiteral("開く(&O)"), [this](s_flinfo* n) { targets_.shell.OpenItem(n); });
  view_ = item(QStringLiteral("ｸｲｯｸﾋﾞｭｰﾜ(&Q)"), [this](s_flinfo* n) { targets_.shell.QuickViewItem(n); });
  explore_ = item(QStringLiteral("ｴｸｽﾌﾟﾛｰﾗ(&E)"), [this](s_flinfo* n) { targets_.shell.ExploreItem(n); });
  popup_->addSeparator();
  remove_ = item(QStringLiteral("削除(&D)"), [this](s_flinfo* n) { targets_.remove.DeleteItem(n); });
  trash_ = item(QStringLiteral("ｺﾞﾐ箱へ移動(&M)"), [this](s_flinfo* n) { targets_.trash.TrashItem(n); });
  popup_->addSeparator();
  copy_ =
      item(QStringLiteral("ﾊﾟｽをｺﾋﾟｰ(&C)"), [](s_flinfo* n) { CopyPathToClipboard(NodeFullPath(n, true)); });
  terminal_ = item(QStringLiteral("端末を開く(&N)"), [this](s_flinfo* n) { targets_.shell.TerminalItem(n); });
  files_->installEventFilter(this);

  connect(files_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DiscoverWindow::UpdatePopup);
  connect(files_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { WalkTo(model_->EntryAt(index.row())); });
  connect(files_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex index = files_->indexAt(pos);
    if (!index.isValid()) return;
    // The clicked row becomes current first, because Popup() sets the actions by the selection.
    files_->setCurrentIndex(index);
    Popup()->popup(files_->viewport()->mapToGlobal(pos));
  });
  FollowModel();
}

bool DiscoverWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (watched != files_ || (!press && event->type() != QEvent::ShortcutOverride))
    return QWidget::eventFilter(watched, event);
  // The keys of the main window's tree act on the list's line too; the
  // view's own copy of a cell's text gives way to the path, and no shortcut
  // of another window takes them.
  auto* key = static_cast<QKeyEvent*>(event);
  if (press && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
    // Enter walks as a double-click does.
    WalkTo(SelectedFile());
    return true;
  }
  // One key stroke can come here twice. Qt first sends ShortcutOverride, and accepting it makes
  // the key arrive as an ordinary KeyPress instead of firing a shortcut; the action runs on that
  // second event.
  QAction* action = key->matches(QKeySequence::Copy) ? copy_
                    : key->key() == Qt::Key_Delete   ? remove_
                                                     : nullptr;
  if (action == nullptr) return false;
  event->accept();
  if (!press) return true;
  // The document may have changed since the selection last did, so the states are worked out anew
  // before isEnabled() is asked.
  UpdatePopup();
  if (action->isEnabled()) action->trigger();
  return true;
}

const s_flinfo* DiscoverWindow::SelectedFile() const {
  const QModelIndexList rows = files_->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : model_->EntryAt(rows.front().row());
}

s_flinfo* DiscoverWindow::SelectedForCommand() const {
  // The model's nodes are the controllers' to change; the list only names them.
  return const_cast<s_flinfo*>(SelectedFile());
}

QMenu* DiscoverWindow::Popup() {
  UpdatePopup();
  return popup_;
}

void DiscoverWindow::UpdatePopup() {
  const s_flinfo* s = SelectedFile();
  // False on an imported tree, where copying the path is the one command left enabled.
  const bool here = !targets_.document.Doc().Imported() && s != nullptr;
  const bool file = s != nullptr && !IsDir(s);
  open_->setEnabled(here);
  view_->setVisible(!QuickViewerPath.empty());
  view_->setEnabled(here && file);
  explore_->setEnabled(here);
  // Deleting is offered for files and empty directories; a directory with entries can still go to
  // the trash. `here` comes first and rules out a null `s`.
  remove_->setEnabled(here && (file || FirstChild(s) == nullptr));
  trash_->setEnabled(here);
  copy_->setEnabled(s != nullptr);
  terminal_->setEnabled(here);
}

void DiscoverWindow::WalkTo(const s_flinfo* node) {
  if (node == nullptr || targets_.document.Doc().Busy()) return;
  s_flinfo* n = const_cast<s_flinfo*>(node);
  // The directory is shown before the entry in it is selected. For an entry right below the Root,
  // null is passed in place of the Root.
  targets_.tree.ShowDirectory(n->parent == &Root ? nullptr : n->parent);
  targets_.tree.SelectTreeNode(n);
  targets_.mainWindow->raise();
  targets_.mainWindow->activateWindow();
  targets_.tree.FocusTree();
}

void DiscoverWindow::ShowRanking(Ranking ranking, const QString& countCaption) {
  // Taken before the entries are moved away, as the note on a shortened list needs it: with 3
  // listed of 5 counted the note is added, with 5 of 5 it is not.
  const size_t listed = ranking.entries.size();
  model_->SetEntries(top_, std::move(ranking.entries));
  QString text = countCaption + QStringLiteral(": ") + Number(ranking.count) + QStringLiteral("  合計: ") +
                 Number(ranking.bytes) + QStringLiteral(" ﾊﾞｲﾄ");
  if (static_cast<int64_t>(listed) < ranking.count)
    text += QStringLiteral("  (大きい順に ") + Number(static_cast<int64_t>(listed)) +
            QStringLiteral(" 件を表示)");
  summary_->setText(text);
  UpdatePopup();
}

void DiscoverWindow::ClearFiles() {
  model_->Clear();
  summary_->clear();
  // Called outright, since a Qt model reset drops the selection without emitting selectionChanged.
  UpdatePopup();
}

void DiscoverWindow::Refresh() {
  // Looked up by name and not through the old `top_`, whose node may no longer exist after the
  // contents changed.
  top_ = Locate(namesToTop_);
  if (top_ == nullptr) {
    ClearFiles();
    close();
    return;
  }
  setWindowTitle(title_ + QStringLiteral(" - ") + Shown(NodeFullPath(top_, true)));
  Compute(top_);
}

void DiscoverWindow::FollowModel() {
  DocumentEvents& document = targets_.document;
  connect(&document, &DocumentEvents::contentsChanged, this, &DiscoverWindow::Refresh);
  connect(&document, &DocumentEvents::optionsChanged, this, &DiscoverWindow::Refresh);
  // A new read or an import is about to free every node.
  connect(&document, &DocumentEvents::aboutToReset, this, [this] {
    // The pointers go before close(), because the deletion it brings is deferred and events may
    // still reach the window until then.
    top_ = nullptr;
    ClearFiles();
    close();
  });
  connect(&document, &DocumentEvents::busyChanged, this, [this](bool busy) { setEnabled(!busy); });
  // busyChanged tells of changes only, so the state at opening is set by hand.
  setEnabled(!document.Doc().Busy());
}

LargestFilesWindow::LargestFilesWindow(const DiscoverTargets& targets, const s_flinfo* top)
    : DiscoverWindow(targets, top, QStringLiteral("大きいﾌｧｲﾙ")) {
  setObjectName(QStringLiteral("LargestFilesWindow"));
  // Called here and not in the base constructor, during which a virtual call would not yet reach
  // this class's Compute().
  Refresh();
}

void LargestFilesWindow::Compute(const s_flinfo* top) {
  ShowRanking(LargestFiles(top, kListedFiles), QStringLiteral("ﾌｧｲﾙ数"));
}
