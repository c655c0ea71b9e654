/*
 * Fills a table with one line per file extension below the directory, and keeps two other views in
 * step with its current line: the file list under the table and the marks in the shared window
 * state. A recount rebuilds the table with its signals muted, finds the chosen extension again and
 * then refreshes list and marks once. A click takes the shorter way, from the signal straight to
 * ShowKindFiles.
 */
#include "discover/qt/kinds_window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "discover/file_kinds.h"
#include "discover/file_set.h"
#include "model/display_text.h"
#include "model/node.h"
#include "model/text_format.h"
#include "ui/qt/window_state.h"

namespace {

enum KindColumn { kExtension, kCount, kBytes, kShare, kLargest, kKindColumns };
// Holds the extension's raw bytes. The visible text can't serve as the key, since it is altered
// for display and is a caption where the extension is empty.
constexpr int kExtensionRole = Qt::UserRole;
constexpr int kTableHeight = 200;

QString Number(int64_t value) { return QString::fromStdString(GroupedNumber(value, 0, SystemLocale())); }

// QString::number writes a point in every locale and no group separators, so exactly one character
// is replaced: 12.34 becomes "12.3", and "12,3 %" where the locale uses a comma.
QString ShareText(int64_t bytes, int64_t total) {
  return QString::number(SharePercent(bytes, total), 'f', 1)
             .replace(QLatin1Char('.'), SystemLocale().decimalSeparator) +
         QStringLiteral(" %");
}

}  // namespace

FileKindsWindow::FileKindsWindow(const DiscoverTargets& targets, const s_flinfo* top)
    : DiscoverWindow(targets, top, QStringLiteral("ﾌｧｲﾙの種類")) {
  setObjectName(QStringLiteral("FileKindsWindow"));
  kinds_ = new QTreeWidget(this);
  kinds_->setObjectName(QStringLiteral("Kinds"));
  kinds_->setColumnCount(kKindColumns);
  kinds_->setHeaderLabels({QStringLiteral("拡張子"), QStringLiteral("ﾌｧｲﾙ数"), QStringLiteral("合計ｻｲｽﾞ"),
                           QStringLiteral("割合"), QStringLiteral("最大のﾌｧｲﾙ")});
  kinds_->setRootIsDecorated(false);
  kinds_->setUniformRowHeights(true);
  kinds_->setAllColumnsShowFocus(true);
  kinds_->setMinimumHeight(kTableHeight);
  Layout()->insertWidget(0, kinds_, 1);
  connect(kinds_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (filling_ || item == nullptr) return;
    chosen_ = item->data(kExtension, kExtensionRole).toByteArray().toStdString();
    ShowKindFiles();
  });
  // Ctrl-click can clear the selection while the current item stays the same, which
  // currentItemChanged doesn't report. Only the marks follow here; the file list keeps the kind it
  // showed.
  connect(kinds_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    if (kinds_->selectedItems().isEmpty())
      State().UnmarkFiles(this);
    else
      MarkChosenKind();
  });
  Refresh();
}

// Every way the window goes passes here but the main window's own end, which
// takes the shared state with it.
void FileKindsWindow::closeEvent(QCloseEvent* event) {
  // Until it is deleted it still hears the document, and marks nothing more.
  closed_ = true;
  State().UnmarkFiles(this);
  DiscoverWindow::closeEvent(event);
}

void FileKindsWindow::Compute(const s_flinfo* top) {
  const KindTable table = CountKinds(top);
  // Clearing the table and setting its current item both emit signals. Without this flag the
  // handlers would overwrite chosen_ before the loop below has looked for it, and would list files
  // for a half-filled table.
  filling_ = true;
  kinds_->clear();
  QTreeWidgetItem* chosen = nullptr;
  for (const FileKind& k : table.kinds) {
    auto* item = new QTreeWidgetItem(kinds_);
    item->setText(kExtension, k.extension.empty() ? QStringLiteral("(拡張子なし)")
                                                  : QString::fromStdString(OneLineText(k.extension)));
    item->setData(kExtension, kExtensionRole, QByteArray::fromStdString(k.extension));
    item->setText(kCount, Number(k.count));
    item->setText(kBytes, Number(k.bytes));
    item->setText(kShare, ShareText(k.bytes, table.bytes));
    item->setText(kLargest, QString::fromStdString(OneLineText(PathBelow(k.largest, top))));
    for (int c : {kCount, kBytes, kShare}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (k.extension == chosen_) chosen = item;
  }
  // The chosen kind can vanish with its last file; the first line then takes over, and chosen_
  // follows it below.
  if (chosen == nullptr && kinds_->topLevelItemCount() > 0) chosen = kinds_->topLevelItem(0);
  if (chosen != nullptr) kinds_->setCurrentItem(chosen);
  filling_ = false;
  for (int c = 0; c < kLargest; ++c) kinds_->resizeColumnToContents(c);
  chosen_ = chosen != nullptr ? chosen->data(kExtension, kExtensionRole).toByteArray().toStdString() : "";
  if (chosen == nullptr) {
    ClearFiles();
    State().UnmarkFiles(this);
    return;
  }
  ShowKindFiles();
}

void FileKindsWindow::ShowKindFiles() {
  if (Top() == nullptr) return;
  ShowRanking(LargestOfKind(Top(), chosen_, kListedFiles), QStringLiteral("ﾌｧｲﾙ数"));
  MarkChosenKind();
}

void FileKindsWindow::MarkChosenKind() {
  if (Top() == nullptr || closed_) return;
  // The test holds copies of the directory and the extension, so a change of either takes effect
  // only through another call. It covers files beyond the list's limit too: of 1500 files of a
  // kind, 1000 are listed and all 1500 match.
  State().MarkFiles(this, [top = Top(), kind = chosen_](const s_flinfo* file) {
    return !IsDir(file) && IsBelowOrSame(file, top) && KindOf(file->name()) == kind;
  });
}
