#include <gtest/gtest.h>

#include <random>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "dbase/engine_str.h"
#include "dbase/typed_record.h"
#include "table_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;
using tz::FieldDef;
using tz::WorkArea;

class DbfFileTest : public EngineTest {
 protected:
  // A new table NAME C(20), PRICE N(10,2), DAY D, OK L.
  std::string MakeSample() {
    const std::string path = Path("sample.dbf");
    const FieldDef defs[] = {
        {" name ", 'c', 20, 0}, {"Price", 'n', 10, 2}, {"day", 'D', 0, 0}, {"ok", 'L', 0, 0}};
    WorkArea a;
    EXPECT_TRUE(tz::CreateDBF(a, path, defs));
    return path;
  }
  // Appends one record through the typed record.
  void AppendTyped(WorkArea& a, const std::string& name, double price, const std::string& day,
                   bool ok) {
    std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields), 0);
    std::uint8_t* p = typed.data() + tz::SlotOffset(a.Fields, 1);
    p[0] = static_cast<std::uint8_t>(name.size());
    std::memcpy(p + 1, name.data(), name.size());
    std::memcpy(typed.data() + tz::SlotOffset(a.Fields, 2), &price, 8);
    p = typed.data() + tz::SlotOffset(a.Fields, 3);
    p[0] = static_cast<std::uint8_t>(day.size());
    std::memcpy(p + 1, day.data(), day.size());
    typed[tz::SlotOffset(a.Fields, 4)] = ok;
    ASSERT_TRUE(tz::CopyBufferToRecord(a, typed.data()));
    ASSERT_TRUE(tz::AppendDbfRecord(a));
  }
};

TEST_F(DbfFileTest, CreatesExactEmptyTable) {
  const FieldDef defs[] = {{"NAME", 'C', 20, 0}, {"PRICE", 'N', 10, 2}};
  WorkArea a;
  ASSERT_TRUE(tz::CreateDBF(a, Path("t"), defs));
  const Bytes b = ReadFileBytes(Path("t.dbf"));
  ASSERT_EQ(b.size(), 98u);
  Bytes expected(97, 0);
  expected[0] = 0x03;
  expected[1] = 126;
  expected[2] = 3;
  expected[3] = 15;
  expected[29] = 0x01;  // language driver: code page 437
  Put16(expected, 8, 97);
  Put16(expected, 10, 31);
  PutText(expected, 32, "NAME");
  expected[43] = 'C';
  expected[48] = 20;
  PutText(expected, 64, "PRICE");
  expected[75] = 'N';
  expected[80] = 10;
  expected[81] = 2;
  expected[96] = 0x0D;
  expected.push_back(0x1A);
  EXPECT_EQ(b, expected);
  EXPECT_FALSE(tz::FileExistsStr(Path("t.dbt")));
}

TEST_F(DbfFileTest, MemoTableGetsVersion8BAndEmptyMemoFile) {
  const FieldDef defs[] = {{"NAME", 'C', 8, 0}, {"PIC", 'g', 0, 0}};
  WorkArea a;
  ASSERT_TRUE(tz::CreateDBF(a, Path("kunden_liste.dbf"), defs));
  EXPECT_EQ(ReadFileBytes(Path("kunden_liste.dbf"))[0], 0x8B);
  Bytes memo(24, 0);
  memo[0] = 1;
  PutText(memo, 8, "kunden_l");
  memo[18] = 0x02;
  memo[19] = 0x01;
  memo[21] = 0x02;  // 512
  EXPECT_EQ(ReadFileBytes(Path("kunden_liste.dbt")), memo);
  ASSERT_TRUE(OpenArea(a, Path("kunden_liste.dbf")));
  EXPECT_TRUE(a.HasMemo);
  EXPECT_EQ(a.Fields[1].Type, 'M');
  EXPECT_EQ(a.Fields[1].Length, 10);
  tz::CloseDbf(a);
}

TEST_F(DbfFileTest, TableAndMemoFileBothOrNeither) {
  WriteFileBytes(Path("m.dbf"), {1, 2, 3});
  const FieldDef defs[] = {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 0, 0}};
  tz::SetErrorHandling(false);
  for (int failing_write : {1, 2}) {  // the table's bytes, then the memo file's
    FailingIo io(failing_write, ENOSPC);
    WorkArea a;
    EXPECT_FALSE(tz::CreateDBF(a, Path("m.dbf"), defs));
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 101);
  }
  EXPECT_EQ(ReadFileBytes(Path("m.dbf")), (Bytes{1, 2, 3}));
  EXPECT_FALSE(tz::FileExistsStr(Path("m.dbt")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(DbfFileTest, BadDefinitionCreatesNothingAndKeepsOldTable) {
  WriteFileBytes(Path("old.dbf"), {1, 2, 3});
  tz::SetErrorHandling(false);
  const std::vector<std::vector<FieldDef>> bad = {
      {{"A", 'C', 0, 0}}, {{"  ", 'C', 5, 0}}, {{"A", 'X', 5, 0}}, {{"A", 'N', 3, 2}}, {}};
  for (const auto& defs : bad) {
    WorkArea a;
    EXPECT_FALSE(tz::CreateDBF(a, Path("old.dbf"), defs));
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 211);
    EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Felddefinition ungültig [CreateDBF]"_l1);
  }
  EXPECT_EQ(ReadFileBytes(Path("old.dbf")), (Bytes{1, 2, 3}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(DbfFileTest, AppendWritesRecordMarkAndCountAtOnce) {
  const std::string path = MakeSample();
  WorkArea a;
  ASSERT_TRUE(OpenArea(a, path));
  EXPECT_TRUE(a.AtEOF && a.AtBOF);
  EXPECT_EQ(a.CurrentRecord, 0);
  tz::DbfEngineConfig.DateFormat = 5;
  AppendTyped(a, "Zahnrad", 12.5, "15.03.2026", true);
  AppendTyped(a, "Welle", -3, "", false);
  // Already on disk before any flush: count, records, end mark.
  Bytes b = ReadFileBytes(path);
  const int hl = a.HeaderLength, rl = a.RecordLength;
  ASSERT_EQ(b.size(), static_cast<std::size_t>(hl + 2 * rl + 1));
  EXPECT_EQ(b[4], 2);
  EXPECT_EQ(std::string(b.begin() + hl, b.begin() + hl + rl),
            " Zahnrad                  12.5020260315T");
  EXPECT_EQ(std::string(b.begin() + hl + rl, b.begin() + hl + 2 * rl),
            " Welle                    -3.00        F");
  EXPECT_EQ(b.back(), 0x1A);
  tz::CloseDbf(a);
  EXPECT_EQ(ReadFileBytes(path), b);

  ASSERT_TRUE(OpenArea(a, path));
  EXPECT_EQ(a.RecordCount, 2);
  ASSERT_TRUE(tz::GetDbfRecord(a, 1));
  std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields));
  tz::CopyRecordToBuffer(a, typed.data());
  double price;
  std::memcpy(&price, typed.data() + tz::SlotOffset(a.Fields, 2), 8);
  EXPECT_EQ(price, 12.5);
  const std::uint8_t* day = typed.data() + tz::SlotOffset(a.Fields, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(day + 1), day[0]), "15.03.2026");
  tz::CloseDbf(a);
}

TEST(StoredNumbers, ReadAsTheTypedRecordHoldsThem) {
  // Blanks on either side and (for numbers) a leading '+' are no part of the value; an
  // integer field holding decimals or an exponent is truncated within range; what is no
  // finite number reads as 0; a memo block number is the leading digits.
  struct Case {
    const char* stored;
    std::int64_t whole;    // N(8,0)
    double with_decimals;  // N(8,2)
    std::int32_t block;    // M(8)
  };
  const Case cases[] = {
      {"      42", 42, 42.0, 42},
      {"+7      ", 7, 7.0, 0},
      {"    -2.5", -2, -2.5, -2},
      {"     1e3", 1000, 1000.0, 1},
      {"        ", 0, 0.0, 0},
      {"   12abc", 12, 12.0, 12},
      {"  abc   ", 0, 0.0, 0},
      {"\t 19.99\t", 19, 19.99, 19},
      {"99999e99", 9200000000000000000, 99999e99, 99999},
      {" 1e999  ", 0, 0.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto* stored = reinterpret_cast<const std::uint8_t*>(c.stored);
    std::uint8_t slot[8];
    tz::FieldEntry f{};
    f.Length = 8;
    f.Type = 'N';
    tz::StoredToSlot(f, stored, slot);
    std::int64_t whole;
    std::memcpy(&whole, slot, 8);
    EXPECT_EQ(whole, c.whole);
    f.Decimals = 2;
    tz::StoredToSlot(f, stored, slot);
    double d;
    std::memcpy(&d, slot, 8);
    EXPECT_EQ(d, c.with_decimals);
    f.Type = 'M';
    f.Decimals = 0;
    tz::StoredToSlot(f, stored, slot);
    std::int32_t block;
    std::memcpy(&block, slot, 4);
    EXPECT_EQ(block, c.block);
  }
}

TEST_F(DbfFileTest, RecordNumbersOutOfRange) {
  const std::string path = MakeSample();
  WorkArea a;
  ASSERT_TRUE(OpenArea(a, path));
  AppendTyped(a, "a", 1, "", true);
  a.CurrentRecord = 1;
  for (int n : {0, 2}) {
    EXPECT_EQ(HaltOf([&] { tz::GetDbfRecord(a, n); }),
              std::string("Fehler Nr. 212 (Anfrage au\xDF"
                          "erhalb Bereich)\r\n") +
                  "Ung\xFCltige Datensatznr. = " + std::to_string(n) + " (" + path +
                  ")  [GetDbfRecord]");
    EXPECT_EQ(a.CurrentRecord, 1);
  }
  tz::SetErrorHandling(false);
  EXPECT_FALSE(tz::MarkRecord(a, 2));
  EXPECT_TRUE(tz::PutDbfRecord(a, 1000));  // appends as record 2
  EXPECT_EQ(a.RecordCount, 2);
  tz::CloseDbf(a);
}

TEST_F(DbfFileTest, ConversionsKeepUnchangedFieldsAndRefuseWhatDoesNotFit) {
  const Bytes b = MakeTable(0x03,
                            {{"D", 'D', 8, 0},
                             {"BIG", 'N', 17, 0},
                             {"L", 'L', 1, 0},
                             {"SMALL", 'N', 5, 2},
                             {"ODD", 'N', 6, 1}},
                            {" 19300102"
                             "12345678901234567"
                             " "
                             " 1.50"
                             " 007.5"});
  WriteFileBytes(Path("c.dbf"), b);
  WorkArea a;
  ASSERT_TRUE(OpenArea(a, Path("c.dbf")));
  ASSERT_TRUE(tz::GetDbfRecord(a, 1));
  std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields));
  tz::CopyRecordToBuffer(a, typed.data());
  std::int64_t big;
  std::memcpy(&big, typed.data() + tz::SlotOffset(a.Fields, 2), 8);
  EXPECT_EQ(big, 12345678901234567);
  EXPECT_EQ(typed[tz::SlotOffset(a.Fields, 3)], 0);  // blank logical is false
  // The century setting does not touch a stored 1930 date; a blank logical and an oddly
  // written number stay as they were when nothing changed them.
  DbfEngineConfig.CenturyOn = 0;
  double small = 2.25;
  std::memcpy(typed.data() + tz::SlotOffset(a.Fields, 4), &small, 8);
  ASSERT_TRUE(tz::CopyBufferToRecord(a, typed.data()));
  EXPECT_EQ(std::string(a.RecordBuffer.begin(), a.RecordBuffer.end()),
            " 19300102"
            "12345678901234567"
            " "
            " 2.25"
            " 007.5");

  struct TooWide {
    int field;
    double value;
  };
  tz::SetErrorHandling(false);
  for (const TooWide& t : {TooWide{4, 123.0}, TooWide{4, std::nan("")}}) {
    std::vector<std::uint8_t> copy = typed;
    std::memcpy(copy.data() + tz::SlotOffset(a.Fields, t.field), &t.value, 8);
    const auto before = a.RecordBuffer;
    EXPECT_FALSE(tz::CopyBufferToRecord(a, copy.data()));
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 201);
    EXPECT_EQ(a.RecordBuffer, before);
  }
  tz::CloseDbf(a);
}

TEST_F(DbfFileTest, DatesByFormatAndCenturyWindow) {
  struct Case {
    int format;
    std::string typed, stored;  // stored empty: refused
  };
  const Case cases[] = {
      {5, "15.03.2026", "20260315"}, {5, "1.1.60", "19600101"},     {5, "1.1.55", "20550101"},
      {0, "02/29/2028", "20280229"}, {0, "02/29/2027", ""},         {0, "04/31/2026", ""},
      {0, "13/01/2026", ""},         {1, "2026.03.15", "20260315"}, {3, "15-03-26", "20260315"},
      {5, "  .  .    ", "        "}, {5, "", "        "},           {5, "15.3", ""},
      {5, "aa.bb.cccc", ""},         {5, "15.03.20266", ""},        {0, "1/2/3/4", ""},
      {5, " 1 5. 0 3.2 026", "20260315"},  // blanks inside are left out
      {5, "\t15.03.2026\x01", "20260315"}, {5, "15.03.2\x01" "6", ""},
  };
  for (const Case& c : cases) {
    DbfEngineConfig.DateFormat = static_cast<std::uint8_t>(c.format);
    std::string stored;
    EXPECT_EQ(tz::TypedDateToStored(c.typed, stored), !c.stored.empty()) << c.typed;
    if (!c.stored.empty()) {
      EXPECT_EQ(stored, c.stored) << c.typed;
    }
  }
  DbfEngineConfig.DateFormat = 2;
  EXPECT_EQ(tz::StoredDateToTyped("19300102"), "02/01/1930");
  EXPECT_EQ(tz::StoredDateToTyped("        "), "");
  // A typed record read under another format renders its dates in that format.
  EXPECT_EQ(tz::StoredDateToTyped("19300102", 1), "1930.01.02");
  EXPECT_EQ(tz::StoredDateToTyped("19300102", 5), "02.01.1930");
  EXPECT_EQ(tz::StoredDateToTyped("00050102", 3), "02-01-0005");
  EXPECT_EQ(tz::StoredDateToTyped("19300102", 9), "01/02/1930");
  EXPECT_EQ(tz::StoredDateToTyped("19300230", 2), "");
}

TEST_F(DbfFileTest, InjectedWriteFailureLeavesFileAsItWas) {
  const std::string path = MakeSample();
  WorkArea a;
  ASSERT_TRUE(OpenArea(a, path));
  AppendTyped(a, "eins", 1, "", true);
  const Bytes before = ReadFileBytes(path);
  tz::SetErrorHandling(false);
  struct Fault {
    int write;
    int err;
    bool short_write;
  };
  // Write 1 is the record with its end mark, write 2 the header's count and date.
  for (const Fault& f : {Fault{1, ENOSPC, false}, Fault{1, EIO, true}, Fault{2, EIO, false}}) {
    FailingIo io(f.write, f.err, f.short_write);
    std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields), 0);
    ASSERT_TRUE(tz::CopyBufferToRecord(a, typed.data()));
    EXPECT_FALSE(tz::AppendDbfRecord(a));
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 101);
    EXPECT_EQ(a.RecordCount, 1);
    EXPECT_EQ(ReadFileBytes(path), before) << f.write;
  }
  tz::CloseDbf(a);
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(DbfFileTest, CloseWritesHeaderOnlyWhenChanged) {
  const std::string path = MakeSample();
  Bytes b = ReadFileBytes(path);
  b[1] = 100;    // an old date stays when nothing changed
  b[20] = 0x77;  // reserved bytes of other programs survive a rewrite
  b[29] = 0x57;  // and so does another program's language driver
  WriteFileBytes(path, b);
  WorkArea a;
  ASSERT_TRUE(OpenArea(a, path));
  tz::CloseDbf(a);
  EXPECT_EQ(ReadFileBytes(path), b);
  ASSERT_TRUE(OpenArea(a, path));
  AppendTyped(a, "x", 0, "", false);
  tz::CloseDbf(a);
  const Bytes after = ReadFileBytes(path);
  EXPECT_EQ(after[1], 126);
  EXPECT_EQ(after[20], 0x77);
  EXPECT_EQ(after[29], 0x57);
  EXPECT_EQ(after[4], 1);
}

// Hand-made files of every accepted version.
TEST_F(DbfFileTest, ReadsEveryAcceptedVersion) {
  // dBASE II: 521-byte header, 16-byte slots.
  Bytes d2(521, 0);
  d2[0] = 0x02;
  Put16(d2, 1, 2);
  d2[3] = 5;
  d2[4] = 15;
  d2[5] = 126;
  Put16(d2, 6, 7);
  PutText(d2, 8, "NR");
  d2[8 + 11] = 'N';
  d2[8 + 12] = 3;
  PutText(d2, 24, "TXT");
  d2[24 + 11] = 'C';
  d2[24 + 12] = 3;
  d2[40] = 0x0D;
  const std::string recs = "  12abc*  7xyz";
  d2.insert(d2.end(), recs.begin(), recs.end());
  WriteFileBytes(Path("d2.dbf"), d2);
  WorkArea a;
  ASSERT_TRUE(OpenArea(a, Path("d2.dbf")));
  EXPECT_EQ(a.LastUpdate, "20260515");
  EXPECT_EQ(a.HeaderLength, 521);
  ASSERT_EQ(a.FieldCount, 2);
  EXPECT_EQ(a.Fields[1].Name, "TXT");
  EXPECT_EQ(a.Fields[1].Offset, 4);
  ASSERT_TRUE(tz::GetDbfRecord(a, 2));
  EXPECT_EQ(a.RecordBuffer[0], '*');
  tz::CloseDbf(a);

  // Level 7: 36-byte block, 48-byte descriptors.
  for (std::uint8_t v : {0x04, 0x8C}) {
    Bytes l7(68 + 48 + 1, 0);
    l7[0] = v;
    l7[1] = 126;
    l7[2] = 3;
    l7[3] = 15;
    Put32(l7, 4, 1);
    Put16(l7, 8, static_cast<std::uint16_t>(l7.size()));
    Put16(l7, 10, 5);
    PutText(l7, 68, "kurz");
    l7[68 + 32] = 'C';
    l7[68 + 33] = 4;
    l7.back() = 0x0D;
    const std::string r = " abcd";
    l7.insert(l7.end(), r.begin(), r.end());
    WriteFileBytes(Path("l7.dbf"), l7);
    ASSERT_TRUE(OpenArea(a, Path("l7.dbf")));
    EXPECT_EQ(a.HasMemo, v == 0x8C);
    EXPECT_EQ(a.Fields[0].Name, "KURZ");
    EXPECT_EQ(a.LastUpdate, "20260315");
    ASSERT_TRUE(tz::GetDbfRecord(a, 1));
    tz::CloseDbf(a);
  }
  for (std::uint8_t v : {0x83, 0xF5}) {
    WriteFileBytes(Path("m.dbf"), MakeTable(v, {{"MEMO", 'M', 10, 0}}, {"          1"}));
    ASSERT_TRUE(OpenArea(a, Path("m.dbf")));
    EXPECT_TRUE(a.HasMemo);
    EXPECT_EQ(tz::MemoFileExt(v), v == 0xF5 ? "fpt" : "dbt");
    tz::CloseDbf(a);
  }
  EXPECT_EQ(tz::MemoFileExt(0x30), "dbt");
}

TEST_F(DbfFileTest, CorruptHeadersAreRefused) {
  const Bytes good = MakeTable(0x03, {{"A", 'C', 3, 0}, {"B", 'N', 4, 1}}, {" abc 1.5"});
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint16_t code;
    std::string message_end;
  };
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  const Case cases[] = {
      {"short", Bytes(good.begin(), good.begin() + 20), 210,
       " (Prolog ist kleiner als 32 Bytes) [USE/OpenDbf]"},
      {"version", with([](Bytes& b) { b[0] = 0x30; }), 210,
       "(Versions-Byte ung\xFCltig) [USE/OpenDbf]"},
      {"header beyond file", with([](Bytes& b) { Put16(b, 8, 4000); }), 210,
       " (Header-L\xE4nge ung\xFCltig) [USE/OpenDbf]"},
      {"record length", with([](Bytes& b) { Put16(b, 10, 9); }), 210,
       " (Satzl\xE4nge ung\xFCltig) [USE/OpenDbf]"},
      {"field length", with([](Bytes& b) { b[32 + 16] = 0; }), 210,
       " (Feldl\xE4nge ung\xFCltig: A) [USE/OpenDbf]"},
      {"no terminator", with([](Bytes& b) { b[96] = 0; }), 210,
       " (Feldliste ohne Abschlussbyte) [USE/OpenDbf]"},
      {"no fields", with([](Bytes& b) { b[32] = 0x0D; }), 222, " [USE/OpenDbf]"},
      {"type", with([](Bytes& b) { b[32 + 11] = 'X'; }), 211, " [USE/OpenDbf]"},
      {"count negative", with([](Bytes& b) { Put32(b, 4, 0xFFFFFFF0u); }), 210,
       " (Satzanzahl ung\xFCltig) [USE/OpenDbf]"},
      {"too few slots", with([](Bytes& b) { Put16(b, 8, 40); }), 210,
       " (Zu viele Datenfelder) [USE/OpenDbf]"},
  };
  tz::SetErrorHandling(false);
  for (const Case& c : cases) {
    WriteFileBytes(Path("bad.dbf"), c.bytes);
    WorkArea a;
    EXPECT_FALSE(OpenArea(a, Path("bad.dbf"))) << c.what;
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, c.code) << c.what;
    const std::string& m = DbfEngineConfig.LastErrorMessage;
    EXPECT_TRUE(m.size() >= c.message_end.size() &&
                m.compare(m.size() - c.message_end.size(), std::string::npos, c.message_end) == 0)
        << c.what << ": " << m;
    EXPECT_EQ(a.TableFile, -1) << c.what;
  }
}

TEST_F(DbfFileTest, CountAboveRecordsPresentOpensReadOnly) {
  WriteFileBytes(Path("r.dbf"), MakeTable(0x03, {{"A", 'C', 3, 0}}, {" abc", " def"}, 5));
  ScriptedPromptUi ui;
  WorkArea a;
  ASSERT_TRUE(OpenArea(a, Path("r.dbf")));
  EXPECT_EQ(a.RecordCount, 2);
  EXPECT_TRUE(a.ReadOnly);
  ASSERT_EQ(ui.Messages().size(), 1u);
  tz::SetErrorHandling(false);
  EXPECT_FALSE(tz::PutDbfRecord(a, 1));
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 5);
  tz::CloseDbf(a);
  EXPECT_EQ(ReadFileBytes(Path("r.dbf"))[4], 5);  // never lowered
  DbfEngineConfig.FixRecCountOnOpen = 1;          // unless a repair is asked for
  ASSERT_TRUE(OpenArea(a, Path("r.dbf")));
  EXPECT_FALSE(a.ReadOnly);
  EXPECT_EQ(a.RecordCount, 2);
  EXPECT_EQ(ui.Messages().size(), 1u);
  tz::CloseDbf(a);
}

// Whole records past the count (an append cut short before its count, or a writer that
// keeps no end mark) are counted by every open, shared or exclusive, with or without the end
// mark behind them. An exclusive open puts the count and the end mark into the file; a shared
// or read-only open counts them without writing, and a shared one writes them with its first
// change. A torn record is not counted.
TEST_F(DbfFileTest, WholeRecordsPastTheCountAreCountedByEveryOpen) {
  const struct {
    const char* what;
    std::uint16_t mode;
    bool end_mark;
    int header_after;
  } cases[] = {{"exclusive", 0x12, true, 3},  {"shared", 0x42, true, 2},
               {"read-only", 0x40, true, 2},  {"exclusive, no end mark", 0x12, false, 3},
               {"shared, no end mark", 0x42, false, 2}, {"read-only, no end mark", 0x40, false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes table = MakeTable(0x03, {{"A", 'C', 3, 0}}, {" abc", " def", " ghi"}, 2);
    if (!c.end_mark) table.pop_back();
    WriteFileBytes(Path("r.dbf"), table);
    WorkArea a;
    ASSERT_TRUE(OpenArea(a, Path("r.dbf"), c.mode));
    EXPECT_EQ(a.RecordCount, 3);
    EXPECT_FALSE(a.ReadOnly);
    const Bytes after = ReadFileBytes(Path("r.dbf"));
    EXPECT_EQ(after[4], c.header_after);
    EXPECT_EQ(after.size(), table.size() + (c.header_after == 3 && !c.end_mark ? 1 : 0));
    EXPECT_EQ(after.back(), c.end_mark || c.header_after == 3 ? 0x1A : 'i');
    tz::CloseDbf(a);
    // Every later open, in any mode, finds the same count.
    for (std::uint16_t mode : {std::uint16_t{0x12}, std::uint16_t{0x42}, std::uint16_t{0x40}}) {
      ASSERT_TRUE(OpenArea(a, Path("r.dbf"), mode));
      EXPECT_EQ(a.RecordCount, 3) << mode;
      tz::CloseDbf(a);
    }
    if (c.mode != 0x42) continue;
    // The shared area's first change writes the count and the end mark.
    ASSERT_TRUE(OpenArea(a, Path("r.dbf"), c.mode));
    ASSERT_TRUE(tz::GetDbfRecord(a, 1));
    a.RecordBuffer[1] = 'x';
    ASSERT_TRUE(tz::PutDbfRecord(a, 1));
    tz::CloseDbf(a);
    Bytes expected = MakeTable(0x03, {{"A", 'C', 3, 0}}, {" xbc", " def", " ghi"});
    const Bytes changed = ReadFileBytes(Path("r.dbf"));
    ASSERT_EQ(changed.size(), expected.size());
    EXPECT_TRUE(std::equal(changed.begin() + 4, changed.end(), expected.begin() + 4));
  }
  // A torn last record is no record.
  Bytes torn = MakeTable(0x03, {{"A", 'C', 3, 0}}, {" abc", " def", " gh"}, 2);
  torn.pop_back();
  WriteFileBytes(Path("t.dbf"), torn);
  WorkArea a;
  ASSERT_TRUE(OpenArea(a, Path("t.dbf")));
  EXPECT_EQ(a.RecordCount, 2);
  tz::CloseDbf(a);
  EXPECT_EQ(ReadFileBytes(Path("t.dbf")), torn);
}

// Past the header's count only a block that begins with a deletion flag is a record: zeros,
// end-mark padding and other bytes behind the records are not, in any open mode, and nothing
// after such a block is. An open and close leaves such a file byte for byte (as every shared
// or read-only one); an append goes right behind the records.
TEST_F(DbfFileTest, BlocksPastTheCountAreRecordsOnlyWithADeletionFlag) {
  const struct {
    const char* what;
    Bytes tail;  // behind the two counted records
    int records;
  } cases[] = {
      {"zeros", {0, 0, 0, 0}, 2},
      {"end mark, then zeros", {0x1A, 0, 0, 0, 0}, 2},
      {"end-mark padding", {0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A}, 2},
      {"hash", {'#', 'x', 'y', 'z', 0x1A}, 2},
      {"valid record", {' ', 'g', 'h', 'i', 0x1A}, 3},
      {"deleted record, no end mark", {'*', 'g', 'h', 'i'}, 3},
      {"record behind junk", {'#', 'x', 'y', 'z', ' ', 'g', 'h', 'i', 0x1A}, 2},
      {"two records, then zeros", {' ', 'g', 'h', 'i', '*', 'j', 'k', 'l', 0, 0, 0, 0}, 4},
  };
  for (const auto& c : cases) {
    for (std::uint16_t mode : {std::uint16_t{0x12}, std::uint16_t{0x42}, std::uint16_t{0x40}}) {
      SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
      Bytes table = MakeTable(0x03, {{"A", 'C', 3, 0}}, {" abc", " def"});
      table.pop_back();
      table.insert(table.end(), c.tail.begin(), c.tail.end());
      WriteFileBytes(Path("j.dbf"), table);
      WorkArea a;
      ASSERT_TRUE(OpenArea(a, Path("j.dbf"), mode));
      EXPECT_EQ(a.RecordCount, c.records);
      EXPECT_FALSE(a.ReadOnly);
      tz::CloseDbf(a);
      const Bytes reopened = ReadFileBytes(Path("j.dbf"));
      const auto records_end = static_cast<std::ptrdiff_t>(65 + 4 * c.records);
      if (mode == 0x12 && c.records > 2) {  // an exclusive open writes the count it found
        EXPECT_EQ(reopened[4], c.records);
        ASSERT_GE(reopened.size(), table.size());
        EXPECT_TRUE(std::equal(reopened.begin() + 8, reopened.begin() + records_end, table.begin() + 8));
      } else {
        EXPECT_EQ(reopened, table);
      }
      if (mode == 0x40) continue;
      ASSERT_TRUE(OpenArea(a, Path("j.dbf"), mode));
      a.RecordBuffer = {' ', 'n', 'e', 'u'};
      ASSERT_TRUE(tz::AppendDbfRecord(a));
      EXPECT_EQ(a.RecordCount, c.records + 1);
      tz::CloseDbf(a);
      const Bytes after = ReadFileBytes(Path("j.dbf"));
      EXPECT_EQ(after[4], c.records + 1);
      const std::size_t at = 65 + 4 * static_cast<std::size_t>(c.records);
      ASSERT_GE(after.size(), at + 5);
      EXPECT_EQ(Bytes(after.begin() + static_cast<std::ptrdiff_t>(at),
                      after.begin() + static_cast<std::ptrdiff_t>(at) + 5),
                (Bytes{' ', 'n', 'e', 'u', 0x1A}));
      EXPECT_TRUE(std::equal(after.begin() + 8, after.begin() + static_cast<std::ptrdiff_t>(at),
                             table.begin() + 8));
    }
  }
}

// Mutated headers never crash the reader (run under the sanitizers).
TEST_F(DbfFileTest, FuzzedHeadersNeverCrash) {
  const Bytes seeds[] = {
      MakeTable(0x03, {{"A", 'C', 3, 0}, {"B", 'N', 4, 1}, {"D", 'D', 8, 0}},
                {" abc 1.520260101", "*xyz-2.019991231"}),
      MakeTable(0x8B, {{"M", 'M', 10, 0}, {"L", 'L', 1, 0}}, {"          1T"}),
      [] {  // dBASE II: 521-byte header, 16-byte slots
        Bytes b(521, 0);
        b[0] = 0x02;
        b[1] = 1;
        Put16(b, 6, 4);
        PutText(b, 8, "NR");
        b[19] = 'N';
        b[20] = 3;
        b[24] = 0x0D;
        for (char c : std::string(" 12")) b.push_back(c);
        b.push_back(' ');
        return b;
      }(),
      [] {  // level 7: 48-byte descriptors after a 36-byte block
        Bytes b(68 + 48 + 1, 0);
        b[0] = 0x04;
        Put32(b, 4, 1);
        Put16(b, 8, static_cast<std::uint16_t>(b.size()));
        Put16(b, 10, 5);
        PutText(b, 68, "K");
        b[100] = 'C';
        b[101] = 4;
        b.back() = 0x0D;
        for (char c : std::string(" abcd")) b.push_back(c);
        return b;
      }(),
  };
  std::mt19937 rng(12345);
  tz::SetErrorHandling(false);
  ScriptedPromptUi ui;
  for (const Bytes& seed : seeds) {  // every seed is a valid table
    WriteFileBytes(Path("f.dbf"), seed);
    WorkArea a;
    ASSERT_TRUE(OpenArea(a, Path("f.dbf")));
    tz::CloseDbf(a);
  }
  for (int i = 0; i < 800; ++i) {
    Bytes b = seeds[i % std::size(seeds)];
    const int flips = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < flips; ++k) {
      // Mostly the first 32 bytes, otherwise anywhere in the header and first record.
      const std::size_t at = rng() % 2 ? rng() % 32 : rng() % b.size();
      b[at] = static_cast<std::uint8_t>(rng());
    }
    if (rng() % 8 == 0) b.resize(rng() % b.size());
    WriteFileBytes(Path("f.dbf"), b);
    WorkArea a;
    if (OpenArea(a, Path("f.dbf"))) {
      std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields));
      for (int r = 1; r <= std::min(a.RecordCount, 3); ++r)
        if (tz::GetDbfRecord(a, r)) tz::CopyRecordToBuffer(a, typed.data());
      tz::CloseDbf(a);
    }
  }
}

}  // namespace
