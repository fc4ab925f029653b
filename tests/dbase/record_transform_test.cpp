// Records pass through the transforms given at USE: the file holds what the write transform
// makes of them (the deletion flag untouched), and every read, the scan of Search included,
// gives them back through the read transform. With the engine's transform switch set before
// the open, records are stored and read as they are.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbase/dbf_file.h"
#include "dbase/search.h"
#include "dbase/work_area.h"
#include "table_fixture.h"

namespace {

using namespace tz_test;

// Each byte one up on the way to the file and one down on the way back: a record read or
// written through a transform twice, or not at all, shows it.
void Up(std::uint8_t* d, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) ++d[i];
}
void Down(std::uint8_t* d, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) --d[i];
}
std::string Shifted(std::string s, int by) {
  for (char& c : s) c = static_cast<char>(c + by);
  return s;
}

std::string Fields(const tz::WorkArea& a) {
  return std::string(reinterpret_cast<const char*>(a.RecordBuffer.data()) + 1, a.RecordLength - 1u);
}
void SetFields(tz::WorkArea& a, const std::string& s) {
  a.RecordBuffer[0] = ' ';
  std::memcpy(a.RecordBuffer.data() + 1, s.data(), s.size());
}

using RecordTransformTest = EngineTest;

TEST_F(RecordTransformTest, RecordsAreStoredThroughTheWriteTransformAndReadThroughTheReadOne) {
  const struct {
    const char* options;
    bool switch_set;
  } cases[] = {{" EXCLUSIVE", false}, {"", false}, {" EXCLUSIVE", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + (c.switch_set ? " switch set" : ""));
    const int by = c.switch_set ? 0 : 1;  // the file's bytes over the record's
    const std::string path = Path("t.dbf");
    WriteFileBytes(path, MakeTable(0x03, {{"T", 'C', 4, 0}},
                                   {" " + Shifted("abcd", 1), " " + Shifted("efgh", 1)}));
    tz::DbfEngineState.TransformSwitch = c.switch_set ? 1 : 0;
    tz::UseWithTransform(path + c.options, nullptr, 0, Up, Down);
    ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
    tz::WorkArea& a = *tz::Current();
    ASSERT_TRUE(tz::GetDbfRecord(a, 1));
    EXPECT_EQ(Fields(a), Shifted("abcd", 1 - by));
    SetFields(a, "wxyz");
    ASSERT_TRUE(tz::PutDbfRecord(a, 2));
    SetFields(a, "neu!");
    ASSERT_TRUE(tz::AppendDbfRecord(a));
    for (const auto& [record, fields] : {std::pair{2, "wxyz"}, std::pair{3, "neu!"}}) {
      ASSERT_TRUE(tz::GetDbfRecord(a, record));
      EXPECT_EQ(Fields(a), fields) << record;
    }
    std::uint8_t field = 0;
    tz::Search("NEU", field, true);
    EXPECT_EQ(field, 1);
    EXPECT_EQ(a.CurrentRecord, 3);
    tz::CloseAllAreas();

    const Bytes file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), 65u + 3 * 5 + 1);
    EXPECT_EQ(std::string(file.begin() + 65, file.begin() + 80),
              " " + Shifted("abcd", 1) + " " + Shifted("wxyz", by) + " " + Shifted("neu!", by));
  }
}

}  // namespace
