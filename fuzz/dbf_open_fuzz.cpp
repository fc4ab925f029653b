// libFuzzer target: opening a table and reading its first records from arbitrary bytes
// must end in a refusal or a valid table, never a crash or undefined behaviour.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dbase/dbf_file.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/typed_record.h"
#include "dbase/work_area.h"
#include "fuzz_engine.h"

namespace {

const std::string& TablePath() {
  static const std::string path = ScratchDir() + "/t.dbf";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartQuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(TablePath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  tz::WorkArea a;
  a.FileName = TablePath();
  tz::DbfEngineState.ProcessFileMode = 0x12;  // read-write, exclusive
  if (tz::OpenDbf(a)) {
    std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields));
    for (int r = 1; r <= std::min(a.RecordCount, 4); ++r)
      if (tz::GetDbfRecord(a, r)) tz::CopyRecordToBuffer(a, typed.data());
    tz::CloseDbf(a);
  }
  tz::DbfEngineConfig.LastErrorCode = 0;
  return 0;
}
