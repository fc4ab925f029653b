// The settings form offscreen: load and store, the window size, the radio groups, the
// layer and colour grids with the colour picker, the buttons that act at once, import,
// Save and what the next start reads back, and a refused layer name.
#include "ui/forms/settings_form.h"

#include <unistd.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/config.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_settings.h"
#include "calc/gear_data.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/main_window.h"
#include "ui/forms/plot_program_form.h"
#include "ui/program_init.h"

namespace fs = std::filesystem;

namespace {

// Every test works inside its own temporary directory with freshly initialised settings, opens the
// form, changes widgets and reads the global settings or the written file afterwards. Open gives
// the form, optionally over a main window with a drawing surface, while Written turns the settings
// in force into text for comparison. Changes normally reach the globals with OK, Save also writes
// the file, and a few buttons act at once. Questions to the user are answered by a scripted layer
// whose answers must be queued before the click, and modal forms by handlers registered
// beforehand. Since settings and working directory belong to the whole process, TearDown puts both
// back.
class SettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    // Remembered before the change of directory, since TearDown has to return to it.
    saved_cwd_ = fs::current_path().string();
    ASSERT_EQ(::chdir(root_.path().c_str()), 0);
    InitAllModules();
    SetProductIdentity();
    // Points to a directory that is not created in the temporary one, so no configuration found
    // elsewhere can slip into the test.
    ConfigFallbackDir = root_ / "no-fallback/";
    // The stored size is one less than the shown one, so these two appear as 800 and 600.
    BlockConfig.ResolutionHorizontal = 799;
    BlockConfig.ResolutionVertical = 599;
    SetPromptUi(&ui_);
  }
  void TearDown() override {
    // The form was built with the window as its first argument, so it goes first; the window must
    // not disappear while the form still refers to it.
    form_.reset();
    window_.reset();
    // The scripted layer is a member of the fixture, so the global pointer to it is cleared before
    // it is destroyed.
    SetPromptUi(nullptr);
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    // Gives later tests in the same process the default settings again.
    InitAllModules();
  }

  // The form over a main window, shown as the user has it.
  Tconfig& Open(bool with_main = false) {
    // A form left from an earlier call is destroyed before the window under it may be replaced.
    // References returned by earlier calls are invalid from here on.
    form_.reset();
    if (with_main) {
      window_ = std::make_unique<QMainWindow>();
      hh_ = new Thh(window_.get());
      hh_->PlaceMainWindow();
      window_->show();
    }
    // Without a main window both arguments are null, and the form stands alone.
    form_ = std::make_unique<Tconfig>(window_.get(), hh_);
    form_->show();
    return *form_;
  }
  // The configuration file as the values now in force would be written.
  std::string Written(const std::string& name) {
    // The file stem is swapped for the length of the write and put back, so a test can write
    // several files without changing the identity the form works with.
    const std::string stem = ProgramIdentity.FileStem.str();
    ProgramIdentity.FileStem = name;
    // A flag left from a cancelled choice must not carry over into this write.
    RunFlags.AbortFlag = 0;
    WriteConfig();
    ProgramIdentity.FileStem = stem;
    // The first line names the file.
    const std::string text = TempDir::Read(root_ / (name + ".cfg"));
    // The text starts at the first line break, which drops the line that would differ between two
    // names. A text without a line break makes substr throw, so a file that was not written does
    // not pass as equal.
    return text.substr(text.find('\n'));
  }

  // Members are destroyed from the bottom up, so the form goes before the window, and the
  // temporary directory goes last.
  TempDir root_;
  std::string saved_cwd_;
  ScriptedPromptUi ui_;
  std::unique_ptr<QMainWindow> window_;
  // Created with the window as its parent and not deleted here; it is valid only as long as
  // window_ holds that same window.
  Thh* hh_ = nullptr;
  std::unique_ptr<Tconfig> form_;
};

TEST_F(SettingsFormTest, OkWithoutAChangeLeavesEverySettingAsItWas) {
  const std::string before = Written("before");
  const auto help_level = HelpState.HelpLevel;
  Tconfig& form = Open();
  EXPECT_EQ(form.Pagecontrol1->tabText(form.Pagecontrol1->currentIndex()), "Grafik");
  form.Button_ok->click();
  EXPECT_FALSE(form.isVisible());
  // The two files are compared as whole texts, so a setting that changes its digits merely by
  // passing through a field is found.
  EXPECT_EQ(Written("after"), before);
  // Checked on its own, in addition to the comparison of the files.
  EXPECT_EQ(HelpState.HelpLevel, help_level);
  EXPECT_TRUE(ui_.events.empty());
}

// OK writes back only the fields typed into: the others keep every digit their settings
// have, however few the form shows.
TEST_F(SettingsFormTest, RealsComeBackOnlyWhenTyped) {
  // These values have more digits than the fields show, so storing the shown text would change
  // them.
  GraphicsDefaults.ZoomFactor = 1.023456L;
  CadSettings.TextWidthFactor = 0.876543L;
  PrintDefaults.ScreendumpScale = 2.34567;
  Tconfig& form = Open();
  EXPECT_EQ(form.Edit_zoomfaktor->text().toStdString(), FmtReal(1.023456L));
  // The field has to be on the visible page to take the keyboard focus.
  form.Pagecontrol1->setCurrentIndex(4);  // "Drucker"
  form.Edit_printscale->setFocus();
  // Selecting everything first lets the typed text replace the old one; without it, 2.5 would be
  // added to the number already there.
  form.Edit_printscale->selectAll();
  QTest::keyClicks(form.Edit_printscale, "2.5");
  form.Button_ok->click();
  EXPECT_EQ(GraphicsDefaults.ZoomFactor, 1.023456L);
  EXPECT_EQ(CadSettings.TextWidthFactor, 0.876543L);
  EXPECT_EQ(PrintDefaults.ScreendumpScale, 2.5);
}

TEST_F(SettingsFormTest, WindowSizeIsStoredLessOneAndSizesTheDrawingSurface) {
  struct Case {
    const char* x;
    const char* y;
    int stored_x;  // -1: the screen less the form's frame
    int stored_y;
  };
  // 1024 is stored as 1023. 0, 1, an empty text and letters fall back to the screen size less the
  // frame. 6000 and 5002 are both limited to 5000, and 5002 less one is still 5001, so it too lies
  // above the limit.
  const Case cases[] = {{"1024", "768", 1023, 767},
                        {"0", "1", -1, -1},
                        {"", "abc", -1, -1},
                        {"6000", "5002", 5000, 5000}};
  for (const Case& c : cases) {
    Tconfig& form = Open(true);
    EXPECT_EQ(form.Edit_x->text(), "800");
    EXPECT_EQ(form.Edit_y->text(), "600");
    form.Edit_x->setText(c.x);
    form.Edit_y->setText(c.y);
    // Measured while the form is visible, because OK closes it, and the fallback is worked out
    // from the frame around it.
    const int frame_w = form.frameGeometry().width() - form.width();
    const int frame_h = form.frameGeometry().height() - form.height();
    form.Button_ok->click();
    const int want_x = c.stored_x >= 0 ? c.stored_x : ScreenSize.Width - frame_w;
    const int want_y = c.stored_y >= 0 ? c.stored_y : ScreenSize.Height - frame_h;
    EXPECT_EQ(BlockConfig.ResolutionHorizontal, want_x) << c.x;
    EXPECT_EQ(BlockConfig.ResolutionVertical, want_y) << c.y;
    // The drawing surface takes the size as shown, one more than stored: 1023 gives 1024.
    EXPECT_EQ(hh_->size(), QSize(want_x + 1, want_y + 1)) << c.x;
    // Back to the starting size, so the next case again opens with 800 and 600.
    BlockConfig.ResolutionHorizontal = 799;
    BlockConfig.ResolutionVertical = 599;
  }
}

TEST_F(SettingsFormTest, RadioGroupsCountingFromOneAndByIndex) {
  Tconfig& form = Open();
  EXPECT_TRUE(form.RadioGroup_printmono->button(0)->isChecked());
  // The first two groups are stored counting from one, so button 1 becomes 2. Unit, help level and
  // index style store the button's index as it is.
  form.RadioGroup_printmono->button(1)->click();  // "Color / Graustufen"
  form.RadioGroup_ff->button(1)->click();         // "Kopf nur 1.Seite"
  form.RadioGroup_unit->button(1)->click();       // "Englisch"
  form.RadioGroup_hilfegrad->button(2)->click();
  form.RadioGroup_index->button(1)->click();
  form.RadioGroup_bildschirmgrafik->button(1)->click();
  form.CheckBox_printerDialogbox->setChecked(false);
  form.Button_ok->click();
  EXPECT_EQ(BlockConfig.WindowsPrintMode, 2);
  EXPECT_EQ(ConfigSettings.PrintHeaderMode, 2);
  EXPECT_EQ(NumberFormatSettings.UnitSystem, 1);
  EXPECT_EQ(HelpState.HelpLevel, 2);
  EXPECT_EQ(ConfigSettings.ChangeIndexStyle, 1);
  // This group runs the other way round: its second button stores 0.
  EXPECT_EQ(BlockConfig.ColourGraphics, 0);
  EXPECT_EQ(PrintDefaults.PrintDialogBox, 0);
}

// Every check box, radio group, spin box and grid cell the user can change keeps its change
// through OK and the next opening of the form: none is shown from one setting and stored
// into another, and none is left out of either.
TEST_F(SettingsFormTest, EveryCheckBoxRadioGroupSpinBoxAndGridCellComesBackAfterOk) {
  // A snapshot of what the user can change, kept as plain lists so that forms opened one after the
  // other can be compared.
  struct State {
    std::vector<bool> checks;
    std::vector<int> items;
    std::vector<int> spins;
    std::vector<QString> cells;
  };
  // The lists follow the order in which Qt finds the children. It is the same for two forms built
  // alike, so equal positions mean the same control.
  const auto state = [](Tconfig& form) {
    State s;
    for (const QCheckBox* b : form.findChildren<QCheckBox*>()) s.checks.push_back(b->isChecked());
    for (const QButtonGroup* g : form.findChildren<QButtonGroup*>())
      s.items.push_back(g->checkedId());
    for (const QSpinBox* b : form.findChildren<QSpinBox*>()) s.spins.push_back(b->value());
    for (const QTableWidget* t : form.findChildren<QTableWidget*>())
      for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
          if (const QTableWidgetItem* i = t->item(r, c); i && (i->flags() & Qt::ItemIsEditable))
            s.cells.push_back(i->text());
    return s;
  };

  Tconfig& form = Open();
  const State before = state(form);
  // The exact counts make sure the search reaches the controls at all, and they must be adjusted
  // when one is added. The cells are 5 layer rows with 3 columns and 16 rows with 2, together 47.
  ASSERT_EQ(before.checks.size(), 9u);
  ASSERT_EQ(before.items.size(), 13u);
  ASSERT_EQ(before.cells.size(), 5u * 3 + 16u * 2);
  for (QCheckBox* b : form.findChildren<QCheckBox*>()) b->setChecked(!b->isChecked());
  // Moves each group to its next button and from the last one back to the first: with three
  // buttons, 2 becomes (2 + 1) % 3 = 0. This relies on the button ids counting from 0.
  for (QButtonGroup* g : form.findChildren<QButtonGroup*>())
    g->button((g->checkedId() + 1) % static_cast<int>(g->buttons().size()))->setChecked(true);
  // One step up, or back to the minimum when already at the top, so the value stays within the
  // range of the spin box.
  for (QSpinBox* b : form.findChildren<QSpinBox*>())
    b->setValue(b->value() < b->maximum() ? b->value() + 1 : b->minimum());
  // Counts through the cells of the grids, which receive 1 to 9 in turn and then 1 again.
  // Neighbouring cells thus differ, and a value stored into the next column or row is noticed.
  int n = 0;
  for (QTableWidget* t : form.findChildren<QTableWidget*>())
    for (int r = 0; r < t->rowCount(); ++r)
      for (int c = 0; c < t->columnCount(); ++c)
        if (QTableWidgetItem* i = t->item(r, c); i && (i->flags() & Qt::ItemIsEditable))
          i->setText(QString::number(n++ % 9 + 1));  // a layer name, a colour and a width alike
  // Read from the form after all the changes, not computed, so that anything one control does to
  // another is already included.
  const State changed = state(form);
  form.Button_ok->click();
  ASSERT_FALSE(form.isVisible());

  const State after = state(Open());
  // Ensures that something really changed; otherwise the equalities below would hold for a form
  // that ignores its controls.
  EXPECT_NE(after.checks, before.checks);
  EXPECT_EQ(after.checks, changed.checks);
  EXPECT_EQ(after.items, changed.items);
  EXPECT_EQ(after.spins, changed.spins);
  EXPECT_EQ(after.cells, changed.cells);
}

TEST_F(SettingsFormTest, LayerResetAndLineThicknessButtons) {
  Tconfig& form = Open();
  // Row 2 of this grid belongs to layer 4, while row 1 belongs to layer 5, so the row is not the
  // layer number.
  form.StringGrid_layer->item(2, 1)->setText("x");
  form.StringGrid_layer->item(2, 2)->setText("9");
  // The reset button affects the form only; the settings follow with OK further down.
  form.Button_layer[2]->click();
  EXPECT_EQ(form.StringGrid_layer->item(2, 1)->text(), "4");
  EXPECT_EQ(form.StringGrid_layer->item(2, 2)->text(), "3");
  EXPECT_EQ(form.StringGrid_layer->item(2, 3)->text(), "2");
  form.Button_dick[1]->click();
  form.Button_ok->click();
  // Layers 16 to 31 inclusive, the sixteen rows of the colour grid, all receive the width of the
  // button pressed.
  for (int layer = 16; layer <= 31; ++layer) EXPECT_EQ(CadSettings.HighLayerWidth[layer], 2);
  EXPECT_EQ(CadSettings.LayerName[4].str(), "4");
  EXPECT_EQ(CadSettings.LayerColour[4], 3);
  EXPECT_EQ(CadSettings.LayerWidth[4], 2);
}

TEST_F(SettingsFormTest, ColourPickerFillsTheCurrentCell) {
  // The colour grid begins with layer 16 in row 1, so layer 18 is found in row 3.
  CadSettings.HighLayerColour[18] = 5;
  Tconfig& form = Open();
  // Column 2 current: no picker.
  form.StringGrid_color->setCurrentCell(3, 2);
  // No handler is registered here, because no picker may open: column 2 is not the colour column.
  form.Button_selectcolor->click();
  EXPECT_EQ(form.StringGrid_color->item(3, 1)->text(), "5");

  // The picker opens at the cell's colour; OK takes the chosen one.
  form.StringGrid_color->setCurrentCell(3, 1);
  WhenModal([](QWidget* w) {
    auto* picker = qobject_cast<TForm_selectcolor*>(w);
    ASSERT_NE(picker, nullptr);
    // The picker's rows count from 0 and the colours from 1: colour 5 is row 4, and row 10 chosen
    // below gives 11.
    EXPECT_EQ(picker->ListBox_colors->currentRow(), 4);
    EXPECT_EQ(picker->ListBox_colors->item(2)->text(), QString::fromUtf8("3 (grün)"));
    picker->ListBox_colors->setCurrentRow(10);
    picker->Button_ok->click();
  });
  form.Button_selectcolor->click();
  EXPECT_EQ(form.StringGrid_color->item(3, 1)->text(), "11");

  // OK with nothing selected, and Cancel, leave the cell.
  form.StringGrid_color->item(4, 1)->setText("0");
  // The list starts at colour 1, so a cell holding 0 has no matching row and the picker opens with
  // nothing selected.
  form.StringGrid_color->setCurrentCell(4, 1);
  WhenModal([](QWidget* w) { qobject_cast<TForm_selectcolor*>(w)->Button_ok->click(); });
  form.Button_selectcolor->click();
  EXPECT_EQ(form.StringGrid_color->item(4, 1)->text(), "0");
  WhenModal([](QWidget* w) {
    auto* picker = qobject_cast<TForm_selectcolor*>(w);
    picker->ListBox_colors->setCurrentRow(1);
    picker->Button_cancel->click();
  });
  form.Button_selectcolor->click();
  EXPECT_EQ(form.StringGrid_color->item(4, 1)->text(), "0");
  // Cancelling the picker concerns only that cell; it must not leave the flag set as though the
  // settings had been cancelled.
  EXPECT_EQ(RunFlags.AbortFlag, 0);

  // The layer grid: the colour of the current row.
  form.StringGrid_layer->setCurrentCell(1, 0);
  WhenModal([](QWidget* w) {
    auto* picker = qobject_cast<TForm_selectcolor*>(w);
    picker->ListBox_colors->setCurrentRow(6);
    picker->Button_ok->click();
  });
  // The current cell is in column 0, yet the colour goes to column 2 of that row: here the row
  // alone counts.
  form.Button_selectlayercolor->click();
  EXPECT_EQ(form.StringGrid_layer->item(1, 2)->text(), "7");
}

TEST_F(SettingsFormTest, DeviceChoiceSurvivesTheColourPicker) {
  Tconfig& form = Open();
  // Chosen but not yet stored when the picker opens. Index 2 must still be selected when OK stores
  // it as 3, counting from one.
  form.ComboBox_ausdruckdefault->setCurrentIndex(2);
  form.StringGrid_color->setCurrentCell(1, 1);
  WhenModal([](QWidget* w) { qobject_cast<TForm_selectcolor*>(w)->Button_ok->click(); });
  form.Button_selectcolor->click();
  form.Button_ok->click();
  EXPECT_EQ(ConfigSettings.TextDevice, 3);
}

TEST_F(SettingsFormTest, BackgroundColourStaysAfterCancel) {
  Tconfig& form = Open(true);
  ui_.Queue(Answer::Colour(0x00112233u));
  form.Button_hintergrundfarbe->click();
  // The colour applies as soon as it is chosen, before any OK.
  EXPECT_EQ(GraphicsDefaults.BackgroundColour, 0x00112233);
  // ShowSettingsForm opens a form of its own, so the first one is closed beforehand and the
  // handler meets only the new one.
  form_.reset();
  WhenModal([](QWidget* w) {
    auto* f = qobject_cast<Tconfig*>(w);
    ASSERT_NE(f, nullptr);
    f->Button_cancel->click();
  });
  ShowSettingsForm(hh_);
  EXPECT_EQ(GraphicsDefaults.BackgroundColour, 0x00112233);
  // The lowest byte of the stored number is red: 0x112233 is red 0x33, green 0x22 and blue 0x11,
  // the reverse of the order in which QColor takes its arguments when read from the left.
  EXPECT_EQ(hh_->palette().color(QPalette::Window), QColor(0x33, 0x22, 0x11));
}

TEST_F(SettingsFormTest, ImportReadsAnotherFileAndSaveWritesTheProgramsOwn) {
  const std::string other = root_ / "other";
  fs::create_directories(other);
  // 55 goes into the other file and 66 into the settings in force, so the spin box tells which of
  // the two was read.
  BlockConfig.LinesPerPage = 55;
  // Program path and stem decide where the configuration is written. They are turned to the other
  // directory for this one write and set back below.
  Directories.ProgramPath = other;
  ProgramIdentity.FileStem = "alt";
  RunFlags.AbortFlag = 0;
  WriteConfig();
  ASSERT_TRUE(fs::exists(other + "/alt.cfg"));
  // Kept to show later that importing a file and then saving leaves that file alone.
  const std::string other_file = TempDir::Read(other + "/alt.cfg");
  BlockConfig.LinesPerPage = 66;
  Directories.ProgramPath = root_.path();
  ProgramIdentity.FileStem = "vyr1";

  Tconfig& form = Open();
  EXPECT_EQ(form.SpinEdit_linesperpage->value(), 66);
  ui_.Queue(Answer::File(other + "/alt.cfg"));
  form.Button_import->click();
  EXPECT_EQ(form.SpinEdit_linesperpage->value(), 55);
  // Importing takes the contents of the other file but not its place; otherwise Save would
  // overwrite it.
  EXPECT_EQ(Directories.ProgramPath, root_.path());
  EXPECT_EQ(ProgramIdentity.FileStem.str(), "vyr1");

  // A cancelled import gives both back as well and keeps the controls.
  ui_.Queue(Answer::File(std::nullopt));
  form.Button_import->click();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(Directories.ProgramPath, root_.path());
  EXPECT_EQ(form.SpinEdit_linesperpage->value(), 55);

  form.SpinEdit_spacelines->setValue(7);
  // The flag is still 1 from the cancelled import, and Save must write nevertheless.
  form.Button_save->click();
  EXPECT_FALSE(form.isVisible());
  ASSERT_TRUE(fs::exists(root_ / "vyr1.cfg"));
  EXPECT_EQ(TempDir::Read(other + "/alt.cfg"), other_file);

  // The next start reads the changes back from the saved file.
  InitAllModules();
  // The initialisation has put the defaults back, so 55 and 7 can only come from the saved file.
  // Identity and fallback directory are set again, as in SetUp.
  SetProductIdentity();
  ConfigFallbackDir = root_ / "no-fallback/";
  ReadConfig();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(BlockConfig.LinesPerPage, 55);
  EXPECT_EQ(ConfigSettings.HeaderSpaceLines, 7);
}

TEST_F(SettingsFormTest, SaveAfterACancelledFileChoiceStillWrites) {
  Tconfig& form = Open();
  ui_.Queue(Answer::File(std::nullopt));
  // Cancelling leaves the default program in the field and the abort flag at 1, the state in which
  // Save is then tried.
  form.ExternButtons[1]->click();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(form.Edit_externtxt->text(), QString::fromLatin1("C:\\WINDOWS\\WRITE.EXE"));
  form.Edit_externtxt->setText("/usr/bin/gedit");
  form.Button_save->click();
  ASSERT_TRUE(fs::exists(root_ / "vyr1.cfg"));
  // Clears the typed program from memory, so that the comparison tests the file.
  InitAllModules();
  SetProductIdentity();
  ReadConfig();
  EXPECT_EQ(ConfigSettings.TextProgram, "/usr/bin/gedit");
}

TEST_F(SettingsFormTest, LayerNameThatDxfRefusesIsRefused) {
  const std::string name = CadSettings.LayerName[5].str();
  Tconfig& form = Open();
  // A slash, an empty name, a semicolon and a tab. Each attempt uses the same open form, since a
  // refusal does not close it.
  for (const char* bad : {"a/b", "", "x;y", "tab\there"}) {
    // Emptied for each name, so that exactly one message per attempt can be counted.
    ui_.events.clear();
    form.StringGrid_layer->item(1, 1)->setText(QString::fromLatin1(bad));
    form.Button_ok->click();
    EXPECT_TRUE(form.isVisible()) << bad;
    ASSERT_EQ(ui_.Messages().size(), 1u) << bad;
    EXPECT_NE(ui_.Messages()[0].find("Layer 5"), std::string::npos);
    EXPECT_EQ(CadSettings.LayerName[5].str(), name);
    // The form stays on, or turns to, the page with the layer grid, where the name can be
    // corrected.
    EXPECT_EQ(form.Pagecontrol1->currentIndex(), 2);
  }
  form.StringGrid_layer->item(1, 1)->setText("Kontur");
  form.Button_ok->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(CadSettings.LayerName[5].str(), "Kontur");
}

TEST_F(SettingsFormTest, PlotProgramLineEditKeepsLongLinesWhole) {
  // The path has 10 + 90 + 9 = 109 characters. With its arguments the given line has 132, and the
  // typed one 195.
  const std::string deep = "/opt/plot/" + std::string(90, 'k') + "/wkarveno";
  const std::string given = deep + " /tmp/karveno /CHPL /M2";  // well over 80 characters
  const std::string typed = given + " /X" + std::string(60, '1');
  CadSettings.PlotCommandLines[3] = given;
  Tconfig& form = Open();
  form.ListBox_karveno->setCurrentRow(2);
  // Answering with the unchanged text shows that passing through the prompt alone does not shorten
  // the line.
  ui_.Queue(Answer::Input(given));  // OK without an edit
  form.Button_editkarvenocommandline->click();
  EXPECT_EQ(form.ListBox_karveno->item(2)->text().toStdString(), given);
  ui_.Queue(Answer::Input(typed));
  form.Button_editkarvenocommandline->click();
  EXPECT_EQ(form.ListBox_karveno->item(2)->text().toStdString(), typed);
  form.Button_ok->click();
  EXPECT_EQ(CadSettings.PlotCommandLines[3].str(), typed);
}

TEST_F(SettingsFormTest, PlotProgramLinesAreEditedInTheirSlot) {
  Tconfig& form = Open();
  form.ListBox_karveno->setCurrentRow(1);
  ui_.Queue(Answer::Input("c:\\karveno\\karveno x /M2"));
  form.Button_editkarvenocommandline->click();
  EXPECT_EQ(form.ListBox_karveno->item(1)->text(), "c:\\karveno\\karveno x /M2");
  form.ListBox_karveno->setCurrentRow(-1);
  WhenModal([](QWidget* w) {
    auto* f = qobject_cast<TForm_confkarveno*>(w);
    ASSERT_NE(f, nullptr);
    // One click on this box gives the line its closing /R.
    f->CheckBox_rotate->click();
    f->Button_ok->click();
  });
  form.Button_confkarveno->click();
  form.Button_ok->click();
  EXPECT_EQ(CadSettings.PlotCommandLines[1].str(), "c:\\karveno\\wkarveno c:\\vyr1/karveno /CHPL /R");
  EXPECT_EQ(CadSettings.PlotCommandLines[2].str(), "c:\\karveno\\karveno x /M2");
}

// Directory and program names are the file system's, in UTF-8: every field shows them as
// typed, stores a typed name so that the file system finds it, and gives back one it was
// not typed into byte for byte. The "..." buttons start from the name shown and show the
// one chosen.
TEST_F(SettingsFormTest, DirectoryAndProgramNamesShowAsTyped) {
  Directories.DbfDir = "/daten/Büro/dbf/";
  Directories.PltDir = "/daten/Büro/plt/";
  Directories.TempDir = "/daten/Büro/tmp/";
  Directories.DefaultDataDir = "/daten/Büro/";
  Directories.CadDir = "/daten/Büro/cad/";
  Directories.ProgramDir = "/daten/Büro/exe/";
  // A real directory, unlike most of the others here, because its button must start exactly from
  // it.
  const std::string edi = root_.path() + "/Büro/edi/";
  fs::create_directories(edi);
  Directories.EdiDir = edi;
  ConfigSettings.DatabaseEditorProgram = "/opt/Büro/db";
  ConfigSettings.TextProgram = "/opt/Büro/text";
  ConfigSettings.HtmlBrowserProgram = "/opt/Büro/html";
  Directories.WorkingDir = "/daten/Büro/arbeit";
  Tconfig& form = Open();
  // The value is fetched through a function, so each check reads the setting as it is at that
  // moment and not a copy taken when the table was built.
  const struct {
    QLineEdit* edit;
    std::function<std::string()> datum;
    QPushButton* button;  // its "..." button
  } fields[] = {
      {form.Edit_dirdbf, [] { return Directories.DbfDir.str(); }, form.DirButtons[0]},
      {form.Edit_dirplt, [] { return Directories.PltDir.str(); }, form.DirButtons[1]},
      {form.Edit_dirtemp, [] { return Directories.TempDir.str(); }, form.DirButtons[2]},
      {form.Edit_dirdata, [] { return Directories.DefaultDataDir; }, form.DirButtons[3]},
      {form.Edit_dircad, [] { return Directories.CadDir.str(); }, form.DirButtons[4]},
      {form.Edit_direxe, [] { return Directories.ProgramDir.str(); }, form.DirButtons[5]},
      {form.Edit_diredi, [] { return Directories.EdiDir.str(); }, form.DirButtons[6]},
      {form.Edit_externdb, [] { return ConfigSettings.DatabaseEditorProgram; },
       form.ExternButtons[0]},
      {form.Edit_externtxt, [] { return ConfigSettings.TextProgram; }, form.ExternButtons[1]},
      {form.Edit_externhtml, [] { return ConfigSettings.HtmlBrowserProgram; },
       form.ExternButtons[2]},
      {form.Edit_dirworking, [] { return Directories.WorkingDir; }, nullptr},
  };
  for (const auto& f : fields) {
    // Names the stored path in the failure text, since all the fields share the same expectation.
    SCOPED_TRACE(f.datum());
    EXPECT_EQ(f.edit->text(), QString::fromUtf8(f.datum()));
  }
  // The first field typed into, the last two chosen with their buttons.
  form.Pagecontrol1->setCurrentIndex(0);
  form.Edit_dirdbf->setText(QString::fromUtf8("/daten/Größen/"));  // as typed or pasted
  form.Edit_externdb->setEnabled(true);
  // One directory button and one program button. Each uses up one queued answer, so the answer is
  // queued inside the loop.
  for (QPushButton* b : {form.DirButtons[6], form.ExternButtons[2]}) {
    ui_.Queue(Answer::File("/daten/Übersetzung/"));
    b->click();
  }
  ASSERT_EQ(ui_.events.size(), 2u);
  // A directory field is offered as it stands, whereas a program field is offered without the
  // program name: /opt/Büro/html becomes /opt/Büro.
  EXPECT_EQ(ui_.events[0].text, edi);
  EXPECT_EQ(ui_.events[1].text, "/opt/Büro");
  EXPECT_EQ(form.Edit_diredi->text(), QString::fromUtf8("/daten/Übersetzung/"));
  form.Button_ok->click();
  EXPECT_EQ(Directories.DbfDir.str(), "/daten/Größen/");
  EXPECT_EQ(Directories.EdiDir.str(), "/daten/Übersetzung/");
  EXPECT_EQ(ConfigSettings.HtmlBrowserProgram, "/daten/Übersetzung/");
  // Neither typed into nor chosen, these two have to come back unchanged, umlauts included.
  EXPECT_EQ(Directories.PltDir.str(), "/daten/Büro/plt/");
  EXPECT_EQ(ConfigSettings.TextProgram, "/opt/Büro/text");
}

// The plotting program's command lines hold the file system's names (UTF-8): the list
// shows them as typed and gives them back byte for byte; the line edited by hand and the
// one the KARVENO form builds from a chosen program and directory keep their umlauts.
TEST_F(SettingsFormTest, PlotProgramLinesShowTheirPathsAsTyped) {
  CadSettings.PlotCommandLines[1] = "/opt/Büro/wkarveno /tmp/Büro/karveno /CHPL";
  CadSettings.PlotCommandLines[2] = "/opt/Büro/karveno /tmp/karveno /CPS";
  // The euro sign is missing from Latin-1 as well, so this line would not survive a detour through
  // either character set. It is never edited and must stay as it is.
  CadSettings.PlotCommandLines[3] = "/opt/€/karveno /tmp/karveno /CPS";  // not in code page 437
  Tconfig& form = Open();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(form.ListBox_karveno->item(i)->text(),
              QString::fromUtf8(CadSettings.PlotCommandLines[static_cast<std::size_t>(i + 1)].str()));

  // By hand: the prompt shows the line in Latin-1, and the answer comes back as typed.
  form.ListBox_karveno->setCurrentRow(1);
  // The answer is given in Latin-1, as the prompt delivers it, while the list and the settings
  // hold UTF-8. Leaving out the conversion on either side would spoil the umlauts.
  ui_.Queue(Answer::Input(std::string("/opt/Büro/karveno /tmp/Größe/karveno /CPS"_l1)));
  form.Button_editkarvenocommandline->click();
  ASSERT_EQ(ui_.events.size(), 1u);
  EXPECT_EQ(ui_.events[0].caption, std::string("/opt/Büro/karveno /tmp/karveno /CPS"_l1));
  EXPECT_EQ(form.ListBox_karveno->item(1)->text(),
            QString::fromUtf8("/opt/Büro/karveno /tmp/Größe/karveno /CPS"));

  // Built by the form from a chosen program.
  form.ListBox_karveno->setCurrentRow(0);
  // The handler captures the fixture because the file answer is queued inside it, just before the
  // button that asks for it.
  WhenModal([this](QWidget* w) {
    auto* f = qobject_cast<TForm_confkarveno*>(w);
    ASSERT_NE(f, nullptr);
    ui_.Queue(Answer::File("/opt/Größe/wkarveno"));
    f->Button_karvenopath->click();
    EXPECT_EQ(f->Edit_karvenoPath->text(), QString::fromUtf8("/opt/Größe/wkarveno"));
    // The assembled line is updated as soon as the program is chosen, before OK. The space at the
    // end shows that the whole name was taken.
    EXPECT_TRUE(f->Panel_commandline->text().startsWith(QString::fromUtf8("/opt/Größe/wkarveno ")));
    f->Button_ok->click();
  });
  form.Button_confkarveno->click();
  // Only the program part is exchanged; the output path of the default line stays in place behind
  // it.
  EXPECT_TRUE(form.ListBox_karveno->item(0)->text().startsWith(
      QString::fromUtf8("/opt/Größe/wkarveno c:\\vyr1/karveno /C")))
      << form.ListBox_karveno->item(0)->text().toStdString();
  form.Button_ok->click();
  EXPECT_TRUE(CadSettings.PlotCommandLines[1].str().starts_with(
      "/opt/Größe/wkarveno c:\\vyr1/karveno /C"));
  EXPECT_EQ(CadSettings.PlotCommandLines[2].str(), "/opt/Büro/karveno /tmp/Größe/karveno /CPS");
  EXPECT_EQ(CadSettings.PlotCommandLines[3].str(), "/opt/€/karveno /tmp/karveno /CPS");
}

}  // namespace
