// The table dataset with the engine's record-level commands (append, append from another
// table, pack, go, search, field names and texts) and typed field setters by field name.
// Each command selects the work area, runs the engine command and brings the buffers in
// step with the engine. A pending edit is posted before every command that moves the
// engine; a failing post raises and the command does not run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbase-dataset/tz_dataset.h"

namespace tzds {

class TTzCDataSet : public TTzDataSet {
 public:
  bool ReadOnly = false;

  // Appends a copy of the current record (a blank one on an empty table).
  void AppendRec();
  // Appends the records of another table, then stands on the record it stood on.
  void AppendFrom(std::string_view file_name);
  bool Pack();
  std::string Field(int n);
  int FieldCount();
  int FieldLen(int n);
  // GO to record n; an error is left to the engine's handler and nothing is resynchronised.
  void Go(std::int32_t n);
  // field: in the field to search (0 all), out the field holding the text (0 none).
  void Search(std::string_view text, std::uint8_t& field, bool from_start);
  std::string SField(int n);
  int RecCount() { return GetRecordCount(); }

  // Field access by name (cut to 10 characters); the setters start editing when needed.
  bool GetBoolField(std::string_view name);
  void SetFieldText(std::string_view name, std::string_view text);
  void SetFieldBool(std::string_view name, bool value);
  void SetFieldReal(std::string_view name, double value);
  void SetFieldInt(std::string_view name, std::int64_t value);

 protected:
  bool GetCanModify() override { return !ReadOnly; }
  void DoAfterCancel() override;
  void DoAfterScroll() override;
  void SyncCursor() override {}

 private:
  TField& EditField(std::string_view name);
};

}  // namespace tzds
