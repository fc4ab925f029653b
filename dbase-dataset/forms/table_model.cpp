/*
 * Feeds a dataset to a Qt view as a table, with one bookmark per record in rows_ and one field
 * index per column in column_fields_. Dataset events arrive in OnDataEvent, which either rebuilds
 * the row list or signals a smaller change. Reads run from data through CellText to the active
 * buffer or to a record image from Image; writes run from setData through EditRow and GotoRow. A
 * rebuild may renumber the rows, so code that moves the dataset carries a bookmark or an image
 * across the move, and cache_, keyed by row number, is cleared with the list.
 */
#include "dbase-dataset/forms/table_model.h"

#include <algorithm>
#include <cstring>

#include "base/codepage.h"
#include "base/prompts.h"
#include "dbase-dataset/forms/browse_step.h"

namespace tzds {

namespace {

QString FromTable(std::string_view bytes, CodePage cp = CodePage::Cp437) {
  return QString::fromStdString(BytesToUtf8(bytes, cp));
}

}  // namespace

// A dataset that is already open sends no opening event, so its columns, rows and a running insert
// are read here. The engine pointer is null for other dataset kinds, and the methods that use it
// test for that.
TTzTableModel::TTzTableModel(TTzPrimDataset& ds, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds), engine_ds_(dynamic_cast<TTzDataSet*>(&ds)) {
  listener_ = ds_.AddDataListener([this](DataEvent e, std::intptr_t info) { OnDataEvent(e, info); });
  last_state_ = ds_.State();
  if (ds_.Active()) {
    DefaultColumns();
    rows_ = ds_.ScanBookmarks();
    inserting_ = ds_.State() == DataSetState::Insert;
  }
}

TTzTableModel::~TTzTableModel() { ds_.RemoveDataListener(listener_); }

// Any end other than StepEnd::Done counts as failure. Results that fn writes through captured
// variables then keep their starting values, so callers initialise them first.
bool TTzTableModel::Guarded(const std::function<void()>& fn) const {
  return RunBrowseStep(fn, ShowMessageBox) == StepEnd::Done;
}

// ---------------------------------------------------------------- rows

void TTzTableModel::Rebuild() {
  // Cached images are keyed by row number, and the scan may number the records differently.
  cache_.clear();
  std::vector<Bookmark> rows;
  const bool active = ds_.Active();
  // When the scan fails, rows stays empty, so a model that had rows is reset to none instead of
  // keeping bookmarks that may be stale.
  if (active) Guarded([&] { rows = ds_.ScanBookmarks(); });
  const bool inserting = active && ds_.State() == DataSetState::Insert;
  const bool same_columns =
      custom_columns_ || (active && column_fields_.size() == static_cast<std::size_t>(ds_.FieldCount()));
  // A reset makes the view drop its current cell and selection, so it is avoided when the shape of
  // the table is unchanged.
  if (active && same_columns && rows == rows_ && inserting == inserting_) {
    // The same records in the same order: only their values may have changed.
    if (rowCount() > 0 && columnCount() > 0)
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  } else {
    beginResetModel();
    // Default columns go with the fields, which a closed dataset no longer has.
    if (!custom_columns_) {
      column_fields_.clear();
      column_names_.clear();
      if (active) DefaultColumns();
    }
    rows_ = std::move(rows);
    inserting_ = inserting;
    endResetModel();
  }
  emit RowsRebuilt();
}

void TTzTableModel::OnDataEvent(DataEvent e, std::intptr_t info) {
  switch (e) {
    case DataEvent::UpdateState: {
      const DataSetState now = ds_.State();
      // last_state_ is updated before any signal goes out, so an event raised from inside a
      // handler already compares against the new state.
      const DataSetState was = last_state_;
      last_state_ = now;
      if (now == DataSetState::Inactive || was == DataSetState::Inactive) {
        Rebuild();
      } else if (now == DataSetState::Insert && !inserting_) {
        // The extra row follows the last record: with 5 records in rows 0 to 4 it is inserted as
        // row 5. The flag changes between the begin and end calls because rowCount depends on it.
        const int at = static_cast<int>(rows_.size());
        beginInsertRows(QModelIndex(), at, at);
        inserting_ = true;
        endInsertRows();
      } else if (was == DataSetState::Insert && now != DataSetState::Insert && inserting_) {
        // The row list follows with the post's or the cancel's change event.
        const int at = static_cast<int>(rows_.size());
        beginRemoveRows(QModelIndex(), at, at);
        inserting_ = false;
        endRemoveRows();
      }
      emit ActiveChanged();
      break;
    }
    case DataEvent::DataSetChange:
      // During an edit the cached images are kept, because Image refuses to read records in that
      // state and the other rows would turn blank.
      if (ds_.State() != DataSetState::Edit) cache_.clear();
      if (info == kRecordsChanged) {
        Rebuild();
      } else if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)));
      }
      emit ActiveChanged();
      break;
    case DataEvent::LayoutChange:
      // Rebuild compares only the number of default columns, so names and indexes are refreshed
      // here first. Otherwise a layout with as many fields as before would keep the old names.
      if (!custom_columns_) DefaultColumns();
      Rebuild();
      break;
    case DataEvent::FieldChange:
    case DataEvent::RecordChange: {
      // Only the active record can have changed, so one cached image is dropped and one row
      // repainted. CurrentRow gives -1 when that record is not in the list.
      const int r = CurrentRow();
      if (r >= 0 && columnCount() > 0) {
        cache_.erase(r);
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
      }
      break;
    }
    case DataEvent::DataSetScroll:
      emit ActiveChanged();
      break;
    default:
      break;
  }
}

// An empty bookmark stands for no record and is turned away before the search, which walks the
// list from the start.
int TTzTableModel::RowOfBookmark(const Bookmark& b) const {
  if (b.empty()) return -1;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i] == b) return static_cast<int>(i);
  return -1;
}

int TTzTableModel::CurrentRow() const {
  if (!ds_.Active()) return -1;
  // The record being inserted has no bookmark yet. Its row is the one after the list, and before
  // the insert event has been handled there is none.
  if (ds_.State() == DataSetState::Insert) return inserting_ ? static_cast<int>(rows_.size()) : -1;
  if (ds_.IsEmpty()) return -1;
  return RowOfBookmark(ds_.GetBookmark());
}

bool TTzTableModel::GotoRow(int row) {
  if (row < 0 || row >= rowCount()) return false;
  // This test comes before the InsertRow test, so the extra row counts as reached while it is
  // active. At any other time it has no bookmark to go to.
  if (row == CurrentRow()) return true;
  if (InsertRow(row)) return false;
  // The bookmark is copied because the move may post an edit and trigger Rebuild, which replaces
  // rows_ while the call is still running.
  const Bookmark b = rows_[static_cast<std::size_t>(row)];
  return Guarded([&] { ds_.GotoBookmark(b); });
}

// The row being edited or inserted must be read from the dataset's own buffer, since a stored
// image would not hold the changes typed so far.
bool TTzTableModel::ShowsActiveBuffer(int row) const {
  const DataSetState s = ds_.State();
  if (s == DataSetState::Insert) return InsertRow(row);
  return s == DataSetState::Edit && row == CurrentRow();
}

// The pointer returned leads into cache_ and is good only until the cache is next cleared or the
// row erased. Callers that go on to move the dataset take a copy.
const std::vector<std::uint8_t>* TTzTableModel::Image(int row) const {
  if (auto it = cache_.find(row); it != cache_.end()) return &it->second;
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  // While a record is edited the engine stays where the edit began: its update of the
  // indexes at the post depends on it. Rows not read before show empty until the post.
  if (ds_.State() == DataSetState::Edit) return nullptr;
  // A full cache is emptied whole: with CacheRows at 256, the 257th different row clears it and
  // becomes the first entry again.
  if (cache_.size() >= CacheRows) cache_.clear();
  std::vector<std::uint8_t> image(ds_.RecordBufferSize(), 0);
  bool ok = false;
  if (!Guarded([&] { ok = ds_.ReadRecordAt(rows_[static_cast<std::size_t>(row)], image.data()); }) ||
      !ok)
    return nullptr;
  return &cache_.emplace(row, std::move(image)).first->second;
}

bool TTzTableModel::RowDeleted(int row) const {
  if (engine_ds_ == nullptr || !ds_.Active()) return false;
  if (ShowsActiveBuffer(row)) return engine_ds_->Deleted();
  // The record image starts with the deletion flag.
  const auto* image = Image(row);
  return image != nullptr && !image->empty() && (*image)[0] != 0;
}

// ---------------------------------------------------------------- columns

void TTzTableModel::DefaultColumns() {
  column_fields_.clear();
  column_names_.clear();
  for (int i = 0; i < ds_.FieldCount(); ++i) {
    column_fields_.push_back(i);
    column_names_.push_back(ds_.Fields(i).FieldName());
  }
}

void TTzTableModel::SetColumnFields(const std::vector<std::string>& names) {
  beginResetModel();
  custom_columns_ = !names.empty();
  if (!custom_columns_) {
    DefaultColumns();
  } else {
    column_names_ = names;
    column_fields_.clear();
    for (const std::string& n : names) {
      // Comparing field addresses turns a name into its index. An empty or unknown name leaves -1,
      // and the column stays in place with its name as title and no text.
      int found = -1;
      if (!n.empty())
        for (int i = 0; i < ds_.FieldCount(); ++i)
          if (ds_.FindField(n) == &ds_.Fields(i)) found = i;
      column_fields_.push_back(found);
    }
  }
  endResetModel();
}

TField* TTzTableModel::ColumnField(int column) const {
  if (column < 0 || column >= static_cast<int>(column_fields_.size())) return nullptr;
  const int f = column_fields_[static_cast<std::size_t>(column)];
  // The stored index is tested again because the dataset may have closed or lost fields since the
  // columns were set.
  if (f < 0 || f >= ds_.FieldCount()) return nullptr;
  return &ds_.Fields(f);
}

// ---------------------------------------------------------------- the model interface

int TTzTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(rows_.size()) + (inserting_ ? 1 : 0);
}

int TTzTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(column_fields_.size());
}

namespace {

// The text a cell shows of its field's current value.
std::string ShownText(TField& f) {
  if (f.DataType() == FieldType::Memo)
    return static_cast<TMemoField&>(f).Reference() != 0 ? "(MEMO)" : "(memo)";
  return f.DisplayText();
}

}  // namespace

std::string TTzTableModel::CellText(int row, int column) const {
  TField* f = ColumnField(column);
  if (f == nullptr || !ds_.Active()) return {};
  std::string text;
  auto read = [&] { text = ShownText(*f); };
  if (ShowsActiveBuffer(row)) {
    Guarded(read);
    return text;
  }
  const auto* image = Image(row);
  if (image == nullptr) return {};
  auto* buffer = const_cast<std::uint8_t*>(image->data());
  // ReadFieldsFrom runs read with the fields taking their values from the image, so another row's
  // text is produced without moving the dataset.
  Guarded([&] { ds_.ReadFieldsFrom(buffer, read); });
  return text;
}

std::string TTzTableModel::ImageText(const std::vector<std::uint8_t>& image, int column) const {
  TField* f = ColumnField(column);
  // An image shorter than the present record buffer is refused, because reading fields from it
  // would run past its end.
  if (f == nullptr || !ds_.Active() || image.size() < ds_.RecordBufferSize()) return {};
  std::vector<std::uint8_t> buffer = image;
  std::string text;
  Guarded([&] { ds_.ReadFieldsFrom(buffer.data(), [&] { text = ShownText(*f); }); });
  return text;
}

CodePage TTzTableModel::TextCodePage() const {
  return engine_ds_ ? engine_ds_->TextCodePage() : CodePage::Cp437;
}

bool TTzTableModel::InRange(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && index.row() < rowCount() &&
         index.column() < columnCount();
}

QVariant TTzTableModel::data(const QModelIndex& index, int role) const {
  if (!InRange(index)) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return FromTable(CellText(index.row(), index.column()), TextCodePage());
    case Qt::TextAlignmentRole: {
      TField* f = ColumnField(index.column());
      const bool right = f && (f->DataType() == FieldType::Integer || f->DataType() == FieldType::Float);
      return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
      return {};
  }
}

QVariant TTzTableModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Vertical || section < 0 || section >= columnCount()) return {};
  // The grid's title answer goes first; an invalid variant means it has none, and the field's
  // display name or the column name is used.
  if (TitleRole) {
    QVariant v = TitleRole(section, role);
    if (v.isValid()) return v;
  }
  if (role != Qt::DisplayRole) return {};
  if (TField* f = ColumnField(section)) return FromTable(f->DisplayName());
  return FromTable(column_names_[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags TTzTableModel::flags(const QModelIndex& index) const {
  if (!InRange(index)) return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  TField* f = ColumnField(index.column());
  if (f && !f->ReadOnly && f->DataType() != FieldType::Memo && ds_.CanModify())
    fl |= Qt::ItemIsEditable;
  return fl;
}

bool TTzTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !InRange(index)) return false;
  TField* f = ColumnField(index.column());
  if (f == nullptr || f->ReadOnly || f->DataType() == FieldType::Memo) return false;
  const std::string text = Utf8ToBytes(value.toString().toStdString(), TextCodePage());
  return EditRow(index.row(), [&] { f->SetText(text); });
}

bool TTzTableModel::EditRow(int row, const std::function<void()>& change) {
  // Taken before the move: posting another row's edit reads every row again.
  return EditRow(row, change, ShownImage(row));
}

bool TTzTableModel::EditRow(int row, const std::function<void()>& change,
                            const std::vector<std::uint8_t>& shown) {
  if (row < 0 || row >= rowCount()) return false;
  if (!GotoRow(row)) return false;
  return Guarded([&] {
    // Only the Browse state needs a new edit. In Edit or Insert the record is already open, and
    // change simply adds to it.
    if (ds_.State() == DataSetState::Browse) {
      // An image of another record (the rows moved meanwhile) counts for nothing there.
      if (shown.empty())
        ds_.Edit();
      else
        ds_.EditAsShown(shown.data());
    }
    change();
  });
}

std::vector<std::uint8_t> TTzTableModel::ShownImage(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || ShowsActiveBuffer(row)) return {};
  // The image kept from the start of typing wins over the cache and is matched by bookmark, so it
  // still belongs to the right record after the rows were renumbered.
  if (!typing_image_.empty() && typing_row_ == rows_[static_cast<std::size_t>(row)])
    return typing_image_;
  if (auto it = cache_.find(row); it != cache_.end()) return it->second;
  return {};
}

// Nothing is kept for the active buffer's row: its edit has already begun, so there is no starting
// record left to remember.
void TTzTableModel::BeginTyping(int row) {
  EndTyping();
  if (row < 0 || row >= static_cast<int>(rows_.size()) || ShowsActiveBuffer(row)) return;
  if (const auto* image = Image(row)) {
    typing_row_ = rows_[static_cast<std::size_t>(row)];
    typing_image_ = *image;
  }
}

void TTzTableModel::EndTyping() {
  typing_row_.clear();
  typing_image_.clear();
}

}  // namespace tzds
