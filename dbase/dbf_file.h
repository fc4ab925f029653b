// The file layer: the only code that touches a table file. It opens a table for a work
// area and reads its header and fields, reads and writes single records and deletion
// flags, keeps the header's count and date up to date, closes, and creates new tables.
//
// Appends are visible to other programs at once (an exclusive work area collects them and
// writes them together): the record and the end mark are written first, then the header's
// count and date; the count never rises before the record is
// complete, and a failed write leaves the file as it was. On a table not opened
// exclusively every header write runs under the append lock, takes the count from the file
// size (never lowering it) and writes the end mark only at the true end of the file.
// Exclusive areas read ahead; scans in the other areas copy each record out of a window
// mapped on the file (table_window.h), which shows other programs' writes at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "base/codepage.h"
#include "dbase/table_state.h"

namespace tz {

struct FieldDef {
  std::string Name;
  char Type = 'C';
  int Length = 0;
  int Decimals = 0;
};

// Opens area.FileName with DbfEngineState.ProcessFileMode; reads header and fields.
bool OpenDbf(WorkArea& area);
void CloseDbf(WorkArea& area);
void FlushDbf(WorkArea& area);
std::uint16_t WriteDbfHeader(WorkArea& area);
bool GetDbfRecord(WorkArea& area, std::int32_t n);
bool PutDbfRecord(WorkArea& area, std::int32_t n);
// Record n's bytes as the file holds them now, read past every copy kept in memory (another
// program may have written the record since it was read). False on a read error (reported).
bool ReadStoredRecord(WorkArea& area, std::int32_t n, std::vector<std::uint8_t>& bytes);
bool AppendDbfRecord(WorkArea& area);
bool MarkRecord(WorkArea& area, std::int32_t n);
// Creates the table (and, with memo-like fields, its memo file: both or neither) through
// new files renamed over the targets; leaves it closed.
bool CreateDBF(WorkArea& area, std::string_view name, std::span<const FieldDef> defs);
// The header of an empty memo file of the kind (0x83, 0xF5, else dBASE IV).
std::vector<std::uint8_t> MemoHeaderBytes(std::string_view table_name, std::uint8_t kind,
                                          std::uint16_t block_size);
bool NewMemoFile(std::string_view name, std::uint8_t kind, std::uint16_t block_size,
                 std::string_view tag);

// Writes out the records an exclusive area collected (records, end mark, then the header's
// count and date) and forgets the records read ahead. Everything that reads or writes the
// table file other than through this layer calls it first. False (reported) when the
// records could not be written: they are gone and the file is as it was before them.
bool SettleTable(WorkArea& area);
// Writes out what the area holding file `fd` collected, its header, and forces the file
// to disk.
void CommitFile(int fd);

// Records in the area's table file when it holds `size` bytes: the complete ones of the
// first `counted`, then each following block that begins with a deletion flag (reads them).
std::int32_t RecordsPresent(const WorkArea& area, std::int64_t size, std::int64_t counted);
// The area's table is shared with other programs (header writes need the append lock).
bool AreaShared(const WorkArea& area);

bool CheckVersionByte(std::uint8_t version);
// The code page of the table's texts by its language-driver byte: Latin-1 for the ANSI
// drivers, code page 437 for its own driver, any other and none (dBASE II has none).
CodePage TableCodePage(const WorkArea& area);
std::string MemoFileExt(std::uint8_t version);
// The memo file of `table`: its name with the memo kind's extension, in the case of the
// table's own extension (x.dbf -> x.dbt, X.DBF -> X.DBT), as DOS-era programs write them.
// Where that file is missing: the extension in the other case, then in any case (Mixed.Dbt),
// then the whole name in the other case.
std::string MemoFileName(std::string_view table, std::uint8_t version);

// While a create replaces a table and its memo file, the old memo file keeps a second name
// of this prefix followed by the inode number of the table the create found.
std::string KeptMemoPrefix(const std::string& memo_name);
std::string ShortFileName(std::string_view name);
std::string FileNameOnly(std::string_view path);
std::string BareFileName(std::string_view path);

// Typed record (the current record as native values; layout in typed_record.h).
void CopyRecordToBuffer(const WorkArea& area, std::uint8_t* dest);
// keep_unchanged: a field whose value equals that of the record in RecordBuffer keeps its
// stored bytes (rewriting a record); otherwise every field is written anew (appending).
bool CopyBufferToRecord(WorkArea& area, const std::uint8_t* source, bool keep_unchanged = true);

}  // namespace tz
