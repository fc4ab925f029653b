#include "tables/forms/db_access.h"

#include <unistd.h>

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "dbase-dataset/forms/dbf4_form.h"

namespace {

bool RealWritable(const std::string& dir, const std::string& file) {
  return DirWritable(dir) && ::access(file.c_str(), W_OK) == 0;
}

DbWritableTest& WritableTest() {
  static DbWritableTest test = RealWritable;
  return test;
}

}  // namespace

void SetDbWritableTest(DbWritableTest test) {
  WritableTest() = test ? std::move(test) : DbWritableTest(RealWritable);
}

void DbOpen(std::string_view table_name) {
  std::string name(table_name);
  if (name.find('.') == std::string::npos) name += ".dbf";
  const std::string path = AddSlash(Directories.DbfDir.str()) + name;
  CheckFileExists(path);
  if (RunFlags.AbortFlag) return;
  DbOpenFile(path);
}

void DbOpenFile(const std::string& path) {
  // Without the main window there is no browse window to show a table in.
  if (BrowseWindow == nullptr) {
    RunFlags.AbortFlag = 1;
    return;
  }
  SetBusyCursor();
  const bool writable = WritableTest()(ExtractPath(path), path);
  SetNormalCursor();
  // A table that cannot be written is shown as it is: edits there would be lost or fail
  // half-way, and a private copy would take them silently.
  BrowseWindow->tzdbf->ReadOnly = !writable;
  if (!writable)
    ShowMessageBox("Keine Schreibberechtigung: " + path +
                   " wird nur zum Lesen ge\x94" "ffnet.");
  if (!BrowseWindow->OpenTable(path)) RunFlags.AbortFlag = 1;
}

void DbSetTitles(std::string_view first, std::string_view second) {
  if (BrowseWindow == nullptr) return;
  BrowseWindow->SetTitles(DosToAnsi(first), DosToAnsi(second));
}

void DbShowTable(int mode) { BrowseWindow->ShowTable(mode); }

void DbClose() { BrowseWindow->CloseTable(); }

void DbRestoreRecNo(std::int32_t n) {
  const std::int32_t count = DbRecCount();
  // The engine halts on a move in an empty table; there is nothing to go to.
  if (count < 1) return;
  BrowseWindow->GoRecord(n >= 1 && n <= count ? n : 1);
}

void DbGotoRecord(std::int32_t n) {
  const std::int32_t count = DbRecCount();
  if (n > count) {
    AddCalcMessage("DBF #" + IntStr(n) + " not found.");
    n = count;
  }
  DbRestoreRecNo(n);
}

bool DbAppend() { return BrowseWindow->AppendRecord(); }
std::int32_t DbRecNo() { return BrowseWindow->CurrentRecNo(); }
std::int32_t DbRecCount() { return BrowseWindow->RecordCount(); }
std::int32_t DbLastError() { return BrowseWindow->LastError(); }
int DbFieldCount() { return BrowseWindow->FieldCount(); }
std::string DbFieldName(int n) { return BrowseWindow->FieldName(n); }
std::string DbFieldText(int n) { return BrowseWindow->FieldText(n); }
bool DbGetBool(std::string_view field) { return BrowseWindow->GetBoolField(field); }
void DbSetBool(std::string_view field, bool value) { BrowseWindow->SetFieldBool(field, value); }
void DbSetText(std::string_view field, std::string_view text) {
  BrowseWindow->SetFieldText(field, text);
}
void DbSetReal(std::string_view field, double value) { BrowseWindow->SetFieldReal(field, value); }
void DbSetInt(std::string_view field, std::int64_t value) {
  BrowseWindow->SetFieldInt(field, value);
}

std::string DbIndexPath(std::string_view name) {
  return AddSlash(Directories.TempDir.str()) + std::string(name);
}

void DbMakeIndex(std::string_view key_expression, std::string_view index_file) {
  SetBusyCursor();
  BrowseWindow->MakeIndex(key_expression, index_file);
  SetNormalCursor();
}

void DbBuildIndex(std::string_view key_expression, std::string_view index_name) {
  const std::string path = DbIndexPath(index_name);
  DbMakeIndex(key_expression, path);
  BrowseWindow->SetIndex(path);
}
