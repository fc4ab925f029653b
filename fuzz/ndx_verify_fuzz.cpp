// libFuzzer target: checking an index file of arbitrary bytes, alone and against a table
// of 40 records, must end in a verdict, never a crash, an endless walk or undefined
// behaviour; so must a descent from its root through the node reader, and opening it as
// the table's index and walking it through the engine (with the stamp forced to the
// table's count in half of the runs, so that damaged trees are walked, not rebuilt), in an
// exclusive or a shared area. Inputs are capped at 64 pages so that every run stays short.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_format.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_key.h"
#include "dbase-index/ndx_module.h"
#include "dbase-index/ndx_node.h"
#include "dbase-index/ndx_verify.h"
#include "dbase-index/ndx_walk.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/navigation.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "fuzz_engine.h"

namespace {

std::string Stem() { return ScratchDir() + "/t"; }

// Down the leftmost children from the root, then back up the path.
void Descend(const std::string& path, const std::uint8_t* header, std::size_t size) {
  const tz::NdxHeader h = tz::DecodeNdxHeader(header);
  tz::NdxNodeFile f;
  f.Fd = ::open(path.c_str(), O_RDONLY);
  if (f.Fd < 0) return;
  f.FileName = "F.NDX";
  f.Area = 1;
  f.EntrySize = h.EntrySize;
  f.KeysPerPage = h.KeysPerPage;
  f.NextFree = std::min<std::int32_t>(h.NextFree, static_cast<std::int32_t>(size / 512));
  tz::NdxPageCache cache;
  cache.SetSize(2048);
  f.Cache = &cache;
  try {
    tz::init_path(f, false);
    for (std::int32_t page = h.Root; page > 0;) {
      if (!tz::GetNode(f, page) || !tz::add_path(f, page)) break;
      page = tz::EntryChild(tz::NodeEntry(f.CurrentNode, 0, f.EntrySize));
    }
    while (tz::pop_path(f) > 0) {
    }
  } catch (const tz::ETzError&) {
  }
  ::close(f.Fd);
}

// Opens the file as the index of the table and walks it both ways, finds and goes.
void OpenAndWalk(const std::string& path) {
  try {
    if (!tz::SetIndexTo(path, 1, nullptr)) return;
    tz::GoTop();
    for (int i = 0; i < 100 && !tz::dEOF() && tz::Current(); ++i) tz::SKIP(1);
    tz::GoBottom();
    for (int i = 0; i < 100 && !tz::dBOF() && tz::Current(); ++i) tz::SKIP(-1);
    tz::Find("17");
    tz::GO(5);
    tz::SKIP(1);
  } catch (const tz::ETzError&) {
  }
  try {
    tz::CloseAllIndexes();
  } catch (const tz::ETzError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartQuietEngine();
  // A table of one N(8) field holding 1..40.
  std::string t(65, '\0');
  t[0] = 0x03;
  t[4] = 40;
  t[8] = 65;
  t[10] = 9;
  t[32] = 'N';
  t[43] = 'N';
  t[48] = 8;
  t[64] = 0x0D;
  for (int i = 1; i <= 40; ++i) {
    std::string v = std::to_string(i);
    t += " " + std::string(8 - v.size(), ' ') + v;
  }
  t += '\x1A';
  WriteFuzzFile(Stem() + ".dbf", t);
  tz::USE(Stem() + ".dbf EXCLUSIVE", nullptr, 0);
  tz::InitExprModule();
  tz::IndexInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 512) return 0;
  const std::string path = Stem() + ".ndx";
  WriteFuzzFile(path, {reinterpret_cast<const char*>(data), size});
  if (size >= 512) {
    (void)tz::DecodeNdxHeader(data);
    (void)tz::ReadIndexStamp(data);
    (void)tz::NdxHeaderExpression(data);
    Descend(path, data, size);
  }
  (void)tz::VerifyNdxFile(path, {true, false});
  (void)tz::VerifyNdxTable(path, [] {
    const tz::WorkArea* a = tz::Current();
    double v = 0;
    for (int i = 1; i <= 8; ++i)
      if (a->RecordBuffer[i] >= '0' && a->RecordBuffer[i] <= '9') v = v * 10 + (a->RecordBuffer[i] - '0');
    return tz::NumKey(v);
  }, true);
  tz::DbfEngineConfig.LastErrorCode = 0;
  if (size >= 512) {
    std::string file(reinterpret_cast<const char*>(data), size);
    if (data[size - 1] & 1) {
      const std::uint32_t count = 40, check = ~count;
      std::memcpy(&file[488], &check, 4);
      std::memcpy(&file[492], &count, 4);
    }
    WriteFuzzFile(path, file);
    // In a shared area the header is read under the semaphore, and an index without our
    // stamp is refused rather than rebuilt.
    const bool shared = (data[size - 1] & 2) != 0;
    if (shared) tz::USE(Stem() + ".dbf", nullptr, 0);
    OpenAndWalk(path);
    if (shared) tz::USE(Stem() + ".dbf EXCLUSIVE", nullptr, 0);
    tz::DbfEngineConfig.LastErrorCode = 0;
  }
  return 0;
}
