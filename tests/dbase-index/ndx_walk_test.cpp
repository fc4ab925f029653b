// Navigation in index order through the engine's hooks, Find and SyncIndex, against a
// sorted model of the table and the independent tree checker; damaged trees end in an
// error, never a crash or a hang.
#include <algorithm>
#include <random>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "ndx_open_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tz::DbfEngineConfig;

class NdxWalkTest : public IndexedTest {};

// Records in key order (equal keys in record order) for values ordered by `less`.
template <class T, class Less>
std::vector<int> SortedModel(const std::vector<T>& values, Less less) {
  std::vector<int> order(values.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i) + 1;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return less(values[a - 1], values[b - 1]); });
  return order;
}

struct OrderCase {
  const char* name;
  HandField field;
  std::vector<std::string> texts;  // field contents
  std::vector<int> expected;       // records in key order
};

TEST_F(NdxWalkTest, TopSkipBottomAndGoFollowKeyOrder) {
  const std::vector<OrderCase> cases = {
      {"numbers",
       {"N", 'N', 6, 0},
       {"    30", "   -20", "    10", "    30", "     0"},
       {2, 5, 3, 1, 4}},
      {"dates",
       {"D", 'D', 8, 0},
       {"20240105", "19991231", "        ", "20240105", "20000101"},
       {3, 2, 5, 1, 4}},
      {"names",
       {"NAME", 'C', 6, 0},
       {"Meier ", "abel  ", "M\x81ller", "Muelle", "ABEL  "},
       {2, 5, 1, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> recs;
    for (const auto& t : c.texts) recs.push_back(" " + t);
    OpenTable("o.dbf", {c.field}, recs);
    tz::MakeIndexWithOptions(c.field.name, "o");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    tz::Set_Index_To("o");
    ASSERT_EQ(tz::CurrentOrder(), 1);
    EXPECT_EQ(Forward(), c.expected);
    std::vector<int> back = c.expected;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(Backward(), back);
    // GO puts the index onto the record's own entry among equal keys.
    for (std::size_t i = 0; i + 1 < c.expected.size(); ++i) {
      tz::GO(c.expected[i]);
      tz::SKIP(1);
      EXPECT_EQ(tz::RecNo(), c.expected[i + 1]) << "after GO " << c.expected[i];
      tz::GO(c.expected[i + 1]);
      tz::SKIP(-1);
      EXPECT_EQ(tz::RecNo(), c.expected[i]);
    }
    tz::GO(c.expected.back());
    tz::SKIP(1);
    EXPECT_TRUE(tz::dEOF());
    tz::GO(c.expected.front());
    tz::SKIP(-1);
    EXPECT_TRUE(tz::dBOF());
    EXPECT_EQ(tz::RecNo(), c.expected.front());
  }
}

TEST_F(NdxWalkTest, DeepTreeWalksLikeTheSortedModelBothWays) {
  std::mt19937 rng(7);
  std::vector<long> values;
  for (int i = 0; i < 2000; ++i)
    values.push_back(static_cast<long>(rng() % 300));  // many equal keys
  OpenNumbers(values);
  tz::MakeIndexWithOptions("N", "deep");
  const tz::NdxCheck check = tz::VerifyNdxFile(Path("deep.ndx"));
  ASSERT_TRUE(check.Ok) << check.Problem;
  ASSERT_GE(check.Depth, 3);
  tz::Set_Index_To("deep");
  const std::vector<int> model = SortedModel(values, std::less<long>());
  EXPECT_EQ(Forward(), model);
  std::vector<int> back(model.rbegin(), model.rend());
  EXPECT_EQ(Backward(), back);
  // Skips of several records, and GO into the middle of a run of equal keys.
  tz::GO(model[1000]);
  tz::SKIP(7);
  EXPECT_EQ(tz::RecNo(), model[1007]);
  tz::SKIP(-500);
  EXPECT_EQ(tz::RecNo(), model[507]);
}

TEST_F(NdxWalkTest, NextAtTheLastKeyReturnsItAgainAndSetsTheEnd) {
  OpenNumbers({3, 1, 2});
  tz::MakeIndexWithOptions("N", "n");
  tz::Set_Index_To("n");
  tz::CurrentIndexSlot = 1;
  EXPECT_EQ(tz::FindLastRec(), 1);
  EXPECT_EQ(tz::FindNextRec(), 1);
  EXPECT_TRUE(tz::IndexInSlot(1)->Eof);
  EXPECT_EQ(tz::FindNextRec(), 1);  // past the end: the last record again
  EXPECT_EQ(tz::FindPriorRec(), 1);
  EXPECT_EQ(tz::FindPriorRec(), 3);
  EXPECT_EQ(tz::FindFirstRec(), 2);
  EXPECT_EQ(tz::FindPriorRec(), 2);
  EXPECT_TRUE(tz::IndexInSlot(1)->Bof);
}

struct FindCase {
  const char* text;
  bool exact;
  bool found;
  int record;  // 0: past the end
};

TEST_F(NdxWalkTest, FindTable) {
  OpenNames({"Zeta", "Abend", "abcd", "abc", "Mueller", "ab"});
  tz::MakeIndexWithOptions("NAME", "k");
  tz::Set_Index_To("k");
  const std::vector<FindCase> cases = {
      {"ab", false, true, 6},  // leading characters: the first key beginning ab
      {"abc", false, true, 4},    {"ABE", false, true, 2},  // folded like the keys
      {"M\x81l", false, true, 5},                           // the umlaut written out fits Mueller
      {"ab", true, true, 6},                                // padded to the key length
      {"abc", true, true, 4},     {"abce", true, false, 0},
      {"zz", false, false, 0},  // beyond all keys
      {"aaa", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tz::ExactFind = c.exact ? 1 : 0;
    tz::Find(c.text);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    EXPECT_EQ(tz::IndexFound, c.found ? 1 : 0);
    EXPECT_EQ(tz::RecNo(), c.found ? c.record : 7);
    EXPECT_EQ(tz::dEOF(), !c.found);
  }
  tz::ExactFind = 0;
  // A found record goes on in key order.
  tz::Find("abc");
  tz::SKIP(1);
  EXPECT_EQ(tz::RecNo(), 3);

  // Filtered first matches: the first match that passes, still a match.
  tz::Current()->FilterMethod = [] { return tz::Current()->CurrentRecord != 6; };
  tz::Find("ab");
  EXPECT_EQ(tz::IndexFound, 1);
  EXPECT_EQ(tz::RecNo(), 4);
  tz::Current()->FilterMethod = [] { return tz::Current()->CurrentRecord == 1; };
  tz::Find("ab");
  EXPECT_EQ(tz::IndexFound, 0);
  EXPECT_TRUE(tz::dEOF());
  tz::Current()->FilterMethod = nullptr;

  // Natural order and no index.
  tz::Set_Order_To(0);
  EXPECT_EQ(CodeOf([] { tz::Find("ab"); }), 254);
  EXPECT_EQ(TakeError(),
            std::string("Find() mit Index-Ordnung 0 (natürliche Ordnung) nicht erlaubt [Find]"_l1));
  tz::CloseAllIndexes();
  EXPECT_EQ(CodeOf([] { tz::Find("ab"); }), 221);
  EXPECT_EQ(TakeError(),
            std::string("Index nicht geöffnet. (DBF="_l1) + Path("t.dbf") + ") [Find]");
}

TEST_F(NdxWalkTest, FindOnNumbersAndDates) {
  OpenNumbers({5, 42, -3, 42});
  tz::MakeIndexWithOptions("N", "n");
  tz::Set_Index_To("n");
  tz::Find(" 42 ");
  EXPECT_EQ(tz::IndexFound, 1);
  EXPECT_EQ(tz::RecNo(), 2);
  tz::Find("43");
  EXPECT_EQ(tz::IndexFound, 0);
  EXPECT_TRUE(tz::dEOF());
  tz::Find("4x");  // no number: finds nothing, without an error
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(tz::IndexFound, 0);
  tz::Find("-3");
  EXPECT_EQ(tz::RecNo(), 3);
}

TEST_F(NdxWalkTest, SyncIndexFindsTheRecordsOwnEntryOrReportsIt) {
  OpenNames({"A", "B", "A", "A", "C"});
  tz::MakeIndexWithOptions("NAME", "k");
  tz::Set_Index_To("k");
  tz::GO(4);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(tz::FindPriorRec(), 3);
  EXPECT_EQ(tz::FindNextRec(), 4);
  EXPECT_EQ(tz::FindNextRec(), 2);

  // Keys the index does not know (the table changed behind it).
  tz::GO(2);
  std::memcpy(tz::Current()->RecordBuffer.data() + 1, "Q         ", 10);
  tz::PutDbfRecord(*tz::Current(), 2);
  tz::GO(2);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 212);
  EXPECT_EQ(TakeError(), std::string("Schlüssel: \"q\" nicht im Index: "_l1) + Path("k.ndx") +
                             ". [SyncIndex-1] Record: 2");
  std::memcpy(tz::Current()->RecordBuffer.data() + 1, "A         ", 10);
  tz::PutDbfRecord(*tz::Current(), 2);
  tz::GO(2);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 212);
  EXPECT_EQ(TakeError(),
            std::string("Datensatz mit Schlüssel: \"a         \" nicht im Index: "_l1) +
                Path("k.ndx") + ". [SyncIndex-2]");
}

// A root branch over leaf 2 (records 1 and 2) and page 3 (record 3) of a table holding
// 1, 2, 3: the first record is reached without reading page 3.
Bytes SmallTree(const Bytes& page3) {
  const Bytes header = HandHeaderPage({1, 4, 'N', 8, 31, 1, 16, false, "N", 3, "NUM.DBF"});
  const Bytes root = HandNode(16, {{2, 0, Dbl(2)}}, 3);
  const Bytes left = HandNode(16, {{0, 1, Dbl(1)}, {0, 2, Dbl(2)}});
  return Concat({header, root, left, page3});
}
Bytes GoodLeaf3() { return HandNode(16, {{0, 3, Dbl(3)}}); }
Bytes CycleToRoot() { return HandNode(16, {{1, 0, Dbl(3)}}, 1); }

struct DamageCase {
  const char* name;
  Bytes file;
  bool at_open;  // the damage lies on the way to the first record
};

TEST_F(NdxWalkTest, DamagedTreesEndInAnErrorNeverAHang) {
  Bytes too_many = GoodLeaf3();
  Put16(too_many, 0, 40);
  Bytes truncated = SmallTree(GoodLeaf3());
  truncated.resize(3 * 512 + 100);
  const std::vector<DamageCase> cases = {
      {"cycle to the root", SmallTree(CycleToRoot()), false},
      {"child out of range", SmallTree(HandNode(16, {{9, 0, Dbl(3)}}, 9)), false},
      {"more keys than a page holds", SmallTree(too_many), false},
      {"truncated page", truncated, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenNumbers({1, 2, 3});
    WriteFileBytes(Path("bad.ndx"), c.file);
    tz::Set_Index_To("bad");
    if (c.at_open) {
      EXPECT_NE(DbfEngineConfig.LastErrorCode, 0);
      EXPECT_EQ(tz::IndexInSlot(1), nullptr);
      tz::CloseAllAreas();
      continue;
    }
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    ASSERT_EQ(tz::RecNo(), 1);
    tz::GoBottom();
    EXPECT_NE(DbfEngineConfig.LastErrorCode, 0);
    EXPECT_EQ(CodeOf([] { tz::Find("3"); }), 254);
    tz::GoTop();
    tz::SKIP(1);
    tz::SKIP(1);
    EXPECT_NE(DbfEngineConfig.LastErrorCode, 0);
    tz::CloseAllAreas();
  }
  // The sound variant of the same file walks whole.
  OpenNumbers({1, 2, 3});
  WriteFileBytes(Path("good.ndx"), SmallTree(GoodLeaf3()));
  ASSERT_TRUE(tz::VerifyNdxFile(Path("good.ndx")).Ok);
  tz::Set_Index_To("good");
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3}));
}

TEST_F(NdxWalkTest, ABranchLeftWithoutAKeyLeadsToItsOneChild) {
  OpenNumbers({1, 2, 3});
  // Both children of the root are branches left without a key, their one child in the
  // word at offset 4.
  const Bytes header = HandHeaderPage({1, 6, 'N', 8, 31, 1, 16, false, "N", 3, "NUM.DBF"});
  const Bytes root = HandNode(16, {{2, 0, Dbl(2)}}, 4);
  const Bytes left = HandNode(16, {}, 3);
  const Bytes left_leaf = HandNode(16, {{0, 1, Dbl(1)}, {0, 2, Dbl(2)}});
  const Bytes right = HandNode(16, {}, 5);
  const Bytes right_leaf = HandNode(16, {{0, 3, Dbl(3)}});
  WriteFileBytes(Path("k.ndx"), Concat({header, root, left, left_leaf, right, right_leaf}));
  const tz::NdxCheck check = tz::VerifyNdxFile(Path("k.ndx"));
  ASSERT_TRUE(check.Ok) << check.Problem;
  tz::Set_Index_To("k");
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Backward(), (std::vector<int>{3, 2, 1}));
  tz::Find("3");
  EXPECT_EQ(tz::IndexFound, 1);
  EXPECT_EQ(tz::RecNo(), 3);
  tz::GO(3);
  tz::SKIP(-1);
  EXPECT_EQ(tz::RecNo(), 2);
}

// The program's halt inside a walk leaves the walk and the command at once (the read
// section let go on the way); only then are the areas closed.
TEST_F(NdxWalkTest, AHaltEndsTheWalkBeforeTheAreasClose) {
  ScriptedPromptUi ui;
  OpenNumbers({1, 2, 3});
  WriteFileBytes(Path("bad.ndx"), SmallTree(CycleToRoot()));
  tz::Set_Index_To("bad");
  std::vector<std::string> steps;
  tz::SetHaltCloser([&] {
    steps.push_back("closing with " + std::to_string(tz::IndexModule.ReadNesting[1]) +
                    " read sections");
    tz::DoneWorkAreas();
  });
  tz::SetErrorHandling(true);
  EXPECT_FALSE(tz::RunEngineCommand([&] {
    tz::GoBottom();
    steps.push_back("after the walk");
  }));
  EXPECT_EQ(steps, (std::vector<std::string>{"closing with 0 read sections"}));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("bad.ndx"), std::string::npos) << ui.Messages()[0];
  EXPECT_EQ(tz::Current(), nullptr);
  EXPECT_FALSE(tz::IndexFileOpenAnywhere(Path("bad.ndx")));

  // An open that fails the same way.
  tz::InitEngineErrors();
  tz::SetErrorHandling(false);
  OpenNumbers({1, 2, 3});
  Bytes cut = SmallTree(GoodLeaf3());
  cut.resize(600);
  WriteFileBytes(Path("cut.ndx"), cut);
  tz::SetErrorHandling(true);
  bool opened = true;
  EXPECT_FALSE(tz::RunEngineCommand([&] { opened = tz::SetIndexTo("cut", 1, nullptr); }));
  EXPECT_TRUE(opened);  // never assigned: the open did not return
  EXPECT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(tz::Current(), nullptr);
  EXPECT_FALSE(tz::IndexFileOpenAnywhere(Path("cut.ndx")));
  tz::SetErrorHandling(false);
  tz::SetHaltCloser(nullptr);
}

}  // namespace
}  // namespace tz_test
