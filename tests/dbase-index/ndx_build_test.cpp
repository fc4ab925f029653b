// Index files as the bulk build writes them, compared byte for byte with pages written
// from the file layout; the sorted runs, the progress calls and the balance of big trees.
#include <filesystem>

#include "ndx_fixture.h"

namespace tz_test {
namespace {

// Builds tables through the fixture, runs the index build on them and compares the result with
// expected pages put together by hand. Two parallel builds of one table, a sorter used directly
// and a step counter cover what single files cannot show. The helpers fit together: Range gives
// record i the value i, so NumLeaf can use one number as record and key, and NumHeader relies on
// the root being the last page written, with the next free page right behind it.
HandHeader NumHeader(std::uint32_t root, int count) {
  return {root, root + 1, 'N', 8, 31, 1, 16, false, "N", count, "num.dbf"};
}

// Child 0 marks a leaf entry. A leaf takes at most 31 of these: 4 bytes of count, 31 * 16 of
// entries and 4 for a rightmost child make 504 of the 512 bytes, and a 32nd entry would not fit.
std::vector<HandEntry> NumLeaf(int from, int to) {
  std::vector<HandEntry> e;
  for (int i = from; i <= to; ++i) e.push_back({0, static_cast<std::uint32_t>(i), Dbl(i)});
  return e;
}

std::vector<long> Range(int n) {
  std::vector<long> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

class NdxBuildTest : public NdxTest {};

TEST_F(NdxBuildTest, NumericFilesByteForByte) {
  struct Case {
    int records;
    Bytes expected;
  };
  // An empty table still gets a leaf, so its root is page 1. At 32 records the first leaf stays
  // full, record 32 goes alone to page 2, and page 3 becomes the root: one entry with the left
  // leaf's highest key, 31, and page 2 as the rightmost child.
  const std::vector<Case> cases = {
      {0, Concat({HandHeaderPage(NumHeader(1, 0)), HandNode(16, {})})},
      {1, Concat({HandHeaderPage(NumHeader(1, 1)), HandNode(16, NumLeaf(1, 1))})},
      {31, Concat({HandHeaderPage(NumHeader(1, 31)), HandNode(16, NumLeaf(1, 31))})},
      {32, Concat({HandHeaderPage(NumHeader(3, 32)), HandNode(16, NumLeaf(1, 31)),
                   HandNode(16, NumLeaf(32, 32)), HandNode(16, {{1, 0, Dbl(31)}}, 2)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    OpenNumbers(Range(c.records));
    tz::MakeIndex(Path("n"), "N", false, nullptr, false, false, 0);
    ASSERT_EQ(TakeError(), "");
    EXPECT_EQ(ReadFileBytes(Path("n.ndx")), c.expected);
  }
}

TEST_F(NdxBuildTest, FoldedCharacterKeysShareOneValue) {
  // Müller, MÜLLER, Mueller and Maß in code page 437.
  OpenTable("adr.dbf", {{"NAME", 'C', 10, 0}},
            {" M\x81ller    ", " M\x9ALLER    ", " Mueller   ", " Ma\xE1       "});
  tz::MakeIndex(Path("name"), "name", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  // Record 4 comes first because ß folds to ss and "mass" sorts before "mueller". The three equal
  // keys follow in record order. An entry is 8 bytes plus the 10-byte key, rounded up to a
  // multiple of 4: 20.
  const Bytes expected = Concat(
      {HandHeaderPage({1, 2, 'C', 10, 25, 0, 20, false, "NAME", 4, "adr.dbf"}),
       HandNode(20, {{0, 4, "mass      "}, {0, 1, "mueller   "}, {0, 2, "mueller   "},
                     {0, 3, "mueller   "}})});
  EXPECT_EQ(ReadFileBytes(Path("name.ndx")), expected);
}

TEST_F(NdxBuildTest, UniqueKeepsLowestRecordOfEqualKeys) {
  // Records 5, 2 and 9 hold B (in any case).
  OpenTable("u.dbf", {{"K", 'C', 1, 0}},
            {" A", " b", " C", " D", " B", " E", " F", " G", " b"});
  tz::MakeIndexWithOptions("K", Path("u UNIQUE"));
  ASSERT_EQ(TakeError(), "");
  // The stamp counts the 9 records of the table, not the 7 keys that remain. Records 5 and 9 are
  // left out in favour of record 2.
  const Bytes expected = Concat(
      {HandHeaderPage({1, 2, 'C', 1, 42, 0, 12, true, "K", 9, "u.dbf"}),
       HandNode(12, {{0, 1, "a"}, {0, 2, "b"}, {0, 3, "c"}, {0, 4, "d"}, {0, 6, "e"},
                     {0, 7, "f"}, {0, 8, "g"}})});
  EXPECT_EQ(ReadFileBytes(Path("u.ndx")), expected);
}

TEST_F(NdxBuildTest, HeaderHoldsNormalisedExpressionAndStamp) {
  OpenTable("kundenadressen.dbf", {{"NAME", 'C', 8, 0}}, {" Abc     ", " Def     "});
  tz::MakeIndex(Path("k"), "upper( name )+'x'", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  const Bytes f = ReadFileBytes(Path("k.ndx"));
  ASSERT_GE(f.size(), 1024u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[24])), "UPPER(NAME)+\"x\"");
  EXPECT_EQ(f[12], 9);  // NAME + "x"
  // The stamp has room for 12 characters of the table name, so the longer name is cut there.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[496])), "kundenadress");
  EXPECT_EQ(f[492], 2);
  // The count is stored a second time with its bits inverted: ~2 is FFFFFFFD, lowest byte first.
  EXPECT_EQ(f[488], 0xFD);
  EXPECT_EQ(f[491], 0xFF);

  // With a key maker there is no expression to store, so a fixed marker takes its place, and the
  // key length comes from the text returned, here 3.
  tz::MakeIndexWithOptionsCB(Path("km"), [](std::uint8_t) { return std::string("abc"); });
  ASSERT_EQ(TakeError(), "");
  const Bytes m = ReadFileBytes(Path("km.ndx"));
  const std::string marker(reinterpret_cast<const char*>(&m[24]));
  EXPECT_EQ(marker, "ANWENDER-DEFINIERTENKEYMAKERBENUTZT,UMINDEXZUERZEUGEN");
  EXPECT_EQ(marker.size(), 53u);
  EXPECT_EQ(m[9], 'C');
  EXPECT_EQ(m[12], 3);
}

TEST_F(NdxBuildTest, RunsMergeToTheFileOfAnInMemoryBuild) {
  std::vector<long> values;
  // 5003 is prime, so each remainder turns up three or four times, in scattered order. Files can
  // only match if equal keys are ordered by record in both builds.
  for (int i = 1; i <= 20000; ++i) values.push_back((i * 7919L) % 5003);  // many equal keys
  OpenNumbers(values);
  tz::MakeIndex(Path("runs"), "N", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  // A limit far above 20000 items keeps the second build from splitting its input into runs.
  tz::SetNdxRunLength(1u << 30);
  tz::MakeIndex(Path("memory"), "N", false, nullptr, false, false, 0);
  ASSERT_EQ(TakeError(), "");
  const Bytes runs = ReadFileBytes(Path("runs.ndx"));
  // 20000 keys at 31 a leaf need at least 646 leaves.
  EXPECT_GT(runs.size(), 600u * 512);
  EXPECT_EQ(runs, ReadFileBytes(Path("memory.ndx")));
  EXPECT_TRUE(tz::VerifyNdxTable(Path("runs.ndx"), [] {
                // The key starts at byte 1 of the record, behind the deletion mark.
                return tz::NumKey(std::stod(std::string(
                    reinterpret_cast<const char*>(tz::Current()->RecordBuffer.data() + 1), 10)));
              }, true).Ok);
}

TEST_F(NdxBuildTest, SorterWritesThreeRunsAndRemovesItsFile) {
  std::string temp;
  {
    tz::NdxItemSorter sorter(8, &tz::CompareNdxNumKeys, tz::kNdxRunLength);
    // Records arrive in descending order and each key occurs 200 times, so both the key order and
    // the record order within a key have to come from the sorter.
    for (int i = 20000; i >= 1; --i) ASSERT_EQ(sorter.Add(reinterpret_cast<const std::uint8_t*>(Dbl(i % 100).data()), i), 0);
    std::vector<std::pair<double, int>> got;
    ASSERT_EQ(sorter.Drain([&](const std::uint8_t* k, std::int32_t r) {
      got.emplace_back(tz::NumKeyValue(k), r);
      return true;
    }), 0);
    EXPECT_EQ(sorter.Runs(), 3);
    temp = sorter.TempPath();
    ASSERT_EQ(got.size(), 20000u);
    // Pairs compare by key and then by record, so this also checks the order of ties.
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_TRUE(std::filesystem::exists(temp));
  }
  // The sorter's destructor has run at the end of the block; the path was copied out to be tested
  // here.
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(NdxBuildTest, ProgressGetsExactlyTheStepsAsked) {
  // Fewer records than steps, even none, must still give all 100 calls; 20000 records give one
  // call per 200 on average.
  for (int records : {0, 3, 20000}) {
    SCOPED_TRACE(records);
    OpenNumbers(Range(records));
    int calls = 0;
    // The callback holds a reference to this round's counter, so it is replaced before each build
    // and cleared in TearDown.
    tz::SetIndexProgress([&] { ++calls; }, 100);
    tz::MakeIndex(Path("p"), "N", false, nullptr, false, false, 0);
    EXPECT_EQ(calls, 100);
  }
}

TEST_F(NdxBuildTest, RecordAndTypedRecordRestored) {
  std::vector<std::uint8_t> typed(64, 0);
  OpenTable("adr.dbf", {{"NAME", 'C', 10, 0}}, {" eins      ", " zwei      ", " drei      "});
  tz::WorkArea& a = *tz::Current();
  ASSERT_TRUE(tz::GetDbfRecord(a, 2));
  a.CurrentRecord = 2;
  const auto buffer = a.RecordBuffer;
  std::vector<std::uint8_t> typed_before;
  if (a.TypedRecord) {
    // This byte differs from the file, so reading record 2 again after the build would lose it;
    // the build has to put back the saved memory.
    a.TypedRecord[1] = 0x5A;  // an edit not yet written back
    typed_before.assign(a.TypedRecord, a.TypedRecord + a.TypedRecordSize);
  }
  // The maker reads each record through the area's own buffer, which is why the build overwrites
  // what the caller had there.
  tz::MakeIndexWithOptionsCB(Path("km"), [](std::uint8_t) {
    return std::string(reinterpret_cast<const char*>(tz::Current()->RecordBuffer.data() + 1), 10);
  });
  ASSERT_EQ(TakeError(), "");
  EXPECT_EQ(a.CurrentRecord, 2);
  EXPECT_EQ(a.RecordBuffer, buffer);
  if (a.TypedRecord) {
    EXPECT_EQ(std::vector<std::uint8_t>(a.TypedRecord, a.TypedRecord + a.TypedRecordSize), typed_before);
  }
}

}  // namespace
}  // namespace tz_test
