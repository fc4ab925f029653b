// The program's table routines and the material table through the browse window,
// offscreen: choosing a material, clamped record numbers, refused records and the
// read-only fallback.
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/codepage.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "tables/forms/db_access.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "tables/forms/material_db.h"
#include "dbase-dataset/forms/table_model.h"
#include "dbase-dataset/forms/tz_grid.h"
#include "tables/forms/vyrwst_form.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/tables/forms/table_routines_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

namespace fs = std::filesystem;

// Runs the table routines and the material form's database button against small "vyrwst.dbf" files
// that MakeMaterials writes below home. A test sets the browse window's answer with ChooseInBrowse
// before it calls the routine that opens the window. It then checks the gear globals,
// RunFlags.AbortFlag, the calculation message list and the recorded prompts. All of this state is
// global, so SetUp resets it, and a test that runs several commands clears AbortFlag between them
// itself.
class MaterialDbTest : public TableRoutinesTest {
 protected:
  void SetUp() override {
    TableRoutinesTest::SetUp();
    // After these defaults MaterialRecNo[1] is 31. Tests count on that number both as "untouched"
    // and as a record a short table does not have.
    SetMaterialDefaults();
    LastDbRecordNo = 1;
    // Two tests compare the exact number of calculation messages, so one left over from an earlier
    // test would break them.
    ClearCalcMessages();
  }

  // "vyrwst.dbf" in the database directory: record i has the name "M<i>", type
  // (i - 1) % 8 + 1, heat treatment (i - 1) % 8, HB 100 + i, Sigma Hlim 1000 + i,
  // Sigma FE 500 + i, E 200000 + i, nu 0.3, rho 7.8; bad(i) may replace type and treatment.
  std::string MakeMaterials(int n, int bad_record = 0, int bad_type = 0, int bad_heat = 0) {
    std::vector<std::string> recs;
    for (int i = 1; i <= n; ++i) {
      // Type counts from 1 and heat treatment from 0: record 5 gets type 5 and treatment 4, and
      // record 9 wraps round to type 1 and treatment 0.
      int type = (i - 1) % 8 + 1, heat = (i - 1) % 8;
      // Records count from 1, so the default bad_record of 0 replaces nothing.
      if (i == bad_record) type = bad_type, heat = bad_heat;
      // The leading blank marks the record as not deleted. The pieces must keep the order and
      // widths of the field list below, 174 bytes with the blank, or every later field is read
      // shifted.
      recs.push_back(" " + Pad("M" + std::to_string(i), 12) + Right(std::to_string(type), 2) +
                     Pad("Typ", 25) + Right(std::to_string(heat), 2) + Pad("WBH", 20) +
                     Right(std::to_string(100 + i), 4) + Right(std::to_string(1000 + i), 5) +
                     Right(std::to_string(500 + i), 5) + Right(std::to_string(200000 + i), 7) +
                     "0.300" + " 7.80" + Pad("1.0000", 9) + Pad("DIN", 12) + Pad("Quelle", 60));
    }
    const std::string path = (home / "db" / "vyrwst.dbf").string();
    WriteFileBytes(path, MakeTable(0x03,
                                   {{"NAME", 'C', 12, 0}, {"WSTYP", 'N', 2, 0}, {"WSTYPTEXT", 'C', 25, 0},
                                    {"WBH", 'N', 2, 0}, {"WBHTEXT", 'C', 20, 0}, {"HB", 'N', 4, 0},
                                    {"SIGHLIM", 'N', 5, 0}, {"SIGFE", 'N', 5, 0}, {"EMOD", 'N', 7, 0},
                                    {"NUE", 'N', 5, 3}, {"RHO", 'N', 5, 2}, {"WSTNR", 'C', 9, 0},
                                    {"NORM", 'C', 12, 0}, {"BEMERKUNG", 'C', 60, 0}},
                                   recs));
    return path;
  }


  static std::string Bytes(const std::string& path) {
    // A file that cannot be opened gives an empty string, so a vanished table shows up as a
    // difference.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(MaterialDbTest, ChoosingRecordFiveForGearTwoAndStartingThereNextTime) {
  MakeMaterials(31);
  ScriptedPromptUi ui;
  // The answer has to be set before the window opens; true accepts record 5, false would cancel.
  ChooseInBrowse(5, true);
  OpenMaterialDatabase(2, 1);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(MaterialRecNo[2], 5);
  EXPECT_EQ(MaterialData.MaterialName[2].str(), "M5");
  EXPECT_EQ(MaterialData.MaterialType[2], 5);
  EXPECT_EQ(MaterialData.HeatTreatment[2], 4);
  EXPECT_EQ(MaterialData.HB[2], 105);
  EXPECT_EQ(MaterialData.SigmaHlim[2], 1005);
  EXPECT_EQ(MaterialData.SigmaFE[2], 505);
  EXPECT_EQ(MaterialData.E[2], 200005);
  EXPECT_NEAR(static_cast<double>(MaterialData.nu[2]), 0.3, 1e-12);
  EXPECT_NEAR(static_cast<double>(MaterialData.rho[2]), 7.8, 1e-12);
  EXPECT_EQ(MaterialRecNo[1], 31);  // gear 1 untouched
  EXPECT_EQ(BrowseWindow->windowTitle(), "Zahnrad - Werkstoffdatenbank Rad 2   ");

  // The next opening starts on record 5; "Abbrechen" keeps every value.
  const TGearPairData before = GearPairData;
  int start = 0;
  // Record 9 is named but not accepted, so none of its values may turn up; start receives the
  // record the window opened on.
  ChooseInBrowse(9, false, &start);
  OpenMaterialDatabase(2, 1);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(GearPairData == before);
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(MaterialDbTest, ARememberedRecordBeyondTheTableStartsOnTheLastOneWithOneMessage) {
  MakeMaterials(31);
  ScriptedPromptUi ui;
  MaterialRecNo[1] = 40;
  for (int round = 0; round < 2; ++round) {
    int start = 0;
    ChooseInBrowse(0, false, &start);
    // The cancelled first round leaves the flag at 1.
    RunFlags.AbortFlag = 0;  // as every command starts
    OpenMaterialDatabase(1, 1);
    EXPECT_EQ(start, 31) << round;
  }
  // The clamping happens in both rounds, yet the same text enters the list once.
  EXPECT_EQ(CalcMessageList.Count, 1);
  EXPECT_EQ(CalcMessageList.Entries[1], "DBF #40 not found.");
  // The clamped 31 is not written back, which is why the second round meets 40 again.
  EXPECT_EQ(MaterialRecNo[1], 40);  // nothing taken
}

TEST_F(MaterialDbTest, AnEmptyTableMovesNothingAndTheProgramGoesOn) {
  MakeMaterials(0);
  ScriptedPromptUi ui;
  const TMaterialData before = MaterialData;
  int start = -1;
  // Record 0 means no move: the answer accepts whatever record the window stands on, and here
  // there is none.
  ChooseInBrowse(0, true, &start);
  OpenMaterialDatabase(1, 1);
  EXPECT_TRUE(halts.empty());
  EXPECT_EQ(CalcMessageList.Count, 1);  // the remembered 31 is not there
  EXPECT_TRUE(MaterialData == before);
  // DbRestoreRecNo on its own moves nothing either.
  DbOpen("vyrwst");
  DbRestoreRecNo(1);
  DbGotoRecord(0);
  EXPECT_TRUE(halts.empty());
  DbClose();
}

TEST_F(MaterialDbTest, RecordsOfAnUnknownTypeOrHeatTreatmentAreRefused) {
  struct Case {
    // One value of each pair is out of range: type 0 lies below the first type, treatment 9 above
    // the last one.
    int type, heat;
  } cases[] = {{0, 2}, {2, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.heat);
    MakeMaterials(6, 4, c.type, c.heat);
    ScriptedPromptUi ui;
    MaterialRecNo[1] = 4;  // the window starts there
    RunFlags.AbortFlag = 0;
    const TGearPairData before = GearPairData;
    ChooseInBrowse(0, true);
    OpenMaterialDatabase(1, 1);
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_TRUE(GearPairData == before);
    // The refused record still counts as the last one visited, although no gear value came from
    // it.
    EXPECT_EQ(LastDbRecordNo, 4);
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_NE(ui.events[0].text.find("Datensatz 4"), std::string::npos) << ui.events[0].text;
  }
}

TEST_F(MaterialDbTest, OpenNamesAndTheMissingTable) {
  MakeMaterials(3);
  ScriptedPromptUi ui;
  for (const char* name : {"vyrwst", "vyrwst.dbf"}) {
    DbOpen(name);
    EXPECT_EQ(RunFlags.AbortFlag, 0) << name;
    EXPECT_EQ(DbRecCount(), 3) << name;
    EXPECT_EQ(DbFieldCount(), 14);
    EXPECT_EQ(DbFieldName(2), "WSTYP");
    // Field numbers start at 1 and the text keeps the full field width, here "M1" and ten blanks.
    EXPECT_EQ(DbFieldText(1), "M1          ");
    DbClose();
  }
  DbOpen("fehlt");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_NE(ui.events[0].text.find("nicht gefunden oder kein Zugriffsrecht"), std::string::npos);
  // The failed open left the flag at 1; without the reset the next check would pass whatever the
  // routine did.
  RunFlags.AbortFlag = 0;
  fs::remove(home / "db" / "vyrwst.dbf");
  OpenMaterialDatabase(1, 1);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(MaterialRecNo[1], 31);
}

TEST_F(MaterialDbTest, AnUnwritableTableOpensReadOnlyWithoutACopy) {
  const std::string path = MakeMaterials(3);
  // A user's file with a name like a temporary one must survive the read-only fallback.
  const std::string user_file = (home / "db" / "TEST.$$$").string();
  { std::ofstream(user_file) << "Eigene Datei"; }
  const std::string table = Bytes(path);
  ScriptedPromptUi ui;
  // Replaces the check for write access, so the refusal does not depend on the permissions of
  // whoever runs the test.
  SetDbWritableTest([](const std::string&, const std::string&) { return false; });
  DbOpen("vyrwst");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_NE(ui.events[0].text.find("nur zum Lesen"), std::string::npos) << ui.events[0].text;
  EXPECT_FALSE(DbAppend());
  DbSetInt("HB", 999);
  DbClose();
  // Compared only after DbClose, so a write held back until closing would be noticed too.
  EXPECT_EQ(Bytes(path), table);
  EXPECT_EQ(Bytes(user_file), "Eigene Datei");
  EXPECT_TRUE(fs::is_empty(home / "tmp"));
  // The next open of a writable table writes again.
  SetDbWritableTest(nullptr);
  // Drops the read-only notice of the first open, so that an empty list proves the second open
  // gave none.
  ui.events.clear();
  DbOpen("vyrwst");
  EXPECT_TRUE(ui.events.empty());
  EXPECT_TRUE(DbAppend());
  DbClose();
  EXPECT_NE(Bytes(path), table);
  EXPECT_EQ(Bytes(user_file), "Eigene Datei");
}

TEST_F(MaterialDbTest, AReadOnlyDirectoryIsFoundByTheRealTest) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is never refused by permissions";
  const std::string path = MakeMaterials(3);
  const std::string table = Bytes(path);
  ASSERT_EQ(::chmod((home / "db").c_str(), 0555), 0);
  ScriptedPromptUi ui;
  DbOpen("vyrwst");
  // EXPECT rather than ASSERT, because the test must go on to give the directory its write
  // permission back.
  EXPECT_EQ(ui.events.size(), 1u);
  EXPECT_FALSE(DbAppend());
  DbClose();
  ::chmod((home / "db").c_str(), 0755);
  EXPECT_EQ(Bytes(path), table);
}

TEST_F(MaterialDbTest, IndexesAreBuiltInTheTemporaryDirectoryAndControl) {
  MakeMaterials(3, 1, 8, 0);  // types 8, 2, 3
  ScriptedPromptUi ui;
  DbOpen("vyrwst");
  EXPECT_EQ(DbIndexPath("vyrwst"), (home / "tmp").string() + "/vyrwst");
  // The keys are 8 * 100 + 0 = 800, 2 * 100 + 1 = 201 and 3 * 100 + 2 = 302 for records 1 to 3, so
  // the index order is 2, 3, 1 and differs from the record order.
  DbBuildIndex("WSTYP * 100 + WBH", "vyrwst");
  EXPECT_TRUE(ui.events.empty());
  EXPECT_FALSE(fs::is_empty(home / "tmp"));
  EXPECT_TRUE(fs::is_empty(home / "db") == false && !fs::exists(home / "db" / "vyrwst.ndx"));
  std::vector<int> order;
  for (const auto& b : BrowseWindow->TzGrid1->Model()->Rows()) order.push_back(RecNoOf(b));
  EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
  DbClose();
}

// The form's database button: the chosen record shows at once; the form's "Abbrechen"
// leaves the gear with it (the command flow then counts the change).
TEST_F(MaterialDbTest, TheFormsDatabaseButtonShowsTheChosenRecord) {
  MakeMaterials(8);
  ScriptedPromptUi ui;
  MaterialRecNo[2] = 5;  // the window starts there
  TForm_vyrwst form;
  form.show();
  ChooseInBrowse(0, true);
  form.Button_db[2]->click();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(form.Edit_name[2]->text(), "M5");
  EXPECT_EQ(form.Edit_hb[2]->text(), "105");
  // Type 5 sits at list position 4 because types count from 1; treatment 4 sits at position 4
  // because treatments count from 0.
  EXPECT_EQ(form.ComboBox_wstyp[2]->currentIndex(), 4);
  EXPECT_EQ(form.ComboBox_warm[2]->currentIndex(), 4);
  EXPECT_EQ(MaterialRecNo[2], 5);
  // A cancelled choice takes nothing and leaves AbortFlag clear for the form.
  ChooseInBrowse(0, false);
  form.Button_db[2]->click();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(MaterialRecNo[2], 5);
  form.Button_cancel->click();
  // The button had already stored record 5 in the gear data, so cancelling the form does not bring
  // the old hardness back.
  EXPECT_EQ(MaterialData.HB[2], 105);
}

}  // namespace
}  // namespace tz_test
