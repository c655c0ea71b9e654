/*
 * Keeps the lines in one flat vector: first the path lines, then the child lines, then the gone
 * ones. pathRows_ marks where the path ends, and the levels, the sorting and the removal all rely
 * on it. The append and sort methods send no signals, so they belong between BeginRebuild and
 * EndRebuild, in the order path, children, sort, gone lines. RemoveChildRow and SetPicture notify
 * the view themselves.
 */
#include "mainwindow/qt/tree_model.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "compare/change_listing.h"
#include "compare/comparison.h"
#include "mainwindow/node_sort.h"
#include "model/display_text.h"
#include "model/node.h"
#include "ui/qt/folder_images.h"

TreeModel::TreeModel(QObject* parent) : QAbstractListModel(parent) {}

int TreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

QVariant TreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !ValidRow(index.row())) return {};
  const Row& row = rows_[size_t(index.row())];
  // A row has either a node or a gone entry, so one of the two is there to read.
  const s_flinfo* entry = row.node != nullptr ? row.node : row.gone;
  switch (role) {
    case Qt::DisplayRole: {
      // A newline would otherwise break the line.
      const std::string name = OneLineText(entry->name());
      return QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    case Qt::DecorationRole: return FolderIcon(row.picture);
    // Grey as the palette draws what cannot be used, light or dark.
    case Qt::ForegroundRole:
      if (row.gone != nullptr || IsExcluded(entry))
        return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
      return {};
    case LevelRole: return Level(index.row());
    case PictureRole: return row.picture;
    case GoneRole: return row.gone != nullptr;
    default: return {};
  }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                         : Qt::NoItemFlags;
}

void TreeModel::BeginRebuild() {
  // Calls are not counted: a second BeginRebuild does nothing, and the first EndRebuild closes the
  // reset.
  if (rebuilding_) return;
  rebuilding_ = true;
  beginResetModel();
}

void TreeModel::EndRebuild() {
  if (!rebuilding_) return;
  rebuilding_ = false;
  endResetModel();
}

void TreeModel::Clear() {
  // Inside a rebuild Clear joins the open reset; ending it here would cut the caller's batch
  // short.
  const bool batch = !rebuilding_;
  if (batch) BeginRebuild();
  rows_.clear();
  pathRows_ = 0;
  if (batch) EndRebuild();
}

// Drops the child and gone lines before adding. With 3 path lines and 5 children, the 5 go, the
// new line becomes row 3 and pathRows_ becomes 4.
void TreeModel::AppendPathRow(s_flinfo* node, int picture) {
  // Children always follow the whole path.
  rows_.resize(size_t(pathRows_));
  rows_.push_back({node, picture});
  ++pathRows_;
}

void TreeModel::AppendChildRow(s_flinfo* node, int picture) { rows_.push_back({node, picture}); }

void TreeModel::AppendGoneRow(const s_flinfo* earlier, int picture) {
  rows_.push_back({nullptr, picture, earlier});
}

void TreeModel::SortChildRows() {
  // A gone line has no node to compare, so the sort must come before those lines are appended.
  SortByNodes(rows_, size_t(pathRows_), [](const Row& row) { return row.node; });
}

void TreeModel::SortChildRowsByChange(const DirectoryChanges& changes) {
  const auto first = rows_.begin() + pathRows_;
  // The range stops at the first gone line, so the path above and the gone lines below keep their
  // places.
  const auto end = std::find_if(first, rows_.end(), [](const Row& row) { return row.gone != nullptr; });
  // Each change is found once, not at every comparison.
  std::vector<std::pair<ChangedEntry, Row>> keyed;
  keyed.reserve(size_t(end - first));
  for (auto it = first; it != end; ++it) keyed.push_back({{it->node, changes.Change(it->node)}, *it});
  // Being stable, the sort leaves children that rank equal in the order they were appended.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return ChangeBefore(a.first, b.first); });
  std::transform(keyed.begin(), keyed.end(), first, [](const auto& k) { return k.second; });
}

void TreeModel::RemoveChildRow(int row) {
  // A path line is refused: taking it out would leave pathRows_ one too high.
  if (!ValidRow(row) || row < pathRows_) return;
  beginRemoveRows(QModelIndex(), row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

// An invalid row such as -1 gives null, so a caller may pass the row of an empty selection.
s_flinfo* TreeModel::NodeAt(int row) const { return ValidRow(row) ? rows_[size_t(row)].node : nullptr; }

const s_flinfo* TreeModel::GoneAt(int row) const { return ValidRow(row) ? rows_[size_t(row)].gone : nullptr; }

int TreeModel::RowOf(const s_flinfo* node) const {
  // Gone lines hold a null node, so a search for null would otherwise find the first of them.
  if (node == nullptr) return -1;
  for (int i = 0; i < RowCount(); ++i) {
    if (rows_[size_t(i)].node == node) return i;
  }
  return -1;
}

int TreeModel::Level(int row) const {
  if (!ValidRow(row)) return -1;
  // A path line's level is its row, and the lines below share the next level: after path rows 0, 1
  // and 2, they are all at level 3.
  return row < pathRows_ ? row : pathRows_;
}

int TreeModel::Picture(int row) const { return ValidRow(row) ? rows_[size_t(row)].picture : -1; }

void TreeModel::SetPicture(int row, int picture) {
  if (!ValidRow(row)) return;
  rows_[size_t(row)].picture = picture;
  const QModelIndex i = index(row);
  // Naming the two roles tells the view that the text and colour have not changed.
  emit dataChanged(i, i, {Qt::DecorationRole, PictureRole});
}
