/*
 * Drives a table dataset over small dbf files and compares the outcome with fixed record numbers,
 * texts and file bytes. A typical test sets the engine's date format first if it needs one, builds
 * a file, hands its name to a TestDataSet and opens it; the engine settings are global, not part
 * of the dataset. Reads, edits, deletions and moves then go through the dataset, while its
 * replaces counter or the raw bytes show what reached the disk. The checks on halts make sure that
 * the engine did not stop on an error along the way.
 */
#include <gtest/gtest.h>

#include "base/codepage.h"
#include "dataset_fixture.h"
#include "dbase-dataset/tz_fields.h"
#include "dbase/tzcalendar.h"
#include "dbase/tzdate.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tzds::DataSetState;
using tzds::EDatasetError;

class TableDataSetTest : public DataSetTest {};

// deleted holds one character per record, with * for a deleted one, and may be empty if none is.
// forward lists the record numbers a walk from the start has to meet.
struct NavCase {
  const char* label;
  int records;
  const char* deleted;
  bool hide;
  std::vector<int> forward;
};

TEST_F(TableDataSetTest, NavigationToBothEndsGivesTheReferenceSequence) {
  // The pattern " * **" over five records marks 2, 4 and 5: the walk gives 1 to 5 while they are
  // shown and 1, 3 once they are hidden. A file whose records are all hidden has to behave like
  // one without records.
  const NavCase cases[] = {
      {"plain", 4, "", false, {1, 2, 3, 4}},
      {"deleted shown", 5, " * **", false, {1, 2, 3, 4, 5}},
      {"deleted hidden", 5, " * **", true, {1, 3}},
      {"first and last hidden", 4, "*  *", true, {2, 3}},
      {"all deleted hidden", 3, "***", true, {}},
      {"empty", 0, "", false, {}},
      {"empty hidden", 0, "", true, {}},
  };
  int n = 0;
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The counter gives every round its own alias and file name, so a case can't meet the table of
    // an earlier one.
    TestDataSet ds("NAV" + std::to_string(++n));
    ds.SetHideDeletedRecs(c.hide);
    ds.SetDbfFileName(MakeNames(c.records, c.deleted, "nav" + std::to_string(n) + ".dbf"));
    ds.Open();
    EXPECT_EQ(Forward(ds), c.forward);
    // The walk back is the forward list reversed, so {1, 3} becomes {3, 1} and an empty list stays
    // empty.
    const std::vector<int> back(c.forward.rbegin(), c.forward.rend());
    EXPECT_EQ(Backward(ds), back);
    // Moving on at either end stays there quietly.
    ds.Last();
    ds.Next();
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    ds.First();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    // Emptiness goes by the visible records: three deleted records count as none while they are
    // hidden.
    EXPECT_EQ(ds.IsEmpty(), c.forward.empty());
    EXPECT_TRUE(halts.empty());
    EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
  }
}

TEST_F(TableDataSetTest, SafeGoOutOfRangeIsTheEndWithoutAnError) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(3));
  ds.Open();
  for (int target : {0, -5, 4, 1000}) {
    SCOPED_TRACE(target);
    // Starts from the first record again, as AtEnd could otherwise still be true from the round
    // before.
    ds.First();
    // The result is 0 for a missing record too, so a caller learns only from AtEnd that the target
    // was not reached.
    EXPECT_EQ(ds.SafeGo(target), 0);
    EXPECT_TRUE(ds.AtEnd());
    EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
  }
  EXPECT_EQ(ds.SafeGo(2), 0);
  EXPECT_FALSE(ds.AtEnd());
  EXPECT_TRUE(halts.empty());
  // SetRecNo goes there and shows it; an unreachable number moves nothing.
  ds.SetRecNo(3);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "r3");
  ds.SetRecNo(9);
  EXPECT_EQ(ds.GetRecNo(), 3);
  EXPECT_TRUE(halts.empty());
}

TEST_F(TableDataSetTest, FieldsReadTheirNativeValuesAndLookupIgnoresCase) {
  tz::DbfEngineConfig.CenturyOn = 1;
  tz::SetDateFormat(5);
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeMixed());
  ds.Open();
  ASSERT_EQ(ds.FieldCount(), 6);
  // Text comes back in the bytes of the table's code page: 84 hex stays one byte and isn't turned
  // into UTF-8.
  EXPECT_EQ(ds.FieldByName("nAmE").AsString(), "M\x84ller");
  // This is 2 to the power of 40, which a 32-bit integer could not hold.
  EXPECT_EQ(ds.FieldByName("big").AsInteger(), 1099511627776LL);
  EXPECT_DOUBLE_EQ(ds.FieldByName("Price").AsFloat(), 12.5);
  EXPECT_EQ(ds.FieldByName("BORN").Text(), "15.01.1930");
  EXPECT_TRUE(ds.FieldByName("GONE").IsNull());
  EXPECT_EQ(ds.FieldByName("GONE").Text(), "");
  EXPECT_TRUE(ds.FieldByName("OK").AsBoolean());
  EXPECT_EQ(ds.FindField("nix"), nullptr);
  EXPECT_THROW(ds.FieldByName("nix"), EDatasetError);
  // Field classes by type.
  EXPECT_NE(dynamic_cast<tzds::TTzDateField*>(&ds.FieldByName("BORN")), nullptr);
  EXPECT_NE(dynamic_cast<tzds::TTzIntegerField*>(&ds.FieldByName("BIG")), nullptr);
  EXPECT_NE(dynamic_cast<tzds::TTzFloatField*>(&ds.FieldByName("PRICE")), nullptr);
  // Layout: flag, C 7, N 8, N 8, D 8, D 8, L 2.
  EXPECT_EQ(ds.RecordSize(), 1 + 7 + 8 + 8 + 8 + 8 + 2);
  EXPECT_EQ(ds.RecordBufferSize(), ds.RecordSize() + 6 + 4);
}

TEST_F(TableDataSetTest, CenturyOffStillReadsAndKeeps1930) {
  tz::DbfEngineConfig.CenturyOn = 0;
  tz::SetDateFormat(5);
  const std::string file = MakeMixed();
  TestDataSet ds("T");
  ds.SetDbfFileName(file);
  ds.Open();
  auto& born = static_cast<tzds::TDateField&>(ds.FieldByName("BORN"));
  // The stored century survives the two-digit display: the date is still 19300115 while its text
  // is 15.01.30.
  EXPECT_EQ(tz::DayNumberToDtos(born.AsDate()), "19300115");
  EXPECT_EQ(born.Text(), "15.01.30");
  // Changing another field leaves every other byte of the file as it was.
  Bytes before = ReadFileBytes(file);
  ds.Edit();
  ds.FieldByName("PRICE").SetAsFloat(99.125);
  ds.Post();
  Bytes after = ReadFileBytes(file);
  ASSERT_EQ(before.size(), after.size());
  const std::size_t rec = 32 + 6 * 32 + 1;  // header, descriptors, terminator
  // The record starts at 32 + 192 + 1 = 225. Past the deletion flag and columns of 6 and 18 bytes,
  // the price begins at 250 and ends at 259; a change to the layout of the mixed table has to be
  // followed here.
  const std::size_t price = rec + 1 + 6 + 18;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i >= price && i < price + 10) continue;
    if (i >= 1 && i <= 3) continue;  // the header's date of last update
    ASSERT_EQ(before[i], after[i]) << "byte " << i;
  }
  // 99.125 is exact in binary, so this is a true tie: it is rounded up to 99.13 and right-aligned
  // in ten characters.
  EXPECT_EQ(std::string(after.begin() + price, after.begin() + price + 10), "     99.13");
  EXPECT_TRUE(halts.empty());
}

struct RefusedPost {
  const char* label;
  // Takes the base class and is run twice per case, once on an edited and once on an appended
  // record.
  std::function<void(tzds::TDataSet&)> change;
};

TEST_F(TableDataSetTest, AValueTheTableCannotHoldRefusesThePostAndStaysInEdit) {
  // With two decimals 1e9 needs 13 characters where the column has 10, and the negative integer
  // needs 20 where it has 18. The two dates lie just outside what an eight-digit date with a
  // four-digit year can express.
  const RefusedPost cases[] = {
      {"number too wide", [](tzds::TDataSet& d) { d.FieldByName("PRICE").SetAsFloat(1e9); }},
      {"integer too wide",
       [](tzds::TDataSet& d) { d.FieldByName("BIG").SetAsInteger(-1000000000000000000LL); }},
      {"day before year 1",
       [](tzds::TDataSet& d) {
         static_cast<tzds::TDateField&>(d.FieldByName("BORN")).SetAsDate(1000.0);
       }},
      {"day after 9999",
       [](tzds::TDataSet& d) {
         static_cast<tzds::TDateField&>(d.FieldByName("BORN")).SetAsDate(tz::kLastDayNumber + 1);
       }},
  };
  int n = 0;
  for (const RefusedPost& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = MakeMixed("r" + std::to_string(++n) + ".dbf");
    const Bytes before = ReadFileBytes(file);
    TestDataSet ds("R" + std::to_string(n));
    ds.SetDbfFileName(file);
    ds.Open();
    ds.Edit();
    c.change(ds);
    EXPECT_THROW(ds.Post(), EDatasetError);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    // The counter rises only after a completed Replace, so 0 together with unchanged bytes shows
    // that the value was refused before the write.
    EXPECT_EQ(ds.replaces, 0);
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_TRUE(halts.empty());
    // Drops the bad value. Closing posts a pending edit, so leaving it in place would run into the
    // refusal again.
    ds.Cancel();
    // Appending such a record is refused the same way.
    ds.Append();
    c.change(ds);
    EXPECT_THROW(ds.Post(), EDatasetError);
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    // Equal bytes also show that the refused append left no blank record behind.
    EXPECT_EQ(ReadFileBytes(file), before);
    ds.Cancel();
    EXPECT_TRUE(halts.empty());
  }
}

TEST_F(TableDataSetTest, DatesWrittenBlankAndBack) {
  tz::DbfEngineConfig.CenturyOn = 1;
  tz::SetDateFormat(2);
  const std::string file = MakeMixed();
  TestDataSet ds("T");
  ds.SetDbfFileName(file);
  ds.Open();
  ds.Edit();
  ds.FieldByName("BORN").Clear();
  // Format 2 puts the day first with slashes, while the file stores the year first. The day is
  // valid only because 2000 is a leap year.
  ds.FieldByName("GONE").SetText("29/02/2000");
  ds.Post();
  ds.Close();
  const Bytes b = ReadFileBytes(file);
  // 225 + 1 + 6 + 18 + 10 = 260 is where BORN starts, and GONE follows it directly. One slice of
  // 16 bytes therefore covers both: eight blanks for the cleared date, then 20000229.
  const std::size_t born = 32 + 6 * 32 + 1 + 1 + 6 + 18 + 10;
  EXPECT_EQ(std::string(b.begin() + born, b.begin() + born + 16), "        20000229");
}

TEST_F(TableDataSetTest, AppendedAndDeletedRecords) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(2));
  ds.Open();
  ds.Append();
  ds.FieldByName("NAME").SetAsString("neu");
  ds.Post();
  EXPECT_EQ(ds.GetRecordCount(), 3);
  EXPECT_EQ(ds.GetRecNo(), 3);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "neu");
  ds.SetRecNo(1);
  ds.SetDeleted(true);
  ds.SetRecNo(1);
  EXPECT_TRUE(ds.Deleted());
  ds.SetDeleted(false);
  EXPECT_FALSE(ds.Deleted());
  // Record 1 has just been restored, so it is still visible when hiding is switched on; the
  // deletion that follows is what takes it out of the walk.
  ds.SetHideDeletedRecs(true);
  ds.SetDeleted(true);  // hidden now: the dataset moves off it
  EXPECT_EQ(Forward(ds), (std::vector<int>{2, 3}));
  EXPECT_TRUE(halts.empty());
}

TEST_F(TableDataSetTest, FileNamesAndOpenFailures) {
  // Outer blanks are cut and .dbf is added only if the name has no dot, so "abc." stays as it is.
  // An empty name stays empty and is refused at Open.
  struct {
    const char* given;
    const char* stored;
  } names[] = {{"  abc  ", "abc.dbf"}, {"abc.", "abc."}, {"x.tab", "x.tab"}, {"", ""}};
  for (const auto& c : names) {
    TestDataSet ds("N");
    ds.SetDbfFileName(c.given);
    EXPECT_EQ(ds.DbfFileName(), c.stored);
  }
  TestDataSet empty("E");
  try {
    empty.Open();
    FAIL();
  } catch (const EDatasetError& e) {
    EXPECT_STREQ(e.what(), "Missing DbfFilename property");
  }
  EXPECT_FALSE(empty.Active());
  // A missing table with handling off: the engine's code and text.
  tz::SetErrorHandling(false);
  TestDataSet missing("M");
  missing.SetDbfFileName(Path("gibtsnicht"));
  try {
    missing.Open();
    FAIL();
  } catch (const EDatasetError& e) {
    // rfind from position 0 tests only the beginning, so the text inside the brackets may vary.
    EXPECT_EQ(std::string(e.what()).rfind("Dataset error: Fehler Nr. 2 (", 0), 0u) << e.what();
  }
  EXPECT_FALSE(missing.Active());
}

TEST_F(TableDataSetTest, ClosingPostsAPendingEdit) {
  const std::string file = MakeNames(2);
  {
    TestDataSet ds("T");
    ds.SetDbfFileName(file);
    ds.Open();
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("zu");
    ds.Close();
    EXPECT_EQ(ds.replaces, 1);
  }
  // Reads the value through a second dataset, so it must come from the file and not from the first
  // one's buffer.
  TestDataSet again("U");
  again.SetDbfFileName(file);
  again.Open();
  EXPECT_EQ(again.FieldByName("NAME").AsString(), "zu");
  // Cancel drops it.
  again.Edit();
  again.FieldByName("NAME").SetAsString("weg");
  again.Cancel();
  again.Close();
  again.Open();
  EXPECT_EQ(again.FieldByName("NAME").AsString(), "zu");
}

// ---------------------------------------------------------------- field definitions

TEST_F(TableDataSetTest, FieldDefinitionCorrection) {
  // Decimals may be at most the length less 2, so N 5,4 becomes 5,3. N 25,20 passes that test (23)
  // but is brought down to 18, whereas N 22,21 fails it and gets 22 - 2 = 20. Types B, G and P
  // turn into M without a message and keep their length.
  struct {
    char type;
    int length, decimals;
    char want_type;
    int want_length, want_decimals;
    bool message;
  } cases[] = {
      {'N', 25, 20, 'N', 20, 18, true}, {'N', 5, 4, 'N', 5, 3, true},
      {'N', 20, 18, 'N', 20, 18, false}, {'N', 10, 2, 'N', 10, 2, false},
      {'C', 300, 0, 'C', 254, 0, true}, {'C', 254, 0, 'C', 254, 0, false},
      {'Q', 10, 0, 'C', 10, 0, true},   {'B', 10, 0, 'M', 10, 0, false},
      {'G', 10, 0, 'M', 10, 0, false},  {'P', 300, 0, 'M', 300, 0, false},
      {'F', 25, 20, 'F', 25, 20, false},
      // Tested on the given values: decimals from the given length, not the cut one.
      {'N', 22, 21, 'N', 20, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + std::to_string(c.length) + "," +
                 std::to_string(c.decimals));
    const tzds::CorrectedFieldDef r = tzds::CorrectFieldDef(c.type, c.length, c.decimals);
    EXPECT_EQ(r.Type, c.want_type);
    EXPECT_EQ(r.Length, c.want_length);
    EXPECT_EQ(r.Decimals, c.want_decimals);
    EXPECT_EQ(r.Changed, c.message);
  }
}

TEST_F(TableDataSetTest, CreateTableFromFieldLines) {
  ScriptedPromptUi ui;
  TestDataSet ds("Neu");
  ds.SetDbfFileName(Path("neu"));
  // Six lines give five fields: the one of type X is dropped without a message, and Bild becomes a
  // memo field silently. Only the four real corrections are reported.
  ds.DbfFields = {"Name, C, 300, 0", "Wert, N, 25, 20", "Art, Q, 10, 0", "Bild, B, 10, 0",
                  "Weg, X, 1, 0",     "Kurz, N, 5, 4"};
  ASSERT_TRUE(ds.CreateTable());
  EXPECT_EQ(ui.Messages(),
            (std::vector<std::string>{
                "Invalid field definition for Neu: Name,C,300,0. Will use corrected definition: "
                "Name,C,254,0",
                "Invalid field definition for Neu: Wert,N,25,20. Will use corrected definition: "
                "Wert,N,20,18",
                "Invalid field definition for Neu: Art,Q,10,0. Will use corrected definition: "
                "Art,C,10,0",
                "Invalid field definition for Neu: Kurz,N,5,4. Will use corrected definition: "
                "Kurz,N,5,3"}));
  ds.Open();
  EXPECT_EQ(ds.FieldCount(), 5);
  struct {
    int n;
    const char* name;
    int len;
  } layout[] = {{1, "NAME", 254}, {2, "WERT", 20}, {3, "ART", 10}, {4, "BILD", 10}, {5, "KURZ", 5}};
  for (const auto& l : layout) {
    EXPECT_EQ(ds.Field(l.n), l.name);
    EXPECT_EQ(ds.FieldLen(l.n), l.len);
  }
  EXPECT_EQ(tz::FieldType(4), 'M');
  EXPECT_EQ(tz::FieldDec(5), 3);
  EXPECT_TRUE(halts.empty());
}

TEST_F(TableDataSetTest, CreateTableFailuresLeaveNoFileAndRestoreHandling) {
  ScriptedPromptUi ui;
  // A line needs exactly three commas, and one bad line fails the whole table even after a good
  // one. N 22,21 is first corrected to 20,20, which the engine then refuses.
  struct {
    const char* label;
    std::vector<std::string> lines;
  } cases[] = {
      {"two commas", {"A, C, 10, 0", "B, C 10, 0"}},
      {"four commas", {"A, C, 10, 0, 1"}},
      {"engine refuses", {"A, N, 22, 21"}},
      {"no number", {"A, C, zehn, 0"}},
      {"no lines", {}},
  };
  for (bool handling : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (handling ? " on" : " off"));
      tz::SetErrorHandling(handling);
      TestDataSet ds("F");
      ds.SetDbfFileName(Path("fail.dbf"));
      ds.DbfFields = c.lines;
      EXPECT_FALSE(ds.CreateTable());
      EXPECT_FALSE(std::filesystem::exists(Path("fail.dbf")));
      // Whichever setting the caller had must be back after a failure, hence the run with both.
      EXPECT_EQ(tz::DbfEngineConfig.ErrorHandlingOn, handling ? 1 : 0);
    }
  }
  EXPECT_TRUE(halts.empty());
}

}  // namespace
}  // namespace tz_test
