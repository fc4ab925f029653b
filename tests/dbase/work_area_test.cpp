#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "base/codepage.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/search.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "process_helper.h"
#include "table_fixture.h"

namespace {

using namespace tz_test;
using tz::DbfEngineConfig;

class WorkAreaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WriteFileBytes(Path("t.dbf"), MakeTable(0x03,
                                            {{"NAME", 'C', 6, 0},
                                             {"PRICE", 'N', 7, 2},
                                             {"QTY", 'N', 5, 0},
                                             {"OK", 'L', 1, 0},
                                             {"NOTE", 'M', 10, 0},
                                             {"ABCDEFGHIJ", 'D', 8, 0}},
                                            {" Rad     12.50   17T         320260315",
                                             " Welle   -1.00    0F                  ",
                                             " Ritzel   0.00    1T                  ",
                                             " Kette    0.00    2T                  ",
                                             " Nabe     0.00    3T                  "}));
  }
  std::string Table() { return Path("t.dbf"); }
};

TEST_F(WorkAreaTest, SelectFindsFreeAreasAndRefusesOthers) {
  tz::USE(Table(), nullptr, 0);
  tz::Select(2);
  tz::USE(Table() + " ALIAS zwei", nullptr, 0);
  tz::Select(0);
  EXPECT_EQ(tz::GetCurrentArea(), 3);
  tz::SetErrorHandling(false);
  tz::Select(34);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 220);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Ung\xFCltiger Arbeitsbereich = [Select(34)]");
  EXPECT_EQ(tz::GetCurrentArea(), 3);
  for (int i = 1; i <= 33; ++i) tz::WorkAreas[i] = std::make_unique<tz::WorkArea>();
  tz::Select(5);
  tz::Select(0);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Kein Arbeitsbereich frei [Select(0)]");
  EXPECT_EQ(tz::GetCurrentArea(), 5);
  for (int i = 3; i <= 33; ++i) tz::WorkAreas[i].reset();
}

TEST_F(WorkAreaTest, FieldAccess) {
  tz::USE(Table(), nullptr, 0);
  EXPECT_EQ(tz::FieldCount(), 6);
  EXPECT_EQ(tz::Field(3), "QTY");
  EXPECT_EQ(tz::FieldNo("abcdefghijK "), 6);  // compared by its first 10 characters
  EXPECT_EQ(tz::FieldNo("price  "), 2);
  EXPECT_EQ(tz::FieldNo("none"), 0);
  struct Case {
    int field;
    char decimal_point;
    std::string text;
  };
  const Case cases[] = {{1, '.', "Rad   "},     {2, '.', "  12.50"}, {2, ',', "  12,50"},
                        {3, '.', "   17"},      {4, '.', "Y"},       {5, '.', "MEMO"},
                        {6, '.', "03/15/2026"}, {9, '.', ""}};
  for (const Case& c : cases) {
    DbfEngineConfig.DecimalPoint = c.decimal_point;
    EXPECT_EQ(tz::SField(c.field), c.text) << c.field;
  }
  EXPECT_EQ(tz::FieldAddress(0), tz::Current()->TypedRecord);
  EXPECT_EQ(tz::FieldAddress(2), tz::Current()->TypedRecord + 1 + 7);
  EXPECT_TRUE(halts.empty());
  tz::SetErrorHandling(false);
  EXPECT_EQ(tz::FieldType(0), ' ');
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Ung\xFCltige Feldnr. [FieldType(0)]");
  EXPECT_EQ(tz::FieldAddress(7), nullptr);
  tz::ClearRecord();
  EXPECT_EQ(tz::SField(2), "   0.00");
  EXPECT_EQ(tz::SField(5), "none");
}

TEST_F(WorkAreaTest, EmptyAreaReportsWithRoutineAndArea) {
  tz::Select(4);
  tz::SetErrorHandling(false);
  EXPECT_EQ(tz::FieldCount(), 0);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 215);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Keine Datenbank (bzw.kein Arbeitsbereich) ge\xF6"
            "ffnet. [FieldCount()]  WorkArea = 4");
  EXPECT_EQ(tz::CurrentDbfName(), "");
}

TEST_F(WorkAreaTest, LockStatesInOneArea) {
  tz::USE(Table(), nullptr, 0);
  EXPECT_FALSE(tz::Current()->Exclusive);
  EXPECT_TRUE(tz::FLock());
  EXPECT_TRUE(tz::IsLocked(4));
  EXPECT_FALSE(tz::RLock());
  tz::Unlock();
  EXPECT_TRUE(tz::ALock());
  EXPECT_FALSE(tz::IsLocked(1));
  tz::Unlock();
  for (int r : {3, 5, 7 - 2, 1}) {
    tz::GO(r);
    EXPECT_TRUE(tz::RLock());
  }
  EXPECT_EQ(tz::Current()->LockCount, 3);  // record 5 once
  EXPECT_TRUE(tz::UnlockRec(-1));          // the oldest: 3
  EXPECT_FALSE(tz::IsLocked(3));
  EXPECT_TRUE(tz::UnlockRec(-2));  // the newest: 1
  EXPECT_FALSE(tz::IsLocked(1));
  EXPECT_TRUE(tz::IsLocked(5));
  EXPECT_FALSE(tz::UnlockRec(9));
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 220);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "Record not locked. [UnlockRec(9)]");
  EXPECT_FALSE(tz::UnlockRec(0));
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "[UnlockRec(0)]");
  EXPECT_TRUE(halts.empty());
  tz::Unlock();
  EXPECT_EQ(tz::Current()->LockState, 0);

  DbfEngineConfig.MaxRecordLocks = 2;
  tz::GO(1);
  tz::RLock();
  tz::GO(2);
  tz::RLock();
  tz::GO(3);
  tz::SetErrorHandling(false);
  EXPECT_FALSE(tz::RLock());
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            "Anzahl der gesperrten Datens\xE4tze zu gro\xDF [RLock]");
}

TEST_F(WorkAreaTest, TwoAreasOfOneProcessExcludeEachOther) {
  tz::USE(Table(), nullptr, 0);
  tz::GO(3);
  ASSERT_TRUE(tz::RLock());
  tz::Select(2);
  tz::USE(Table() + " ALIAS b", nullptr, 0);
  tz::GO(3);
  EXPECT_FALSE(tz::RLock());
  EXPECT_FALSE(tz::FLock());
  tz::GO(4);
  EXPECT_TRUE(tz::RLock());
  // Closing another area of the same table keeps area 1's lock.
  tz::Select(3);
  tz::USE(Table() + " ALIAS c", nullptr, 0);
  tz::CloseArea();
  Child probe([this] {
    tz::USE(Table(), nullptr, 0);
    tz::GO(3);
    return tz::RLock() ? 1 : 0;
  });
  EXPECT_EQ(probe.Result(), 0);
}

TEST_F(WorkAreaTest, LocksAcrossProcesses) {
  tz::USE(Table(), nullptr, 0);
  {
    Child holder([this] {
      tz::USE(Table(), nullptr, 0);
      return tz::FLock() ? 1 : 0;
    });
    ASSERT_EQ(holder.Result(), 1);
    tz::GO(2);
    EXPECT_FALSE(tz::RLock());
    EXPECT_FALSE(tz::ALock());
  }
  {
    Child holder([this] {
      tz::USE(Table(), nullptr, 0);
      tz::GO(3);
      return tz::RLock() ? 1 : 0;
    });
    ASSERT_EQ(holder.Result(), 1);
    tz::GO(3);
    EXPECT_FALSE(tz::RLock());
    tz::GO(4);
    EXPECT_TRUE(tz::RLock());
    EXPECT_TRUE(tz::UnlockRec(4));
    EXPECT_FALSE(tz::FLock());
    EXPECT_TRUE(tz::ALock());  // the append lock does not cover records
    tz::Unlock();
  }
  {
    Child holder([this] {
      tz::USE(Table(), nullptr, 0);
      return tz::ALock() ? 1 : 0;
    });
    ASSERT_EQ(holder.Result(), 1);
    EXPECT_FALSE(tz::ALock());
    holder.Kill();  // a killed process frees its locks
    EXPECT_TRUE(tz::ALock());
  }
}

TEST_F(WorkAreaTest, ExclusiveAndSharedOpensExcludeEachOther) {
  tz::SetErrorHandling(false);
  {
    Child shared([this] {
      tz::USE(Table(), nullptr, 0);
      return tz::Current() ? 1 : 0;
    });
    ASSERT_EQ(shared.Result(), 1);
    tz::USE(Table() + " exclusive", nullptr, 0);
    EXPECT_EQ(tz::Current(), nullptr);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 32);
    tz::USE(Table(), nullptr, 0);  // another shared open is fine
    EXPECT_NE(tz::Current(), nullptr);
    tz::CloseArea();
  }
  {
    Child exclusive([this] {
      tz::USE(Table() + " EXCLUSIVE", nullptr, 0);
      return tz::Current() ? 1 : 0;
    });
    ASSERT_EQ(exclusive.Result(), 1);
    tz::USE(Table(), nullptr, 0);
    EXPECT_EQ(tz::Current(), nullptr);
    tz::USE(Table() + " EXCLUSIVE", nullptr, 0);
    EXPECT_EQ(tz::Current(), nullptr);
  }
  tz::USE(Table() + " EXCLUSIVE", nullptr, 0);
  EXPECT_NE(tz::Current(), nullptr);
}

TEST_F(WorkAreaTest, LockingOffMakesNoLockCall) {
  DbfEngineConfig.LockingEnabled = 0;
  Child holder([this] {
    DbfEngineConfig.LockingEnabled = 1;
    tz::USE(Table(), nullptr, 0);
    return tz::FLock() ? 1 : 0;
  });
  ASSERT_EQ(holder.Result(), 1);
  tz::USE(Table(), nullptr, 0);  // opens although another program holds a file lock
  ASSERT_NE(tz::Current(), nullptr);
  EXPECT_TRUE(tz::Current()->Exclusive);
  EXPECT_TRUE(tz::FLock());
  tz::Unlock();
  EXPECT_TRUE(tz::RLock());
  EXPECT_TRUE(tz::LockDatabase());
}

TEST_F(WorkAreaTest, RecordLockRangeUsesHeaderAndRecordLength) {
  // Records of 50 bytes after a 290-byte header: record 3 starts at LockBase + 390.
  tz::USE(Table(), nullptr, 0);
  tz::Current()->HeaderLength = 290;
  tz::Current()->RecordLength = 50;
  tz::Current()->CurrentRecord = 3;
  ASSERT_TRUE(tz::RLock());
  struct flock fl {};
  const int fd = ::open(Table().c_str(), O_RDWR);
  for (auto [start, busy] : {std::pair{0x40000000LL + 389, false},
                             {0x40000000LL + 390, true},
                             {0x40000000LL + 439, true},
                             {0x40000000LL + 440, false}}) {
    fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    EXPECT_EQ(::fcntl(fd, F_OFD_GETLK, &fl), 0);
    EXPECT_EQ(fl.l_type != F_UNLCK, busy) << start;
  }
  ::close(fd);
  tz::Current()->HeaderLength = 33 + 6 * 32;
  tz::Current()->RecordLength = 38;
}

}  // namespace

namespace {

using namespace tz_test;

class WorkAreaEdgeTest : public EngineTest {};

TEST_F(WorkAreaEdgeTest, LockPastTheLockRegionIsRefused) {
  WriteFileBytes(Path("t.dbf"), MakeTable(0x03, {{"A", 'C', 99, 0}}, {std::string(100, ' ')}));
  tz::USE(Path("t.dbf"), nullptr, 0);
  tz::WorkArea& a = *tz::Current();
  a.RecordCount = 20000000;  // record 20,000,000 of 100 bytes lies beyond 0x7FFFFFFF
  a.CurrentRecord = 20000000;
  EXPECT_FALSE(tz::RLock());
  a.CurrentRecord = 1;
  EXPECT_TRUE(tz::RLock());
  a.RecordCount = 1;
}

TEST_F(WorkAreaEdgeTest, ReadOnlyExclusiveOpenKeepsOthersOutAndRefusesWrites) {
  WriteFileBytes(Path("t.dbf"), MakeTable(0x03, {{"A", 'C', 3, 0}}, {" abc"}));
  tz::DbfEngineConfig.ReadOnlyOpenMode = 0x0000;
  tz::USE(Path("t.dbf"), nullptr, 0);
  tz::DbfEngineConfig.ReadOnlyOpenMode = 0xFFFF;
  ASSERT_NE(tz::Current(), nullptr);
  EXPECT_TRUE(tz::Current()->Exclusive);
  Child other([this] {
    tz::USE(Path("t.dbf"), nullptr, 0);
    return tz::Current() ? 1 : 0;
  });
  EXPECT_EQ(other.Result(), 0);
  tz::SetErrorHandling(false);
  tz::FieldAddress(1)[1] = 'x';
  tz::Replace();
  EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 5);
  EXPECT_EQ(tz::Peek(1, 1), "abc");
}

}  // namespace
