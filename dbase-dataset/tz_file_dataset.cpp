#include "dbase-dataset/tz_file_dataset.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "base/prompt_ui.h"
#include "dbase-index/memo_file.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_rebuild.h"
#include "dbase-index/ndx_walk.h"
#include "dbase-index/semaphore.h"
#include "dbase-dataset/dataset_error.h"
#include "dbase/engine_config.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/progress.h"
#include "dbase/record_lock.h"
#include "dbase/search.h"
#include "dbase/table_open.h"
#include "dbase/transfer.h"
#include "dbase/work_area.h"

namespace tzds {

const std::string_view kChangedElsewhereQuestion =
    "Der Datensatz wurde inzwischen von einem anderen Programm ge\xE4ndert. Trotzdem speichern ?";
const std::string_view kChangedElsewhereKept =
    "Der Datensatz wurde inzwischen von einem anderen Programm ge\xE4ndert. Diese \xC4nderung "
    "wurde nicht gespeichert.";

namespace {

constexpr std::size_t kMaxKeyText = 100;

// The two open settings of the engine, put back as they were on every way out.
class OpenSettings {
 public:
  OpenSettings()
      : fix_(tz::DbfEngineConfig.FixRecCountOnOpen), mode_(tz::DbfEngineConfig.ReadOnlyOpenMode) {}
  ~OpenSettings() {
    tz::DbfEngineConfig.FixRecCountOnOpen = fix_;
    tz::DbfEngineConfig.ReadOnlyOpenMode = mode_;
  }
  void RestoreFixRecCount() const { tz::DbfEngineConfig.FixRecCountOnOpen = fix_; }
  OpenSettings(const OpenSettings&) = delete;
  OpenSettings& operator=(const OpenSettings&) = delete;

 private:
  std::uint8_t fix_;
  std::uint16_t mode_;
};

// An index routine run with the engine's error handling off: it raises ETzError after
// recording its error, which stays the last error for the caller to read.
template <typename F>
std::uint16_t Attempt(F&& f) {
  try {
    f();
  } catch (const tz::ETzError&) {
  }
  return tz::DbfEngineConfig.LastErrorCode;
}

void ClearEngineError() {
  tz::DbfEngineConfig.LastErrorCode = 0;
  tz::DbfEngineConfig.PendingErrorCode = 0;
  tz::DbfEngineConfig.LastErrorMessage.clear();
}

struct IndexLine {
  int Slot = 0;
  std::string File, Expression;
};

// "slot, file, expression": the expression is the rest of the line.
IndexLine ParseIndexLine(std::string_view line) {
  IndexLine r;
  const std::size_t c1 = line.find(',');
  const std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(',', c1 + 1);
  const std::string slot = tz::AllTrim(line.substr(0, c1));
  std::from_chars(slot.data(), slot.data() + slot.size(), r.Slot);
  if (c1 != std::string_view::npos)
    r.File = tz::AllTrim(line.substr(c1 + 1, c2 == std::string_view::npos ? c2 : c2 - c1 - 1));
  if (c2 != std::string_view::npos)
    r.Expression = tz::AllTrim(line.substr(c2 + 1)).substr(0, kMaxKeyText);
  return r;
}

std::string KeyText(const FieldValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* d = std::get_if<double>(&v)) return FormatFloatText(*d, '.');
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* l = std::get_if<bool>(&v)) return *l ? "T" : "F";
  return {};
}

}  // namespace

TTzFileDataSet::TTzFileDataSet() = default;
TTzFileDataSet::~TTzFileDataSet() = default;

void TTzFileDataSet::SetExclusive(bool on) {
  const bool changed = on != exclusive_;
  exclusive_ = on;
  if (changed && Active()) {
    Close();
    Open();
  }
}

// ---------------------------------------------------------------- opening

bool TTzFileDataSet::TziOpenTable(const std::string& name) {
  if (CreateIfNotFound && !tz::FileExistsStr(DbfFileName()) && !CreateTable()) {
    Ui().Message("", "Konnte \"" + DbfFileName() + "\" nicht erzeugen");
  }
  std::string command = name;
  if (exclusive_) command += " EXCLUSIVE";
  if (const std::string alias = tz::AllTrim(Name); !alias.empty()) command += " ALIAS " + alias;

  OpenSettings settings;
  tz::DbfEngineConfig.FixRecCountOnOpen = AutoFixRecCount ? 1 : 0;
  if (ReadOnly)
    tz::DbfEngineConfig.ReadOnlyOpenMode =
        exclusive_ ? tz::kModeReadOnlyExclusive : tz::kModeReadOnlyShared;
  tz::USE(command, nullptr, 0);
  settings.RestoreFixRecCount();
  if (tz::DbfEngineConfig.LastErrorCode != 0 || tz::Current() == nullptr) return false;
  if (OpenIndexList()) return true;
  // The dataset does not open: neither does its table stay open.
  const std::uint16_t code = tz::DbfEngineConfig.LastErrorCode;
  tz::CloseArea();
  tz::DbfEngineConfig.LastErrorCode = code;
  return false;
}

bool TTzFileDataSet::OpenIndexList() {
  std::uint16_t code = 0;
  std::string message;
  {
    ErrorHandlingOff off;
    const std::string table = tz::Current()->FileName;
    bool ok = false;
    try {
      ok = RunIndexList(table);
    } catch (const tz::ETzError&) {
    }
    if (!ok) {
      code = tz::DbfEngineConfig.LastErrorCode;
      message = tz::DbfEngineConfig.LastErrorMessage;
      tz::CloseAllIndexes();
      if (code == 0) code = 254;
    }
  }
  if (code == 0) return true;
  // Handling is back as the caller had it: the error goes to its handler now.
  tz::EngineError(code, message);
  return false;
}

bool TTzFileDataSet::RunIndexList(const std::string& table) {
  if (IndexList.empty()) return true;
  TCreateIndexType mode = CreateIndex;
  if (mode == TCreateIndexType::ciAlways || mode == TCreateIndexType::ciVerifyHeader) {
    // No rebuilds while others use the table; a semaphore file of an earlier day is a
    // leftover.
    const std::string sem = tz::SemaphoreFileName(table);
    if (tz::FileExistsStr(sem)) {
      if (!tz::FileDatedToday(sem))
        ::unlink(sem.c_str());
      else
        mode = TCreateIndexType::ciNotFound;
    }
  }
  const std::uint8_t area = tz::GetCurrentArea();
  for (const std::string& text : IndexList) {
    const IndexLine line = ParseIndexLine(text);
    std::uint16_t code = 0;
    switch (mode) {
      case TCreateIndexType::ciNotFound:
      case TCreateIndexType::ciNever:
        code = Attempt([&] { tz::Set_Index_ToLFN(line.File, 1); });
        break;
      case TCreateIndexType::ciAlways:
        code = 2;
        break;
      case TCreateIndexType::ciVerifyHeader: {
        std::int32_t stamped = -1;
        code = Attempt([&] { stamped = tz::IndexHeaderRecCount(line.File); });
        ClearEngineError();
        code = 2;
        if (stamped >= 0 && stamped == tz::RecCount())
          code = Attempt([&] { tz::Set_Index_ToLFN(line.File, 1); });
        break;
      }
    }
    if (mode != TCreateIndexType::ciNever && (code == 2 || code == 222 || code == 223)) {
      ClearEngineError();
      tz::CloseAllIndexes();
      bool can_make = true;
      if (OnBeforeMakeIndex) OnBeforeMakeIndex(line.File, can_make);
      tz::Select(area);
      if (can_make && BuildIndex(line.File, line.Expression))
        Attempt([&] { tz::Set_Index_ToLFN(line.File, 1); });
    }
    tz::Select(area);
    if (tz::DbfEngineConfig.LastErrorCode != 0) return false;
    tz::CloseAllIndexes();
  }
  // In slot order: opening a slot other than 1 puts order 1 in control, which must be open.
  std::vector<IndexLine> lines;
  for (const std::string& text : IndexList) lines.push_back(ParseIndexLine(text));
  std::stable_sort(lines.begin(), lines.end(),
                   [](const IndexLine& a, const IndexLine& b) { return a.Slot < b.Slot; });
  for (const IndexLine& line : lines)
    if (Attempt([&] { tz::Set_Index_ToLFN(line.File, line.Slot); }) != 0) return false;
  return true;
}

bool TTzFileDataSet::BuildIndex(const std::string& file, const std::string& expression) {
  {
    std::unique_ptr<tz::ProgressDisplay> display;
    if (ShowProgress) display = tz::OpenProgressDisplay("Indexing " + file + "...");
    // The display and the build's progress procedure go on every way out.
    struct Cleanup {
      std::unique_ptr<tz::ProgressDisplay>& display;
      ~Cleanup() {
        tz::SetIndexProgress(nullptr, 0);
        display.reset();
      }
    } cleanup{display};
    if (display) tz::SetIndexProgress([d = display.get()] { d->StepProgress(); }, 100);
    Attempt([&] { tz::MakeIndexWithOptions(expression, file); });
  }
  const std::uint16_t code = tz::DbfEngineConfig.LastErrorCode;
  const std::string message = tz::DbfEngineConfig.LastErrorMessage;
  if (OnAfterMakeIndex) OnAfterMakeIndex(file);
  if (code != 0) {
    tz::DbfEngineConfig.LastErrorCode = code;
    tz::DbfEngineConfig.LastErrorMessage = message;
  }
  return code == 0;
}

// ---------------------------------------------------------------- locked writes

void TTzFileDataSet::s_AppendWithLock() { LockedWrite(Write::Append); }
void TTzFileDataSet::s_DeleteWithLock() { LockedWrite(Write::Delete); }
void TTzFileDataSet::s_RestoreWithLock() { LockedWrite(Write::Restore); }
void TTzFileDataSet::s_ReplaceWithLock() { LockedWrite(Write::Replace); }

void TTzFileDataSet::LockedWrite(Write what) {
  if (!CanModify()) return;
  struct Kind {
    const char* routine;
    const char* name;
    TTzLockFailedEvent TTzFileDataSet::*event;
  };
  static const Kind kinds[] = {
      {"s_AppendWithLock", "Insert", &TTzFileDataSet::OnALockFailedOnInsert},
      {"s_DeleteWithLock", "Delete", &TTzFileDataSet::OnRLockFailedOnDelete},
      {"s_RestoreWithLock", "Restore", &TTzFileDataSet::OnRLockFailedOnRestore},
      {"s_ReplaceWithLock", "Post", &TTzFileDataSet::OnRLockFailedOnPost},
  };
  const Kind& k = kinds[static_cast<int>(what)];
  bool retry = false;
  do {
    if (!SelectArea(k.routine)) return;
    retry = false;
    if (what == Write::Append ? tz::ALock() : tz::RLock()) {
      switch (what) {
        case Write::Append:
          tz::Append();
          break;
        case Write::Delete:
          tz::DeleteRec();
          break;
        case Write::Restore:
          tz::RecallRec();
          break;
        case Write::Replace:
          if (KeepsChangeElsewhere(retry)) {
            if (retry) continue;
            return;
          }
          tz::Replace();
          break;
      }
      // Moving off a record that is no longer visible releases the locks as well.
      if (what == Write::Restore || tz::DbfEngineConfig.LastErrorCode != 0 ||
          !tz::LeaveInvisibleRecord())
        tz::Unlock();
      return;
    }
    if (const TTzLockFailedEvent& event = this->*k.event) event(*this, retry);
    if (!retry) DatabaseError(std::string("Sperren fehlgeschlagen [") + k.name + "]");
  } while (retry);
}

void TTzFileDataSet::InternalEdit() {
  TTzCDataSet::InternalEdit();  // reads the record afresh
  edit_base_.clear();
  edit_record_ = 0;
  changed_since_shown_ = false;
  // Nobody else writes a table open exclusively.
  const tz::WorkArea* a = tz::Current();
  if (a == nullptr || a->Exclusive || tz::DbfEngineConfig.LastErrorCode != 0) return;
  edit_base_ = a->RecordBuffer;
  edit_record_ = a->CurrentRecord;
  // The user began with the record as a view showed it: a change another program made
  // after the showing, before this read, is one the user has not seen either.
  const std::vector<std::uint8_t>& shown = ShownRecord();
  RecordBuffer now = ActiveBuffer();
  changed_since_shown_ = !shown.empty() && now != nullptr &&
                         std::memcmp(shown.data(), now, shown.size()) != 0;
}

bool TTzFileDataSet::KeepsChangeElsewhere(bool& retry) {
  if (edit_record_ == 0 || edit_record_ != tz::RecNo()) return false;
  std::vector<std::uint8_t> stored;
  if (!tz::StoredRecord(stored)) {
    tz::Unlock();
    return true;
  }
  if (stored == edit_base_ && !changed_since_shown_) return false;
  // The user decides without the record locked.
  tz::Unlock();
  const std::optional<bool> save = Ui().AskJaNein(kChangedElsewhereQuestion, false);
  if (save && *save) {
    // Checked again under the lock: the other program may write once more meanwhile.
    edit_base_ = std::move(stored);
    changed_since_shown_ = false;
    retry = true;
    return true;
  }
  if (!save) Ui().Message("", kChangedElsewhereKept);
  edit_base_.clear();
  edit_record_ = 0;
  changed_since_shown_ = false;
  return true;
}

// ---------------------------------------------------------------- index commands

tz::KeyMaker TTzFileDataSet::KeyCallback(int entry) {
  return [this, entry](std::uint8_t) {
    std::string key;
    const TKeyMakerProc& maker = key_makers_[entry];
    if (!maker) return key;
    RecordBuffer b = ActiveBuffer();
    if (b == nullptr || FieldProps() == nullptr) {
      maker(key);
      return key;
    }
    // The maker reads the engine's record through the dataset's fields.
    SaveBuffer.assign(b, b + RecordBufferSize());
    struct Restore {
      std::vector<std::uint8_t>& saved;
      RecordBuffer b;
      ~Restore() { std::memcpy(b, saved.data(), saved.size()); }
    } restore{SaveBuffer, b};
    TypedToImage(b);
    maker(key);
    return key;
  };
}

void TTzFileDataSet::IndexOn(std::string_view expression, std::string_view index_file) {
  PostPending();
  if (!SelectArea("IndexOn")) return;
  tz::Index_On(expression, index_file);
  ResyncAfterCommand();
}

void TTzFileDataSet::IndexOnCB(std::string_view index_file, TKeyMakerProc key_maker) {
  PostPending();
  if (!SelectArea("IndexOnCB")) return;
  key_makers_[0] = std::move(key_maker);
  tz::Index_OnCB(index_file, KeyCallback(0));
  ResyncAfterCommand();
}

void TTzFileDataSet::SetIndexTo(std::string_view index_files) {
  PostPending();
  if (!SelectArea("SetIndexTo")) return;
  UpdateCursorPos();
  tz::Set_Index_To(index_files);
  ResyncAfterCommand();
}

void TTzFileDataSet::SetIndexToCB(std::string_view index_file, int slot, TKeyMakerProc key_maker) {
  PostPending();
  if (!SelectArea("SetIndexToCB")) return;
  UpdateCursorPos();
  tz::KeyMaker callback;
  if (slot >= 1 && slot <= tz::kIndexSlots) {
    key_makers_[slot] = std::move(key_maker);
    callback = KeyCallback(slot);
  }
  tz::Set_Index_ToCB(index_file, slot, callback);
  ResyncAfterCommand();
}

void TTzFileDataSet::SetIndexToLFN(std::string_view index_file, int slot) {
  PostPending();
  if (!SelectArea("SetIndexToLFN")) return;
  UpdateCursorPos();
  tz::Set_Index_ToLFN(index_file, slot);
  ResyncAfterCommand();
}

bool TTzFileDataSet::Find(std::string_view key) { return FindKey(key, false); }
bool TTzFileDataSet::FindExact(std::string_view key) { return FindKey(key, true); }

bool TTzFileDataSet::FindKey(std::string_view key, bool exact) {
  PostPending();
  if (!SelectArea(exact ? "FindExact" : "Find")) return false;
  {
    struct ExactSwitch {
      bool restore;
      std::uint8_t was;
      ~ExactSwitch() {
        if (restore && was == 0) tz::ExactFindOff();
      }
    } exact_switch{exact, exact ? tz::ExactFindOn() : std::uint8_t{0}};
    tz::Find(key.substr(0, kMaxKeyText));
  }
  const bool found = tz::IndexFound != 0;
  if (tz::dEOF())
    Last();
  else
    ResyncAfterCommand();
  tz::IndexFound = found ? 1 : 0;
  return found;
}

// ---------------------------------------------------------------- other commands

bool TTzFileDataSet::ALock() { return SelectArea("ALock") && tz::ALock(); }
bool TTzFileDataSet::FLock() { return SelectArea("FLock") && tz::FLock(); }
void TTzFileDataSet::UnLock() {
  if (SelectArea("UnLock")) tz::Unlock();
}

std::string TTzFileDataSet::Peek(std::uint8_t field, std::int32_t record) {
  if (!SelectArea("Peek")) return {};
  return tz::Peek(field, record);
}

void TTzFileDataSet::AppendFromDelimited(std::string_view file_name) {
  PostPending();
  if (!SelectArea("AppendFromDelimited")) return;
  UpdateCursorPos();
  tz::AppendFromDelimited(file_name, ShowProgress);
  ResyncAfterCommand();
}

void TTzFileDataSet::CopyToDelimited(std::string_view file_name) {
  if (!SelectArea("CopyToDelimited")) return;
  UpdateCursorPos();
  const std::int32_t remembered = tz::RecNo();
  tz::CopyToDelimited(file_name);
  const std::uint16_t code = tz::DbfEngineConfig.LastErrorCode;
  const std::string message = tz::DbfEngineConfig.LastErrorMessage;
  if (remembered >= 1 && remembered <= tz::RecCount()) tz::GO(remembered);
  CursorPosChanged();
  if (code != 0) {  // the caller reads the export's error
    tz::DbfEngineConfig.LastErrorCode = code;
    tz::DbfEngineConfig.LastErrorMessage = message;
  }
}

bool TTzFileDataSet::IsSequenced() {
  if (!SelectArea("IsSequenced")) return true;
  return tz::IndexInSlot(1) == nullptr || tz::InNaturalOrder();
}

bool TTzFileDataSet::Locate(std::string_view key_fields, const std::vector<FieldValue>& values,
                            LocateOptions options) {
  if (!SelectArea("Locate")) return false;
  if (tz::IndexInSlot(1) == nullptr || tz::InNaturalOrder())
    return TTzCDataSet::Locate(key_fields, values, options);
  // The controlling index decides; the field names and the case option are not used.
  std::string key;
  for (const FieldValue& v : values) key += KeyText(v);
  return options.PartialKey ? Find(key) : FindExact(key);
}

// ---------------------------------------------------------------- BLOB streams

// The stream over one memo field of a file dataset's active record, on the BLOB
// descriptor of the table's memo file. A write or read-write stream starts a new memo at
// once and puts its block number into the active record; closing it stores the memo and
// carries the record into the table's typed record (a stream closed without writing
// empties the memo). The dataset posts the record.
class TTzBlobStream : public TStream {
 public:
  TTzBlobStream(TField& field, BlobStreamMode mode);
  ~TTzBlobStream() override;
  TTzBlobStream(const TTzBlobStream&) = delete;
  TTzBlobStream& operator=(const TTzBlobStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;

 private:
  void Close();
  void CarryRecord();

  TField& field_;
  TTzFileDataSet& dataset_;
  bool modified_ = false;
  bool empty_ = false;  // a read stream over a record without a memo
  BlobStreamMode mode_;
};

namespace {

TTzFileDataSet& FileDataSetOf(TField& field) {
  auto* ds = dynamic_cast<TTzFileDataSet*>(field.DataSet());
  if (ds == nullptr) DatabaseError("Kein BLOB-Zugriff: " + field.FieldName());
  return *ds;
}

}  // namespace

TTzBlobStream::TTzBlobStream(TField& field, BlobStreamMode mode)
    : field_(field),
      dataset_(FileDataSetOf(field)),
      mode_(field.Kind == FieldKind::Data ? mode : BlobStreamMode::Read) {
  dataset_.DirectOpenClose(true);
  if (!dataset_.SelectArea("CreateBlobStream") || field.Kind != FieldKind::Data) return;
  const std::int32_t block = dataset_.MemoReference(field);
  if (mode_ == BlobStreamMode::Read) {
    // A record without a memo reads as empty (block 0 is the memo file's header).
    empty_ = block == 0;
    if (!empty_) tz::CreateBlobDescriptor(true, block, tz::kBlobRead);
  } else {
    // The record refers to the new memo before its first byte is written.
    dataset_.SetMemoReference(field, tz::CreateBlobDescriptor(true, block, tz::kBlobWrite));
  }
}

TTzBlobStream::~TTzBlobStream() {
  try {
    Close();
  } catch (const std::exception& e) {
    Ui().Message("", e.what());
  } catch (...) {
  }
}

void TTzBlobStream::Close() {
  if (dataset_.SelectArea("DestroyBlobStream")) {
    if (mode_ != BlobStreamMode::Read) {
      try {
        CarryRecord();
      } catch (...) {
        // The memo file's lock goes with the descriptor, also when the record stays as it was.
        tz::Select(dataset_.WorkArea());
        tz::DestroyBlobDescriptor();
        throw;
      }
    }
    tz::DestroyBlobDescriptor();
  }
  if (modified_) {
    // A listener's failure is shown, never thrown out of the stream's end.
    try {
      dataset_.DataEventSend(DataEvent::FieldChange, field_.FieldNo);
    } catch (const std::exception& e) {
      Ui().Message("", e.what());
    }
  }
  dataset_.DirectOpenClose(false);
}

// Write mode: an unwritten stream empties the memo, then the active buffer goes into the
// typed record, entering edit first.
void TTzBlobStream::CarryRecord() {
  if (!modified_ && dataset_.MemoReference(field_) != 0) {
    dataset_.SetMemoReference(field_, 0);  // closed unwritten: the memo is emptied
    modified_ = true;
  }
  const DataSetState s = dataset_.State();
  if (s != DataSetState::Edit && s != DataSetState::Insert) {
    // Entering edit reads the record again: keep the reference this stream set.
    const std::int32_t block = dataset_.MemoReference(field_);
    dataset_.Edit();
    dataset_.SetMemoReference(field_, block);
  }
  std::string reason;
  if (dataset_.SelectArea("DestroyBlobStream") &&
      !dataset_.ImageToTyped(dataset_.ActiveBuffer(), reason, false))
    Ui().Message("", "Dataset error: " + reason);
}

std::int64_t TTzBlobStream::Read(void* buffer, std::int64_t count) {
  if (empty_ || !dataset_.SelectArea("ReadBlobStream")) return 0;
  return tz::ReadBlobStream(buffer, count);
}

std::int64_t TTzBlobStream::Write(const void* buffer, std::int64_t count) {
  if (!dataset_.SelectArea("WriteBlobStream")) return 0;
  const std::int64_t n = tz::WriteBlobStream(buffer, count);
  if (n > 0) modified_ = true;
  return n;
}

std::int64_t TTzBlobStream::Seek(std::int64_t offset, int origin) {
  if (empty_ || !dataset_.SelectArea("SeekBlobStream")) return 0;
  return tz::SeekBlobStream(offset, origin);
}

std::unique_ptr<TStream> TTzFileDataSet::CreateBlobStream(TField& field, BlobStreamMode mode) {
  return std::make_unique<TTzBlobStream>(field, mode);
}

std::int32_t TTzFileDataSet::MemoReference(const TField& f) {
  RecordBuffer b = ActiveBuffer();
  if (b == nullptr || f.FieldNo < 1) return 0;
  std::int32_t block = 0;
  bool blank = false;
  TziGetFieldValue(f, b, &block, blank);
  return block;
}

void TTzFileDataSet::SetMemoReference(const TField& f, std::int32_t block) {
  RecordBuffer b = ActiveBuffer();
  if (b != nullptr && f.FieldNo >= 1) TziSetFieldValue(f, b, &block);
}

}  // namespace tzds
