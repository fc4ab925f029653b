// The marker of a pack killed half-way is input like any file: a damaged one makes USE touch
// nothing but the marker.
#include "dbase/pack_marker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/scripted_prompt.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "table_fixture.h"

namespace {

using namespace tz_test;

class PackMarkerTest : public EngineTest {};

// Markers that name files other than the pack's own temporary ones: the other files keep
// their content, the table stays itself, and the marker goes with a message.
TEST_F(PackMarkerTest, ADamagedMarkerMovesAndDeletesNothing) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"other table over this one", "b.dbf\n.a.dbt.new~abc123\na.dbt\n1\n"},
      {"other file deleted as the temporary memo", ".a.dbf.new~abc123\nkeep.txt\nb.dbt\n1\n"},
      {"memo of another table", ".a.dbf.new~abc123\n.b.dbt.new~abc123\nb.dbt\n1\n"},
      {"path outside", ".a.dbf.new~abc123\n../x/.a.dbt.new~abc123\na.dbt\n1\n"},
      {"short unique part", ".a.dbf.new~ab\n.a.dbt.new~abc123\na.dbt\n1\n"},
      {"the table itself as memo", ".a.dbf.new~abc123\n.a.dbf.new~abc124\na.dbf\n1\n"},
      {"number with junk", ".a.dbf.new~abc123\n.a.dbt.new~abc123\na.dbt\n1x\n"},
      {"far too long", ".a.dbf.new~abc123\n.a.dbt.new~abc123\na.dbt\n1\n" + std::string(20000, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes a = MakeTable(0x03, {{"A", 'C', 3, 0}}, {" aaa"});
    const Bytes b = MakeTable(0x03, {{"B", 'C', 3, 0}}, {" bbb", " bbb"});
    WriteFileBytes(Path("a.dbf"), a);
    WriteFileBytes(Path("b.dbf"), b);
    WriteFileBytes(Path("b.dbt"), {1, 2, 3});
    WriteFileBytes(Path("keep.txt"), {4, 5});
    WriteFileBytes(Path(".a.dbf.new~abc123"), b);
    WriteFileBytes(Path(".a.dbf.new~ab"), b);
    WriteFileBytes(Path(".a.dbt.new~abc123"), {6});
    const std::string marker = Path(".a.dbf.pack~");
    WriteFileBytes(marker, Bytes(c.text.begin(), c.text.end()));
    ScriptedPromptUi ui;
    tz::USE(Path("a.dbf"), nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
    EXPECT_EQ(tz::Current()->RecordCount, 1);
    tz::CloseArea();
    EXPECT_EQ(ReadFileBytes(Path("a.dbf")), a);
    EXPECT_EQ(ReadFileBytes(Path("b.dbf")), b);
    EXPECT_EQ(ReadFileBytes(Path("b.dbt")), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadFileBytes(Path("keep.txt")), (Bytes{4, 5}));
    EXPECT_FALSE(std::filesystem::exists(marker));
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_NE(ui.events[0].text.find(".a.dbf.pack~"), std::string::npos) << ui.events[0].text;
  }
}

}  // namespace
