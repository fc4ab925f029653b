/*
 * Tests how a work area moves through a table and changes it: record moves, deleted records,
 * locks, appends, packing, reopening, index hooks and relations. Most tests write a small table
 * byte by byte, open it with USE and then check position, field values, error codes and sometimes
 * the file itself. The engine acts on the currently selected area, so the order of Select, USE and
 * the moves matters. Tests that read an error after it happens switch error handling off first,
 * since an error would otherwise halt. Child processes play the other programs sharing a table.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "base/codepage.h"
#include "dbase/engine_hooks.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/table_open.h"
#include "process_helper.h"
#include "table_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;

// Builds tables of one four-character field. Such a file has a header of 65 bytes (32, plus 32 for
// the field, plus 1), then 5 bytes a record: the deletion flag and the name. The byte offsets in
// the tests rest on this.
class NavigationTest : public EngineTest {
 protected:
  // Five records NAME C(4); `deleted` marks some of them.
  std::string MakeFive(const std::string& deleted = "     ") {
    // The flag string is indexed for all five records, so it needs at least five characters; '*'
    // marks a record deleted, any other character leaves it live.
    std::vector<std::string> recs;
    const char* names[] = {"eins", "zwei", "drei", "vier", "fuen"};
    for (int i = 0; i < 5; ++i)
      recs.push_back(std::string(1, deleted[i] == '*' ? '*' : ' ') + names[i]);
    WriteFileBytes(Path("n.dbf"), MakeTable(0x03, {{"NAME", 'C', 4, 0}}, recs));
    return Path("n.dbf");
  }
  // A character field in the typed record is a length byte followed by the text. The name may have
  // at most 4 characters, as nothing here checks it against the field. The file changes only with
  // a later Append or Replace.
  void SetName(const std::string& name) {
    std::uint8_t* slot = tz::FieldAddress(1);
    slot[0] = static_cast<std::uint8_t>(name.size());
    std::memcpy(slot + 1, name.data(), name.size());
  }
  // Needs an open area, because the pointer is dereferenced unchecked.
  tz::WorkArea& A() { return *tz::Current(); }
};

TEST_F(NavigationTest, SkipPastTheEndAndBack) {
  tz::USE(MakeFive() + " EXCLUSIVE", nullptr, 0);
  EXPECT_EQ(tz::RecNo(), 1);
  tz::GO(4);
  // Record 4 plus 2 is past the last record, so the area stops at 6, one behind the 5 records,
  // with blank fields. Reaching that place is no error; trying to go on from it is, as the next
  // SKIP shows.
  tz::SKIP(2);  // from the second-last past the end
  EXPECT_EQ(tz::RecNo(), 6);
  EXPECT_TRUE(tz::dEOF());
  EXPECT_EQ(tz::SField(1), "    ");
  EXPECT_TRUE(halts.empty());
  tz::SetErrorHandling(false);
  tz::SKIP(1);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 212);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Datenbank \"" + Path("n.dbf") + "\" ist hinter EOF. [SKIP]");
  // From behind the end, one step back lands on the last record.
  tz::SKIP(-1);
  EXPECT_EQ(tz::RecNo(), 5);
  EXPECT_EQ(tz::SField(1), "fuen");
  tz::GoTop();
  tz::SKIP(-1);
  EXPECT_EQ(tz::RecNo(), 1);
  EXPECT_TRUE(tz::dBOF());
  // Cleared by hand, so that a report from the next SKIP would be seen.
  DbfEngineConfig.LastErrorCode = 0;
  tz::SKIP(-1);  // nothing, no report
  EXPECT_EQ(tz::RecNo(), 1);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  tz::GoBottom();
  EXPECT_EQ(tz::SField(1), "fuen");
}

TEST_F(NavigationTest, HiddenDeletedRecords) {
  // Only record 4 is live. With deleted records hidden, both ends of the table lead to it, and
  // skipping forward passes over record 5 to the end.
  tz::USE(MakeFive("*** *") + " EXCLUSIVE", nullptr, 0);
  EXPECT_FALSE(tz::SetIgnoreDel(true));
  tz::GoTop();
  EXPECT_EQ(tz::RecNo(), 4);
  tz::SKIP(1);
  EXPECT_TRUE(tz::dEOF());
  tz::GoBottom();
  EXPECT_EQ(tz::RecNo(), 4);
  // No visible record comes before 4, so the area stays there and just reports the beginning of
  // the file.
  tz::SKIP(-1);
  EXPECT_EQ(tz::RecNo(), 4);
  EXPECT_TRUE(tz::dBOF());
  tz::CloseArea();

  tz::USE(MakeFive("*****") + " EXCLUSIVE", nullptr, 0);
  tz::SetIgnoreDel(true);
  tz::GoTop();
  EXPECT_TRUE(tz::dEOF());
  // With every record hidden there is nowhere to stand, and the area reports both ends at once, as
  // an empty table does.
  EXPECT_TRUE(tz::dBOF());
  tz::GoBottom();
  EXPECT_TRUE(tz::dEOF() && tz::dBOF());
}

TEST_F(NavigationTest, GoOutOfRangeAndRawGo) {
  tz::USE(MakeFive() + " EXCLUSIVE", nullptr, 0);
  tz::SetErrorHandling(false);
  // Both sides of the valid range 1..5 end in the same place, behind the last record, and not at
  // the record the area had before.
  for (int n : {0, 6}) {
    tz::GO(n);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 212);
    EXPECT_EQ(tz::RecNo(), 6);
    EXPECT_TRUE(tz::dEOF());
  }
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Ung\xFCltige Datensatznr. = 6 Datenbank \"" + Path("n.dbf") + "\" [GO]");
  tz::GO(2);
  // The raw move may go to the place behind the records without a report, where GO(6) gives error
  // 212. The code read below is 0 although the loop left 212, so a successful move clears it.
  tz::Dbf4RawGo(6);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_TRUE(tz::dEOF());
  EXPECT_EQ(tz::SField(1), "    ");
}

TEST_F(NavigationTest, EmptyTable) {
  const tz::FieldDef defs[] = {{"NAME", 'C', 4, 0}};
  tz::WorkArea w;
  // The creation uses a work area of its own; the USE that follows opens the file in the selected
  // one.
  ASSERT_TRUE(tz::CreateDBF(w, Path("e.dbf"), defs));
  tz::USE(Path("e.dbf"), nullptr, 0);
  EXPECT_TRUE(tz::dEOF() && tz::dBOF());
  tz::GoTop();
  // An empty table has no first record, so the record number is 0.
  EXPECT_EQ(tz::RecNo(), 0);
  tz::SetErrorHandling(false);
  tz::SKIP(1);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Datenbank \"" + Path("e.dbf") + "\" ist leer. [SKIP]");
  EXPECT_TRUE(tz::Pack());
}

TEST_F(NavigationTest, UpdatesNeedTheirLocks) {
  tz::USE(MakeFive(), nullptr, 0);
  tz::SetErrorHandling(false);
  tz::GO(2);
  // This locks record 2 only. An append needs the file or append lock and is refused with the
  // count unchanged, and the lock does not help record 3 either.
  tz::RLock();
  SetName("neu");
  tz::Append();
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 5);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Datei mu\xDF gesperrt sein zum Anh\xE4ngen: " + Path("n.dbf") + " [APPEND]");
  EXPECT_EQ(tz::RecCount(), 5);
  tz::GO(3);
  tz::Replace();
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 1200);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Record #3 in " + Path("n.dbf") + " [REPLACE]");
  tz::DeleteRec();
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            Path("n.dbf") + " Datensatz nicht gesperrt [DeleteRec]");
  tz::Unlock();
  ASSERT_TRUE(tz::ALock());
  tz::DeleteRec();  // the append lock does not cover a record
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 1200);
  SetName("neu");
  tz::Append();
  // The append succeeds under the append lock that was too little for the deletion just before:
  // each kind of change asks for its own lock.
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(tz::RecNo(), 6);
  EXPECT_EQ(tz::SField(1), "neu ");
  tz::Unlock();
  tz::GO(2);
  ASSERT_TRUE(tz::RLock());
  SetName("Zwo");
  tz::Replace();
  tz::DeleteRec();
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  tz::CloseArea();
  const Bytes b = ReadFileBytes(Path("n.dbf"));
  // Record 2 starts 5 bytes after the 65-byte header. Its flag is '*' from DeleteRec, and "Zwo" is
  // padded to the four characters of the field.
  EXPECT_EQ(std::string(b.begin() + 65 + 5, b.begin() + 65 + 10), "*Zwo ");
  // Byte 4 is the low byte of the record count in the header: five records and the one appended.
  EXPECT_EQ(b[4], 6);

  tz::USE(Path("n.dbf"), nullptr, 0);
  tz::GoBottom();
  // Behind the last record there is nothing to recall or delete. Even under a file lock RecallRec
  // reports 1103, while DeleteRec does nothing and leaves the code at 0.
  tz::SKIP(1);
  tz::FLock();
  tz::RecallRec();
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 1103);
  DbfEngineConfig.LastErrorCode = 0;
  tz::DeleteRec();
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
}

TEST_F(NavigationTest, ReplaceKeepsUntouchedFieldsByteIdentical) {
  // The number is stored as 007.5 on purpose: formatting it anew would lose the leading zeros, so
  // their survival shows that the field was not rewritten.
  WriteFileBytes(Path("d.dbf"),
                 MakeTable(0x03, {{"DAY", 'D', 8, 0}, {"N", 'N', 6, 1}, {"L", 'L', 1, 0}},
                           {" 19300102 007.5 "}));
  DbfEngineConfig.CenturyOn = 0;
  DbfEngineConfig.DateFormat = 5;
  tz::USE(Path("d.dbf") + " EXCLUSIVE", nullptr, 0);
  EXPECT_EQ(tz::SField(1), "02.01.1930");  // the full year, whatever the century setting
  // A logical field takes one byte in the typed record, 0 or 1. Only this field is changed, by
  // each of the three replaces.
  tz::FieldAddress(3)[0] = 1;
  tz::Replace();
  // The date format changes between reading and writing (a dataset adopting the system's
  // format): the untouched date still stays as it was.
  DbfEngineConfig.DateFormat = 0;
  tz::FieldAddress(3)[0] = 0;
  tz::Replace();
  DbfEngineConfig.DateFormat = 5;
  tz::FieldAddress(3)[0] = 1;
  tz::Replace();
  tz::CloseArea();
  const Bytes b = ReadFileBytes(Path("d.dbf"));
  // Three fields make a header of 32 + 3 * 32 + 1 = 129 bytes, written here as 97 + 32. The record
  // after it has 16 bytes: flag, date, number and the logical field, the only one to differ.
  EXPECT_EQ(std::string(b.begin() + 97 + 32, b.begin() + 97 + 32 + 16), " 19300102 007.5T");
}

TEST_F(NavigationTest, OtherProcessAppendsAreSeenByASharedArea) {
  tz::USE(MakeFive(), nullptr, 0);
  bool opened = true;
  EXPECT_NE(HaltOf([&] {
              tz::Select(2);
              try {
                tz::USE(Path("n.dbf") + " EXCLUSIVE ALIAS ex", nullptr, 0);
              } catch (const tz::EngineHalt&) {
                // Looked at while the halt is still passing through, because the entry point
                // closes the areas afterwards and would hide whether area 2 had been opened. The
                // rethrow lets HaltOf see the halt.
                opened = tz::Current() != nullptr;
                throw;
              }
            }),
            "");  // refused: shared in area 1
  EXPECT_FALSE(opened);
  tz::Select(1);
  tz::USE(Path("n.dbf"), nullptr, 0);  // the halt closed every area
  tz::GoBottom();
  // The area stands behind the last of five records when the other program appends, so its own
  // idea of the count is out of date.
  tz::SKIP(1);
  {
    Child writer([this] {
      tz::USE(Path("n.dbf"), nullptr, 0);
      if (!tz::ALock()) return 1;
      std::uint8_t* slot = tz::FieldAddress(1);
      slot[0] = 4;
      std::memcpy(slot + 1, "sech", 4);
      tz::Append();
      // The child's return value arrives in Result() as its exit code; a different number for each
      // failing step tells which one went wrong.
      return tz::RecCount() == 6 ? 0 : 2;
    });
    ASSERT_EQ(writer.Result(), 0);
  }
  EXPECT_EQ(tz::RecCount(), 6);
  tz::GO(5);
  tz::SKIP(1);
  EXPECT_EQ(tz::SField(1), "sech");
  EXPECT_FALSE(tz::dEOF());
}

TEST_F(NavigationTest, EveryMoveOfASharedAreaSeesWhatAnotherProgramWrote) {
  // Records read in one command are never served again in the next: a rewrite or a
  // deletion by another program between two moves shows in the second, ahead of the
  // area and behind it alike.
  tz::USE(MakeFive(), nullptr, 0);
  tz::GoTop();
  tz::SKIP(1);
  ASSERT_EQ(tz::SField(1), "zwei");
  {
    Child writer([this] {
      tz::USE(Path("n.dbf"), nullptr, 0);
      for (int n : {1, 2, 3}) {
        tz::GO(n);
        if (!tz::RLock()) return 1;
        std::uint8_t* slot = tz::FieldAddress(1);
        // The length byte is left alone: the names in the table already have four characters, and
        // "NEU" plus a digit has four too.
        std::memcpy(slot + 1, "NEU", 3);
        slot[4] = static_cast<std::uint8_t>('0' + n);
        tz::Replace();
      }
      tz::GO(4);
      if (!tz::RLock()) return 2;
      tz::DeleteRec();
      return DbfEngineConfig.LastErrorCode == 0 ? 0 : 3;
    });
    ASSERT_EQ(writer.Result(), 0);
  }
  // Moving by 0 stays on record 2 but reads it again, which is how the other program's "NEU2"
  // appears.
  tz::SKIP(0);
  EXPECT_EQ(tz::SField(1), "NEU2");
  tz::SKIP(1);
  EXPECT_EQ(tz::SField(1), "NEU3");
  tz::SKIP(1);
  // Deleted records are not hidden in this test, so the area stands on record 4 and its flag byte
  // shows the deletion.
  EXPECT_EQ(A().RecordBuffer[0], '*');
  tz::SKIP(-3);
  EXPECT_EQ(tz::SField(1), "NEU1");
}

TEST_F(NavigationTest, AnExclusiveAreaKeepsItsCount) {
  tz::USE(MakeFive() + " EXCLUSIVE", nullptr, 0);
  // Bytes appended behind the engine's back (no program of ours can, the table is ours).
  const int fd = ::open(Path("n.dbf").c_str(), O_WRONLY | O_APPEND);
  // Five bytes are exactly one record, so the file is now long enough for six; the exclusive area
  // must go on with the count it knows.
  ASSERT_EQ(::write(fd, " xxxx", 5), 5);
  ::close(fd);
  EXPECT_EQ(tz::RecCount(), 5);
  tz::GoBottom();
  EXPECT_EQ(tz::RecNo(), 5);
}

// A shared area that only reads counts no block behind the records that is not a record
// (here end-mark padding, as some writers leave it), sees a record another program writes
// over it, and leaves the file as it found it.
TEST_F(NavigationTest, ASharedReadingAreaCountsOnlyRecordsAndWritesNothing) {
  const std::string path = MakeFive();
  Bytes file = ReadFileBytes(path);
  // A block has the length of a record, 5 bytes. Judged by file size alone, the end mark and the
  // four added bytes would pass for a sixth record.
  file.insert(file.end(), 4, 0x1A);  // the end mark and a whole block of padding
  WriteFileBytes(path, file);
  tz::USE(path, nullptr, 0);
  EXPECT_EQ(tz::RecCount(), 5);
  tz::GoBottom();
  EXPECT_EQ(tz::RecNo(), 5);
  tz::SKIP(1);
  EXPECT_TRUE(tz::dEOF());
  // Another program's append over the padding, its count not yet written.
  std::copy_n(" sech", 5, file.end() - 5);
  file.push_back(0x1A);
  WriteFileBytes(path, file);
  EXPECT_EQ(tz::RecCount(), 6);
  tz::GO(6);
  EXPECT_EQ(tz::SField(1), "sech");
  tz::CloseArea();
  // Closing the area must not put the count it worked out into the header.
  EXPECT_EQ(ReadFileBytes(path), file);
}

TEST_F(NavigationTest, UseOptionsAndErrors) {
  MakeFive();
  const std::string cwd = std::filesystem::current_path();
  // Relative table names are resolved against the working directory, which belongs to the whole
  // process; it is put back at the end of the test.
  std::filesystem::current_path(dir);
  tz::USE("n alias k1", nullptr, 0);
  ASSERT_NE(tz::Current(), nullptr);
  // The alias is turned to upper case, and the missing extension .dbf is added to the name.
  EXPECT_EQ(tz::Current()->Alias, "K1");
  EXPECT_EQ(tz::CurrentDbfName(), Path("n.dbf"));
  tz::SetErrorHandling(false);
  tz::Select(2);
  // The alias is in use in area 1, so the USE fails and leaves area 2 empty.
  tz::USE("n.dbf ALIAS K1", nullptr, 0);
  EXPECT_EQ(tz::Current(), nullptr);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Alias-Name \"K1\" bereits benutzt. [USE]");
  tz::USE("./n", nullptr, 0);
  // Without an ALIAS option the name comes from the file, without its path.
  EXPECT_EQ(tz::Current()->Alias, "N");
  EXPECT_FALSE(tz::Current()->Exclusive);
  // A failing USE still closes what the area had open: Current() is null afterwards.
  tz::USE("n VIRTUAL FILE", nullptr, 0);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 1101);
  EXPECT_EQ(tz::Current(), nullptr);
  std::uint8_t buffer[5];
  tz::USE("n", buffer, 5);  // the typed record of NAME C(4) has 1 + 5 bytes
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 266);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Ungleiche Puffer- und Datensatzgr\xF6\xDF"
            "e der Datenbank: n [USE]\n\rRecord Size=6, Buffer Size=5");
  EXPECT_EQ(tz::Current(), nullptr);
  // A size without a buffer is an error of its own, separate from the wrong size above.
  tz::USE("n", nullptr, 5);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 220);
  std::uint8_t good[6];
  tz::USE("n", good, 6);
  // The area works directly in the caller's buffer, 1 byte for the flag and 1 + 4 for the name.
  // The buffer must live as long as the area uses it; the empty USE below closes the area.
  EXPECT_EQ(tz::Current()->TypedRecord, good);
  tz::USE("", nullptr, 0);
  EXPECT_EQ(tz::Current(), nullptr);
  // Without locking the table cannot be shared, so it is opened exclusively even though the option
  // is missing.
  DbfEngineConfig.LockingEnabled = 0;
  tz::USE("n alias z", nullptr, 0);
  EXPECT_TRUE(tz::Current()->Exclusive);
  std::filesystem::current_path(cwd);
}

TEST_F(NavigationTest, HookCallOrder) {
  std::vector<std::string> calls;
  std::int32_t pos = 0;
  tz::USE(MakeFive() + " EXCLUSIVE", nullptr, 0);
  // Makes the engine use the hooks. They are given an open area on an ordinary table and imitate
  // an index that runs backwards from record 5.
  DbfEngineConfig.IndexUnitLinked = 1;
  auto& h = tz::IndexHooks;
  h.HasIndex = [] { return true; };
  h.ReadSemaphoreProc = [&](bool on) { calls.push_back(on ? "read+" : "read-"); };
  h.LockSemaphoreProc = [&](bool on) { calls.push_back(on ? "lock+" : "lock-"); };
  // The hook returns the record to go to, and pos remembers it for the next step: 5 first, then 4,
  // which gives "fuen" and "vier".
  h.FindFirstRec = [&] {
    calls.push_back("first");
    return pos = 5;
  };  // index order 5,4,...
  h.FindNextRec = [&] {
    calls.push_back("next");
    return pos = pos > 1 ? pos - 1 : pos;
  };
  h.SaveCurrentKey = [&] { calls.push_back("save"); };
  h.SyncIndex = [&] { calls.push_back("sync"); };
  h.AppendNewKey = [&] { calls.push_back("newkey"); };
  h.SaveKeysForReplace = [&] { calls.push_back("oldkeys"); };
  h.CompareKeys = [&] { calls.push_back("compare"); };
  h.IndexEOF = [] { return false; };
  h.IndexBOF = [] { return false; };
  tz::GoTop();
  EXPECT_EQ(tz::SField(1), "fuen");
  tz::SKIP(1);
  EXPECT_EQ(tz::SField(1), "vier");
  tz::GO(2);
  // Each move is one read section: the index finds the record or is brought to it, the key is
  // saved, and the section ends. GO knows its record number, so it calls sync where the others
  // search.
  EXPECT_EQ(calls, (std::vector<std::string>{"read+", "first", "save", "read-", "read+", "next",
                                             "save", "read-", "read+", "sync", "save", "read-"}));
  calls.clear();
  tz::Append();
  tz::Replace();
  // Each update runs in one lock section. Replace collects the old keys first, since they can no
  // longer be worked out once the record has changed, and compares afterwards.
  EXPECT_EQ(calls, (std::vector<std::string>{"lock+", "newkey", "lock-", "lock+", "oldkeys",
                                             "compare", "lock-"}));
  // The hooks refer to local variables of this test and must not outlive it.
  tz::ClearEngineHooks();
  DbfEngineConfig.IndexUnitLinked = 0;
  tz::GoTop();  // empty hooks: record order
  EXPECT_EQ(tz::SField(1), "eins");
}

// An index routine that fails raises ETzError while error handling is off, and the program's
// halt inside one unwinds to the command's entry point, which closes the areas: either way
// the move or update ends at once, and the read or exclusive section it entered is left
// before the areas close, so the program is not counted as a reader (or writer) for good.
// `breaks` names the hook that fails and how.
TEST_F(NavigationTest, EveryWayOutLeavesTheIndexSection) {
  struct Case {
    const char* breaks;
    std::function<void()> command;
  };
  const Case cases[] = {
      {"first", [] { tz::GoTop(); }},         {"last", [] { tz::GoBottom(); }},
      {"next", [] { tz::SKIP(2); }},          {"prior", [] { tz::SKIP(-1); }},
      {"sync", [] { tz::GO(3); }},            {"newkey", [] { tz::Append(); }},
      {"oldkeys", [] { tz::Replace(); }},     {"compare", [] { tz::Replace(); }},
      {"oldkeys halt", [] { tz::Replace(); }}, {"first halt", [] { tz::GoTop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.breaks);
    tz::USE(MakeFive() + " EXCLUSIVE", nullptr, 0);
    tz::GO(2);
    DbfEngineConfig.IndexUnitLinked = 1;
    int reading = 0, locking = 0;
    std::int32_t pos = 2;
    const std::string breaks = c.breaks;
    const bool halt = breaks.ends_with(" halt");
    // Stands in for each index routine. If it is the one named it raises the error, or halts when
    // the name ends in " halt"; otherwise it hands back the given record number. So "oldkeys halt"
    // halts in SaveKeysForReplace and nowhere else.
    auto hook = [&](const char* name, std::int32_t result) {
      if (breaks == name) tz::RaiseTzError("kaputt");
      if (breaks == std::string(name) + " halt") tz::EngineError(254, " [kaputt]");
      return result;
    };
    auto& h = tz::IndexHooks;
    h.HasIndex = [] { return true; };
    // Entering adds 1 and leaving takes 1 off, so 0 after the command means that each section
    // entered was left. A section left twice would show as a negative number.
    h.ReadSemaphoreProc = [&](bool on) { reading += on ? 1 : -1; };
    h.LockSemaphoreProc = [&](bool on) { locking += on ? 1 : -1; };
    h.FindFirstRec = [&] { return hook("first", pos = 1); };
    h.FindLastRec = [&] { return hook("last", pos = 5); };
    h.FindNextRec = [&] { return hook("next", pos = std::min(pos + 1, 5)); };
    h.FindPriorRec = [&] { return hook("prior", pos = std::max(pos - 1, 1)); };
    h.SyncIndex = [&] { hook("sync", 0); };
    h.AppendNewKey = [&] { hook("newkey", 0); };
    h.SaveKeysForReplace = [&] { hook("oldkeys", 0); };
    h.CompareKeys = [&] { hook("compare", 0); };
    h.IndexEOF = [] { return false; };
    h.IndexBOF = [] { return false; };
    // Takes the place of the message box, which would otherwise wait for a user; the halt must
    // show exactly one message.
    ScriptedPromptUi ui;
    std::vector<std::string> closing;
    if (halt) {
      // Notes both counters at the moment the areas are about to close. Checking them after the
      // command alone would not show whether the sections ended before or after that.
      tz::SetHaltCloser([&] {
        closing.push_back(std::to_string(reading) + " " + std::to_string(locking));
        tz::DoneWorkAreas();
      });
    }
    EXPECT_NO_FATAL_FAILURE({
      try {
        // A halt ends inside RunEngineCommand, which then returns false. An ETzError passes
        // through it, so the comparison is skipped and the catch below takes the error.
        EXPECT_EQ(tz::RunEngineCommand(c.command), !halt);
      } catch (const tz::ETzError&) {
      }
    });
    EXPECT_EQ(reading, 0);
    EXPECT_EQ(locking, 0);
    if (halt) {
      // The sections were left before the entry point closed the areas.
      EXPECT_EQ(closing, (std::vector<std::string>{"0 0"}));
      EXPECT_EQ(ui.Messages().size(), 1u);
      EXPECT_EQ(tz::Current(), nullptr);
      tz::InitEngineErrors();
      // The closer set above refers to variables of this round, so it is replaced before they go
      // out of scope. The error state is reset too, as at a new start.
      tz::SetHaltCloser([] { tz::DoneWorkAreas(); });
    }
    tz::ClearEngineHooks();
    DbfEngineConfig.IndexUnitLinked = 0;
    DbfEngineConfig.LastErrorCode = 0;
    tz::CloseArea();
  }
}

TEST_F(NavigationTest, PackKeepsOrderAndReplacesTheFile) {
  Bytes foreign = ReadFileBytes(MakeFive(" * * "));
  foreign[29] = 0x57;  // another program's language driver stays
  WriteFileBytes(Path("n.dbf"), foreign);
  tz::USE(Path("n.dbf"), nullptr, 0);
  // The inode number tells whether the name still leads to the same file. It must differ after the
  // pack, which writes a new file and puts it in place of the old one.
  struct stat before {};
  ::stat(Path("n.dbf").c_str(), &before);
  ASSERT_TRUE(tz::Pack());
  EXPECT_EQ(tz::RecNo(), 1);
  // Packing needs the table exclusively for a while; afterwards the area has to be shared as it
  // was opened.
  EXPECT_FALSE(tz::Current()->Exclusive);  // shared again
  EXPECT_EQ(tz::RecCount(), 3);
  std::string names;
  for (tz::GoTop(); !tz::dEOF(); tz::SKIP(1)) names += tz::SField(1);
  EXPECT_EQ(names, "einsdreifuen");
  struct stat after {};
  ::stat(Path("n.dbf").c_str(), &after);
  EXPECT_NE(before.st_ino, after.st_ino);
  tz::CloseArea();
  const Bytes b = ReadFileBytes(Path("n.dbf"));
  // Header of 65, three records of 5 and the end mark: 81 bytes, with nothing left of the old
  // length.
  EXPECT_EQ(b.size(), 65u + 3 * 5 + 1);
  EXPECT_EQ(b[4], 3);
  EXPECT_EQ(b[29], 0x57);
  EXPECT_EQ(b.back(), 0x1A);

  tz::USE(MakeFive("*****") + " EXCLUSIVE", nullptr, 0);
  ASSERT_TRUE(tz::Pack());
  EXPECT_TRUE(tz::dEOF() && tz::dBOF());
  EXPECT_EQ(tz::RecCount(), 0);
}

TEST_F(NavigationTest, PackRefusedWhileAnotherProgramHasTheTable) {
  tz::USE(MakeFive(" * * "), nullptr, 0);
  Child other([this] {
    tz::USE(Path("n.dbf"), nullptr, 0);
    return tz::Current() ? 1 : 0;
  });
  // The child has the table open now, and keeps it open because the object lives to the end of the
  // test.
  ASSERT_EQ(other.Result(), 1);
  const Bytes before = ReadFileBytes(Path("n.dbf"));
  // Refused without a halt although error handling is on. The caller learns of it from the return
  // value and the error code, and the file stays byte for byte the same.
  EXPECT_FALSE(tz::Pack());
  EXPECT_TRUE(halts.empty());
  // Callers can tell the refusal from a pack that had nothing to do.
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 5);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Packen nicht m\xF6glich: " + Path("n.dbf") +
                " ist von einem anderen Programm ge\xF6" "ffnet. [Pack]");
  EXPECT_EQ(ReadFileBytes(Path("n.dbf")), before);
  EXPECT_EQ(tz::RecCount(), 5);
}

TEST_F(NavigationTest, PackAndExclusiveAppendKeepRecordsAnotherProgramAppended) {
  // Area 1 does not look at the count again after the other program's appends: going
  // exclusive must take them in, or the pack drops them and an append overwrites them.
  for (const bool pack : {true, false}) {
    SCOPED_TRACE(pack ? "Pack" : "Append");
    tz::USE(MakeFive(" * * "), nullptr, 0);
    {
      Child writer([this] {
        tz::USE(Path("n.dbf"), nullptr, 0);
        if (!tz::ALock()) return 1;
        std::uint8_t* slot = tz::FieldAddress(1);
        slot[0] = 4;
        std::memcpy(slot + 1, "sech", 4);
        tz::Append();
        tz::CloseArea();
        return DbfEngineConfig.LastErrorCode == 0 ? 0 : 2;
      });
      ASSERT_EQ(writer.Result(), 0);
    }
    std::string expected;
    if (pack) {
      ASSERT_TRUE(tz::Pack());
      expected = "einsdreifuensech";
    } else {
      // The append path takes the table exclusively by itself, at which point the sixth record has
      // to be counted. With the old count of 5, "sieb" would be written over "sech".
      ASSERT_EQ(tz::ReopenDbf(true), 0);
      tz::ClearRecord();
      SetName("sieb");
      tz::Append();
      ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0);
      ASSERT_EQ(tz::ReopenDbf(false), 0);
      expected = "einszweidreivierfuensechsieb";
    }
    // Deleted records have to be visible here: the append case keeps records 2 and 4, which are
    // only marked, while the pack has removed them.
    tz::SetIgnoreDel(false);
    std::string names;
    for (tz::GoTop(); !tz::dEOF(); tz::SKIP(1)) names += tz::SField(1);
    EXPECT_EQ(names, expected);
    tz::CloseArea();
    const Bytes b = ReadFileBytes(Path("n.dbf"));
    // Every name has four characters, so a quarter of the expected text is the number of records:
    // 4 after the pack, 7 after the append.
    EXPECT_EQ(b[4], expected.size() / 4);
    EXPECT_EQ(b.size(), 65u + expected.size() / 4 * 5 + 1);
  }
}

TEST_F(NavigationTest, PackOfATableThatLookedEmptyRemovesWhatOthersDeleted) {
  WriteFileBytes(Path("n.dbf"), MakeTable(0x03, {{"NAME", 'C', 4, 0}}, {}));
  tz::USE(Path("n.dbf"), nullptr, 0);
  {
    Child writer([this] {
      tz::USE(Path("n.dbf"), nullptr, 0);
      if (!tz::ALock()) return 1;
      // Field 0 of the typed record is the deletion flag, so the record arrives in the table
      // already marked.
      tz::FieldAddress(0)[0] = 1;  // appended as deleted
      tz::Append();
      tz::CloseArea();
      return DbfEngineConfig.LastErrorCode == 0 ? 0 : 2;
    });
    ASSERT_EQ(writer.Result(), 0);
  }
  // This area last saw a table with no records. Pack must count again once it has the table to
  // itself, or it would find nothing to do and leave the deleted record in place.
  ASSERT_TRUE(tz::Pack());
  tz::CloseArea();
  const Bytes b = ReadFileBytes(Path("n.dbf"));
  EXPECT_EQ(b[4], 0);
  EXPECT_EQ(b.size(), 65u + 1);
}

TEST_F(NavigationTest, OpenWaitingDuringPackLandsOnTheNewFile) {
  tz::USE(MakeFive(" * * ") + " EXCLUSIVE", nullptr, 0);
  // The other program starts to open while we hold the table exclusively, waiting as its
  // retry settings allow; it must end up on the packed file, not on the replaced one.
  int ready[2];
  // The pipe tells the parent that the child is about to open the table, so the pack does not
  // start before the child has even begun to run.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The fork copies the parent's open areas as well; the child has to drop them to act as a
    // separate program.
    ForgetInheritedAreas();
    tz::SetErrorHandling(false);
    DbfEngineConfig.LockRetryCount = 250;
    DbfEngineConfig.LockRetryDelay = 10;
    const char c = 'r';
    (void)!::write(ready[1], &c, 1);
    tz::USE(Path("n.dbf"), nullptr, 0);
    ::_exit(tz::Current() ? static_cast<int>(tz::RecCount()) : 100);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::usleep(50000);
  ASSERT_TRUE(tz::Pack());
  tz::CloseArea();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child exits with the record count it sees: 3 on the packed file, 5 on the replaced one, or
  // 100 if it could not open the table.
  EXPECT_EQ(WEXITSTATUS(status), 3);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace

namespace {

using namespace tz_test;

class NavigationMoreTest : public EngineTest {
 protected:
  // Writes four records "a" to "d" of one character each; the flag string needs one character for
  // each of them.
  std::string Table(const std::string& flags) {
    std::vector<std::string> recs;
    for (int i = 0; i < 4; ++i)
      recs.push_back(std::string(1, flags[i]) + static_cast<char>('a' + i));
    WriteFileBytes(Path("m.dbf"), MakeTable(0x03, {{"C", 'C', 1, 0}}, recs));
    return Path("m.dbf");
  }
};

TEST_F(NavigationMoreTest, LeaveInvisibleRecordMovesOnOrBack) {
  tz::USE(Table("    ") + " EXCLUSIVE", nullptr, 0);
  tz::SetIgnoreDel(true);
  tz::GO(2);
  // Record 2 is not deleted yet, so there is nothing to leave and the area stays where it is.
  EXPECT_FALSE(tz::LeaveInvisibleRecord());
  tz::DeleteRec();
  EXPECT_TRUE(tz::LeaveInvisibleRecord());
  EXPECT_EQ(tz::RecNo(), 3);
  tz::GO(4);
  tz::DeleteRec();
  EXPECT_TRUE(tz::LeaveInvisibleRecord());  // nothing after it: back to the one before
  EXPECT_EQ(tz::RecNo(), 3);
}

TEST_F(NavigationMoreTest, RelationThatMovesTheAreaIsCyclic) {
  tz::USE(Table("    ") + " EXCLUSIVE", nullptr, 0);
  int calls = 0;
  tz::SetRelationProc([&] { ++calls; });
  tz::SKIP(1);
  EXPECT_EQ(calls, 2);  // once when set, once after the move
  EXPECT_TRUE(halts.empty());
  bool put_back = false;
  const std::string report = HaltOf([&] {
    try {
      // The procedure moves the very area it belongs to, and that move runs the relation again.
      // The engine has to notice this and halt, or the calls would never end.
      tz::SetRelationProc([] { tz::GO(1); });
    } catch (const tz::EngineHalt&) {
      // The counting procedure set earlier must be back by now. It is checked before the rethrow
      // because the area is closed once the halt reaches its entry point.
      put_back = static_cast<bool>(tz::Current()->RelationProc);  // before the halt leaves
      throw;
    }
  });
  EXPECT_NE(report.find("Zyklische Relation"), std::string::npos) << report;
  EXPECT_TRUE(put_back);
}

TEST_F(NavigationMoreTest, ReopenSwitchesSharingWithoutAGap) {
  tz::USE(Table("    "), nullptr, 0);
  EXPECT_EQ(tz::ReopenDbf(true), 0);
  Child other([this] {
    tz::USE(Path("m.dbf"), nullptr, 0);
    return tz::Current() ? 1 : 0;
  });
  // 0 means the other program got no area, as the table is held exclusively; after the switch back
  // to sharing the same attempt gives 1.
  EXPECT_EQ(other.Result(), 0);
  EXPECT_EQ(tz::ReopenDbf(false), 0);
  {
    Child again([this] {
      tz::USE(Path("m.dbf"), nullptr, 0);
      return tz::Current() ? 1 : 0;
    });
    EXPECT_EQ(again.Result(), 1);
  }
  tz::CloseArea();
  tz::USE(Path("m.dbf") + " EXCLUSIVE", nullptr, 0);
  // Only an area that was shared to begin with can go back to sharing; one opened with EXCLUSIVE
  // is refused with code 5.
  EXPECT_EQ(tz::ReopenDbf(false), 5);  // opened exclusively by USE
}

TEST_F(NavigationMoreTest, FailedHeaderFlushIsReported) {
  tz::USE(Table("    ") + " EXCLUSIVE", nullptr, 0);
  // Index 1 is the first character of the field, after its length byte. The replace leaves
  // something for the flush to write.
  tz::FieldAddress(1)[1] = 'z';
  tz::Replace();
  tz::SetErrorHandling(false);
  {
    // The failing input and output is confined to this block, so that it covers the flush alone
    // and not the checks or the closing of the area.
    FailingIo io(1, EIO);
    tz::FlushDbf(*tz::Current());
  }
  EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 101);
  EXPECT_EQ(tz::DbfEngineConfig.LastErrorMessage, "Datei:  " + Path("m.dbf") + " [FlushDbf]");
}

}  // namespace
