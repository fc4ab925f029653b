/*
 * Connects the general dataset of TTzPrimDataset to a table held in an engine work area. A record
 * exists in two layouts, the engine's typed record and the packed image in the dataset's buffers;
 * TypedToImage and ImageToTyped carry it across. Opening the table builds the field list, and
 * TziGetRecordSize derives the image offsets from it, which must happen before an image is read or
 * written. The flags at_begin_ and at_end_ mean that the dataset stands before the first or behind
 * the last record although the engine is on a real one. Engine calls act on the selected area,
 * hence the many SelectArea calls.
 */
#include "dbase-dataset/tz_dataset.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/codepage.h"
#include "base/prompt_ui.h"
#include "dbase-dataset/dataset_error.h"
#include "dbase-dataset/tz_fields.h"
#include "dbase/dbf_file.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_paths.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/search.h"
#include "dbase/table_open.h"
#include "dbase/table_state.h"
#include "dbase/typed_record.h"
#include "dbase/tzcalendar.h"
#include "dbase/work_area.h"

namespace tzds {

namespace {

// Bytes a field takes in the image. A character field has a length byte in front, so length 20
// takes 21; dates and numbers take 8 whatever their declared length. An unknown type takes 0 and
// shares its position with the next field.
std::uint16_t ImageSize(const TDTField& f) {
  switch (f.FieldType) {
    case 'C':
      return static_cast<std::uint16_t>(f.Length + 1);
    case 'D':
      return 8;
    case 'M':
      return 4;
    case 'L':
      return 2;
    case 'N':
    case 'F':
      return 8;
    default:
      return 0;
  }
}

// Accepts a number only if it fills the whole trimmed text: " 12 " gives 12, while "12a", "+12"
// and an empty text fail.
bool ReadInt(std::string_view s, int& v) {
  const std::string t = tz::AllTrim(s);
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

}  // namespace

CorrectedFieldDef CorrectFieldDef(char type, int length, int decimals) {
  // Steps 3 and 4 look at the definition as given (after the memo-like types became M),
  // never at a value an earlier step changed.
  const char given = (type == 'B' || type == 'G' || type == 'P') ? 'M' : type;
  // B, G and P already stand as M here and Changed does not record it, so that step alone causes
  // no message in CreateTable.
  CorrectedFieldDef r{given, length, decimals, false};
  if (std::string_view("CDFLMN").find(given) == std::string_view::npos) {
    r.Type = 'C';
    r.Changed = true;
  }
  if (given == 'N') {
    if (length > 20) r.Length = 20;
    if (decimals > 18) r.Decimals = 18;
    // With length 5 and 4 decimals, 5 - 4 is below 2, so the decimals drop to 3, which leaves one
    // digit and the point.
    if (decimals > 0 && length - decimals < 2) r.Decimals = length - 2;
  }
  if (given == 'C' && length > 254) {
    r.Length = 254;
    r.Decimals = 0;
  }
  r.Changed = r.Changed || r.Length != length || r.Decimals != decimals;
  return r;
}

TTzDataSet::TTzDataSet() = default;

TTzDataSet::~TTzDataSet() {
  if (!Active()) return;
  // Nothing leaves a destructor: a failure becomes the halt the entry point ends, and every
  // step runs whatever the one before it did, so the work area is closed in any case.
  if (State() == DataSetState::Edit || State() == DataSetState::Insert)
    tz::RunContained([this] { Cancel(); });
  tz::RunContained([this] {
    SetState(DataSetState::Inactive);
    TTzPrimDataset::CloseCursor();
  });
  // TziClose sets work_area_ to 0, so this runs when the steps above did not get that far.
  if (work_area_ != 0) {
    tz::RunContained([this] {
      tz::Select(work_area_);
      tz::USE("", nullptr, 0);
    });
    work_area_ = 0;
  }
}

// ---------------------------------------------------------------- properties

void TTzDataSet::SetDbfFileName(std::string_view name) {
  // An open table is closed under its old name and opened again under the new one; a closed
  // dataset just takes the name.
  const bool was_active = Active();
  SetActive(false);
  dbf_file_name_ = tz::AllTrim(name);
  // A name ending in a point gets no default extension.
  if (!dbf_file_name_.empty() && dbf_file_name_.back() != '.')
    dbf_file_name_ = tz::AddDefaultExt(dbf_file_name_, "dbf");
  SetActive(was_active);
}

void TTzDataSet::SetHideDeletedRecs(bool hide) {
  const bool changed = hide != hide_deleted_;
  // Stored on a closed dataset too; TziOpen passes it to the engine.
  hide_deleted_ = hide;
  if (!changed || !Active()) return;
  CheckBrowseMode();
  UpdateCursorPos();
  if (!SelectArea("SetHideDeletedRecs")) return;
  tz::SetIgnoreDel(hide);
  // Hiding can cover the very record the engine stands on, so this comes before the buffers are
  // filled again.
  if (tz::DbfEngineConfig.LastErrorCode == 0) tz::LeaveInvisibleRecord();
  ResyncAfterCommand();
}

bool TTzDataSet::Deleted() {
  if (!Active() || IsEmpty()) return false;
  RecordBuffer b = ActiveBuffer();
  // Byte 0 of the image is the deletion mark that TypedToImage put there.
  return b != nullptr && b[0] != 0;
}

void TTzDataSet::SetDeleted(bool deleted) {
  if (deleted) {
    if (!IsEmpty()) Delete();
    return;
  }
  CheckActive();
  // A record being inserted is not in the table yet, so there is no mark to clear and the insert
  // is dropped instead.
  if (State() == DataSetState::Insert) {
    Cancel();
    return;
  }
  DataEventSend(DataEvent::CheckBrowseMode);
  DoBeforeRestore();
  // s_RestoreWithLock is given no record, so the engine must stand on the active one first.
  UpdateCursorPos();
  s_RestoreWithLock();
  SetState(DataSetState::Browse);
  Resync(false, false);
  DataEventSend(DataEvent::DataSetChange, kRecordsChanged);
  DoAfterRestore();
}

void TTzDataSet::DoBeforeRestore() {
  if (BeforeRestore) BeforeRestore(*this);
}
void TTzDataSet::DoAfterRestore() {
  if (AfterRestore) AfterRestore(*this);
}

void TTzDataSet::DirectOpenClose(bool) {
  // The argument plays no part here; the call just raises error 1103 on a closed dataset.
  if (!Active()) tz::EngineError(1103, "DataSet must be active. " + Name);
}

// ---------------------------------------------------------------- engine access

bool TTzDataSet::SelectArea(std::string_view routine) {
  // Area 0 means that no table is open. The result matters even after the error was raised: when
  // the call returns false, the caller must leave the engine alone.
  if (work_area_ == 0) {
    tz::EngineError(1103, "Datenbank ist nicht offen [" + Name + "." + std::string(routine) + "]");
    return false;
  }
  tz::Select(work_area_);
  tz::DbfEngineState.TransformSwitch = 0;
  return tz::Current() != nullptr;
}

CodePage TTzDataSet::TextCodePage() const {
  // Without an open table, texts count as code page 437.
  if (work_area_ == 0 || !tz::WorkAreas[work_area_]) return CodePage::Cp437;
  return tz::TableCodePage(*tz::WorkAreas[work_area_]);
}

TziResult TTzDataSet::EngineResult() const { return tz::DbfEngineConfig.LastErrorCode; }

void TTzDataSet::SyncCursor() {
  // A record being inserted has no position in the table, so its image is copied into the typed
  // record for the engine to see. In the other states it is enough to move the engine to the
  // active record.
  if (State() == DataSetState::Insert) {
    std::string reason;
    if (SelectArea("SyncCursor") && !ImageToTyped(ActiveBuffer(), reason, true))
      DatabaseError("Dataset error: " + reason);
  } else {
    UpdateCursorPos();
  }
}

void TTzDataSet::ResyncAfterCommand() {
  if (tz::DbfEngineConfig.LastErrorCode != 0) {
    CursorPosChanged();  // the engine may stand elsewhere now
    return;
  }
  if (State() == DataSetState::Edit || State() == DataSetState::Insert)
    SetState(DataSetState::Browse);
  // On an empty table the buffer is zeroed so no old record shows through, and both flags are set
  // so that a move in either direction stops at once. Otherwise the engine stands on a real record
  // and both flags must be cleared, or the next read would be refused.
  if (TziIsEmpty()) {
    if (RecordBuffer b = ActiveBuffer()) std::memset(b, 0, RecordBufferSize());
    at_begin_ = at_end_ = true;
    Resync(false, false);
  } else {
    at_begin_ = at_end_ = false;
    Resync(true, false);
  }
  DataEventSend(DataEvent::DataSetChange, kRecordsChanged);
  DoAfterScroll();
}

namespace {

// Puts the work area's typed record back as it was when the guard was made.
class TypedRecordKept {
 public:
  // Copies the record of the area selected at this moment, so SelectArea must run before the guard
  // is made.
  TypedRecordKept() {
    if (const tz::WorkArea* a = tz::Current(); a != nullptr && a->TypedRecord != nullptr)
      saved_.assign(a->TypedRecord, a->TypedRecord + a->TypedRecordSize);
    area_ = tz::GetCurrentArea();
  }
  ~TypedRecordKept() {
    tz::Select(area_);
    tz::WorkArea* a = tz::Current();
    // The size test keeps the copy within the record if the table was closed or replaced in the
    // meantime.
    if (a != nullptr && a->TypedRecord != nullptr && a->TypedRecordSize == saved_.size())
      std::memcpy(a->TypedRecord, saved_.data(), saved_.size());
  }
  TypedRecordKept(const TypedRecordKept&) = delete;
  TypedRecordKept& operator=(const TypedRecordKept&) = delete;

 private:
  std::vector<std::uint8_t> saved_;
  std::uint8_t area_ = 0;
};

}  // namespace

std::vector<Bookmark> TTzDataSet::ScanBookmarks() {
  if (!Active() || !SelectArea("ScanBookmarks")) return {};
  // The guard brings back the record's bytes and the selected area, not the engine's position.
  TypedRecordKept kept;
  return TTzPrimDataset::ScanBookmarks();
}

bool TTzDataSet::ReadRecordAt(const Bookmark& b, RecordBuffer image) {
  if (!Active() || !SelectArea("ReadRecordAt")) return false;
  TypedRecordKept kept;
  return TTzPrimDataset::ReadRecordAt(b, image);
}

void TTzDataSet::PostPending() {
  if (State() == DataSetState::Edit || State() == DataSetState::Insert) CheckBrowseMode();
}

std::string TTzDataSet::TziGetErrorText(TziResult code) {
  // The engine's text is consumed on reading: take it once.
  const std::string t = tz::LastErrorText();
  return t.empty() ? tz::ErrorText(code) : t;
}

// ---------------------------------------------------------------- record image

void TTzDataSet::TypedToImage(RecordBuffer image) {
  const std::uint8_t* typed = field_props_->TypedRecord;
  image[0] = typed[0] != 0 ? 1 : 0;
  for (std::size_t i = 0; i < field_props_->Fields.size(); ++i) {
    const TDTField& d = field_props_->Fields[i];
    const std::uint8_t* slot = typed + d.Offset;
    std::uint8_t* dst = image + field_positions_[i];
    switch (d.FieldType) {
      case 'C':
        // Capped at the field length, so a larger length byte cannot lead a reader of the image
        // past the field.
        dst[0] = std::min<std::uint8_t>(slot[0], static_cast<std::uint8_t>(d.Length));
        std::memcpy(dst + 1, slot + 1, d.Length);
        break;
      case 'D': {
        // A date is text behind a length byte in the typed record, of which at most 10 characters
        // are used, and a day number in the image. Empty text becomes 0, which TziGetFieldValue
        // reports as blank.
        const std::string_view text(reinterpret_cast<const char*>(slot + 1),
                                    std::min<std::size_t>(slot[0], 10));
        const double n = text.empty() ? 0.0 : tz::DateTextToDayNumber(text);
        std::memcpy(dst, &n, 8);
        break;
      }
      case 'N':
      case 'F':
        // Without decimals the 8 bytes are copied unchanged. With decimals the value passes
        // through text of that precision, so leftovers of binary arithmetic vanish:
        // 0.30000000000000004 with 2 decimals becomes 0.3.
        if (d.Decimals == 0) {
          std::memcpy(dst, slot, 8);
        } else {
          double v = 0;
          std::memcpy(&v, slot, 8);
          const std::string s = tz::FormatFixed(v, d.Decimals);
          double r = 0;
          if (!s.empty()) std::from_chars(s.data(), s.data() + s.size(), r);
          std::memcpy(dst, &r, 8);
        }
        break;
      case 'L':
        dst[0] = slot[0] != 0 ? 1 : 0;
        dst[1] = 0;
        break;
      case 'M':
        std::memcpy(dst, slot, 4);
        break;
      default:
        break;
    }
  }
}

bool TTzDataSet::ImageToTyped(const std::uint8_t* image, std::string& reason, bool all_fields) {
  tz::WorkArea* a = tz::Current();
  if (a == nullptr || a->TypedRecord == nullptr || field_props_ == nullptr) {
    reason = "Datenbank ist nicht offen [" + Name + "]";
    return false;
  }
  // All fields are converted in this copy, and the engine's record is overwritten at the very end.
  // A field that fails therefore leaves the typed record exactly as it was, with the cause in
  // reason.
  std::vector<std::uint8_t> scratch(a->TypedRecord, a->TypedRecord + a->TypedRecordSize);
  scratch[0] = image[0] != 0 ? 1 : 0;
  std::vector<std::uint8_t> stored;
  for (std::size_t i = 0; i < field_props_->Fields.size() && i < a->Fields.size(); ++i) {
    const TDTField& d = field_props_->Fields[i];
    const tz::FieldEntry& fe = a->Fields[i];
    std::uint8_t* slot = scratch.data() + d.Offset;
    const std::uint8_t* src = image + field_positions_[i];
    switch (d.FieldType) {
      case 'C':
        slot[0] = std::min<std::uint8_t>(src[0], static_cast<std::uint8_t>(d.Length));
        std::memcpy(slot + 1, src + 1, d.Length);
        break;
      case 'D': {
        double n = 0;
        std::memcpy(&n, src, 8);
        std::string text;
        if (n != 0) {
          // The range test is written as a negation so that NaN, which fails every comparison, is
          // refused too. A value with a fraction, such as one ending in .5, is no day either.
          if (!(n >= tz::kFirstDayNumber && n <= tz::kLastDayNumber) || n != std::floor(n)) {
            reason = std::string("Ungültiges Datum ["_l1) + d.Name + "]";
            return false;
          }
          text = tz::StoredDateToTyped(tz::DayNumberToDtos(n));
        }
        // The whole slot is cleared first, so no characters of an earlier date remain behind a
        // shorter or empty text.
        std::memset(slot, 0, tz::SlotSize(fe));
        slot[0] = static_cast<std::uint8_t>(text.size());
        std::memcpy(slot + 1, text.data(), text.size());
        break;
      }
      case 'N':
      case 'F':
        std::memcpy(slot, src, 8);
        break;
      case 'L':
        slot[0] = src[0] != 0 ? 1 : 0;
        break;
      case 'M':
        std::memcpy(slot, src, 4);
        break;
      default:
        break;
    }
    // The conversion serves purely as a check, and its bytes in stored are not used further.
    // Without all_fields, a field equal to the typed record is not checked, so an old value that
    // does not convert cannot block a change to another field.
    if (all_fields || !tz::SlotsEqual(fe, slot, a->TypedRecord + d.Offset)) {
      stored.assign(fe.Length, 0);
      std::string why;
      if (!tz::SlotToStored(fe, slot, stored.data(), why)) {
        reason = why + " [" + d.Name + "]";
        return false;
      }
    }
  }
  std::memcpy(a->TypedRecord, scratch.data(), scratch.size());
  return true;
}

// ---------------------------------------------------------------- primitives

bool TTzDataSet::TziIsEmpty() {
  // A closed table counts as empty. An open one is empty when the engine reports both ends at the
  // same time.
  if (!SelectArea("s_IsEmptyDbf")) return true;
  return tz::dBOF() && tz::dEOF();
}

TziResult TTzDataSet::TziSetToBegin() {
  if (!CanUseEngine()) return kTziOk;
  if (SelectArea("TziSetToBegin")) tz::GoTop();
  // The engine is on the first record, but the dataset counts as standing before it, so the next
  // TziGetNextRecord delivers this record instead of skipping it. TziSetToEnd mirrors this for
  // TziGetPriorRecord.
  at_begin_ = true;
  at_end_ = false;
  return kTziOk;
}

TziResult TTzDataSet::TziSetToEnd() {
  if (!CanUseEngine()) return kTziOk;
  if (SelectArea("TziSetToEnd")) tz::GoBottom();
  at_end_ = true;
  at_begin_ = false;
  return kTziOk;
}

TziResult TTzDataSet::TziOpen() {
  if (dbf_file_name_.empty()) return kTziNoFileName;
  field_props_.reset();
  record_size_ = 0;
  const std::uint8_t remembered = tz::GetCurrentArea();
  // The dataset's area number is 0 while it holds no table; the area really used is read back
  // after the open.
  tz::Select(work_area_);
  // The code is taken before going back to the remembered area and set again afterwards, since
  // that second Select may change it.
  if (const TziResult code = EngineResult(); code != 0) {
    tz::Select(remembered);
    tz::DbfEngineConfig.LastErrorCode = code;
    return code;
  }
  tz::DbfEngineState.TransformSwitch = 0;
  if (!TziOpenTable(dbf_file_name_) || tz::Current() == nullptr) {
    const TziResult code = EngineResult();
    // An open that failed without an engine code must still return an error, or the caller would
    // take it for a success.
    return code != 0 ? code : kTziOpenFailed;
  }
  tz::SetIgnoreDel(hide_deleted_);
  work_area_ = tz::GetCurrentArea();
  const tz::WorkArea& a = *tz::Current();
  field_props_ = std::make_unique<TDbfFieldProps>();
  // Points into the engine's work area and is not a copy, so it holds only while the table is
  // open; TziClose drops it with the field list.
  field_props_->TypedRecord = a.TypedRecord;
  for (int i = 0; i < a.FieldCount; ++i) {
    const tz::FieldEntry& f = a.Fields[i];
    field_props_->Fields.push_back({f.Name, f.Type, f.Length, f.Decimals,
                                    static_cast<std::uint16_t>(tz::SlotOffset(a.Fields, i + 1))});
  }
  return kTziOk;
}

TziResult TTzDataSet::TziClose() {
  if (work_area_ != 0) {
    tz::Select(work_area_);
    // The hook runs while the area is selected and the table is still open.
    CloseHook();
    tz::USE("", nullptr, 0);
  }
  work_area_ = 0;
  field_props_.reset();
  record_size_ = 0;
  return kTziOk;
}

int TTzDataSet::TziGetRecordCount() {
  if (!SelectArea("TziGetRecordCount")) return 0;
  return tz::RecCount();
}

TziResult TTzDataSet::TziForceReread() {
  // Skipping by 0 stays on the record and reads it again.
  if (SelectArea("TziForceReread")) tz::SKIP(0);
  return kTziOk;
}

TziResult TTzDataSet::TziAppendRecord(RecordBuffer b) {
  b[0] = 0;
  if (!SelectArea("TziAppendRecord")) return EngineResult();
  std::string reason;
  // All fields are checked, because the typed record holds no earlier state of this new record to
  // compare with.
  if (!ImageToTyped(b, reason, true)) DatabaseError("Dataset error: " + reason);
  s_AppendWithLock();
  // The dataset now stands on the appended record, so neither end applies.
  at_begin_ = at_end_ = false;
  return EngineResult();
}

TziResult TTzDataSet::TziDeleteRecord() {
  s_DeleteWithLock();
  return EngineResult();
}

TziResult TTzDataSet::TziInitRecord(RecordBuffer) {
  // Clears the engine's record; the buffer passed in is not touched here.
  if (SelectArea("TziInitRecord")) tz::ClearRecord();
  return kTziOk;
}

TziResult TTzDataSet::TziReplaceRecord(RecordBuffer b) {
  // At either flag the dataset has no current record although the engine stands on one, and
  // writing would change that record.
  if (at_begin_) return kTziAtBegin;
  if (at_end_) return kTziAtEnd;
  if (!SelectArea("TziReplaceRecord")) return EngineResult();
  std::string reason;
  if (!ImageToTyped(b, reason, false)) DatabaseError("Dataset error: " + reason);
  s_ReplaceWithLock();
  return EngineResult();
}

std::uint16_t TTzDataSet::TziGetRecordSize() {
  // Calculated once per opened table; TziOpen and TziClose set the size back to 0. The same pass
  // fills field_positions_, where byte 0 is kept for the deletion mark. A character field of
  // length 10, a number and a logical field get positions 1, 12 and 20, and the size is 22.
  if (record_size_ == 0 && field_props_) {
    std::uint32_t pos = 1;
    field_positions_.clear();
    for (const TDTField& f : field_props_->Fields) {
      field_positions_.push_back(static_cast<std::uint16_t>(pos));
      pos += ImageSize(f);
    }
    record_size_ = static_cast<std::uint16_t>(pos);
  }
  return record_size_;
}

TziResult TTzDataSet::TziGetRecord(RecordBuffer b, std::int32_t& recno) {
  if (at_begin_) return kTziAtBegin;
  if (at_end_) return kTziAtEnd;
  if (!SelectArea("TziGetRecord")) return EngineResult();
  // Without a buffer only the record number is wanted. With one, the record is read again first,
  // so the image shows what the table holds now.
  if (b != nullptr) {
    tz::SKIP(0);
    TypedToImage(b);
  }
  recno = tz::RecNo();
  return kTziOk;
}

TziResult TTzDataSet::TziGetNextRecord(RecordBuffer b, std::int32_t& recno) {
  if (at_end_) return kTziAtEnd;
  if (!SelectArea("TziGetNextRecord")) return EngineResult();
  // Standing before the first record, the engine is already on it; skipping by 1 would lose that
  // record, so it is read again in place.
  if (at_begin_) {
    tz::SKIP(0);
    at_begin_ = false;
  } else if (!tz::dEOF()) {
    tz::SKIP(1);
  }
  if (tz::dEOF()) {
    // Steps back from the end onto the last record, where TziGetPriorRecord expects the engine
    // when at_end_ is set. On an empty table both ends hold and there is nothing to step back to.
    if (!tz::dBOF()) tz::SKIP(-1);
    at_end_ = true;
    return kTziAtEnd;
  }
  if (b != nullptr) TypedToImage(b);
  recno = tz::RecNo();
  return kTziOk;
}

TziResult TTzDataSet::TziGetPriorRecord(RecordBuffer b, std::int32_t& recno) {
  if (at_begin_) return kTziAtBegin;
  if (!SelectArea("TziGetPriorRecord")) return EngineResult();
  if (at_end_) {
    tz::SKIP(0);
    at_end_ = false;
  } else if (!tz::dBOF()) {
    tz::SKIP(-1);
  }
  // No step forward is needed here, unlike at the other end: skipping back from the first record
  // leaves an xBase engine on that record and sets its begin mark.
  if (tz::dBOF()) {
    at_begin_ = true;
    return kTziAtBegin;
  }
  if (b != nullptr) TypedToImage(b);
  recno = tz::RecNo();
  return kTziOk;
}

TziResult TTzDataSet::TziGetFieldValue(const TField& f, RecordBuffer b, void* value, bool& blank) {
  blank = false;
  if (value == nullptr) return kTziOk;
  // The target must have room for DataSize bytes. Clearing it first makes the rest behind a
  // trimmed text, and the value of a blank date, 0.
  std::memset(value, 0, f.DataSize());
  // FieldNo counts from 1; at() throws for a number outside the list.
  const TDTField& d = field_props_->Fields.at(f.FieldNo - 1);
  const std::uint8_t* src = b + FieldPos(f.FieldNo);
  auto* out = static_cast<std::uint8_t*>(value);
  switch (d.FieldType) {
    case 'C': {
      const std::size_t n = std::min<std::size_t>(src[0], d.Length);
      const std::string t = tz::RTrim(std::string_view(reinterpret_cast<const char*>(src + 1), n));
      std::memcpy(out, t.data(), std::min<std::size_t>(t.size(), f.Size()));
      break;
    }
    case 'D': {
      double n = 0;
      std::memcpy(&n, src, 8);
      // Dates alone are reported as blank, since day number 0 means no date while 0 in a number
      // field is a value.
      blank = n == 0;
      if (!blank) std::memcpy(out, &n, 8);
      break;
    }
    default:
      std::memcpy(out, src, ImageSize(d));
      break;
  }
  return kTziOk;
}

TziResult TTzDataSet::TziSetFieldValue(const TField& f, RecordBuffer b, const void* value) {
  const TDTField& d = field_props_->Fields.at(f.FieldNo - 1);
  std::uint8_t* dst = b + FieldPos(f.FieldNo);
  // Cleared before the null test, so a null value leaves an empty text, a 0 or no date, and a
  // shorter text leaves nothing of the longer one before it.
  std::memset(dst, 0, ImageSize(d));
  if (value == nullptr) return kTziOk;
  const auto* in = static_cast<const std::uint8_t*>(value);
  switch (d.FieldType) {
    case 'C': {
      // Stops at the first zero byte or at the smaller of the two sizes, so a text that fills the
      // field needs no terminator.
      const std::size_t n =
          ::strnlen(static_cast<const char*>(value), std::min<std::size_t>(f.Size(), d.Length));
      dst[0] = static_cast<std::uint8_t>(n);
      std::memcpy(dst + 1, in, n);
      break;
    }
    case 'L':
      dst[0] = in[0] != 0 ? 1 : 0;
      break;
    default:
      std::memcpy(dst, in, ImageSize(d));
      break;
  }
  return kTziOk;
}

TziResult TTzDataSet::SafeGo(std::int32_t n) {
  if (!SelectArea("SafeGo")) return EngineResult();
  // A number outside the table, such as the 0 of a bookmark taken without a work area, leads to
  // the end of the table instead of an engine error.
  if (n >= 1 && n <= tz::RecCount()) {
    tz::GO(n);
    at_begin_ = at_end_ = false;
    return EngineResult();
  }
  return TziSetToEnd();
}

bool TTzDataSet::TziLocateRecord(std::string_view key_fields, const std::vector<FieldValue>& values,
                                 LocateOptions options, bool synchronise,
                                 RecordBuffer found_image) {
  if (!SelectArea("TziLocateRecord")) return false;
  // Each search value keeps its kind: text, floating number, integer or truth value. Anything else
  // is searched for as an empty text.
  std::vector<tz::LocateValueType> keys;
  for (const FieldValue& v : values) {
    if (const auto* s = std::get_if<std::string>(&v))
      keys.emplace_back(*s);
    else if (const auto* d = std::get_if<double>(&v))
      keys.emplace_back(*d);
    else if (const auto* i = std::get_if<std::int64_t>(&v))
      keys.emplace_back(*i);
    else if (const auto* l = std::get_if<bool>(&v))
      keys.emplace_back(*l);
    else
      keys.emplace_back(std::string());
  }
  const bool exact = !options.PartialKey;
  // The arguments choose between three behaviours: synchronise leaves the dataset on the record
  // found, a null found_image just answers whether there is one, and an image receives the record
  // while the engine goes back to its old place.
  if (synchronise) {
    const bool found = tz::LocateMulti(key_fields, keys, options.CaseInsensitive, exact, true);
    if (found) at_begin_ = at_end_ = false;
    return found;
  }
  if (found_image == nullptr)
    return tz::LocateMulti(key_fields, keys, options.CaseInsensitive, exact, false);
  // Load the found record into the caller's image, then stand where the dataset stood.
  const std::int32_t remembered = tz::RecNo();
  const bool found = tz::LocateMulti(key_fields, keys, options.CaseInsensitive, exact, true);
  if (found) {
    TypedToImage(found_image);
    // If the old record cannot be reached any more, the engine goes to the last one.
    if (!tz::GoIfValid(remembered)) tz::GoBottom();
  }
  CursorPosChanged();
  return found;
}

TziResult TTzDataSet::TziGotoBookmark(const std::uint8_t* b) {
  std::int32_t n = 0;
  // A bookmark is the record number in 4 raw bytes; copying them works at any address, whatever
  // its alignment.
  std::memcpy(&n, b, 4);
  return SafeGo(n);
}

TziResult TTzDataSet::TziSetToBookmark(std::uint8_t* b) {
  const std::int32_t n = SelectArea("TziSetToBookmark") ? tz::RecNo() : 0;
  std::memcpy(b, &n, 4);
  return kTziOk;
}

void TTzDataSet::TziCompareBookmarks(const std::uint8_t* a, const std::uint8_t* b, int& order) {
  std::int32_t x = 0, y = 0;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  // Compared and not subtracted, so distant numbers cannot overflow. The order is that of the
  // record numbers, not of an index.
  order = x < y ? -1 : (x > y ? 1 : 0);
}

// ---------------------------------------------------------------- dataset operations

void TTzDataSet::InternalInitFieldDefs() {
  if (!field_props_) DatabaseError(Name + ".DbfFields undefined. Set Active to TRUE");
  int no = 0;
  for (const TDTField& f : field_props_->Fields) {
    TFieldDef def;
    def.Name = f.Name;
    // Numbered from 1 in table order, which the field value methods rely on when they look up
    // FieldNo - 1.
    def.FieldNo = ++no;
    switch (f.FieldType) {
      case 'C':
        def.DataType = FieldType::String;
        def.Size = f.Length;
        break;
      case 'D':
        def.DataType = FieldType::Date;
        break;
      case 'M':
        def.DataType = FieldType::Memo;
        break;
      case 'L':
        def.DataType = FieldType::Boolean;
        break;
      default:
        // Number fields arrive here: length 5 without decimals becomes an Integer field, length 8
        // with 2 decimals a Float field.
        def.DataType = f.Decimals == 0 ? FieldType::Integer : FieldType::Float;
        break;
    }
    AddFieldDef(def);
  }
}

std::unique_ptr<TField> TTzDataSet::CreateFieldOfDef(const TFieldDef& def) {
  switch (def.DataType) {
    case FieldType::Date:
      return std::make_unique<TTzDateField>(def.Name);
    case FieldType::Float:
      return std::make_unique<TTzFloatField>(def.Name);
    case FieldType::Integer:
      return std::make_unique<TTzIntegerField>(def.Name);
    default:
      return TTzPrimDataset::CreateFieldOfDef(def);
  }
}

void TTzDataSet::InternalCancel() {
  if (RecordBuffer b = ActiveBuffer()) std::memset(b, 0, RecordBufferSize());
}

void TTzDataSet::Post() {
  if (State() != DataSetState::Edit && State() != DataSetState::Insert) return;
  TTzPrimDataset::Post();
  // If the engine shows no record after the post, the buffers must be brought in step, or the
  // dataset would go on showing the posted one.
  if (TziIsEmpty()) Resync(false, false);
}

void TTzDataSet::DoBeforeClose() {
  // A pending edit is posted before the table closes; only Cancel drops it.
  if (State() == DataSetState::Edit || State() == DataSetState::Insert) CheckBrowseMode();
  TTzPrimDataset::DoBeforeClose();
}

// ---------------------------------------------------------------- table creation

bool TTzDataSet::CreateTable() {
  if (DbfFields.empty()) {
    Ui().Message("", "FieldList.Count ist <= 0 beim Versuch, eine Datenbank zu erzeugen");
    return false;
  }
  std::vector<tz::FieldDef> defs;
  for (const std::string& line : DbfFields) {
    // A line has the form name,type,length,decimals, for example "NAME,C,20,0" with its three
    // commas. Any other count ends the creation without a message.
    if (std::count(line.begin(), line.end(), ',') != 3) return false;
    std::string items[4];
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
      const std::size_t comma = i < 3 ? line.find(',', from) : std::string::npos;
      // For the last item comma is npos, so the length is larger than what remains and substr
      // takes all up to the end of the line.
      items[i] = tz::AllTrim(std::string_view(line).substr(from, comma - from));
      from = comma + 1;
    }
    const std::string name = items[0].substr(0, 10);
    const char type = items[1].empty() ? ' ' : items[1][0];
    // Skipped before the numbers are read, so a line of type X may hold anything as length and
    // decimals.
    if (type == 'X') continue;
    int length = 0, decimals = 0;
    if (!ReadInt(items[2], length) || !ReadInt(items[3], decimals)) {
      Ui().Message("", "Invalid field definition for " + Name + ": " + line);
      return false;
    }
    const CorrectedFieldDef c = CorrectFieldDef(type, length, decimals);
    if (c.Changed) {
      char text[400];
      std::snprintf(text, sizeof text,
                    "Invalid field definition for %s: %s,%c,%d,%d. Will use corrected "
                    "definition: %s,%c,%d,%d",
                    Name.c_str(), name.c_str(), type, length, decimals, name.c_str(), c.Type,
                    c.Length, c.Decimals);
      Ui().Message("", text);
    }
    defs.push_back({name, c.Type, c.Length, c.Decimals});
  }
  ErrorHandlingOff off;
  // The file is created through a work area of its own, so the one the dataset may have open is
  // not used.
  tz::WorkArea scratch;
  tz::CreateDBF(scratch, dbf_file_name_, defs);
  return tz::DbfEngineConfig.LastErrorCode == 0;
}

}  // namespace tzds
