// The program's own way to its dBASE tables: every routine works on the one browse window
// (BrowseWindow) and its table; callers never touch the datasets. The layer adds where the
// tables are (the database directory), the read-only fallback, the clamping of record
// numbers and index files in the temporary directory.
//
// A table whose directory or file cannot be written opens read-only (with a message): the
// browse window then refuses edits, appends and packing, and no copy is made anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Whether a table can be written: its directory and the file itself. Tests replace it
// (root is never refused by permissions); empty restores the real test.
using DbWritableTest = std::function<bool(const std::string& dir, const std::string& file)>;
void SetDbWritableTest(DbWritableTest test);

// The table name (".dbf" added when it has no '.') in the database directory: the missing-
// file message and AbortFlag when it cannot be read, otherwise DbOpenFile.
void DbOpen(std::string_view table_name);
// Opens the file in the browse window; read-only with a message when it cannot be
// written. AbortFlag when it did not open.
void DbOpenFile(const std::string& path);
// Titles in code page 437, shown converted.
void DbSetTitles(std::string_view first, std::string_view second);
// Mode 1 view or choose, other modes edit; modal. OK: LastDbRecordNo, AbortFlag clear.
void DbShowTable(int mode);
void DbClose();
// Record n when 1 <= n <= record count, else record 1; nothing on a table without records.
void DbRestoreRecNo(std::int32_t n);
// A number beyond the table adds "DBF #n not found." to the calculation messages and goes
// to the last record.
void DbGotoRecord(std::int32_t n);
// False when nothing was appended (the lock failed, or the table is read-only).
bool DbAppend();
std::int32_t DbRecNo();
std::int32_t DbRecCount();
std::int32_t DbLastError();
int DbFieldCount();
std::string DbFieldName(int n);
std::string DbFieldText(int n);
bool DbGetBool(std::string_view field);
void DbSetBool(std::string_view field, bool value);
void DbSetText(std::string_view field, std::string_view text);
void DbSetReal(std::string_view field, double value);
void DbSetInt(std::string_view field, std::int64_t value);
// The index file of that name in the temporary directory.
std::string DbIndexPath(std::string_view name);
void DbMakeIndex(std::string_view key_expression, std::string_view index_file);
// Builds the index into the temporary directory and makes it the controlling one.
void DbBuildIndex(std::string_view key_expression, std::string_view index_name);
