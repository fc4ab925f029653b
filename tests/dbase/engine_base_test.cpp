/*
 * Checks the engine's groundwork on a freshly initialised state: start values, splitting and
 * completing file names, memory release, directory search and temporary names. The tests that
 * touch the disk work inside the fixture's directory through Path, and errors are caught as halt
 * reports, so one can be examined without ending the run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "dbase/engine_memory.h"
#include "dbase/engine_paths.h"
#include "engine_fixture.h"

namespace {

using tz::DbfEngineConfig;

class EngineBaseTest : public tz_test::EngineTest {};

TEST_F(EngineBaseTest, InitSetsEpochAndDefaults) {
  EXPECT_EQ(tz::DbfEngineState.EpochYear, 1956);
  EXPECT_EQ(tz::DbfEngineState.ProcessFileMode, 0x12);
  EXPECT_EQ(DbfEngineConfig.DecimalPoint, '.');
  EXPECT_EQ(DbfEngineConfig.LockBase, 0x40000000);
  EXPECT_EQ(DbfEngineConfig.ReadOnlyOpenMode, 0xFFFF);
}

TEST_F(EngineBaseTest, FileNames) {
  std::string d, n, e;
  tz::SplitPath("kunden.dbf", d, n, e);
  EXPECT_EQ(d, "");
  EXPECT_EQ(n, "kunden");
  EXPECT_EQ(e, ".dbf");
  // The dot belongs to the directory, so it must not be taken for the start of an extension.
  tz::SplitPath("/a.b/c", d, n, e);
  EXPECT_EQ(d, "/a.b/");
  EXPECT_EQ(n, "c");
  EXPECT_EQ(e, "");
  // The trailing blank is dropped before the extension is added.
  EXPECT_EQ(tz::AddDefaultExt("/x/kunden ", "dbf"), "/x/kunden.dbf");
  EXPECT_EQ(tz::AddDefaultExt("/x.y/kunden.txt", "dbf"), "/x.y/kunden.txt");
  EXPECT_EQ(tz::ForceExt("/x.y/k.dbf", "dbt"), "/x.y/k.dbt");
  EXPECT_EQ(tz::ForceExt("/x.y/k", "dbt"), "/x.y/k.dbt");
  EXPECT_EQ(tz::FullPath("/a/b/../c.dbf"), "/a/c.dbf");
}

TEST_F(EngineBaseTest, FreeMemTwiceReportsNine) {
  void* p = nullptr;
  tz::GetMem(p, 16);
  tz::FreeMem(p, 16);
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(halts.empty());
  // The first release set p to null, so this call gets a null pointer and halts with code 9.
  EXPECT_EQ(tz_test::ReportedCode(HaltOf([&] { tz::FreeMem(p, 16); })), 9);
}

TEST_F(EngineBaseTest, DirectorySearchByPattern) {
  for (const char* n : {"a1.dbf", "a2.dbf", "a12.dbf", "a1.dbt"}) std::ofstream(Path(n)) << "x";
  tz::TSearchRec rec;
  std::vector<std::string> found;
  // A result of 0 means rec holds a match. The "?" stands for exactly one character, which keeps
  // a12.dbf out.
  for (int r = tz::FindFirstFile(Path("a?.dbf"), 0, rec); r == 0; r = tz::FindNextFile(rec))
    found.push_back(rec.Name);
  tz::FindCloseFile(rec);
  EXPECT_EQ(found, (std::vector<std::string>{"a1.dbf", "a2.dbf"}));
  // No match gives 2 rather than an empty record.
  EXPECT_EQ(tz::FindFirstFile(Path("z*"), 0, rec), 2);
}

TEST_F(EngineBaseTest, TempNames) {
  const std::string a = tz::TempFileName(), b = tz::TempFileName();
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.empty());
  std::remove(a.c_str());
  std::remove(b.c_str());
}

}  // namespace
