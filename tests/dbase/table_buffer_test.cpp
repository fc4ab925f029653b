// Exclusive work areas collect appended records and read ahead, shared ones scan through
// a window mapped on the file: few system calls, and every reader of the table still sees
// every record, a failed write loses nothing on disk, and a killed program leaves a table
// that opens with a prefix of its appends.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/search.h"
#include "process_helper.h"
#include "table_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;

// Counts the reads and writes of table data.
class CountingIo : public tz::FileIo {
 public:
  CountingIo() { tz::SetFileIo(this); }
  ~CountingIo() override { tz::SetFileIo(nullptr); }
  ssize_t PRead(int fd, void* buf, std::size_t n, off_t off) override {
    ++reads;
    return tz::FileIo::PRead(fd, buf, n, off);
  }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    ++writes;
    return tz::FileIo::PWrite(fd, buf, n, off);
  }
  int reads = 0, writes = 0;
};

class TableBufferTest : public EngineTest {
 protected:
  // NR N(8,0), TXT C(6); rl = 15, header 97.
  std::string MakeTable(int records = 0) {
    std::vector<std::string> rows;
    for (int i = 1; i <= records; ++i) rows.push_back(Row(i));
    WriteFileBytes(Path("t.dbf"), tz_test::MakeTable(0x03, {{"NR", 'N', 8, 0}, {"TXT", 'C', 6, 0}},
                                                     rows));
    return Path("t.dbf");
  }
  static std::string Row(std::int64_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %8lld%-6s", static_cast<long long>(i),
                  ("r" + std::to_string(i % 10000)).c_str());
    return buf;
  }
  static void SetRecord(std::int64_t i) {
    std::memcpy(tz::FieldAddress(1), &i, 8);
    const std::string t = "r" + std::to_string(i % 10000);
    std::uint8_t* s = tz::FieldAddress(2);
    s[0] = static_cast<std::uint8_t>(t.size());
    std::memcpy(s + 1, t.data(), t.size());
  }
  static std::int64_t Nr() {
    std::int64_t v;
    std::memcpy(&v, tz::FieldAddress(1), 8);
    return v;
  }
  static void AppendRecords(std::int64_t from, std::int64_t to) {
    for (std::int64_t i = from; i <= to; ++i) {
      SetRecord(i);
      tz::Append();
    }
  }
  // Records 1..n forwards, then backwards, each way with few reads of the file.
  static void ScanBothWaysWithFewReads(std::int64_t n) {
    CountingIo io;
    std::int64_t expected = 1;
    for (tz::GoTop(); !tz::dEOF(); tz::SKIP(1)) ASSERT_EQ(Nr(), expected++);
    EXPECT_EQ(expected, n + 1);
    EXPECT_LT(io.reads, 100);
    io.reads = 0;
    tz::GoBottom();
    for (expected = n; !tz::dBOF(); tz::SKIP(-1)) ASSERT_EQ(Nr(), expected--);
    EXPECT_EQ(expected, 0);
    EXPECT_LT(io.reads, 100);
  }
  // Records 1..n exactly, with count, end mark and nothing after it.
  void ExpectFile(const std::string& path, int n) {
    const Bytes b = ReadFileBytes(path);
    ASSERT_EQ(b.size(), 97u + 15u * n + 1) << n;
    EXPECT_EQ(tz::Le32(b.data() + 4), static_cast<std::uint32_t>(n));
    for (int i = 1; i <= n; ++i)
      ASSERT_EQ(std::string(b.begin() + 97 + 15 * (i - 1), b.begin() + 97 + 15 * i), Row(i)) << i;
    EXPECT_EQ(b.back(), 0x1A);
  }
};

TEST_F(TableBufferTest, ExclusiveAppendsAndScansTakeFewSystemCalls) {
  const std::string path = MakeTable();
  tz::USE(path + " EXCLUSIVE", nullptr, 0);
  {
    CountingIo io;
    AppendRecords(1, 20000);
    tz::CloseArea();
    EXPECT_LT(io.writes, 100);
  }
  ExpectFile(path, 20000);
  tz::USE(path + " EXCLUSIVE", nullptr, 0);
  ScanBothWaysWithFewReads(20000);
}

// A shared area's scan copies records out of its window on the file instead of reading
// each one.
TEST_F(TableBufferTest, SharedScansTakeFewSystemCalls) {
  const std::string path = MakeTable(20000);
  struct statfs fs {};
  ASSERT_EQ(::statfs(path.c_str(), &fs), 0);
  const auto type = static_cast<unsigned long>(fs.f_type);
  if (type != EXT4_SUPER_MAGIC && type != XFS_SUPER_MAGIC && type != BTRFS_SUPER_MAGIC &&
      type != TMPFS_MAGIC)
    GTEST_SKIP() << "the temporary directory's file system is not mapped";
  tz::USE(path, nullptr, 0);
  ScanBothWaysWithFewReads(20000);
  for (int r : {17, 9000, 3}) {
    tz::GO(r);
    EXPECT_EQ(Nr(), r);
  }
}

// Whatever reads or moves in the table after appends sees them; the file holds them after
// every command that leaves the layer.
TEST_F(TableBufferTest, CollectedRecordsReachEveryReader) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<void()> check;  // in the area afterwards
    bool on_disk;                 // the file holds all records right after act
  };
  const std::vector<Case> cases = {
      {"GO", [] { tz::GO(3); }, [] { EXPECT_EQ(Nr(), 3); }, true},
      {"SKIP back", [] { tz::SKIP(-1); }, [] { EXPECT_EQ(Nr(), 4); }, true},
      {"Peek", [] { EXPECT_EQ(tz::Peek(2, 4), "r4    "); }, [] {}, true},
      {"Replace",
       [] {
         tz::GO(4);
         tz::Replace();
       },
       [] { EXPECT_EQ(tz::RecNo(), 4); }, true},
      {"CommitFile", [] { tz::CommitFile(tz::Current()->TableFile); }, [] {}, true},
      {"FlushDbf", [] { tz::FlushDbf(*tz::Current()); }, [] {}, true},
      {"Pack",
       [] { EXPECT_TRUE(tz::Pack()); },
       [] { EXPECT_EQ(tz::RecCount(), 5); }, true},
      {"RecCount", [] { EXPECT_EQ(tz::RecCount(), 5); }, [] {}, false},
  };
  for (const Case& c : cases) {
    const std::string path = MakeTable(2);
    tz::USE(path + " EXCLUSIVE", nullptr, 0);
    AppendRecords(3, 5);
    EXPECT_EQ(ReadFileBytes(path).size(), 97u + 2 * 15 + 1) << c.what << ": not yet written";
    c.act();
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << c.what;
    c.check();
    if (c.on_disk) ExpectFile(path, 5);
    tz::CloseArea();
    ExpectFile(path, 5);
  }
}

TEST_F(TableBufferTest, ReadAheadIsDroppedByWrites) {
  // Each write changes record 31 while a window holding it has been read; the next reads
  // of records 30 and 31 must see the change.
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string record31;
  };
  const std::vector<Case> cases = {
      {"Replace",
       [] {
         tz::GO(31);
         SetRecord(777);
         tz::Replace();
       },
       "      777r777  "},
      {"Poke", [] { tz::Poke("zz", 2, 31); }, Row(31).substr(0, 9) + "zz" + Row(31).substr(11)},
      {"DeleteRec",
       [] {
         tz::GO(31);
         tz::DeleteRec();
       },
       "*" + Row(31).substr(1)},
  };
  for (const Case& c : cases) {
    const std::string path = MakeTable(50);
    tz::USE(path + " EXCLUSIVE", nullptr, 0);
    tz::GO(29);
    tz::SKIP(1);  // a scan: records 30 to 50 read at once
    c.write();
    tz::GO(30);
    tz::SKIP(1);
    const tz::WorkArea& a = *tz::Current();
    EXPECT_EQ(std::string(a.RecordBuffer.begin(), a.RecordBuffer.end()), c.record31) << c.what;
    tz::CloseArea();
    const Bytes b = ReadFileBytes(path);
    EXPECT_EQ(std::string(b.begin() + 97 + 30 * 15, b.begin() + 97 + 31 * 15), c.record31)
        << c.what;
  }
}

TEST_F(TableBufferTest, FailedWriteOutLeavesTheFileAsItWas) {
  const std::string path = MakeTable(2);
  const Bytes before = ReadFileBytes(path);
  tz::SetErrorHandling(false);
  // Write 1 is the records with their end mark, write 2 the header's count and date.
  for (const auto& [write, short_write] : {std::pair{1, false}, {1, true}, {2, false}}) {
    tz::USE(path + " EXCLUSIVE", nullptr, 0);
    AppendRecords(3, 5);
    {
      FailingIo io(write, ENOSPC, short_write);
      tz::GO(1);
    }
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 101) << write;
    // The reason, and that the three collected records are gone.
    const std::string& text = DbfEngineConfig.LastErrorMessage;
    EXPECT_NE(text.find("Speichermedium voll"), std::string::npos) << text;
    EXPECT_NE(text.find("3 gesammelte neue Datens\xE4tze ab Nr. 3 wurden nicht gespeichert"),
              std::string::npos)
        << text;
    EXPECT_EQ(tz::RecCount(), 2) << write;
    EXPECT_EQ(ReadFileBytes(path), before) << write;
    tz::CloseArea();
    EXPECT_EQ(ReadFileBytes(path), before) << write;
  }
}

// The end of the program as main runs it closes every area on its own: one table whose writes
// fail loses its collected records, the others keep all of theirs, and the box names the
// failure.
TEST_F(TableBufferTest, AFailedCloseAtTheEndCostsOnlyItsOwnTable) {
  const int appends[] = {3, 5, 7};
  std::vector<std::string> tables;
  for (int i = 0; i < 3; ++i) {
    tables.push_back(Path("t" + std::to_string(i) + ".dbf"));
    WriteFileBytes(tables[i], tz_test::MakeTable(0x03, {{"NR", 'N', 8, 0}, {"TXT", 'C', 6, 0}}, {}));
    tz::Select(static_cast<std::uint8_t>(i + 1));
    tz::USE(tables[i] + " EXCLUSIVE", nullptr, 0);
    AppendRecords(1, appends[i]);
  }
  const Bytes first = ReadFileBytes(tables[0]);
  ScriptedPromptUi ui;
  {
    FailingFiles io({tz::WorkAreas[1]->TableFile});
    EXPECT_FALSE(Command([] {
      tz::DoneWorkAreas();
      tz::EngineDone();
    }));
  }
  for (int n = 1; n <= 35; ++n) EXPECT_FALSE(tz::WorkAreas[n]) << n;
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "Programm angehalten.");
  EXPECT_NE(ui.events[0].text.find("Speichermedium voll"), std::string::npos) << ui.events[0].text;
  EXPECT_NE(ui.events[0].text.find(tables[0]), std::string::npos) << ui.events[0].text;
  EXPECT_EQ(ReadFileBytes(tables[0]), first);
  for (int i = 1; i < 3; ++i) {
    tz::InitEngineErrors();
    tz::USE(tables[i], nullptr, 0);
    EXPECT_EQ(tz::RecCount(), appends[i]) << tables[i];
    for (int r = 1; r <= appends[i]; ++r) {
      tz::GO(r);
      EXPECT_EQ(Nr(), r) << tables[i];
    }
    tz::CloseArea();
  }
}

// A program killed while appending leaves a table that opens with the records it wrote, in
// order, none torn, and at least those it had committed.
TEST_F(TableBufferTest, KilledAppenderLeavesAPrefix) {
  const std::string path = Path("k.dbf");
  auto* committed = static_cast<std::int32_t*>(
      ::mmap(nullptr, sizeof(std::int32_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(committed, MAP_FAILED);
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    WriteFileBytes(path, tz_test::MakeTable(0x03, {{"NR", 'N', 8, 0}, {"TXT", 'C', 6, 0}}, {}));
    *committed = 0;
    Child child([&] {
      tz::USE(path + " EXCLUSIVE", nullptr, 0);
      Child::Report(tz::Current() ? 1 : 0);
      for (std::int64_t i = 1; i <= 100000; ++i) {
        SetRecord(i);
        tz::Append();
        if (i % 7000 == 0) {
          tz::CommitFile(tz::Current()->TableFile);
          *committed = static_cast<std::int32_t>(i);
        }
      }
      tz::CloseArea();
      return 0;
    });
    ASSERT_EQ(child.Result(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 400));
    child.Kill();
    const std::int32_t sure = *committed;

    const Bytes b = ReadFileBytes(path);
    ASSERT_GE(b.size(), 98u);
    const std::uint32_t count = tz::Le32(b.data() + 4);
    ASSERT_LE(97 + 15 * static_cast<std::size_t>(count), b.size()) << round;
    tz::WorkArea a;
    ASSERT_TRUE(OpenArea(a, path)) << round;
    EXPECT_FALSE(a.ReadOnly) << round;
    EXPECT_GE(a.RecordCount, sure) << round;
    for (std::int32_t r = 1; r <= a.RecordCount; ++r) {
      ASSERT_TRUE(tz::GetDbfRecord(a, r));
      ASSERT_EQ(std::string(a.RecordBuffer.begin(), a.RecordBuffer.end()), Row(r))
          << round << " record " << r;
    }
    tz::CloseDbf(a);
  }
  ::munmap(committed, sizeof(std::int32_t));
}

// A shared area that scans the table sees at once what another program writes ahead of it
// or behind it, in its window or beyond, and the records appended after its last step.
TEST_F(TableBufferTest, SharedScanSeesAnotherProgramsWritesAtOnce) {
  constexpr int kRecords = 100000;  // 1.5 MB: more than one window
  const std::string path = MakeTable(kRecords);
  auto rewrite = [&](std::vector<int> records, bool append) {
    Child writer([&] {
      tz::USE(path, nullptr, 0);
      for (int r : records) {
        tz::GO(r);
        if (!tz::RLock()) return 1;
        SetRecord(-r);
        tz::Replace();
        tz::Unlock();
      }
      if (append) {
        if (!tz::ALock()) return 2;
        SetRecord(tz::RecCount() + 1);
        tz::Append();
      }
      return DbfEngineConfig.LastErrorCode == 0 ? 0 : 3;
    });
    return writer.Result();
  };
  tz::USE(path, nullptr, 0);
  tz::GoTop();
  tz::SKIP(1);
  ASSERT_EQ(Nr(), 2);
  ASSERT_EQ(rewrite({1, 3, 4, kRecords - 1}, true), 0);
  tz::SKIP(1);
  EXPECT_EQ(Nr(), -3);
  tz::SKIP(-2);
  EXPECT_EQ(Nr(), -1);
  tz::GO(3);
  tz::SKIP(1);
  EXPECT_EQ(Nr(), -4);
  std::int64_t expected = 5, last = 0;
  for (tz::SKIP(1); !tz::dEOF(); tz::SKIP(1), ++expected) {
    last = Nr();
    if (expected == kRecords - 1)
      ASSERT_EQ(last, -expected);
    else
      ASSERT_EQ(last, expected);
  }
  EXPECT_EQ(last, kRecords + 1);
  // At the last record: another program appends between two steps.
  tz::GoBottom();
  ASSERT_EQ(rewrite({kRecords}, true), 0);
  tz::SKIP(1);
  EXPECT_FALSE(tz::dEOF());
  EXPECT_EQ(Nr(), kRecords + 2);
  tz::SKIP(-2);
  EXPECT_EQ(Nr(), -kRecords);
  tz::SKIP(2);
  EXPECT_EQ(Nr(), kRecords + 2);
  tz::SKIP(1);
  EXPECT_TRUE(tz::dEOF());
  EXPECT_EQ(tz::RecCount(), kRecords + 2);
}

// A program that keeps no lock convention cuts the table under a scan: the records that
// are gone give the engine's read error, never the end of the program.
TEST_F(TableBufferTest, ScanOfATableCutByAnotherProgramReportsTheLostRecords) {
  const std::string path = MakeTable(2000);  // 30 kB: several pages
  tz::SetErrorHandling(false);
  tz::USE(path, nullptr, 0);
  tz::GO(100);
  tz::SKIP(1);
  ASSERT_EQ(Nr(), 101);
  ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
  tz::GO(1500);  // in the window, on a page the file lost
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 213);
  tz::GO(50);
  tz::SKIP(1);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(Nr(), 51);
  tz::GO(266);
  EXPECT_EQ(Nr(), 266);
  tz::SKIP(1);  // cut in the middle
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 213);
}

// The cut falls inside a page: the window shows the rest of that page as zeros, yet the
// records there are gone just as well as those on the pages the file lost.
TEST_F(TableBufferTest, ScanOfATableCutInsideAPageReportsTheLostRecords) {
  const std::string path = MakeTable(2000);  // NR N(8,0), TXT C(6): rl 15, header 97
  auto offset = [](int n) { return 97 + (n - 1) * 15; };
  const long page = ::sysconf(_SC_PAGESIZE);
  ASSERT_LT(offset(202), page);
  tz::SetErrorHandling(false);
  tz::USE(path, nullptr, 0);
  tz::GO(100);
  tz::SKIP(1);
  ASSERT_EQ(Nr(), 101);
  ASSERT_EQ(::truncate(path.c_str(), offset(200) + 7), 0);
  tz::GO(198);
  tz::SKIP(1);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(Nr(), 199);
  tz::SKIP(1);  // cut in the middle
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 213);
  tz::GO(198);
  tz::SKIP(1);
  for (int lost : {201, 202}) {  // wholly behind the end, on the file's last page
    tz::GO(lost);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 213) << lost;
  }
}

}  // namespace
