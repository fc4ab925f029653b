// The dataset over one table file: opening the table with its options (creation when
// missing, exclusive use, alias, read-only, record count from the file size), the locked
// writes with their lock-failed events, the list of index files opened (and built when
// needed) whenever the table opens, index, lock and search commands, Peek, delimited import
// and export, and the BLOB streams over memo fields.
//
// Locked writes: a lock that cannot be had calls the write's lock-failed event; when the
// event does not ask for a retry, the write raises EDatasetError "Sperren fehlgeschlagen
// [Post]" ("[Insert]", "[Delete]", "[Restore]") and nothing is written; the dataset keeps
// its state. A ReadOnly dataset writes nothing and takes no lock.
//
// No lock is held while a record is edited. A post checks, under the record's lock, that
// the record on disk is still the one the edit began with (for an edit begun by
// EditAsShown: the one the view showed); where another program changed it meanwhile, the
// user is asked whether to save all the same (kChangedElsewhereQuestion,
// "Nein" preselected). "Nein" keeps the other program's record and drops this edit; without
// an answer (no user: batch and scripted runs) the same happens and kChangedElsewhereKept
// says so.
//
// IndexList lines: "slot, index file, key expression"; the expression is the rest of the
// line (it may hold commas), at most 100 characters.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase-index/ndx_key.h"
#include "dbase-dataset/tz_cdataset.h"

namespace tzds {

enum class TCreateIndexType { ciNotFound, ciAlways, ciVerifyHeader, ciNever };

// Latin-1, as every text of the dataset classes.
extern const std::string_view kChangedElsewhereQuestion;
extern const std::string_view kChangedElsewhereKept;

using TTzLockFailedEvent = std::function<void(TDataSet& sender, bool& retry)>;
using TBeforeMakeIndexEvent = std::function<void(const std::string& name, bool& can_make)>;
using TAfterMakeIndexEvent = std::function<void(const std::string& name)>;
// Builds the key text of the engine's current record (readable through the dataset's
// fields while it runs).
using TKeyMakerProc = std::function<void(std::string& key)>;

class TTzBlobStream;

class TTzFileDataSet : public TTzCDataSet {
 public:
  TTzFileDataSet();
  ~TTzFileDataSet() override;

  TCreateIndexType CreateIndex = TCreateIndexType::ciNotFound;
  bool CreateIfNotFound = true;
  bool AutoFixRecCount = false;
  std::vector<std::string> IndexList;
  TBeforeMakeIndexEvent OnBeforeMakeIndex;
  TAfterMakeIndexEvent OnAfterMakeIndex;
  TTzLockFailedEvent OnALockFailedOnInsert, OnRLockFailedOnDelete, OnRLockFailedOnPost,
      OnRLockFailedOnRestore;

  bool Exclusive() const { return exclusive_; }
  // Reopens an active dataset when the value changes.
  void SetExclusive(bool on);

  // Index commands; each resynchronises afterwards (a pending edit is posted first).
  virtual void IndexOn(std::string_view expression, std::string_view index_file);
  virtual void IndexOnCB(std::string_view index_file, TKeyMakerProc key_maker);
  virtual void SetIndexTo(std::string_view index_files);
  virtual void SetIndexToCB(std::string_view index_file, int slot, TKeyMakerProc key_maker);
  virtual void SetIndexToLFN(std::string_view index_file, int slot);

  // Searches the controlling index (key cut to 100 characters); false stands on the next
  // greater key, or on the last record when there is none.
  bool Find(std::string_view key);
  // The same with exact matching of character keys.
  bool FindExact(std::string_view key);

  bool ALock();
  bool FLock();
  void UnLock();
  // The text of field `field` of record `record`; the cursor does not move.
  std::string Peek(std::uint8_t field, std::int32_t record);
  void AppendFromDelimited(std::string_view file_name);
  void CopyToDelimited(std::string_view file_name);

  bool IsSequenced() override;
  bool Locate(std::string_view key_fields, const std::vector<FieldValue>& values,
              LocateOptions options) override;
  std::unique_ptr<TStream> CreateBlobStream(TField& field, BlobStreamMode mode) override;

 protected:
  bool TziOpenTable(const std::string& name) override;
  void s_AppendWithLock() override;
  void s_DeleteWithLock() override;
  void s_RestoreWithLock() override;
  void s_ReplaceWithLock() override;
  void InternalEdit() override;

 private:
  friend class TTzBlobStream;
  enum class Write { Append, Delete, Restore, Replace };
  void LockedWrite(Write what);
  // Under the record lock of the record edited: false when the post may write it; true
  // when the other program's record stays (the lock is then let go).
  bool KeepsChangeElsewhere(bool& retry);
  bool OpenIndexList();
  bool RunIndexList(const std::string& table);
  bool BuildIndex(const std::string& file, const std::string& expression);
  tz::KeyMaker KeyCallback(int entry);
  bool FindKey(std::string_view key, bool exact);
  // The memo reference of a memo field in the active buffer's record image.
  std::int32_t MemoReference(const TField& f);
  void SetMemoReference(const TField& f, std::int32_t block);

  bool exclusive_ = false;
  // The record an edit began with, as stored, and its number (0: none to compare with).
  std::vector<std::uint8_t> edit_base_;
  std::int32_t edit_record_ = 0;
  // The record had changed between its showing and the edit's read.
  bool changed_since_shown_ = false;
  std::array<TKeyMakerProc, 17> key_makers_;
};

// The component the forms place; it adds nothing to the file dataset.
class TTzDbf : public TTzFileDataSet {};

}  // namespace tzds
