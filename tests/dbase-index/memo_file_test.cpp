#include "dbase-index/memo_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>

#include <string>
#include <vector>

#include "../dbase/process_helper.h"
#include "../support/scripted_prompt.h"
#include "../dbase/table_fixture.h"
#include "base/file_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/dbf_file.h"
#include "dbase/table_open.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/search.h"
#include "dbase/transfer.h"
#include "dbase/work_area.h"
#include "dbase/engine_str.h"
#include "memo_model.h"

namespace {

using tz_test::Bytes;
using tz_test::ReadFileBytes;
using tz_test::WriteFileBytes;

std::uint32_t Le32At(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint32_t Be32At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

class MemoTest : public tz_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tz::InitMemoModule();
  }
  // A table with one character and one memo field, its records' references as given, and a
  // new memo file of the table's kind.
  std::string Table(std::uint8_t version, const std::string& name,
                    const std::vector<std::string>& refs = {}) {
    std::vector<std::string> records;
    for (const auto& r : refs) records.push_back(" abc" + std::string(10 - r.size(), ' ') + r);
    const std::string path = Path(name + ".dbf");
    WriteFileBytes(path, tz_test::MakeTable(version, {{"A", 'C', 3, 0}, {"M", 'M', 10, 0}}, records));
    EXPECT_TRUE(tz::NewMemoFile(Path(name), tz::MemoKindOf(version), 512, "test"));
    return path;
  }
  std::string MemoPath(std::uint8_t version, const std::string& name) {
    return Path(name + (version == 0xF5 ? ".fpt" : ".dbt"));
  }
};

std::string Text(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// Stored bytes from the file layouts: dBASE III text and two end marks filling whole blocks;
// dBASE IV 0xFF 0xFF 0x08 0x00 and the length + 8; FoxPro type 1 and the length, big-endian.
TEST_F(MemoTest, AddMemoWritesEachKindAtBlockBoundaries) {
  struct Case {
    std::uint8_t version;
    std::size_t length;
    std::uint32_t next_free;  // header after the add
  };
  const Case cases[] = {{0x83, 510, 2}, {0x83, 511, 3}, {0x83, 5000, 11},
                        {0x8B, 504, 2}, {0x8B, 505, 3}, {0x8B, 5000, 11},
                        {0xF5, 504, 2}, {0xF5, 505, 3}, {0xF5, 5000, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.length));
    const std::string name = "t" + std::to_string(c.version) + "_" + std::to_string(c.length);
    tz::USE(Table(c.version, name), nullptr, 0);
    ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
    const std::string text = Text(c.length);
    EXPECT_EQ(tz::AddMemo(text + "   "), 1);
    tz::CloseArea();
    const Bytes b = ReadFileBytes(MemoPath(c.version, name));
    const Bytes body(b.begin() + 512, b.end());
    if (c.version == 0x83) {
      EXPECT_EQ(Le32At(b, 0), c.next_free);
      ASSERT_EQ(b.size(), 512u * c.next_free);
      EXPECT_EQ(std::string(body.begin(), body.begin() + c.length), text);
      EXPECT_EQ(body[c.length], 0x1A);
      EXPECT_EQ(body[c.length + 1], 0x1A);
      for (std::size_t i = c.length + 2; i < body.size(); ++i) ASSERT_EQ(body[i], 0) << i;
    } else {
      ASSERT_EQ(b.size(), 512 + 8 + c.length);
      if (c.version == 0xF5) {
        EXPECT_EQ(Be32At(b, 0), c.next_free);
        EXPECT_EQ(Be32At(body, 0), 1u);
        EXPECT_EQ(Be32At(body, 4), c.length);
      } else {
        EXPECT_EQ(Le32At(b, 0), c.next_free);
        EXPECT_EQ(Bytes(body.begin(), body.begin() + 4), (Bytes{0xFF, 0xFF, 0x08, 0x00}));
        EXPECT_EQ(Le32At(body, 4), c.length + 8);
      }
      EXPECT_EQ(std::string(body.begin() + 8, body.end()), text);
    }
  }
}

TEST_F(MemoTest, EmptyTextStoresNothing) {
  const std::string table = Table(0x8B, "e");
  const Bytes before = ReadFileBytes(MemoPath(0x8B, "e"));
  tz::USE(table, nullptr, 0);
  EXPECT_EQ(tz::AddMemo("    "), 0);
  tz::CloseArea();
  EXPECT_EQ(ReadFileBytes(MemoPath(0x8B, "e")), before);
}

TEST_F(MemoTest, SecondMemoStartsAtPaddedEndAndBothReadBack) {
  for (std::uint8_t v : {std::uint8_t{0x83}, std::uint8_t{0x8B}, std::uint8_t{0xF5}}) {
    SCOPED_TRACE(v);
    const std::string name = "two" + std::to_string(v);
    tz::USE(Table(v, name), nullptr, 0);
    // Code page 437 umlauts and a CR LF line end.
    const std::string first = "Zahnr\x84" "der\r\nM\x94glich";
    EXPECT_EQ(tz::AddMemo(first), 1);
    EXPECT_EQ(tz::AddMemo("zwei"), 2);
    ASSERT_TRUE(tz::GetMemo(1));
    ASSERT_EQ(tz::MemoLines().size(), 2u);
    EXPECT_EQ(tz::MemoLines()[0].Text, "Zahnr\x84" "der");
    EXPECT_EQ(tz::MemoLines()[0].Mark, 0x0D);
    EXPECT_EQ(tz::MemoLines()[1].Text, "M\x94glich");
    ASSERT_TRUE(tz::GetMemo(-2));  // a negative reference is read by its magnitude
    ASSERT_EQ(tz::MemoLines().size(), 1u);
    EXPECT_EQ(tz::MemoLines()[0].Text, "zwei");
    tz::CloseArea();
  }
}

TEST_F(MemoTest, GetMemoWrapsAndRefusesBadBlocks) {
  const std::string table = Table(0x8B, "w");
  tz::USE(table, nullptr, 0);
  std::string para;
  for (int i = 0; i < 40; ++i) para += "abcd ";  // 200 characters, no line end
  ASSERT_EQ(tz::AddMemo(para), 1);

  tz::DbfEngineConfig.MemoWordWrap = 1;
  ASSERT_TRUE(tz::GetMemo(1));
  ASSERT_EQ(tz::MemoLines().size(), 3u);
  std::string joined;
  for (const auto& l : tz::MemoLines()) {
    EXPECT_LE(l.Text.size(), 79u);
    EXPECT_EQ(l.Mark, 0);
    joined += l.Text;
  }
  EXPECT_EQ(joined, tz::RTrim(para));
  EXPECT_EQ(tz::MemoLines()[1].Text.substr(0, 4), "abcd");  // wrapped at a blank

  tz::DbfEngineConfig.MemoWordWrap = 0;
  ASSERT_TRUE(tz::GetMemo(1));
  EXPECT_EQ(tz::MemoLines().size(), 1u);

  ASSERT_TRUE(tz::GetMemo(0));
  EXPECT_TRUE(tz::MemoLines().empty());

  EXPECT_EQ(tz_test::ReportedCode(HaltOf([] { tz::GetMemo(2); })), 1003);

  // A stored length past the end of the file.
  Bytes b = ReadFileBytes(MemoPath(0x8B, "w"));
  tz_test::Put32(b, 512 + 4, 100000);
  WriteFileBytes(MemoPath(0x8B, "w"), b);
  tz::USE(table, nullptr, 0);
  EXPECT_EQ(tz_test::ReportedCode(HaltOf([] { tz::GetMemo(1); })), 30);
}

TEST_F(MemoTest, TooManyLinesIs217) {
  tz::USE(Table(0x8B, "many"), nullptr, 0);
  std::string text;
  for (int i = 0; i < 1030; ++i) text += "x\r\n";
  ASSERT_NE(tz::AddMemo(text), 0);
  EXPECT_EQ(tz_test::ReportedCode(HaltOf([] { tz::GetMemo(1); })), 217);
}

TEST_F(MemoTest, AssignMemoJoinsWrappedLinesUpToEachHardReturn) {
  tz::USE(Table(0x83, "loc"), nullptr, 0);
  std::string para;
  for (int i = 0; i < 40; ++i) para += "abcd ";  // wraps into three lines of 79
  ASSERT_EQ(tz::AddMemo("erste Zeile\r\n" + para + "\r\nweich\x8d\ngetrennt"), 1);
  tz::DbfEngineConfig.MemoWordWrap = 1;
  tz::MemoTextReader reader;
  ASSERT_TRUE(tz::MemoHooks.AssignMemo(1, reader));
  tz::DbfEngineConfig.MemoWordWrap = 0;
  std::string line;
  std::vector<std::string> got;
  while (reader.ReadLine(line)) got.push_back(line);
  reader.Close();
  EXPECT_EQ(got, (std::vector<std::string>{"erste Zeile", para, "weichgetrennt"}));
  tz::CloseArea();
}

TEST_F(MemoTest, CopyFromDbase3IntoFoxProWritesBlockHeaderWithoutEndMark) {
  tz::Select(1);
  tz::USE(Table(0x83, "src"), nullptr, 0);
  ASSERT_EQ(tz::AddMemo("Getriebe"), 1);
  tz::Select(2);
  tz::USE(Table(0xF5, "dst"), nullptr, 0);
  EXPECT_EQ(tz::CopyMemoFrom(1, 1), 1);
  tz::CloseArea();
  const Bytes b = ReadFileBytes(MemoPath(0xF5, "dst"));
  ASSERT_EQ(b.size(), 512u + 8 + 8);
  EXPECT_EQ(Be32At(b, 512), 1u);
  EXPECT_EQ(Be32At(b, 516), 8u);
  EXPECT_EQ(std::string(b.begin() + 520, b.end()), "Getriebe");
}

TEST_F(MemoTest, AppendFromCharacterIntoMemoStoresTheText) {
  const std::string src = Path("chars.dbf");
  WriteFileBytes(src, tz_test::MakeTable(0x03, {{"A", 'C', 3, 0}, {"M", 'C', 10, 0}},
                                         {" abcRitzel    ", " defRad       "}));
  tz::USE(Table(0x8B, "target"), nullptr, 0);
  ASSERT_TRUE(tz::FLock());
  tz::AppendFrom(src, nullptr);
  ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::GetErrorMessage();
  ASSERT_EQ(tz::Current()->RecordCount, 2);
  std::vector<std::string> texts;
  for (int r = 1; r <= 2; ++r) {
    const std::int64_t block = tz::StrToIntClean(tz::Peek(2, r));
    ASSERT_TRUE(tz::GetMemo(static_cast<std::int32_t>(block)));
    texts.push_back(tz::MemoLines().at(0).Text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Ritzel", "Rad"}));
  // Locate reads memos through the same hooks.
  EXPECT_TRUE(tz::Locate("M", std::string("rad"), true, false));
  EXPECT_EQ(tz::Current()->CurrentRecord, 2);
  tz::CloseArea();
}

// Records reference blocks 5, 2 and 9: the packed file holds them in record order.
TEST_F(MemoTest, PackCopiesLiveMemosInRecordOrder) {
  const std::string table = Table(0x83, "pk", {"5", "2", "9"});
  Bytes memo(512 * 10, 0);
  tz_test::Put32(memo, 0, 10);
  for (int block : {2, 5, 9}) {
    const std::string t = "memo" + std::to_string(block);
    std::copy(t.begin(), t.end(), memo.begin() + 512 * block);
    memo[512 * block + t.size()] = 0x1A;
  }
  WriteFileBytes(MemoPath(0x83, "pk"), memo);
  tz::USE(table, nullptr, 0);
  ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
  ASSERT_TRUE(tz::Pack());
  tz::CloseArea();
  const Bytes t = ReadFileBytes(table);
  const std::size_t hl = 32 + 64 + 1;
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(std::string(t.begin() + hl + 14 * r + 4, t.begin() + hl + 14 * r + 14),
              "         " + std::to_string(r + 1));
  const Bytes m = ReadFileBytes(MemoPath(0x83, "pk"));
  ASSERT_EQ(m.size(), 512u * 4);
  EXPECT_EQ(Le32At(m, 0), 4u);
  const char* expect[] = {"memo5", "memo2", "memo9"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(m.begin() + 512 * (i + 1), m.begin() + 512 * (i + 1) + 5), expect[i]);
    EXPECT_EQ(m[512 * (i + 1) + 5], 0x1A);
  }
}

TEST_F(MemoTest, Dbase3RefusesEndMarkInData) {
  tz::USE(Table(0x83, "eof"), nullptr, 0);
  const Bytes before = ReadFileBytes(MemoPath(0x83, "eof"));
  EXPECT_EQ(tz_test::ReportedCode(HaltOf([] { tz::AddMemo(std::string("a\x1A" "b")); })), 1005);
  EXPECT_EQ(ReadFileBytes(MemoPath(0x83, "eof")), before);
}

// Memo texts do not pass through record transforms: a table opened with them refuses to
// store one, as text or as a BLOB (1005), its memo file stays as it was, and its memos read
// as stored.
TEST_F(MemoTest, RecordTransformsRefuseMemoWrites) {
  const auto shift = [](std::uint8_t* d, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) ++d[i];
  };
  const std::function<void()> writes[] = {
      [] { tz::AddMemo("neu"); },
      [] { tz::EditMemo(1, "anders"); },
      [] { tz::CreateBlobDescriptor(false, 0, tz::kBlobWrite); },
  };
  for (const std::uint8_t version : {0x83, 0x8B, 0xF5}) {
    SCOPED_TRACE(version);
    const std::string name = "tr" + std::to_string(version);
    const std::string table = Table(version, name);
    tz::USE(table, nullptr, 0);
    ASSERT_EQ(tz::AddMemo("alt"), 1);
    tz::CloseArea();
    const Bytes before = ReadFileBytes(MemoPath(version, name));

    for (const auto& write : writes) {
      tz::UseWithTransform(table, nullptr, 0, shift, shift);
      EXPECT_EQ(tz_test::ReportedCode(HaltOf(write)), 1005);
    }
    tz::UseWithTransform(table, nullptr, 0, shift, shift);
    std::string text;
    EXPECT_TRUE(tz::MemoTextOf(tz::CurrentArea, 1, text));
    EXPECT_EQ(text, "alt");
    tz::CloseArea();
    EXPECT_EQ(ReadFileBytes(MemoPath(version, name)), before);
  }
}

// The memo file is named like its table, in the case of the table's extension, as DOS-era
// programs and other libraries write them; a memo file in the other case or with its
// extension in any case is found too. A missing one is named in the error.
TEST_F(MemoTest, TheMemoFileIsFoundInTheCaseOfItsTable) {
  const struct {
    std::uint8_t version;
    const char* table;
    const char* memo;  // nullptr: none
    const char* looked_for;
  } cases[] = {
      {0x8B, "memos.dbf", "memos.dbt", "memos.dbt"}, {0x8B, "MEMOS.DBF", "MEMOS.DBT", "MEMOS.DBT"},
      {0x83, "Alt.DBF", "Alt.DBT", "Alt.DBT"},       {0xF5, "FOX.DBF", "FOX.FPT", "FOX.FPT"},
      {0x8B, "MEMOS.DBF", "MEMOS.dbt", "MEMOS.dbt"}, {0x8B, "memos.dbf", "memos.DBT", "memos.DBT"},
      {0x8B, "MEMOS.DBF", "memos.dbt", "memos.dbt"}, {0x8B, "memos.dbf", "MEMOS.DBT", "MEMOS.DBT"},
      {0x8B, "KEINE.DBF", nullptr, "KEINE.DBT"},     {0xF5, "keine.dbf", nullptr, "keine.fpt"},
      // The extension in any case, as some libraries write it.
      {0x83, "Mixed.Dbf", "Mixed.Dbt", "Mixed.Dbt"}, {0x8B, "Mixed.dbf", "Mixed.dBt", "Mixed.dBt"},
      {0xF5, "FOX.DBF", "FOX.Fpt", "FOX.Fpt"},       {0x8B, "Mixed.Dbf", nullptr, "Mixed.dbt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + (c.memo ? c.memo : "-"));
    const std::filesystem::path sub = dir / (std::string("case") + std::to_string(&c - cases));
    std::filesystem::create_directories(sub);
    const std::string table = (sub / c.table).string();
    WriteFileBytes(table, tz_test::MakeTable(c.version, {{"M", 'M', 10, 0}}, {"          "}));
    if (c.memo != nullptr) {
      ASSERT_TRUE(tz::NewMemoFile((sub / c.memo).string(), tz::MemoKindOf(c.version), 512, "test"));
    }
    const std::string looked_for = (sub / c.looked_for).string();
    if (c.memo == nullptr) {
      const std::string report = HaltOf([&] { tz::USE(table, nullptr, 0); });
      EXPECT_EQ(tz_test::ReportedCode(report), 2) << report;
      EXPECT_NE(report.find(looked_for), std::string::npos) << report;
      EXPECT_EQ(tz::Current(), nullptr);
      continue;
    }
    tz::USE(table, nullptr, 0);
    ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::LastErrorText();
    ASSERT_NE(tz::CurrentMemo(), nullptr);
    EXPECT_EQ(tz::CurrentMemo()->Path, looked_for);
    const std::int32_t block = tz::AddMemo("Ritzel");
    ASSERT_NE(block, 0);
    tz::CloseArea();
    EXPECT_GT(ReadFileBytes(looked_for).size(), 512u);
    // No second memo file in the other case.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sub), {}), 2);
  }
}

// A table created under an upper-case name gets its memo file in that case.
TEST_F(MemoTest, ACreatedTableNamesItsMemoFileInItsOwnCase) {
  tz::WorkArea a;
  const tz::FieldDef defs[] = {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}};
  ASSERT_TRUE(tz::CreateDBF(a, Path("NEU.DBF"), defs));
  EXPECT_TRUE(std::filesystem::exists(Path("NEU.DBT")));
  EXPECT_FALSE(std::filesystem::exists(Path("NEU.dbt")));
  tz::USE(Path("NEU.DBF"), nullptr, 0);
  ASSERT_NE(tz::CurrentMemo(), nullptr);
  EXPECT_EQ(tz::CurrentMemo()->Path, Path("NEU.DBT"));
  tz::CloseArea();
}

TEST_F(MemoTest, MissingMemoFileFailsUse) {
  const std::string path = Path("nomemo.dbf");
  WriteFileBytes(path, tz_test::MakeTable(0x8B, {{"M", 'M', 10, 0}}, {}));
  EXPECT_EQ(tz_test::ReportedCode(HaltOf([&] { tz::USE(path, nullptr, 0); })), 2);
  EXPECT_EQ(tz::Current(), nullptr);  // closed at the halt's end
}

}  // namespace

namespace {

std::string Joined() {
  std::string s;
  for (const auto& l : tz::MemoLines()) {
    s += l.Text;
    if (l.Mark != 0) s += std::string{static_cast<char>(l.Mark), '\n'};
  }
  return s;
}

// dBASE IV: 1000 characters take blocks 1-2, "x" block 3. A rewrite never goes over the old
// memo, not even a shorter one that would fit its run (a kill in the middle would tear it): it
// goes to the end. No block is released (a record may still point at it): the header names
// the block past the end after every write. A free list another program left is used for a
// rewrite that fits one of its runs, and then given up.
TEST_F(MemoTest, Dbase4RewriteGoesElsewhereAndReleasesNothing) {
  tz::USE(Table(0x8B, "ed"), nullptr, 0);
  ASSERT_EQ(tz::AddMemo(Text(1000)), 1);
  ASSERT_EQ(tz::AddMemo("x"), 3);
  const std::string path = MemoPath(0x8B, "ed");

  EXPECT_EQ(tz::EditMemo(1, Text(100)), 4);
  Bytes b = ReadFileBytes(path);
  EXPECT_EQ(Le32At(b, 4 * 512 + 4), 108u);
  EXPECT_EQ(Le32At(b, 0), 5u);  // past the end: no free list
  ASSERT_TRUE(tz::GetMemo(1));  // the old memo is still there, whole
  EXPECT_EQ(Joined(), Text(1000));

  EXPECT_EQ(tz::EditMemo(4, Text(2000)), 5);
  b = ReadFileBytes(path);
  ASSERT_EQ(b.size(), 5u * 512 + 2008);
  EXPECT_EQ(Le32At(b, 0), 9u);
  EXPECT_EQ(Le32At(b, 4 * 512), 0x0008FFFFu);  // the old memo is still there, whole
  ASSERT_TRUE(tz::GetMemo(4));
  EXPECT_EQ(Joined(), Text(100));

  EXPECT_EQ(tz::AddMemo("neu"), 9);
  // Another program's free list: blocks 1-3 in one run.
  b = ReadFileBytes(path);
  const std::uint32_t end = static_cast<std::uint32_t>((b.size() + 511) / 512);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 1);
  put32(512, end);
  put32(512 + 4, 3);
  WriteFileBytes(path, b);
  EXPECT_EQ(tz::EditMemo(9, Text(900)), 1);
  b = ReadFileBytes(path);
  EXPECT_EQ(Le32At(b, 0), end);  // the list is given up

  const std::pair<std::int32_t, std::string> live[] = {{1, Text(900)}, {5, Text(2000)}, {9, "neu"}};
  for (const auto& [block, text] : live) {
    ASSERT_TRUE(tz::GetMemo(block));
    EXPECT_EQ(Joined(), text) << block;
  }
  EXPECT_EQ(tz::EditMemo(5, ""), 0);  // an empty text stores nothing
  EXPECT_EQ(ReadFileBytes(path), b);
  tz::CloseArea();
}

TEST_F(MemoTest, RewriteOfDbase3AndFoxProGoesToTheEnd) {
  for (std::uint8_t v : {std::uint8_t{0x83}, std::uint8_t{0xF5}}) {
    SCOPED_TRACE(v);
    const std::string name = "end" + std::to_string(v);
    tz::USE(Table(v, name), nullptr, 0);
    ASSERT_EQ(tz::AddMemo(Text(300)), 1);
    EXPECT_EQ(tz::EditMemo(1, "kurz"), 2);
    ASSERT_TRUE(tz::GetMemo(2));
    EXPECT_EQ(Joined(), "kurz");
    ASSERT_TRUE(tz::GetMemo(1));  // the old memo stays until the next pack
    EXPECT_EQ(Joined(), Text(300));
    tz::CloseArea();
  }
}

// Seeded adds and rewrites: after every step each record's memo reads its own text, no two
// live memos share a block, and the dBASE IV free list is an ascending chain inside the file
// that touches no live memo.
TEST_F(MemoTest, RandomAddsAndRewritesMatchTheModel) {
  for (std::uint8_t v : {std::uint8_t{0x83}, std::uint8_t{0x8B}, std::uint8_t{0xF5}}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::to_string(v) + " seed " + std::to_string(seed));
      const std::string name = "model" + std::to_string(v) + "_" + std::to_string(seed);
      tz::USE(Table(v, name), nullptr, 0);
      std::vector<memo_model::Memo> memos;
      bool ok = memo_model::Run(seed, 60, memos, [&](int step) {
        SCOPED_TRACE(step);
        const Bytes file = ReadFileBytes(MemoPath(v, name));
        const std::int64_t end = (static_cast<std::int64_t>(file.size()) + 511) / 512;
        std::vector<memo_model::Blocks> used;
        for (const auto& m : memos) {
          ASSERT_TRUE(tz::GetMemo(m.Block));
          ASSERT_EQ(Joined(), m.Text) << "block " << m.Block;
          used.push_back(memo_model::MemoRun(file, v, m.Block, 512));
        }
        const std::uint32_t head = v == 0xF5 ? Be32At(file, 0) : Le32At(file, 0);
        if (v == 0x8B) {
          const auto free = memo_model::FreeList(file, 512);
          EXPECT_EQ(head, free.empty() ? end : free.front().First);
          for (std::size_t i = 1; i < free.size(); ++i)
            EXPECT_GT(free[i].First, free[i - 1].First + free[i - 1].Count);  // ascending, joined
          for (const auto& f : free) {
            EXPECT_GE(f.Count, 1);
            EXPECT_LE(f.First + f.Count, end);
          }
          used.insert(used.end(), free.begin(), free.end());
        } else {
          EXPECT_EQ(head, static_cast<std::uint32_t>(end));
        }
        std::sort(used.begin(), used.end(), [](auto& x, auto& y) { return x.First < y.First; });
        for (std::size_t i = 1; i < used.size(); ++i)
          ASSERT_LE(used[i - 1].First + used[i - 1].Count, used[i].First) << "overlap at " << used[i].First;
      });
      EXPECT_TRUE(ok) << tz::GetErrorMessage();
      tz::CloseArea();
    }
  }
}

// Lines written through the text driver: CR LF is one line end, a soft return keeps its mark,
// a line past 254 characters goes on in the next one; read back the same way.
TEST_F(MemoTest, TextWrittenByLinesIsStoredAndReadBack) {
  tz::USE(Table(0x8B, "drv"), nullptr, 0);
  ASSERT_EQ(tz::AddMemo("a\r\nb"), 1);
  tz::MemoTextReader reader;
  ASSERT_TRUE(tz::AssignMemo(1, reader));
  std::string line;
  tz::BeginMemoText();
  while (reader.ReadLine(line)) ASSERT_TRUE(tz::WriteMemoText(line + "\r\n"));
  reader.Close();
  ASSERT_TRUE(tz::WriteMemoText(std::string("weich\x8D\nzeile") + "\n" + Text(300)));
  const std::int32_t block = tz::CloseMemo(1);
  EXPECT_EQ(block, 2);  // a rewrite never goes over the old memo
  ASSERT_TRUE(tz::GetMemo(block));
  ASSERT_EQ(tz::MemoLines().size(), 6u);
  EXPECT_EQ(Joined(), std::string("a\r\nb\r\nweich\x8D\nzeile\r\n") + Text(300));
  EXPECT_EQ(tz::MemoLines()[2].Mark, 0x8D);

  tz::DbfEngineConfig.MemoLineLimit = 2;
  tz::BeginMemoText();
  EXPECT_FALSE(tz::WriteMemoText("1\r2\r3\r"));
  tz::CloseArea();
}

}  // namespace

namespace {

std::string Tagged(char tag, int i) { return std::string(1, tag) + std::to_string(i) + " " + Text(300 + 37 * i); }

// Two programs add tagged memos to one shared table at once; the memo lock keeps their
// memos apart, so each reads back its own texts.
TEST_F(MemoTest, TwoProcessesAddMemosAtOnce) {
  const std::string table = Table(0x8B, "both");
  auto work = [&](char tag) {
    tz::USE(table, nullptr, 0);
    if (tz::Current() == nullptr) return 1;
    std::vector<std::int32_t> blocks;
    for (int i = 0; i < 40; ++i) blocks.push_back(tz::AddMemo(Tagged(tag, i)));
    int bad = 0;
    for (int i = 0; i < 40; ++i)
      if (blocks[i] == 0 || !tz::GetMemo(blocks[i]) || Joined() != Tagged(tag, i)) ++bad;
    tz::CloseArea();
    return bad;
  };
  tz_test::Child other([&] {
    tz_test::Child::Report(0);
    return work('B');
  });
  ASSERT_EQ(other.Result(), 0);
  EXPECT_EQ(work('A'), 0);
  EXPECT_EQ(other.Finish(), 0);
}

// USE takes the memo file's share byte like the table's: it waits while another program
// holds it, and then works on the file the path names now (a pack renamed a new one over it).
TEST_F(MemoTest, UseWaitsForTheMemoShareByteAndOpensTheFileNamedNow) {
  const std::string table = Table(0x8B, "held");
  const std::string memo = MemoPath(0x8B, "held");
  tz::USE(table, nullptr, 0);
  ASSERT_EQ(tz::AddMemo("alt"), 1);
  tz::CloseArea();
  {
    tz_test::Child holder([&] {
      const int fd = ::open(memo.c_str(), O_RDWR);
      if (tz::LockShareByte(fd, true) != 0) return 1;
      tz_test::Child::Report(0);
      ::usleep(300 * 1000);
      Bytes b = ReadFileBytes(memo);
      tz_test::PutText(b, 512 + 8, "neu");
      WriteFileBytes(memo + ".tmp", b);
      ::rename((memo + ".tmp").c_str(), memo.c_str());
      ::close(fd);
      return 0;
    });
    ASSERT_EQ(holder.Result(), 0);
    tz::DbfEngineConfig.LockRetryCount = 200;
    tz::DbfEngineConfig.LockRetryDelay = 10;
    tz::USE(table, nullptr, 0);
    ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::GetErrorMessage();
    ASSERT_TRUE(tz::GetMemo(1));
    EXPECT_EQ(Joined(), "neu");
    tz::CloseArea();
    EXPECT_EQ(holder.Finish(), 0);
  }
  // Held for good: USE gives up with the share error and leaves the area closed.
  tz_test::Child holder([&] {
    const int fd = ::open(memo.c_str(), O_RDWR);
    return tz::LockShareByte(fd, true) == 0 ? 0 : 1;
  });
  ASSERT_EQ(holder.Result(), 0);
  tz::DbfEngineConfig.LockRetryCount = 0;
  EXPECT_EQ(tz_test::ReportedCode(HaltOf([&] { tz::USE(table, nullptr, 0); })), 32);
  EXPECT_EQ(tz::Current(), nullptr);  // closed at the halt's end
}

}  // namespace

namespace {

// Two blocks in every form.
std::string PackText(int r) { return "R" + std::to_string(r) + " " + Text(700 + r); }

// Dies at its k-th write or rename, as a program killed there. With `tear`, a write of more
// than one block is cut after its first block, as a kill in the middle of it may leave it.
class DyingIo : public tz::FileIo {
 public:
  explicit DyingIo(int k, bool tear = false) : k_(k), tear_(tear) { tz::SetFileIo(this); }
  ~DyingIo() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    if (tear_ && n > 512 && n_ + 1 == k_) tz::FileIo::PWrite(fd, buf, 512, off);
    Step();
    return tz::FileIo::PWrite(fd, buf, n, off);
  }
  int Rename(const std::string& from, const std::string& to) override {
    Step();
    return tz::FileIo::Rename(from, to);
  }

 private:
  void Step() {
    if (++n_ == k_) ::_exit(86);
  }
  int k_, n_ = 0;
  bool tear_;
};

// A pack of a table whose second record is deleted, killed after each of its writes in turn:
// the next USE finds the old pair or the new one, every record reading its own memo, and no
// temporary file is left.
TEST_F(MemoTest, PackKilledAnywhereLeavesOnePairThatFits) {
  for (std::uint8_t v : {std::uint8_t{0x83}, std::uint8_t{0x8B}}) {
    bool finished = false;
    for (int k = 1; k < 300 && !finished; ++k) {
      SCOPED_TRACE(std::to_string(v) + " kill at " + std::to_string(k));
      const std::filesystem::path sub = dir / ("k" + std::to_string(v) + "_" + std::to_string(k));
      std::filesystem::create_directories(sub);
      const std::string table = (sub / "p.dbf").string();
      std::vector<std::string> records;
      const char* refs[] = {"1", "3", "5", "7"};
      for (int r = 0; r < 4; ++r)
        records.push_back(std::string(r == 1 ? "*" : " ") + "abc" + std::string(9, ' ') + refs[r]);
      WriteFileBytes(table, tz_test::MakeTable(v, {{"A", 'C', 3, 0}, {"M", 'M', 10, 0}}, records));
      ASSERT_TRUE(tz::NewMemoFile((sub / "p").string(), tz::MemoKindOf(v), 512, "test"));
      tz::USE(table, nullptr, 0);
      for (int r = 0; r < 4; ++r) ASSERT_EQ(tz::AddMemo(PackText(r)), 2 * r + 1);
      tz::CloseArea();

      tz_test::Child packer([&] {
        DyingIo io(k);
        tz::USE(table, nullptr, 0);
        const bool ok = tz::Pack();
        tz::CloseArea();
        return ok ? 0 : 1;
      });
      finished = packer.Result() == 0;
      if (!finished) packer.Kill();  // reaps the dead child
      ASSERT_TRUE(finished || packer.Result() == -1) << packer.Result();

      tz::USE(table, nullptr, 0);
      ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::GetErrorMessage();
      const std::int32_t count = tz::Current()->RecordCount;
      ASSERT_TRUE(count == 4 || count == 3) << count;
      const std::vector<int> owners = count == 4 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 2, 3};
      for (std::int32_t r = 1; r <= count; ++r) {
        const std::int64_t block = tz::StrToIntClean(tz::Peek(2, r));
        ASSERT_TRUE(tz::GetMemo(static_cast<std::int32_t>(block))) << r;
        EXPECT_EQ(Joined(), PackText(owners[r - 1])) << "record " << r;
      }
      tz::CloseArea();
      for (const auto& e : std::filesystem::directory_iterator(sub))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
    EXPECT_TRUE(finished);
  }
}

// The reference in the memo field of record r of the current table.
std::int32_t RefOf(std::int32_t r) {
  return static_cast<std::int32_t>(tz::StrToIntClean(tz::Peek(2, r)));
}

// Rewrites the memo of record r with text and writes the new number into the record.
bool RewriteRecordMemo(std::int32_t r, const std::string& text) {
  tz::GO(r);
  if (!tz::Current()->Exclusive && !tz::RLock()) return false;
  std::int32_t block = 0;
  std::memcpy(&block, tz::FieldAddress(2), 4);
  block = tz::EditMemo(block, text);
  if (block == 0) return false;
  std::memcpy(tz::FieldAddress(2), &block, 4);
  tz::Replace();
  tz::Unlock();
  return tz::DbfEngineConfig.LastErrorCode == 0;
}

// Every record reads one of the texts allowed for it, and no block belongs to two records.
void ExpectMemosWhole(std::uint8_t kind, const std::string& memo_path,
                      const std::vector<std::vector<std::string>>& allowed) {
  const Bytes file = ReadFileBytes(memo_path);
  std::vector<memo_model::Blocks> runs;
  for (std::int32_t r = 1; r <= static_cast<std::int32_t>(allowed.size()); ++r) {
    const std::int32_t block = RefOf(r);
    ASSERT_TRUE(block > 0 && block * 512 < static_cast<std::int64_t>(file.size())) << "record " << r;
    ASSERT_TRUE(tz::GetMemo(block)) << "record " << r << ": " << tz::GetErrorMessage();
    const std::string text = Joined();
    const auto& ok = allowed[static_cast<std::size_t>(r - 1)];
    EXPECT_NE(std::find(ok.begin(), ok.end(), text), ok.end())
        << "record " << r << " reads " << text.size() << " bytes: " << text.substr(0, 40);
    runs.push_back(memo_model::MemoRun(file, kind, block, 512));
  }
  std::sort(runs.begin(), runs.end(), [](auto& x, auto& y) { return x.First < y.First; });
  for (std::size_t i = 1; i < runs.size(); ++i)
    EXPECT_LE(runs[i - 1].First + runs[i - 1].Count, runs[i].First) << "block " << runs[i].First << " shared";
}

// A memo rewrite killed at each of its writes in turn (memo, memo header, record, table
// header), before the write or, for a write of several blocks, in the middle of it: every
// record reads its old or its new memo whole. A later rewrite of another record that needs a
// longer run then takes no block a record points at.
TEST_F(MemoTest, RewriteKilledAnywhereLosesNoMemo) {
  struct Case {
    std::uint8_t kind;
    bool shared;
    std::size_t length;  // of the new text: shorter or longer than the old two blocks
  };
  const Case cases[] = {{0x8B, false, 1500}, {0x8B, true, 1500}, {0x8B, false, 300},
                        {0x8B, true, 300},   {0x8B, false, 600}, {0x8B, true, 600},
                        {0x83, false, 1500}, {0x83, true, 1500}, {0x83, false, 600}};
  for (const Case& c : cases) {
    const std::string fresh = "NEU " + Text(c.length);
    bool finished = false;
    for (int k = 1; k < 60 && !finished; ++k) {
      SCOPED_TRACE(std::to_string(c.kind) + (c.shared ? " shared" : " exclusive") + " length " +
                   std::to_string(c.length) + " kill at " + std::to_string(k));
      const std::filesystem::path sub = dir / ("e" + std::to_string(c.kind) + "_" +
                                               std::to_string(c.shared) + "_" +
                                               std::to_string(c.length) + "_" + std::to_string(k));
      std::filesystem::create_directories(sub);
      const std::string table = (sub / "e.dbf").string();
      const std::string memo = (sub / "e.dbt").string();
      std::vector<std::string> records;
      const char* refs[] = {"1", "3", "5"};
      for (const char* ref : refs) records.push_back(" abc" + std::string(9, ' ') + ref);
      WriteFileBytes(table, tz_test::MakeTable(c.kind, {{"A", 'C', 3, 0}, {"M", 'M', 10, 0}}, records));
      ASSERT_TRUE(tz::NewMemoFile((sub / "e").string(), tz::MemoKindOf(c.kind), 512, "test"));
      tz::USE(table, nullptr, 0);
      for (int r = 0; r < 3; ++r) ASSERT_EQ(tz::AddMemo(PackText(r)), 2 * r + 1);
      tz::CloseArea();

      const std::string options = c.shared ? "" : " EXCLUSIVE";
      tz_test::Child editor([&] {
        DyingIo io(k, true);
        tz::USE(table + options, nullptr, 0);
        const bool ok = RewriteRecordMemo(2, fresh);
        tz::CloseArea();
        return ok ? 0 : 1;
      });
      finished = editor.Result() == 0;
      if (!finished) editor.Kill();
      ASSERT_TRUE(finished || editor.Result() == -1) << editor.Result();

      tz::USE(table + options, nullptr, 0);
      ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::GetErrorMessage();
      ExpectMemosWhole(c.kind, memo, {{PackText(0)}, {PackText(1), fresh}, {PackText(2)}});
      const std::string longer = "LANG " + Text(2600);
      ASSERT_TRUE(RewriteRecordMemo(3, longer)) << tz::GetErrorMessage();
      ExpectMemosWhole(c.kind, memo, {{PackText(0)}, {PackText(1), fresh}, {longer}});
      tz::CloseArea();
    }
    EXPECT_TRUE(finished);
  }
}

}  // namespace

namespace {

std::string ReadBlobAll() {
  std::string out;
  char buf[100];
  for (std::int64_t n; (n = tz::ReadBlobStream(buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

// A dBASE III memo is read up to its end mark, without it; a second read at the end gives
// nothing; a seek to the end reads through once to learn the length.
TEST_F(MemoTest, BlobReadsDbase3UpToTheEndMark) {
  tz::USE(Table(0x83, "b3"), nullptr, 0);
  ASSERT_EQ(tz::AddMemo(Text(700)), 1);
  ASSERT_EQ(tz::CreateBlobDescriptor(true, 1, tz::kBlobRead), 1);
  EXPECT_EQ(tz::CurrentBlobDescriptor()->Size, -1);
  EXPECT_EQ(tz::CurrentBlobDescriptor()->Spare, -1);
  EXPECT_EQ(tz::SeekBlobStream(0, 2), 700);
  EXPECT_EQ(tz::SeekBlobStream(-100, 1), 600);
  EXPECT_EQ(tz::SeekBlobStream(0, 0), 0);
  EXPECT_EQ(ReadBlobAll(), Text(700));
  char c;
  EXPECT_EQ(tz::ReadBlobStream(&c, 1), 0);
  EXPECT_FALSE(tz::DestroyBlobDescriptor());
  EXPECT_EQ(tz_test::ReportedCode(HaltOf([] { tz::CreateBlobDescriptor(false, 9, tz::kBlobRead); })),
            1003);  // past the end
}

// A dBASE IV memo gives exactly its stored length less the 8 header bytes, a FoxPro one its
// stored length.
TEST_F(MemoTest, BlobReadsTheStoredLength) {
  for (std::uint8_t v : {std::uint8_t{0x8B}, std::uint8_t{0xF5}}) {
    SCOPED_TRACE(v);
    const std::string name = "len" + std::to_string(v);
    tz::USE(Table(v, name), nullptr, 0);
    ASSERT_EQ(tz::AddMemo(Text(1000)), 1);
    ASSERT_EQ(tz::AddMemo("danach"), 3);
    ASSERT_EQ(tz::CreateBlobDescriptor(false, 1, tz::kBlobRead), 1);
    EXPECT_EQ(tz::CurrentBlobDescriptor()->Size, 1000);
    EXPECT_EQ(tz::SeekBlobStream(0, 2), 1000);
    tz::SeekBlobStream(0, 0);
    EXPECT_EQ(ReadBlobAll(), Text(1000));
    tz::DestroyBlobDescriptor();
    tz::CloseArea();
  }
}

// Written BLOBs: in dBASE IV and FoxPro behind a block header with the length, in dBASE III
// as the bytes and two end marks under a positive block (data holding an end mark refused
// there); one opened and closed without a write stores nothing.
TEST_F(MemoTest, BlobWritesEachForm) {
  // Return-and-continue: after a dBASE III stream gave up on an end mark, the same open
  // table takes the next stream.
  RecordHalts();
  const std::string data = std::string("bin\0\x1A\xFF", 6) + Text(600);
  for (std::uint8_t v : {std::uint8_t{0x83}, std::uint8_t{0x8B}, std::uint8_t{0xF5}}) {
    SCOPED_TRACE(v);
    const std::string name = "bw" + std::to_string(v);
    tz::USE(Table(v, name), nullptr, 0);
    ASSERT_EQ(tz::CreateBlobDescriptor(true, 0, tz::kBlobWrite), 1);
    EXPECT_FALSE(tz::DestroyBlobDescriptor());
    Bytes b = ReadFileBytes(MemoPath(v, name));
    EXPECT_EQ(v == 0xF5 ? Be32At(b, 0) : Le32At(b, 0), (b.size() + 511) / 512);

    const std::string stored = v == 0x83 ? Text(600) + "\r\nzwei" : data;
    ASSERT_EQ(tz::CreateBlobDescriptor(true, 0, tz::kBlobWrite), 1);
    if (v == 0x83) {
      EXPECT_EQ(tz::WriteBlobStream(data.data(), static_cast<std::int64_t>(data.size())), 0);
      EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 1005);
      EXPECT_FALSE(tz::DestroyBlobDescriptor());  // given up: nothing stored
      tz::DbfEngineConfig.LastErrorCode = 0;
      ASSERT_EQ(tz::CreateBlobDescriptor(true, 0, tz::kBlobWrite), 1);
    }
    EXPECT_EQ(tz::WriteBlobStream(stored.data(), 100), 100);
    EXPECT_EQ(tz::WriteBlobStream(stored.data() + 100, static_cast<std::int64_t>(stored.size()) - 100),
              static_cast<std::int64_t>(stored.size()) - 100);
    EXPECT_TRUE(tz::DestroyBlobDescriptor());
    b = ReadFileBytes(MemoPath(v, name));
    const Bytes body(b.begin() + 512, b.end());
    if (v == 0x83) {
      EXPECT_EQ(std::string(body.begin(), body.begin() + stored.size()), stored);
      EXPECT_EQ(body[stored.size()], 0x1A);
      EXPECT_EQ(body[stored.size() + 1], 0x1A);
    } else {
      EXPECT_EQ(v == 0xF5 ? Be32At(body, 4) : Le32At(body, 4) - 8, stored.size());
      EXPECT_EQ(std::string(body.begin() + 8, body.begin() + 8 + stored.size()), stored);
    }
    EXPECT_EQ(v == 0xF5 ? Be32At(b, 0) : Le32At(b, 0), (b.size() + 511) / 512);
    ASSERT_EQ(tz::CreateBlobDescriptor(false, 1, tz::kBlobRead), 1);
    EXPECT_EQ(ReadBlobAll(), stored);
    tz::DestroyBlobDescriptor();
    tz::CloseArea();
  }
}

TEST_F(MemoTest, BlobWithoutMemoFileIsRefused) {
  const std::string path = Path("plain.dbf");
  WriteFileBytes(path, tz_test::MakeTable(0x03, {{"A", 'C', 3, 0}}, {" abc"}));
  tz::USE(path, nullptr, 0);
  bool described = true;
  EXPECT_EQ(tz_test::ReportedCode(HaltOf([&] {
              try {
                tz::CreateBlobDescriptor(false, 1, tz::kBlobRead);
              } catch (const tz::EngineHalt&) {
                described = tz::CurrentBlobDescriptor() != nullptr;
                throw;
              }
            })),
            1019);
  EXPECT_FALSE(described);
}

}  // namespace

namespace {

// Append after a GO writes a buffer that holds the current record's memo references: the new
// record gets its own copy, so rewriting one memo leaves the other as it was.
// A memo of a table in the other code page is converted letter by letter as its character
// fields are; a letter the target cannot hold stops the transfer before anything is
// appended, naming record and field.
TEST_F(MemoTest, AppendFromATableOfTheOtherCodePageConvertsItsMemos) {
  struct Case {
    const char* name;
    std::uint8_t source_driver, target_driver;
    std::string text, expected;  // expected empty: refused
  };
  const Case cases[] = {
      {"Latin-1 into 437", 0x57, 0x01, "M\xFCller Stra\xDF" "e", "M\x81ller Stra\xE1" "e"},
      {"437 into Latin-1", 0x01, 0x03, "M\x81ller", "M\xFCller"},
      {"one code page", 0x57, 0x03, "M\xFCller", "M\xFCller"},
      {"no counterpart", 0x57, 0x01, "Preis \xA4 5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = std::string("cp") + std::to_string(&c - cases);
    const std::string src = Table(0x83, stem + "s", {"1"});
    const std::string dst = Table(0x83, stem + "t");
    for (const auto& [path, driver] : {std::pair{src, c.source_driver}, std::pair{dst, c.target_driver}}) {
      Bytes b = ReadFileBytes(path);
      b[29] = driver;
      WriteFileBytes(path, b);
    }
    tz::Select(1);
    tz::USE(src, nullptr, 0);
    ASSERT_EQ(tz::AddMemo(c.text), 1);
    tz::CloseArea();
    tz::USE(dst, nullptr, 0);
    ASSERT_TRUE(tz::FLock());
    const bool handling = tz::SetErrorHandling(false);
    tz::AppendFrom(src, nullptr);
    tz::SetErrorHandling(handling);
    if (c.expected.empty()) {
      EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 201);
      EXPECT_EQ(tz::DbfEngineConfig.LastErrorMessage.rfind("Datensatz 1, Feld M: das Zeichen 0xA4", 0), 0u)
          << tz::DbfEngineConfig.LastErrorMessage;
      EXPECT_EQ(tz::Current()->RecordCount, 0);
    } else {
      ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::GetErrorMessage();
      ASSERT_EQ(tz::Current()->RecordCount, 1);
      const std::int64_t block = tz::StrToIntClean(tz::Peek(2, 1));
      ASSERT_TRUE(tz::GetMemo(static_cast<std::int32_t>(block)));
      EXPECT_EQ(Joined(), c.expected);
    }
    tz::CloseArea();
  }
}

TEST_F(MemoTest, AppendFromTheCurrentRecordCopiesItsMemo) {
  const std::string table = Table(0x8B, "dup", {"1"});
  tz::USE(table, nullptr, 0);
  ASSERT_EQ(tz::AddMemo("Ritzel"), 1);
  ASSERT_TRUE(tz::FLock());
  tz::GO(1);
  tz::Append();
  ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::GetErrorMessage();
  ASSERT_EQ(tz::Current()->RecordCount, 2);
  const std::int64_t copy = tz::StrToIntClean(tz::Peek(2, 2));
  EXPECT_EQ(copy, 2);
  ASSERT_TRUE(tz::GetMemo(static_cast<std::int32_t>(copy)));
  EXPECT_EQ(Joined(), "Ritzel");
  EXPECT_EQ(tz::EditMemo(static_cast<std::int32_t>(copy), "Rad"), 3);
  ASSERT_TRUE(tz::GetMemo(1));
  EXPECT_EQ(Joined(), "Ritzel");
  tz::CloseArea();
}

}  // namespace

// A memo file cut short inside a live memo (an interrupted copy, a full disk): the records
// whose memos were lost read errors, never the text of a memo written later; the next memo
// goes behind the header's next free block, which is never lowered; the open says that the
// file is damaged. Memos: A at 1, B at 2-4, C at 5, next free 6.
TEST_F(MemoTest, AFileCutInsideAMemoNeverHandsOutItsBlocksAgain) {
  struct Case {
    std::uint8_t version;
    std::int64_t cut;
  };
  const Case cases[] = {{0x83, 3 * 512 + 100}, {0x83, 3 * 512}, {0x8B, 3 * 512 + 100},
                        {0x8B, 3 * 512},       {0xF5, 3 * 512 + 100}};
  // Return-and-continue: the lost memos are read again after each write on the same open
  // table, to show that no write handed out their blocks.
  RecordHalts();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " cut at " + std::to_string(c.cut));
    const std::string name = "cut" + std::to_string(c.version) + "_" + std::to_string(c.cut);
    const std::string table = Table(c.version, name, {"1", "2", "5"});
    const std::string memo = MemoPath(c.version, name);
    tz::USE(table, nullptr, 0);
    ASSERT_EQ(tz::AddMemo("Ritzel"), 1);
    ASSERT_EQ(tz::AddMemo(Text(1200)), 2);
    ASSERT_EQ(tz::AddMemo("Rad"), 5);
    tz::CloseArea();
    ASSERT_EQ(::truncate(memo.c_str(), c.cut), 0);

    auto next_free = [&] {
      const Bytes b = ReadFileBytes(memo);
      return c.version == 0xF5 ? Be32At(b, 0) : Le32At(b, 0);
    };
    auto expect_lost = [&] {
      ASSERT_TRUE(tz::GetMemo(1));
      EXPECT_EQ(tz::MemoLines().at(0).Text, "Ritzel");
      for (const auto& [block, code] : {std::pair{2, 30}, std::pair{5, 1003}}) {
        tz::DbfEngineConfig.LastErrorCode = 0;
        EXPECT_FALSE(tz::GetMemo(block)) << block << ": " << tz::MemoLines().size() << " lines";
        EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, code) << block;
      }
      tz::DbfEngineConfig.LastErrorCode = 0;
    };
    {
      ScriptedPromptUi ui;
      tz::USE(table, nullptr, 0);
      ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
      ASSERT_EQ(ui.Messages().size(), 1u);
      EXPECT_NE(ui.Messages()[0].find(memo + " ist besch\xE4""digt"), std::string::npos)
          << ui.Messages()[0];
    }
    expect_lost();
    EXPECT_EQ(tz::AddMemo("Welle"), 6);
    EXPECT_EQ(next_free(), 7u);
    ASSERT_TRUE(tz::GetMemo(6));
    EXPECT_EQ(tz::MemoLines().at(0).Text, "Welle");
    expect_lost();
    tz::CloseArea();

    ScriptedPromptUi ui;
    tz::USE(table, nullptr, 0);
    EXPECT_TRUE(ui.Messages().empty());
    expect_lost();
    ASSERT_TRUE(tz::GetMemo(6));
    EXPECT_EQ(tz::MemoLines().at(0).Text, "Welle");
    tz::CloseArea();
  }
}

// A header update that writes nothing new (a BLOB opened for writing and closed empty) keeps
// the next free block of a cut file.
TEST_F(MemoTest, AnEmptyWriteKeepsTheNextFreeBlockOfACutFile) {
  for (std::uint8_t v : {std::uint8_t{0x83}, std::uint8_t{0x8B}}) {
    SCOPED_TRACE(v);
    const std::string name = "keep" + std::to_string(v);
    const std::string table = Table(v, name);
    tz::USE(table, nullptr, 0);
    ASSERT_EQ(tz::AddMemo(Text(2000)), 1);
    tz::CloseArea();
    ASSERT_EQ(::truncate(MemoPath(v, name).c_str(), 1024), 0);
    ScriptedPromptUi ui;
    tz::USE(table, nullptr, 0);
    ASSERT_NE(tz::CreateBlobDescriptor(false, 0, tz::kBlobWrite), 0);
    EXPECT_FALSE(tz::DestroyBlobDescriptor());
    tz::CloseArea();
    EXPECT_EQ(Le32At(ReadFileBytes(MemoPath(v, name)), 0), 5u);
  }
}

// CopyMemoTo keeps the block number: a dBASE III memo copied into a dBASE IV file and back
// into a new dBASE III file (and the other way round) lands at its own block each time, in
// the form of its file, with its text whole. A block below the end is refused: memos lie
// there.
TEST_F(MemoTest, CopyMemoToKeepsTheBlockNumberThereAndBack) {
  // Return-and-continue: after the refused copy the same open tables take the next one.
  RecordHalts();
  for (const auto& [first, second] : {std::pair<std::uint8_t, std::uint8_t>{0x83, 0x8B},
                                      std::pair<std::uint8_t, std::uint8_t>{0x8B, 0x83}}) {
    SCOPED_TRACE(std::to_string(first) + " -> " + std::to_string(second));
    const std::string tag = std::to_string(first);
    const std::string long_text = "Zahnr\x84" "der\r\n" + Text(700);
    tz::Select(1);
    tz::USE(Table(first, "a" + tag), nullptr, 0);
    ASSERT_EQ(tz::AddMemo("kurz"), 1);
    ASSERT_EQ(tz::AddMemo(long_text), 2);
    tz::Select(2);
    tz::USE(Table(second, "b" + tag), nullptr, 0);
    ASSERT_TRUE(tz::MemoHooks.CopyMemoTo);
    EXPECT_EQ(tz::MemoHooks.CopyMemoTo(1, 2), 2);
    EXPECT_EQ(tz::MemoHooks.CopyMemoTo(1, -1), 0);  // below the copy: refused
    EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 1005);
    ASSERT_FALSE(halts.empty());
    EXPECT_NE(halts.back().find(MemoPath(second, "b" + tag) + " [AppendFrom/CopyTo]"),
              std::string::npos)
        << halts.back();
    tz::DbfEngineConfig.LastErrorCode = 0;
    tz::DbfEngineConfig.HaltInProgress = 0;
    tz::Select(3);
    tz::USE(Table(first, "c" + tag), nullptr, 0);
    EXPECT_EQ(tz::CopyMemoTo(2, 2), 2);
    for (int area : {2, 3}) {
      tz::Select(area);
      ASSERT_TRUE(tz::GetMemo(2)) << area;
      std::string read;
      for (const auto& l : tz::MemoLines()) read += l.Text + (l.Mark ? "\r\n" : "");
      EXPECT_EQ(read, long_text) << area;
    }
    tz::CloseAllAreas();

    // Each file holds the memo in its own form: block header in dBASE IV, two end marks in
    // dBASE III.
    const Bytes b = ReadFileBytes(MemoPath(second, "b" + tag));
    const Bytes c = ReadFileBytes(MemoPath(first, "c" + tag));
    const std::string body_b(b.begin() + 1024, b.end());
    const std::string body_c(c.begin() + 1024, c.end());
    const std::string& b4 = second == 0x8B ? body_b : body_c;
    const std::string& b3 = second == 0x8B ? body_c : body_b;
    EXPECT_EQ(b4.substr(0, 4), std::string("\xFF\xFF\x08\x00", 4));
    EXPECT_EQ(Le32At(Bytes(b4.begin(), b4.end()), 4), long_text.size() + 8);
    EXPECT_EQ(b4.substr(8, long_text.size()), long_text);
    EXPECT_EQ(b3.substr(0, long_text.size() + 2), long_text + "\x1A\x1A");
  }
}

namespace {

// Every way of reading the memo at `block` of area 1 reports it with `code` (halts recorded)
// and hands out none of its bytes: the lines, the BLOB view (and its seek to the end), the
// stored text, and a copy into the memo file of area 2, which stays as it was.
void ExpectUnreadable(std::int32_t block, std::uint16_t code, const std::string& memo,
                      const std::string& copy_memo, std::vector<std::string>& halts) {
  // Each way reports the damage once, naming the memo file; the next way starts afresh.
  const auto reported = [&](const char* what) {
    ASSERT_EQ(halts.size(), 1u) << what;
    EXPECT_EQ(tz_test::ReportedCode(halts[0]), code) << what << ": " << halts[0];
    EXPECT_NE(halts[0].find(memo), std::string::npos) << what << ": " << halts[0];
    halts.clear();
    tz::DbfEngineConfig.HaltInProgress = 0;
    tz::DbfEngineConfig.LastErrorCode = 0;
  };
  halts.clear();
  tz::Select(1);
  EXPECT_FALSE(tz::GetMemo(block));
  EXPECT_TRUE(tz::MemoLines().empty());
  reported("lines");

  EXPECT_EQ(tz::CreateBlobDescriptor(true, block, tz::kBlobRead), 0);
  reported("BLOB");
  char buf[100];
  EXPECT_EQ(tz::ReadBlobStream(buf, sizeof buf), 0);
  EXPECT_EQ(tz::SeekBlobStream(0, 2), 0);
  EXPECT_FALSE(tz::CurrentBlobDescriptor()->Active);
  EXPECT_TRUE(halts.empty());

  std::string text = "alt";
  EXPECT_FALSE(tz::MemoTextOf(1, block, text));
  EXPECT_EQ(text, "");
  reported("text");

  const Bytes before = ReadFileBytes(copy_memo);
  tz::Select(2);
  EXPECT_EQ(tz::CopyMemoFrom(1, block), 0);
  EXPECT_EQ(ReadFileBytes(copy_memo), before);
  reported("copy");
  tz::Select(1);
}

}  // namespace

// A memo file cut inside a memo and grown again behind its cut: the memo that ran across
// the cut is lost in every way of reading it (a dBASE III memo would run on through the cut
// mark and the zeros into the text of the memo written after the cut, up to its end mark;
// the others through their stored length), while the memos before and after it read whole.
// Memos: A at 1, B at 2-4 (its first 40 bytes survive), C at 5; D written after the cut.
TEST_F(MemoTest, AMemoAcrossACutIsLostInEveryWayOfReadingIt) {
  // Return-and-continue: every way of reading the damaged memo is tried on the same open
  // tables, and what each hands back after its error is looked at.
  RecordHalts();
  for (std::uint8_t v : {std::uint8_t{0x83}, std::uint8_t{0x8B}, std::uint8_t{0xF5}}) {
    SCOPED_TRACE(v);
    const std::string name = "across" + std::to_string(v);
    const std::string table = Table(v, name, {"1", "2", "5"});
    const std::string copy = Table(v, name + "_ziel");
    tz::Select(1);
    tz::USE(table, nullptr, 0);
    ASSERT_EQ(tz::AddMemo("Ritzel"), 1);
    ASSERT_EQ(tz::AddMemo(Text(1200)), 2);
    ASSERT_EQ(tz::AddMemo("Rad"), 5);
    tz::CloseArea();
    const int head = v == 0x83 ? 0 : 8;
    ASSERT_EQ(::truncate(MemoPath(v, name).c_str(), 2 * 512 + head + 40), 0);
    ScriptedPromptUi ui;
    tz::USE(table, nullptr, 0);
    ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
    ASSERT_EQ(tz::AddMemo("Welle"), 6);
    tz::Select(2);
    tz::USE(copy, nullptr, 0);

    ExpectUnreadable(2, 30, MemoPath(v, name), MemoPath(v, name + "_ziel"), halts);
    ExpectUnreadable(5, 1003, MemoPath(v, name), MemoPath(v, name + "_ziel"), halts);
    for (const auto& [block, text] : {std::pair{1, "Ritzel"}, std::pair{6, "Welle"}}) {
      ASSERT_EQ(tz::CreateBlobDescriptor(true, block, tz::kBlobRead), block);
      EXPECT_EQ(ReadBlobAll(), text);
      tz::DestroyBlobDescriptor();
    }
    tz::Select(2);
    tz::CloseArea();
    tz::Select(1);
    tz::CloseArea();
  }
}

// A reference that points into another memo, not at one (a damaged record), reads as a
// damaged memo in every way of reading it, never as the other memo's rest and the memos
// behind it up to the next end mark. A memo without block header in a dBASE IV file (as
// another program may leave one) still reads up to its end mark; one that lost its end mark
// stops at the next memo as damaged. dBASE IV memos: A at 1-3, B at 4, C at 5-6.
TEST_F(MemoTest, AReferenceIntoAnotherMemoIsADamagedMemo) {
  // Return-and-continue: every way of reading the damaged memo is tried on the same open
  // tables, and what each hands back after its error is looked at.
  RecordHalts();
  const std::string table = Table(0x8B, "inside");
  const std::string copy = Table(0x8B, "inside_ziel");
  tz::Select(1);
  tz::USE(table, nullptr, 0);
  ASSERT_EQ(tz::AddMemo(Text(1200)), 1);
  ASSERT_EQ(tz::AddMemo("Rad"), 4);
  ASSERT_EQ(tz::AddMemo(Text(600)), 5);
  tz::Select(2);
  tz::USE(copy, nullptr, 0);
  for (std::int32_t block : {2, 3, 6, -2}) {
    SCOPED_TRACE(block);
    ExpectUnreadable(block, 30, MemoPath(0x8B, "inside"), MemoPath(0x8B, "inside_ziel"), halts);
  }
  tz::Select(2);
  tz::CloseArea();
  tz::Select(1);
  tz::CloseArea();

  // Blocks 7-8: a memo without block header; 9: a dBASE IV memo.
  const std::string memo = MemoPath(0x8B, "inside");
  Bytes b = ReadFileBytes(memo);
  b.resize(7 * 512, 0);
  const std::string foreign = Text(700);
  b.insert(b.end(), foreign.begin(), foreign.end());
  b.resize(9 * 512, 0);
  for (std::uint8_t c : {0xFF, 0xFF, 0x08, 0x00, 11, 0, 0, 0}) b.push_back(c);
  for (char c : std::string("Rad")) b.push_back(static_cast<std::uint8_t>(c));
  WriteFileBytes(memo, b);
  tz::Select(2);
  tz::USE(copy, nullptr, 0);
  tz::Select(1);
  tz::USE(table, nullptr, 0);
  ExpectUnreadable(7, 30, MemoPath(0x8B, "inside"), MemoPath(0x8B, "inside_ziel"), halts);
  tz::CloseArea();
  b[7 * 512 + 700] = 0x1A;
  WriteFileBytes(memo, b);
  tz::USE(table, nullptr, 0);
  ASSERT_TRUE(tz::GetMemo(7));
  EXPECT_EQ(Joined(), foreign);
  ASSERT_EQ(tz::CreateBlobDescriptor(true, 7, tz::kBlobRead), 7);
  EXPECT_EQ(tz::SeekBlobStream(0, 2), 700);
  tz::SeekBlobStream(0, 0);
  EXPECT_EQ(ReadBlobAll(), foreign);
  tz::DestroyBlobDescriptor();
  tz::CloseArea();
}

namespace {

// The reference in record `r` (from 1) of a table of MemoTest::Table's layout.
std::int32_t RefOf(const std::string& table, int r) {
  const Bytes t = ReadFileBytes(table);
  const std::size_t at = 32 + 64 + 1 + 14 * static_cast<std::size_t>(r - 1) + 4;
  return std::stoi(std::string(t.begin() + at, t.begin() + at + 10));
}

// Every way of reading the memo at `block` of the current area hands back `data` whole.
void ExpectWhole(std::int32_t block, const std::string& data) {
  ASSERT_TRUE(tz::GetMemo(block)) << tz::DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(Joined(), data) << "lines";
  ASSERT_EQ(tz::CreateBlobDescriptor(true, block, tz::kBlobRead), block);
  EXPECT_EQ(ReadBlobAll(), data) << "BLOB";
  EXPECT_EQ(tz::SeekBlobStream(0, 2), static_cast<std::int64_t>(data.size()));
  tz::DestroyBlobDescriptor();
  std::string text;
  EXPECT_TRUE(tz::MemoTextOf(tz::CurrentArea, block, text));
  EXPECT_EQ(text, data) << "text";
}

}  // namespace

// A memo the engine stored reads back whole whatever bytes it holds, also the cut mark or a
// block header inside it (at offset 504 of a dBASE IV memo that is the start of the next block):
// its own length covers them, and a dBASE III memo's run up to its end mark. It is read as
// lines, as a BLOB and as text, copied into another table, and survives Pack.
TEST_F(MemoTest, AMemoReadsBackWholeWhateverBytesItHolds) {
  const std::string cut_mark("\xFF\xFF\x08\x00\xFF\xFF\xFF\xFF", 8);
  const std::string block_header("\xFF\xFF\x08\x00", 4);
  struct Case {
    std::uint8_t version;
    std::size_t size;
    std::size_t offset;
    std::string bytes;
    bool blob;  // stored through the BLOB view, else as text
  };
  const Case cases[] = {
      {0x8B, 700, 100, cut_mark, true},       {0x8B, 1500, 504, cut_mark, true},
      {0x8B, 1500, 504, cut_mark, false},     {0xF5, 700, 100, cut_mark, true},
      {0xF5, 1500, 504, cut_mark, true},      {0x83, 1200, 512, block_header, true},
      {0x83, 1200, 512, block_header, false}, {0x83, 1500, 1024, cut_mark, true},
      {0x83, 700, 100, cut_mark, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.size) + " at " +
                 std::to_string(c.offset) + (c.blob ? " BLOB" : " text"));
    std::string data = Text(c.size);
    data.replace(c.offset, c.bytes.size(), c.bytes);
    const std::string name = "whole" + std::to_string(++n);
    const std::int32_t behind = 2 + static_cast<std::int32_t>((data.size() + 8 + 511) / 512);
    const std::string table = Table(c.version, name, {"1", "2", std::to_string(behind)});
    const std::string copy = Table(c.version, name + "_ziel");
    tz::Select(1);
    tz::USE(table, nullptr, 0);
    ASSERT_EQ(tz::AddMemo("Ritzel"), 1);
    if (c.blob) {
      ASSERT_EQ(std::abs(tz::CreateBlobDescriptor(false, 0, tz::kBlobWrite)), 2);
      ASSERT_EQ(tz::WriteBlobStream(data.data(), static_cast<std::int64_t>(data.size())),
                static_cast<std::int64_t>(data.size()));
      ASSERT_TRUE(tz::DestroyBlobDescriptor());
    } else {
      ASSERT_EQ(tz::AddMemo(data), 2);
    }
    ASSERT_EQ(tz::AddMemo("Rad"), behind);
    ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
    ExpectWhole(2, data);

    tz::Select(2);
    tz::USE(copy, nullptr, 0);
    const std::int32_t copied = tz::CopyMemoFrom(1, 2);
    ASSERT_NE(copied, 0) << tz::DbfEngineConfig.LastErrorMessage;
    ExpectWhole(copied, data);
    tz::CloseArea();

    tz::Select(1);
    ASSERT_TRUE(tz::Pack()) << tz::DbfEngineConfig.LastErrorMessage;
    ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::DbfEngineConfig.LastErrorMessage;
    tz::CloseArea();
    tz::USE(table, nullptr, 0);
    ExpectWhole(RefOf(table, 1), "Ritzel");
    ExpectWhole(RefOf(table, 2), data);
    ExpectWhole(RefOf(table, 3), "Rad");
    tz::CloseArea();
  }
}

// The dBASE III form tells a memo from one in the dBASE IV form and from a lost one by its
// first bytes: data that begins with a block header or with eight zero bytes is refused there
// (1005), as text and as a BLOB, and the file stays as it was; the same bytes one further on
// are stored.
TEST_F(MemoTest, Dbase3RefusesDataThatWouldReadAsAnotherForm) {
  const std::string header("\xFF\xFF\x08\x00\x10\x00\x00\x00", 8);
  const std::string zeros(8, '\0');
  for (const std::string& lead : {header, zeros}) {
    for (bool blob : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<unsigned char>(lead[0])) + (blob ? " BLOB" : " text"));
      const std::string name = std::string("lead") + (lead[0] ? "h" : "z") + (blob ? "b" : "t");
      tz::USE(Table(0x83, name), nullptr, 0);
      ASSERT_EQ(tz::AddMemo("Ritzel"), 1);
      const Bytes before = ReadFileBytes(MemoPath(0x83, name));
      const std::string data = lead + Text(600);
      const std::string report = HaltOf([&] {
        if (!blob) {
          tz::AddMemo(data);
          return;
        }
        tz::CreateBlobDescriptor(false, 0, tz::kBlobWrite);
        tz::WriteBlobStream(data.data(), static_cast<std::int64_t>(data.size()));
        tz::DestroyBlobDescriptor();
      });
      EXPECT_EQ(tz_test::ReportedCode(report), 1005) << report;
      EXPECT_NE(report.find(MemoPath(0x83, name)), std::string::npos) << report;
      tz::USE(Table(0x83, name + "2"), nullptr, 0);
      ASSERT_EQ(tz::AddMemo("x" + data), 1);
      ASSERT_TRUE(tz::GetMemo(1));
      EXPECT_EQ(Joined(), "x" + data);
      tz::CloseArea();
      if (!blob) {
        EXPECT_EQ(ReadFileBytes(MemoPath(0x83, name)), before);
      }
    }
  }
}

namespace {

// The header of a dBASE IV memo file of 512-byte blocks whose next free block is `next`.
Bytes Dbase4Header(std::uint32_t next) {
  Bytes b(512, 0);
  tz_test::Put32(b, 0, static_cast<int>(next));
  const std::string name = "t";
  std::copy(name.begin(), name.end(), b.begin() + 8);
  b[18] = 0x02;
  b[19] = 0x01;
  b[20] = 0x00;
  b[21] = 0x02;
  return b;
}

// Counts the bytes the engine reads: what a read costs.
class CountingReads : public tz::FileIo {
 public:
  CountingReads() { tz::SetFileIo(this); }
  ~CountingReads() override { tz::SetFileIo(nullptr); }
  ssize_t PRead(int fd, void* buf, std::size_t n, off_t offset) override {
    const ssize_t r = tz::FileIo::PRead(fd, buf, n, offset);
    if (r > 0) bytes += r;
    return r;
  }
  std::int64_t bytes = 0;
};

}  // namespace

// A memo file whose header names a next free block far behind its end (507 bytes, next free
// block 3,145,732, as the fuzzer found it): with no record naming a memo behind the end, every
// write goes to the end and grows the file by no more than its memo, and everything written
// reads back. A record that names a lost memo there keeps it lost: then nothing is written
// (1005), and the file stays as it was.
TEST_F(MemoTest, AHeaderFarBehindTheEndNeverGrowsTheFileByMoreThanTheNewMemo) {
  // Return-and-continue: the damaged file's reads and writes go on after their errors on the
  // same open table, as the fuzz target runs them.
  RecordHalts();
  Bytes damaged = Dbase4Header(3145732);
  damaged.resize(507);
  const std::string table = Table(0x8B, "far");
  WriteFileBytes(MemoPath(0x8B, "far"), damaged);
  ScriptedPromptUi ui;
  tz::USE(table, nullptr, 0);
  EXPECT_FALSE(tz::GetMemo(1));
  tz::DbfEngineConfig.LastErrorCode = 0;
  tz::DbfEngineConfig.HaltInProgress = 0;
  const auto size = [&] { return std::filesystem::file_size(MemoPath(0x8B, "far")); };
  const std::int32_t short_memo = tz::EditMemo(1, "fuzz");
  ASSERT_LE(size(), 1024u);
  const std::int32_t long_memo = tz::EditMemo(1, std::string(1500, 'x'));
  ASSERT_LE(size(), 1024u + 2048u);
  const std::int32_t added = tz::AddMemo("abc");
  ASSERT_LE(size(), 1024u + 2048u + 512u);
  EXPECT_TRUE(halts.size() == 1 && tz_test::ReportedCode(halts[0]) == 1003) << halts.size();
  for (const auto& [block, text] : {std::pair{short_memo, std::string("fuzz")},
                                    std::pair{long_memo, std::string(1500, 'x')},
                                    std::pair{added, std::string("abc")}}) {
    ASSERT_NE(block, 0);
    ASSERT_TRUE(tz::GetMemo(block)) << block;
    EXPECT_EQ(Joined(), text) << block;
  }
  tz::CloseArea();

  // Block 1 "Ritzel", block 5 lost behind the cut.
  halts.clear();
  const std::string named = Table(0x8B, "farlost", {"1", "5"});
  tz::USE(named, nullptr, 0);
  ASSERT_EQ(tz::AddMemo("Ritzel"), 1);
  tz::CloseArea();
  Bytes cut = ReadFileBytes(MemoPath(0x8B, "farlost"));
  tz_test::Put32(cut, 0, 3145732);
  WriteFileBytes(MemoPath(0x8B, "farlost"), cut);
  tz::USE(named, nullptr, 0);
  EXPECT_EQ(tz::AddMemo("Welle"), 0);
  ASSERT_EQ(halts.size(), 1u);
  EXPECT_EQ(tz_test::ReportedCode(halts[0]), 1005) << halts[0];
  EXPECT_EQ(ReadFileBytes(MemoPath(0x8B, "farlost")), cut);
  tz::DbfEngineConfig.LastErrorCode = 0;
  tz::DbfEngineConfig.HaltInProgress = 0;
  ASSERT_TRUE(tz::GetMemo(1));
  EXPECT_EQ(Joined(), "Ritzel");
  tz::CloseArea();
}

// A memo file with a hole (a range never written, left when a memo was once written far behind
// the file's end): a memo that runs into it is damaged (30), and its read costs its own bytes
// up to the hole, not the hole's 16 MB. Block 1 holds "Zahnrad" without end mark (or a dBASE IV
// memo whose length runs over the hole); behind the hole lies another memo with its end mark.
TEST_F(MemoTest, NoReadRunsThroughAHole) {
  RecordHalts();  // the read's error is looked at, and the next case goes on
  constexpr std::int64_t kBehind = 16LL << 20;
  struct Case {
    std::uint8_t version;
    bool headed;
  };
  for (const Case c : {Case{0x83, false}, Case{0x8B, false}, Case{0x8B, true}}) {
    SCOPED_TRACE(std::to_string(c.version) + (c.headed ? " headed" : ""));
    const std::string name = "hole" + std::to_string(c.version) + (c.headed ? "h" : "");
    const std::string table = Table(c.version, name, {"1"});
    Bytes b = c.version == 0x83 ? Bytes(512, 0) : Dbase4Header(0);
    tz_test::Put32(b, 0, static_cast<int>(kBehind / 512 + 1));
    if (c.headed) {
      for (std::uint8_t x : {0xFF, 0xFF, 0x08, 0x00}) b.push_back(x);
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((kBehind + 8) >> (8 * i)));
    }
    for (char x : std::string("Zahnrad")) b.push_back(static_cast<std::uint8_t>(x));
    WriteFileBytes(MemoPath(c.version, name), b);
    {
      const int fd = ::open(MemoPath(c.version, name).c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      const std::string rad = "Rad\x1A\x1A";
      ASSERT_EQ(::pwrite(fd, rad.data(), rad.size(), kBehind), static_cast<ssize_t>(rad.size()));
      ::close(fd);
    }
    tz::USE(table, nullptr, 0);
    halts.clear();
    CountingReads io;
    EXPECT_FALSE(tz::GetMemo(1));
    EXPECT_TRUE(tz::MemoLines().empty());
    ASSERT_EQ(halts.size(), 1u);
    EXPECT_EQ(tz_test::ReportedCode(halts[0]), 30) << halts[0];
    tz::DbfEngineConfig.HaltInProgress = 0;
    EXPECT_EQ(tz::CreateBlobDescriptor(true, 1, tz::kBlobRead), 0);
    EXPECT_EQ(halts.size(), 2u);
    tz::DbfEngineConfig.LastErrorCode = 0;
    tz::DbfEngineConfig.HaltInProgress = 0;
    EXPECT_LE(io.bytes, 64 * 1024) << "read through the hole";
    tz::CloseArea();
  }
}
