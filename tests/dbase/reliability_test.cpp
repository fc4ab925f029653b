#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/table_open.h"
#include "process_helper.h"
#include "table_fixture.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;

class ReliabilityTest : public EngineTest {
 protected:
  std::string MakeCounter() {
    WriteFileBytes(Path("c.dbf"), MakeTable(0x03, {{"NR", 'N', 10, 0}}, {"          0"}));
    return Path("c.dbf");
  }
  static std::int64_t Nr() {
    std::int64_t v;
    std::memcpy(&v, tz::FieldAddress(1), 8);
    return v;
  }
};

// Read-modify-write of one counter under the record lock in several programs.
TEST_F(ReliabilityTest, CounterUnderRecordLocks) {
  const std::string path = MakeCounter();
  constexpr int kProcs = 3, kRounds = 200;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcs; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ForgetInheritedAreas();
      tz::SetErrorHandling(false);
      tz::USE(path, nullptr, 0);
      for (int i = 0; i < kRounds; ++i) {
        tz::GO(1);
        while (!tz::RLock()) {
        }
        tz::SKIP(0);  // the value as it is now, under the lock
        const std::int64_t v = Nr() + 1;
        std::memcpy(tz::FieldAddress(1), &v, 8);
        tz::Replace();
        tz::UnlockRec(1);
        if (DbfEngineConfig.LastErrorCode != 0) ::_exit(1);
      }
      tz::CloseArea();
      ::_exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  tz::USE(path, nullptr, 0);
  EXPECT_EQ(Nr(), kProcs * kRounds);
}

// Closing a changed shared table while another program holds the append lock for a moment:
// the close waits for it and writes the header, instead of failing with 33.
TEST_F(ReliabilityTest, CloseWaitsForAnotherProgramsAppend) {
  const std::string path = MakeCounter();
  tz::USE(path, nullptr, 0);
  ASSERT_TRUE(tz::RLock());
  const std::int64_t v = 5;
  std::memcpy(tz::FieldAddress(1), &v, 8);
  tz::Replace();
  tz::Unlock();
  ASSERT_EQ(tz::Current()->HeaderState, 2);
  Child appender([&] {
    tz::USE(path, nullptr, 0);
    if (!tz::ALock()) return 1;
    Child::Report(0);
    ::usleep(300000);
    tz::Unlock();
    tz::CloseArea();
    return 0;
  });
  ASSERT_EQ(appender.Result(), 0);
  DbfEngineConfig.LastErrorCode = 0;
  tz::CloseArea();
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(appender.Finish(), 0);
  tz::USE(path, nullptr, 0);
  EXPECT_EQ(Nr(), 5);
}

// A program killed at a random moment of its appends leaves a table that opens, counts
// no torn record and keeps every record it acknowledged.
TEST_F(ReliabilityTest, KilledDuringAppends) {
  std::mt19937 rng(7);
  for (int round = 0; round < 4; ++round) {
    const std::string path = MakeCounter();
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ForgetInheritedAreas();
      ::close(acks[0]);
      tz::SetErrorHandling(false);
      tz::USE(path, nullptr, 0);
      for (std::int32_t i = 1;; ++i) {
        while (!tz::ALock()) {
        }
        const std::int64_t v = 1000000 + i;
        std::memcpy(tz::FieldAddress(1), &v, 8);
        tz::Append();
        tz::Unlock();
        if (DbfEngineConfig.LastErrorCode != 0) ::_exit(1);
        (void)!::write(acks[1], &i, sizeof i);
      }
    }
    ::close(acks[1]);
    ::usleep(2000 + rng() % 20000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::int32_t acked = 0, i = 0;
    while (::read(acks[0], &i, sizeof i) == sizeof i) acked = i;
    ::close(acks[0]);

    tz::USE(path, nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
    EXPECT_FALSE(tz::Current()->ReadOnly);
    const std::int32_t n = tz::RecCount();
    EXPECT_GE(n, acked + 1);
    for (std::int32_t r = 2; r <= n; ++r) {
      tz::GO(r);
      ASSERT_EQ(Nr(), 1000000 + r - 1) << "record " << r;
    }
    tz::CloseArea();
  }
}

// A pack killed at a random moment leaves either the old or the packed table, whole, and
// its temporary file goes away when the table is opened again.
TEST_F(ReliabilityTest, KilledDuringPack) {
  constexpr int kRecords = 20000;
  std::vector<std::string> recs;
  for (int i = 0; i < kRecords; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%10d", i % 2 ? '*' : ' ', i);
    recs.push_back(buf);
  }
  const Bytes table = MakeTable(0x03, {{"NR", 'N', 10, 0}}, recs);
  // How long a whole pack takes here, so that the kills fall inside one.
  WriteFileBytes(Path("p.dbf"), table);
  tz::USE(Path("p.dbf"), nullptr, 0);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(tz::Pack());
  const auto pack_us = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  tz::CloseArea();

  std::mt19937 rng(11);
  int leftovers = 0;
  // Twenty rounds, and more while no kill has caught a pack in the middle (on a loaded
  // machine the child may not have begun when the kill comes).
  for (int round = 0; round < 20 || (leftovers == 0 && round < 200); ++round) {
    SCOPED_TRACE(round);
    WriteFileBytes(Path("p.dbf"), table);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ForgetInheritedAreas();
      ::close(ready[0]);
      tz::SetErrorHandling(false);
      tz::USE(Path("p.dbf"), nullptr, 0);
      (void)!::write(ready[1], "r", 1);
      tz::Pack();
      ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(rng() % (pack_us + 1)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const auto files = [&] {
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
      return names;
    };
    if (files().size() > 1) ++leftovers;

    tz::USE(Path("p.dbf"), nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
    EXPECT_EQ(files(), std::vector<std::string>{"p.dbf"});
    const std::int32_t n = tz::RecCount();
    ASSERT_TRUE(n == kRecords || n == kRecords / 2) << n;
    const bool packed = n == kRecords / 2;
    for (std::int32_t r = 1; r <= n; ++r) {
      tz::GO(r);
      const std::int64_t want = packed ? 2 * (r - 1) : r - 1;
      ASSERT_EQ(Nr(), want) << "record " << r;
      ASSERT_EQ(tz::Current()->RecordBuffer[0] == '*', !packed && (r - 1) % 2 == 1)
          << "record " << r;
    }
    tz::CloseArea();
  }
  // The kills must have caught packs in the middle, or this proves nothing.
  EXPECT_GT(leftovers, 0);
}

}  // namespace
