#include "dbase-dataset/data_set.h"

#include <algorithm>

#include "base/codepage.h"
#include "dbase-dataset/dataset_error.h"
#include "dbase/engine_str.h"

namespace tzds {

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // Descendants close in their own destructor (the buffers are theirs to free).
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Operation bei geschlossener Datenmenge nicht möglich"_l1);
}

void TDataSet::CheckCanModify() {
  if (!GetCanModify()) DatabaseError("Datenmenge kann nicht verändert werden"_l1);
}

void TDataSet::SetState(DataSetState s) {
  if (state_ == s) return;
  state_ = s;
  modified_ = false;
  DataEventSend(DataEvent::UpdateState);
}

DataSetState TDataSet::SetTempState(DataSetState s, RecordBuffer calc) {
  const DataSetState old = state_;
  state_ = s;
  temp_calc_ = calc;
  return old;
}

void TDataSet::RestoreState(DataSetState s) {
  state_ = s;
  temp_calc_ = nullptr;
}

// ---------------------------------------------------------------- opening and closing

void TDataSet::SetActive(bool on) {
  if (on == Active()) return;
  if (on) {
    Fire(BeforeOpen);
    try {
      OpenCursor();
    } catch (...) {
      state_ = DataSetState::Inactive;
      CloseCursor();
      throw;
    }
    SetState(DataSetState::Browse);
    Fire(AfterOpen);
    if (!IsEmpty()) DoAfterScroll();
  } else {
    DoBeforeClose();
    SetState(DataSetState::Inactive);
    CloseCursor();
    Fire(AfterClose);
  }
}

void TDataSet::DoBeforeClose() { Fire(BeforeClose); }

void TDataSet::OpenCursor() { DoInternalOpen(); }

void TDataSet::DoInternalOpen() {
  default_fields_ = fields_.empty();
  InternalOpen();
  UpdateBufferCount();
  bof_ = true;
}

void TDataSet::CloseCursor() {
  InternalClose();
  ClearBuffers();
  SetBufListSize(0);
  buffer_count_ = 0;
}

void TDataSet::UpdateBufferCount() {
  SetBufListSize(wanted_buffers_ + 1);
  buffer_count_ = wanted_buffers_;
  GetNextRecords();
}

void TDataSet::SetBufListSize(int n) {
  while (static_cast<int>(buffers_.size()) > n) {
    FreeRecordBuffer(buffers_.back());
    buffers_.pop_back();
  }
  while (static_cast<int>(buffers_.size()) < n) buffers_.push_back(AllocRecordBuffer());
  if (n > 0 && calc_buffer_ == nullptr) calc_buffer_ = AllocRecordBuffer();
  if (n == 0 && calc_buffer_ != nullptr) FreeRecordBuffer(calc_buffer_);
}

void TDataSet::SetBufferCount(int n) {
  if (n < 1) n = 1;
  wanted_buffers_ = n;
  if (!Active() || n == buffer_count_) return;
  CheckBrowseMode();
  const bool had = active_count_ > 0;
  if (had) {
    UpdateCursorPos();
    MoveBuffer(active_record_, 0);
  }
  SetBufListSize(n + 1);
  buffer_count_ = n;
  if (had) {
    active_count_ = 1;
    active_record_ = 0;
    current_record_ = 0;
  }
  GetNextRecords();
  GetPriorRecords();
  DataEventSend(DataEvent::DataSetChange);
}

int TDataSet::SetActiveRecordIndex(int i) {
  const int old = active_record_;
  if (i >= 0 && i < active_count_) active_record_ = i;
  return old;
}

RecordBuffer TDataSet::ActiveBuffer() const {
  return buffers_.empty() ? nullptr : buffers_[active_record_];
}

// ---------------------------------------------------------------- buffer window

void TDataSet::ClearBuffers() {
  active_count_ = 0;
  active_record_ = 0;
  current_record_ = -1;
  bof_ = eof_ = true;
}

void TDataSet::ActivateBuffers() {
  active_count_ = 1;
  active_record_ = 0;
  current_record_ = 0;
  bof_ = eof_ = false;
}

void TDataSet::MoveBuffer(int from, int to) {
  if (from == to) return;
  RecordBuffer b = buffers_[from];
  buffers_.erase(buffers_.begin() + from);
  buffers_.insert(buffers_.begin() + to, b);
}

void TDataSet::SetCurrentRecord(int index) {
  if (current_record_ == index) return;
  RecordBuffer b = buffers_[index];
  switch (GetBookmarkFlag(b)) {
    case BookmarkFlag::Current:
    case BookmarkFlag::Inserted:
      InternalSetToRecord(b);
      break;
    case BookmarkFlag::BOF:
      InternalFirst();
      break;
    case BookmarkFlag::EOF_:
      InternalLast();
      break;
  }
  current_record_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (active_count_ > 0) SetCurrentRecord(active_record_);
}

bool TDataSet::GetNextRecord() {
  GetMode mode = GetMode::Next;
  if (active_count_ > 0) {
    SetCurrentRecord(active_count_ - 1);
    if (state_ == DataSetState::Insert && current_record_ == active_record_ &&
        GetBookmarkFlag(ActiveBuffer()) == BookmarkFlag::Current)
      mode = GetMode::Current;
  }
  const bool ok = GetRecord(buffers_[active_count_], mode, true) == GetResult::OK;
  if (ok) {
    if (active_count_ == 0) {
      ActivateBuffers();
    } else if (active_count_ < buffer_count_) {
      ++active_count_;
    } else {
      MoveBuffer(0, active_count_);
    }
    current_record_ = active_count_ - 1;
  } else {
    CursorPosChanged();
  }
  return ok;
}

bool TDataSet::GetPriorRecord() {
  if (active_count_ > 0) SetCurrentRecord(0);
  const bool ok = GetRecord(buffers_[active_count_], GetMode::Prior, true) == GetResult::OK;
  if (ok) {
    if (active_count_ == 0) {
      ActivateBuffers();
    } else {
      MoveBuffer(active_count_, 0);
      if (active_count_ < buffer_count_) {
        ++active_count_;
        ++active_record_;
      }
    }
    current_record_ = 0;
  } else {
    CursorPosChanged();
  }
  return ok;
}

int TDataSet::GetNextRecords() {
  int n = 0;
  while (active_count_ < buffer_count_ && GetNextRecord()) ++n;
  return n;
}

int TDataSet::GetPriorRecords() {
  int n = 0;
  while (active_count_ < buffer_count_ && GetPriorRecord()) ++n;
  return n;
}

void TDataSet::Resync(bool exact, bool center) {
  if (exact) {
    CursorPosChanged();
    if (GetRecord(buffers_[active_count_], GetMode::Current, true) != GetResult::OK)
      DatabaseError("Datensatz nicht gefunden");
  } else if (GetRecord(buffers_[active_count_], GetMode::Current, false) != GetResult::OK &&
             GetRecord(buffers_[active_count_], GetMode::Next, false) != GetResult::OK &&
             GetRecord(buffers_[active_count_], GetMode::Prior, false) != GetResult::OK) {
    ClearBuffers();
    DataEventSend(DataEvent::DataSetChange);
    return;
  }
  int count = center ? (buffer_count_ - 1) / 2 : active_record_;
  MoveBuffer(active_count_, 0);
  ActivateBuffers();
  try {
    while (count > 0 && GetPriorRecord()) --count;
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    DataEventSend(DataEvent::DataSetChange);
    throw;
  }
  DataEventSend(DataEvent::DataSetChange);
}

// ---------------------------------------------------------------- navigation

void TDataSet::DoBeforeScroll() { Fire(BeforeScroll); }
void TDataSet::DoAfterScroll() { Fire(AfterScroll); }
void TDataSet::DoAfterCancel() { Fire(AfterCancel); }
void TDataSet::DoOnNewRecord() { Fire(OnNewRecord); }

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    bof_ = true;
    DataEventSend(DataEvent::DataSetChange);
    throw;
  }
  bof_ = true;
  DataEventSend(DataEvent::DataSetChange);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    eof_ = true;
    DataEventSend(DataEvent::DataSetChange);
    throw;
  }
  eof_ = true;
  DataEventSend(DataEvent::DataSetChange);
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int result = 0;
  DoBeforeScroll();
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    const int old_count = active_count_;
    int scrolled = 0;
    auto finish = [&] {
      if (active_count_ != old_count)
        DataEventSend(DataEvent::DataSetChange);
      else
        DataEventSend(DataEvent::DataSetScroll, scrolled);
    };
    try {
      while (distance > 0) {
        if (active_record_ < active_count_ - 1) {
          ++active_record_;
        } else {
          const int shift = active_count_ < buffer_count_ ? 0 : 1;
          if (GetNextRecord()) {
            scrolled -= shift;
            if (active_record_ < active_count_ - 1) ++active_record_;
          } else {
            eof_ = true;
            break;
          }
        }
        --distance;
        ++result;
      }
      while (distance < 0) {
        if (active_record_ > 0) {
          --active_record_;
        } else {
          const int shift = active_count_ < buffer_count_ ? 0 : 1;
          if (GetPriorRecord()) {
            scrolled += shift;
            if (active_record_ > 0) --active_record_;
          } else {
            bof_ = true;
            break;
          }
        }
        ++distance;
        --result;
      }
    } catch (...) {
      finish();
      throw;
    }
    finish();
    DoAfterScroll();
  }
  return result;
}

int TDataSet::GetRecordCount() { return -1; }
int TDataSet::GetRecNo() { return -1; }
void TDataSet::SetRecNo(int) {}

void TDataSet::Refresh() {
  CheckBrowseMode();
  UpdateCursorPos();
  InternalRefresh();
  Resync(false, false);
}

// ---------------------------------------------------------------- editing

void TDataSet::UpdateRecord() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    DatabaseError("Datenmenge weder im Editier- noch im Einfügemodus"_l1);
  DataEventSend(DataEvent::UpdateRecord);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEventSend(DataEvent::CheckBrowseMode);
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void TDataSet::Edit() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (active_count_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeEdit);
  UpdateCursorPos();
  InternalEdit();
  GetCalcFields(ActiveBuffer());
  SetState(DataSetState::Edit);
  DataEventSend(DataEvent::RecordChange);
  Fire(AfterEdit);
}

void TDataSet::Insert() {
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeInsert);
  DoBeforeScroll();
  const Bookmark old = GetBookmark();
  MoveBuffer(active_count_, active_record_);
  RecordBuffer b = ActiveBuffer();
  InternalInitRecord(b);
  ClearCalcFields(b);
  SetBookmarkFlag(b, BookmarkFlag::Inserted);
  if (active_count_ == 0)
    SetBookmarkFlag(b, BookmarkFlag::BOF);
  else if (!old.empty())
    SetBookmarkData(b, old.data());
  if (active_count_ < buffer_count_) ++active_count_;
  StartInsert();
}

// The common end of Insert and Append: the new buffer enters insert state and is
// initialised by the program; a failing initialisation goes back to the old record.
void TDataSet::StartInsert() {
  InternalInsert();
  SetState(DataSetState::Insert);
  try {
    DoOnNewRecord();
  } catch (...) {
    SetCurrentRecord(active_record_);
    Resync(false, false);
    throw;
  }
  modified_ = false;
  DataEventSend(DataEvent::DataSetChange);
  Fire(AfterInsert);
  DoAfterScroll();
}

void TDataSet::Append() {
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeInsert);
  DoBeforeScroll();
  ClearBuffers();
  RecordBuffer b = buffers_[0];
  InternalInitRecord(b);
  ClearCalcFields(b);
  SetBookmarkFlag(b, BookmarkFlag::EOF_);
  active_count_ = 1;
  bof_ = false;
  GetPriorRecords();
  StartInsert();
}

void TDataSet::Post() {
  UpdateRecord();
  DataEventSend(DataEvent::CheckBrowseMode);
  Fire(BeforePost);
  if (state_ == DataSetState::Edit) UpdateCursorPos();
  InternalPost();
  SetState(DataSetState::Browse);
  Resync(false, false);
  DataEventSend(DataEvent::DataSetChange, kRecordsChanged);
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  DataEventSend(DataEvent::CheckBrowseMode);
  Fire(BeforeCancel);
  const bool scroll = state_ == DataSetState::Insert;
  if (scroll) DoBeforeScroll();
  UpdateCursorPos();
  InternalCancel();
  SetState(DataSetState::Browse);
  Resync(false, false);
  if (scroll) DataEventSend(DataEvent::DataSetChange, kRecordsChanged);
  DoAfterCancel();
  if (scroll) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (active_count_ == 0) DatabaseError("Operation nicht anwendbar auf eine leere Datenmenge");
  DataEventSend(DataEvent::CheckBrowseMode);
  Fire(BeforeDelete);
  DoBeforeScroll();
  UpdateCursorPos();
  InternalDelete();
  SetState(DataSetState::Browse);
  Resync(false, false);
  DataEventSend(DataEvent::DataSetChange, kRecordsChanged);
  Fire(AfterDelete);
  DoAfterScroll();
}

// ---------------------------------------------------------------- bookmarks

Bookmark TDataSet::GetBookmark() {
  if (active_count_ == 0 || state_ == DataSetState::Insert) return {};
  RecordBuffer b = ActiveBuffer();
  if (GetBookmarkFlag(b) != BookmarkFlag::Current) return {};
  Bookmark bm(BookmarkSize());
  GetBookmarkData(b, bm.data());
  return bm;
}

void TDataSet::GotoBookmark(const Bookmark& b) {
  if (b.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(b.data());
  Resync(true, true);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const Bookmark&) { return false; }
int TDataSet::CompareBookmarks(const Bookmark&, const Bookmark&) { return 0; }

bool TDataSet::Locate(std::string_view, const std::vector<FieldValue>&, LocateOptions) {
  return false;
}
std::vector<FieldValue> TDataSet::Lookup(std::string_view, const std::vector<FieldValue>&,
                                         std::string_view) {
  return {};
}
bool TDataSet::FindRecord(bool, bool) { return false; }

void TDataSet::InternalHandleException() { throw; }

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField& field, BlobStreamMode) {
  DatabaseError("Kein BLOB-Zugriff: " + field.FieldName());
}

// ---------------------------------------------------------------- fields

TField& TDataSet::AddField(std::unique_ptr<TField> f) {
  f->SetDataSet(this);
  fields_.push_back(std::move(f));
  if (Active()) DataEventSend(DataEvent::LayoutChange);
  return *fields_.back();
}

TField* TDataSet::FindField(std::string_view name) const {
  const std::string wanted = tz::UpperCaseStr(name);
  for (const auto& f : fields_)
    if (tz::UpperCaseStr(f->FieldName()) == wanted) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (f == nullptr)
    DatabaseError(Name + ": Feld '" + std::string(name) + "' nicht gefunden");
  return *f;
}

std::unique_ptr<TField> TDataSet::CreateFieldOfDef(const TFieldDef& def) {
  switch (def.DataType) {
    case FieldType::String:
      return std::make_unique<TStringField>(def.Name, def.Size);
    case FieldType::Integer:
      return std::make_unique<TIntegerField>(def.Name);
    case FieldType::Float:
      return std::make_unique<TFloatField>(def.Name);
    case FieldType::Boolean:
      return std::make_unique<TBooleanField>(def.Name);
    case FieldType::Date:
      return std::make_unique<TDateField>(def.Name);
    case FieldType::Memo:
      return std::make_unique<TMemoField>(def.Name);
  }
  return nullptr;
}

void TDataSet::CreateFields() {
  for (const TFieldDef& def : field_defs_) {
    auto f = CreateFieldOfDef(def);
    f->FieldNo = def.FieldNo;
    AddField(std::move(f));
  }
}

void TDataSet::DestroyDefaultFields() {
  if (default_fields_) fields_.clear();
}

void TDataSet::BindFields(bool binding) {
  calc_fields_size_ = 0;
  if (!binding) return;
  for (auto& f : fields_) {
    if (f->Kind == FieldKind::Calculated) {
      f->FieldNo = 0;
      f->Offset = calc_fields_size_;
      calc_fields_size_ += 1 + f->DataSize();
      continue;
    }
    const std::string wanted = tz::UpperCaseStr(f->FieldName());
    const auto def = std::find_if(field_defs_.begin(), field_defs_.end(), [&](const TFieldDef& d) {
      return tz::UpperCaseStr(d.Name) == wanted;
    });
    if (def == field_defs_.end())
      DatabaseError(Name + ": Feld '" + f->FieldName() + "' nicht gefunden");
    f->FieldNo = def->FieldNo;
  }
}

int TDataSet::BlobFieldCount() const {
  return static_cast<int>(std::count_if(fields_.begin(), fields_.end(), [](const auto& f) {
    return f->Kind == FieldKind::Data && f->IsBlob();
  }));
}

void TDataSet::GetCalcFields(RecordBuffer b) {
  if (calc_fields_size_ == 0 || b == nullptr) return;
  const DataSetState old = SetTempState(DataSetState::CalcFields, b);
  try {
    ClearCalcFields(b);
    if (AutoCalcFields || old == DataSetState::Edit || old == DataSetState::Insert)
      Fire(OnCalcFields);
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
}

// ---------------------------------------------------------------- data events

int TDataSet::AddDataListener(std::function<void(DataEvent, std::intptr_t)> listener) {
  listeners_.push_back({next_listener_, std::move(listener)});
  return next_listener_++;
}

void TDataSet::RemoveDataListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void TDataSet::DataEventSend(DataEvent e, std::intptr_t info) {
  if (e == DataEvent::FieldChange &&
      (state_ == DataSetState::Edit || state_ == DataSetState::Insert)) {
    modified_ = true;
    if (info != 0 && AutoCalcFields) GetCalcFields(ActiveBuffer());
  }
  const auto copy = listeners_;
  for (const Listener& l : copy) l.fn(e, info);
}

}  // namespace tzds
