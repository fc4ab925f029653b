// A program killed in the middle of an index update: whatever write it died after, the
// next opening finds the index sound or notices the damage and rebuilds it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <functional>

#include "../dbase/process_helper.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_rebuild.h"
#include "dbase-index/ndx_update.h"
#include "dbase/record_lock.h"
#include "ndx_open_fixture.h"

namespace tz_test {
namespace {

using tz::DbfEngineConfig;

// Kills the process right after its k-th write, table and index writes alike.
class KillAfterWrite : public tz::FileIo {
 public:
  explicit KillAfterWrite(int k) : k_(k) { tz::SetFileIo(this); }
  ~KillAfterWrite() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    const ssize_t r = tz::FileIo::PWrite(fd, buf, n, off);
    if (++writes_ == k_) ::raise(SIGKILL);
    return r;
  }

 private:
  int k_;
  int writes_ = 0;
};

class NdxCrashTest : public IndexedTest {
 protected:
  static void SetNumber(long v) {
    const std::int64_t x = v;
    std::memcpy(tz::FieldAddress(1), &x, 8);
  }

  // NUM.DBF (values 2, 4, .. 62: one full leaf) with its index N.NDX.
  void MakeTable() {
    std::vector<long> values;
    for (long v = 2; v <= 62; v += 2) values.push_back(v);
    OpenNumbers(values);
    tz::MakeIndexWithOptions("N", "n");
    tz::CloseAllAreas();
  }

  // Runs update in a child that opened the table with its index (shared and file-locked,
  // or exclusively), killed after its k-th write. True when the child was killed.
  bool KilledDuring(int k, bool exclusive, const std::function<void()>& update) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ForgetInheritedAreas();
      tz::SetErrorHandling(false);
      tz::USE(Path("num.dbf") + (exclusive ? " EXCLUSIVE" : ""), nullptr, 0);
      tz::Set_Index_To("n");
      if (DbfEngineConfig.LastErrorCode != 0) ::_exit(2);
      if (!exclusive) tz::FLock();
      {
        KillAfterWrite kill(k);
        update();
      }
      ::_exit(DbfEngineConfig.LastErrorCode != 0 ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    return WIFSIGNALED(status);
  }

  // The table opened again with its index: the index is whole and holds every record's
  // key, and the walk lists every record once.
  void ExpectIndexSoundAfterOpening() {
    tz::USE(Path("num.dbf"), nullptr, 0);
    tz::Set_Index_To("n");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    const tz::NdxCheck c = tz::VerifyNdxTable(
        Path("n.ndx"), [] { return tz::CurrentRecordKey(1); }, false);
    EXPECT_TRUE(c.Ok) << c.Problem;
    EXPECT_EQ(static_cast<int>(Forward().size()), tz::Current()->RecordCount);
    EXPECT_EQ(tz::IndexHeaderRecCount(Path("n.ndx")), tz::Current()->RecordCount);
    tz::CloseAllAreas();
  }
};

TEST_F(NdxCrashTest, KilledAfterAnyWriteOfAnUpdate) {
  struct Case {
    const char* name;
    std::function<void()> update;
  };
  const std::vector<Case> cases = {
      // Splits the leaf and the root.
      {"append", [] {
         SetNumber(33);
         tz::Append();
       }},
      // Moves the key of record 1 from the first to the last place.
      {"replace", [] {
         tz::GO(1);
         SetNumber(100);
         tz::Replace();
       }},
  };
  for (const Case& c : cases) {
    for (const bool second_writer : {false, true}) {
      int k = 1;
      for (; k < 100; ++k) {
        SCOPED_TRACE(std::string(c.name) + (second_writer ? " and a second writer" : "") +
                     ", killed after write " + std::to_string(k));
        MakeTable();
        // A second program has the index open before the first one dies, and appends
        // after it.
        const std::string go = Path("go");
        std::unique_ptr<Child> second;
        if (second_writer)
          second = std::make_unique<Child>([&] {
            tz::USE(Path("num.dbf"), nullptr, 0);
            tz::Set_Index_To("n");
            if (DbfEngineConfig.LastErrorCode != 0) return 1;
            Child::Report(0);
            while (::access(go.c_str(), F_OK) != 0) ::usleep(200);
            while (!tz::ALock()) ::usleep(200);
            SetNumber(35);
            tz::Append();
            tz::Unlock();
            tz::CloseAllAreas();
            return 0;
          });
        if (second) {
          EXPECT_EQ(second->Result(), 0);
        }
        const bool killed = KilledDuring(k, false, c.update);
        if (second) {
          WriteFileBytes(go, {});
          second->Finish();
          second.reset();
          std::filesystem::remove(go);
        }
        ExpectIndexSoundAfterOpening();
        if (!killed) break;
      }
      // The update was killed at every one of its writes, and then ran whole.
      EXPECT_GT(k, 3) << c.name;
      EXPECT_LT(k, 100) << c.name;
    }
  }
}

// A rebuild killed at any write leaves the old index whole until the new one replaces it.
TEST_F(NdxCrashTest, KilledRebuildLeavesTheOldIndex) {
  int k = 1;
  for (; k < 200; ++k) {
    SCOPED_TRACE("killed after write " + std::to_string(k));
    MakeTable();
    const bool killed = KilledDuring(k, true, [] { tz::Reindex(); });
    const tz::NdxCheck c = tz::VerifyNdxFile(Path("n.ndx"));
    EXPECT_TRUE(c.Ok) << c.Problem;
    EXPECT_EQ(c.Keys, 31);
    ExpectIndexSoundAfterOpening();
    if (!killed) break;
  }
  EXPECT_GT(k, 2);
  EXPECT_LT(k, 200);
}


// Kills the process right after it wrote a record with the end mark behind it, before the
// header's count follows.
class KillAfterRecord : public tz::FileIo {
 public:
  explicit KillAfterRecord(std::size_t record_length) : rl_(record_length) {
    tz::SetFileIo(this);
  }
  ~KillAfterRecord() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    const ssize_t r = tz::FileIo::PWrite(fd, buf, n, off);
    if (n == rl_ + 1 && static_cast<const std::uint8_t*>(buf)[rl_] == 0x1A) ::raise(SIGKILL);
    return r;
  }

 private:
  std::size_t rl_;
};

// An append killed between its record and the header's count: exclusive and shared opens
// count the record alike, the first of them writes the count back, and the index is
// rebuilt at most once, not at every change of open mode.
TEST_F(NdxCrashTest, AppendKilledBeforeItsCountIsOneCountForBothModes) {
  for (const bool exclusive_first : {true, false}) {
    SCOPED_TRACE(exclusive_first ? "exclusive open first" : "shared open first");
    MakeTable();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ForgetInheritedAreas();
      tz::SetErrorHandling(false);
      tz::USE(Path("num.dbf"), nullptr, 0);
      tz::Set_Index_To("n");
      if (DbfEngineConfig.LastErrorCode != 0) ::_exit(2);
      tz::FLock();
      SetNumber(64);
      KillAfterRecord kill(tz::Current()->RecordLength);
      tz::Append();
      ::_exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the append ran to its end";
    ASSERT_EQ(ReadFileBytes(Path("num.dbf"))[4], 31) << "the header's count was written";

    auto open = [&](bool exclusive) {
      tz::USE(Path("num.dbf") + (exclusive ? " EXCLUSIVE" : ""), nullptr, 0);
      tz::Set_Index_To("n");
      EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
      EXPECT_EQ(tz::RecCount(), 32);
      const std::vector<int> walk = Forward();
      EXPECT_EQ(walk.size(), 32u);
      if (!walk.empty()) {
        EXPECT_EQ(walk.back(), 32);
      }
      tz::CloseAllAreas();
    };
    open(exclusive_first);
    EXPECT_EQ(ReadFileBytes(Path("num.dbf"))[4], 32) << "the count was not written back";
    struct stat before {};
    ASSERT_EQ(::stat(Path("n.ndx").c_str(), &before), 0);
    for (const bool exclusive : {!exclusive_first, exclusive_first, !exclusive_first}) {
      open(exclusive);
      struct stat after {};
      ASSERT_EQ(::stat(Path("n.ndx").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the index was built again";
    }
  }
}

}  // namespace
}  // namespace tz_test
