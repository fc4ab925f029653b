// Index slots: opening files into them (with their errors and the stamp check), the
// controlling index and the order swaps, closing with the area, the hooks the module
// installs, and the page cache of the controlling index.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "../dbase/process_helper.h"
#include "../support/scripted_prompt.h"
#include "base/codepage.h"
#include "dbase-index/semaphore.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_hooks.h"
#include "dbase/le_bytes.h"
#include "ndx_open_fixture.h"

namespace tz_test {
namespace {

using tz::DbfEngineConfig;

class NdxIndexTest : public IndexedTest {
 protected:
  // Three indexes over one table, each of another field, so their orders differ.
  void OpenThree() {
    OpenTable("abc.dbf", {{"A", 'N', 4, 0}, {"B", 'N', 4, 0}, {"C", 'N', 4, 0}},
              {"    1   2   3", "    2   3   1", "    3   1   2"});
    tz::MakeIndexWithOptions("A", "ia");
    tz::MakeIndexWithOptions("B", "ib");
    tz::MakeIndexWithOptions("C", "ic");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0);
  }
  std::vector<std::string> Slots(int n) {
    std::vector<std::string> names;
    for (int s = 1; s <= n; ++s) {
      const std::string p = tz::IndexFileName(s);
      names.push_back(p.substr(p.find_last_of('/') + 1));
    }
    return names;
  }
  static std::int32_t HeaderWord(const std::string& path, int offset) {
    const Bytes b = ReadFileBytes(path);
    return static_cast<std::int32_t>(tz::Le32(b.data() + offset));
  }
};

TEST_F(NdxIndexTest, OrderSwapsFollowTheSlotArrangement) {
  OpenThree();
  tz::Set_Index_To("ia ib ic");
  EXPECT_EQ(Slots(3), (std::vector<std::string>{"ia.ndx", "ib.ndx", "ic.ndx"}));
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3}));
  tz::Set_Order_To(3);
  EXPECT_EQ(Slots(3), (std::vector<std::string>{"ic.ndx", "ib.ndx", "ia.ndx"}));
  EXPECT_EQ(tz::CurrentOrder(), 3);
  EXPECT_EQ(Forward(), (std::vector<int>{2, 3, 1}));
  tz::Set_Order_To(2);
  EXPECT_EQ(Slots(3), (std::vector<std::string>{"ib.ndx", "ia.ndx", "ic.ndx"}));
  EXPECT_EQ(Forward(), (std::vector<int>{3, 1, 2}));
  tz::Set_Order_To(1);
  EXPECT_EQ(Slots(3), (std::vector<std::string>{"ia.ndx", "ib.ndx", "ic.ndx"}));

  // Natural order keeps the indexes open; any order leaves it again.
  tz::Set_Order_To(0);
  EXPECT_EQ(tz::CurrentOrder(), 0);
  EXPECT_NE(tz::IndexInSlot(3), nullptr);
  EXPECT_EQ(Backward(), (std::vector<int>{3, 2, 1}));
  tz::Set_Order_To(3);
  EXPECT_EQ(tz::CurrentOrder(), 3);
  EXPECT_EQ(Forward(), (std::vector<int>{2, 3, 1}));

  // A position is kept across a swap.
  tz::GO(3);
  tz::Set_Order_To(2);
  EXPECT_EQ(tz::RecNo(), 3);
  tz::SKIP(1);
  EXPECT_EQ(tz::RecNo(), 1);

  EXPECT_EQ(CodeOf([] { tz::Set_Order_To(17); }), 220);
  EXPECT_EQ(
      TakeError(),
      std::string("Ungültige Index-Ordnung angegeben: SET_ORDER_TO. [Set_Order_To(17)] (DBF="_l1) +
          Path("abc.dbf") + ")");
  tz::CloseAllIndexes();
  EXPECT_EQ(CodeOf([] { tz::Set_Order_To(0); }), 221);
  EXPECT_EQ(CodeOf([] { tz::Set_Order_To(2); }), 221);
}

TEST_F(NdxIndexTest, SeventeenNamesOpenSixteen) {
  OpenNumbers({2, 1});
  std::string list;
  for (int i = 1; i <= 17; ++i) {
    tz::MakeIndexWithOptions("N", "x" + std::to_string(i));
    list += "x" + std::to_string(i) + "  \t";
  }
  tz::Set_Index_To(list);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 220);
  const std::string error = TakeError();
  EXPECT_NE(error.find("x17.ndx,17)] [SetIndexTo]"), std::string::npos) << error;
  for (int s = 1; s <= 16; ++s) EXPECT_NE(tz::IndexInSlot(s), nullptr) << s;
  EXPECT_EQ(tz::CurrentOrder(), 1);
  EXPECT_EQ(tz::IndexFileName(1), Path("x1.ndx"));
  EXPECT_EQ(tz::RecNo(), 2);
}

TEST_F(NdxIndexTest, AFailingFirstNameLeavesNothingOpenAfterTheAreaCloses) {
  OpenNumbers({2, 1});
  tz::MakeIndexWithOptions("N", "k");
  tz::Set_Index_To("missing k");
  EXPECT_EQ(tz::IndexInSlot(1), nullptr);
  ASSERT_NE(tz::IndexInSlot(2), nullptr);
  EXPECT_FALSE(tz::IndexActive());  // record order while slot 1 is empty
  tz::CloseArea();
  EXPECT_EQ(tz::IndexStateOf(1).Slots[2], nullptr);
  EXPECT_FALSE(tz::IndexFileOpenAnywhere(Path("k.ndx")));
  // The next table of the area takes no keys into it.
  OpenNumbers({5});
  EXPECT_EQ(tz::IndexInSlot(2), nullptr);
}

struct OpenCase {
  const char* name;
  Bytes file;
  std::uint16_t code;
};

TEST_F(NdxIndexTest, OpenErrorsAndTheNextFreeCorrection) {
  OpenNumbers({});
  const Bytes empty_leaf(512, 0);
  auto header = [](int root, int next) {
    return HandHeaderPage({static_cast<std::uint32_t>(root), static_cast<std::uint32_t>(next), 'N',
                           8, 31, 1, 16, false, "N", 0, "NUM.DBF"});
  };
  Bytes short_file = header(1, 2);
  short_file.resize(600);
  const std::vector<OpenCase> cases = {
      {"600 bytes", short_file, 222},
      {"root beyond the pages", Concat({header(7, 8), empty_leaf}), 222},
      {"root 0", Concat({header(0, 2), empty_leaf}), 222},
      {"no expression",
       Concat({HandHeaderPage({1, 2, 'N', 8, 31, 1, 16, false, "", 0, ""}), empty_leaf}), 222},
      {"bad key length",
       Concat({HandHeaderPage({1, 2, 'N', 12, 31, 1, 20, false, "N", 0, ""}), empty_leaf}), 222},
      {"next free 5 on two pages", Concat({header(1, 5), empty_leaf}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(Path("h.ndx"), c.file);
    EXPECT_EQ(CodeOf([] { tz::Set_Index_To("h"); }), c.code) << DbfEngineConfig.LastErrorMessage;
    EXPECT_EQ(tz::IndexInSlot(1) != nullptr, c.code == 0);
    tz::CloseAllIndexes();
  }
  EXPECT_EQ(HeaderWord(Path("h.ndx"), 4), 2);

  WriteFileBytes(Path("h.ndx"), short_file);
  EXPECT_EQ(CodeOf([] { tz::SetIndexTo("h", 1, nullptr); }), 222);
  EXPECT_EQ(TakeError(), std::string("Kann Index nicht öffnen: "_l1) + Path("h.ndx") +
                             " [OpenIndex/Set_Index_To]");
}

TEST_F(NdxIndexTest, OpenRulesOfNamesFilesAndKeyMakers) {
  OpenNames({"b", "a"});
  tz::MakeIndexWithOptions("NAME", "k");
  // " UNIQUE" in the name does not make the index unique.
  EXPECT_TRUE(tz::SetIndexTo("k UNIQUE", 1, nullptr));
  ASSERT_NE(tz::IndexInSlot(1), nullptr);
  EXPECT_EQ(tz::IndexInSlot(1)->Header.Unique, 0);
  EXPECT_EQ(tz::RecNo(), 2);
  // The same file under a second path text.
  ASSERT_EQ(::link(Path("k.ndx").c_str(), Path("k2.ndx").c_str()), 0);
  EXPECT_EQ(CodeOf([] { tz::SetIndexTo("k2", 2, nullptr); }), 220);
  EXPECT_EQ(TakeError(), std::string("Index-Datei bereits geöffnet: "_l1) + Path("k2.ndx") +
                             std::string(" für "_l1) + Path("t.dbf") +
                             std::string("\n\rVersuch gleichnamigen Index zu setzen für "_l1) +
                             Path("t.dbf") + ". [OpenIndex/Set_Index_To]");
  // Nor is an open index rebuilt.
  tz::MakeIndexWithOptions("NAME", "k2");
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 214);
  EXPECT_EQ(TakeError(), Path("k2.ndx") + " [MakeIndex(<...>," + Path("k2.ndx") + ")]");
  tz::CloseAllIndexes();

  // KeyMaker and expression files do not mix.
  const tz::KeyMaker maker = [](std::uint8_t) {
    return std::string(reinterpret_cast<const char*>(tz::Current()->RecordBuffer.data()) + 1, 10);
  };
  tz::MakeIndexWithOptionsCB("m", maker);
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(CodeOf([] { tz::SetIndexTo("m", 1, nullptr); }), 223);
  EXPECT_EQ(TakeError(), std::string("KeyMaker-Funktion benötigt, \""_l1) + Path("m.ndx") +
                             "\" wurde von KeyMaker-Funktion erzeugt. [OpenIndex/Set_Index_To]");
  EXPECT_EQ(CodeOf([&] { tz::SetIndexTo("k", 1, maker); }), 223);
  EXPECT_TRUE(tz::SetIndexTo("m", 1, maker));
  EXPECT_EQ(tz::IndexInSlot(1)->Order, 1);
  tz::CloseAllIndexes();

  // The blank record's key must fill the key length: a table whose field became shorter.
  // The message names the key expression.
  tz::CloseAllAreas();
  WriteFileBytes(Path("t.dbf"), MakeTable(0x03, {{"NAME", 'C', 8, 0}}, {" b       ", " a       "}));
  tz::USE(Path("t.dbf") + " EXCLUSIVE", nullptr, 0);
  EXPECT_EQ(CodeOf([] { tz::SetIndexTo("k", 1, nullptr); }), 266);
  EXPECT_EQ(TakeError(),
            std::string("Ungültige Schlüssellänge von dBASE-Schlüsselausdruck NAME geliefert; der "
                        "Index muss neu aufgebaut werden (REINDEX).\n\r"
                        "Erwartete Länge=  10\n\rSchlüssel= [        ] "_l1) +
                Path("k.ndx") + " [SetIndexTo/OpenIndex]");
  EXPECT_EQ(tz::IndexInSlot(1), nullptr);
}

TEST_F(NdxIndexTest, StampsAreCheckedBeforeUse) {
  OpenNumbers({3, 1, 2});
  tz::MakeIndexWithOptions("N", "s");
  // A sound file without a stamp, as other programs write it, in an exclusive area: rebuilt
  // and stamped.
  Bytes file = ReadFileBytes(Path("s.ndx"));
  std::fill(file.begin() + 488, file.begin() + 512, 0);
  WriteFileBytes(Path("s.ndx"), file);
  ASSERT_EQ(tz::IndexHeaderRecCount(Path("s.ndx")), -1);
  tz::Set_Index_To("s");
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(Forward(), (std::vector<int>{2, 3, 1}));
  tz::CloseAllIndexes();
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("s.ndx")), 3);
  // A record rewritten under an open index: the stamp goes until the index is checked.
  tz::Set_Index_To("s");
  tz::IndexHooks.SaveKeysForReplace();
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("s.ndx")), -1);
  tz::CloseAllIndexes();
  tz::Set_Index_To("s");
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("s.ndx")), 3);
  tz::CloseAllIndexes();

  // The table gained a record behind the index's back: it lacks a key and is rebuilt.
  tz::CloseAllAreas();
  OpenNumbers({3, 1, 2, 0});
  tz::Set_Index_To("s");
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(Forward(), (std::vector<int>{4, 2, 3, 1}));
  tz::CloseAllIndexes();
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("s.ndx")), 4);
  EXPECT_TRUE(tz::VerifyNdxFile(Path("s.ndx")).Ok);

  // Our cleared stamp over a stale tree, with another program holding the table: refused,
  // saying why and what rebuilds it.
  tz::CloseAllAreas();
  const std::string table_name = "num.dbf";
  std::copy(table_name.begin(), table_name.end(), file.begin() + 496);
  WriteFileBytes(Path("s.ndx"), file);  // three keys, a cleared stamp
  OpenTable("num.dbf", {{"N", 'N', 10, 0}},
            {"          3", "          1", "          2", "          0"}, "");
  ASSERT_FALSE(tz::Current()->Exclusive);
  const int other = ::open(Path("num.dbf").c_str(), O_RDWR);
  ASSERT_EQ(tz::LockShareByte(other, false), 0);
  EXPECT_EQ(CodeOf([] { tz::SetIndexTo("s", 1, nullptr); }), 222);
  EXPECT_EQ(TakeError(),
            "Die Index-Datei " + Path("s.ndx") + " passt nicht zur Tabelle " + Path("num.dbf") +
                std::string(" und muss neu aufgebaut werden; das geht nicht, solange die Tabelle "
                            "in Benutzung ist. Exklusiv geöffnet wird der Index neu aufgebaut."_l1) +
                " [OpenIndex/Set_Index_To]");
  EXPECT_EQ(tz::IndexInSlot(1), nullptr);
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("s.ndx")), -1);
  ::close(other);
  // Once the table is free, the shared area has it to itself for the rebuild.
  tz::Set_Index_To("s");
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_FALSE(tz::Current()->Exclusive);
  EXPECT_EQ(Forward(), (std::vector<int>{4, 2, 3, 1}));
}

// A table that another program left with one whole record past its count and no end mark:
// exclusive and shared opens count the same records, so an index stamped with that count
// is used as it is in either mode, never rebuilt at a change of mode.
TEST_F(NdxIndexTest, ARecordPastTheCountWithoutEndMarkKeepsTheIndexInEveryMode) {
  OpenNumbers({3, 1, 2, 6, 5, 4});
  tz::MakeIndexWithOptions("N", "s");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0);
  tz::CloseAllAreas();
  Bytes table = ReadFileBytes(Path("num.dbf"));
  ASSERT_EQ(table.back(), 0x1A);
  table.pop_back();
  Put32(table, 4, 5);
  WriteFileBytes(Path("num.dbf"), table);
  struct stat before {};
  ASSERT_EQ(::stat(Path("s.ndx").c_str(), &before), 0);
  for (const char* options : {" EXCLUSIVE", "", " EXCLUSIVE", ""}) {
    SCOPED_TRACE(options);
    tz::Select(1);
    tz::USE(Path("num.dbf") + options, nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
    EXPECT_EQ(tz::RecCount(), 6);
    tz::Set_Index_To("s");
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    EXPECT_EQ(Forward(), (std::vector<int>{2, 3, 1, 6, 5, 4}));
    tz::CloseAllAreas();
    struct stat now {};
    ASSERT_EQ(::stat(Path("s.ndx").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, before.st_ino) << "rebuilt";
    EXPECT_EQ(tz::IndexHeaderRecCount(Path("s.ndx")), 6);
  }
}

TEST_F(NdxIndexTest, AForeignChangeLeavingAClearedStampIsCheckedAgain) {
  OpenNumbers({3, 1, 2});
  tz::MakeIndexWithOptions("N", "s");
  tz::CloseAllAreas();
  // Two areas share the table and its index, as two programs would.
  tz::Select(1);
  tz::USE(Path("num.dbf"), nullptr, 0);
  tz::Set_Index_To("s");
  tz::Select(2);
  tz::USE(Path("num.dbf") + " ALIAS OTHER", nullptr, 0);
  tz::Set_Index_To("s");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  auto update_in_area2 = [](const char* record1) {
    tz::Select(2);
    tz::IndexHooks.LockSemaphoreProc(true);
    tz::IndexHooks.SaveKeysForReplace();
    if (record1 != nullptr) {
      tz::GO(1);
      std::memcpy(tz::Current()->RecordBuffer.data() + 1, record1, 10);
      tz::PutDbfRecord(*tz::Current(), 1);
    }
    tz::IndexHooks.LockSemaphoreProc(false);
    tz::Select(1);
  };
  // An update left with a cleared stamp over a sound tree: checked, and used.
  update_in_area2(nullptr);
  EXPECT_EQ(Forward(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  // Over a tree the table no longer matches: refused.
  update_in_area2("         9");
  EXPECT_EQ(CodeOf([] { tz::GoTop(); }), 222);
  EXPECT_EQ(TakeError(),
            std::string("Ungültiger dBASE-Schlüsselausdruck oder Index-Datei beschädigt "_l1) +
                Path("s.ndx") + " [ReadAnchorNodes]");
}

TEST_F(NdxIndexTest, InitFillsTheHooksOnce) {
  EXPECT_EQ(DbfEngineConfig.IndexUnitLinked, 1);
  EXPECT_EQ(tz::IndexHooks.FoundFlag, &tz::IndexFound);
  EXPECT_TRUE(tz::IndexHooks.CloseAllIndexes && tz::IndexHooks.FindNextRec &&
              tz::IndexHooks.SyncIndex && tz::IndexHooks.ReadSemaphoreProc &&
              tz::IndexHooks.CurrentKeyTextFunc);
  EXPECT_EQ(CodeOf([] { tz::IndexInit(); }), 254);
  EXPECT_EQ(TakeError(), "Fehler: Index4- und (!) TzNdx-Unit eingebunden. [IndexInit]");

  std::vector<long> values;
  for (long v = 20; v >= 1; --v) values.push_back(v);
  OpenNumbers(values);
  EXPECT_FALSE(tz::IndexHooks.CurrentKeyTextFunc());
  tz::MakeIndexWithOptions("N", "n");
  tz::Set_Index_ToLFN("n DESCENDING", 1);
  EXPECT_TRUE(tz::IndexHooks.IsAscending(1));
  EXPECT_FALSE(tz::IndexHooks.IsSoundex(1));
  EXPECT_EQ(tz::IndexHooks.IndexNameOf(1), Path("n.ndx"));
  tz::GO(14);
  EXPECT_EQ(tz::IndexHooks.KeyTextFuncOf(1)(), "         7");
  tz::Set_Order_To(0);
  tz::GO(7);
  EXPECT_EQ(tz::IndexHooks.CurrentKeyTextFunc()(), "Rec:         7");

  // The end of the module closes every area's indexes.
  tz::IndexDone();
  EXPECT_EQ(DbfEngineConfig.IndexUnitLinked, 0);
  EXPECT_FALSE(tz::IndexFileOpenAnywhere(Path("n.ndx")));
  tz::IndexInit();
}

// The end of the program as main runs it (the index module, then the areas, then the engine):
// an index whose header can no longer be written fails its close, the box names it, and every
// other index still closes, the other areas' semaphore files removed with them, whichever
// area fails.
TEST_F(NdxIndexTest, AFailingIndexCloseAtTheEndLeavesNoOtherIndexOpen) {
  for (int failing : {1, 2}) {
    SCOPED_TRACE(failing);
    tz::CloseAllAreas();
    std::vector<std::string> tables, indexes;
    for (int n = 1; n <= 3; ++n) {
      const std::string stem = "end" + std::to_string(n);
      tables.push_back(Path(stem + ".dbf"));
      indexes.push_back(Path(stem + ".ndx"));
      WriteFileBytes(tables.back(), MakeTable(0x03, {{"N", 'N', 4, 0}}, {"    3", "    1", "    2"}));
      tz::Select(static_cast<std::uint8_t>(n));
      tz::USE(tables.back() + " EXCLUSIVE", nullptr, 0);
      tz::MakeIndexWithOptions("N", stem);
      tz::CloseArea();
      tz::USE(tables.back(), nullptr, 0);  // shared: each area logs in to its semaphore file
      tz::Set_Index_To(stem);
      ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
      ASSERT_TRUE(std::filesystem::exists(tz::SemaphoreFileName(tables.back())));
    }
    // Both areas' headers need writing; only the failing one's cannot be written.
    tz::IndexStateOf(1).Slots[1]->HeaderChanged = true;
    tz::IndexStateOf(2).Slots[1]->HeaderChanged = true;
    ScriptedPromptUi ui;
    tz::SetErrorHandling(true);  // as the program runs
    {
      FailingFiles io({tz::IndexStateOf(failing).Slots[1]->File.Fd});
      EXPECT_FALSE(Command([] {
        tz::IndexDone();
        tz::DoneWorkAreas();
        tz::EngineDone();
      }));
    }
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].caption, "Programm angehalten.");
    EXPECT_NE(ui.events[0].text.find(indexes[failing - 1]), std::string::npos) << ui.events[0].text;
    for (int n = 1; n <= 3; ++n) {
      EXPECT_FALSE(tz::IndexFileOpenAnywhere(indexes[n - 1])) << n;
      EXPECT_FALSE(std::filesystem::exists(tz::SemaphoreFileName(tables[n - 1]))) << n;
      EXPECT_FALSE(tz::WorkAreas[n]) << n;
    }
    // The index that was written closes whole: it opens without a rebuild and in order.
    const int written = failing == 1 ? 2 : 1;
    tz::InitEngineErrors();
    tz::SetErrorHandling(false);
    tz::EngineInit();
    tz::InitWorkAreas();
    tz::InitExprModule();
    tz::IndexInit();
    tz::USE(tables[written - 1], nullptr, 0);
    tz::Set_Index_To("end" + std::to_string(written));
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    EXPECT_EQ(Forward(), (std::vector<int>{2, 3, 1}));
    tz::CloseArea();
  }
}

TEST_F(NdxIndexTest, OnlyTheControllingIndexGetsACacheAndOnlyWithoutLocking) {
  OpenThree();
  tz::Set_Index_To("ia ib");
  EXPECT_EQ(tz::IndexStateOf(1).Cache.Size(), 0);  // locking on
  tz::CloseAllAreas();
  DbfEngineConfig.LockingEnabled = 0;
  tz::USE(Path("abc.dbf"), nullptr, 0);
  tz::Set_Index_To("ia ib");
  const tz::AreaIndexState& st = tz::IndexStateOf(1);
  EXPECT_EQ(st.Cache.Size(), tz::IndexCacheSize);
  EXPECT_EQ(tz::IndexInSlot(1)->File.Cache, &st.Cache);
  EXPECT_EQ(tz::IndexInSlot(2)->File.Cache, nullptr);
  EXPECT_EQ(st.Cache.Directory()[0], 1);  // the root of the one-page tree
  tz::Set_Order_To(2);
  EXPECT_EQ(tz::IndexInSlot(1)->File.Cache, &st.Cache);
  EXPECT_EQ(tz::IndexInSlot(2)->File.Cache, nullptr);
  EXPECT_EQ(Forward(), (std::vector<int>{3, 1, 2}));
  tz::CloseAllIndexes();
  EXPECT_EQ(st.Cache.Size(), 0);
  EXPECT_TRUE(tz::SetIndexTo("ia NOCACHE", 1, nullptr));
  EXPECT_EQ(st.Cache.Size(), 0);
  tz::CloseAllIndexes();
  tz::IndexCacheOff = true;
  tz::Set_Index_To("ia");
  EXPECT_EQ(st.Cache.Size(), 0);
}

// An index on UPPER(NAME) of code page 437 names: upper case keeps ß and pairs the umlauts,
// so each name is found by its own spelling and by the upper-case one.
TEST_F(NdxIndexTest, AnUpperCaseIndexFindsCodePage437Names) {
  OpenNames({"Stra\xE1" "e", "M\x81ller", "\x84rger"});
  tz::MakeIndexWithOptions("UPPER(NAME)", "up");
  tz::Set_Index_To("up");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  const struct {
    const char* search;
    int record;
  } cases[] = {{"STRASSE", 1}, {"Stra\xE1" "e", 1}, {"M\x9ALLER", 2}, {"M\x81ller", 2},
               {"MUELLER", 2},  {"\x8ERGER", 3},     {"\x84rger", 3}};
  for (const auto& c : cases) {
    tz::Find(c.search);
    EXPECT_TRUE(tz::IndexFound) << c.search;
    EXPECT_EQ(tz::RecNo(), c.record) << c.search;
  }
  tz::CloseAllAreas();
}

// Keys fold the letter pairs UPPER and LOWER fold: an index on either finds a name by
// both spellings.
TEST_F(NdxIndexTest, UpperAndLowerIndexesFindEitherSpelling) {
  OpenNames({std::string("Café"_cp437), std::string("Åse"_cp437), std::string("Çava"_cp437),
             std::string("Niño"_cp437), std::string("Æx"_cp437)});
  const struct {
    std::string_view search;
    int record;
  } cases[] = {{"café"_cp437, 1}, {"CAFÉ"_cp437, 1}, {"åse"_cp437, 2},  {"ÅSE"_cp437, 2},
               {"çava"_cp437, 3}, {"ÇAVA"_cp437, 3}, {"niño"_cp437, 4}, {"NIÑO"_cp437, 4},
               {"æ"_cp437, 5},    {"Æ"_cp437, 5}};
  for (const char* expr : {"UPPER(NAME)", "LOWER(NAME)"}) {
    SCOPED_TRACE(expr);
    tz::CloseAllIndexes();
    tz::MakeIndexWithOptions(expr, "cased");
    tz::Set_Index_To("cased");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    for (const auto& c : cases) {
      tz::Find(std::string(c.search));
      EXPECT_TRUE(tz::IndexFound) << c.search;
      EXPECT_EQ(tz::RecNo(), c.record) << c.search;
    }
  }
  tz::CloseAllAreas();
}

// A table whose language driver says ANSI holds Latin-1 texts: they sort, fold and are
// found by Latin-1 letters, in plain keys and under UPPER alike.
TEST_F(NdxIndexTest, AnAnsiTableIsKeyedByLatin1Letters) {
  for (const std::uint8_t driver : {std::uint8_t{0x57}, std::uint8_t{0x03}}) {
    SCOPED_TRACE(driver);
    tz::CloseAllAreas();
    Bytes b = MakeTable(0x03, {{"NAME", 'C', 10, 0}},
                        {" zebra     ", std::string(" ") + std::string("Ärger     "_l1),
                         std::string(" ") + std::string("Málaga    "_l1),
                         std::string(" ") + std::string("Müller    "_l1)});
    b[29] = driver;
    WriteFileBytes(Path("ansi.dbf"), b);
    tz::USE(Path("ansi.dbf") + " EXCLUSIVE", nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
    tz::MakeIndexWithOptions("NAME", "plain");
    tz::MakeIndexWithOptions("UPPER(NAME)", "up");
    tz::Set_Index_To("plain");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    // Ärger, Müller (mueller), Málaga (á after u), zebra.
    EXPECT_EQ(Forward(), (std::vector<int>{2, 4, 3, 1}));
    tz::GO(3);
    EXPECT_EQ(tz::CurrentRecordKey(1).substr(0, 6), "málaga"_l1);
    for (const char* index : {"plain", "up"}) {
      SCOPED_TRACE(index);
      tz::CloseAllIndexes();
      tz::Set_Index_To(index);
      const struct {
        std::string_view search;
        int record;
      } cases[] = {{"MÜLLER"_l1, 4}, {"müller"_l1, 4}, {"MUELLER", 4},
                   {"MÁLAGA"_l1, 3}, {"ärger"_l1, 2}};
      for (const auto& c : cases) {
        tz::Find(std::string(c.search));
        EXPECT_TRUE(tz::IndexFound) << c.search;
        EXPECT_EQ(tz::RecNo(), c.record) << c.search;
      }
    }
  }
  tz::CloseAllAreas();
}

// An index whose stamp says its keys were folded by the older rules is checked against the
// table when it opens: rebuilt when a key differs, stamped again when none does.
TEST_F(NdxIndexTest, AnIndexFoldedByTheOlderRulesIsRebuiltOrStampedAgain) {
  constexpr int kFolding = 511;
  OpenNames({"Abc", std::string("CAFÉ"_cp437)});
  tz::MakeIndexWithOptions("UPPER(NAME)", "up");
  tz::MakeIndexWithOptions("NAME", "plain");  // its keys stay as the current folding made them
  tz::CloseAllAreas();
  // As the older folding wrote them: É kept, and no folding code in the stamp.
  Bytes up = ReadFileBytes(Path("up.ndx"));
  const Bytes now = {'c', 'a', 'f', 0x82};  // café
  const Bytes older = {'c', 'a', 'f', 0x90};
  const auto at = std::search(up.begin() + 512, up.end(), now.begin(), now.end());
  ASSERT_NE(at, up.end());
  std::copy(older.begin(), older.end(), at);
  up[kFolding] = 0;
  WriteFileBytes(Path("up.ndx"), up);
  Bytes plain = ReadFileBytes(Path("plain.ndx"));
  plain[kFolding] = 0;
  WriteFileBytes(Path("plain.ndx"), plain);
  struct stat plain_before {};
  ASSERT_EQ(::stat(Path("plain.ndx").c_str(), &plain_before), 0);

  OpenNames({"Abc", std::string("CAFÉ"_cp437)});
  tz::Set_Index_To("up plain");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  tz::Find(std::string("café"_cp437));
  EXPECT_TRUE(tz::IndexFound);
  EXPECT_EQ(tz::RecNo(), 2);
  tz::CloseAllAreas();
  EXPECT_EQ(ReadFileBytes(Path("up.ndx"))[kFolding], 1);
  EXPECT_EQ(ReadFileBytes(Path("plain.ndx"))[kFolding], 1);
  struct stat plain_after {};
  ASSERT_EQ(::stat(Path("plain.ndx").c_str(), &plain_after), 0);
  EXPECT_EQ(plain_after.st_ino, plain_before.st_ino) << "a sound index was built again";
}

// A rebuild killed half-way leaves its new file beside the index: the next open removes it.
// A name written in upper case by another program is found by its lower-case name. A
// failing name keeps its file name in the message of the list.
TEST_F(NdxIndexTest, OpeningFindsUpperCaseNamesRemovesLeftoversAndNamesTheFailingFile) {
  OpenNames({"b", "a"});
  tz::MakeIndexWithOptions("NAME", "xname");
  tz::CloseAllAreas();
  std::filesystem::rename(Path("xname.ndx"), Path("XNAME.NDX"));
  WriteFileBytes(Path(".XNAME.NDX.new~Ab12Cd"), Bytes(700, 0));
  OpenNames({"b", "a"});
  tz::Set_Index_To("xname");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(Slots(1), (std::vector<std::string>{"XNAME.NDX"}));
  EXPECT_EQ(Forward(), (std::vector<int>{2, 1}));
  EXPECT_FALSE(std::filesystem::exists(Path(".XNAME.NDX.new~Ab12Cd")));

  WriteFileBytes(Path("short.ndx"), Bytes(600, 0));
  for (const char* name : {"missing", "short"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(CodeOf([&] { tz::Set_Index_To(std::string("xname ") + name); }), 0);
    const std::string& text = DbfEngineConfig.LastErrorMessage;
    EXPECT_NE(text.find(Path(std::string(name) + ".ndx")), std::string::npos) << text;
    EXPECT_NE(text.find("[SetIndexTo]"), std::string::npos) << text;
  }
  tz::CloseAllAreas();
}

// An index without this engine's stamp, as another dBASE program writes it: refused in a
// shared area with a message that says to rebuild it, and the file stays as it is; rebuilt
// with a message in an exclusive area.
TEST_F(NdxIndexTest, AForeignIndexIsNeverRewrittenSilently) {
  OpenNames({"b", "a", "c"});
  tz::MakeIndexWithOptions("NAME", "f");
  tz::CloseAllAreas();
  Bytes foreign = ReadFileBytes(Path("f.ndx"));
  std::fill(foreign.begin() + 488, foreign.begin() + 512, 0);
  WriteFileBytes(Path("f.ndx"), foreign);

  tz::USE(Path("t.dbf"), nullptr, 0);
  {
    ScriptedPromptUi ui;
    EXPECT_EQ(CodeOf([] { tz::Set_Index_To("f"); }), 222);
    EXPECT_NE(DbfEngineConfig.LastErrorMessage.find("anderen Programm"), std::string::npos)
        << DbfEngineConfig.LastErrorMessage;
    EXPECT_NE(DbfEngineConfig.LastErrorMessage.find("REINDEX"), std::string::npos);
  }
  tz::CloseAllAreas();
  EXPECT_EQ(ReadFileBytes(Path("f.ndx")), foreign);

  tz::USE(Path("t.dbf") + " EXCLUSIVE", nullptr, 0);
  ScriptedPromptUi ui;
  tz::Set_Index_To("f");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_NE(ui.events[0].text.find("neu aufgebaut"), std::string::npos) << ui.events[0].text;
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("f.ndx")), 3);
  EXPECT_EQ(Forward(), (std::vector<int>{2, 1, 3}));
  tz::CloseAllAreas();
}

// The messages of an index that cannot be used as it is name what the user did: the key
// expression whose field was widened, the table in use while the index must be rebuilt,
// and the open that had to rebuild a write-protected index, never a KeyMaker or a MakeIndex
// call the user never made.
TEST_F(NdxIndexTest, AnIndexThatDoesNotFitItsTableIsReportedByWhatTheUserDid) {
  OpenNames({"b", "a"});
  tz::MakeIndexWithOptions("NAME", "w");
  tz::CloseAllAreas();
  // Another program widened NAME to 12 characters.
  WriteFileBytes(Path("t.dbf"),
                 MakeTable(0x03, {{"NAME", 'C', 12, 0}}, {" b           ", " a           "}));
  tz::USE(Path("t.dbf") + " EXCLUSIVE", nullptr, 0);
  EXPECT_EQ(CodeOf([] { tz::SetIndexTo("w", 1, nullptr); }), 266);
  std::string text = TakeError();
  EXPECT_NE(text.find("Schl\xFCsselausdruck NAME"), std::string::npos) << text;
  EXPECT_NE(text.find("REINDEX"), std::string::npos) << text;
  EXPECT_EQ(text.find("KeyMaker"), std::string::npos) << text;
  EXPECT_NE(text.find(Path("w.ndx") + " [SetIndexTo/OpenIndex]"), std::string::npos) << text;
  EXPECT_EQ(tz::IndexInSlot(1), nullptr);
  tz::CloseAllAreas();

  // An index that no longer matches its table (a third record appended without it), while
  // another program has the table open.
  OpenNames({"b", "a"});
  tz::MakeIndexWithOptions("NAME", "s");
  tz::CloseAllAreas();
  WriteFileBytes(Path("t.dbf"), MakeTable(0x03, {{"NAME", 'C', 10, 0}},
                                          {" b         ", " a         ", " c         "}));
  const Bytes unsound = ReadFileBytes(Path("s.ndx"));
  {
    Child other([&] {
      tz::USE(Path("t.dbf"), nullptr, 0);
      return tz::Current() != nullptr ? 0 : 1;
    });
    ASSERT_EQ(other.Result(), 0);
    tz::USE(Path("t.dbf"), nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
    EXPECT_EQ(CodeOf([] { tz::SetIndexTo("s", 1, nullptr); }), 222);
    text = TakeError();
    EXPECT_NE(text.find("in Benutzung"), std::string::npos) << text;
    EXPECT_NE(text.find("Exklusiv ge\xF6" "ffnet wird der Index neu aufgebaut"), std::string::npos)
        << text;
    EXPECT_NE(text.find(Path("s.ndx")), std::string::npos) << text;
    tz::CloseAllAreas();
  }
  EXPECT_EQ(ReadFileBytes(Path("s.ndx")), unsound);

  // A foreign index, write-protected, opened exclusive: its rebuild is refused.
  OpenNames({"b", "a"});
  tz::MakeIndexWithOptions("NAME", "f");
  tz::CloseAllAreas();
  Bytes foreign = ReadFileBytes(Path("f.ndx"));
  std::fill(foreign.begin() + 488, foreign.begin() + 512, 0);
  WriteFileBytes(Path("f.ndx"), foreign);
  ASSERT_EQ(::chmod(Path("f.ndx").c_str(), 0444), 0);
  tz::USE(Path("t.dbf") + " EXCLUSIVE", nullptr, 0);
  {
    ScriptedPromptUi ui;
    EXPECT_NE(CodeOf([] { tz::SetIndexTo("f", 1, nullptr); }), 0);
  }
  text = TakeError();
  EXPECT_NE(text.find(Path("f.ndx") + " ist schreibgesch\xFCtzt [OpenIndex/Set_Index_To]"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("MakeIndex"), std::string::npos) << text;
  EXPECT_EQ(tz::IndexInSlot(1), nullptr);
  tz::CloseAllAreas();
  EXPECT_EQ(ReadFileBytes(Path("f.ndx")), foreign);
}

}  // namespace
}  // namespace tz_test
