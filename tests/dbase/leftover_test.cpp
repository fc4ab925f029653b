// New table files that killed creations left beside other tables: the next open of any table
// of the directory removes them, unless a live creator still writes one or a pack marker
// names it.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/atomic_file.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "process_helper.h"
#include "table_fixture.h"

namespace {

using namespace tz_test;

class LeftoverTest : public EngineTest {
 protected:
  std::vector<std::string> Hidden() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(LeftoverTest, AKilledCreationsNewTableGoesAtTheNextOpenOfAnyTable) {
  WriteFileBytes(Path("a.dbf"), MakeTable(0x03, {{"A", 'C', 3, 0}}, {" aaa"}));
  const Bytes partial = {0x03, 0, 0};
  WriteFileBytes(Path(".b.dbf.new~Ab12Cd"), partial);     // a creation of b, killed
  WriteFileBytes(Path(".C.DBF.new~xY34zW"), partial);     // upper-case name
  WriteFileBytes(Path(".p.dbf.new~Qq11Rr"), partial);     // a pack of p, killed: its marker
  WriteFileBytes(Path(".p.dbf.pack~"), Bytes{'x'});        // decides at p's next USE
  WriteFileBytes(Path(".notes.txt.new~Ab12Cd"), partial);  // not a table of ours

  // A creation running in another program holds its new file: it stays.
  Child creator([&] {
    static AtomicFileWriter w;
    return w.Open(Path("d.dbf")) ? 0 : 1;
  });
  ASSERT_EQ(creator.Result(), 0);
  std::vector<std::string> live;
  for (const auto& n : Hidden())
    if (n.rfind(".d.dbf.new~", 0) == 0) live.push_back(n);
  ASSERT_EQ(live.size(), 1u);

  tz::USE(Path("a.dbf"), nullptr, 0);
  ASSERT_NE(tz::Current(), nullptr);
  tz::CloseArea();
  EXPECT_EQ(Hidden(), (std::vector<std::string>{live[0], ".notes.txt.new~Ab12Cd",
                                                ".p.dbf.new~Qq11Rr", ".p.dbf.pack~"}));

  creator.Kill();  // the creator dies: its file is a leftover now
  tz::USE(Path("a.dbf"), nullptr, 0);
  tz::CloseArea();
  EXPECT_EQ(Hidden(), (std::vector<std::string>{".notes.txt.new~Ab12Cd", ".p.dbf.new~Qq11Rr",
                                                ".p.dbf.pack~"}));
}

// A killed creation of a table with memo fields leaves its new memo file as well: it goes the
// same way, unless a pack marker of that table names it.
TEST_F(LeftoverTest, AKilledCreationsNewMemoFileGoesToo) {
  WriteFileBytes(Path("a.dbf"), MakeTable(0x03, {{"A", 'C', 3, 0}}, {" aaa"}));
  const Bytes partial = {0x01, 0, 0};
  WriteFileBytes(Path(".m.dbt.new~Ab12Cd"), partial);  // a creation of m, killed
  WriteFileBytes(Path(".F.FPT.new~xY34zW"), partial);  // FoxPro, upper-case name
  WriteFileBytes(Path(".p.dbt.new~Qq11Rr"), partial);  // a pack of p, killed: its marker
  WriteFileBytes(Path(".p.dbf.pack~"), Bytes{'x'});     // decides at p's next USE
  WriteFileBytes(Path(".m.txt.new~Ab12Cd"), partial);  // not a file of ours

  tz::USE(Path("a.dbf"), nullptr, 0);
  ASSERT_NE(tz::Current(), nullptr);
  tz::CloseArea();
  EXPECT_EQ(Hidden(), (std::vector<std::string>{".m.txt.new~Ab12Cd", ".p.dbf.pack~",
                                                ".p.dbt.new~Qq11Rr"}));
}

}  // namespace
