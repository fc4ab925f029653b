// The tree checker on built trees of every shape up to four levels, and on hand-corrupted
// files.
#include <filesystem>

#include "ndx_fixture.h"

namespace tz_test {
namespace {

// Builds indexes with tz::MakeIndex and runs two checkers on them: tz::VerifyNdxFile judges the
// tree from the file alone, tz::VerifyNdxTable also compares its entries with the records of the
// open table. The table checker gets each expected key from a callback that reads the current work
// area's record buffer, so the table must stay open as the current area. Sound trees have to pass
// at every depth. The failure tests overwrite chosen bytes of a sound file, or change the table
// behind its index, and look for a fragment of the matching message.
class NdxVerifyTest : public NdxTest {
 protected:
  // The key comes from whatever record is in the buffer at the time of the call. Byte 0 is the
  // deletion flag, so this fits only a table whose first field is numeric and 10 wide.
  std::function<std::string()> NumberKey() {
    return [] {
      const auto* p = reinterpret_cast<const char*>(tz::Current()->RecordBuffer.data() + 1);
      return tz::NumKey(std::stod(std::string(p, 10)));
    };
  }
};

// The key counts sit on both sides of each capacity limit. A branch with 31 keys has 32 children,
// so two levels hold 32 * 31 = 992 keys and three hold 32 * 992 = 31744; one more key needs
// another level. For C(100) the limits are 4, 5 * 4 = 20 and 5 * 20 = 100.
TEST_F(NdxVerifyTest, BuiltTreesPassAtEveryShape) {
  struct Case {
    bool numeric;
    int keys, depth;
  };
  // Keys per page: 31 numeric, 4 for C(100).
  const std::vector<Case> cases = {
      {true, 0, 1},   {true, 1, 1},   {true, 31, 1},   {true, 32, 2},
      {true, 992, 2}, {true, 993, 3}, {true, 31745, 4},
      {false, 0, 1},  {false, 1, 1},  {false, 4, 1},   {false, 5, 2},
      {false, 20, 2}, {false, 21, 3}, {false, 101, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys) + (c.numeric ? " numeric" : " C(100)"));
    std::vector<std::string> recs;
    for (int i = 1; i <= c.keys; ++i) {
      // For 5 keys the modulus is 3 and the values run 2, 1, 0, 2, 1.
      const long v = (i * 7919L) % (c.keys / 2 + 1);  // shuffled, with equal keys
      recs.push_back(" " + PadNum(v, c.numeric ? 10 : 100));
    }
    OpenTable("t.dbf", {{"K", c.numeric ? 'N' : 'C', c.numeric ? 10 : 100, 0}}, recs);
    tz::MakeIndex(Path("t"), "K", false, nullptr, false, false, 0);
    ASSERT_EQ(TakeError(), "");
    // These options are stricter than the default: they also refuse a root branch without a key,
    // which a build does not leave.
    const tz::NdxCheck file = tz::VerifyNdxFile(Path("t.ndx"), {false, true});
    ASSERT_TRUE(file.Ok) << file.Problem;
    EXPECT_EQ(file.Keys, c.keys);
    EXPECT_EQ(file.Depth, c.depth);
    std::function<std::string()> key = NumberKey();
    if (!c.numeric)
      key = [] {
        return tz::CharExprKey(
            std::string(reinterpret_cast<const char*>(tz::Current()->RecordBuffer.data() + 1), 100), 100);
      };
    const tz::NdxCheck table = tz::VerifyNdxTable(Path("t.ndx"), key, true);
    EXPECT_TRUE(table.Ok) << table.Problem;
  }
}

// A 993-key numeric tree: root (3 levels) -> branch -> leaves.
class NdxCorruptTest : public NdxVerifyTest {
 protected:
  // 993 is the smallest count that needs three levels, so the damage cases have a root, a branch
  // and a leaf to aim at.
  void SetUp() override {
    NdxVerifyTest::SetUp();
    std::vector<long> values;
    for (int i = 1; i <= 993; ++i) values.push_back(i);
    OpenNumbers(values);
    tz::MakeIndex(Path("c"), "N", false, nullptr, false, false, 0);
    ASSERT_EQ(TakeError(), "");
    good = ReadFileBytes(Path("c.ndx"));
    root = good[0] | good[1] << 8;
    branch = Word(root, 0);
    leaf = Word(branch, 0);
  }
  // Reads a little-endian word; `at` counts from the first entry, behind the 4 bytes that hold the
  // key count. Page 1 with `at` 0 is file offset 516. The top byte is widened first because
  // shifting it as an int could reach the sign bit.
  std::uint32_t Word(std::uint32_t page, std::size_t at) const {
    const std::size_t o = page * 512 + 4 + at;
    return good[o] | good[o + 1] << 8 | good[o + 2] << 16 | static_cast<std::uint32_t>(good[o + 3]) << 24;
  }
  Bytes good;
  std::uint32_t root = 0, branch = 0, leaf = 0;
};

TEST_F(NdxCorruptTest, DamagedFilesFail) {
  ASSERT_TRUE(tz::VerifyNdxFile(Path("c.ndx")).Ok);
  struct Case {
    std::string name;
    std::function<void(Bytes&)> damage;
    std::string problem;
  };
  // A numeric entry is 16 bytes: child page, record number, then the key at offset 8. So +4 + 8
  // hits a page's first key, and +4 + 16 the child word of its second entry. Some literals are
  // split because a hex escape would swallow a following letter such as e.
  const std::vector<Case> cases = {
      {"keys out of order",
       [&](Bytes& b) { PutText(b, leaf * 512 + 4 + 8, Dbl(5)); },
       "Schl\xFCssel nicht in Ordnung"},
      {"cycle", [&](Bytes& b) { Put32(b, branch * 512 + 4, root); }, "mehrfach im Baum"},
      {"child out of range",
       [&](Bytes& b) { Put32(b, branch * 512 + 4, b[4] | b[5] << 8); }, "au\xDF" "erhalb"},
      {"n > keys per page", [&](Bytes& b) { Put16(b, leaf * 512, 32); }, "32 Schl\xFCssel"},
      {"mixed leaf depth", [&](Bytes& b) { Put32(b, root * 512 + 4, leaf); }, "verschiedener Tiefe"},
      {"key above its separator",
       [&](Bytes& b) { PutText(b, branch * 512 + 4 + 8, Dbl(1)); }, "Trennschl\xFCssel"},
      {"key length 0", [](Bytes& b) { Put16(b, 12, 0); }, "Schl\xFCssell\xE4nge 0"},
      {"key length 101", [](Bytes& b) { Put16(b, 12, 101); }, "Schl\xFCssell\xE4nge 101"},
      {"numeric key of 10", [](Bytes& b) { Put16(b, 12, 10); }, "Zahlenschl\xFCssel"},
      {"entry size", [](Bytes& b) { Put16(b, 18, 20); }, "Eintragsgr\xF6\xDF" "e"},
      {"keys per page", [](Bytes& b) { Put16(b, 14, 40); }, "pro Seite"},
      {"root 0", [](Bytes& b) { Put32(b, 0, 0); }, "Wurzel 0"},
      {"next free beyond the file", [](Bytes& b) { Put32(b, 4, 999); }, "Dateigr\xF6\xDF" "e"},
      {"empty leaf below the root", [&](Bytes& b) { Put16(b, leaf * 512, 0); Put32(b, leaf * 512 + 4, 0); },
       "leeres Blatt"},
      {"leaf with a child", [&](Bytes& b) { Put32(b, leaf * 512 + 4 + 16, 2); }, "gemischt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one damage from hiding another.
    Bytes bad = good;
    c.damage(bad);
    WriteFileBytes(Path("bad.ndx"), bad);
    const tz::NdxCheck r = tz::VerifyNdxFile(Path("bad.ndx"));
    EXPECT_FALSE(r.Ok);
    // Matching the message matters: a file refused for some other reason would not show that the
    // intended check works.
    EXPECT_NE(r.Problem.find(c.problem), std::string::npos) << r.Problem;
  }
}

TEST_F(NdxCorruptTest, BranchWithoutKeyOnlyAfterRemovals) {
  // A root branch whose one child is the word at offset 4 is what removals leave.
  Bytes b = good;
  // With the count at 0 the root's other children are no longer reached, and the default check
  // accepts that.
  Put16(b, root * 512, 0);
  Put32(b, root * 512 + 4, branch);
  WriteFileBytes(Path("one.ndx"), b);
  EXPECT_TRUE(tz::VerifyNdxFile(Path("one.ndx")).Ok);
  const tz::NdxCheck built = tz::VerifyNdxFile(Path("one.ndx"), {false, true});
  EXPECT_FALSE(built.Ok);
}

TEST_F(NdxCorruptTest, TableChecks) {
  EXPECT_TRUE(tz::VerifyNdxTable(Path("c.ndx"), NumberKey(), true).Ok);
  // A record changed after the build: its entry is stale.
  tz::WorkArea& a = *tz::Current();
  // Loading the record first keeps its other bytes intact when the buffer is written back.
  ASSERT_TRUE(tz::GetDbfRecord(a, 7));
  std::memcpy(a.RecordBuffer.data() + 1, "      5000", 10);
  ASSERT_TRUE(tz::PutDbfRecord(a, 7));
  tz::NdxCheck r = tz::VerifyNdxTable(Path("c.ndx"), NumberKey(), true);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Problem.find("Satz 7"), std::string::npos) << r.Problem;
  // A record appended after the build has no entry.
  std::memcpy(a.RecordBuffer.data() + 1, "      9999", 10);
  ASSERT_TRUE(tz::AppendDbfRecord(a));
  // The rebuild takes in the changed record 7 and the new record 994, so the record appended next
  // is the only one without an entry.
  tz::MakeIndex(Path("c"), "N", false, nullptr, false, false, 0);
  std::memcpy(a.RecordBuffer.data() + 1, "     10000", 10);
  ASSERT_TRUE(tz::AppendDbfRecord(a));
  r = tz::VerifyNdxTable(Path("c.ndx"), NumberKey(), true);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Problem.find("fehlt im Index"), std::string::npos) << r.Problem;
  // The header keeps the count from the rebuild, 993 + 1, although the table now has 995 records.
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("c.ndx")), 994);
}

TEST_F(NdxVerifyTest, UniqueTableRules) {
  OpenTable("u.dbf", {{"K", 'C', 1, 0}}, {" b", " a", " b", " a"});
  // The unique build keeps the lowest record number of each key: (a, 2) and (b, 1).
  tz::MakeIndex(Path("u"), "K", false, nullptr, false, true, 0);
  ASSERT_EQ(TakeError(), "");
  // Captures nothing and looks up the current area at each call, so it also serves the second
  // table below.
  auto key = [] { return tz::CharExprKey(std::string(1, tz::Current()->RecordBuffer[1]), 1); };
  EXPECT_TRUE(tz::VerifyNdxTable(Path("u.ndx"), key, true).Ok);
  // (a, 4) instead of (a, 2): a valid unique index, but not as a build leaves it.
  Bytes b = ReadFileBytes(Path("u.ndx"));
  ASSERT_EQ(b[512], 2);
  // Page 1 starts at 512; behind its count and the child word lies the first entry's record
  // number.
  Put32(b, 512 + 4 + 4, 4);
  WriteFileBytes(Path("u.ndx"), b);
  EXPECT_TRUE(tz::VerifyNdxTable(Path("u.ndx"), key, false).Ok);
  EXPECT_FALSE(tz::VerifyNdxTable(Path("u.ndx"), key, true).Ok);
  // Two entries of one key value.
  OpenTable("v.dbf", {{"K", 'C', 1, 0}}, {" a", " a"});
  tz::MakeIndex(Path("v"), "K", false, nullptr, false, true, 0);
  ASSERT_EQ(TakeError(), "");
  b = ReadFileBytes(Path("v.ndx"));
  ASSERT_EQ(b[512], 1);
  // Raising the count brings a second entry into use. Entries here are 12 bytes, so its record
  // number and key are filled in at 12 + 4 and 12 + 8, giving (a, 1) and (a, 2).
  Put16(b, 512, 2);
  Put32(b, 512 + 4 + 12 + 4, 2);
  b[512 + 4 + 12 + 8] = 'a';
  WriteFileBytes(Path("v.ndx"), b);
  // Even the looser check, which accepted (a, 4) above, must refuse a repeated key in a unique
  // index.
  const tz::NdxCheck r = tz::VerifyNdxTable(Path("v.ndx"), key, false);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Problem.find("doppelter"), std::string::npos) << r.Problem;
}

}  // namespace
}  // namespace tz_test
