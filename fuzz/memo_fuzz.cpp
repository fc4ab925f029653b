// libFuzzer target: a memo file of arbitrary bytes beside a fixed table of each memo kind.
// Reading a memo as lines and as a BLOB, rewriting it with a short and a long text (which reads its
// block header and may walk a dBASE IV free list), adding one (at the end: the table names no
// memo lost behind a cut) and reading again must end in a refusal or a result, never a crash or
// undefined behaviour, and in time: no write grows the file by more than its memo.
// Input: byte 0 picks the kind, bytes 1-2 the block (little-endian), the rest is the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "dbase-index/memo_file.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "fuzz_engine.h"

namespace {

const std::string& Stem() {
  static const std::string stem = ScratchDir() + "/t";
  return stem;
}

// A table of one memo field without records: USE opens its memo file.
void WriteTable(std::uint8_t version) {
  std::uint8_t b[32 + 32 + 2] = {};
  b[0] = version;
  b[1] = 126;
  b[2] = 3;
  b[3] = 15;
  b[8] = sizeof b - 1;
  b[10] = 11;
  b[32] = 'M';
  b[32 + 11] = 'M';
  b[32 + 16] = 10;
  b[64] = 0x0D;
  b[65] = 0x1A;
  std::FILE* f = std::fopen((Stem() + ".dbf").c_str(), "wb");
  if (!f) return;
  std::fwrite(b, 1, sizeof b, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartQuietEngine();
  tz::InitMemoModule();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static const std::uint8_t kVersions[] = {0x83, 0x8B, 0xF5};
  const std::uint8_t version = kVersions[data[0] % 3];
  const std::int32_t block = data[1] | data[2] << 8;
  WriteTable(version);
  std::FILE* f = std::fopen((Stem() + (version == 0xF5 ? ".fpt" : ".dbt")).c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 3, 1, size - 3, f);
  std::fclose(f);

  tz::USE(Stem() + ".dbf", nullptr, 0);
  if (tz::CurrentMemo() != nullptr) {
    tz::GetMemo(block);
    tz::DbfEngineConfig.LastErrorCode = 0;
    if (tz::CreateBlobDescriptor(true, block, tz::kBlobRead) != 0) {
      char buf[300];
      while (tz::ReadBlobStream(buf, sizeof buf) > 0) {
      }
      tz::SeekBlobStream(-5, 2);
      tz::ReadBlobStream(buf, sizeof buf);
      tz::DestroyBlobDescriptor();
    }
    tz::DbfEngineConfig.LastErrorCode = 0;
    tz::EditMemo(block, "fuzz");
    tz::DbfEngineConfig.LastErrorCode = 0;
    // A text longer than most old runs: the block header decides, then the free list.
    tz::EditMemo(block, std::string(1500, 'x'));
    tz::DbfEngineConfig.LastErrorCode = 0;
    // Also in a file cut short this goes to the end; the memo read again must not run on
    // into it.
    const std::int32_t added = tz::AddMemo("abc");
    tz::DbfEngineConfig.LastErrorCode = 0;
    tz::GetMemo(block);
    tz::DbfEngineConfig.LastErrorCode = 0;
    tz::GetMemo(added);
  }
  tz::CloseArea();
  tz::DbfEngineConfig.LastErrorCode = 0;
  return 0;
}
