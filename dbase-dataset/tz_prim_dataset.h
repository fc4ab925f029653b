// The abstract base of the engine's datasets: it implements the dataset's record-buffer,
// bookmark, navigation, field-data and search operations through the Tzi primitives, which
// a descendant implements over the engine. Every primitive that can fail answers a result
// code; CheckTziResult turns a failure into EDatasetError.
//
// A record buffer holds, in this order: the record image (RecordSize bytes, laid out by the
// descendant), the calculated-field area (per calculated field one has-value byte and its
// value), four zero bytes per BLOB field, the record info (record number int32, a spare
// byte, the bookmark flag) and the bookmark data (BookmarkSize bytes).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbase-dataset/data_set.h"

namespace tzds {

using TziResult = std::uint16_t;
inline constexpr TziResult kTziOk = 0;
inline constexpr TziResult kTziOpenFailed = 1401;  // the engine left no error code
inline constexpr TziResult kTziAtBegin = 1402;
inline constexpr TziResult kTziAtEnd = 1403;
inline constexpr TziResult kTziNoFileName = 1404;

inline constexpr int kRecordInfoSize = 6;

class TTzPrimDataset : public TDataSet {
 public:
  TTzPrimDataset() = default;
  ~TTzPrimDataset() override;

  // The record number of the active record (of the calculation buffer while calculating).
  int GetRecNo() override;
  // Moves to record n; a number that cannot be reached moves nothing and raises nothing.
  void SetRecNo(int n) override;
  int GetRecordCount() override;

  bool BookmarkValid(const Bookmark& b) override;
  int CompareBookmarks(const Bookmark& a, const Bookmark& b) override;
  bool Locate(std::string_view key_fields, const std::vector<FieldValue>& values,
              LocateOptions options) override;
  std::vector<FieldValue> Lookup(std::string_view key_fields, const std::vector<FieldValue>& values,
                                 std::string_view result_fields) override;
  bool IsSequenced() override { return true; }
  // Reads the cursor's record into the buffer when the active record is the current one.
  bool GetCurrentRecord(RecordBuffer b);
  // Edit, begun from the active record as a view showed it: shown is that record's buffer
  // as the view read it (RecordBufferSize bytes). A dataset that checks its posts against
  // other programs' writes then also counts a change made between the showing and the
  // edit. A buffer of another record counts for nothing.
  void EditAsShown(const std::uint8_t* shown);

  // For views that list every record (a table model): the bookmarks of the records in the
  // dataset's order, and one record read by its bookmark into image (RecordBufferSize
  // bytes). Only the engine's cursor moves; the dataset goes back to its active record
  // before its next command, so a pending edit stays as it is.
  virtual std::vector<Bookmark> ScanBookmarks();
  virtual bool ReadRecordAt(const Bookmark& b, RecordBuffer image);
  // Runs read while the fields read their values from image instead of the active record.
  void ReadFieldsFrom(RecordBuffer image, const std::function<void()>& read);

  bool GetFieldData(const TField& f, void* buffer) override;
  void SetFieldData(TField& f, const void* buffer) override;

  void CheckTziResult(TziResult code);

  // Buffer layout (valid while open).
  std::uint16_t RecordSize() const { return record_size_; }
  std::uint16_t RecordBufferSize() const { return buffer_size_; }
  std::uint16_t RecordInfoPos() const { return info_pos_; }
  std::uint16_t BookmarkDataPos() const { return bookmark_pos_; }

 protected:
  // The primitives.
  virtual std::string TziGetErrorText(TziResult code);
  virtual bool TziIsEmpty();
  virtual TziResult TziSetToBegin() = 0;
  virtual TziResult TziSetToEnd() = 0;
  virtual TziResult TziOpen() = 0;
  virtual TziResult TziClose() = 0;
  virtual int TziGetRecordCount() = 0;
  virtual TziResult TziForceReread() = 0;
  virtual TziResult TziAppendRecord(RecordBuffer b) = 0;
  virtual TziResult TziInsertRecord(RecordBuffer b) = 0;
  virtual TziResult TziDeleteRecord() = 0;
  virtual TziResult TziInitRecord(RecordBuffer b) = 0;
  virtual TziResult TziReplaceRecord(RecordBuffer b) = 0;
  virtual std::uint16_t TziGetRecordSize() = 0;
  virtual std::uint8_t TziCursorType() = 0;
  virtual TziResult TziGetRecord(RecordBuffer b, std::int32_t& recno) = 0;
  virtual TziResult TziGetNextRecord(RecordBuffer b, std::int32_t& recno) = 0;
  virtual TziResult TziGetPriorRecord(RecordBuffer b, std::int32_t& recno) = 0;
  virtual TziResult TziGetFieldValue(const TField& f, RecordBuffer b, void* value, bool& blank) = 0;
  virtual TziResult TziSetFieldValue(const TField& f, RecordBuffer b, const void* value) = 0;
  virtual TziResult TziGotoRecord(std::int32_t recno) = 0;
  // found_image: when given and a record was found, its record image is copied there.
  virtual bool TziLocateRecord(std::string_view key_fields, const std::vector<FieldValue>& values,
                               LocateOptions options, bool synchronise,
                               RecordBuffer found_image) = 0;
  virtual std::uint16_t TziGetBookmarkSize() = 0;
  virtual TziResult TziGotoBookmark(const std::uint8_t* b) = 0;
  virtual TziResult TziSetToBookmark(std::uint8_t* b) = 0;
  // Leaves order at 2 when it cannot tell.
  virtual void TziCompareBookmarks(const std::uint8_t* a, const std::uint8_t* b, int& order) = 0;

  // The dataset's operations over the primitives.
  RecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(RecordBuffer& b) override;
  GetResult GetRecord(RecordBuffer b, GetMode mode, bool check) override;
  int GetRecordSize() override { return record_size_; }
  void InternalOpen() override;
  void InternalClose() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalDelete() override;
  void InternalEdit() override;
  void InternalPost() override;
  void InternalRefresh() override;
  void InternalInitRecord(RecordBuffer b) override;
  void InternalSetToRecord(RecordBuffer b) override;
  void InternalGotoBookmark(const std::uint8_t* b) override;
  bool IsCursorOpen() override { return cursor_open_; }
  BookmarkFlag GetBookmarkFlag(RecordBuffer b) override;
  void SetBookmarkFlag(RecordBuffer b, BookmarkFlag f) override;
  void GetBookmarkData(RecordBuffer b, std::uint8_t* data) override;
  void SetBookmarkData(RecordBuffer b, const std::uint8_t* data) override;
  int BookmarkSize() const override { return bookmark_size_; }
  void ClearCalcFields(RecordBuffer b) override;
  void OpenCursor() override;
  void CloseCursor() override;
  bool FindRecord(bool restart, bool forward) override;
  void DoOnNewRecord() override;

  // The buffer whose fields are read or written in the current state (nullptr: none).
  RecordBuffer FieldBuffer();
  void SetRecordNumber(RecordBuffer b, std::int32_t n);
  std::int32_t RecordNumberOf(RecordBuffer b) const;

  // A spare buffer into which a descendant saves the active record and restores it.
  std::vector<std::uint8_t> SaveBuffer;
  // While an edit begun by EditAsShown starts: the record image as the view showed it.
  const std::vector<std::uint8_t>& ShownRecord() const { return shown_; }
  bool cursor_type_table_ = false;

 private:
  std::uint16_t record_size_ = 0;
  std::uint16_t buffer_size_ = 0;
  std::uint16_t info_pos_ = 0;
  std::uint16_t bookmark_pos_ = 0;
  std::uint16_t bookmark_size_ = 0;
  bool cursor_open_ = false;
  std::vector<std::uint8_t> shown_;
};

}  // namespace tzds
