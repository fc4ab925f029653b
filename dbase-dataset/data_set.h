// The data-aware dataset base: record buffers, states, bookmarks, navigation, fields and
// data events. A descendant supplies the record-level operations (the Internal... and
// buffer operations); everything here works through them.
//
// Buffers form a window of BufferCount records around the active one (a grid asks for
// more than one); one more buffer serves inserts and fetches, and a calculation buffer
// serves lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dbase-dataset/fields.h"
#include "dbase-dataset/stream.h"

namespace tzds {

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

enum class GetMode { Current, Next, Prior };
enum class GetResult { OK, BOF, EOF_, Error };
enum class BookmarkFlag : std::uint8_t { Current = 0, BOF = 1, EOF_ = 2, Inserted = 3 };

// Events sent to the data listeners (grids, table models, navigators).
enum class DataEvent {
  FieldChange,      // info: the field number (calculated fields: 0)
  RecordChange,     // the active record's values changed
  DataSetChange,    // the buffer window was rebuilt
  DataSetScroll,    // info: rows scrolled
  LayoutChange,     // fields changed
  UpdateRecord,     // editors write their pending text into the fields
  UpdateState,      // the state changed
  CheckBrowseMode,  // editors finish before the dataset leaves edit
};

// Info of the DataSetChange sent after a post, a delete, a restore, a cancelled insert and
// a command's resynchronisation: the set or the order of the visible records may have
// changed, so views that list every record build their list again.
inline constexpr std::intptr_t kRecordsChanged = 1;

using Bookmark = std::vector<std::uint8_t>;  // empty = nil
using RecordBuffer = std::uint8_t*;

// A value handed to Locate and returned by Lookup.
using FieldValue = std::variant<std::monostate, std::string, double, std::int64_t, bool>;

struct LocateOptions {
  bool CaseInsensitive = false;
  bool PartialKey = false;
};

struct TFieldDef {
  std::string Name;
  FieldType DataType = FieldType::String;
  int Size = 0;
  int FieldNo = 0;
  bool Required = false;
};

class TDataSet : public TFieldStore {
 public:
  using Notify = std::function<void(TDataSet&)>;

  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  std::string Name;  // the component name (used in messages and as alias)

  // Opening and closing.
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool on);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  DataSetState State() const { return state_; }

  // Navigation.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return active_count_ == 0 && Active(); }
  virtual int GetRecordCount();
  virtual int GetRecNo();
  virtual void SetRecNo(int n);
  void Refresh();
  void Resync(bool exact, bool center);

  // Editing.
  void Edit();
  void Insert();
  void Append();
  virtual void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();
  void UpdateRecord();
  bool Modified() const { return modified_; }
  bool CanModify() { return GetCanModify(); }

  // Bookmarks.
  Bookmark GetBookmark();
  void GotoBookmark(const Bookmark& b);
  virtual bool BookmarkValid(const Bookmark& b);
  virtual int CompareBookmarks(const Bookmark& a, const Bookmark& b);

  // Searching.
  virtual bool Locate(std::string_view key_fields, const std::vector<FieldValue>& values,
                      LocateOptions options);
  virtual std::vector<FieldValue> Lookup(std::string_view key_fields,
                                         const std::vector<FieldValue>& values,
                                         std::string_view result_fields);
  bool FindFirst() { return FindRecord(true, true); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }
  bool FindLast() { return FindRecord(true, false); }
  bool Found() const { return found_; }
  virtual bool IsSequenced() { return true; }

  // The stream over a BLOB field's contents in the active record; a dataset without BLOB
  // streams raises EDatasetError.
  virtual std::unique_ptr<TStream> CreateBlobStream(TField& field, BlobStreamMode mode);

  // Fields. Fields added before opening stay (persistent fields, calculated ones among
  // them); without any, the dataset makes one per field definition at open and frees
  // them at close.
  TField& AddField(std::unique_ptr<TField> f);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int i) const { return *fields_.at(i); }
  // Name compared without regard to case.
  TField* FindField(std::string_view name) const;
  TField& FieldByName(std::string_view name) const;
  const std::vector<TFieldDef>& FieldDefs() const { return field_defs_; }

  // Field data (used by the fields).
  bool GetFieldData(const TField& f, void* buffer) override = 0;
  void SetFieldData(TField& f, const void* buffer) override = 0;

  // Buffer window for grids and table models.
  void SetBufferCount(int n);
  int BufferCount() const { return buffer_count_; }
  int BufferedRecords() const { return active_count_; }
  int ActiveRecord() const { return active_record_; }
  // Makes buffer i the active one for reading fields (a view drawing row i); answers the
  // previous index.
  int SetActiveRecordIndex(int i);
  RecordBuffer ActiveBuffer() const;

  // Listeners of data events; answers an id for RemoveDataListener.
  int AddDataListener(std::function<void(DataEvent, std::intptr_t)> listener);
  void RemoveDataListener(int id);
  void DataEventSend(DataEvent e, std::intptr_t info = 0);

  bool AutoCalcFields = true;
  Notify BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit,
      AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete,
      BeforeScroll, AfterScroll, OnCalcFields, OnNewRecord;

 protected:
  // Record-level operations of the descendant.
  virtual RecordBuffer AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(RecordBuffer& b) = 0;
  virtual GetResult GetRecord(RecordBuffer b, GetMode mode, bool check) = 0;
  virtual int GetRecordSize() = 0;
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalPost() = 0;
  virtual void InternalCancel() {}
  virtual void InternalRefresh() {}
  virtual void InternalInitRecord(RecordBuffer b) = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual void InternalSetToRecord(RecordBuffer b) = 0;
  virtual void InternalGotoBookmark(const std::uint8_t* b) = 0;
  virtual void InternalHandleException();
  virtual bool IsCursorOpen() = 0;
  virtual BookmarkFlag GetBookmarkFlag(RecordBuffer b) = 0;
  virtual void SetBookmarkFlag(RecordBuffer b, BookmarkFlag f) = 0;
  virtual void GetBookmarkData(RecordBuffer b, std::uint8_t* data) = 0;
  virtual void SetBookmarkData(RecordBuffer b, const std::uint8_t* data) = 0;
  virtual int BookmarkSize() const = 0;
  virtual void ClearCalcFields(RecordBuffer b) { (void)b; }
  virtual bool GetCanModify() { return true; }
  virtual std::unique_ptr<TField> CreateFieldOfDef(const TFieldDef& def);
  virtual void OpenCursor();
  virtual void CloseCursor();
  virtual bool FindRecord(bool restart, bool forward);

  virtual void DoOnNewRecord();
  virtual void DoAfterScroll();
  virtual void DoAfterCancel();
  virtual void DoBeforeClose();
  void DoBeforeScroll();

  // Helpers for descendants.
  void CheckActive() const;
  void CheckCanModify();
  void SetState(DataSetState s);
  DataSetState SetTempState(DataSetState s, RecordBuffer calc);
  void RestoreState(DataSetState s);
  void ClearBuffers();
  void ActivateBuffers();
  void UpdateCursorPos();
  void CursorPosChanged() { current_record_ = -1; }
  void GetCalcFields(RecordBuffer b);
  void CreateFields();
  void DestroyDefaultFields();
  void BindFields(bool binding);
  bool DefaultFields() const { return default_fields_; }
  void SetModified(bool m) { modified_ = m; }
  void InitFieldDefsFresh() { field_defs_.clear(); }
  void AddFieldDef(TFieldDef d) { field_defs_.push_back(std::move(d)); }
  void SetFound(bool f) { found_ = f; }
  void SetBof(bool b) { bof_ = b; }
  void SetEof(bool e) { eof_ = e; }
  RecordBuffer CalcBuffer() const { return temp_calc_ ? temp_calc_ : calc_buffer_; }
  RecordBuffer TempBuffer() const { return buffers_.empty() ? nullptr : buffers_[active_count_]; }
  int CalcFieldsSize() const { return calc_fields_size_; }
  int BlobFieldCount() const;
  // Frees every buffer (a destructor's last step; virtual calls resolve to the caller's level).
  void ReleaseBuffers() {
    ClearBuffers();
    SetBufListSize(0);
    buffer_count_ = 0;
  }
  // Sets up the buffer list after InternalOpen (the record size is known by then).
  void UpdateBufferCount();

 private:
  void DoInternalOpen();
  void StartInsert();
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  void SetCurrentRecord(int index);
  void MoveBuffer(int from, int to);
  void SetBufListSize(int n);
  void FreeFieldBuffers() {}
  void Fire(const Notify& n) {
    if (n) n(*this);
  }

  DataSetState state_ = DataSetState::Inactive;
  std::vector<RecordBuffer> buffers_;
  RecordBuffer calc_buffer_ = nullptr;
  RecordBuffer temp_calc_ = nullptr;  // calculation buffer during a temporary state
  int buffer_count_ = 0;
  int active_count_ = 0;  // records held in the window
  int active_record_ = 0;
  int current_record_ = -1;  // window index where the cursor stands (-1 unknown)
  bool bof_ = true, eof_ = true;
  bool modified_ = false;
  bool found_ = false;
  bool default_fields_ = false;
  int calc_fields_size_ = 0;
  int wanted_buffers_ = 1;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TFieldDef> field_defs_;
  struct Listener {
    int id;
    std::function<void(DataEvent, std::intptr_t)> fn;
  };
  std::vector<Listener> listeners_;
  int next_listener_ = 1;
};

}  // namespace tzds
