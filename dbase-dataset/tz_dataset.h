// The dataset over one work area of the engine. It selects its work area before each
// engine call, converts between the area's typed record and its record image, builds the
// field definitions from the table's fields and creates a table from field-definition
// lines. Opening the table file and the locked writes belong to a descendant.
//
// Record image: the deletion flag (1 byte), then per field in table order
//   C              length + 1  length byte, characters
//   D              8           double day number (0 = empty)
//   M              4           the memo reference
//   L              2           first byte: the logical value
//   N, F  dec = 0  8           int64
//   N, F  dec > 0  8           double, rounded to the field's decimals
//
// Engine errors: with the engine's error handling on (its default) an engine error halts:
// in the program the halt leaves the dataset's operation at once for the command's entry
// point; under a halt handler that records it the engine routine returns, and the dataset
// stops the operation and does not resynchronise. A value the table cannot hold (a number too wide for its field, a
// date outside the calendar) refuses the post with EDatasetError before the engine is
// called; the dataset stays in its edit state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "dbase-dataset/tz_prim_dataset.h"

namespace tzds {

// One table field as the dataset sees it; Offset is the field's slot in the typed record.
struct TDTField {
  std::string Name;
  char FieldType = 'C';
  std::uint16_t Length = 0;
  std::uint16_t Decimals = 0;
  std::uint16_t Offset = 0;
};

struct TDbfFieldProps {
  std::uint8_t* TypedRecord = nullptr;  // the work area's own
  std::vector<TDTField> Fields;
};

// A field definition after the correction rules; changed tells whether a message is due
// (the memo-like types B, G and P become M silently).
struct CorrectedFieldDef {
  char Type;
  int Length, Decimals;
  bool Changed;
};
CorrectedFieldDef CorrectFieldDef(char type, int length, int decimals);

class TTzDataSet : public TTzPrimDataset {
 public:
  TTzDataSet();
  // A dataset still open at destruction closes without posting: close it first to post a
  // pending edit.
  ~TTzDataSet() override;

  // One line per field: "name, type, length, decimals".
  std::vector<std::string> DbfFields;
  bool ShowProgress = true;
  Notify BeforeRestore, AfterRestore;

  const std::string& DbfFileName() const { return dbf_file_name_; }
  void SetDbfFileName(std::string_view name);
  bool HideDeletedRecs() const { return hide_deleted_; }
  void SetHideDeletedRecs(bool hide);

  std::uint8_t WorkArea() const { return work_area_; }
  // The code page of the open table's texts (by its language-driver byte); code page 437
  // while the dataset is closed.
  CodePage TextCodePage() const;
  bool AtBegin() const { return at_begin_; }
  bool AtEnd() const { return at_end_; }
  const TDbfFieldProps* FieldProps() const { return field_props_.get(); }

  // Goes to record n; a number outside 1..record count puts the dataset at its end.
  TziResult SafeGo(std::int32_t n);
  // The deletion flag of the active record; writing true deletes, false restores it.
  bool Deleted();
  void SetDeleted(bool deleted);
  // Raises engine error 1103 when the dataset is not active; nothing else at run time.
  void DirectOpenClose(bool open);
  // Creates the table named by DbfFileName from DbfFields; false (with a message where one
  // is due) when it could not. The engine's error handling is off during the creation.
  bool CreateTable();

  void Post() override;
  // Both keep the work area's typed record: it holds the active record, which a post
  // compares with and an append copies.
  std::vector<Bookmark> ScanBookmarks() override;
  bool ReadRecordAt(const Bookmark& b, RecordBuffer image) override;

 protected:
  // Makes the dataset's work area current; false (after engine error 1103) without one.
  virtual bool SelectArea(std::string_view routine);
  virtual void DoBeforeRestore();
  virtual void DoAfterRestore();
  virtual void SyncCursor();
  virtual void CommandHook() {}
  virtual void CloseHook() {}
  virtual bool TziOpenTable(const std::string& name) = 0;
  virtual void s_AppendWithLock() = 0;
  virtual void s_DeleteWithLock() = 0;
  virtual void s_RestoreWithLock() = 0;
  virtual void s_ReplaceWithLock() = 0;
  virtual bool CanUseEngine() { return true; }

  // Brings the buffers in step with the engine after a command; nothing while the engine
  // reports an error.
  void ResyncAfterCommand();
  // Posts a pending edit before a command that moves the engine (a failing post raises).
  void PostPending();

  // Primitives.
  std::string TziGetErrorText(TziResult code) override;
  bool TziIsEmpty() override;
  TziResult TziSetToBegin() override;
  TziResult TziSetToEnd() override;
  TziResult TziOpen() override;
  TziResult TziClose() override;
  int TziGetRecordCount() override;
  TziResult TziForceReread() override;
  TziResult TziAppendRecord(RecordBuffer b) override;
  TziResult TziInsertRecord(RecordBuffer b) override { return TziAppendRecord(b); }
  TziResult TziDeleteRecord() override;
  TziResult TziInitRecord(RecordBuffer b) override;
  TziResult TziReplaceRecord(RecordBuffer b) override;
  std::uint16_t TziGetRecordSize() override;
  std::uint8_t TziCursorType() override { return 2; }
  TziResult TziGetRecord(RecordBuffer b, std::int32_t& recno) override;
  TziResult TziGetNextRecord(RecordBuffer b, std::int32_t& recno) override;
  TziResult TziGetPriorRecord(RecordBuffer b, std::int32_t& recno) override;
  TziResult TziGetFieldValue(const TField& f, RecordBuffer b, void* value, bool& blank) override;
  TziResult TziSetFieldValue(const TField& f, RecordBuffer b, const void* value) override;
  TziResult TziGotoRecord(std::int32_t recno) override { return SafeGo(recno); }
  bool TziLocateRecord(std::string_view key_fields, const std::vector<FieldValue>& values,
                       LocateOptions options, bool synchronise, RecordBuffer found_image) override;
  std::uint16_t TziGetBookmarkSize() override { return 4; }
  TziResult TziGotoBookmark(const std::uint8_t* b) override;
  TziResult TziSetToBookmark(std::uint8_t* b) override;
  void TziCompareBookmarks(const std::uint8_t* a, const std::uint8_t* b, int& order) override;

  void InternalInitFieldDefs() override;
  void InternalCancel() override;
  std::unique_ptr<TField> CreateFieldOfDef(const TFieldDef& def) override;
  void DoBeforeClose() override;

  // The typed record of the work area into a record image, and back. ImageToTyped checks
  // every value it changes against its field and answers false with a reason when one
  // cannot be stored; the typed record is then unchanged.
  void TypedToImage(RecordBuffer image);
  bool ImageToTyped(const std::uint8_t* image, std::string& reason, bool all_fields);

 private:
  TziResult EngineResult() const;
  std::uint16_t FieldPos(int field_no) const { return field_positions_[field_no - 1]; }

  std::uint8_t work_area_ = 0;
  bool at_begin_ = false, at_end_ = false;
  std::string dbf_file_name_;
  bool hide_deleted_ = false;
  std::unique_ptr<TDbfFieldProps> field_props_;
  std::uint16_t record_size_ = 0;
  std::vector<std::uint16_t> field_positions_;
};

}  // namespace tzds
