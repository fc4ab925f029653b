// Writes tables with memos for the Python peers to read, and reads and extends tables with
// memos the peers wrote. Texts go in and out as one hex line per memo.
//   memo_peer_tool write <table.dbf> <version hex> <texts file>
//   memo_peer_tool writeblob ...                 (the same, each memo written as a BLOB)
//   memo_peer_tool dump <table.dbf>             (memo texts of NOTE, one hex line per record)
//   memo_peer_tool add <table.dbf> <hex text>   (appends a record with that memo)
//   memo_peer_tool model <table.dbf> <version hex> <seed> <steps>
//       (random adds and rewrites, then one record per memo; the texts as hex lines)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "../memo_model.h"
#include "dbase-index/memo_file.h"
#include "dbase/dbf_file.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_paths.h"
#include "dbase/engine_str.h"
#include "dbase/le_bytes.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/search.h"
#include "dbase/table_open.h"
#include "dbase/typed_record.h"
#include "dbase/work_area.h"

namespace {

std::string FromHex(const std::string& h) {
  std::string out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

std::string ToHex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out.push_back(d[c >> 4]);
    out.push_back(d[c & 15]);
  }
  return out;
}

int NoteField() { return tz::FieldNo("NOTE"); }

// A table of NAME C(10), NOTE M(10) with no records, and its empty memo file.
bool NewTable(const std::string& path, std::uint8_t version) {
  std::vector<std::uint8_t> b(32 + 64 + 1, 0);
  b[0] = version;
  b[1] = 126;
  b[2] = 3;
  b[3] = 15;
  tz::PutLe16(b.data() + 8, static_cast<std::uint16_t>(b.size()));
  tz::PutLe16(b.data() + 10, 21);
  std::memcpy(b.data() + 32, "NAME", 4);
  b[32 + 11] = 'C';
  b[32 + 16] = 10;
  std::memcpy(b.data() + 64, "NOTE", 4);
  b[64 + 11] = 'M';
  b[64 + 16] = 10;
  b[96] = 0x0D;
  b.push_back(0x1A);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
  return tz::NewMemoFile(tz::StripExt(path), tz::MemoKindOf(version), 512, "peer");
}

bool AppendWithBlock(const std::string& name, std::int32_t block) {
  tz::WorkArea& a = *tz::Current();
  std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields), 0);
  std::uint8_t* slot = typed.data() + tz::SlotOffset(a.Fields, 1);
  slot[0] = static_cast<std::uint8_t>(name.size());
  std::memcpy(slot + 1, name.data(), name.size());
  std::memcpy(typed.data() + tz::SlotOffset(a.Fields, NoteField()), &block, 4);
  std::memcpy(a.TypedRecord, typed.data(), a.TypedRecordSize);
  tz::Append();
  return tz::DbfEngineConfig.LastErrorCode == 0;
}

// Through a BLOB: the memo's bytes written in two pieces.
std::int32_t AddThroughBlob(const std::string& text) {
  const std::int32_t block = tz::CreateBlobDescriptor(true, 0, tz::kBlobWrite);
  const auto half = static_cast<std::int64_t>(text.size() / 2);
  tz::WriteBlobStream(text.data(), half);
  tz::WriteBlobStream(text.data() + half, static_cast<std::int64_t>(text.size()) - half);
  return tz::DestroyBlobDescriptor() ? block : 0;
}

bool g_through_blob = false;

bool AppendWithMemo(const std::string& name, const std::string& text) {
  const std::int32_t block = g_through_blob ? AddThroughBlob(text) : tz::AddMemo(text);
  return tz::DbfEngineConfig.LastErrorCode == 0 && AppendWithBlock(name, block);
}

bool Open(const std::string& path) {
  tz::USE(path, nullptr, 0);
  return tz::Current() != nullptr && tz::DbfEngineConfig.LastErrorCode == 0 && tz::FLock();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  tz::InitEngineErrors();
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitMemoModule();
  tz::SetHaltHandler([](const std::string& report) { std::cerr << report << "\n"; });
  const std::string cmd = argv[1], path = argv[2];
  int rc = 0;
  g_through_blob = cmd == "writeblob";
  if ((cmd == "write" || cmd == "writeblob") && argc == 5) {
    const auto version = static_cast<std::uint8_t>(std::stoi(argv[3], nullptr, 16));
    if (!NewTable(path, version) || !Open(path)) return 1;
    std::ifstream in(argv[4]);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
      if (!AppendWithMemo("r" + std::to_string(++n), FromHex(line))) rc = 1;
  } else if (cmd == "dump") {
    if (!Open(path)) return 1;
    const std::int32_t count = tz::Current()->RecordCount;
    for (std::int32_t r = 1; r <= count; ++r) {
      const std::int64_t block = tz::StrToIntClean(tz::Peek(static_cast<std::uint8_t>(NoteField()), r));
      if (!tz::GetMemo(static_cast<std::int32_t>(block))) return 1;
      std::string text;
      for (const tz::MemoLine& l : tz::MemoLines()) {
        text += l.Text;
        if (l.Mark != 0) text += std::string{static_cast<char>(l.Mark), '\n'};
      }
      std::cout << ToHex(text) << "\n";
    }
  } else if (cmd == "model" && argc == 6) {
    const auto version = static_cast<std::uint8_t>(std::stoi(argv[3], nullptr, 16));
    if (!NewTable(path, version) || !Open(path)) return 1;
    std::vector<memo_model::Memo> memos;
    if (!memo_model::Run(static_cast<unsigned>(std::stoul(argv[4])), std::stoi(argv[5]), memos,
                         [](int) {}))
      return 1;
    int n = 0;
    for (const memo_model::Memo& m : memos) {
      if (!AppendWithBlock("m" + std::to_string(++n), m.Block)) rc = 1;
      std::cout << ToHex(m.Text) << "\n";
    }
  } else if (cmd == "add" && argc == 4) {
    if (!Open(path) || !AppendWithMemo("added", FromHex(argv[3]))) rc = 1;
  } else {
    return 2;
  }
  tz::CloseArea();
  if (tz::DbfEngineConfig.LastErrorCode != 0) rc = 1;
  return rc;
}
