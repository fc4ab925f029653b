// Several programs updating one shared table with two open indexes while others walk
// them in index order.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <utility>

#include "../dbase/process_helper.h"
#include "dbase-index/ndx_make.h"
#include "dbase/record_lock.h"
#include "ndx_open_fixture.h"

namespace tz_test {
namespace {

using tz::DbfEngineConfig;

constexpr int kWriters = 3;
constexpr int kReaders = 2;
constexpr int kAppends = 60;  // per writer: several leaf splits in both indexes

class NdxSharedTest : public IndexedTest {
 protected:
  static std::int64_t Number() {
    std::int64_t v;
    std::memcpy(&v, tz::FieldAddress(1), 8);
    return v;
  }
  static void SetNumber(std::int64_t v) { std::memcpy(tz::FieldAddress(1), &v, 8); }
  static void SetText(const std::string& s) {
    std::uint8_t* slot = tz::FieldAddress(2);
    slot[0] = static_cast<std::uint8_t>(s.size());
    std::memcpy(slot + 1, s.data(), s.size());
  }
  // A child's failure, with the engine's message for the log.
  static int Failed(int code) {
    std::fprintf(stderr, "child %d: %d %s\n", static_cast<int>(::getpid()), code,
                 DbfEngineConfig.LastErrorMessage.c_str());
    return code;
  }
  static std::string Tag(int writer, int i) {
    return "w" + std::to_string(writer) + "-" + std::to_string(i);
  }
  // Writer values interleave: the writers' keys share the leaves.
  static std::int64_t Value(int writer, int i) { return i * 10 + writer; }

  void OpenShared() {
    tz::USE(Path("s.dbf"), nullptr, 0);
    tz::Set_Index_To("sn st");
  }

  // Appends its tagged records, moves the key of every third one to the front once, and
  // finds each of its records through the text index. 0 when all went well.
  int Writer(int w) {
    OpenShared();
    if (DbfEngineConfig.LastErrorCode != 0) return Failed(10);
    Child::Report(0);
    std::vector<std::int32_t> mine;
    for (int i = 0; i < kAppends; ++i) {
      while (!tz::ALock()) ::usleep(100);
      SetNumber(Value(w, i));
      SetText(Tag(w, i));
      tz::Append();
      const std::uint16_t code = DbfEngineConfig.LastErrorCode;
      mine.push_back(tz::RecNo());
      tz::Unlock();
      if (code != 0) return Failed(11);
    }
    for (int i = 0; i < kAppends; i += 3) {
      tz::GO(mine[static_cast<std::size_t>(i)]);
      while (!tz::RLock()) ::usleep(100);
      tz::GO(mine[static_cast<std::size_t>(i)]);
      SetNumber(-Value(w, i));
      tz::Replace();
      const std::uint16_t code = DbfEngineConfig.LastErrorCode;
      tz::Unlock();
      if (code != 0) return Failed(12);
    }
    tz::Set_Order_To(2);
    for (int i = 0; i < kAppends; ++i) {
      tz::Find(Tag(w, i));
      if (DbfEngineConfig.LastErrorCode != 0 || !tz::IndexFound) return 13;
      if (tz::RecNo() != mine[static_cast<std::size_t>(i)]) return 14;
      const std::int64_t expected = i % 3 == 0 ? -Value(w, i) : Value(w, i);
      if (Number() != expected) return 15;
    }
    tz::CloseAllAreas();
    return 0;
  }

  // Walks the number index until told to stop: keys never decrease and no record comes
  // twice in one walk. 0 when all went well.
  int Reader(const std::string& stop) {
    OpenShared();
    if (DbfEngineConfig.LastErrorCode != 0) return Failed(20);
    Child::Report(0);
    for (int walks = 0; walks < 10000 && ::access(stop.c_str(), F_OK) != 0; ++walks) {
      tz::GoTop();
      std::set<std::pair<std::int64_t, std::int32_t>> seen;
      std::int64_t last = INT64_MIN;
      for (int guard = 0; !tz::dEOF() && guard < 100000; ++guard) {
        if (DbfEngineConfig.LastErrorCode != 0) return 21;
        const std::int64_t v = Number();
        if (v < last) return 22;
        if (!seen.insert({v, tz::RecNo()}).second) return 23;
        last = v;
        tz::SKIP(1);
      }
      if (DbfEngineConfig.LastErrorCode != 0) return 24;
    }
    tz::CloseAllAreas();
    return 0;
  }
};

TEST_F(NdxSharedTest, WritersAndReadersShareTheIndexes) {
  OpenTable("s.dbf", {{"N", 'N', 10, 0}, {"T", 'C', 100, 0}}, {});
  tz::MakeIndexWithOptions("N", "sn");
  tz::MakeIndexWithOptions("T", "st");
  tz::CloseAllAreas();
  const std::string stop = Path("stop");
  {
    std::vector<std::unique_ptr<Child>> readers, writers;
    for (int r = 0; r < kReaders; ++r)
      readers.push_back(std::make_unique<Child>([&] { return Reader(stop); }));
    for (int w = 1; w <= kWriters; ++w)
      writers.push_back(std::make_unique<Child>([&, w] { return Writer(w); }));
    for (auto& c : readers) ASSERT_EQ(c->Result(), 0);
    for (auto& c : writers) ASSERT_EQ(c->Result(), 0);
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(writers[w]->Finish(), 0) << "writer " << w + 1;
    WriteFileBytes(stop, {});
    for (auto& c : readers) EXPECT_EQ(c->Finish(), 0);
  }
  OpenShared();
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(tz::Current()->RecordCount, kWriters * kAppends);
  for (int slot = 1; slot <= 2; ++slot) {
    const tz::NdxCheck c = tz::VerifyNdxTable(
        Path(slot == 1 ? "sn.ndx" : "st.ndx"), [slot] { return tz::CurrentRecordKey(slot); },
        false);
    EXPECT_TRUE(c.Ok) << c.Problem;
    EXPECT_EQ(c.Keys, kWriters * kAppends);
  }
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("sn.ndx")), kWriters * kAppends);
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("st.ndx")), kWriters * kAppends);
  tz::CloseAllAreas();
  EXPECT_FALSE(std::filesystem::exists(Path("s.@s@")));
}

// A writer killed at a random moment while others go on: afterwards the indexes open
// sound, or are found damaged and rebuilt, and hold every record.
TEST_F(NdxSharedTest, AWriterKilledAtRandomLeavesIndexesThatOpenSound) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    tz::CloseAllAreas();
    std::filesystem::remove(Path("s.dbf"));
    OpenTable("s.dbf", {{"N", 'N', 10, 0}, {"T", 'C', 100, 0}}, {});
    tz::MakeIndexWithOptions("N", "sn");
    tz::MakeIndexWithOptions("T", "st");
    tz::CloseAllAreas();
    {
      // Their results do not count: they may meet the damage and say so.
      Child doomed([&] { return Writer(9); });
      Child other([&] { return Writer(1); });
      ::usleep(static_cast<useconds_t>(rng() % 30000));
      doomed.Kill();
      other.Finish();
    }
    tz::USE(Path("s.dbf") + " EXCLUSIVE", nullptr, 0);
    tz::Set_Index_To("sn st");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    for (int slot = 1; slot <= 2; ++slot) {
      const tz::NdxCheck c = tz::VerifyNdxTable(
          Path(slot == 1 ? "sn.ndx" : "st.ndx"), [slot] { return tz::CurrentRecordKey(slot); },
          false);
      EXPECT_TRUE(c.Ok) << c.Problem;
      EXPECT_EQ(c.Keys, tz::Current()->RecordCount);
    }
    tz::CloseAllAreas();
  }
}

}  // namespace
}  // namespace tz_test
