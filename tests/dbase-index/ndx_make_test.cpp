// Creating index files: the errors, the names, the header readers, and what survives a
// failed build.
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "dbase-index/ndx_index.h"
#include "dbase/dbf_lock.h"
#include "ndx_fixture.h"

namespace tz_test {
namespace {

// Runs the index builder and the header readers on small tables in the fixture's directory and
// compares what they leave behind: the error code and text, the file's bytes and mode, the
// directory listing and the state of the table's area. A test that expects a failure first builds
// a good index and keeps its bytes, then provokes the failure and compares. Error codes are read
// from DbfEngineConfig before TakeError fetches the text. Where another program is needed, a
// second descriptor on the same file plays its part.
class NdxMakeTest : public NdxTest {
 protected:
  // Each record is 12 bytes: the deletion mark (a blank), ten for NAME and one for OK. OK is there
  // as a logical field, a type the builder refuses as a key.
  void OpenPeople() {
    OpenTable("adr.dbf", {{"NAME", 'C', 10, 0}, {"OK", 'L', 1, 0}}, {" Meier     T", " Anton     F"});
  }
  // Directory iteration has no fixed order, so the names are sorted to make two listings
  // comparable. A temporary file left by a failed build shows up as an extra name.
  std::vector<std::string> DirFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(NdxMakeTest, Errors) {
  struct Case {
    std::string name, expression;
    bool key_maker, table;
    std::uint16_t code;
    std::string message;
  };
  const std::string n = "x";
  // The expected texts hold single-byte umlauts, 0xF6 being ö. That literal is split after \xF6
  // because the following f's are hex digits and would be drawn into the escape. The case for code
  // 300 is one character too long: 4 for NAME, 93 blanks and 4 for +"y" make 101.
  const std::vector<Case> cases = {
      {"  ", "NAME", false, true, 220, "Index-Dateiname nicht angegeben [MakeIndex]"},
      {n, "NAME", false, false, 215,
       "Datenbank nicht ge\xF6" "ffnet beim Indizieren vonx. [MakeIndex(<...>,x)]"},
      {n, "  ", false, true, 254, "Weder Ausdruck noch KeyMaker sind definiert [MakeIndex(<...>,"},
      {n, "NAME" + std::string(93, ' ') + "+\"y\"", false, true, 300,
       "Index-Ausdruck l\xE4nger als 100 Bytes [MakeIndex(<...>,"},
      {n, "OK", false, true, 254, "Ung\xFCltiger Parser-Return-Typ [MakeIndex(<...>,"},
      {n, "TRIM(NAME)", false, true, 266,
       "Ung\xFCltige Schl\xFCssell\xE4nge von dBASE-Schl\xFCsselausdruck TRIM(NAME) geliefert. "
       "[MakeIndex"},
      {n, "", true, true, 266,
       "Ung\xFCltige Schl\xFCssell\xE4nge von anwender-definiertem KeyMaker geliefert. [MakeIndex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The 215 case needs an engine with no table open. The others open the table afresh, so no
    // case depends on the one before it.
    if (c.table) OpenPeople(); else tz::CloseAllAreas();
    tz::KeyMaker km;
    // A KeyMaker that returns an empty string yields a key of length 0, which is refused with 266.
    // Otherwise km stays empty and the expression decides.
    if (c.key_maker) km = [](std::uint8_t) { return std::string(); };
    tz::MakeIndex(c.name, c.expression, false, km, false, false, 0);
    EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, c.code);
    // Only the expected beginning is compared, because the rest of most messages names a path in
    // the test's own directory.
    EXPECT_EQ(TakeError().substr(0, c.message.size()), c.message);
    EXPECT_FALSE(std::filesystem::exists(Path("x.ndx")));
  }
  // 100 characters are accepted.
  OpenPeople();
  // Without its outer blanks this is 4 + 92 + 4 = 100 characters, so those blanks do not count
  // towards the limit. The inner ones do, although the header stores the expression without them.
  tz::MakeIndex("x", " NAME" + std::string(92, ' ') + "+\"y\" ", false, nullptr, false, false, 0);
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(tz::IndexInfo("x").Expression, "NAME+\"y\"");
  // Without the expression module.
  tz::DbfEngineConfig.ParserLinked = 0;
  tz::MakeIndex("x", "NAME", false, nullptr, false, false, 0);
  EXPECT_EQ(TakeError(), "TZParser-Unit nicht eingebunden. [MakeIndex]");
}

// A bare name is placed in the open table's directory, outer blanks are dropped, and .ndx is added
// only if the file name has no extension. The dot in Sub.Dir belongs to a directory, so Name still
// gets one.
TEST_F(NdxMakeTest, IndexPathLowerCasesOnlyTheFileName) {
  OpenTable("adr.dbf", {{"NAME", 'C', 10, 0}}, {});
  const std::string d = dir.string() + "/";
  struct Case {
    std::string name, path;
  };
  const std::vector<Case> cases = {
      {"Kunden", d + "kunden.ndx"},
      {"  Kunden.IDX ", d + "kunden.idx"},
      {"/Daten/X.NDX", "/Daten/x.ndx"},
      {"/Daten/Sub.Dir/Name", "/Daten/Sub.Dir/name.ndx"},
      // UTF-8 letters keep their bytes (a byte-wise table case rule would make Î an Ä).
      {"/Daten/ÎNDEX-Größe", "/Daten/Îndex-größe.ndx"},
  };
  for (const auto& c : cases) EXPECT_EQ(tz::IndexPath(c.name), c.path);
}

TEST_F(NdxMakeTest, IndexInfoReadsHeaderAndStamp) {
  OpenPeople();
  // The options follow the path in the same string, separated by blanks. The expression is given
  // in lower case to show that the header stores it in upper case.
  tz::MakeIndexWithOptions("upper(name)", Path("info UNIQUE NOCACHE"));
  ASSERT_EQ(TakeError(), "");
  tz::IndexInfoRecord info = tz::IndexInfo(Path("info"));
  EXPECT_EQ(info.Expression, "UPPER(NAME)");
  EXPECT_EQ(info.KeyLength, 10);
  EXPECT_EQ(info.KeyType, 'C');
  EXPECT_TRUE(info.Unique);
  EXPECT_EQ(info.TableName, "adr.dbf");
  EXPECT_EQ(info.RecordCount, 2);

  // A file of a program that does not stamp and leaves the type letter out.
  Bytes b = ReadFileBytes(Path("info.ndx"));
  // Clearing bytes 488 to 511 removes the stamp, so the table name reads as empty and the record
  // count as -1, which cannot be mistaken for a table with 0 records.
  std::fill(b.begin() + 488, b.begin() + 512, 0);
  b[9] = 0;
  // With the letter in byte 9 gone, the key type has to come from this word: 1 is reported as 'N',
  // although the index was built on a character key.
  Put16(b, 16, 1);
  WriteFileBytes(Path("info.ndx"), b);
  info = tz::IndexInfo(Path("info.ndx"));
  EXPECT_EQ(info.RecordCount, -1);
  EXPECT_EQ(info.TableName, "");
  EXPECT_EQ(info.KeyType, 'N');
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("info.ndx")), -1);

  tz::IndexInfo(Path("missing"));
  // 2 is the system's own number for a file that does not exist. The message names the path with
  // the extension already added.
  EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 2);
  EXPECT_NE(TakeError().find("Fehler beim Lesen der Index-Datei: \n\r[IndexInfo(<>," + Path("missing.ndx") + ")]"),
            std::string::npos);
  // 300 bytes are less than one 512-byte header page, so the reader must report an error instead
  // of taking fields from a partial page.
  WriteFileBytes(Path("short.ndx"), Bytes(300, 0));
  tz::IndexInfo(Path("short.ndx"));
  EXPECT_NE(tz::DbfEngineConfig.LastErrorCode, 0);
}

TEST_F(NdxMakeTest, FailedBuildLeavesTheOldIndexWhole) {
  OpenPeople();
  tz::MakeIndex(Path("keep"), "NAME", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  const Bytes old = ReadFileBytes(Path("keep.ndx"));
  // Listed after the first build, so keep.ndx is included and only something the failing builds
  // add or remove can make a difference.
  const auto files = DirFiles();
  for (int fail_at : {1, 2}) {
    SCOPED_TRACE(fail_at);
    {
      FailingIo io(fail_at, ENOSPC);
      tz::MakeIndex(Path("keep"), "OK", false, nullptr, false, false, 0);  // refused before writing
      TakeError();
      // The expression differs from the one in keep.ndx, so a build that got through in spite of
      // the failure would change the header and show in the byte comparison.
      tz::MakeIndex(Path("keep"), "upper(NAME)", false, nullptr, false, false, 0);
    }
    EXPECT_NE(tz::DbfEngineConfig.LastErrorCode, 0);
    EXPECT_NE(TakeError().find("[MakeIndex(<...>," + Path("keep.ndx") + ")]"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Path("keep.ndx")), old);
    EXPECT_EQ(DirFiles(), files);
  }
}

TEST_F(NdxMakeTest, ReplacedIndexKeepsItsMode) {
  OpenPeople();
  tz::MakeIndex(Path("m"), "NAME", false, nullptr, false, false, 0);
  // A replacing file starts with a mode of its own, so the build has to carry the old one over.
  // 0640 is read and write for the owner and read for the group.
  ASSERT_EQ(::chmod(Path("m.ndx").c_str(), 0640), 0);
  tz::MakeIndex(Path("m"), "NAME", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  EXPECT_EQ(std::filesystem::status(Path("m.ndx")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

TEST_F(NdxMakeTest, IndexInUseMakesTheSharedTableExclusiveForTheBuild) {
  OpenTable("adr.dbf", {{"NAME", 'C', 10, 0}}, {" Meier     "}, "");
  ASSERT_FALSE(tz::Current()->Exclusive);
  tz::MakeIndex(Path("s"), "NAME", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  // Another program holds the index open (shared).
  int other = ::open(Path("s.ndx").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(tz::LockShareByte(other, false), 0);
  bool exclusive_during_build = false;
  // The KeyMaker runs while the build is under way, which makes it the place to observe the area's
  // temporary exclusive state. Afterwards the table must be shared again.
  tz::MakeIndexWithOptionsCB(Path("s"), [&](std::uint8_t) {
    exclusive_during_build = tz::Current()->Exclusive;
    return std::string("k");
  });
  EXPECT_EQ(TakeError(), "");
  EXPECT_TRUE(exclusive_during_build);
  EXPECT_FALSE(tz::Current()->Exclusive);
  // The build replaced the file: the other program now holds the new one.
  ::close(other);
  // The old descriptor still refers to the replaced file, so the index has to be opened again by
  // name to count as in use.
  other = ::open(Path("s.ndx").c_str(), O_RDWR);
  ASSERT_EQ(tz::LockShareByte(other, false), 0);
  // A second program also holds the table: it cannot go exclusive.
  const int table = ::open(Path("adr.dbf").c_str(), O_RDWR);
  ASSERT_GE(table, 0);
  ASSERT_EQ(tz::LockShareByte(table, false), 0);
  const Bytes before = ReadFileBytes(Path("s.ndx"));
  tz::MakeIndex(Path("s"), "NAME", false, nullptr, false, false, 0);
  // With the index in use the build needs the table exclusively, and the holder of the table
  // prevents that. The error names the table first and then the index, which stays untouched.
  EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 225);
  EXPECT_EQ(TakeError(), Path("adr.dbf") + " [MakeIndex(<...>," + Path("s.ndx") + ")]");
  EXPECT_EQ(ReadFileBytes(Path("s.ndx")), before);
  ::close(table);
  ::close(other);
}

TEST_F(NdxMakeTest, KeyMakerThrowingMidBuildLeavesEverythingAsItWas) {
  OpenTable("adr.dbf", {{"NAME", 'C', 10, 0}}, {" Meier     ", " Anton     ", " Berta     "}, "");
  tz::MakeIndex(Path("t"), "NAME", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  const Bytes old = ReadFileBytes(Path("t.ndx"));
  const auto files = DirFiles();
  const int other = ::open(Path("t.ndx").c_str(), O_RDWR);  // in use: the build goes exclusive
  ASSERT_EQ(tz::LockShareByte(other, false), 0);
  tz::WorkArea& a = *tz::Current();
  // Puts the area on record 1 and keeps a copy of its buffer. The build moves through the table,
  // so both must be restored when the exception leaves it.
  ASSERT_TRUE(tz::GetDbfRecord(a, 1));
  const auto buffer = a.RecordBuffer;
  int calls = 0;
  EXPECT_THROW(tz::MakeIndexWithOptionsCB(Path("t"), [&](std::uint8_t) -> std::string {
                 // The first two calls deliver keys, so the exception arrives with the build
                 // already begun.
                 if (++calls == 3) throw tz::ETzError("abgebrochen");
                 return "k";
               }),
               tz::ETzError);
  EXPECT_EQ(ReadFileBytes(Path("t.ndx")), old);
  EXPECT_EQ(DirFiles(), files);
  EXPECT_EQ(a.CurrentRecord, 1);
  EXPECT_EQ(a.RecordBuffer, buffer);
  EXPECT_FALSE(a.Exclusive);
  ::close(other);
}

TEST_F(NdxMakeTest, IndexesFarDownTheTreeAreMadeAndOpenedWhole) {
  // Four levels of 60 characters: deeper than 255 characters from any temporary directory.
  std::string sub;
  for (char c : {'d', 'e', 'f', 'g'}) sub += std::string(60, c) + "/";
  std::filesystem::create_directories(Path(sub));
  OpenTable(sub + "adr.dbf", {{"NAME", 'C', 10, 0}, {"N", 'N', 3, 0}},
            {" Meier       2", " Anton       1"});
  // Long names, found beside the table: the list is longer than 255 characters.
  const std::string name(150, 'n'), num(150, 'u');
  tz::MakeIndex(Path(sub + name), "NAME", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  tz::MakeIndex(Path(sub + num + ".ndx"), "N", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  // The list is 154 + 2 + 150 = 306 characters long. Its order decides the slots, and names
  // without a directory are looked up beside the table.
  tz::Set_Index_To(num + ".ndx  " + name);
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(tz::IndexFileName(1), Path(sub + num + ".ndx"));
  EXPECT_EQ(tz::IndexFileName(2), Path(sub + name + ".ndx"));
}

TEST_F(NdxMakeTest, OneIndexInADirectoryWithABlankInItsNameOpens) {
  std::filesystem::create_directories(Path("mit Leerzeichen"));
  OpenTable("mit Leerzeichen/adr.dbf", {{"NAME", 'C', 10, 0}}, {" Meier     ", " Anton     "});
  tz::MakeIndex(Path("mit Leerzeichen/name"), "NAME", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  tz::Set_Index_To("");
  // Blanks also separate the names in a list, so this path could be taken for two names, split
  // after "mit". The empty slot 2 below shows that it was read as one.
  tz::Set_Index_To(" " + Path("mit Leerzeichen/name") + " ");
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(tz::IndexFileName(1), Path("mit Leerzeichen/name.ndx"));
  EXPECT_EQ(tz::IndexFileName(2), "");
}

TEST_F(NdxMakeTest, ErrorHandlingOnReportsOnce) {
  OpenPeople();
  tz::SetErrorHandling(true);
  const std::string report =
      HaltOf([&] { tz::MakeIndex(Path("h"), "OK", false, nullptr, false, false, 0); });
  // Switched off before the checks, because a failing ASSERT leaves the test at once and would
  // skip it.
  tz::SetErrorHandling(false);
  ASSERT_EQ(halts.size(), 1u);
  EXPECT_NE(report.find("Ung\xFCltiger Parser-Return-Typ"), std::string::npos) << report;
}

}  // namespace
}  // namespace tz_test
