// The print settings form's table buttons through the browse window, offscreen: a set
// taken from "printout.dbf", a set added to it, and an append the table refuses.
#include <QButtonGroup>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <unistd.h>

#include <filesystem>

#include "base/settings.h"
#include "base/shared_state.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "tables/forms/db_access.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "tables/forms/printconf_form.h"
#include "dbase/record_lock.h"
#include "dbase/work_area.h"
#include "dbase/dbf_file.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/tables/forms/table_routines_fixture.h"
#include "tests/dbase/process_helper.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

namespace fs = std::filesystem;

// Exercises the print settings form's two table buttons on "printout.dbf" files made from Set
// values. Button_db opens the browse window and puts the chosen record into the controls and its
// number into PrintDefaults. Button_append asks for a name and adds the controls' values as a new
// record. The browse answer or the name must be set before the click. What a click did is then
// read from the controls, the recorded messages and the file itself.
struct Set {
  // The numbers are texts just as the table stores them, so a test decides their decimals.
  std::string name, xs, ys, xo, yo;
  bool landscape, mono, variable, border;
};

class PrintTableTest : public TableRoutinesTest {
 protected:
  void SetUp() override {
    TableRoutinesTest::SetUp();
    InitPrintDefaults();
  }

  // The layout of the shipped table.
  std::string MakePrintout(const std::string& where, const std::vector<Set>& sets) {
    std::vector<std::string> recs;
    for (const Set& s : sets)
      recs.push_back(" " + Pad(s.name, 25) + Right(s.xs, 10) + Right(s.ys, 10) + Right(s.xo, 6) +
                     Right(s.yo, 6) + (s.landscape ? "T" : "F") + (s.mono ? "T" : "F") +
                     (s.variable ? "T" : "F") + (s.border ? "T" : "F"));
    const std::string path = (home / where / "printout.dbf").string();
    WriteFileBytes(path, MakeTable(0x03,
                                   {{"NAME", 'C', 25, 0}, {"XSCALE", 'N', 10, 4},
                                    {"YSCALE", 'N', 10, 4}, {"XORIGIN", 'N', 6, 0},
                                    {"YORIGIN", 'N', 6, 0}, {"LANDSCAPE", 'L', 1, 0},
                                    {"MONOCHROM", 'L', 1, 0}, {"VARIABLE", 'L', 1, 0},
                                    {"BORDERLINE", 'L', 1, 0}},
                                   recs));
    return path;
  }
  // The second set has every flag on and a negative origin, the others differ from it, so each
  // choice has to change the controls visibly.
  const std::vector<Set> seeds = {{"Standard", "1.0000", "1.0000", "0", "0", false, false, false, false},
                                  {"Quer", "1.5000", "0.7500", "5", "-3", true, true, true, true},
                                  {"Hoch", "2.0000", "3.0000", "10", "20", false, false, true, false}};

  static QString Checked(const QButtonGroup* g) {
    // With no button checked the result is an empty text, not a null access.
    return g->checkedButton() ? g->checkedButton()->text() : QString();
  }
  static QStringList Edits(const TForm_printconf& f) {
    // The table's numbers are right-aligned in their fields, so the blanks in front are left out
    // of the comparison.
    return {f.Edit_scalex->text().trimmed(), f.Edit_scaley->text().trimmed(),
            f.Edit_xorigin->text().trimmed(), f.Edit_yorigin->text().trimmed()};
  }


  // What python3-dbfread reads, one record a line: name|xscale|yscale|xorigin|yorigin|L L L L.
  static std::string Records(const std::string& path) {
    // A reader outside the program checks the file, so an error made alike in writing and reading
    // cannot hide. The path stands in single quotes and must not contain one.
    const std::string cmd =
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1],encoding='cp437'):\n"
        "  print('|'.join(str(r[k]) for k in ('NAME','XSCALE','YSCALE','XORIGIN','YORIGIN',"
        "'LANDSCAPE','MONOCHROM','VARIABLE','BORDERLINE')))\" '" +
        path + "'";
    return CommandOutput(cmd);
  }

  // As a member it exists before SetUp runs and until after TearDown, so prompts in either are
  // recorded too.
  ScriptedPromptUi ui;
};

TEST_F(PrintTableTest, DatenbankTakesTheChosenSetAndStartsThereNextTime) {
  MakePrintout("db", seeds);
  TForm_printconf form;
  ChooseInBrowse(2, true);
  form.Button_db->click();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(PrintDefaults.PrintoutRecordNo, 2);
  EXPECT_EQ(Edits(form), (QStringList{"1.5000", "0.7500", "5", "-3"}));
  EXPECT_EQ(Checked(form.RadioGroup_hochquer), "Querformat");
  EXPECT_EQ(Checked(form.RadioGroup_printmono), "Monochrom");
  EXPECT_TRUE(form.CheckBox_anpassen->isChecked());
  EXPECT_TRUE(form.CheckBox_umrandung->isChecked());
  // Edit mode: second title (empty), first title, then the table file in brackets.
  EXPECT_TRUE(BrowseWindow->windowTitle().startsWith("  Printout  (")) << BrowseWindow->windowTitle().toStdString();

  // A record whose "landscape" is false selects "Hochformat"; the window starts on the
  // record taken last. The edits read as numbers when stored.
  int start = 0;
  ChooseInBrowse(3, true, &start);
  form.Button_db->click();
  // The window starts on record 2, taken by the first click, before the answer moves it to record
  // 3.
  EXPECT_EQ(start, 2);
  EXPECT_EQ(PrintDefaults.PrintoutRecordNo, 3);
  EXPECT_EQ(Checked(form.RadioGroup_hochquer), "Hochformat");
  EXPECT_EQ(Checked(form.RadioGroup_printmono), "Color / Graustufen");
  EXPECT_FALSE(form.CheckBox_umrandung->isChecked());
  // Until this call the scales and origins exist only as text in the edits; storing turns "2.0000"
  // into 2.0.
  form.StoreSettings();
  EXPECT_EQ(PrintDefaults.PrintScaleX, 2.0);
  EXPECT_EQ(PrintDefaults.PrintOriginY, 20);

  // "Abbrechen" in the browse window changes nothing and leaves AbortFlag clear.
  ChooseInBrowse(1, false);
  // Record 1 was named but cancelled, so record 3 and its values must stay.
  form.Button_db->click();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(PrintDefaults.PrintoutRecordNo, 3);
  EXPECT_EQ(Edits(form), (QStringList{"2.0000", "3.0000", "10", "20"}));
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(PrintTableTest, TheWorkingDirectorysTableIsPreferred) {
  MakePrintout("db", seeds);
  MakePrintout("work", {{"Hier", "4.0000", "4.0000", "1", "1", true, false, false, false}});
  TForm_printconf form;
  // Record 0 accepts the record on which the window starts, the only one in the table under
  // "work".
  ChooseInBrowse(0, true);
  form.Button_db->click();
  EXPECT_EQ(Edits(form), (QStringList{"4.0000", "4.0000", "1", "1"}));
  EXPECT_EQ(PrintDefaults.PrintoutRecordNo, 1);
}

TEST_F(PrintTableTest, WithoutATableTheMissingFileMessageEndsBoth) {
  TForm_printconf form;
  form.Button_db->click();
  // No name is queued, and an unanswered question fails the test: the missing table must be
  // reported before any name is asked for.
  form.Button_append->click();
  EXPECT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_FALSE(fs::exists(home / "db" / "printout.dbf"));
}

TEST_F(PrintTableTest, UebernehmenAddsOneRecordAndDatenbankOffersIt) {
  const std::string path = MakePrintout("db", seeds);
  const Bytes before = ReadFileBytes(path);
  TForm_printconf form;
  form.Edit_scalex->setText("2.5");
  // A decimal comma is accepted and stored as 0.5, while the "x" for the y origin is stored as 0.
  form.Edit_scaley->setText("0,5");
  form.Edit_xorigin->setText("12");
  form.Edit_yorigin->setText("x");
  // Button 1 is landscape and button 0 below is monochrome, as the first two flags of the new
  // record show.
  form.RadioGroup_hochquer->button(1)->setChecked(true);
  form.RadioGroup_printmono->button(0)->setChecked(true);
  form.CheckBox_anpassen->setChecked(true);
  form.CheckBox_umrandung->setChecked(false);
  ui.Queue(Answer::Input("Mein Satz"));
  form.Button_append->click();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(Records(path), "Standard|1.0|1.0|0|0|False|False|False|False\n"
                           "Quer|1.5|0.75|5|-3|True|True|True|True\n"
                           "Hoch|2.0|3.0|10|20|False|False|True|False\n"
                           "Mein Satz|2.5|0.5|12|0|True|True|True|False\n");
  // The records already there keep every byte.
  const Bytes after = ReadFileBytes(path);
  // A table header is 32 bytes, 32 more for each of the nine fields and an end byte: 321. A record
  // is its deletion mark and the field widths: 62. The comparison starts behind the header because
  // an append changes the record count there.
  const std::size_t header = 32 + 9 * 32 + 1, len = 1 + 25 + 10 + 10 + 6 + 6 + 4;
  // Four records need 321 + 4 * 62 = 569 bytes; a shorter file would let the comparison run past
  // its end.
  ASSERT_GE(after.size(), header + 4 * len);
  EXPECT_TRUE(std::equal(before.begin() + header, before.begin() + header + 3 * len,
                         after.begin() + header));

  ChooseInBrowse(4, true);
  form.Button_db->click();
  EXPECT_EQ(PrintDefaults.PrintoutRecordNo, 4);
  // The typed "2.5" comes back as "2.5000" because the scale fields have four decimals.
  EXPECT_EQ(Edits(form), (QStringList{"2.5000", "0.5000", "12", "0"}));

  // Cancel at the name prompt adds nothing.
  const Bytes now = ReadFileBytes(path);
  // An empty optional is the answer Cancel, unlike an empty name.
  ui.Queue(Answer::Input(std::nullopt));
  form.Button_append->click();
  EXPECT_EQ(ReadFileBytes(path), now);
}

TEST_F(PrintTableTest, AnAppendTheTableRefusesLeavesItByteIdentical) {
  // The first round is refused by a lock held elsewhere, the second by a table that opens
  // read-only.
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only);
    // Written anew in each round, so both start from the same bytes.
    const std::string path = MakePrintout("db", seeds);
    const Bytes before = ReadFileBytes(path);
    std::unique_ptr<Child> holder;
    if (read_only) {
      SetDbWritableTest([](const std::string&, const std::string&) { return false; });
    } else {
      // Another program holds the table's append lock.
      holder = std::make_unique<Child>([path] {
        // The lock is taken in a separate process. The child reports 1 only if the table opened
        // and the lock was granted.
        tz::Select(1);
        tz::USE(path + " ALIAS HOLDER", nullptr, 0);
        if (tz::DbfEngineConfig.LastErrorCode != 0) return 0;
        return tz::ALock() ? 1 : 0;
      });
      // Waits for the child's report, so the lock is surely held before the form tries to append.
      ASSERT_EQ(holder->Result(), 1);
    }
    // The prompt recorder is shared by both rounds, and the messages are counted exactly.
    ui.events.clear();
    TForm_printconf form;
    form.Edit_scalex->setText("9");
    ui.Queue(Answer::Input("Neu"));
    form.Button_append->click();
    const std::vector<std::string> messages = ui.Messages();
    ASSERT_FALSE(messages.empty());
    // Both causes end in the same message; in the read-only round the notice given on opening
    // comes before it.
    EXPECT_EQ(messages.back(), "Sperren fehlgeschlagen [Insert]");
    EXPECT_EQ(messages.size(), read_only ? 2u : 1u);  // read-only: its own message first
    EXPECT_EQ(ReadFileBytes(path), before);
    // Gives up the child and its lock before the next round writes the table again.
    holder.reset();
    SetDbWritableTest(nullptr);
  }
}

}  // namespace
}  // namespace tz_test
