#include <gtest/gtest.h>

#include "dataset_fixture.h"
#include "dbase-dataset/tz_file_dataset.h"
#include "dbase/engine_str.h"
#include "dbase/record_lock.h"
#include "dbase/search.h"
#include "dbase/table_open.h"
#include "tests/dbase/process_helper.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tzds::DataSetState;
using tzds::EDatasetError;

// The file dataset with its four locked writes reachable from the test.
class Dbf : public tzds::TTzDbf {
 public:
  explicit Dbf(std::string name) { Name = std::move(name); }
  ~Dbf() override {
    try {
      Close();
    } catch (...) {
    }
  }
  using TTzFileDataSet::s_AppendWithLock;
  using TTzFileDataSet::s_DeleteWithLock;
  using TTzFileDataSet::s_ReplaceWithLock;
  using TTzFileDataSet::s_RestoreWithLock;
};

// Counts the writes that land on one file offset.
class WriteCounter : public tz::FileIo {
 public:
  explicit WriteCounter(off_t at) : at_(at) { tz::SetFileIo(this); }
  ~WriteCounter() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t offset) override {
    if (offset == at_) ++writes;
    return tz::FileIo::PWrite(fd, buf, n, offset);
  }
  int writes = 0;

 private:
  off_t at_;
};

// Names table "n.dbf": header 65 bytes, records of 5 bytes.
constexpr off_t kRecord2 = 65 + 5;

class FileDataSetTest : public DataSetTest {
 protected:
  // Another process holding the record lock of record n (0: the append lock) of the table.
  static std::unique_ptr<Child> HoldLock(const std::string& path, int n) {
    return std::make_unique<Child>([path, n] {
      tz::Select(1);
      tz::USE(path + " ALIAS HOLDER", nullptr, 0);
      if (tz::DbfEngineConfig.LastErrorCode != 0) return 0;
      if (n == 0) return tz::ALock() ? 1 : 0;
      tz::GO(n);
      return tz::RLock() ? 1 : 0;
    });
  }
  // Whether another process gets the file lock: no lock of ours is left.
  static bool OtherTakesTheFileLock(const std::string& path) {
    Child other([path] {
      tz::Select(1);
      tz::USE(path + " ALIAS OTHER", nullptr, 0);
      return tz::FLock() ? 1 : 0;
    });
    return other.Result() == 1;
  }
  // The table opened shared in a file dataset.
  static std::unique_ptr<Dbf> OpenShared(const std::string& path, bool read_only = false) {
    auto ds = std::make_unique<Dbf>("T");
    ds->ReadOnly = read_only;
    ds->SetDbfFileName(path);
    ds->Open();
    return ds;
  }
};

TEST_F(FileDataSetTest, OpensSharedUnderItsTrimmedNameAsAlias) {
  Dbf ds(" Tab ");
  ds.SetDbfFileName(MakeNames(2));
  ds.Open();
  tz::Select(ds.WorkArea());
  EXPECT_EQ(tz::Current()->Alias, "TAB");
  EXPECT_FALSE(tz::Current()->Exclusive);
  ds.SetExclusive(true);
  ASSERT_TRUE(ds.Active());
  tz::Select(ds.WorkArea());
  EXPECT_TRUE(tz::Current()->Exclusive);
  EXPECT_EQ(ds.RecCount(), 2);
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetTest, CreatesAMissingTableFromItsFieldLines) {
  ScriptedPromptUi ui;
  Dbf ds("T");
  ds.SetDbfFileName(Path("neu.dbf"));
  ds.DbfFields = {"NAME, C, 8, 0", "WERT, N, 6, 2"};
  ds.Open();
  EXPECT_EQ(ds.FieldCount(), 2);
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetTest, ATableThatCannotBeCreatedIsReportedAndTheOpenFails) {
  ScriptedPromptUi ui;
  Dbf ds("T");
  ds.SetDbfFileName(Path("neu.dbf"));
  ds.DbfFields = {"NAME, C, 8"};  // a line without decimals
  const std::string report = HaltOf([&] { ds.Open(); });  // USE's own error
  EXPECT_NE(report.find("Datei nicht gefunden"), std::string::npos) << report;
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ui.Messages(),
            (std::vector<std::string>{"Konnte \"" + Path("neu.dbf") + "\" nicht erzeugen", report}));
}

TEST_F(FileDataSetTest, WithoutCreateIfNotFoundAMissingTableIsNotCreated) {
  ScriptedPromptUi ui;
  Dbf ds("T");
  ds.CreateIfNotFound = false;
  ds.SetDbfFileName(Path("neu.dbf"));
  ds.DbfFields = {"NAME, C, 8, 0"};
  const std::string report = HaltOf([&] { ds.Open(); });
  EXPECT_NE(report.find("Datei nicht gefunden"), std::string::npos) << report;
  EXPECT_FALSE(tz::FileExistsStr(Path("neu.dbf")));
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{report});  // the halt's box alone
}

TEST_F(FileDataSetTest, OpenSettingsApplyToTheOpenAndAreRestoredOnEveryPath) {
  // Three records on disk under a header that promises five: only the repair request opens
  // the table for writing; without it the open warns and keeps it read-only.
  std::vector<std::string> recs = {" r1  ", " r2  ", " r3  "};
  WriteFileBytes(Path("fix.dbf"), MakeTable(0x03, {{"NAME", 'C', 4, 0}}, recs, 5));
  struct {
    const char* label;
    bool fix, read_only, exclusive;
    int warned;  // -1: not looked at
    std::uint16_t mode;
  } cases[] = {
      {"shared", false, false, false, -1, tz::kModeReadWriteShared},
      {"exclusive", false, false, true, 1, tz::kModeReadWriteExclusive},
      {"exclusive, count fixed", true, false, true, 0, tz::kModeReadWriteExclusive},
      {"read-only shared", false, true, false, -1, tz::kModeReadOnlyShared},
      {"read-only exclusive, count fixed", true, true, true, 0, tz::kModeReadOnlyExclusive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    tz::DbfEngineConfig.FixRecCountOnOpen = 0;
    tz::DbfEngineConfig.ReadOnlyOpenMode = 0xFFFF;
    ScriptedPromptUi ui;
    Dbf ds("T");
    ds.AutoFixRecCount = c.fix;
    ds.ReadOnly = c.read_only;
    ds.SetExclusive(c.exclusive);
    ds.SetDbfFileName(Path("fix.dbf"));
    ds.Open();
    tz::Select(ds.WorkArea());
    if (c.warned >= 0) {
      EXPECT_EQ(ds.RecCount(), 3);
      EXPECT_EQ(tz::Current()->ReadOnly, c.warned == 1);
      EXPECT_EQ(ui.Messages().size(), static_cast<std::size_t>(c.warned));
    }
    EXPECT_EQ(tz::Current()->FileMode, c.mode);
    EXPECT_EQ(tz::DbfEngineConfig.FixRecCountOnOpen, 0);
    EXPECT_EQ(tz::DbfEngineConfig.ReadOnlyOpenMode, 0xFFFF);
    ds.Close();
  }
  // A failed open leaves both as they were.
  tz::DbfEngineConfig.FixRecCountOnOpen = 0;
  tz::DbfEngineConfig.ReadOnlyOpenMode = 0xFFFF;
  Dbf missing("T");
  missing.CreateIfNotFound = false;
  missing.AutoFixRecCount = true;
  missing.ReadOnly = true;
  missing.SetDbfFileName(Path("none.dbf"));
  EXPECT_NE(HaltOf([&] { missing.Open(); }), "");
  EXPECT_EQ(tz::DbfEngineConfig.FixRecCountOnOpen, 0);
  EXPECT_EQ(tz::DbfEngineConfig.ReadOnlyOpenMode, 0xFFFF);
}

TEST_F(FileDataSetTest, AFailedPostLockRaisesStaysInEditAndWritesNothing) {
  const std::string path = MakeNames(3);
  auto opened = OpenShared(path);
  Dbf& ds = *opened;
  auto holder = HoldLock(path, 2);
  ASSERT_EQ(holder->Result(), 1);
  const Bytes before = ReadFileBytes(path);
  int events = 0;
  ds.OnRLockFailedOnPost = [&](tzds::TDataSet& sender, bool& retry) {
    EXPECT_EQ(&sender, &ds);
    EXPECT_FALSE(retry);
    ++events;
  };
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NAME").SetAsString("neu");
  try {
    ds.Post();
    ADD_FAILURE() << "Post did not raise";
  } catch (const EDatasetError& e) {
    EXPECT_STREQ(e.what(), "Sperren fehlgeschlagen [Post]");
  }
  EXPECT_EQ(events, 1);
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "neu");
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetTest, ARetryThatOutlastsTheForeignLockWritesOnce) {
  const std::string path = MakeNames(3);
  auto opened = OpenShared(path);
  Dbf& ds = *opened;
  auto holder = HoldLock(path, 2);
  ASSERT_EQ(holder->Result(), 1);
  int events = 0;
  ds.OnRLockFailedOnPost = [&](tzds::TDataSet&, bool& retry) {
    if (++events == 3) holder->Release();
    retry = true;
  };
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NAME").SetAsString("neu");
  WriteCounter counter(kRecord2);
  ds.Post();
  EXPECT_EQ(events, 3);
  EXPECT_EQ(counter.writes, 1);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(tz::Peek(1, 2), "neu ");
  // The lock was released after the write.
  tz::Select(ds.WorkArea());
  EXPECT_FALSE(tz::IsLocked(2));
  EXPECT_TRUE(halts.empty());
}

// Calls `on_ask` while a Ja/Nein question is open, before its scripted answer.
class AskingUi : public ScriptedPromptUi {
 public:
  std::optional<bool> AskJaNein(std::string_view prompt, bool ja_preselected) override {
    if (on_ask) on_ask();
    return ScriptedPromptUi::AskJaNein(prompt, ja_preselected);
  }
  std::function<void()> on_ask;
};

// Two programs edit one record: A begins its edit, B changes the record and posts, then A
// posts. A is asked ("Nein" preselected) and nobody's change goes unseen: Ja writes A's
// record, Nein keeps B's and drops A's edit, no answer (no user) keeps B's and says so. The
// record is not locked while A edits or decides (B writes meanwhile).
TEST_F(FileDataSetTest, APostOverARecordChangedElsewhereAsksFirst) {
  struct {
    const char* label;
    std::vector<std::optional<bool>> answers;  // one per question
    bool again;                                // B writes once more while A decides
    bool batch;                                // the program's prompt layer without a user
    const char* stored;
  } cases[] = {
      {"Ja", {true}, false, false, "aaa "},
      {"Nein", {false}, false, false, "bbb "},
      {"no answer", {std::nullopt}, false, false, "bbb "},
      {"no user", {}, false, true, "bbb "},
      {"changed again while asked", {true, true}, true, false, "aaa "},
  };
  const std::string question(tzds::kChangedElsewhereQuestion);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = MakeNames(3);
    auto a_opened = OpenShared(path);
    Dbf& a = *a_opened;
    Dbf b("B");
    b.SetDbfFileName(path);
    b.Open();
    auto write_b = [&b](const char* text) {
      b.SetRecNo(2);
      b.Edit();
      b.FieldByName("NAME").SetAsString(text);
      b.Post();
    };
    AskingUi ui;
    for (const auto& answer : c.answers) ui.Queue(Answer::JaNein(answer));
    int asked = 0;
    ui.on_ask = [&] {
      if (++asked == 1 && c.again) write_b("ccc");
    };

    a.SetRecNo(2);
    a.Edit();
    a.FieldByName("NAME").SetAsString("aaa");
    write_b("bbb");  // the record is free while A edits
    EXPECT_EQ(tz::Peek(1, 2), "bbb ");
    if (c.batch) {
      SetPromptUi(nullptr);
      ::testing::internal::CaptureStderr();
    }
    a.Post();
    if (c.batch) {
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("von einem anderen Programm ge"), std::string::npos) << err;
      EXPECT_NE(err.find("nicht gespeichert"), std::string::npos) << err;
    }
    EXPECT_EQ(tz::Peek(1, 2), c.stored);
    EXPECT_EQ(a.State(), DataSetState::Browse);
    EXPECT_EQ(a.FieldByName("NAME").AsString(), std::string(c.stored, 3));
    EXPECT_EQ(asked, static_cast<int>(c.answers.size()));
    for (const auto& e : ui.events) {
      if (e.kind == "message") {
        EXPECT_EQ(e.text, std::string(tzds::kChangedElsewhereKept));
        continue;
      }
      EXPECT_EQ(e.kind, "janein");
      EXPECT_EQ(e.text, question);
      EXPECT_EQ(e.preselected, 0);  // Nein
    }
    const bool reported = !c.answers.empty() && !c.answers.back().has_value();
    EXPECT_EQ(ui.Messages().size(), reported ? 1u : 0u);
    tz::Select(a.WorkArea());
    EXPECT_FALSE(tz::IsLocked(2));
    EXPECT_TRUE(OtherTakesTheFileLock(path));
    EXPECT_TRUE(halts.empty());
  }
}

// A post over a record nobody else changed asks nothing; nor does one whose edit began after
// the other program's change.
TEST_F(FileDataSetTest, APostOverAnUnchangedRecordAsksNothing) {
  const std::string path = MakeNames(3);
  auto a_opened = OpenShared(path);
  Dbf& a = *a_opened;
  Dbf b("B");
  b.SetDbfFileName(path);
  b.Open();
  ScriptedPromptUi ui;
  b.SetRecNo(2);
  b.Edit();
  b.FieldByName("NAME").SetAsString("bbb");
  b.Post();
  a.SetRecNo(2);
  a.Edit();
  EXPECT_EQ(a.FieldByName("NAME").AsString(), "bbb");
  a.FieldByName("NAME").SetAsString("aaa");
  a.Post();
  // B's record in memory is older than the file now: a fresh edit reads it anew.
  b.Edit();
  b.FieldByName("NAME").SetAsString("ccc");
  b.Post();
  EXPECT_EQ(tz::Peek(1, 2), "ccc ");
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(FileDataSetTest, FailedLocksOnInsertDeleteAndRestoreRaiseAndChangeNothing) {
  struct {
    const char* label;
    const char* deleted;
    int lock;  // 0: append lock
    const char* text;
  } cases[] = {
      {"insert", "", 0, "Sperren fehlgeschlagen [Insert]"},
      {"delete", "", 2, "Sperren fehlgeschlagen [Delete]"},
      {"restore", " *", 2, "Sperren fehlgeschlagen [Restore]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = MakeNames(3, c.deleted);
    auto opened = OpenShared(path);
    Dbf& ds = *opened;
    auto holder = HoldLock(path, c.lock);
    ASSERT_EQ(holder->Result(), 1);
    const Bytes before = ReadFileBytes(path);
    int events = 0;
    const tzds::TTzLockFailedEvent count = [&](tzds::TDataSet&, bool&) { ++events; };
    ds.OnALockFailedOnInsert = ds.OnRLockFailedOnDelete = ds.OnRLockFailedOnRestore = count;
    DataSetState expected = DataSetState::Browse;
    try {
      if (c.lock == 0) {
        ds.Append();
        ds.FieldByName("NAME").SetAsString("neu");
        expected = DataSetState::Insert;
        ds.Post();
      } else {
        ds.SetRecNo(2);
        if (c.deleted[0] == '\0')
          ds.Delete();
        else
          ds.SetDeleted(false);
      }
      ADD_FAILURE() << "no error";
    } catch (const EDatasetError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(events, 1);
    EXPECT_EQ(ds.State(), expected);
    EXPECT_EQ(ReadFileBytes(path), before);
    if (expected == DataSetState::Insert) ds.Cancel();
  }
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetTest, AReadOnlyDatasetTakesNoLockAndWritesNothing) {
  const std::string path = MakeNames(3, " *");
  auto opened = OpenShared(path, true);
  Dbf& ds = *opened;
  // A foreign lock on record 2 and the append lock: any lock attempt would fire an event.
  auto record = HoldLock(path, 2);
  ASSERT_EQ(record->Result(), 1);
  int events = 0;
  const tzds::TTzLockFailedEvent count = [&](tzds::TDataSet&, bool&) { ++events; };
  ds.OnALockFailedOnInsert = ds.OnRLockFailedOnDelete = ds.OnRLockFailedOnPost =
      ds.OnRLockFailedOnRestore = count;
  const Bytes before = ReadFileBytes(path);
  ds.SetRecNo(2);
  ds.s_ReplaceWithLock();
  ds.s_DeleteWithLock();
  ds.s_RestoreWithLock();
  ds.SetDeleted(false);
  record.reset();
  auto append = HoldLock(path, 0);
  ASSERT_EQ(append->Result(), 1);
  ds.s_AppendWithLock();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_THROW(ds.Edit(), EDatasetError);
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetTest, WritesUnderLocksWhenNobodyElseHoldsThem) {
  const std::string path = MakeNames(3);
  auto opened = OpenShared(path);
  Dbf& ds = *opened;
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NAME").SetAsString("neu");
  ds.Post();
  ds.Append();
  ds.FieldByName("NAME").SetAsString("vier");
  ds.Post();
  ds.SetRecNo(1);
  ds.Delete();
  ds.SetRecNo(1);
  ASSERT_TRUE(ds.Deleted());
  ds.SetDeleted(false);
  EXPECT_EQ(ds.RecCount(), 4);
  EXPECT_EQ(tz::Peek(1, 2), "neu ");
  EXPECT_EQ(tz::Peek(1, 4), "vier");
  EXPECT_FALSE(ds.Deleted());
  EXPECT_TRUE(OtherTakesTheFileLock(path));
  EXPECT_TRUE(halts.empty());
}

// A dataset destroyed in the middle of an edit whose Cancel is refused, on a table that can
// no longer be written: nothing leaves its destructor. The refusal, the first failure, is the
// halt that the command's entry point ends; the table is closed all the same.
TEST_F(FileDataSetTest, ADestructorLetsNoFailureOutAndTheEntryPointEndsTheProgram) {
  ScriptedPromptUi ui;
  auto ds = std::make_unique<tzds::TTzDbf>();
  ds->Name = "T";
  ds->SetExclusive(true);
  ds->SetDbfFileName(MakeNames(3));
  ds->Open();
  ds->Append();  // collected: the close has to write it
  ds->FieldByName("NAME").SetAsString("vier");
  ds->Post();
  const std::uint8_t area = ds->WorkArea();
  ds->SetRecNo(1);
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("neu");
  ds->BeforeCancel = [](tzds::TDataSet&) { throw EDatasetError("Abbrechen abgelehnt"); };
  {
    FailingFiles io;
    EXPECT_FALSE(Command([&] { ds.reset(); }));
  }
  EXPECT_EQ(ds, nullptr);
  EXPECT_EQ(tz::WorkAreas[area], nullptr);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "Programm angehalten.");
  EXPECT_EQ(ui.events[0].text, "Abbrechen abgelehnt");
}

TEST_F(FileDataSetTest, PeekLocksAndDelimitedTransfer) {
  const std::string path = MakeNames(3);
  auto opened = OpenShared(path);
  Dbf& ds = *opened;
  ds.SetRecNo(2);
  EXPECT_EQ(ds.Peek(1, 3), "r3  ");
  EXPECT_EQ(ds.GetRecNo(), 2);
  ds.CopyToDelimited(Path("out.txt"));
  EXPECT_EQ(ds.GetRecNo(), 2);
  tz::Select(ds.WorkArea());
  EXPECT_EQ(tz::RecNo(), 2);
  // The import into a shared table runs under the file lock.
  ASSERT_TRUE(ds.FLock());
  ds.AppendFromDelimited(Path("out.txt"));
  EXPECT_EQ(ds.RecCount(), 6);
  ds.UnLock();
  EXPECT_TRUE(ds.ALock());
  ds.UnLock();
  EXPECT_TRUE(OtherTakesTheFileLock(path));
  EXPECT_TRUE(halts.empty());
}

}  // namespace
}  // namespace tz_test
