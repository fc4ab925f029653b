// Files written whole: a pack, a create and a delimited export either replace their target
// completely or leave everything as it was, whichever step fails; a temporary file left by
// a killed writer goes away when the table is opened again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "dbase/navigation.h"
#include "dbase/new_file.h"
#include "dbase/table_open.h"
#include "dbase/transfer.h"
#include "table_fixture.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;

enum class Step { None, Create, Write, ShortWrite, Sync, Rename };

// Fails the first call of one step and records what was called, in order.
class StepIo : public tz::FileIo {
 public:
  explicit StepIo(Step fail, int nth = 1) : fail_(fail), nth_(nth) { tz::SetFileIo(this); }
  ~StepIo() override { tz::SetFileIo(nullptr); }

  int CreateUnique(std::string& templ) override {
    calls.push_back("create");
    if (Hit(Step::Create)) return Refuse(EACCES);
    return tz::FileIo::CreateUnique(templ);
  }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    calls.push_back("write");
    if (Hit(Step::ShortWrite) && n > 1) {
      short_pending_ = true;
      return tz::FileIo::PWrite(fd, buf, n / 2, off);
    }
    if (short_pending_ || Hit(Step::Write)) {
      short_pending_ = false;
      return Refuse(ENOSPC);
    }
    return tz::FileIo::PWrite(fd, buf, n, off);
  }
  int FSync(int fd) override {
    struct stat st {};
    ::fstat(fd, &st);
    calls.push_back(S_ISDIR(st.st_mode) ? "sync directory" : "sync file");
    if (!S_ISDIR(st.st_mode) && Hit(Step::Sync)) return Refuse(EIO);
    return tz::FileIo::FSync(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    calls.push_back("rename");
    if (Hit(Step::Rename)) return Refuse(EXDEV);
    return tz::FileIo::Rename(from, to);
  }

  bool hit() const { return hit_; }
  std::vector<std::string> calls;

 private:
  bool Hit(Step s) {
    if (s != fail_ || hit_ || ++seen_ < nth_) return false;
    hit_ = true;
    return true;
  }
  static int Refuse(int err) {
    errno = err;
    return -1;
  }
  Step fail_;
  int nth_, seen_ = 0;
  bool hit_ = false;
  bool short_pending_ = false;
};

using Snapshot = std::map<std::string, Bytes>;

Snapshot TakeSnapshot(const std::filesystem::path& dir) {
  Snapshot s;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    s[e.path().filename().string()] = ReadFileBytes(e.path().string());
  return s;
}

class NewFileTest : public EngineTest {
 protected:
  // Half the records deleted, so that a pack changes the file.
  void MakeData() {
    std::vector<std::string> recs;
    for (int i = 0; i < 300; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%c%5d", i % 2 ? '*' : ' ', i);
      recs.push_back(buf);
    }
    WriteFileBytes(Path("t.dbf"), MakeTable(0x03, {{"NR", 'N', 5, 0}}, recs));
    WriteFileBytes(Path("new.dbf"), {'o', 'l', 'd', ' ', 't'});
    WriteFileBytes(Path("new.dbt"), {'o', 'l', 'd', ' ', 'm'});
    WriteFileBytes(Path("out.txt"), {'o', 'l', 'd'});
    ::chmod(Path("t.dbf").c_str(), 0640);
  }
};

struct Operation {
  const char* name;
  std::function<bool(const std::string& dir)> run;  // true: reported success
};

const Operation kOperations[] = {
    {"pack",
     [](const std::string& d) {
       tz::USE(d + "/t.dbf" + " EXCLUSIVE", nullptr, 0);
       return tz::Pack();
     }},
    {"create with memo",
     [](const std::string& d) {
       const tz::FieldDef defs[] = {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 0, 0}};
       tz::WorkArea a;
       return tz::CreateDBF(a, d + "/new.dbf", defs);
     }},
    {"delimited export",
     [](const std::string& d) {
       tz::USE(d + "/t.dbf" + " EXCLUSIVE", nullptr, 0);
       tz::CopyToDelimited(d + "/out.txt");
       return DbfEngineConfig.LastErrorCode == 0;
     }},
};

TEST_F(NewFileTest, AFailingStepLeavesEveryFileAsItWas) {
  tz::SetErrorHandling(false);
  const std::pair<Step, const char*> steps[] = {{Step::Create, "create"},
                                                {Step::Write, "write"},
                                                {Step::ShortWrite, "short write"},
                                                {Step::Sync, "sync"},
                                                {Step::Rename, "rename"}};
  for (const Operation& op : kOperations) {
    for (const auto& [step, step_name] : steps) {
      SCOPED_TRACE(std::string(op.name) + ", failing " + step_name);
      MakeData();
      const Snapshot before = TakeSnapshot(dir);
      DbfEngineConfig.LastErrorCode = 0;
      bool ok;
      {
        StepIo io(step);
        ok = op.run(dir.string());
        EXPECT_TRUE(io.hit());
      }
      EXPECT_FALSE(ok);
      EXPECT_NE(DbfEngineConfig.LastErrorCode, 0);
      // Byte for byte as before, and no temporary file beside them.
      EXPECT_EQ(TakeSnapshot(dir), before);
      if (tz::Current() != nullptr) {
        EXPECT_EQ(tz::RecCount(), 300);  // the area still works on the old table
        tz::CloseArea();
      }
      EXPECT_EQ(TakeSnapshot(dir), before);
    }
  }
}

// The memo file is in place before the table: when the table's rename then fails, the old
// memo file must come back beside the old table.
TEST_F(NewFileTest, CreateWhoseTableFailsLastPutsTheOldMemoFileBack) {
  tz::SetErrorHandling(false);
  MakeData();
  const Snapshot before = TakeSnapshot(dir);
  {
    StepIo io(Step::Rename, 2);
    EXPECT_FALSE(kOperations[1].run(dir.string()));
    EXPECT_TRUE(io.hit());
  }
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 101);
  EXPECT_EQ(TakeSnapshot(dir), before);
}

// The content reaches the disk before the rename, and the rename before success.
TEST_F(NewFileTest, FileFlushedBeforeItsRenameAndTheDirectoryAfter) {
  tz::SetErrorHandling(false);
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    MakeData();
    StepIo io(Step::None);
    ASSERT_TRUE(op.run(dir.string()));
    std::vector<std::string> tail;
    for (const std::string& c : io.calls)
      if (c != "write") tail.push_back(c);
    // A create with memo delivers two files: the memo file first, then the table.
    const std::vector<std::string> one = {"create", "sync file", "rename", "sync directory"};
    std::vector<std::string> expected = one;
    if (std::string(op.name) == "create with memo") {
      expected = {"create",         "create",    "sync file", "rename",
                  "sync directory", "sync file", "rename",    "sync directory"};
    }
    EXPECT_EQ(tail, expected);
    tz::CloseArea();
  }
  // The packed table kept its permission bits.
  struct stat st {};
  ASSERT_EQ(::stat(Path("t.dbf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Temporary files left beside a table by a killed program are removed when the table is
// opened; one whose writer is alive (it holds its lock) stays.
TEST_F(NewFileTest, OpeningRemovesLeftoversOfDeadWritersOnly) {
  MakeData();
  const std::string prefix = NewFilePrefix(Path("t.dbf"));
  const std::string dead = prefix + "a1b2c3";
  WriteFileBytes(dead, {1, 2, 3});
  AtomicFileWriter live;
  ASSERT_TRUE(live.Open(Path("t.dbf")));
  // Another table's leftover goes as well (that table may never be created again); a name
  // that only begins like one is not ours.
  const std::string other = NewFilePrefix(Path("u.dbf")) + "zzzzzz";
  const std::string longer = prefix + "a1b2c3d";
  WriteFileBytes(other, {1});
  WriteFileBytes(longer, {1});

  tz::USE(Path("t.dbf"), nullptr, 0);
  ASSERT_NE(tz::Current(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(live.TempPath()));
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_TRUE(std::filesystem::exists(longer));
  tz::CloseArea();

  // The live writer still delivers.
  ASSERT_TRUE(live.Write("x"));
  ASSERT_TRUE(live.Commit());
  EXPECT_EQ(ReadFileBytes(Path("t.dbf")), (Bytes{'x'}));

  // A create of a table with memo file killed half-way leaves the memo file's new file.
  const tz::FieldDef defs[] = {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 0, 0}};
  tz::WorkArea created;
  ASSERT_TRUE(tz::CreateDBF(created, Path("m.dbf"), defs));
  const std::string dead_memo = NewFilePrefix(Path("m.dbt")) + "Zz09aa";
  WriteFileBytes(dead_memo, {1});
  tz::USE(Path("m.dbf"), nullptr, 0);
  ASSERT_NE(tz::Current(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dead_memo));
  tz::CloseArea();
}

// A create killed after delivering its new memo file but before its table leaves the old
// table beside the new memo file, with the old memo file under its second name. The next
// open puts the old memo file back; beside a table that was replaced it drops it; while a
// live create holds it, it stays.
TEST_F(NewFileTest, OpeningFinishesACreateKilledBetweenMemoAndTable) {
  const tz::FieldDef defs[] = {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 0, 0}};
  tz::WorkArea created;
  ASSERT_TRUE(tz::CreateDBF(created, Path("m.dbf"), defs));
  const std::string memo = Path("m.dbt");
  // The new memo file is the empty one the create wrote; the old one holds a memo block more.
  const Bytes new_memo = ReadFileBytes(memo);
  Bytes old_memo = new_memo;
  old_memo.resize(new_memo.size() + 512, 'o');
  struct stat st {};
  ASSERT_EQ(::stat(Path("m.dbf").c_str(), &st), 0);
  const std::string this_table = tz::KeptMemoPrefix(memo) + std::to_string(st.st_ino);
  const std::string other_table = tz::KeptMemoPrefix(memo) + std::to_string(st.st_ino + 1);

  struct Case {
    const char* what;
    std::string kept;
    bool live;
    Bytes memo_after;
  };
  const Case cases[] = {
      {"table not replaced", this_table, false, old_memo},
      {"table replaced", other_table, false, new_memo},
      {"create still running", this_table, true, new_memo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(c.kept, old_memo);
    std::filesystem::remove(memo);
    WriteFileBytes(memo, new_memo);
    const int fd = c.live ? ::open(c.kept.c_str(), O_RDWR) : -1;
    if (c.live) {
      ASSERT_TRUE(TakeWriterLock(fd));
    }
    tz::USE(Path("m.dbf"), nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
    tz::CloseArea();
    EXPECT_EQ(ReadFileBytes(memo), c.memo_after);
    EXPECT_EQ(std::filesystem::exists(c.kept), c.live);
    if (fd >= 0) ::close(fd);
    std::filesystem::remove(c.kept);
  }
}

// Without the lock convention a live writer cannot be told from a dead one: nothing is
// removed, and no lock is taken on the new file.
TEST_F(NewFileTest, WithoutLockingNoLeftoverIsTouched) {
  MakeData();
  DbfEngineConfig.LockingEnabled = 0;
  const std::string dead = NewFilePrefix(Path("t.dbf")) + "a1b2c3";
  WriteFileBytes(dead, {1, 2, 3});
  tz::USE(Path("t.dbf"), nullptr, 0);
  ASSERT_NE(tz::Current(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(dead));

  tz::NewFile f;
  ASSERT_EQ(f.Create(Path("x.dbf")), 0);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kWriterLockOffset;
  fl.l_len = 1;
  // The temporary file carries no lock.
  std::string temp;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(".x.dbf.new~", 0) == 0) temp = e.path().string();
  ASSERT_FALSE(temp.empty());
  const int tfd = ::open(temp.c_str(), O_RDWR);
  EXPECT_EQ(::fcntl(tfd, F_OFD_GETLK, &fl), 0);
  EXPECT_EQ(fl.l_type, F_UNLCK);
  ::close(tfd);
  f.Discard();
}

}  // namespace
