// The lines of a list of files below one directory: size (as the size option
// shows it), date (as the time option picks it) and the path below that
// directory. The nodes are the model's; the window that owns this list
// replaces them whenever the model changes, before any is read again.
#pragma once

#include <QAbstractTableModel>
#include <vector>

struct s_flinfo;

class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kSizeColumn, kDateColumn, kPathColumn, kColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // The entries in ranking order; the sort chosen last is kept.
  void SetEntries(const s_flinfo* top, std::vector<const s_flinfo*> entries);
  void Clear();
  const s_flinfo* EntryAt(int row) const;
  int RowOf(const s_flinfo* node) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  void SortEntries();

  const s_flinfo* top_ = nullptr;
  std::vector<const s_flinfo*> ranked_;   // as the ranking gave them
  std::vector<const s_flinfo*> entries_;  // as shown
  int sortColumn_ = kSizeColumn;
  Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
};
