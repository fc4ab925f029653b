// Tables and files far down a directory tree: every name reaches the engine whole, however
// deep the directory the program or its temporary directory lies in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dbase/dbf_file.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/search.h"
#include "dbase/table_open.h"
#include "dbase/transfer.h"
#include "table_fixture.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;

class DeepPathTest : public EngineTest {
 protected:
  // The base SetUp has to run first, since it is what makes dir usable here. Both tables share one
  // structure, so a record appended from src lands in dst field for field.
  void SetUp() override {
    EngineTest::SetUp();
    // Four levels of 60 characters: deeper than 255 characters from any temporary directory.
    deep = dir;
    // Each level adds 60 characters and a separator, 244 in all. With "/src" that makes 248, so
    // the 255 limit is passed once dir itself has 8 characters.
    for (char c : {'d', 'e', 'f', 'g'}) deep /= std::string(60, c);
    std::filesystem::create_directories(deep);
    const tz::FieldDef defs[] = {{"NAME", 'C', 10, 0}, {"N", 'N', 4, 0}};
    tz::WorkArea w;
    ASSERT_TRUE(tz::CreateDBF(w, Deep("src.dbf"), defs));
    ASSERT_TRUE(tz::CreateDBF(w, Deep("dst.dbf"), defs));
  }
  std::string Deep(const std::string& name) const { return (deep / name).string(); }

  std::filesystem::path deep;
};

TEST_F(DeepPathTest, TablesNamedWithoutExtensionOpenAndAppendWhole) {
  ASSERT_GT(Deep("src").size(), 255u);
  EXPECT_EQ(HaltOf([&] {
              // The value goes into field 1 of the second record, so the last check fails if only
              // the first record is carried over. src is closed before AppendFrom reads it by
              // name, because it was opened exclusively.
              tz::USE(Deep("src") + " EXCLUSIVE", nullptr, 0);
              tz::Append();
              tz::Append();
              tz::Poke("Rad", 1, 2);
              tz::CloseArea();
              tz::USE(Deep("dst") + " EXCLUSIVE", nullptr, 0);
              tz::AppendFrom(Deep("src"), nullptr);
            }),
            "");
  ASSERT_NE(tz::Current(), nullptr);
  // The area keeps the full path with the added extension; a name cut at 255 characters would
  // differ here.
  EXPECT_EQ(tz::Current()->FileName, Deep("dst.dbf"));
  EXPECT_EQ(tz::RecCount(), 2);
  EXPECT_EQ(tz::Peek(1, 2), "Rad       ");
}

TEST_F(DeepPathTest, DelimitedTextNamedWithoutExtensionGoesOutAndComesBack) {
  EXPECT_EQ(HaltOf([&] {
              tz::USE(Deep("src.dbf") + " EXCLUSIVE", nullptr, 0);
              tz::Append();
              tz::Poke("Welle", 1, 1);
              tz::CopyToDelimited(Deep("out"));
              tz::CloseArea();
              tz::USE(Deep("dst.dbf") + " EXCLUSIVE", nullptr, 0);
              tz::AppendFromDelimited(Deep("out"), false);
            }),
            "");
  // The default extension is added in upper case, which matters where file names are
  // case-sensitive.
  EXPECT_TRUE(std::filesystem::exists(Deep("out.TXT")));
  ASSERT_EQ(tz::RecCount(), 1);
  EXPECT_EQ(tz::Peek(1, 1), "Welle     ");
}

TEST_F(DeepPathTest, ErasingByMaskMatchesLongFileNamesWhole) {
  const std::string stem(80, 'x');
  // The last two files must survive: one differs from the mask only in its extension, the other
  // only in its short stem.
  for (const std::string& n :
       {stem + "1.tmp", stem + "2.tmp", stem + "1.dat", std::string("x1.tmp")})
    std::ofstream(Deep(n)) << "x";
  // With handling off an error is only recorded, so the code checked below shows whether erasing
  // failed.
  tz::SetErrorHandling(false);
  tz::EraseFiles(Deep(stem + "?.tmp"));
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_FALSE(std::filesystem::exists(Deep(stem + "1.tmp")));
  EXPECT_FALSE(std::filesystem::exists(Deep(stem + "2.tmp")));
  EXPECT_TRUE(std::filesystem::exists(Deep(stem + "1.dat")));
  EXPECT_TRUE(std::filesystem::exists(Deep("x1.tmp")));
}

}  // namespace
