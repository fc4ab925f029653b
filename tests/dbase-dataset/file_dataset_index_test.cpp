/*
 * Drives a file dataset together with its index files: building missing or outdated ones on open,
 * keeping them current through writes, searching by key, and switching the controlling order. The
 * shared fixture writes a four-record table and prepares a closed dataset, so a test sets its
 * index list and build mode first and then opens. Build events append to two lists, which show
 * which builds were asked for and which were finished. Order is checked by walking the dataset and
 * comparing names, while engine failures show up in the halts collected by the base fixture.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dataset_fixture.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_key.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_module.h"
#include "dbase-index/ndx_node.h"
#include "dbase-index/ndx_rebuild.h"
#include "dbase-index/semaphore.h"
#include "dbase-dataset/tz_file_dataset.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/progress.h"

namespace tz_test {
namespace {

using tzds::TCreateIndexType;

// The data makes the orders distinguishable: the table holds cc, aa, dd, bb, NAME order is aa, bb,
// cc, dd, and NUM order is dd (1), cc (3), bb (5), aa (9). A walk therefore tells which index
// controls, or that none does.
class FileDataSetIndexTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    tz::InitExprModule();
    tz::IndexInit();
    // Engine-wide state that outlives a dataset, so each test starts with prefix matching whatever
    // ran before.
    tz::ExactFind = 0;
    table = Path("t.dbf");
    // NAME C(4), NUM N(4): cc 3, aa 9, dd 1, bb 5.
    WriteFileBytes(table, MakeTable(0x03, {{"NAME", 'C', 4, 0}, {"NUM", 'N', 4, 0}},
                                    {" cc     3", " aa     9", " dd     1", " bb     5"}));
    ds.Name = "T";
    ds.SetDbfFileName(table);
    // The name is recorded before the answer is given, so `built` also holds builds that `veto`
    // refuses; `after` gets a name only once a build went through.
    ds.OnBeforeMakeIndex = [this](const std::string& name, bool& can_make) {
      built.push_back(name);
      can_make = !veto;
    };
    ds.OnAfterMakeIndex = [this](const std::string& name) { after.push_back(name); };
  }
  // Undoes SetUp in reverse: the dataset closes while the index module and the compiled
  // expressions still exist. The progress factory is dropped because one installed by a test
  // refers to that test's locals.
  void TearDown() override {
    ds.Close();
    tz::SetProgressDisplayFactory(nullptr);
    tz::IndexDone();
    tz::FreeAllExpressions();
    DataSetTest::TearDown();
  }

  // An index file made by the engine alone, the table open in an area of its own.
  void MakeIndexFile(const std::string& file, const std::string& expression) {
    // The caller's area is selected again afterwards, so making a file does not change which area
    // later engine calls work on.
    const std::uint8_t was = tz::GetCurrentArea();
    tz::Select(20);
    // The exclusive open needs the table free, so call this helper only while `ds` is closed.
    tz::USE(table + " EXCLUSIVE", nullptr, 0);
    tz::Index_On(expression, Path(file));
    tz::CloseArea();
    tz::Select(was);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(halts.empty()) << halts[0];
  }
  // One more record, written with no index open.
  void AppendUnindexed() {
    tz::Select(20);
    tz::USE(table + " EXCLUSIVE", nullptr, 0);
    tz::Append();
    tz::CloseArea();
  }
  // Follows the controlling index, or the table order without one, and leaves the dataset at its
  // end; a test that needs a certain record must position again.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("NAME").AsString());
    return out;
  }

  std::string table;
  tzds::TTzDbf ds;
  std::vector<std::string> built, after;
  bool veto = false;
};

// An entry reads slot, file, expression. The list order decides which file is built first, here
// name.ndx, while the slot number decides control: num.ndx in slot 1 gives dd, cc, bb, aa.
TEST_F(FileDataSetIndexTest, MissingIndexesAreBuiltAndSlotOneControlsTheOrder) {
  ds.IndexList = {"2, " + Path("name.ndx") + ", NAME", "1, " + Path("num.ndx") + ", NUM"};
  ds.Open();
  EXPECT_EQ(built, (std::vector<std::string>{Path("name.ndx"), Path("num.ndx")}));
  EXPECT_EQ(after, built);
  EXPECT_EQ(Names(), (std::vector<std::string>{"dd", "cc", "bb", "aa"}));
  EXPECT_FALSE(ds.IsSequenced());
  tz::Select(ds.WorkArea());
  ASSERT_NE(tz::IndexInSlot(2), nullptr);
  EXPECT_EQ(tz::IndexInSlot(2)->File.FileName, Path("name.ndx"));
  // Opened again, nothing is built.
  ds.Close();
  // The event lists accumulate over opens, so they are emptied before the open being checked.
  built.clear();
  ds.Open();
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"dd", "cc", "bb", "aa"}));
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetIndexTest, WritesThroughTheDatasetKeepItsIndexesInOrder) {
  ds.IndexList = {"1, " + Path("name.ndx") + ", NAME", "2, " + Path("num.ndx") + ", NUM"};
  ds.Open();
  ds.Append();
  ds.FieldByName("NAME").SetAsString("ab");
  ds.FieldByName("NUM").SetAsInteger(4);
  ds.Post();
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "ab");
  ASSERT_TRUE(ds.Find("dd"));
  ds.Edit();
  // Changing the key from dd to a0 moves the record from last to first in name.ndx, while its NUM
  // of 1 keeps its place in num.ndx.
  ds.FieldByName("NAME").SetAsString("a0");
  // A command that moves the dataset posts the pending edit first.
  EXPECT_TRUE(ds.Find("cc"));
  EXPECT_EQ(ds.State(), tzds::DataSetState::Browse);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a0", "aa", "ab", "bb", "cc"}));
  // Both indexes hold what the table holds: opened again with verification nothing is
  // built, and the other index gives its own order.
  ds.Close();
  built.clear();
  ds.CreateIndex = TCreateIndexType::ciVerifyHeader;
  // The slots are swapped so that num.ndx now controls: a0 (1), cc (3), ab (4), bb (5), aa (9).
  // The appended record must have reached the index that was not controlling.
  ds.IndexList = {"1, " + Path("num.ndx") + ", NUM", "2, " + Path("name.ndx") + ", NAME"};
  ds.Open();
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"a0", "cc", "ab", "bb", "aa"}));
  for (const auto& h : halts) ADD_FAILURE() << h;
}

TEST_F(FileDataSetIndexTest, ABuildShowsItsProgressAndRemovesItOnEveryPath) {
  // Counts itself in on construction and out on destruction, so `live` back at 0 proves the
  // display was destroyed. The counters are references because they must outlast the object.
  struct Display : tz::ProgressDisplay {
    explicit Display(int& live, int& steps) : live(live), steps(steps) { ++live; }
    ~Display() override { --live; }
    void StepProgress() override { ++steps; }
    int& live;
    int& steps;
  };
  std::vector<std::string> captions;
  int live = 0, steps = 0;
  tz::SetProgressDisplayFactory([&](std::string_view caption) {
    captions.emplace_back(caption);
    return std::make_unique<Display>(live, steps);
  });
  ds.IndexList = {"1, " + Path("name.ndx") + ", NAME"};
  ds.Open();
  EXPECT_EQ(captions, std::vector<std::string>{"Indexing " + Path("name.ndx") + "..."});
  EXPECT_GT(steps, 0);
  EXPECT_EQ(live, 0);
  ds.Close();
  // A failing build: the display goes as well, and the error halts.
  captions.clear();
  // NOSUCH is no known function, so the build fails after the display was created: one caption is
  // recorded, and `live` must still return to 0.
  ds.IndexList = {"1, " + Path("bad.ndx") + ", NOSUCH(NAME)"};
  EXPECT_NE(HaltOf([&] { ds.Open(); }), "");
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(captions.size(), 1u);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(halts.size(), 1u);
  // Without ShowProgress no display is asked for.
  captions.clear();
  ds.ShowProgress = false;
  ds.IndexList = {"1, " + Path("num.ndx") + ", NUM"};
  ds.Open();
  EXPECT_TRUE(captions.empty());
  tz::SetProgressDisplayFactory(nullptr);
}

TEST_F(FileDataSetIndexTest, AnExpressionKeepsItsCommas) {
  // Only the first two commas separate the entry's parts; the later ones belong to the expression.
  // The index stores it without the blanks.
  ds.IndexList = {"1, " + Path("sub.ndx") + ", SUBSTR(NAME, 2, 1) + STR(NUM, 4)"};
  ds.Open();
  tz::Select(ds.WorkArea());
  EXPECT_EQ(tz::IndexInfo(Path("sub.ndx")).Expression, "SUBSTR(NAME,2,1)+STR(NUM,4)");
  EXPECT_TRUE(halts.empty());
}

// The order of the steps makes the case: name.ndx is made over four records, then one is appended,
// then num.ndx is made over five. Only name.ndx disagrees with the table and is rebuilt.
TEST_F(FileDataSetIndexTest, VerifyHeaderRebuildsOnlyAnIndexWhoseCountDiffers) {
  MakeIndexFile("name.ndx", "NAME");
  AppendUnindexed();  // five records now: name.ndx still vouches for four
  MakeIndexFile("num.ndx", "NUM");
  ds.CreateIndex = TCreateIndexType::ciVerifyHeader;
  ds.IndexList = {"1, " + Path("name.ndx") + ", NAME", "2, " + Path("num.ndx") + ", NUM"};
  ds.Open();
  EXPECT_EQ(built, std::vector<std::string>{Path("name.ndx")});
  EXPECT_EQ(ds.RecCount(), 5);
  EXPECT_EQ(Names().size(), 5u);
  EXPECT_EQ(tz::IndexHeaderRecCount(Path("name.ndx")), 5);
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetIndexTest, AlwaysBuildsOnlyMissingIndexesWhileOthersUseTheTable) {
  const std::string sem = tz::SemaphoreFileName(table);
  struct {
    const char* label;
    std::time_t stamp;  // the semaphore file's time
    std::vector<std::string> built;
    bool sem_left;
  } cases[] = {
      {"semaphore dated today", kFixedNow, {Path("num.ndx")}, true},
      {"semaphore of an earlier day", kFixedNow - 2 * 86400, {Path("name.ndx"), Path("num.ndx")},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each pass starts with name.ndx present and num.ndx missing, since the previous pass built
    // both. On the first pass there is nothing to remove, so the result is ignored.
    std::remove(Path("num.ndx").c_str());
    MakeIndexFile("name.ndx", "NAME");
    // The length is passed because the content is zero bytes, which would end a C string at once.
    // The temporary stream closes with this statement, so no late write disturbs the time set
    // next.
    std::ofstream(sem, std::ios::binary).write("\0\0\0\0\0\0\0\0", 8);
    const timespec times[2] = {{c.stamp, 0}, {c.stamp, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, sem.c_str(), times, 0), 0);
    built.clear();
    ds.SetExclusive(true);
    ds.CreateIndex = TCreateIndexType::ciAlways;
    ds.IndexList = {"1, " + Path("name.ndx") + ", NAME", "2, " + Path("num.ndx") + ", NUM"};
    ds.Open();
    // With a semaphore of today only the missing num.ndx is built; with one two days old both are
    // built and the semaphore is gone afterwards.
    EXPECT_EQ(built, c.built);
    EXPECT_EQ(tz::FileExistsStr(sem), c.sem_left);
    EXPECT_EQ(Names(), (std::vector<std::string>{"aa", "bb", "cc", "dd"}));
    ds.Close();
    std::remove(sem.c_str());
  }
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetIndexTest, NeverOpensWhatIsThereAndBuildsNothing) {
  ds.CreateIndex = TCreateIndexType::ciNever;
  ds.IndexList = {"1, " + Path("name.ndx") + ", NAME"};
  const std::string report = HaltOf([&] { ds.Open(); });
  EXPECT_FALSE(ds.Active());
  EXPECT_TRUE(built.empty());
  EXPECT_FALSE(tz::FileExistsStr(Path("name.ndx")));
  EXPECT_NE(report.find("Datei nicht gefunden"), std::string::npos) << report;
}

TEST_F(FileDataSetIndexTest, AVetoFailsTheOpenAfterHandlingIsRestored) {
  veto = true;
  // Both settings start at values the dataset's own options would override during the open, so a
  // missing restore would show below.
  tz::DbfEngineConfig.FixRecCountOnOpen = 0;
  tz::DbfEngineConfig.ReadOnlyOpenMode = 0xFFFF;
  ds.AutoFixRecCount = true;
  ds.ReadOnly = true;
  ds.IndexList = {"1, " + Path("name.ndx") + ", NAME"};
  // Only an error with handling on halts.
  const std::string report = HaltOf([&] { ds.Open(); });
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(built, std::vector<std::string>{Path("name.ndx")});
  EXPECT_TRUE(after.empty());
  EXPECT_NE(report.find("Datei nicht gefunden"), std::string::npos) << report;
  EXPECT_EQ(tz::DbfEngineConfig.ErrorHandlingOn, 1);
  EXPECT_EQ(tz::DbfEngineConfig.FixRecCountOnOpen, 0);
  EXPECT_EQ(tz::DbfEngineConfig.ReadOnlyOpenMode, 0xFFFF);
  // The table is not left open behind the failed dataset: an exclusive open succeeds.
  tz::Select(20);
  // Cleared because the failed open may have left a code; a 0 after USE then speaks for this open
  // alone.
  tz::DbfEngineConfig.LastErrorCode = 0;
  tz::USE(table + " EXCLUSIVE", nullptr, 0);
  EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
  tz::CloseArea();
}

// A failed Find leaves the engine at its end: the dataset then stands on its last record.
TEST_F(FileDataSetIndexTest, FindAnswersWhetherTheKeyIsThereAndStandsOnItOrTheLastRecord) {
  ds.IndexList = {"1, " + Path("name.ndx") + ", NAME"};
  ds.Open();
  // "b" matches bb as a prefix unless the search is exact. "bc" would sort between bb and cc, yet
  // the dataset ends on dd, the last record, not on the next larger key.
  struct {
    const char* key;
    bool exact, found;
    const char* stands_on;
  } cases[] = {
      {"bb", false, true, "bb"}, {"b", false, true, "bb"}, {"bc", false, false, "dd"},
      {"zz", false, false, "dd"}, {"b", true, false, "dd"}, {"bb", true, true, "bb"},
  };
  for (std::uint8_t exact_before : {0, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.key) + (c.exact ? " exact" : "") +
                   (exact_before ? ", exact on before" : ""));
      if (exact_before && !c.exact && std::string(c.key) == "b") continue;  // no match then
      // Run with the setting off and on, because FindExact must put back what it found and not
      // simply switch it off.
      tz::ExactFind = exact_before;
      // Moves away from the previous case's record, so the position checked below comes from this
      // search.
      ds.First();
      EXPECT_EQ(c.exact ? ds.FindExact(c.key) : ds.Find(c.key), c.found);
      EXPECT_EQ(tz::IndexFound, c.found ? 1 : 0);
      EXPECT_EQ(ds.FieldByName("NAME").AsString(), c.stands_on);
      EXPECT_EQ(tz::ExactFind, exact_before);
    }
  }
  // A long key is cut to 100 characters, not refused.
  EXPECT_FALSE(ds.Find(std::string(300, 'z')));
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "dd");
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetIndexTest, IndexCommandsAndLocateFollowTheControllingIndex) {
  MakeIndexFile("name.ndx", "NAME");
  ds.Open();
  // The file name.ndx exists, but without an IndexList entry the open does not use it.
  EXPECT_TRUE(ds.IsSequenced());
  ds.IndexOn("NUM", Path("num.ndx"));
  EXPECT_FALSE(ds.IsSequenced());
  EXPECT_EQ(Names(), (std::vector<std::string>{"dd", "cc", "bb", "aa"}));
  // With an index the field names are not used: the value is searched in the index.
  EXPECT_TRUE(ds.Locate("NAME", {std::int64_t{9}}, {}));
  // 9 is a NUM value, found although the call names NAME, because num.ndx controls.
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "aa");
  ds.SetIndexTo(Path("name.ndx"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"aa", "bb", "cc", "dd"}));
  ds.SetIndexToLFN(Path("num.ndx"), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"dd", "cc", "bb", "aa"}));
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileDataSetIndexTest, AKeyMakerReadsTheRecordThroughTheFields) {
  ds.Open();
  ds.SetRecNo(2);
  int calls = 0;
  ds.IndexOnCB(Path("km.ndx"), [&](std::string& key) {
    ++calls;
    const std::int64_t n = ds.FieldByName("NUM").AsInteger();
    // Larger numbers give smaller characters: 9 gives 'q', 5 'u', 3 'w' and 1 'y', so ascending
    // keys list aa, bb, cc, dd.
    key = std::string(1, static_cast<char>('z' - n));  // descending by NUM
  });
  // A lower bound, one call for each of the four records; the build may ask more often.
  EXPECT_GE(calls, 4);
  EXPECT_EQ(Names(), (std::vector<std::string>{"aa", "bb", "cc", "dd"}));
  // A failing KeyMaker leaves the active record as it was.
  ds.First();
  const std::string shown = ds.FieldByName("NAME").AsString();
  calls = 0;
  // The throw comes on the third call, when the build has already read other records through the
  // same dataset; the fields must show the earlier record again.
  EXPECT_ANY_THROW(ds.IndexOnCB(Path("bad.ndx"), [&](std::string& key) {
    key = ds.FieldByName("NAME").AsString();
    if (++calls == 3) throw std::runtime_error("KeyMaker");
  }));
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), shown);
}

}  // namespace
}  // namespace tz_test
