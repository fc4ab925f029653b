// Keys moving with Append and Replace and through direct insertions and removals: page
// splits and the tree shrinking, checked byte for byte on small trees and against a sorted
// model on long random runs.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "dbase-index/ndx_update.h"
#include "ndx_open_fixture.h"

namespace tz_test {
namespace {

using tz::DbfEngineConfig;

class NdxUpdateTest : public IndexedTest {
 protected:
  // NUM.DBF with the values, indexed by N and opened so.
  void OpenIndexedNumbers(const std::vector<long>& values, const std::string& options = "n") {
    OpenNumbers(values);
    tz::MakeIndexWithOptions("N", options);
    tz::Set_Index_To("n");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  }
  static void SetNumber(long v) {
    const std::int64_t x = v;
    std::memcpy(tz::FieldAddress(1), &x, 8);
  }
  static void SetText(const std::string& s) {
    std::uint8_t* slot = tz::FieldAddress(1);
    slot[0] = static_cast<std::uint8_t>(s.size());
    std::memcpy(slot + 1, s.data(), s.size());
  }
  void AppendNumber(long v) {
    SetNumber(v);
    tz::Append();
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  }
  static Bytes Page(const std::string& path, int page) {
    const Bytes all = ReadFileBytes(path);
    return Bytes(all.begin() + page * 512, all.begin() + (page + 1) * 512);
  }
  static std::vector<HandEntry> Leaf(int from_value, int to_value, int step = 1) {
    std::vector<HandEntry> e;
    for (int v = from_value; v <= to_value; v += step) e.push_back({0, 0, Dbl(v)});
    return e;
  }
  static std::int32_t Word(const std::string& path, int offset) {
    const Bytes b = ReadFileBytes(path);
    return static_cast<std::int32_t>(b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 |
                                     b[offset + 3] << 24);
  }
};

// Leaf entries with their records: value v at record v / step.
std::vector<HandEntry> Recs(std::vector<HandEntry> e, int step) {
  for (auto& x : e) {
    double v;
    std::memcpy(&v, x.key.data(), 8);
    x.record = static_cast<std::uint32_t>(v) / static_cast<std::uint32_t>(step);
  }
  return e;
}

TEST_F(NdxUpdateTest, TheThirtySecondKeySplitsTheLeafAndGrowsARoot) {
  struct Case {
    long value;
    std::vector<HandEntry> old_page, new_page;
  };
  // Values 2, 4, .. 62 as records 1..31: a full leaf; record 32 brings the new key.
  auto with = [](std::vector<HandEntry> e, std::size_t at, long v) {
    e.insert(e.begin() + static_cast<long>(at), HandEntry{0, 32, Dbl(static_cast<double>(v))});
    return e;
  };
  const auto low = Recs(Leaf(2, 32, 2), 2), high = Recs(Leaf(34, 62, 2), 2);
  const std::vector<Case> cases = {
      {33, low, with(high, 0, 33)},   // above the old half: first on the new page
      {100, low, with(high, 15, 100)},  // above every key: last on the new page
      {1, with(low, 0, 1), high},     // below every key
      {32, with(low, 15, 32), high},  // equal to the old page's greatest: before it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<long> values;
    for (long v = 2; v <= 62; v += 2) values.push_back(v);
    OpenIndexedNumbers(values);
    const std::string path = Path("n.ndx");
    ASSERT_EQ(Word(path, 0), 1);
    AppendNumber(c.value);
    EXPECT_EQ(Page(path, 1), HandNode(16, c.old_page));
    EXPECT_EQ(Page(path, 2), HandNode(16, c.new_page));
    std::string k2 = c.old_page.back().key;
    EXPECT_EQ(Page(path, 3), HandNode(16, {{1, 0, k2}}, 2));
    EXPECT_EQ(Word(path, 0), 3);
    EXPECT_EQ(Word(path, 4), 4);
    tz::CloseAllIndexes();
  }
}

TEST_F(NdxUpdateTest, AscendingAppendsSplitTheRootBranch) {
  OpenIndexedNumbers({});
  for (long v = 1; v <= 528; ++v) AppendNumber(v);
  const std::string path = Path("n.ndx");
  // Leaves: page 1 = 1..16, page 2 = 17..32, page k >= 4 = 16(k-2)+1 .. 16(k-1); page 3
  // was the root. Its 31 entries split 15 / 15 around the entry of page 17.
  auto leaf_page = [](int i) { return i <= 1 ? i + 1 : i + 2; };  // i-th leaf, from 0
  std::vector<HandEntry> left, right;
  for (int i = 0; i < 15; ++i) left.push_back({std::uint32_t(leaf_page(i)), 0, Dbl(16.0 * (i + 1))});
  for (int i = 16; i < 31; ++i)
    right.push_back({std::uint32_t(leaf_page(i)), 0, Dbl(16.0 * (i + 1))});
  right.push_back({33, 0, Dbl(512)});
  EXPECT_EQ(Page(path, 3), HandNode(16, left, 17));
  EXPECT_EQ(Page(path, 35), HandNode(16, right, 34));
  EXPECT_EQ(Page(path, 36), HandNode(16, {{3, 0, Dbl(256)}}, 35));
  EXPECT_EQ(Word(path, 0), 36);
  EXPECT_EQ(Word(path, 4), 37);
  const tz::NdxCheck c = tz::VerifyNdxFile(path);
  EXPECT_TRUE(c.Ok) << c.Problem;
  EXPECT_EQ(c.Keys, 528);
  EXPECT_EQ(c.Depth, 3);
}

TEST_F(NdxUpdateTest, RemovingTheOnlyKeyEmptiesTheTree) {
  OpenIndexedNumbers({7});
  const std::string path = Path("n.ndx");
  tz::GO(1);
  tz::RemoveRecordNumber = 1;
  EXPECT_EQ(tz::RemoveKey(Dbl(7), 1), 0);
  EXPECT_EQ(Page(path, 1), Bytes(512, 0));
  EXPECT_EQ(Word(path, 0), 1);
  EXPECT_EQ(Word(path, 4), 2);
  // Missing now: -1; and back again.
  EXPECT_EQ(tz::RemoveKey(Dbl(7), 1), -1);
  EXPECT_EQ(tz::AppendIndex(Dbl(7), 1), 0);
  EXPECT_EQ(Page(path, 1), HandNode(16, {{0, 1, Dbl(7)}}));
}

TEST_F(NdxUpdateTest, AReplaceWithoutKeyChangeWritesNoPage) {
  OpenTable("two.dbf", {{"N", 'N', 4, 0}, {"C", 'C', 4, 0}}, {"    1abcd", "    2efgh"});
  tz::MakeIndexWithOptions("N", "n");
  tz::Set_Index_To("n");
  const Bytes before = ReadFileBytes(Path("n.ndx"));
  // Node pages are the index file's whole-page writes past its header.
  struct PageWrites : tz::FileIo {
    int pages = 0;
    PageWrites() { tz::SetFileIo(this); }
    ~PageWrites() override { tz::SetFileIo(nullptr); }
    ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
      if (n == 512 && off >= 512) ++pages;
      return tz::FileIo::PWrite(fd, buf, n, off);
    }
  } io;
  tz::GO(2);
  std::uint8_t* slot = tz::FieldAddress(2);
  slot[0] = 4;
  std::memcpy(slot + 1, "wxyz", 4);
  tz::Replace();
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(io.pages, 0);
  // The header went through a cleared stamp and back.
  EXPECT_EQ(ReadFileBytes(Path("n.ndx")), before);
  // A key change moves the entry: record 2 now comes first.
  tz::GO(2);
  SetNumber(0);
  tz::Replace();
  EXPECT_GT(io.pages, 0);
  // The walk goes on from the record's new place.
  tz::SKIP(1);
  EXPECT_EQ(tz::RecNo(), 1);
  EXPECT_EQ(Forward(), (std::vector<int>{2, 1}));
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("n.ndx")), 2);
}

TEST_F(NdxUpdateTest, AFullDiskDuringAnUpdateIsReportedAndNeverTrusted) {
  struct Case {
    const char* name;
    std::function<void()> update;
    std::int32_t count;  // records afterwards
  };
  const std::vector<Case> cases = {
      // Splits the leaf and the root.
      {"append", [] {
         SetNumber(33);
         tz::Append();
       }, 32},
      // Moves record 1's key from the first place to the last.
      {"replace", [] {
         tz::GO(1);
         SetNumber(100);
         tz::Replace();
       }, 31},
  };
  std::vector<long> values;
  for (long v = 2; v <= 62; v += 2) values.push_back(v);
  for (const Case& cs : cases) {
    for (int k = 1;; ++k) {
      SCOPED_TRACE(std::string(cs.name) + ", failing write " + std::to_string(k));
      OpenIndexedNumbers(values);
      tz::SetErrorHandling(false);
      int writes = 0;
      {
        FailingIo io(k, ENOSPC);
        try {
          cs.update();
        } catch (const tz::ETzError&) {
        }
        writes = io.writes();
      }
      const std::uint16_t code = DbfEngineConfig.LastErrorCode;
      tz::SetErrorHandling(true);
      const tz::NdxCheck c = tz::VerifyNdxFile(Path("n.ndx"));
      const std::int32_t stamp = tz::IndexHeaderRecCount(Path("n.ndx"));
      const bool matches =
          tz::VerifyNdxTable(Path("n.ndx"), [] { return tz::CurrentRecordKey(1); }, false).Ok;
      tz::CloseAllAreas();
      if (writes < k) {
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(c.Ok) << c.Problem;
        EXPECT_EQ(stamp, cs.count);
        break;
      }
      EXPECT_NE(code, 0);
      // The tree stays whole, and its stamp vouches only for a table it matches.
      EXPECT_TRUE(c.Ok) << c.Problem;
      EXPECT_TRUE(matches || stamp != cs.count) << stamp;
    }
  }
}

// In natural order every open index still follows Append and Replace.
TEST_F(NdxUpdateTest, NaturalOrderKeepsEveryIndexMaintained) {
  OpenTable("two.dbf", {{"N", 'N', 4, 0}, {"C", 'C', 4, 0}}, {"    1abcd", "    2efgh"});
  tz::MakeIndexWithOptions("N", "n");
  tz::MakeIndexWithOptions("C", "c");
  tz::Set_Index_To("n c");
  tz::Set_Order_To(0);
  for (int v : {7, 0, 3}) AppendNumber(v);
  tz::GO(1);
  SetNumber(9);
  std::uint8_t* slot = tz::FieldAddress(2);
  slot[0] = 4;
  std::memcpy(slot + 1, "aaaa", 4);
  tz::Replace();
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3, 4, 5}));
  for (int slot_no = 1; slot_no <= 2; ++slot_no) {
    const tz::NdxCheck c = tz::VerifyNdxTable(
        Path(slot_no == 1 ? "n.ndx" : "c.ndx"),
        [slot_no] { return tz::CurrentRecordKey(slot_no); }, false);
    EXPECT_TRUE(c.Ok) << c.Problem;
  }
  tz::Set_Order_To(1);
  EXPECT_EQ(Forward(), (std::vector<int>{4, 2, 5, 3, 1}));
}

// A unique index holds a key for its first record only; when that record takes another
// key, the others of the old key have no entry, and changing theirs is no damage.
TEST_F(NdxUpdateTest, UniqueRecordsWithoutAnEntryChangeTheirKeys) {
  OpenIndexedNumbers({5, 5}, "n UNIQUE");
  tz::GO(1);
  SetNumber(1);
  tz::Replace();
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  tz::Set_Order_To(0);
  tz::GO(2);
  SetNumber(9);
  tz::Replace();
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  tz::Set_Order_To(1);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(tz::VerifyNdxFile(Path("n.ndx")).Ok);
}

// The model: (key, record) in index order, a new entry before its equal keys; a unique
// index keeps the first record of a key only.
class Model {
 public:
  Model(bool unique, bool numeric) : unique_(unique), m_(KeyLess{numeric}) {}
  void Add(const std::string& k, int r) {
    if (unique_ && m_.count(k) != 0) return;
    m_.emplace_hint(m_.lower_bound(k), k, r);
  }
  // As RemoveKey answers.
  int Remove(const std::string& k, int r) {
    auto [lo, hi] = m_.equal_range(k);
    for (auto it = lo; it != hi; ++it)
      if (it->second == r) {
        m_.erase(it);
        return 0;
      }
    return unique_ ? 0 : -1;
  }
  bool Holds(const std::string& k, int r) const {
    auto [lo, hi] = m_.equal_range(k);
    for (auto it = lo; it != hi; ++it)
      if (it->second == r) return true;
    return false;
  }
  bool HasKey(const std::string& k) const { return m_.count(k) != 0; }
  std::vector<int> Records() const {
    std::vector<int> r;
    for (const auto& [k, rec] : m_) r.push_back(rec);
    return r;
  }

 private:
  // Numeric keys are doubles, character keys bytes.
  struct KeyLess {
    bool numeric;
    bool operator()(const std::string& a, const std::string& b) const {
      if (!numeric) return a < b;
      double x, y;
      std::memcpy(&x, a.data(), 8);
      std::memcpy(&y, b.data(), 8);
      return x < y;
    }
  };
  bool unique_;
  std::multimap<std::string, int, KeyLess> m_;
};

struct ModelCase {
  const char* name;
  bool text;  // C(100) keys (4 a page), else N(10) (31 a page)
  bool unique;
  int spread;     // key values 0 .. spread - 1
  int min_depth;  // levels the run reaches at least
};

class NdxModelTest : public NdxUpdateTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(NdxModelTest, RandomUpdatesKeepTheTreeEqualToTheModel) {
  const ModelCase mc = GetParam();
  // A failure prints its seed; NDX_MODEL_SEED runs that one again.
  const char* fixed = std::getenv("NDX_MODEL_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                              : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  if (mc.text)
    OpenTable("m.dbf", {{"T", 'C', 100, 0}}, {});
  else
    OpenTable("m.dbf", {{"N", 'N', 10, 0}}, {});
  tz::MakeIndexWithOptions(mc.text ? "T" : "N", mc.unique ? "m UNIQUE" : "m");
  tz::Set_Index_To("m");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  const std::string path = Path("m.ndx");
  Model model(mc.unique, !mc.text);
  std::vector<std::string> key_of;  // by record, from 1
  key_of.push_back({});
  const int spread = mc.spread;
  auto set_value = [&](int v) {
    if (mc.text)
      SetText("k" + std::to_string(v));
    else
      SetNumber(v);
  };
  auto current_key = [] { return tz::CurrentRecordKey(1); };
  const int steps = mc.text ? 500 : 900;
  int deepest = 0, emptied = 0;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int records = static_cast<int>(key_of.size()) - 1;
    const int op = static_cast<int>(rng() % 10);
    // Runs of removals take the tree down to empty now and then.
    const bool draining = (step / 150) % 2 == 1 && step % 150 > 60;
    if (!draining && (op < 4 || records == 0)) {
      set_value(static_cast<int>(rng() % spread));
      tz::Append();
      ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
      key_of.push_back(current_key());
      model.Add(key_of.back(), tz::RecNo());
    } else if (!draining && op < 7) {
      const int r = 1 + static_cast<int>(rng() % records);
      const std::string old = key_of[r];
      const bool held = model.Holds(old, r);
      // A record taken out directly has no entry to move; in a unique index a record
      // without an entry is normal, but one whose key has no entry at all cannot be gone to
      // in index order.
      if (!held && !(mc.unique && model.HasKey(old))) continue;
      tz::GO(r);
      ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
      if (rng() % 3 != 0) set_value(static_cast<int>(rng() % spread));
      tz::Replace();
      ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
      const std::string now = current_key();
      if (now != old && held) {
        model.Remove(old, r);
        model.Add(now, r);
      } else if (now != old && mc.unique) {
        model.Add(now, r);
      }
      key_of[r] = now;
    } else if (!draining && op < 8) {
      // A record the model no longer holds goes back in directly.
      const int r = 1 + static_cast<int>(rng() % records);
      if (model.Holds(key_of[r], r)) continue;
      // Without the index's help: the record has no entry to go to.
      tz::Dbf4RawGo(r);
      ASSERT_EQ(tz::AppendIndex(key_of[r], 1), 0);
      model.Add(key_of[r], r);
    } else {
      int r = 1 + static_cast<int>(rng() % records);
      if (draining && !model.Records().empty()) {
        const std::vector<int> held = model.Records();
        r = held[rng() % held.size()];
      }
      tz::RemoveRecordNumber = r;
      const int expected = model.Remove(key_of[r], r);
      DbfEngineConfig.LastErrorCode = 0;
      EXPECT_EQ(tz::RemoveKey(key_of[r], 1), expected);
      DbfEngineConfig.LastErrorCode = 0;
    }
    const tz::NdxCheck c = tz::VerifyNdxFile(path);
    ASSERT_TRUE(c.Ok) << c.Problem;
    ASSERT_EQ(Forward(), model.Records());
    deepest = std::max(deepest, c.Depth);
    if (c.Keys == 0 && step > 0) ++emptied;
  }
  // The run went through splits of branches and down to the empty tree.
  EXPECT_GE(deepest, mc.min_depth);
  EXPECT_GT(emptied, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, NdxModelTest,
                         ::testing::Values(ModelCase{"Numbers", false, false, 25, 2},
                                           ModelCase{"Texts", true, false, 12, 3},
                                           ModelCase{"Unique", false, true, 60, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tz_test
