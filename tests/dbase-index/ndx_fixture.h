// Tables and hand-made pages for index tests. Area 1 holds the table under test, opened
// exclusively; pages are written here from the file layout, not with the index code.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "../dbase/table_fixture.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_build.h"
#include "dbase-index/ndx_key.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_state.h"
#include "dbase-index/ndx_verify.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace tz_test {

inline std::string Dbl(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}

// One node page: entries (child, record, key) and, for a branch, the rightmost child.
struct HandEntry {
  std::uint32_t child, record;
  std::string key;
};
inline Bytes HandNode(int entry_size, const std::vector<HandEntry>& entries, int rightmost = -1) {
  Bytes p(512, 0);
  Put16(p, 0, static_cast<std::uint16_t>(entries.size()));
  std::size_t at = 4;
  for (const auto& e : entries) {
    Put32(p, at, e.child);
    Put32(p, at + 4, e.record);
    PutText(p, at + 8, e.key);
    at += entry_size;
  }
  if (rightmost >= 0) Put32(p, at, static_cast<std::uint32_t>(rightmost));
  return p;
}

struct HandHeader {
  std::uint32_t root, next_free;
  char type;
  int key_length, keys_per_page, kind, entry_size;
  bool unique;
  std::string expression;
  int stamp_count;  // < 0: no stamp
  std::string table;
  std::uint8_t folding = 1;  // of code page 437 letter pairs
};
inline Bytes HandHeaderPage(const HandHeader& h) {
  Bytes p(512, 0);
  Put32(p, 0, h.root);
  Put32(p, 4, h.next_free);
  p[9] = static_cast<std::uint8_t>(h.type);
  Put16(p, 12, h.key_length);
  Put16(p, 14, h.keys_per_page);
  Put16(p, 16, h.kind);
  Put16(p, 18, h.entry_size);
  p[23] = h.unique ? 1 : 0;
  PutText(p, 24, h.expression);
  if (h.stamp_count >= 0) {
    Put32(p, 488, ~static_cast<std::uint32_t>(h.stamp_count));
    Put32(p, 492, static_cast<std::uint32_t>(h.stamp_count));
    PutText(p, 496, h.table);
    p[511] = h.folding;
  }
  return p;
}

inline Bytes Concat(const std::vector<Bytes>& pages) {
  Bytes all;
  for (const auto& p : pages) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class NdxTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tz::InitExprModule();
    tz::SetErrorHandling(false);
    tz::SetNdxRunLength(0);
    tz::SetIndexProgress(nullptr, 0);
    tz::ExactFind = 0;
  }
  void TearDown() override {
    tz::SetNdxRunLength(0);
    tz::SetIndexProgress(nullptr, 0);
    tz::FreeAllExpressions();
    EngineTest::TearDown();
  }

  // Creates `file` with the fields and records and opens it in area 1.
  void OpenTable(const std::string& file, const std::vector<HandField>& fields,
                 const std::vector<std::string>& records, const std::string& options = " EXCLUSIVE") {
    tz::CloseAllAreas();
    WriteFileBytes(Path(file), MakeTable(0x03, fields, records));
    tz::Select(1);
    tz::USE(Path(file) + options, nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr) << tz::DbfEngineConfig.LastErrorMessage;
  }
  // A table NUM.DBF of one N(10) field with the given values.
  void OpenNumbers(const std::vector<long>& values) {
    std::vector<std::string> recs;
    for (long v : values) recs.push_back(" " + PadNum(v, 10));
    OpenTable("num.dbf", {{"N", 'N', 10, 0}}, recs);
  }
  static std::string PadNum(long v, std::size_t w) {
    std::string s = std::to_string(v);
    return std::string(w - s.size(), ' ') + s;
  }
  std::string TakeError() {
    std::string m = tz::DbfEngineConfig.LastErrorMessage;
    tz::DbfEngineConfig.LastErrorMessage.clear();
    tz::DbfEngineConfig.LastErrorCode = 0;
    return m;
  }
};

}  // namespace tz_test
