#include "dbase-index/semaphore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "../dbase/process_helper.h"
#include "../dbase/table_fixture.h"
#include "dbase-index/ndx_module.h"
#include "dbase/dbf_lock.h"
#include "dbase/navigation.h"
#include "dbase/table_open.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;
using tz::SemaphoreAction;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class SemaphoreTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tz::InitSemaphores();
    tz::SemaphoreIndex = {};
    DbfEngineConfig.SemaphoreTimeout = 2;
    table = Path("t.dbf");
    sema = Path("t.@s@");
    WriteFileBytes(table, MakeTable(0x03, {{"NAME", 'C', 4, 0}}, {" eins", " zwei"}));
  }
  void TearDown() override {
    tz::InitSemaphores();
    tz::SemaphoreIndex = {};
    EngineTest::TearDown();
  }

  // The table in area n, shared unless options say otherwise.
  void Open(int n, const std::string& options = "") {
    tz::Select(n);
    tz::USE(table + options, nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
  }
  void Act(SemaphoreAction action) { tz::HandleSemafore(action); }
  void Login(int n) {
    tz::Select(n);
    Act(SemaphoreAction::Login);
  }

  tz::SemaphoreRecord OnDisk() const {
    const Bytes b = ReadFileBytes(sema);
    if (b.size() < 4) return {0xEE, 0xEE, 0xEEEE};
    return {b[0], b[1], static_cast<std::uint16_t>(b[2] | b[3] << 8)};
  }
  void PutOnDisk(tz::SemaphoreRecord r) {
    const int fd = ::open(sema.c_str(), O_WRONLY);
    const std::uint8_t b[4] = {r.Logins, r.Readers, static_cast<std::uint8_t>(r.ChangeCounter),
                               static_cast<std::uint8_t>(r.ChangeCounter >> 8)};
    ASSERT_EQ(::pwrite(fd, b, 4, 0), 4);
    ::close(fd);
  }

  // A child's start: module state of its own, the table shared in area 1, logged in.
  int ChildLogin() {
    tz::InitSemaphores();
    tz::Select(1);
    tz::USE(table, nullptr, 0);
    if (tz::Current() == nullptr) return 90;
    Act(SemaphoreAction::Login);
    return tz::SemaphoreOf(1) != nullptr ? 0 : 91;
  }

  // The peer's command line, the semaphore file's name quoted for the shell.
  std::string PeerCommand(const std::string& verb, const std::string& numbers) const {
    std::string quoted = "'";
    for (char c : sema) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "/usr/bin/python3 " VYR1_TEST_DIR "/peer_semaphore.py " + verb + " " + quoted + "' " +
           numbers;
  }

  // What the peer sees of the semaphore file's bytes start .. start + length - 1.
  std::string Probe(int start, int length) const {
    const std::string cmd =
        PeerCommand("probe", std::to_string(start) + " " + std::to_string(length));
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[64];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      ::pclose(p);
    }
    return out;
  }

  std::string table, sema;
};

// The child's body under error handling off: an engine error ends it with code 200.
template <typename Body>
int Guarded(Body body) {
  try {
    return body();
  } catch (const tz::ETzError&) {
    return 200;
  }
}

TEST_F(SemaphoreTest, TwoAreasLogInAndTheLastLogoutDeletesTheFile) {
  Open(1);
  Open(2, " ALIAS t2");
  Login(1);
  Login(1);  // an area logs in once
  Login(2);
  EXPECT_EQ(OnDisk().Logins, 2);
  ASSERT_NE(tz::SemaphoreOf(2), nullptr);
  EXPECT_EQ(tz::SemaphoreOf(2)->LoginNumber, 2);
  tz::Select(1);
  Act(SemaphoreAction::Logout);
  EXPECT_EQ(tz::SemaphoreOf(1), nullptr);
  EXPECT_TRUE(std::filesystem::exists(sema));
  EXPECT_EQ(OnDisk().Logins, 1);
  tz::Select(2);
  Act(SemaphoreAction::Logout);
  EXPECT_FALSE(std::filesystem::exists(sema));
  EXPECT_TRUE(halts.empty());
}

TEST_F(SemaphoreTest, AreasThatTakeNoPart) {
  struct Case {
    const char* what;
    std::string options;
    bool locking;
    bool open;
  } cases[] = {
      {"exclusive table", " EXCLUSIVE", true, true},
      {"locking off", "", false, true},
      {"no table", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbfEngineConfig.LockingEnabled = c.locking;
    tz::Select(1);
    if (c.open) Open(1, c.options);
    for (SemaphoreAction a : {SemaphoreAction::Login, SemaphoreAction::IncRead,
                              SemaphoreAction::LockSemaphore, SemaphoreAction::UnlockSemaphore,
                              SemaphoreAction::DecRead, SemaphoreAction::Logout})
      Act(a);
    tz::SetLockSemaphoreProc(true);
    tz::SetLockSemaphoreProc(false);
    EXPECT_EQ(tz::SemaphoreOf(1), nullptr);
    EXPECT_FALSE(std::filesystem::exists(sema));
    EXPECT_FALSE(tz::CheckIndexChanged());
    EXPECT_TRUE(halts.empty());
    tz::CloseAllAreas();
    DbfEngineConfig.LockingEnabled = 1;
  }
}

TEST_F(SemaphoreTest, ReadOnlyTableWhoseSemaphoreFileCannotBeCreated) {
  struct Case {
    const char* what;
    bool read_only;
    bool blocked;  // a directory stands where the file would go
    bool takes_part;
    std::uint16_t error;
  } cases[] = {
      {"read-only, blocked", true, true, false, 0},
      {"read-only, file possible", true, false, true, 0},
      {"read-write, blocked", false, true, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(sema);
    if (c.blocked) std::filesystem::create_directory(sema);
    DbfEngineConfig.ReadOnlyOpenMode = c.read_only ? tz::kModeReadOnlyShared : 0xFFFF;
    Open(1);
    tz::SetErrorHandling(false);
    DbfEngineConfig.LastErrorCode = 0;
    if (c.error != 0) {
      EXPECT_THROW(Login(1), tz::ETzError);
      EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Cannot open/create: " + sema + " LOGIN");
    } else {
      Login(1);
    }
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, c.error);
    EXPECT_EQ(tz::SemaphoreOf(1) != nullptr, c.takes_part);
    if (c.takes_part) {
      EXPECT_EQ(OnDisk().Logins, 1);
    }
    // The sections pass without the protocol.
    tz::SetReadSemaphoreProc(true);
    tz::SetReadSemaphoreProc(false);
    Act(SemaphoreAction::Logout);
    tz::SetErrorHandling(true);
    tz::CloseAllAreas();
    DbfEngineConfig.ReadOnlyOpenMode = 0xFFFF;
  }
}

// Counts the file layer's writes.
class CountingIo : public tz::FileIo {
 public:
  CountingIo() { tz::SetFileIo(this); }
  ~CountingIo() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    ++writes;
    return tz::FileIo::PWrite(fd, buf, n, off);
  }
  ssize_t PRead(int fd, void* buf, std::size_t n, off_t off) override {
    ++reads;
    return tz::FileIo::PRead(fd, buf, n, off);
  }
  int writes = 0, reads = 0;
};

TEST_F(SemaphoreTest, InnerEntersOnlyCount) {
  Open(1);
  Login(1);
  const std::uint16_t c0 = OnDisk().ChangeCounter;
  CountingIo io;
  tz::SetReadSemaphoreProc(true);
  EXPECT_EQ(OnDisk().Readers, 1);
  const int touched = io.reads + io.writes;
  EXPECT_GT(touched, 0);
  tz::SetReadSemaphoreProc(true);
  tz::SetReadSemaphoreProc(false);
  EXPECT_EQ(io.reads + io.writes, touched);
  EXPECT_EQ(OnDisk().Readers, 1);
  tz::SetReadSemaphoreProc(false);
  EXPECT_EQ(OnDisk().Readers, 0);

  tz::SetLockSemaphoreProc(true);
  tz::SetLockSemaphoreProc(true);
  EXPECT_TRUE(tz::SemaphoreOf(1)->FileLocked);
  EXPECT_EQ(OnDisk().Readers, 1);
  // Reads inside the exclusive section do not register.
  tz::SetReadSemaphoreProc(true);
  EXPECT_FALSE(tz::SemaphoreOf(1)->Registered);
  tz::SetReadSemaphoreProc(false);
  tz::SetLockSemaphoreProc(false);
  EXPECT_EQ(OnDisk().ChangeCounter, c0);
  tz::SetLockSemaphoreProc(false);
  EXPECT_EQ(OnDisk().ChangeCounter, static_cast<std::uint16_t>(c0 + 1));
  EXPECT_EQ(OnDisk().Readers, 0);
  EXPECT_FALSE(tz::SemaphoreOf(1)->FileLocked);
  // The own section is not taken for another program's change.
  EXPECT_FALSE(tz::CheckIndexChanged());
  EXPECT_TRUE(halts.empty());
}

TEST_F(SemaphoreTest, ChangeCounterWrapsAt65536) {
  Open(1);
  Login(1);
  PutOnDisk({1, 0, 0xFFFF});
  tz::SetLockSemaphoreProc(true);
  tz::SetLockSemaphoreProc(false);
  EXPECT_EQ(OnDisk().ChangeCounter, 0);
  EXPECT_EQ(OnDisk().Logins, 1);
}

TEST_F(SemaphoreTest, ProtocolErrors) {
  // Return-and-continue: every refusal is judged on the one open table, and the last step
  // shows that none of them left the semaphore file changed.
  RecordHalts();
  Open(1);
  Login(1);
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"read leave", [] { tz::SetReadSemaphoreProc(false); },
       "Non-symmetrical Lock-Unlock [SetReadSemaphoreProc]"},
      {"lock leave", [] { tz::SetLockSemaphoreProc(false); },
       "Non-symmetrical Lock-Unlock [SetLockSemaphoreProc]"},
      {"DECREAD", [] { tz::HandleSemafore(SemaphoreAction::DecRead); },
       "Unbalanced IncRead/DecRead for semaphore file: " + sema + " DECREAD"},
      {"UNLOCKSEMAPHORE", [] { tz::HandleSemafore(SemaphoreAction::UnlockSemaphore); },
       "Unbalanced Lock/Unlock for semaphore file: " + sema + " UNLOCKSEMAPHORE"},
      {"area 35",
       [] {
         tz::CurrentArea = 35;
         tz::HandleSemafore(SemaphoreAction::Login);
       },
       "Work area [35] out of range. [HandleSemafore]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Error handling on: the handler reports it.
    halts.clear();
    DbfEngineConfig.HaltInProgress = 0;
    tz::Select(1);
    c.call();
    ASSERT_EQ(halts.size(), 1u);
    EXPECT_EQ(halts[0], tz::ErrorText(254) + "\r\n" + c.message);
    // Error handling off: the index error routine raises it, the last error stays readable.
    tz::SetErrorHandling(false);
    tz::Select(1);
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const tz::ETzError& e) {
      EXPECT_EQ(std::string(e.what()), tz::ErrorText(254) + "\r\n" + c.message);
    }
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 254);
    EXPECT_EQ(DbfEngineConfig.LastErrorMessage, c.message);
    tz::SetErrorHandling(true);
  }
  // A refused leave leaves nothing behind: the next enter registers.
  tz::Select(1);
  tz::SetReadSemaphoreProc(true);
  EXPECT_EQ(OnDisk().Readers, 1);
  tz::SetReadSemaphoreProc(false);
  EXPECT_EQ(OnDisk().Readers, 0);
}

TEST_F(SemaphoreTest, ReaderCountStaysWithin0And127) {
  Open(1);
  Login(1);
  // A live reader of another program, so the counts below are not taken for stale ones.
  Child other([this] {
    return Guarded([this] {
      if (int rc = ChildLogin()) return rc;
      tz::SetReadSemaphoreProc(true);
      return 0;
    });
  });
  ASSERT_EQ(other.Result(), 0);
  tz::Select(1);
  PutOnDisk({2, 127, 7});
  tz::SetReadSemaphoreProc(true);
  EXPECT_EQ(OnDisk().Readers, 127);
  PutOnDisk({2, 0, 7});
  tz::SetReadSemaphoreProc(false);
  EXPECT_EQ(OnDisk().Readers, 0);
  EXPECT_EQ(OnDisk().ChangeCounter, 7);
  EXPECT_TRUE(halts.empty());
}

TEST_F(SemaphoreTest, WriterAgainstALiveReaderEndsWithTheStaleReport) {
  Open(1);
  Login(1);
  Child reader([this] {
    return Guarded([this] {
      if (int rc = ChildLogin()) return rc;
      tz::SetReadSemaphoreProc(true);
      return 0;
    });
  });
  ASSERT_EQ(reader.Result(), 0);
  tz::Select(1);
  tz::SetErrorHandling(false);
  const auto t0 = Clock::now();
  EXPECT_THROW(tz::SetLockSemaphoreProc(true), tz::ETzError);
  EXPECT_GE(SecondsSince(t0), 2.0);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 1202);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "2 second timeout, cannot read: " + sema +
                "\r\nPossible cause: Other user's program has terminated abnormally.\r\n"
                "Cure: Log all users of this application off the network,\r\nthen delete " +
                sema);
  EXPECT_FALSE(tz::SemaphoreOf(1)->FileLocked);
  EXPECT_EQ(OnDisk().Readers, 1);
  // Once the reader has left, the writer gets in before its timeout would end it.
  reader.Release();
  EXPECT_NO_THROW(tz::SetLockSemaphoreProc(true));
  EXPECT_TRUE(tz::SemaphoreOf(1)->FileLocked);
  tz::SetLockSemaphoreProc(false);
}

TEST_F(SemaphoreTest, AReaderThatMeetsAWriterWaitsForIt) {
  const std::string leaving = Path("leaving");
  Open(1);
  Login(1);
  Child writer([this, &leaving] {
    return Guarded([this, &leaving] {
      if (int rc = ChildLogin()) return rc;
      tz::SetLockSemaphoreProc(true);
      Child::Report(0);
      Sleep(400);
      WriteFileBytes(leaving, {});
      tz::SetLockSemaphoreProc(false);
      return 0;
    });
  });
  ASSERT_EQ(writer.Result(), 0);
  tz::Select(1);
  tz::SetReadSemaphoreProc(true);
  // In only once the writer was on its way out.
  EXPECT_TRUE(std::filesystem::exists(leaving));
  EXPECT_EQ(writer.Finish(), 0);
  EXPECT_TRUE(tz::SemaphoreOf(1)->Registered);
  EXPECT_EQ(OnDisk().Readers, 1);
  EXPECT_TRUE(tz::CheckIndexChanged());
  EXPECT_FALSE(tz::CheckIndexChanged());
  tz::SetReadSemaphoreProc(false);
  EXPECT_TRUE(halts.empty());
}

// A reader stuck inside its section keeps a writer waiting; every other reader steps back
// for that writer once, not at each of its commands: a walk of many steps ends long before
// the waiting writer would give up.
TEST_F(SemaphoreTest, AReaderStepsBackForAWaitingWriterOnce) {
  Open(1);
  Login(1);
  Child stuck([this] {
    return Guarded([this] {
      if (int rc = ChildLogin()) return rc;
      tz::SetReadSemaphoreProc(true);
      return 0;
    });
  });
  ASSERT_EQ(stuck.Result(), 0);
  Child writer([this] {
    return Guarded([this] {
      if (int rc = ChildLogin()) return rc;
      DbfEngineConfig.SemaphoreTimeout = 60;
      Child::Report(0);
      tz::SetLockSemaphoreProc(true);
      tz::SetLockSemaphoreProc(false);
      return 0;
    });
  });
  ASSERT_EQ(writer.Result(), 0);
  // The writer is waiting once it holds the writer byte.
  const int fd = ::open(sema.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  while (!tz::RegionLockedByOthers(fd, tz::kSemaphoreWriterByte, 1) && !writer.Ended()) Sleep(5);
  ::close(fd);
  tz::Select(1);
  // Twelve steps, each of which would wait 10 s for the writer: together longer than its
  // 60 s.
  for (int step = 0; step < 12; ++step) {
    tz::SetReadSemaphoreProc(true);
    tz::SetReadSemaphoreProc(false);
  }
  EXPECT_FALSE(writer.Ended()) << "the writer gave up while the walk stepped back for it";
  stuck.Release();
  EXPECT_EQ(writer.Finish(), 0);
  EXPECT_TRUE(halts.empty());
}

TEST_F(SemaphoreTest, AKilledReaderDoesNotKeepTheWriterOut) {
  Open(1);
  Login(1);
  Child reader([this] {
    return Guarded([this] {
      if (int rc = ChildLogin()) return rc;
      tz::SetReadSemaphoreProc(true);
      return 0;
    });
  });
  ASSERT_EQ(reader.Result(), 0);
  const tz::SemaphoreRecord before = OnDisk();
  EXPECT_EQ(before.Readers, 1);
  reader.Kill();
  tz::Select(1);
  // A wait for the dead reader would end in the timeout's report (a halt).
  tz::SetLockSemaphoreProc(true);
  EXPECT_TRUE(tz::SemaphoreOf(1)->FileLocked);
  EXPECT_NE(OnDisk().ChangeCounter, before.ChangeCounter);
  EXPECT_TRUE(tz::CheckIndexChanged());
  tz::SetLockSemaphoreProc(false);
  EXPECT_EQ(OnDisk().Readers, 0);
  EXPECT_TRUE(halts.empty());
}

TEST_F(SemaphoreTest, AWriterKilledInsideItsSectionReleasesIt) {
  Open(1);
  Login(1);
  Child writer([this] {
    return Guarded([this] {
      if (int rc = ChildLogin()) return rc;
      tz::SetLockSemaphoreProc(true);
      return 0;
    });
  });
  ASSERT_EQ(writer.Result(), 0);
  EXPECT_EQ(OnDisk().Readers, 1);
  writer.Kill();
  tz::Select(1);
  tz::SetReadSemaphoreProc(true);
  EXPECT_TRUE(tz::SemaphoreOf(1)->Registered);
  EXPECT_EQ(OnDisk().Readers, 1);
  // The dead writer may have changed the indexes halfway: the others re-read them.
  EXPECT_TRUE(tz::CheckIndexChanged());
  tz::SetReadSemaphoreProc(false);
  EXPECT_EQ(OnDisk().Readers, 0);
  // A writer's wait for the dead one would end in the timeout's report (a halt).
  tz::SetLockSemaphoreProc(true);
  EXPECT_TRUE(tz::SemaphoreOf(1)->FileLocked);
  tz::SetLockSemaphoreProc(false);
  EXPECT_TRUE(halts.empty());
}

TEST_F(SemaphoreTest, LoginsOfKilledProgramsAreDropped) {
  {
    Child lone([this] { return Guarded([this] { return ChildLogin(); }); });
    ASSERT_EQ(lone.Result(), 0);
    lone.Kill();
  }
  EXPECT_EQ(OnDisk().Logins, 1);
  PutOnDisk({1, 3, 40});  // with readers that died as well
  Open(1);
  Open(2, " ALIAS t2");
  Login(1);
  EXPECT_EQ(OnDisk().Logins, 1);  // started afresh
  EXPECT_EQ(OnDisk().Readers, 0);
  Login(2);
  {
    Child second([this] { return Guarded([this] { return ChildLogin(); }); });
    ASSERT_EQ(second.Result(), 0);
    EXPECT_EQ(OnDisk().Logins, 3);
    second.Kill();
  }
  tz::Select(1);
  Act(SemaphoreAction::Logout);
  EXPECT_EQ(OnDisk().Logins, 2);  // area 2 is still there
  tz::Select(2);
  Act(SemaphoreAction::Logout);
  EXPECT_FALSE(std::filesystem::exists(sema));
  EXPECT_TRUE(halts.empty());
}

TEST_F(SemaphoreTest, APeerHoldingTheLockBytesIsWaitedFor) {
  Open(1);
  Login(1);
  FILE* peer = ::popen(PeerCommand("hold", "1 4 0.5").c_str(), "r");
  ASSERT_NE(peer, nullptr);
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof line, peer), nullptr);
  EXPECT_STREQ(line, "held\n");
  tz::SetLockSemaphoreProc(true);
  EXPECT_TRUE(tz::SemaphoreOf(1)->FileLocked);
  // In only once the peer was letting go: its last line is waiting in the pipe already.
  pollfd waiting{::fileno(peer), POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 1);
  ASSERT_NE(std::fgets(line, sizeof line, peer), nullptr);
  EXPECT_STREQ(line, "releasing\n");
  ::pclose(peer);
  // The peer sees the documented bytes: 1-4 held by the writer.
  EXPECT_EQ(Probe(1, 1), "busy\n");
  EXPECT_EQ(Probe(4, 1), "busy\n");
  EXPECT_EQ(Probe(5, 1), "free\n");
  tz::SetLockSemaphoreProc(false);
  EXPECT_EQ(Probe(1, 4), "free\n");
  // A reader holds byte 5, a logged-in area byte 6, both only while inside.
  EXPECT_EQ(Probe(6, 1), "busy\n");
  tz::SetReadSemaphoreProc(true);
  EXPECT_EQ(Probe(5, 1), "busy\n");
  EXPECT_EQ(Probe(1, 4), "free\n");
  tz::SetReadSemaphoreProc(false);
  EXPECT_EQ(Probe(5, 1), "free\n");
  EXPECT_TRUE(halts.empty());
}

TEST_F(SemaphoreTest, AFailedWriteEndsTheActionAndLeavesNothingHeld) {
  Open(1);
  Login(1);
  tz::SetErrorHandling(false);
  {
    FailingIo io(1, EIO);
    EXPECT_THROW(tz::SetReadSemaphoreProc(true), tz::ETzError);
  }
  EXPECT_NE(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Cannot write to: " + sema + " INCREAD");
  EXPECT_EQ(OnDisk().Readers, 0);
  EXPECT_EQ(Probe(1, 5), "free\n");
  // Nothing half-entered: the next enter registers, a writer of another program gets in.
  tz::SetReadSemaphoreProc(true);
  EXPECT_EQ(OnDisk().Readers, 1);
  tz::SetReadSemaphoreProc(false);
  Child writer([this] {
    return Guarded([this] {
      if (int rc = ChildLogin()) return rc;
      tz::SetLockSemaphoreProc(true);
      tz::SetLockSemaphoreProc(false);
      return 0;
    });
  });
  EXPECT_EQ(writer.Result(), 0);
}

TEST_F(SemaphoreTest, AFailedLoginLeavesNoFileAndNoLock) {
  Open(1);
  Open(2, " ALIAS t2");
  tz::SetErrorHandling(false);
  {
    FailingIo io(1, ENOSPC);
    tz::Select(1);
    EXPECT_THROW(Act(SemaphoreAction::Login), tz::ETzError);
  }
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Cannot write to: " + sema + " Action=LOGIN [Database Semaphore]");
  EXPECT_EQ(tz::SemaphoreOf(1), nullptr);
  EXPECT_FALSE(std::filesystem::exists(sema));
  // The database byte was released: the other area logs in (a held byte would end its
  // lock attempts in an error).
  EXPECT_NO_THROW(Login(2));
  EXPECT_EQ(OnDisk().Logins, 1);
}

TEST_F(SemaphoreTest, RefreshAfterAForeignChange) {
  struct Case {
    const char* what;
    std::int32_t record;
    bool natural;
    const char* calls;
  } cases[] = {
      {"indexed", 2, false, "RS"},
      {"natural order", 2, true, "R"},
      {"record gone", 3, false, "RE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string calls;
    tz::SemaphoreIndex.ReadAnchorNodes = [&] { calls += 'R'; };
    tz::SemaphoreIndex.InNaturalOrder = [&] { return c.natural; };
    tz::SemaphoreIndex.SetIndexEOF = [&] { calls += 'E'; };
    tz::SemaphoreIndex.SoftSyncIndex = [&] { calls += 'S'; };
    Open(1);
    Login(1);
    tz::GO(2);
    tz::Current()->CurrentRecord = c.record;
    tz::RefreshIfChanged();  // nothing changed yet
    EXPECT_EQ(calls, "");
    {
      Child writer([this] {
        return Guarded([this] {
          if (int rc = ChildLogin()) return rc;
          tz::SetLockSemaphoreProc(true);
          tz::SetLockSemaphoreProc(false);
          return 0;
        });
      });
      ASSERT_EQ(writer.Result(), 0);
    }
    // The record as the other program left it.
    Bytes t = ReadFileBytes(table);
    PutText(t, t.size() - 5, "drei");
    WriteFileBytes(table, t);
    tz::SetReadSemaphoreProc(true);
    tz::RefreshIfChanged();
    EXPECT_EQ(calls, c.calls);
    if (c.record == 2) {
      EXPECT_EQ(tz::SField(1), "drei");
    }
    tz::RefreshIfChanged();
    EXPECT_EQ(calls, c.calls);
    tz::SetReadSemaphoreProc(false);
    Act(SemaphoreAction::Logout);
    tz::CloseAllAreas();
    WriteFileBytes(table, MakeTable(0x03, {{"NAME", 'C', 4, 0}}, {" eins", " zwei"}));
  }
  EXPECT_TRUE(halts.empty());
}

// Several programs at once for a fixed number of rounds. Writers write their round at two
// places of a data file with a pause between and count their sections; readers, pausing
// between the two places as well, must always see them equal, and everybody is told of a change exactly when another program had
// its section since the last look.
class SemaphoreStressTest : public SemaphoreTest,
                            public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SemaphoreStressTest, SectionsKeepWritersAndReadersApart) {
  const auto [writers, readers] = GetParam();
  const std::string data = Path("d.bin");
  WriteFileBytes(data, Bytes(64, 0));
  constexpr int kWriterRounds = 40, kReaderRounds = 120;
  enum { kOk = 0, kTorn = 2, kMissed = 3, kOpen = 4 };

  auto body = [&](bool writer) {
    return Guarded([&]() -> int {
      if (int rc = ChildLogin()) return rc;
      const int fd = ::open(data.c_str(), O_RDWR);
      if (fd < 0) return kOpen;
      auto get = [fd](off_t at) {
        std::uint32_t v = 0;
        return ::pread(fd, &v, 4, at) == 4 ? v : 0xFFFFFFFF;
      };
      auto put = [fd](off_t at, std::uint32_t v) { (void)!::pwrite(fd, &v, 4, at); };
      // The count of sections as this area last knew it.
      tz::SetReadSemaphoreProc(true);
      tz::CheckIndexChanged();
      std::uint32_t seen = get(20);
      tz::SetReadSemaphoreProc(false);
      Child::Report(0);
      const int rounds = writer ? kWriterRounds : kReaderRounds;
      for (int round = 1; round <= rounds; ++round) {
        if (writer) {
          tz::SetLockSemaphoreProc(true);
        } else {
          tz::SetReadSemaphoreProc(true);
        }
        const bool changed = tz::CheckIndexChanged();
        const std::uint32_t sections = get(20);
        if (changed != (sections != seen)) return kMissed;
        seen = sections;
        if (writer) {
          const std::uint32_t v = static_cast<std::uint32_t>(::getpid()) * 1000 + round;
          put(0, v);
          Sleep(1);
          put(40, v);
          put(20, ++seen);
          tz::SetLockSemaphoreProc(false);
        } else {
          const std::uint32_t first = get(0);
          Sleep(1);
          if (get(40) != first) return kTorn;
          tz::SetReadSemaphoreProc(false);
        }
        Sleep(1);
      }
      return kOk;
    });
  };
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < writers + readers; ++i) {
    const bool writer = i < writers;
    children.push_back(std::make_unique<Child>([&, writer] { return body(writer); }));
    ASSERT_EQ(children.back()->Result(), 0);
  }
  for (auto& c : children) EXPECT_EQ(c->Finish(), kOk);
  EXPECT_EQ(ReadFileBytes(data)[20], writers * kWriterRounds);
}

INSTANTIATE_TEST_SUITE_P(Programs, SemaphoreStressTest,
                         ::testing::Values(std::pair{1, 1}, std::pair{2, 2}));

}  // namespace
