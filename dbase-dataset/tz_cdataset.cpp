/*
 * Wraps engine commands so that the dataset and the engine agree before and after each one.
 * Commands that move the engine first post a pending edit, then run in the dataset's own work area
 * and finish by refreshing the buffers or marking the cursor position as changed. The queries for
 * field names, counts and lengths just select the area and ask. The setters by name all go through
 * EditField, which enters edit state.
 */
#include "dbase-dataset/tz_cdataset.h"

#include "dbase/engine_config.h"
#include "dbase/navigation.h"
#include "dbase/search.h"
#include "dbase/table_open.h"
#include "dbase/transfer.h"
#include "dbase/work_area.h"

namespace tzds {

void TTzCDataSet::DoAfterCancel() {
  // SyncCursor is empty in this class, so the call matters to a class that overrides it; it comes
  // before the inherited handler.
  SyncCursor();
  TTzDataSet::DoAfterCancel();
}

void TTzCDataSet::DoAfterScroll() {
  SyncCursor();
  TTzDataSet::DoAfterScroll();
}

void TTzCDataSet::AppendRec() {
  PostPending();
  UpdateCursorPos();
  if (!SelectArea("AppendRec")) return;
  tz::Append();
  if (tz::DbfEngineConfig.LastErrorCode == 0) tz::LeaveInvisibleRecord();
  CommandHook();
  ResyncAfterCommand();
}

void TTzCDataSet::AppendFrom(std::string_view file_name) {
  PostPending();
  if (!SelectArea("AppendFrom")) return;
  UpdateCursorPos();
  const std::int32_t remembered = tz::RecNo();
  tz::AppendFrom(file_name, nullptr);
  // Kept because the steps below can change the code; it is put back at the end if no newer error
  // has taken its place.
  const std::uint16_t failed = tz::DbfEngineConfig.LastErrorCode;
  // Back to the record it stood on, also after a failure.
  if (remembered >= 1 && remembered <= tz::RecCount()) {
    tz::GO(remembered);
    ResyncAfterCommand();
  } else {
    // Reached when the remembered number lies outside 1 to RecCount; the old code is cleared
    // before the dataset moves.
    tz::DbfEngineConfig.LastErrorCode = 0;
    Last();
  }
  CommandHook();
  if (failed != 0 && tz::DbfEngineConfig.LastErrorCode == 0)
    tz::DbfEngineConfig.LastErrorCode = failed;  // the caller reads the transfer's error
}

bool TTzCDataSet::Pack() {
  PostPending();
  if (!SelectArea("Pack")) return false;
  const bool r = tz::Pack();
  CommandHook();
  ResyncAfterCommand();
  return r;
}

std::string TTzCDataSet::Field(int n) {
  if (!SelectArea("Field")) return {};
  return tz::Field(n).substr(0, 10);
}

int TTzCDataSet::FieldCount() {
  if (!SelectArea("FieldCount")) return 0;
  return tz::FieldCount();
}

int TTzCDataSet::FieldLen(int n) {
  if (!SelectArea("FieldLen")) return 0;
  return tz::FieldLen(n);
}

void TTzCDataSet::Go(std::int32_t n) {
  PostPending();
  if (!SelectArea("Go")) return;
  tz::GO(n);
  ResyncAfterCommand();
}

void TTzCDataSet::Search(std::string_view text, std::uint8_t& field, bool from_start) {
  PostPending();
  if (!SelectArea("Search")) return;
  UpdateCursorPos();
  tz::Search(text, field, from_start);
  // A search that ended at either end of the table has no record to show, so the buffers stay as
  // they are.
  if (!tz::dEOF() && !tz::dBOF())
    ResyncAfterCommand();
  else
    CursorPosChanged();
}

std::string TTzCDataSet::SField(int n) {
  if (!SelectArea("SField")) return {};
  UpdateCursorPos();
  return tz::SField(n);
}

bool TTzCDataSet::GetBoolField(std::string_view name) {
  return FieldByName(name.substr(0, 10)).AsBoolean();
}

TField& TTzCDataSet::EditField(std::string_view name) {
  TField& f = FieldByName(name.substr(0, 10));
  // A dataset already in edit or insert state stays there, so several setters in a row fill the
  // same pending record.
  if (State() != DataSetState::Edit && State() != DataSetState::Insert) Edit();
  return f;
}

void TTzCDataSet::SetFieldText(std::string_view name, std::string_view text) {
  EditField(name).SetText(text);
}
void TTzCDataSet::SetFieldBool(std::string_view name, bool value) {
  EditField(name).SetAsBoolean(value);
}
void TTzCDataSet::SetFieldReal(std::string_view name, double value) {
  EditField(name).SetAsFloat(value);
}
void TTzCDataSet::SetFieldInt(std::string_view name, std::int64_t value) {
  EditField(name).SetAsInteger(value);
}

}  // namespace tzds
