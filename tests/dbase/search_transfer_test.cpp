/*
 * Runs the engine's search, locate, append and delimited text functions on small hand-built tables
 * and checks positions, error codes, messages and the exact bytes of the resulting files. Tables
 * are written as raw bytes, opened with USE into the current work area and then worked on through
 * functions that act on that area. The current area, DbfEngineConfig and the installed FileIo are
 * global, so helpers that swap the FileIo put the default back in their destructors. Tests
 * expecting an error code turn error handling off first; with it on, the same errors halt and are
 * caught through HaltOf.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "base/codepage.h"
#include "dbase/dbf_io.h"
#include "dbase/navigation.h"
#include "dbase/progress.h"
#include "dbase/record_lock.h"
#include "dbase/search.h"
#include "dbase/table_open.h"
#include "dbase/transfer.h"
#include "table_fixture.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;

// Gives its tests four records of 32 bytes (flag, 10, 6, 5, 10), of which only record 3 is
// deleted. NAME and CODE share the text "zahn" in different records, and QTY 12 occurs twice, so
// the order of hits can be told apart.
class SearchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // NAME C(10), CODE C(6), QTY N(5), MEMO M
    WriteFileBytes(
        Path("s.dbf"),
        MakeTable(
            0x03,
            {{"NAME", 'C', 10, 0}, {"CODE", 'C', 6, 0}, {"QTY", 'N', 5, 0}, {"NOTE", 'M', 10, 0}},
            {" Zahnrad   AB12      7          ", " Welle     ZAHN     12          ",
             "*RITZEL    XY       12          ", " Ritzel    RI       99          "}));
    // Exclusive, so that writes such as Poke need no lock.
    tz::USE(Path("s.dbf") + " EXCLUSIVE", nullptr, 0);
  }
};

// The field argument goes both ways: 0 on entry searches all fields, a number just that one; on
// return it is the field of the hit, or 0 for none. The last argument chooses between starting at
// the top and going on after the current record.
TEST_F(SearchTest, SearchFindsTextInAnyFieldIgnoringCase) {
  // Starting on the last record shows that the search with true begins at the top.
  tz::GO(4);
  std::uint8_t field = 0;
  tz::Search("zahn", field, true);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(tz::RecNo(), 1);
  field = 2;
  tz::Search("zahn", field, true);  // only in CODE: record 2
  EXPECT_EQ(field, 2);
  EXPECT_EQ(tz::RecNo(), 2);
  field = 3;
  tz::Search("zahn", field, true);  // nowhere in QTY: back where it started
  EXPECT_EQ(field, 0);
  EXPECT_EQ(tz::RecNo(), 2);
  field = 0;
  // Record 1 holds these characters in a row, "Zahnrad" with three blanks and then "AB12", but no
  // single field does, so it is no hit.
  tz::Search("rad   AB", field, true);  // crosses from NAME into CODE
  EXPECT_EQ(field, 0);
  // From here on deleted records are skipped, which moves the first "ritzel" from record 3 to
  // record 4.
  tz::SetIgnoreDel(true);
  field = 0;
  tz::Search("ritzel", field, true);  // record 3 is deleted
  EXPECT_EQ(tz::RecNo(), 4);
  field = 0;
  tz::Search("ritzel", field, false);  // after record 4 there is nothing
  EXPECT_EQ(field, 0);
  EXPECT_EQ(tz::RecNo(), 4);
}

// Peek and Poke address a field and a record directly; field 0 is the deletion mark. Peek returns
// the stored characters with their padding, and an empty string for a record past the end.
TEST_F(SearchTest, PeekAndPoke) {
  EXPECT_EQ(tz::Peek(0, 3), "*");
  EXPECT_EQ(tz::Peek(2, 1), "AB12  ");
  EXPECT_EQ(tz::Peek(1, 9), "");
  // Makes the poked record the current one, so the copies below can show that Poke changes the
  // file but neither the record buffer nor the typed record.
  tz::GO(1);
  const auto typed = std::vector<std::uint8_t>(
      tz::Current()->TypedRecord, tz::Current()->TypedRecord + tz::Current()->TypedRecordSize);
  const auto buffer = tz::Current()->RecordBuffer;
  // Overwrites only as many characters as the text has: "AB12  " becomes "QQ12  ".
  tz::Poke("QQ", 2, 1);
  EXPECT_EQ(tz::Peek(2, 1), "QQ12  ");
  EXPECT_EQ(tz::Current()->RecordBuffer, buffer);
  EXPECT_EQ(std::vector<std::uint8_t>(tz::Current()->TypedRecord,
                                      tz::Current()->TypedRecord + tz::Current()->TypedRecordSize),
            typed);
  EXPECT_EQ(tz::Current()->HeaderState, 1);
  tz::CloseArea();
  // Reopened shared and without a lock, where Poke must refuse and leave the file as it was.
  tz::USE(Path("s.dbf"), nullptr, 0);
  tz::SetErrorHandling(false);
  tz::Poke("ZZ", 2, 1);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 1200);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Datensatz nicht gesperrt [Poke(ZZ,2,1)]");
  EXPECT_EQ(tz::Peek(2, 1), "QQ12  ");
}

// Refuses every write with a full disk.
class FullDisk : public tz::FileIo {
 public:
  // Takes effect for the object's lifetime only, so a scope limits which writes fail.
  FullDisk() { tz::SetFileIo(this); }
  ~FullDisk() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int, const void*, std::size_t, off_t) override {
    // Fails the way the system call does, with -1 and the reason in errno.
    errno = ENOSPC;
    return -1;
  }
};

// The box of a halt names the table it concerns.
TEST_F(SearchTest, HaltsNameTheirTable) {
  // Lambdas without captures convert to plain function pointers, so a case can hold its action
  // directly. Error handling stays on here, because a report only exists when the engine halts.
  const struct {
    const char* what;
    void (*run)();
  } cases[] = {
      {"Poke on a full disk",
       [] {
         FullDisk disk;
         tz::Poke("QQ", 2, 1);
       }},
      {"raw move to record 0", [] { tz::Dbf4RawGo(0); }},
  };
  for (const auto& c : cases) {
    tz::USE(Path("s.dbf") + " EXCLUSIVE", nullptr, 0);
    const std::string report = HaltOf(c.run);
    EXPECT_NE(report.find(Path("s.dbf")), std::string::npos) << c.what << ": " << report;
  }
}

// Locate starts at the top and leaves the position on the first match, or one past the last record
// when there is none.
TEST_F(SearchTest, LocateAndContinue) {
  struct Case {
    std::string field;
    tz::LocateValueType value;
    bool no_case, exact;
    std::int32_t record;  // 5 = end of file
  };
  // Deleted records count here, so "rit" without case stops at record 3 while "Rit" with case goes
  // on to 4. An exact match compares the whole padded field: "Ritzel" fails, "Ritzel" with four
  // blanks succeeds. Numbers may be given as integer or double.
  const Case cases[] = {
      {"name", std::string("Rit"), false, false, 4},
      {"name", std::string("rit"), true, false, 3},
      {"name", std::string("Ritzel"), false, true, 5},
      {"name", std::string("Ritzel    "), false, true, 4},
      {"qty", std::int64_t{12}, false, false, 2},
      {"qty", 99.0, false, false, 4},
      {"code", std::string("zz"), true, false, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tz::Locate(c.field, c.value, c.no_case, c.exact), c.record != 5) << c.field;
    EXPECT_EQ(tz::RecNo(), c.record) << c.field;
  }
  tz::Locate("qty", std::int64_t{12}, false, false);
  // Goes on with the last Locate's condition after record 2; record 3 also has QTY 12.
  tz::Continue();
  EXPECT_EQ(tz::RecNo(), 3);
  tz::SetErrorHandling(false);
  // A Locate without a hit leaves nothing to continue, so Continue reports the same error as
  // without any Locate.
  tz::Locate("name", std::string("nichts"), false, false);
  tz::Continue();
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Call to CONTINUE not preceeded by call to LOCATE. [Continue]");
  // The field name is given in small letters and reported in capitals.
  EXPECT_FALSE(tz::Locate("gibtsnicht", std::string("x"), false, false));
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Unrecognized field name [Locate/Count/Sum(GIBTSNICHT)]");
  EXPECT_FALSE(tz::Locate("note", std::string("x"), false, false));
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "MEMO unit not linked in [Count/Sum/Continue]");
}

// Field names, separated by semicolons, pair up with the values by position. "Nabe" is in no NAME,
// so the hit comes from the second pair, CODE "XY" in record 3.
TEST_F(SearchTest, LocateMultiTriesFieldsInTurn) {
  tz::GO(1);
  EXPECT_TRUE(
      tz::LocateMulti("name;code", {std::string("Nabe"), std::string("XY")}, false, false, true));
  EXPECT_EQ(tz::RecNo(), 3);
  tz::GO(1);
  // The last argument decides whether the position moves. "Welle" is found in record 2 and the
  // result is true, yet the current record stays 1.
  EXPECT_TRUE(
      tz::LocateMulti("name;code", {std::string("Welle"), std::string("XY")}, false, false, false));
  EXPECT_EQ(tz::RecNo(), 1);  // move off: back to the start
}

class TransferTest : public EngineTest {
 protected:
  // Fills a typed text or date slot: a length byte, then the characters. The text must fit the
  // slot, as nothing is checked here.
  void SetText(int field, const std::string& s) {
    std::uint8_t* slot = tz::FieldAddress(field);
    slot[0] = static_cast<std::uint8_t>(s.size());
    std::memcpy(slot + 1, s.data(), s.size());
  }
};

// With differing structures, fields are matched by name and converted to the target's type. EXTRA
// has no target and is dropped; ONLY has no source and stays blank.
TEST_F(TransferTest, AppendFromConvertsByName) {
  WriteFileBytes(Path("src.dbf"), MakeTable(0x03,
                                            {{"NAME", 'C', 20, 0},
                                             {"PRICE", 'N', 9, 3},
                                             {"OK", 'L', 1, 0},
                                             {"CTEXT", 'C', 3, 0},
                                             {"EXTRA", 'C', 2, 0}},
                                            {" Zahnrad mit langem N12345.678TYes33",
                                             "*Welle                   1.500Fno 44"}));
  WriteFileBytes(Path("dst.dbf"), MakeTable(0x03,
                                            {{"NAME", 'C', 10, 0},
                                             {"PRICE", 'C', 6, 0},
                                             {"OK", 'C', 1, 0},
                                             {"CTEXT", 'L', 1, 0},
                                             {"ONLY", 'C', 3, 0}},
                                            {}));
  tz::USE(Path("dst.dbf") + " EXCLUSIVE", nullptr, 0);
  // No condition is given, so all records are taken; the name works without its .dbf extension.
  tz::AppendFrom(Path("src"), nullptr);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  tz::CloseArea();
  const Bytes b = ReadFileBytes(Path("dst.dbf"));
  // The header is 32 bytes, 32 more per field and one terminator, here 193.
  const std::size_t hl = 32 + 5 * 32 + 1;
  // The name is cut to 10 characters. 12345.678 needs nine places and gets asterisks in a text
  // field of six, while 1.500 fits right-aligned. The deletion mark of the second record is kept.
  EXPECT_EQ(std::string(b.begin() + hl, b.end()),
            " Zahnrad mi******TF   "
            "*Welle      1.500FF   \x1A");
}

TEST_F(TransferTest, AppendFromSameStructureAndErrors) {
  const std::vector<HandField> fields = {{"A", 'C', 3, 0}, {"B", 'N', 4, 1}};
  WriteFileBytes(Path("one.dbf"), MakeTable(0x03, fields, {" abc 1.5", "*def-2.0"}));
  WriteFileBytes(Path("two.dbf"), MakeTable(0x03, fields, {}));
  tz::USE(Path("two.dbf"), nullptr, 0);
  tz::SetErrorHandling(false);
  // A table can't be appended to itself.
  tz::AppendFrom(Path("two.dbf"), nullptr);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 214);
  tz::AppendFrom(Path("nirgends"), nullptr);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 2);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "[AppendFrom(" + Path("nirgends") + ")]");
  tz::AppendFrom(Path("one.dbf"), nullptr);  // shared target without a lock
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 5);
  EXPECT_EQ(tz::RecCount(), 0);
  // The same call that was refused with 5 goes through once the shared target is locked.
  ASSERT_TRUE(tz::FLock());
  tz::AppendFrom(Path("one.dbf"), nullptr);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(tz::RecCount(), 2);
  EXPECT_EQ(tz::Peek(0, 2), "*");
  EXPECT_EQ(tz::GetCurrentArea(), 1);
  // The source was opened in an area of the transfer's own, which must be empty again afterwards.
  EXPECT_EQ(tz::WorkAreas[35], nullptr);

  WriteFileBytes(Path("memo.dbf"), MakeTable(0x83, {{"A", 'C', 3, 0}, {"M", 'M', 10, 0}}, {}));
  // Here the target has the memo field; the source has none, and the append is still refused.
  tz::USE(Path("memo.dbf"), nullptr, 0);
  tz::AppendFrom(Path("one.dbf"), nullptr);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 220);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Memo-Unit ist nicht ins Programm eingebunden. [AppendFrom(" + Path("one.dbf") + ")]");
}

// Texts are quoted with inner quotes doubled and trailing blanks cut, dates stay YYYYMMDD, and
// blank dates give nothing between the commas. Deleted records are exported too.
TEST_F(TransferTest, DelimitedExportLayout) {
  WriteFileBytes(Path("e.dbf"), MakeTable(0x03,
                                          {{"NAME", 'C', 8, 0},
                                           {"NOTE", 'M', 10, 0},
                                           {"N", 'N', 6, 2},
                                           {"L", 'L', 1, 0},
                                           {"D", 'D', 8, 0},
                                           {"LAST", 'M', 10, 0}},
                                          {" Rad \"1\"            12.50T20240131          ",
                                           "*                    0.00F                  "}));
  tz::USE(Path("e.dbf") + " EXCLUSIVE", nullptr, 0);
  tz::CopyToDelimited(Path("out"));
  // Memo fields put out no value: NOTE leaves no gap between the name and 12.50. The comma after
  // the date remains because D isn't the table's last field.
  const std::string expected = "\"Rad \"\"1\"\"\",12.50,T,20240131,\n\"\",0.00,F,,\n\x1A";
  EXPECT_EQ(ReadFileBytes(Path("out.TXT")), Bytes(expected.begin(), expected.end()));
}

// Exports three records and imports them into a second table of the same structure; the raw
// records must come out equal.
TEST_F(TransferTest, DelimitedRoundTripKeepsTextsAndDates) {
  const tz::FieldDef defs[] = {
      {"NAME", 'C', 20, 0}, {"N", 'N', 8, 2}, {"D", 'D', 0, 0}, {"L", 'L', 0, 0}};
  tz::WorkArea w;
  ASSERT_TRUE(tz::CreateDBF(w, Path("a.dbf"), defs));
  ASSERT_TRUE(tz::CreateDBF(w, Path("b.dbf"), defs));
  DbfEngineConfig.DateFormat = 5;
  tz::USE(Path("a.dbf") + " EXCLUSIVE", nullptr, 0);
  // The names hold what could break the format: quotes, a comma inside the text, a leading blank
  // and a letter outside ASCII.
  const std::string names[] = {std::string("Müller, \"Sohn\""_l1), "a,b", " x"};
  // With two-digit years, 1930 and 2060 couldn't both come back right; the blank date must stay
  // blank.
  const char* dates[] = {"02.01.1930", "31.12.2060", ""};
  for (int i = 0; i < 3; ++i) {
    tz::ClearRecord();
    SetText(1, names[i]);
    const double n = -1.25 * i;
    std::memcpy(tz::FieldAddress(2), &n, 8);
    SetText(3, dates[i]);
    tz::FieldAddress(4)[0] = i % 2;
    tz::Append();
  }
  tz::CopyToDelimited(Path("rt.txt"));
  // The import goes into a second area, so that both tables stay open for the comparison.
  tz::Select(2);
  tz::USE(Path("b.dbf") + " EXCLUSIVE", nullptr, 0);
  tz::AppendFromDelimited(Path("rt.txt"), false);
  EXPECT_EQ(tz::RecCount(), 3);
  for (int r = 1; r <= 3; ++r) {
    tz::Select(1);
    tz::GO(r);
    // A copy, since the next Select makes another table's buffer the current one.
    const auto a = tz::Current()->RecordBuffer;
    tz::Select(2);
    tz::GO(r);
    EXPECT_EQ(tz::Current()->RecordBuffer, a) << r;
  }
}

// Tokens are given to fields in order, passing over the memo field M, so the second token lands in
// B.
TEST_F(TransferTest, DelimitedImportTokens) {
  WriteFileBytes(
      Path("i.dbf"),
      MakeTable(0x03, {{"A", 'C', 5, 0}, {"M", 'M', 10, 0}, {"B", 'C', 5, 0}, {"N", 'N', 4, 0}},
                {}));
  tz::USE(Path("i.dbf") + " EXCLUSIVE", nullptr, 0);
  // Covers a quoted comma, blanks before tokens, both line endings, an empty line that makes no
  // record, a line with too few tokens, one with too many, and text after the end mark 0x1A, which
  // is not read.
  const std::string text = "  \"x,y\",  zz\r\n\nonly\nq,r,7,extra,more\n\x1Anot read\n";
  WriteFileBytes(Path("in.txt"), Bytes(text.begin(), text.end()));
  tz::AppendFromDelimited(Path("in.txt"), false);
  ASSERT_EQ(tz::RecCount(), 3);
  EXPECT_EQ(tz::Peek(1, 1) + tz::Peek(3, 1), "x,y  zz   ");
  // Missing tokens leave the text field blank and the number 0.
  EXPECT_EQ(tz::Peek(1, 2) + tz::Peek(3, 2) + tz::Peek(4, 2), "only         0");
  EXPECT_EQ(tz::Peek(1, 3) + tz::Peek(3, 3) + tz::Peek(4, 3), "q    r       7");

  tz::SetErrorHandling(false);
  tz::AppendFromDelimited(Path("missing"), false);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 2);
  DbfEngineConfig.MaxLineLength = 10;
  const std::string longer = "ok\n0123456789abc\n";
  WriteFileBytes(Path("long.txt"), Bytes(longer.begin(), longer.end()));
  tz::AppendFromDelimited(Path("long.txt"), false);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 220);
  EXPECT_EQ(
      DbfEngineConfig.LastErrorMessage,
      "Zeile 2 in " + Path("long.txt") + " ist l\xE4nger als 10 Zeichen [AppendFromDelimited]");
  EXPECT_EQ(tz::RecCount(), 3);  // nothing appended
}

// The number of steps doesn't depend on the number of lines: 250 lines still give 100 steps, in
// one window.
TEST_F(TransferTest, DelimitedImportShowsHundredSteps) {
  struct Counting : tz::ProgressDisplay {
    // Counts through a pointer because the display belongs to the engine and may be gone before
    // the test looks at the count.
    explicit Counting(int* steps) : steps_(steps) {}
    void StepProgress() override { ++*steps_; }
    int* steps_;
  };
  int steps = 0, windows = 0;
  tz::SetProgressDisplayFactory([&](std::string_view) {
    ++windows;
    return std::make_unique<Counting>(&steps);
  });
  WriteFileBytes(Path("p.dbf"), MakeTable(0x03, {{"A", 'C', 3, 0}}, {}));
  tz::USE(Path("p.dbf") + " EXCLUSIVE", nullptr, 0);
  std::string text;
  for (int i = 0; i < 250; ++i) text += "abc\n";
  WriteFileBytes(Path("p.txt"), Bytes(text.begin(), text.end()));
  tz::AppendFromDelimited(Path("p.txt"), true);
  // The factory holds references to this test's locals, so it must be removed before they go out
  // of scope.
  tz::SetProgressDisplayFactory(nullptr);
  EXPECT_EQ(tz::RecCount(), 250);
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(steps, 100);
}

TEST_F(TransferTest, FailedExportKeepsTheOldFile) {
  WriteFileBytes(Path("x.dbf"), MakeTable(0x03, {{"A", 'C', 3, 0}}, {" abc"}));
  WriteFileBytes(Path("old.txt"), {'o', 'l', 'd'});
  tz::USE(Path("x.dbf") + " EXCLUSIVE", nullptr, 0);
  tz::SetErrorHandling(false);
  {
    // The inner block ends the simulated failure before the files are read back.
    FailingIo io(1, ENOSPC, true);
    tz::CopyToDelimited(Path("old.txt"));
  }
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 101);
  EXPECT_EQ(ReadFileBytes(Path("old.txt")), (Bytes{'o', 'l', 'd'}));
  // Only x.dbf and old.txt may be there: a failed export leaves no half-written file behind. The
  // empty braces make the end iterator.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
}

TEST_F(TransferTest, ExportStoppedByAnUnreadableRecordKeepsTheOldFile) {
  // Reading the second record fails: the export is incomplete and must not replace the file.
  struct FailingRead : tz::FileIo {
    FailingRead() { tz::SetFileIo(this); }
    ~FailingRead() override { tz::SetFileIo(nullptr); }
    ssize_t PRead(int fd, void* buf, std::size_t n, off_t off) override {
      // Where record 2 begins: the header takes 32 + 32 + 1 = 65 bytes and record 1 four. Reads
      // starting elsewhere go through, so the open and the first record work.
      if (off == 65 + 4) {
        errno = EIO;
        return -1;
      }
      return tz::FileIo::PRead(fd, buf, n, off);
    }
  };
  WriteFileBytes(Path("x.dbf"), MakeTable(0x03, {{"A", 'C', 3, 0}}, {" abc", " def", " ghi"}));
  WriteFileBytes(Path("old.txt"), {'o', 'l', 'd'});
  tz::USE(Path("x.dbf") + " EXCLUSIVE", nullptr, 0);
  tz::SetErrorHandling(false);
  {
    FailingRead io;
    tz::CopyToDelimited(Path("old.txt"));
  }
  EXPECT_NE(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(ReadFileBytes(Path("old.txt")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
}

// Dates must arrive with their full year under every date setting tried. Were they passed on as
// text with a two-digit year, 19000101 would lose its century; the blank date has to stay blank.
TEST_F(TransferTest, AppendFromCarriesDatesAcrossStructuresWhole) {
  // Another structure, so every field goes through its conversion.
  WriteFileBytes(Path("src.dbf"), MakeTable(0x03, {{"NAME", 'C', 4, 0}, {"DAY", 'D', 8, 0}},
                                            {" a   20240131", " b   19000101", " c   19301231",
                                             " d           "}));
  const Bytes empty_target = MakeTable(0x03, {{"DAY", 'D', 8, 0}, {"NAME", 'C', 2, 0}}, {});
  for (const std::uint8_t format : {0, 1, 8}) {
    for (const std::uint8_t century : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "DateFormat " << int(format) << " century "
                                      << int(century));
      DbfEngineConfig.DateFormat = format;
      DbfEngineConfig.CenturyOn = century;
      // Written anew in each round, so the records of the last setting don't pile up.
      WriteFileBytes(Path("dst.dbf"), empty_target);
      tz::USE(Path("dst.dbf") + " EXCLUSIVE", nullptr, 0);
      tz::AppendFrom(Path("src"), nullptr);
      EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
      tz::CloseArea();
      const Bytes b = ReadFileBytes(Path("dst.dbf"));
      EXPECT_EQ(std::string(b.begin() + 32 + 2 * 32 + 1, b.end()),
                " 20240131a  19000101b  19301231c          d \x1A");
    }
  }
}

// The misfit sits behind three good records, so a transfer that checked while appending would
// leave those three in the target.
TEST_F(TransferTest, AppendFromChecksEveryRecordBeforeAppendingAny) {
  // Record 4 of 7 holds a value the narrower numeric target cannot take.
  WriteFileBytes(Path("src.dbf"),
                 MakeTable(0x03, {{"NAME", 'C', 3, 0}, {"QTY", 'N', 6, 0}, {"TXT", 'C', 6, 0}},
                           {" a       1     2", " b      22    33", " c     333   444",
                            " d    4444  5555", " e       5     6", " f       6     7",
                            " g       7     8"}));
  // Both cases fail at record 4: QTY 4444 and the text 5555 need four places and the target has
  // three, while 333 and 444 before them just fit.
  const struct {
    const char* what;
    std::vector<HandField> target;
    const char* field;
  } cases[] = {
      {"number into a narrower number", {{"QTY", 'N', 3, 0}, {"NAME", 'C', 1, 0}}, "QTY"},
      {"text into a narrower number", {{"TXT", 'N', 3, 0}, {"NAME", 'C', 1, 0}}, "TXT"},
  };
  tz::SetErrorHandling(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(Path("dst.dbf"), MakeTable(0x03, c.target, {}));
    // Taken before the open and compared after the close, so a change to the header alone would
    // show as well.
    const Bytes before = ReadFileBytes(Path("dst.dbf"));
    tz::USE(Path("dst.dbf") + " EXCLUSIVE", nullptr, 0);
    tz::AppendFrom(Path("src"), nullptr);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 201);
    EXPECT_THAT(DbfEngineConfig.LastErrorMessage,
                testing::StartsWith(std::string("Datensatz 4, Feld ") + c.field + ": "));
    EXPECT_THAT(DbfEngineConfig.LastErrorMessage,
                testing::EndsWith("[AppendFrom(" + Path("src") + ")]"));
    EXPECT_EQ(tz::RecCount(), 0);
    EXPECT_EQ(tz::GetCurrentArea(), 1);
    EXPECT_EQ(tz::WorkAreas[35], nullptr);
    tz::CloseArea();
    EXPECT_EQ(ReadFileBytes(Path("dst.dbf")), before);
  }
  // With error handling on the misfit halts like any other engine error, after the
  // transfer's own area was closed.
  tz::SetErrorHandling(true);
  WriteFileBytes(Path("dst.dbf"), MakeTable(0x03, cases[0].target, {}));
  const Bytes before = ReadFileBytes(Path("dst.dbf"));
  tz::USE(Path("dst.dbf") + " EXCLUSIVE", nullptr, 0);
  bool transfer_area_closed = false;
  const std::string report = HaltOf([&] {
    try {
      tz::AppendFrom(Path("src"), nullptr);
    } catch (const tz::EngineHalt&) {
      // Has to be looked at in the handler, at the moment the halt leaves AppendFrom. The rethrow
      // then lets HaltOf see the halt as usual.
      transfer_area_closed = tz::WorkAreas[35] == nullptr;
      throw;
    }
  });
  EXPECT_EQ(ReportedCode(report), 201) << report;
  EXPECT_TRUE(transfer_area_closed);
  EXPECT_EQ(ReadFileBytes(Path("dst.dbf")), before);
}

// The source is already open in area 1, and the transfer goes on from its current record instead
// of the top. The condition is asked at records 2, 3 and 4 and refuses the last, so two are
// appended and area 1 stays on record 4. Had it begun at record 1, it would have stopped on 3.
TEST_F(TransferTest, AppendFromWithAConditionAsksOncePerRecordAndStopsWhereItSaysNo) {
  WriteFileBytes(Path("src.dbf"), MakeTable(0x03, {{"NAME", 'C', 3, 0}, {"QTY", 'N', 4, 0}},
                                            {" a     1", " b     2", " c     3", " d     4"}));
  WriteFileBytes(Path("dst.dbf"), MakeTable(0x03, {{"QTY", 'N', 4, 0}}, {}));
  tz::USE(Path("src.dbf"), nullptr, 0);
  tz::GO(2);
  tz::Select(2);
  tz::USE(Path("dst.dbf") + " EXCLUSIVE", nullptr, 0);
  int asked = 0;
  tz::AppendFrom(Path("src"), [&] { return ++asked < 3; });
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(tz::RecCount(), 2);
  // The target's area is the current one again afterwards.
  EXPECT_EQ(tz::GetCurrentArea(), 2);
  tz::Select(1);
  EXPECT_EQ(tz::RecNo(), 4);  // the record the condition refused
}

// A table carrying the language driver `driver` (0: none).
Bytes DriverTable(std::uint8_t driver, const std::vector<HandField>& fields,
                  const std::vector<std::string>& records) {
  Bytes b = MakeTable(0x03, fields, records);
  // Byte 29 of a DBF header is the language driver, which tells the table's code page.
  b[29] = driver;
  return b;
}

// Texts cross between a Latin-1 (ANSI) table and a code page 437 one as the same letters;
// fields of other types and the deletion mark go as before.
TEST_F(TransferTest, AppendFromConvertsTextsBetweenCodePages) {
  const std::vector<HandField> fields = {{"NAME", 'C', 8, 0}, {"QTY", 'N', 3, 0}};
  // Both sets of rows spell the same letters, each in its own code page. The encodings use one
  // byte per letter, so the texts fill the eight characters in either one.
  const std::string latin1_rows[] = {std::string(" ") + std::string("Müller  "_l1) + "  1",
                                     std::string("*") + std::string("Straße  "_l1) + " 22"};
  const std::string cp437_rows[] = {std::string(" ") + std::string("Müller  "_cp437) + "  1",
                                    std::string("*") + std::string("Straße  "_cp437) + " 22"};
  const struct {
    const char* what;
    std::uint8_t source_driver, target_driver;
    const std::string* source_rows;
    const std::string* target_rows;
  } cases[] = {
      {"ANSI driver 0x57 into code page 437", 0x57, 0x01, latin1_rows, cp437_rows},
      {"ANSI driver 0x03 into a table without driver", 0x03, 0x00, latin1_rows, cp437_rows},
      {"code page 437 into ANSI", 0x01, 0x57, cp437_rows, latin1_rows},
      {"ANSI into ANSI unchanged", 0x57, 0x03, latin1_rows, latin1_rows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(Path("src.dbf"),
                   DriverTable(c.source_driver, fields, {c.source_rows[0], c.source_rows[1]}));
    WriteFileBytes(Path("dst.dbf"), DriverTable(c.target_driver, fields, {}));
    tz::USE(Path("dst.dbf") + " EXCLUSIVE", nullptr, 0);
    tz::AppendFrom(Path("src"), nullptr);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    tz::CloseArea();
    const Bytes b = ReadFileBytes(Path("dst.dbf"));
    const std::size_t hl = 32 + 2 * 32 + 1;
    // Compares whole records, so the deletion mark and the number are checked along with the text.
    EXPECT_EQ(std::string(b.begin() + hl, b.end()),
              c.target_rows[0] + c.target_rows[1] + "\x1A");
  }
}

// A character the target's code page has no letter for stops the transfer before anything
// is appended, naming the record and the field.
TEST_F(TransferTest, AppendFromRefusesATextWithoutCounterpart) {
  // The bad text is in the second field of the third record, so the message has to name both
  // places correctly and the two good records before it must not be appended.
  const std::vector<HandField> fields = {{"QTY", 'N', 3, 0}, {"NAME", 'C', 8, 0}};
  const struct {
    const char* what;
    std::uint8_t source_driver, target_driver;
    std::string bad_row;
    const char* code;
  } cases[] = {
      {"currency sign into code page 437", 0x57, 0x01, "  3" + std::string("5 ¤     "_l1), "0xA4"},
      {"box line into ANSI", 0x01, 0x57, "  3" + std::string("a═b     "_cp437), "0xCD"},
  };
  tz::SetErrorHandling(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(Path("src.dbf"), DriverTable(c.source_driver, fields,
                                                {"   1abc     ", "   2def     ", " " + c.bad_row}));
    WriteFileBytes(Path("dst.dbf"), DriverTable(c.target_driver, fields, {}));
    const Bytes before = ReadFileBytes(Path("dst.dbf"));
    tz::USE(Path("dst.dbf") + " EXCLUSIVE", nullptr, 0);
    tz::AppendFrom(Path("src"), nullptr);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 201);
    EXPECT_THAT(DbfEngineConfig.LastErrorMessage,
                testing::StartsWith(std::string("Datensatz 3, Feld NAME: das Zeichen ") + c.code));
    EXPECT_EQ(tz::RecCount(), 0);
    tz::CloseArea();
    EXPECT_EQ(ReadFileBytes(Path("dst.dbf")), before);
  }
}


}  // namespace
