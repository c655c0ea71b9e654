/*
 * Feeds a flat table view from a ranked list of tree nodes, turning size, date and path into text
 * only when the view asks for a cell. The ranking is kept beside the order shown: SetEntries takes
 * in a new ranking, and SortEntries rebuilds the shown order from it for the sort column in force.
 * A row is just a position in that shown order, so the same row number can mean another file after
 * a sort or a new list.
 */
#include "discover/qt/file_list_model.h"

#include <algorithm>
#include <string>

#include "discover/file_set.h"
#include "model/display_text.h"
#include "model/node.h"
#include "model/text_format.h"
#include "scan/file_time.h"

namespace {

QString Shown(const std::string& bytes) { return QString::fromStdString(OneLineText(bytes)); }

}  // namespace

void FileListModel::SetEntries(const s_flinfo* top, std::vector<const s_flinfo*> entries) {
  // The reset makes attached views drop their indexes and selection, so none pairs an old row with
  // the new entries. top_ must be set before SortEntries, which builds the paths below it.
  beginResetModel();
  top_ = top;
  ranked_ = std::move(entries);
  entries_ = ranked_;
  SortEntries();
  endResetModel();
}

void FileListModel::Clear() { SetEntries(nullptr, {}); }

// Gives null for a row outside the list, such as the -1 of an invalid index; data() then answers
// with an empty value.
const s_flinfo* FileListModel::EntryAt(int row) const {
  return row >= 0 && row < static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(row)] : nullptr;
}

int FileListModel::RowOf(const s_flinfo* node) const {
  const auto it = std::find(entries_.begin(), entries_.end(), node);
  return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  const s_flinfo* n = EntryAt(index.row());
  if (n == nullptr) return {};
  if (role == Qt::TextAlignmentRole)
    return index.column() == kPathColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kSizeColumn: return QString::fromStdString(GroupedNumber(NodeSize(n), 0, SystemLocale()));
    case kDateColumn: {
      const std::optional<double> day = LocalDayCount(NodeTime(n));
      return day ? QString::fromStdString(ShortDateText(*day, SystemLocale())) : QString();
    }
    case kPathColumn: {
      std::string path = PathBelow(n, top_);
      if (IsDir(n)) path += '/';
      return Shown(path);
    }
    default: return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kSizeColumn: return QStringLiteral("ｻｲｽﾞ");
    case kDateColumn: return QStringLiteral("日付");
    case kPathColumn: return QStringLiteral("ﾊﾟｽ");
    default: return {};
  }
}

void FileListModel::sort(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  sortOrder_ = order;
  emit layoutAboutToBeChanged();
  SortEntries();
  emit layoutChanged();
}

void FileListModel::SortEntries() {
  // Starting over from the ranking keeps an earlier sort out of the result: after a sort by path
  // and then one by date, equal dates stand in ranking order, not in path order.
  entries_ = ranked_;
  // The ranking itself is the largest first; each other order breaks its
  // ties by it, so that equal dates or sizes keep the ranking's order.
  const bool ascending = sortOrder_ == Qt::AscendingOrder;
  switch (sortColumn_) {
    case kSizeColumn:
      if (ascending) std::reverse(entries_.begin(), entries_.end());
      break;
    case kDateColumn:
      std::stable_sort(entries_.begin(), entries_.end(), [ascending](const s_flinfo* a, const s_flinfo* b) {
        const FileInstant x = NodeTime(a), y = NodeTime(b);
        return ascending ? x < y : x > y;
      });
      break;
    case kPathColumn: {
      // The paths are built once per entry here, not twice in each comparison. They compare byte
      // by byte, so Z.txt comes before a.txt and 10 before 9.
      std::vector<std::pair<std::string, const s_flinfo*>> keyed;
      keyed.reserve(entries_.size());
      for (const s_flinfo* n : entries_) keyed.emplace_back(PathBelow(n, top_), n);
      std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : a.first > b.first;
      });
      for (size_t i = 0; i < keyed.size(); ++i) entries_[i] = keyed[i].second;
      break;
    }
    // Another column, such as Qt's -1 for no sorting, leaves the ranking order.
    default: break;
  }
}
