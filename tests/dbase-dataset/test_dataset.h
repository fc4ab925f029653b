// A table dataset over one file for tests: opens with USE under the dataset's name as
// alias (exclusive unless asked otherwise) and writes under the engine's locks. A lock
// that fails raises, as the file dataset does.
#pragma once

#include <string>

#include "dbase-dataset/dataset_error.h"
#include "dbase-dataset/tz_cdataset.h"
#include "dbase/engine_config.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/table_open.h"

namespace tz_test {

class TestDataSet : public tzds::TTzCDataSet {
 public:
  explicit TestDataSet(std::string name, bool exclusive = true) : exclusive_(exclusive) {
    Name = std::move(name);
  }
  ~TestDataSet() override {
    try {
      Close();
    } catch (...) {
    }
  }
  int appends = 0, replaces = 0;

 protected:
  bool TziOpenTable(const std::string& name) override {
    tz::USE(name + (exclusive_ ? " EXCLUSIVE" : "") + " ALIAS " + Name, nullptr, 0);
    return tz::DbfEngineConfig.LastErrorCode == 0;
  }
  void s_AppendWithLock() override {
    if (ReadOnly || !SelectArea("s_AppendWithLock")) return;
    if (!tz::ALock()) tzds::DatabaseError("Sperren fehlgeschlagen [Insert]");
    tz::Append();
    ++appends;
    if (!tz::LeaveInvisibleRecord()) tz::Unlock();
  }
  void s_DeleteWithLock() override { Mark(true, "s_DeleteWithLock", "Delete"); }
  void s_RestoreWithLock() override { Mark(false, "s_RestoreWithLock", "Restore"); }
  void s_ReplaceWithLock() override {
    if (ReadOnly || !SelectArea("s_ReplaceWithLock")) return;
    if (!tz::RLock()) tzds::DatabaseError("Sperren fehlgeschlagen [Post]");
    tz::Replace();
    ++replaces;
    if (!tz::LeaveInvisibleRecord()) tz::Unlock();
  }

 private:
  void Mark(bool del, const char* routine, const char* what) {
    if (ReadOnly || !SelectArea(routine)) return;
    if (!tz::RLock()) tzds::DatabaseError(std::string("Sperren fehlgeschlagen [") + what + "]");
    if (del) {
      tz::DeleteRec();
      if (!tz::LeaveInvisibleRecord()) tz::Unlock();
    } else {
      tz::RecallRec();
      tz::Unlock();
    }
  }
  bool exclusive_;
};

}  // namespace tz_test
