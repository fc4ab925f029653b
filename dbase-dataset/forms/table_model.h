// The table model of the browse window's grid: one row per visible record of a dataset, in
// the dataset's order (controlling index, deleted records hidden or not), kept as a list
// of bookmarks. The list is built by a scan and built again when a write or a command may
// have changed it; rows are read by bookmark into a small cache without moving the
// dataset (not while a record is edited: rows then come from the cache). While
// a record is inserted it shows as an extra row at the end.
//
// Table texts are code page 437 bytes and become QString only here. Every call into the
// dataset that can fail is caught; its message goes through the prompt layer.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbase-dataset/tz_dataset.h"

namespace tzds {

class TTzTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TTzTableModel(TTzPrimDataset& ds, QObject* parent = nullptr);
  ~TTzTableModel() override;

  TTzPrimDataset& DataSet() const { return ds_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Edits the field of the cell in the dataset's record (moving the dataset to the row
  // first posts a pending edit of another row).
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Moves the dataset to the row and runs change with the row's record in edit. An edit
  // begun here begins from the record as the row showed it: when the user began to type
  // into it (BeginTyping), or as it shows now; another program's change since then is
  // asked about at the post.
  bool EditRow(int row, const std::function<void()>& change);
  // The same, begun from shown: the row's record as ShownImage gave it earlier, before a
  // step that reads every row again (a click's own move posting another row's edit).
  bool EditRow(int row, const std::function<void()>& change,
               const std::vector<std::uint8_t>& shown);
  // What an edit of the row begins from: the record as the row shows it (empty: the row
  // shows the record in edit or the inserted one, or it was never read).
  std::vector<std::uint8_t> ShownImage(int row) const;
  // A cell editor opened on the row: the user begins to type over what the row shows now.
  void BeginTyping(int row);
  // The cell editor closed.
  void EndTyping();

  // Columns by field name (empty name: a column without field); none: one per field.
  void SetColumnFields(const std::vector<std::string>& names);
  // Title roles other than the field's name (the grid's column titles); invalid: default.
  std::function<QVariant(int section, int role)> TitleRole;
  TField* ColumnField(int column) const;

  // The cell's text in code page 437 (a memo shows only whether it is empty).
  std::string CellText(int row, int column) const;
  // The cell's text as a record image of its row holds it (one from ShownImage).
  std::string ImageText(const std::vector<std::uint8_t>& image, int column) const;
  // The record of the row carries the deletion mark (engine datasets only).
  bool RowDeleted(int row) const;
  // The row of the dataset's active record (-1: none).
  int CurrentRow() const;
  int RowOfBookmark(const Bookmark& b) const;
  const std::vector<Bookmark>& Rows() const { return rows_; }
  bool InsertRow(int row) const { return inserting_ && row == static_cast<int>(rows_.size()); }
  // Makes the row the dataset's active record; false (after the message) when it failed.
  bool GotoRow(int row);
  // Runs fn (a call into the dataset); an exception becomes a message. False on one.
  bool Guarded(const std::function<void()>& fn) const;

  // Builds the row list again from a scan of the dataset.
  void Rebuild();

  static constexpr std::size_t CacheRows = 256;

 signals:
  // The row list was built again (the view puts its current row on the active record).
  void RowsRebuilt();
  // The dataset's active record or its values changed.
  void ActiveChanged();

 private:
  void OnDataEvent(DataEvent e, std::intptr_t info);
  const std::vector<std::uint8_t>* Image(int row) const;
  bool ShowsActiveBuffer(int row) const;
  bool InRange(const QModelIndex& index) const;
  // Cells are read and written in the code page of the table behind the dataset.
  CodePage TextCodePage() const;
  void DefaultColumns();

  TTzPrimDataset& ds_;
  TTzDataSet* engine_ds_;  // the same dataset when it is an engine dataset
  int listener_ = 0;
  std::vector<Bookmark> rows_;
  std::vector<std::string> column_names_;
  std::vector<int> column_fields_;  // field index, -1 none
  bool custom_columns_ = false;
  bool inserting_ = false;
  bool dirty_ = false;
  DataSetState last_state_ = DataSetState::Inactive;
  mutable std::unordered_map<int, std::vector<std::uint8_t>> cache_;
  // The row's record as shown when the user began to type into it (empty: no editor open).
  Bookmark typing_row_;
  std::vector<std::uint8_t> typing_image_;
};

}  // namespace tzds
