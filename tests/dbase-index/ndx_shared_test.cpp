// Several programs updating one shared table with two open indexes while others walk
// them in index order.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <atomic>
#include <set>
#include <utility>

#include "../dbase/process_helper.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_state.h"
#include "dbase-index/semaphore.h"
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
  static void SetText(const std::string& s, int field = 2) {
    std::uint8_t* slot = tz::FieldAddress(field);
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

// A program walking a shared index in key order sees another program's insert at its next
// move, ahead of its place and behind it.
TEST_F(NdxSharedTest, AnotherProgramsInsertIsSeenAtTheNextMove) {
  OpenNames({"b", "d", "f", "h"});
  tz::MakeIndexWithOptions("NAME", "tn");
  tz::CloseAllAreas();
  const auto open = [this] {
    tz::USE(Path("t.dbf"), nullptr, 0);
    tz::Set_Index_To("tn");
  };
  const auto name = [] {
    const std::uint8_t* slot = tz::FieldAddress(1);
    std::string text(reinterpret_cast<const char*>(slot + 1), slot[0]);
    return text.substr(0, text.find(' '));
  };
  int ask[2], done[2];
  ASSERT_EQ(::pipe(ask), 0);
  ASSERT_EQ(::pipe(done), 0);
  {
    // The other program: appends each name it is sent and says when it is through.
    Child other([&] {
      open();
      if (DbfEngineConfig.LastErrorCode != 0) return Failed(40);
      Child::Report(0);
      char c = 0;
      while (::read(ask[0], &c, 1) == 1 && c != '.') {
        while (!tz::ALock()) ::usleep(100);
        SetText(std::string(1, c), 1);
        tz::Append();
        const std::uint16_t code = DbfEngineConfig.LastErrorCode;
        tz::Unlock();
        if (code != 0) return Failed(41);
        (void)!::write(done[1], &c, 1);
      }
      tz::CloseAllAreas();
      return 0;
    });
    ASSERT_EQ(other.Result(), 0);
    const auto insert = [&](char c) {
      char back = 0;
      return ::write(ask[1], &c, 1) == 1 && ::read(done[0], &back, 1) == 1 && back == c;
    };
    open();
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    tz::GoTop();
    tz::SKIP(1);
    ASSERT_EQ(name(), "d");
    ASSERT_TRUE(insert('e'));
    tz::SKIP(1);
    EXPECT_EQ(name(), "e");
    EXPECT_EQ(tz::RecNo(), 5);
    ASSERT_TRUE(insert('c'));
    tz::SKIP(-1);
    EXPECT_EQ(name(), "d");
    tz::SKIP(-1);
    EXPECT_EQ(name(), "c");
    EXPECT_EQ(tz::RecNo(), 6);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    EXPECT_EQ(Forward(), (std::vector<int>{1, 6, 2, 5, 3, 4}));
    (void)!::write(ask[1], ".", 1);
    EXPECT_EQ(other.Finish(), 0);
    tz::CloseAllAreas();
  }
  for (int fd : {ask[0], ask[1], done[0], done[1]}) ::close(fd);
}

// The walk routines never catch up with another program's change themselves: that would
// have the semaphore routines call back into a walk. The navigation entry does, before its
// step.
TEST_F(NdxSharedTest, OnlyTheNavigationEntryCatchesUpWithAnotherProgramsChange) {
  std::vector<std::string> recs;
  for (const char* n : {"         3", "         1", "         2"})
    recs.push_back(std::string(" ") + n + std::string(100, ' '));
  OpenTable("s.dbf", {{"N", 'N', 10, 0}, {"T", 'C', 100, 0}}, recs);
  tz::MakeIndexWithOptions("N", "sn");
  tz::MakeIndexWithOptions("T", "st");
  tz::CloseAllAreas();
  OpenShared();
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  tz::GoTop();
  ASSERT_EQ(tz::RecNo(), 2);
  std::string calls;
  const tz::SemaphoreIndexLink link = tz::SemaphoreIndex;
  tz::SemaphoreIndex.SoftSyncIndex = [&] {
    calls += 'S';
    link.SoftSyncIndex();
  };
  tz::SemaphoreIndex.SetIndexEOF = [&] {
    calls += 'E';
    link.SetIndexEOF();
  };
  {
    Child writer([&] {
      // The parent's indexes and semaphore block are its own: let go unwritten.
      DbfEngineConfig.IndexUnitLinked = 0;
      tz::IndexInit();
      OpenShared();
      if (DbfEngineConfig.LastErrorCode != 0) return Failed(40);
      tz::SetLockSemaphoreProc(true);
      tz::SetLockSemaphoreProc(false);
      tz::CloseAllAreas();
      return DbfEngineConfig.LastErrorCode != 0 ? Failed(41) : 0;
    });
    ASSERT_EQ(writer.Result(), 0);
  }
  {
    // Entering the section reads the change counter: the change shows from here on.
    tz::ReadSection section;
    tz::CurrentIndexSlot = 1;
    EXPECT_EQ(tz::FindNextRec(), 3);
  }
  EXPECT_EQ(calls, "");
  // Put back onto record 2 first, the step goes on to the record after it (the index's
  // position on record 3 from the lone walk routine is not taken).
  tz::SKIP(1);
  EXPECT_EQ(calls, "S");
  EXPECT_EQ(tz::RecNo(), 3);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  tz::SemaphoreIndex = link;
  tz::CloseAllAreas();
}

// Fails every write to one file.
class FailingWritesTo : public tz::FileIo {
 public:
  explicit FailingWritesTo(int fd) : fd_(fd) { tz::SetFileIo(this); }
  ~FailingWritesTo() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    if (fd == fd_) {
      errno = EIO;
      return -1;
    }
    return tz::FileIo::PWrite(fd, buf, n, off);
  }

 private:
  int fd_;
};

// A shared index whose changed header cannot be written when it is closed: the error is
// reported and the program is no longer inside its exclusive section, so the other
// programs are not kept out.
TEST_F(NdxSharedTest, AFailedHeaderWriteOnClosingLeavesNoSectionHeld) {
  OpenNames({"b", "d"});
  tz::MakeIndexWithOptions("NAME", "tn");
  tz::CloseAllAreas();
  tz::USE(Path("t.dbf"), nullptr, 0);
  tz::Set_Index_To("tn");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  tz::IndexInSlot(1)->HeaderChanged = true;
  tz::SetErrorHandling(false);
  {
    FailingWritesTo io(tz::IndexInSlot(1)->File.Fd);
    tz::CloseAllIndexes();
  }
  EXPECT_NE(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(tz::IndexModule.LockNesting[tz::CurrentArea], 0);
  EXPECT_EQ(tz::IndexModule.ReadNesting[tz::CurrentArea], 0);
  tz::SetErrorHandling(true);
  tz::CloseAllAreas();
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
      // A child that failed before its first report has sent its only result.
      if (other.Result() == 0) other.Finish();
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

// An opening program reads the tree (the first record in index order, or the check of an
// index whose stamp vouches for nothing) while another program waits to write: the writer
// must stay out until the reading is done, or the opener walks pages changed under it.
TEST_F(NdxSharedTest, WritersWaitWhileAnIndexIsReadForOpening) {
  const auto key_maker = [](std::uint8_t) {
    const std::uint8_t* slot = tz::FieldAddress(2);
    std::string k(reinterpret_cast<const char*>(slot + 1), slot[0]);
    k.resize(10, ' ');
    return k;
  };
  struct Case {
    const char* what;
    bool check;  // the stamp is cleared: the opener checks the tree against the table
  };
  for (const Case& c : {Case{"first record", false}, Case{"stamp check", true}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> recs;
    for (int i = 1; i <= 5; ++i) {
      std::string t = "t" + std::to_string(i);
      t.resize(100, ' ');
      recs.push_back(" " + PadNum(i, 10) + t);
    }
    OpenTable("s.dbf", {{"N", 'N', 10, 0}, {"T", 'C', 100, 0}}, recs);
    tz::MakeIndexWithOptions("N", "sn");
    tz::MakeIndexWithOptionsCB("sk", key_maker);
    tz::CloseAllAreas();
    if (c.check) {
      Bytes page = ReadFileBytes(Path("sk.ndx"));
      // Our stamp cleared by an update cut short: the table name stays.
      std::fill(page.begin() + 488, page.begin() + 496, 0);
      WriteFileBytes(Path("sk.ndx"), page);
    }
    int go[2], in[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(in), 0);
    {
      // Logged in with an index of its own; on the signal it enters its exclusive section
      // and says so.
      Child writer([&] {
        OpenShared();
        tz::Set_Index_To("sn");
        if (DbfEngineConfig.LastErrorCode != 0) return Failed(30);
        Child::Report(0);
        char b;
        if (::read(go[0], &b, 1) != 1) return 31;
        try {
          tz::SetLockSemaphoreProc(true);
        } catch (const tz::ETzError&) {
        }
        if (DbfEngineConfig.LastErrorCode != 0) return Failed(32);
        (void)!::write(in[1], "i", 1);
        tz::SetLockSemaphoreProc(false);
        tz::CloseAllAreas();
        return 0;
      });
      ASSERT_EQ(writer.Result(), 0);
      bool signalled = false, writer_inside = false;
      // Signals the writer once, and gives it time to get in.
      auto poke = [&] {
        if (signalled) return;
        signalled = true;
        (void)!::write(go[1], "g", 1);
        pollfd p{in[0], POLLIN, 0};
        writer_inside = ::poll(&p, 1, 500) == 1;
      };
      tz::USE(Path("s.dbf"), nullptr, 0);
      ASSERT_NE(tz::Current(), nullptr);
      if (c.check) {
        tz::Set_Index_ToCB("sk", 1, [&](std::uint8_t order) {
          poke();
          return key_maker(order);
        });
      } else {
        tz::Current()->FilterMethod = [&] {
          poke();
          return true;
        };
        tz::Set_Index_To("sn");
      }
      EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
      EXPECT_TRUE(signalled);
      EXPECT_FALSE(writer_inside) << "a writer entered while the opener read the index";
      // Once the opener is done, the writer gets its turn.
      char b = 0;
      if (!writer_inside) {
        EXPECT_EQ(::read(in[0], &b, 1), 1);
      }
      EXPECT_EQ(writer.Finish(), 0);
      tz::CloseAllAreas();
    }
    for (int fd : {go[0], go[1], in[0], in[1]}) ::close(fd);
    if (c.check) {
      tz::USE(Path("s.dbf") + " EXCLUSIVE", nullptr, 0);
      const tz::NdxCheck k = tz::VerifyNdxFile(Path("sk.ndx"));
      EXPECT_TRUE(k.Ok) << k.Problem;
      tz::Set_Index_ToCB("sk", 1, key_maker);
      EXPECT_EQ(tz::IndexInSlot(1)->StampCount, 5) << "the checked index is stamped again";
      tz::CloseAllAreas();
    }
  }
}

// An index whose header counts fewer pages than the file holds is set right by the next
// program that opens it. Another program may split the root between that program's header
// read and its rewrite: the rewrite must keep the new root and page count.
TEST_F(NdxSharedTest, SettingAStalePageCountRightKeepsAnotherProgramsSplit) {
  std::vector<std::string> recs;
  for (int i = 1; i <= 3; ++i) recs.push_back(" " + PadNum(i * 1000, 10) + std::string(100, ' '));
  OpenTable("s.dbf", {{"N", 'N', 10, 0}, {"T", 'C', 100, 0}}, recs);
  tz::MakeIndexWithOptions("N", "sn");
  tz::CloseAllAreas();
  Bytes file = ReadFileBytes(Path("sn.ndx"));
  file.resize(file.size() + 512, 0);  // a page the header does not count
  WriteFileBytes(Path("sn.ndx"), file);
  constexpr int kMore = 40;  // more keys than a page holds: the root splits
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  {
    Child other([&] {
      Child::Report(0);
      char b;
      if (::read(go[0], &b, 1) != 1) return 40;
      OpenShared();
      tz::Set_Index_To("sn");
      if (DbfEngineConfig.LastErrorCode != 0) return Failed(41);
      for (int i = 0; i < kMore; ++i) {
        while (!tz::ALock()) ::usleep(100);
        SetNumber(i);
        tz::Append();
        const std::uint16_t code = DbfEngineConfig.LastErrorCode;
        tz::Unlock();
        if (code != 0) return Failed(42);
      }
      tz::CloseAllAreas();
      (void)!::write(done[1], "d", 1);
      return 0;
    });
    ASSERT_EQ(other.Result(), 0);
    // The key expression is compiled after the header was read and before it is set right:
    // there the other program does its work.
    const auto compile = tz::ExprHooks.ExprCompileHook;
    bool signalled = false, other_done = false;
    tz::ExprHooks.ExprCompileHook = [&](const std::string& text) {
      if (!signalled) {
        signalled = true;
        (void)!::write(go[1], "g", 1);
        pollfd p{done[0], POLLIN, 0};
        other_done = ::poll(&p, 1, 20000) == 1;
      }
      return compile(text);
    };
    tz::USE(Path("s.dbf"), nullptr, 0);
    tz::Set_Index_To("sn");
    tz::ExprHooks.ExprCompileHook = compile;
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    EXPECT_TRUE(other_done);
    EXPECT_EQ(other.Finish(), 0);
    tz::CloseAllAreas();
  }
  for (int fd : {go[0], go[1], done[0], done[1]}) ::close(fd);
  const tz::NdxCheck c = tz::VerifyNdxFile(Path("sn.ndx"));
  EXPECT_TRUE(c.Ok) << c.Problem;
  EXPECT_EQ(c.Keys, 3 + kMore);
  EXPECT_EQ(c.Depth, 2);
}

// One program walks the number index step by step without pause while another updates
// keys: each update waits for the step under way at most, not for a gap between steps that
// its polling happens to meet. Counted in walker steps that overlap an update, not in time.
TEST_F(NdxSharedTest, AWalkingProgramDoesNotStarveUpdates) {
  constexpr int kRecords = 200;
  constexpr int kUpdates = 300;
  // Steps of the walker during all updates together: a few per update when each is served
  // after the step under way; a starved writer sees thousands.
  constexpr std::int64_t kStepBound = kUpdates * 20;
  std::vector<std::string> recs;
  for (int i = 1; i <= kRecords; ++i) recs.push_back(" " + PadNum(i, 10) + std::string(100, ' '));
  OpenTable("s.dbf", {{"N", 'N', 10, 0}, {"T", 'C', 100, 0}}, recs);
  tz::MakeIndexWithOptions("N", "sn");
  tz::CloseAllAreas();
  auto* shared = static_cast<std::atomic<std::int64_t>*>(
      ::mmap(nullptr, 2 * sizeof(std::atomic<std::int64_t>), PROT_READ | PROT_WRITE,
             MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(shared, MAP_FAILED);
  std::atomic<std::int64_t>& steps = shared[0];
  std::atomic<std::int64_t>& stop = shared[1];
  steps = 0;
  stop = 0;
  std::int64_t overlapped = 0;
  int done = 0;
  {
    Child walker([&] {
      tz::USE(Path("s.dbf"), nullptr, 0);
      tz::Set_Index_To("sn");
      if (DbfEngineConfig.LastErrorCode != 0) return Failed(50);
      tz::GoTop();
      Child::Report(0);
      while (stop.load() == 0) {
        tz::SKIP(1);
        if (tz::dEOF()) tz::GoTop();
        if (DbfEngineConfig.LastErrorCode != 0) return Failed(51);
        steps.fetch_add(1);
      }
      tz::CloseAllAreas();
      return 0;
    });
    // Every way out stops the walker, or the child would never end.
    struct Stop {
      std::atomic<std::int64_t>& flag;
      ~Stop() { flag = 1; }
    } stop_on_exit{stop};
    ASSERT_EQ(walker.Result(), 0);
    // The walker is under way, or ended early with its failure.
    while (steps.load() < 100 && !walker.Ended()) ::usleep(100);
    ASSERT_GE(steps.load(), 100) << "walker ended with " << walker.Finish();
    tz::USE(Path("s.dbf"), nullptr, 0);
    tz::Set_Index_To("sn");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    for (; done < kUpdates && overlapped <= kStepBound; ++done) {
      const std::int32_t rec = done % kRecords + 1;
      tz::GO(rec);
      ASSERT_TRUE(tz::RLock());
      const std::int64_t before = steps.load();
      SetNumber(1000 + done);
      tz::Replace();
      overlapped += steps.load() - before;
      tz::Unlock();
      ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    }
    stop = 1;
    EXPECT_EQ(walker.Finish(), 0);
    tz::CloseAllAreas();
  }
  ::munmap(shared, 2 * sizeof(std::atomic<std::int64_t>));
  EXPECT_EQ(done, kUpdates);
  EXPECT_LE(overlapped, kStepBound) << "walker steps while " << done << " updates waited";
  std::printf("walker steps during %d updates: %lld\n", done, static_cast<long long>(overlapped));
}

}  // namespace
}  // namespace tz_test
