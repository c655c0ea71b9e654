// The lines of the tree view: the path from the Root down to the current
// directory, then that directory's listed children. Rows are the absolute
// indexes of the lines. The model refers to nodes; it never owns them.
// While a comparison is on, the child lines end with the entries the earlier
// read had that are gone: lines of the earlier read's nodes, which name no
// node of the model.
#pragma once

#include <QAbstractListModel>
#include <vector>

class DirectoryChanges;
struct s_flinfo;

class TreeModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The level of the row, for the delegate's indentation.
  static constexpr int LevelRole = Qt::UserRole + 1;
  static constexpr int PictureRole = Qt::UserRole + 2;
  // True on a line of an entry that is gone since the earlier read.
  static constexpr int GoneRole = Qt::UserRole + 3;

  explicit TreeModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Rebuilding: every change between BeginRebuild and EndRebuild reaches the
  // view as one reset, so it lays out and repaints once.
  void BeginRebuild();
  void EndRebuild();
  void Clear();
  // Appends a path line; the first one is the Root at level 0.
  void AppendPathRow(s_flinfo* node, int picture);
  // Appends a line below the last path line.
  void AppendChildRow(s_flinfo* node, int picture);
  // Appends a line of an entry of the earlier read that is gone now.
  void AppendGoneRow(const s_flinfo* earlier, int picture);
  // Sorts the child lines with CompareNodes.
  void SortChildRows();
  // Sorts the child lines by their change (ChangeBefore); before any gone line.
  void SortChildRowsByChange(const DirectoryChanges& changes);
  // Takes out one child line (a deleted entry).
  void RemoveChildRow(int row);

  int RowCount() const { return int(rows_.size()); }
  // None for a gone line.
  s_flinfo* NodeAt(int row) const;
  // The earlier read's node of a gone line; none for every other line.
  const s_flinfo* GoneAt(int row) const;
  int RowOf(const s_flinfo* node) const;
  int Level(int row) const;
  // The level of the last path line; -1 when there are no lines.
  int CurrentLevel() const { return pathRows_ - 1; }
  int Picture(int row) const;
  void SetPicture(int row, int picture);

 private:
  struct Row {
    s_flinfo* node;
    int picture;
    const s_flinfo* gone = nullptr;  // with node none
  };
  std::vector<Row> rows_;
  int pathRows_ = 0;
  bool rebuilding_ = false;

  bool ValidRow(int row) const { return row >= 0 && row < RowCount(); }
};
