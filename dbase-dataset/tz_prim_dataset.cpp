/*
 * Carries out the generic dataset operations by calling the Tzi primitives and by keeping
 * everything known about a record in one flat buffer. InternalOpen fixes the buffer's offsets, and
 * the buffer, bookmark and field methods depend on them, so none of these works before opening.
 * There are two positions: the engine's cursor and the active buffer. Searches and scans move the
 * cursor; UpdateCursorPos, CursorPosChanged and Resync bring the two together again. GetRecord
 * fills a buffer, FieldBuffer picks the one that fits the dataset's state, and GetFieldData and
 * SetFieldData work on that.
 */
#include "dbase-dataset/tz_prim_dataset.h"

#include <cstring>

#include "base/codepage.h"
#include "dbase-dataset/dataset_error.h"

namespace tzds {

// Buffers are let go here because a virtual call made from the base destructor would no longer
// reach this class's FreeRecordBuffer.
TTzPrimDataset::~TTzPrimDataset() {
  SaveBuffer.clear();
  ReleaseBuffers();
}

// The layer's own codes are reported by number or fixed text, so 1402 gives "Dataset error: 1402";
// other failures go through TziGetErrorText, which a descendant can override.
void TTzPrimDataset::CheckTziResult(TziResult code) {
  switch (code) {
    case kTziOk:
      return;
    case kTziOpenFailed:
    case kTziAtBegin:
    case kTziAtEnd:
      throw EDatasetError("Dataset error: " + std::to_string(code));
    case kTziNoFileName:
      throw EDatasetError("Missing DbfFilename property");
    default:
      throw EDatasetError("Dataset error: " + TziGetErrorText(code));
  }
}

std::string TTzPrimDataset::TziGetErrorText(TziResult code) { return std::to_string(code); }

bool TTzPrimDataset::TziIsEmpty() { return IsEmpty(); }

// ---------------------------------------------------------------- buffers

RecordBuffer TTzPrimDataset::AllocRecordBuffer() {
  // Zero-filled, so the has-value bytes of the calculated fields start as null; a size of 0 still
  // yields one byte.
  return new std::uint8_t[buffer_size_ == 0 ? 1 : buffer_size_]();
}

void TTzPrimDataset::FreeRecordBuffer(RecordBuffer& b) {
  delete[] b;
  b = nullptr;
}

void TTzPrimDataset::SetRecordNumber(RecordBuffer b, std::int32_t n) {
  // Copied bytewise because info_pos_ follows from the record size and need not be aligned for an
  // int32.
  std::memcpy(b + info_pos_, &n, 4);
}

std::int32_t TTzPrimDataset::RecordNumberOf(RecordBuffer b) const {
  std::int32_t n = 0;
  std::memcpy(&n, b + info_pos_, 4);
  return n;
}

BookmarkFlag TTzPrimDataset::GetBookmarkFlag(RecordBuffer b) {
  // The flag is the last of the 6 info bytes: 0 to 3 hold the record number, 4 is spare, 5 is the
  // flag.
  return static_cast<BookmarkFlag>(b[info_pos_ + kRecordInfoSize - 1]);
}

void TTzPrimDataset::SetBookmarkFlag(RecordBuffer b, BookmarkFlag f) {
  b[info_pos_ + kRecordInfoSize - 1] = static_cast<std::uint8_t>(f);
}

void TTzPrimDataset::GetBookmarkData(RecordBuffer b, std::uint8_t* data) {
  std::memcpy(data, b + bookmark_pos_, bookmark_size_);
}

void TTzPrimDataset::SetBookmarkData(RecordBuffer b, const std::uint8_t* data) {
  std::memcpy(b + bookmark_pos_, data, bookmark_size_);
}

void TTzPrimDataset::ClearCalcFields(RecordBuffer b) {
  if (b != nullptr && CalcFieldsSize() > 0) std::memset(b + record_size_, 0, CalcFieldsSize());
}

// ---------------------------------------------------------------- opening and closing

void TTzPrimDataset::OpenCursor() {
  CheckTziResult(TziOpen());
  // Set only once TziOpen has succeeded, and before the base step, so that IsCursorOpen already
  // answers true during it.
  cursor_open_ = true;
  TDataSet::OpenCursor();
}

void TTzPrimDataset::CloseCursor() {
  // The reverse of opening: the base step still finds the engine's table open.
  TDataSet::CloseCursor();
  TziClose();
  cursor_open_ = false;
}

void TTzPrimDataset::InternalOpen() {
  record_size_ = TziGetRecordSize();
  bookmark_size_ = TziGetBookmarkSize();
  cursor_type_table_ = TziCursorType() == 2;
  InitFieldDefsFresh();
  InternalInitFieldDefs();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // The fields must exist by now, since their sizes enter the layout. With a 100-byte record, 9
  // calculated bytes and 2 BLOB fields, the info starts at 100 + 9 + 8 = 117 and the bookmark at
  // 123; a 4-byte bookmark makes the buffer 127 bytes. The positions are 16-bit values.
  info_pos_ = static_cast<std::uint16_t>(record_size_ + CalcFieldsSize() + 4 * BlobFieldCount());
  bookmark_pos_ = static_cast<std::uint16_t>(info_pos_ + kRecordInfoSize);
  buffer_size_ = static_cast<std::uint16_t>(bookmark_pos_ + bookmark_size_);
  // Leaves the cursor before the first record, so the first fetch with Next returns that record.
  TziSetToBegin();
}

void TTzPrimDataset::InternalClose() {
  BindFields(false);
  DestroyDefaultFields();
}

// ---------------------------------------------------------------- fetching

GetResult TTzPrimDataset::GetRecord(RecordBuffer b, GetMode mode, bool check) {
  std::int32_t recno = 0;
  TziResult rc;
  switch (mode) {
    case GetMode::Current:
      rc = TziGetRecord(b, recno);
      break;
    case GetMode::Next:
      rc = TziGetNextRecord(b, recno);
      break;
    case GetMode::Prior:
      rc = TziGetPriorRecord(b, recno);
      break;
    default:
      return GetResult::OK;
  }
  if (rc == kTziOk) {
    SetBookmarkFlag(b, BookmarkFlag::Current);
    SetRecordNumber(b, recno);
    GetCalcFields(b);
    // The bookmark is taken from the engine's cursor, not from the buffer, so it has to be fetched
    // while the cursor still stands on the record just read.
    CheckTziResult(TziSetToBookmark(b + bookmark_pos_));
    return GetResult::OK;
  }
  // Running off either end is a normal answer and never raises; other failures raise only when
  // check is set.
  if (rc == kTziAtBegin) return GetResult::BOF;
  if (rc == kTziAtEnd) return GetResult::EOF_;
  if (check) CheckTziResult(rc);
  return GetResult::Error;
}

int TTzPrimDataset::GetRecordCount() {
  CheckActive();
  return TziGetRecordCount();
}

int TTzPrimDataset::GetRecNo() {
  CheckActive();
  RecordBuffer b = State() == DataSetState::CalcFields ? CalcBuffer() : ActiveBuffer();
  return b == nullptr ? 0 : RecordNumberOf(b);
}

void TTzPrimDataset::SetRecNo(int n) {
  CheckBrowseMode();
  if (n == GetRecNo()) return;
  DoBeforeScroll();
  // An unreachable number skips the resync, yet both scroll events still run as a pair.
  if (TziGotoRecord(n) == kTziOk) Resync(false, true);
  DoAfterScroll();
}

void TTzPrimDataset::EditAsShown(const std::uint8_t* shown) {
  RecordBuffer active = ActiveBuffer();
  std::int32_t shown_record = 0;
  // Outside Browse the number stays 0, which means nothing to compare with, and Edit then runs as
  // usual.
  if (shown != nullptr && active != nullptr && State() == DataSetState::Browse)
    std::memcpy(&shown_record, shown + info_pos_, 4);
  if (shown_record != 0 && shown_record == RecordNumberOf(active))
    shown_.assign(shown, shown + record_size_);
  // Clears the shown image when Edit returns and also when it throws, so a later plain Edit cannot
  // be compared with an old view.
  struct Forget {
    std::vector<std::uint8_t>& shown;
    ~Forget() { shown.clear(); }
  } forget{shown_};
  Edit();
}

// Rereads the cursor's record over the active buffer, so the edit begins with what the engine
// delivers now and not with the browsed copy.
void TTzPrimDataset::InternalEdit() {
  std::int32_t recno = 0;
  CheckTziResult(TziGetRecord(ActiveBuffer(), recno));
}

void TTzPrimDataset::InternalRefresh() { CheckTziResult(TziForceReread()); }
void TTzPrimDataset::InternalDelete() { CheckTziResult(TziDeleteRecord()); }
void TTzPrimDataset::InternalFirst() { CheckTziResult(TziSetToBegin()); }
void TTzPrimDataset::InternalLast() { CheckTziResult(TziSetToEnd()); }

void TTzPrimDataset::InternalGotoBookmark(const std::uint8_t* b) {
  CheckTziResult(TziGotoBookmark(b));
}

void TTzPrimDataset::InternalSetToRecord(RecordBuffer b) { InternalGotoBookmark(b + bookmark_pos_); }

void TTzPrimDataset::InternalInitRecord(RecordBuffer b) {
  // Zeroes the calculated area, record info and bookmark too; this must come before TziInitRecord,
  // whose blank image it would otherwise wipe out.
  std::memset(b, 0, buffer_size_);
  TziInitRecord(b);
}

void TTzPrimDataset::InternalPost() {
  if (State() == DataSetState::Edit)
    CheckTziResult(TziReplaceRecord(ActiveBuffer()));
  else
    CheckTziResult(TziInsertRecord(ActiveBuffer()));
}

void TTzPrimDataset::DoOnNewRecord() {
  if (GetRecordCount() < 1) ClearBuffers();
  TDataSet::DoOnNewRecord();
}

// ---------------------------------------------------------------- bookmarks and searching

bool TTzPrimDataset::BookmarkValid(const Bookmark& b) {
  if (!cursor_open_ || b.empty()) return false;
  CursorPosChanged();
  std::int32_t recno = 0;
  // Reaching the position is not enough: the record must also be readable. The null buffer asks
  // for the read without a copy.
  return TziGotoBookmark(b.data()) == kTziOk && TziGetRecord(nullptr, recno) == kTziOk;
}

int TTzPrimDataset::CompareBookmarks(const Bookmark& a, const Bookmark& b) {
  // An empty bookmark sorts after a filled one, and two empty ones are equal.
  if (a.empty() || b.empty()) return a.empty() && b.empty() ? 0 : (a.empty() ? 1 : -1);
  int order = 2;
  if (cursor_open_) TziCompareBookmarks(a.data(), b.data(), order);
  // 2 means undecided, which also covers a closed cursor, and counts as equal.
  return order == 2 ? 0 : order;
}

std::vector<Bookmark> TTzPrimDataset::ScanBookmarks() {
  std::vector<Bookmark> out;
  if (!cursor_open_) return out;
  CursorPosChanged();
  if (TziSetToBegin() != kTziOk) return out;
  std::int32_t recno = 0;
  Bookmark b(bookmark_size_);
  // Stops at the first code other than kTziOk, be it the end of the table or an error.
  while (TziGetNextRecord(nullptr, recno) == kTziOk) {
    if (TziSetToBookmark(b.data()) != kTziOk) break;
    out.push_back(b);
  }
  return out;
}

bool TTzPrimDataset::ReadRecordAt(const Bookmark& b, RecordBuffer image) {
  if (!cursor_open_ || b.size() != bookmark_size_) return false;
  CursorPosChanged();
  std::int32_t recno = 0;
  if (TziGotoBookmark(b.data()) != kTziOk || TziGetRecord(image, recno) != kTziOk) return false;
  // Only the record image and its number are filled in; the calculated fields, flag and bookmark
  // of image stay untouched. EditAsShown recognises the record by this number.
  SetRecordNumber(image, recno);
  return true;
}

void TTzPrimDataset::ReadFieldsFrom(RecordBuffer image, const std::function<void()>& read) {
  // In the CalcFields state FieldBuffer answers the calculation buffer, which redirects the fields
  // to image. The old state must come back on both paths, or later reads would still go there.
  const DataSetState old = SetTempState(DataSetState::CalcFields, image);
  try {
    read();
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
}

bool TTzPrimDataset::GetCurrentRecord(RecordBuffer b) {
  if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != BookmarkFlag::Current) return false;
  UpdateCursorPos();
  std::int32_t recno = 0;
  return TziGetRecord(b, recno) == kTziOk;
}

bool TTzPrimDataset::FindRecord(bool restart, bool forward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  // Puts the cursor on the active record first, so a search without restart steps from there; only
  // then is the cursor declared moved.
  UpdateCursorPos();
  CursorPosChanged();
  std::int32_t recno = 0;
  TziResult rc;
  if (forward) {
    if (restart) CheckTziResult(TziSetToBegin());
    rc = TziGetNextRecord(nullptr, recno);
  } else {
    if (restart) CheckTziResult(TziSetToEnd());
    rc = TziGetPriorRecord(nullptr, recno);
  }
  if (rc == kTziOk) {
    Resync(true, true);
    SetFound(true);
  }
  // Unlike SetRecNo, a search that finds nothing does not run the after-scroll event.
  if (Found()) DoAfterScroll();
  return Found();
}

bool TTzPrimDataset::Locate(std::string_view key_fields, const std::vector<FieldValue>& values,
                            LocateOptions options) {
  CheckBrowseMode();
  DoBeforeScroll();
  const bool found = TziLocateRecord(key_fields, values, options, true, nullptr);
  if (found) {
    Resync(true, true);
    DoAfterScroll();
  }
  return found;
}

std::vector<FieldValue> TTzPrimDataset::Lookup(std::string_view key_fields,
                                               const std::vector<FieldValue>& values,
                                               std::string_view result_fields) {
  CheckBrowseMode();
  std::vector<FieldValue> result;
  RecordBuffer temp = TempBuffer();
  // Works in the spare buffer without synchronising, so the active record stays. No match gives an
  // empty list, whereas a null field of a match gives an empty value in its place.
  if (temp == nullptr || !TziLocateRecord(key_fields, values, {}, false, temp)) return result;
  GetCalcFields(temp);
  const DataSetState old = SetTempState(DataSetState::CalcFields, temp);
  try {
    std::size_t from = 0;
    // For "A;B" from goes 0, then 2, and the loop ends when no semicolon follows. The <= lets a
    // trailing semicolon, as in "A;", look up an empty name.
    while (from <= result_fields.size()) {
      const std::size_t semi = result_fields.find(';', from);
      const std::string_view name = result_fields.substr(
          from, semi == std::string_view::npos ? std::string_view::npos : semi - from);
      const TField& f = FieldByName(name);
      if (f.IsNull()) {
        result.emplace_back();
      } else {
        switch (f.DataType()) {
          case FieldType::Integer:
            result.emplace_back(f.AsInteger());
            break;
          case FieldType::Float:
          case FieldType::Date:
            result.emplace_back(f.AsFloat());
            break;
          case FieldType::Boolean:
            result.emplace_back(f.AsBoolean());
            break;
          default:
            result.emplace_back(f.AsString());
            break;
        }
      }
      if (semi == std::string_view::npos) break;
      from = semi + 1;
    }
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
  return result;
}

// ---------------------------------------------------------------- field data

RecordBuffer TTzPrimDataset::FieldBuffer() {
  switch (State()) {
    case DataSetState::Browse:
      // With no records there is no buffer, so GetFieldData reports each field as null.
      return TziIsEmpty() ? nullptr : ActiveBuffer();
    case DataSetState::Edit:
    case DataSetState::Insert:
      return ActiveBuffer();
    case DataSetState::CalcFields:
      return CalcBuffer();
    default:
      return nullptr;
  }
}

bool TTzPrimDataset::GetFieldData(const TField& f, void* buffer) {
  RecordBuffer b = FieldBuffer();
  if (b == nullptr) return false;
  if (f.FieldNo > 0) {
    bool blank = false;
    CheckTziResult(TziGetFieldValue(f, b, buffer, blank));
    return !blank;
  }
  // Calculated fields lie behind the image: with a 100-byte record and Offset 0, byte 100 tells
  // whether there is a value and the value starts at 101. A null buffer only asks whether one is
  // present.
  const std::uint8_t* p = b + record_size_ + f.Offset;
  if (p[0] == 0) return false;
  if (buffer != nullptr) std::memcpy(buffer, p + 1, f.DataSize());
  return true;
}

void TTzPrimDataset::SetFieldData(TField& f, const void* buffer) {
  const DataSetState s = State();
  if (s != DataSetState::Edit && s != DataSetState::Insert && s != DataSetState::CalcFields)
    DatabaseError("Datenmenge weder im Editier- noch im Einfügemodus"_l1);
  RecordBuffer b = FieldBuffer();
  if (f.FieldNo > 0) {
    // While calculating, only calculated fields may be written; table fields need Edit or Insert.
    if (s == DataSetState::CalcFields)
      DatabaseError("Datenmenge weder im Editier- noch im Einfügemodus"_l1);
    if (f.ReadOnly)
      DatabaseError("Feld '" + f.DisplayName() + "' kann nicht verändert werden"_l1.data());
    // Runs before the store, so a value that makes it throw never reaches the record buffer.
    f.Validate(buffer);
    CheckTziResult(TziSetFieldValue(f, b, buffer));
  } else {
    std::uint8_t* p = b + record_size_ + f.Offset;
    // Setting null only clears the has-value byte; the old value bytes remain but are no longer
    // read.
    p[0] = buffer != nullptr ? 1 : 0;
    if (buffer != nullptr) std::memcpy(p + 1, buffer, f.DataSize());
  }
  if (s != DataSetState::CalcFields) DataEventSend(DataEvent::FieldChange, f.FieldNo);
}

}  // namespace tzds
