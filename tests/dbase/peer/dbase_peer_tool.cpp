// Writes tables for the Python peers to check, and dumps tables the peers wrote.
//   dbase_peer_tool write <file> plain|memo|cp437
//   dbase_peer_tool dump <file> [read-only|shared|exclusive]   (the open's mode; read-only)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/table_open.h"
#include "dbase/typed_record.h"
#include "dbase/work_area.h"

namespace {

// Holds a value for one field; Append reads the member that fits the field's type and ignores the
// others. An empty {} therefore means empty text, zero or false.
struct Value {
  std::string text;  // C: Latin-1; D: MM/DD/YYYY
  double number = 0;
  std::int64_t integer = 0;
  bool flag = false;
};

// Builds a typed record and lets CopyBufferToRecord turn it into the table's stored form. The
// values go by position, one for each field, and a text must fit its slot because its length isn't
// checked here.
bool Append(tz::WorkArea& a, const std::vector<Value>& values, bool deleted) {
  // Zeroed because field types without a branch below, such as M, are left as they are.
  std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields), 0);
  typed[0] = deleted;
  for (std::size_t i = 0; i < a.Fields.size(); ++i) {
    const tz::FieldEntry& f = a.Fields[i];
    // SlotOffset counts fields from 1, and byte 0 of the typed record is the deletion flag.
    std::uint8_t* slot = typed.data() + tz::SlotOffset(a.Fields, static_cast<int>(i) + 1);
    const Value& v = values[i];
    if (f.Type == 'C' || f.Type == 'D') {
      slot[0] = static_cast<std::uint8_t>(v.text.size());
      std::memcpy(slot + 1, v.text.data(), v.text.size());
    } else if (f.Type == 'N' && f.Decimals > 0) {
      // Numbers with decimals travel as a double, those without as a 64-bit integer. BIG needs
      // this: 123456789012345678 is beyond 2^53, so a double couldn't hold it exactly.
      std::memcpy(slot, &v.number, 8);
    } else if (f.Type == 'N') {
      std::memcpy(slot, &v.integer, 8);
    } else if (f.Type == 'L') {
      slot[0] = v.flag;
    }
  }
  // Nothing is appended when the conversion fails.
  return tz::CopyBufferToRecord(a, typed.data(), false) && tz::AppendDbfRecord(a);
}

// Creates the table, opens it again through OpenDbf and appends fixed rows. A kind other than memo
// and cp437 gives the plain table.
int Write(const std::string& path, const std::string& kind) {
  tz::WorkArea a;
  if (kind == "memo") {
    const tz::FieldDef defs[] = {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 0, 0}};
    if (!tz::CreateDBF(a, path, defs)) return 1;
  } else if (kind == "cp437") {
    const tz::FieldDef defs[] = {{"NAME", 'C', 20, 0}};
    if (!tz::CreateDBF(a, path, defs)) return 1;
  } else {
    const tz::FieldDef defs[] = {{"NAME", 'C', 20, 0},
                                 {"PRICE", 'N', 10, 2},
                                 {"DAY", 'D', 0, 0},
                                 {"OK", 'L', 0, 0},
                                 {"BIG", 'N', 18, 0}};
    if (!tz::CreateDBF(a, path, defs)) return 1;
  }
  a.FileName = path;
  // The same mode Dump uses for "shared"; it has to be set before OpenDbf.
  tz::DbfEngineState.ProcessFileMode = 0x42;
  if (!tz::OpenDbf(a)) return 1;
  bool ok = true;
  if (kind == "memo") {
    ok = Append(a, {{"eins"}, {}}, false) && Append(a, {{"zwei"}, {}}, true);
  } else if (kind == "cp437") {
    // The engine's texts are code page 437.
    ok = Append(a, {{std::string("Zahnrad Größe"_cp437)}}, false);
  } else {
    // Values follow the field order NAME, PRICE, DAY, OK, BIG. The second row is deleted and has a
    // negative price and a blank date; the && chain stops at the first failed append.
    ok = Append(a,
                {{"Zahnrad"},
                 {"", 12.5},
                 {"03/15/2026"},
                 {"", 0, 0, true},
                 {"", 0, 123456789012345678}},
                false) &&
         Append(a, {{"Welle"}, {"", -3}, {""}, {}, {}}, true) &&
         Append(a,
                {{std::string("Müller"_l1)},
                 {"", 0.01},
                 {"01/02/1930"},
                 {"", 0, 0, true},
                 {"", 0, -42}},
                false);
  }
  tz::CloseDbf(a);
  // Looked at after the close, so an error raised while closing also gives exit code 1.
  return ok && tz::DbfEngineConfig.LastErrorCode == 0 ? 0 : 1;
}

// Prints the record count, then a line per record: the deletion mark, then the fields, each after
// a "|". The first plain record comes out as " |Zahnrad|12.50|20260315|T|123456789012345678".
int Dump(const std::string& path, const std::string& mode) {
  tz::WorkArea a;
  a.FileName = path;
  // An unknown mode falls back to read-only.
  tz::DbfEngineState.ProcessFileMode = mode == "shared" ? 0x42 : mode == "exclusive" ? 0x12 : 0x40;
  if (!tz::OpenDbf(a)) return 1;
  std::printf("count=%d\n", a.RecordCount);
  std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields));
  for (int r = 1; r <= a.RecordCount; ++r) {
    // A failed read ends the dump with 1; the lines before it are already printed.
    if (!tz::GetDbfRecord(a, r)) return 1;
    tz::CopyRecordToBuffer(a, typed.data());
    std::string line = typed[0] ? "*" : " ";
    for (std::size_t i = 0; i < a.Fields.size(); ++i) {
      const tz::FieldEntry& f = a.Fields[i];
      const std::uint8_t* slot = typed.data() + tz::SlotOffset(a.Fields, static_cast<int>(i) + 1);
      line += "|";
      if (f.Type == 'C') {
        // The slot's first byte is the text's length. Padding is cut and the Latin-1 text turned
        // into UTF-8 for the peer.
        line +=
            BytesToUtf8(tz::RTrim(std::string(reinterpret_cast<const char*>(slot + 1), slot[0])),
                        CodePage::Latin1);
      } else if (f.Type == 'D') {
        // Taken from the raw record, not the typed slot, so the output is the eight stored
        // characters whatever the date format; a blank date prints as eight blanks.
        line += std::string(reinterpret_cast<const char*>(a.RecordBuffer.data() + f.Offset), 8);
      } else if ((f.Type == 'N' || f.Type == 'F') && f.Decimals > 0) {
        double d;
        // Copied rather than cast, since a slot may start at an unaligned address.
        std::memcpy(&d, slot, 8);
        line += tz::FormatFixed(d, f.Decimals);
      } else if (f.Type == 'N' || f.Type == 'F') {
        std::int64_t v;
        std::memcpy(&v, slot, 8);
        line += std::to_string(v);
      } else if (f.Type == 'L') {
        line += slot[0] ? "T" : "F";
      } else if (f.Type == 'M') {
        std::int32_t v;
        std::memcpy(&v, slot, 4);
        line += std::to_string(v);
      }
    }
    std::printf("%s\n", line.c_str());
  }
  tz::CloseDbf(a);
  return 0;
}

// Opens the table shared and takes one lock: rlock <n>, alock, flock or db.
bool TakeLock(const std::string& path, const std::string& op, int n) {
  tz::InitWorkAreas();
  tz::USE(path, nullptr, 0);
  // An open that failed leaves no current area.
  if (tz::Current() == nullptr) return false;
  if (op == "rlock") {
    // The record lock is for the current record, so the move comes first.
    tz::GO(n);
    return tz::RLock();
  }
  if (op == "alock") return tz::ALock();
  if (op == "flock") return tz::FLock();
  return tz::LockDatabase();
}

// Appends n records tagged "<tag>-<i>" under the append lock, one lock per record.
int AppendTagged(const std::string& path, const std::string& tag, int n) {
  tz::InitWorkAreas();
  tz::DbfEngineConfig.LockRetryCount = 250;
  tz::DbfEngineConfig.LockRetryDelay = 1;
  tz::USE(path, nullptr, 0);
  if (tz::Current() == nullptr) return 1;
  for (int i = 0; i < n; ++i) {
    // Other programs may hold the append lock, so a refused try is simply repeated.
    while (!tz::ALock()) {
    }
    const std::string name = tag + "-" + std::to_string(i);
    // Fields 1 and 2 are TAG and NR as CreateTagged lays them out; the tagged name must fit TAG's
    // 12 characters.
    std::uint8_t* slot = tz::FieldAddress(1);
    slot[0] = static_cast<std::uint8_t>(name.size());
    std::memcpy(slot + 1, name.data(), name.size());
    const std::int64_t v = i;
    std::memcpy(tz::FieldAddress(2), &v, 8);
    tz::Append();
    // Unlocks before the error check, so a failed append doesn't keep the lock.
    tz::Unlock();
    if (tz::DbfEngineConfig.LastErrorCode != 0) return 1;
  }
  tz::CloseArea();
  return 0;
}

int CreateTagged(const std::string& path) {
  tz::WorkArea a;
  const tz::FieldDef defs[] = {{"TAG", 'C', 12, 0}, {"NR", 'N', 8, 0}};
  return tz::CreateDBF(a, path, defs) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // With error handling off, engine errors are left in LastErrorCode instead of halting, and the
  // commands turn them into exit codes.
  tz::SetErrorHandling(false);
  tz::EngineInit();
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) return Write(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "dump") == 0)
    return Dump(argv[2], argc == 4 ? argv[3] : "read-only");
  if (argc == 3 && std::strcmp(argv[1], "pack") == 0) {
    tz::InitWorkAreas();
    tz::USE(argv[2], nullptr, 0);
    const bool ok = tz::Current() && tz::Pack();
    tz::CloseArea();
    return ok ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "create") == 0) return CreateTagged(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "append") == 0)
    return AppendTagged(argv[2], argv[3], std::atoi(argv[4]));
  if (argc >= 4 &&
      (std::strcmp(argv[1], "lockhold") == 0 || std::strcmp(argv[1], "locktry") == 0)) {
    const bool ok = TakeLock(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 0);
    std::printf("%s\n", ok ? "ok" : "busy");
    // The process may now wait on stdin, so the answer must leave the buffer first or a peer
    // reading through a pipe would never see it.
    std::fflush(stdout);
    // Index 4 is 'h' in "lockhold" and 't' in "locktry". Holding lasts until stdin closes; the
    // lock then goes with the process. The exit code is 0 even for "busy", so callers must read
    // the printed word.
    if (argv[1][4] == 'h')
      while (std::getchar() != EOF) {
      }
    return 0;
  }
  std::fprintf(stderr, "usage: dbase_peer_tool write <file> plain|memo | dump <file>\n");
  return 2;
}
