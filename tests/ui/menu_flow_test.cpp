// The main menu's commands without the window: the input commands' follow-up and Cancel
// rule through scripted forms, the question about unsaved changes, the project file
// commands, the recent files, the close and the history.
#include "ui/menu_flow.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/drawing_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "tests/base/temp_dir.h"
#include "tests/report/report_fixture.h"
#include "tests/support/scripted_prompt.h"
#include "ui/program_init.h"
#include "ui/recent_list.h"

namespace fs = std::filesystem;

namespace {

// Written into epsAlpha by MarkResults. The exact comparison in Recalculated is sound because
// -12345 has an exact long double value, and a NaN result also counts as recalculated, since NaN
// compares unequal to everything.
constexpr long double kSentinel = -12345;

// The pair without its results (some result fields stay NaN, which never compare equal).
TGearPairData InputsOf(TGearPairData d) {
  // d is a copy, so clearing both result blocks leaves the caller's data alone and a comparison of
  // two such copies rests on the remaining fields.
  d.GearResults = {};
  d.GearPairResults = {};
  return d;
}

// A named project "eins" read from its file in the data directory, calculated; every
// window call recorded.
class MenuFlowTest : public ::testing::Test {
 protected:
  // The modules are initialised only once the temporary directory is the working directory. The
  // paths, inputs and project name are set after that, so they stand on top of the initial state.
  void SetUp() override {
    saved_cwd_ = fs::current_path().string();
    ASSERT_EQ(::chdir(root_.path().c_str()), 0);
    InitAllModules();
    SetProductIdentity();
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "tmp");
    // The directory carries its trailing slash; the tests that open a file elsewhere expect the
    // same form, for example root_ / "b/" after opening b/zwei.vyr.
    CurrentProject.ProjectDir = root_ / "data/";
    Directories.TempDir = root_ / "tmp/";
    Directories.PltDir = root_.path() + "/";
    GearPairInput.mn = 4;
    GearPairInput.a = 0;
    CalculateAll();
    // The starting pair has to calculate without an error, otherwise the tests would begin with an
    // error state they did not cause.
    ASSERT_EQ(CalcErrorFlag(), 0);
    // The file must exist before the tests run: several of them save over it or read it back to
    // see what a command wrote.
    ASSERT_TRUE(WriteProjectFile(Own()));
    CurrentProject.ProjectName = "eins";
    CurrentProject.ProjectFile = Own();  // as if read from it
    RunFlags.AbortFlag = 0;
    MenuWindow.SetErrorItem = [this](const std::string& caption, bool enabled) {
      caption_ = caption;
      enabled_ = enabled;
    };
    MenuWindow.RedrawCurrentView = [this] { redraws_++; };
    MenuWindow.UpdateCaption = [this] { captions_++; };
    MenuWindow.ShowSafetyDiagram = [this] { diagrams_++; };
  }
  void TearDown() override {
    // The window hooks capture the fixture, and many scripted forms capture locals of the test
    // body by reference. Both globals outlive these, so they are emptied before anything can call
    // them again.
    MenuWindow = {};
    MenuForms = {};
    // The working directory leaves root_ while the member still exists; the modules are then
    // initialised again so the next test does not inherit this one's project.
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    InitAllModules();
  }

  static int CalcErrorFlag() { return RunFlags.CalcErrorFlag; }
  std::string Own() const { return root_ / "data/eins.vyr"; }
  // Marks the results, so a recalculation shows.
  static void MarkResults() { GearPairResults.epsAlpha = kSentinel; }
  // Means something only after MarkResults: without the mark epsAlpha holds an ordinary result and
  // this returns true although nothing was calculated.
  static bool Recalculated() { return GearPairResults.epsAlpha != kSentinel; }

  TempDir root_;
  std::string saved_cwd_;
  // An answer must be queued before the command that asks for it. What was asked or told is then
  // read from events and Messages().
  ScriptedPromptUi ui_;
  RecordingDelivery delivery_;
  // Differs from every caption the tests expect, so a command that never sets the error item is
  // noticed.
  std::string caption_ = "unset";
  bool enabled_ = false;
  int redraws_ = 0, captions_ = 0, diagrams_ = 0;
};

// How a scripted form ends.
enum class Outcome { Ok, CancelUnchanged, CancelChanged };

// A form that changes an input on OK and on the changing Cancel; recalc is what the real
// form does on its own OK.
std::function<void()> FormWith(Outcome outcome, bool recalculates_on_ok) {
  // Captures by value because the returned function runs after FormWith has returned and its
  // parameters are gone.
  return [=] {
    // Ok and CancelChanged both leave P one higher. Both cancels set AbortFlag to 1, so a command
    // can tell CancelChanged from CancelUnchanged only by looking at the data.
    if (outcome != Outcome::CancelUnchanged) GearPairInput.P += 1;
    if (outcome == Outcome::Ok) {
      // Such a form replaces the marked results itself, before control returns to the menu
      // command.
      if (recalculates_on_ok) CalculateAll();
      RunFlags.AbortFlag = 0;
    } else {
      RunFlags.AbortFlag = 1;
    }
  };
}

// Caption and enabled state follow the message count alone: 3 gives "(3)" and enabled, 0 gives
// "(0)" and disabled. The redraw depends instead on the help level and the tour, so three messages
// at level 0 still cause none.
TEST_F(MenuFlowTest, ErrorItemShowsTheCountAndRedrawsOnlyWhenPicturesAreShown) {
  struct Case {
    int messages;
    int help_level;
    bool tour;
    const char* caption;
    bool enabled;
    int redraws;
  } cases[] = {
      {3, 1, false, "&Fehlermeldungen (3)", true, 1},
      {0, 1, false, "&Fehlermeldungen (0)", false, 1},
      {3, 0, false, "&Fehlermeldungen (3)", true, 0},
      {0, 1, true, "&Fehlermeldungen (0)", false, 0},
  };
  for (const Case& c : cases) {
    // Emptied for each row, otherwise the messages of the earlier rows would add to the count in
    // the caption.
    ClearCalcMessages();
    for (int i = 0; i < c.messages; ++i) AddCalcMessage("Meldung " + std::to_string(i));
    HelpState.HelpLevel = c.help_level;
    RunFlags.DemoTourRunning = c.tour;
    redraws_ = 0;
    UpdateErrorMenu();
    EXPECT_EQ(caption_, c.caption);
    EXPECT_EQ(enabled_, c.enabled);
    EXPECT_EQ(redraws_, c.redraws) << c.messages << " " << c.help_level << " " << c.tour;
  }
}

// Each row puts one form into the empty form table, runs its command and checks the follow-up. A
// changed Cancel always recalculates and marks the project modified. An unchanged Cancel never
// marks it, and recalculates only for Antrieb and Werkstoff.
TEST_F(MenuFlowTest, InputCommandsFollowTheirOrderAndTheCancelRule) {
  struct Case {
    const char* what;
    // A pointer to member, so that one loop can fill a different form slot for each row.
    std::function<void()> TMenuForms::*form;
    bool recalculates_on_ok;
    void (*command)();
    Outcome outcome;
    bool recalculated;
    bool modified;
    bool abort_after;
    int diagrams;
  } cases[] = {
      {"Messen OK", &TMenuForms::Measurement, false, EditMeasurement, Outcome::Ok, true, true, false, 0},
      {"Messen Cancel", &TMenuForms::Measurement, false, EditMeasurement, Outcome::CancelUnchanged, false, false, true, 0},
      {"Messen Cancel changed", &TMenuForms::Measurement, false, EditMeasurement, Outcome::CancelChanged, true, true, true, 0},
      {"Antrieb OK", &TMenuForms::Drive, false, EditDrive, Outcome::Ok, true, true, false, 1},
      {"Antrieb Cancel", &TMenuForms::Drive, false, EditDrive, Outcome::CancelUnchanged, true, false, true, 0},
      {"Antrieb Cancel changed", &TMenuForms::Drive, false, EditDrive, Outcome::CancelChanged, true, true, true, 0},
      {"Qualitaet OK", &TMenuForms::Quality, true, EditQuality, Outcome::Ok, true, true, false, 0},
      {"Qualitaet Cancel", &TMenuForms::Quality, true, EditQuality, Outcome::CancelUnchanged, false, false, true, 0},
      {"Qualitaet Cancel changed", &TMenuForms::Quality, true, EditQuality, Outcome::CancelChanged, true, true, true, 0},
      {"Festigkeit OK", &TMenuForms::Strength, true, EditStrength, Outcome::Ok, true, true, false, 1},
      {"Festigkeit Cancel", &TMenuForms::Strength, true, EditStrength, Outcome::CancelUnchanged, false, false, true, 0},
      {"Festigkeit Cancel changed", &TMenuForms::Strength, true, EditStrength, Outcome::CancelChanged, true, true, true, 0},
      // The material command recalculates after Cancel too and shows the diagram either way.
      {"Werkstoff OK", &TMenuForms::Material, false, EditMaterial, Outcome::Ok, true, true, false, 1},
      {"Werkstoff Cancel", &TMenuForms::Material, false, EditMaterial, Outcome::CancelUnchanged, true, false, true, 1},
      {"Werkstoff Cancel changed", &TMenuForms::Material, false, EditMaterial, Outcome::CancelChanged, true, true, true, 1},
      {"Abmessungen Cancel changed", &TMenuForms::Geometry, true, EditDimensions, Outcome::CancelChanged, true, true, true, 0},
  };
  // The real diagram clears AbortFlag with its recalculations, and Esc in the message list
  // it shows for a failed pair sets it: neither changes what the command did.
  for (const int flag_left : {-1, 0, 1}) {
    SCOPED_TRACE("AbortFlag left by the diagram: " + std::to_string(flag_left));
    MenuWindow.ShowSafetyDiagram = [this, flag_left] {
      diagrams_++;
      // With -1 the flag stays as the command had it. The other two values must not show through:
      // a cancelled Werkstoff row still ends with 1 after the diagram left 0, and an accepted one
      // still ends with 0 after it left 1.
      if (flag_left >= 0) RunFlags.AbortFlag = static_cast<std::uint8_t>(flag_left);
    };
    for (const Case& c : cases) {
      MenuForms = {};
      MenuForms.*c.form = FormWith(c.outcome, c.recalculates_on_ok);
      CurrentProject.ProjectModified = 0;
      caption_ = "unset";
      diagrams_ = 0;
      // For an accepted form that recalculates by itself the mark is gone whether or not the
      // command calculates again, so those rows prove only that the results are fresh. In the
      // Cancel rows the form never calculates, so a lost mark comes from the command.
      MarkResults();
      c.command();
      EXPECT_EQ(Recalculated(), c.recalculated) << c.what;
      EXPECT_EQ(CurrentProject.ProjectModified, c.modified) << c.what;
      EXPECT_EQ(RunFlags.AbortFlag, c.abort_after) << c.what;
      // The expected number is read from the message list after the command, because the table
      // does not fix how many messages a calculation gives.
      EXPECT_EQ(caption_, "&Fehlermeldungen (" + std::to_string(CalcMessageList.Count) + ")") << c.what;
      EXPECT_EQ(diagrams_, c.diagrams) << c.what;
    }
  }
}

// A database choice stores the material and its record before "Abbrechen" of the form:
// the project then changed, also when only the record number did.
TEST_F(MenuFlowTest, MaterialCancelAfterADatabaseChoiceCountsAsAChange) {
  for (bool values_too : {true, false}) {
    MenuForms = {};
    // The form ends like a cancelled one, yet has already stored its choice. In the second pass
    // only the record number moves, which alone must lead to a recalculation and a modified
    // project.
    MenuForms.Material = [values_too] {
      MaterialRecNo[2] = 5;
      if (values_too) MaterialData.SigmaHlim[2] = 998;
      RunFlags.AbortFlag = 1;
    };
    // Set back in each pass: the first one leaves 5 here, and storing 5 over 5 in the second would
    // be no change at all.
    MaterialRecNo[2] = 19;
    CurrentProject.ProjectModified = 0;
    MarkResults();
    EditMaterial();
    EXPECT_TRUE(Recalculated()) << values_too;
    EXPECT_EQ(CurrentProject.ProjectModified, 1) << values_too;
    EXPECT_EQ(RunFlags.AbortFlag, 1) << values_too;
    EXPECT_EQ(MaterialRecNo[2], 5);
  }
  // The diagram waits for the help level and stays away during a tour.
  MenuForms.Material = [] { RunFlags.AbortFlag = 0; };
  struct Case {
    std::uint16_t level;
    bool tour;
    int shown;
  } cases[] = {{0, false, 0}, {1, true, 0}, {2, false, 1}};
  // Level 2 shows the diagram too, so the condition is not a match with level 1. The middle row
  // has a sufficient level and is held back by the tour alone.
  for (const Case& c : cases) {
    HelpState.HelpLevel = c.level;
    RunFlags.DemoTourRunning = c.tour;
    diagrams_ = 0;
    EditMaterial();
    EXPECT_EQ(diagrams_, c.shown) << c.level << c.tour;
  }
  RunFlags.DemoTourRunning = 0;
}

// The profile form is scripted only to show that it is not reached. The expected order therefore
// checks two things: material follows directly after names, and its Cancel ends the pass.
TEST_F(MenuFlowTest, QuickStepTwoIsTheMaterialForm) {
  std::vector<std::string> order;
  MenuForms.DrawingNames = [&] { order.push_back("names"); };
  MenuForms.Material = [&] {
    order.push_back("material");
    // The change made before the Cancel; it is the reason the project must end up modified
    // although AbortFlag is 1.
    MaterialData.HB[1] = 600;
    RunFlags.AbortFlag = 1;  // cancelled after a change: the pass ends calculated
  };
  MenuForms.ToolProfile = [&] { order.push_back("profile"); };
  MarkResults();
  CurrentProject.ProjectModified = 0;
  EditQuick();
  EXPECT_EQ(order, (std::vector<std::string>{"names", "material"}));
  EXPECT_TRUE(Recalculated());
  EXPECT_EQ(CurrentProject.ProjectModified, 1);
}

TEST_F(MenuFlowTest, RedrawAfterAnAcceptedInputOnlyAtHelpLevelOneOutsideATour) {
  struct Case {
    int help_level;
    bool tour;
    int redraws;
  } cases[] = {{0, false, 0}, {1, false, 1}, {1, true, 0}};
  for (const Case& c : cases) {
    HelpState.HelpLevel = c.help_level;
    RunFlags.DemoTourRunning = c.tour;
    // The form is accepted in each row, so only the help level and the tour can make the
    // difference in the redraw count.
    MenuForms.Measurement = FormWith(Outcome::Ok, false);
    redraws_ = 0;
    EditMeasurement();
    EXPECT_EQ(redraws_, c.redraws) << c.help_level << " " << c.tour;
  }
}

// A Cancel in the names form ends the pass before any input form, so the marked results survive.
// From the geometry form on, the pass ends calculated even when that form is cancelled unchanged;
// only the modified flag then depends on whether the data differ.
TEST_F(MenuFlowTest, QuickStopsAtTheNamesFormWithoutAndLaterWithARecalculation) {
  struct Case {
    const char* what;
    Outcome names, geometry;
    bool recalculated;
    bool modified;
    bool abort_after;
    int geometry_calls;
  } cases[] = {
      {"names cancelled", Outcome::CancelUnchanged, Outcome::Ok, false, false, true, 0},
      {"geometry cancelled unchanged", Outcome::Ok, Outcome::CancelUnchanged, true, false, true, 1},
      {"geometry cancelled after a change", Outcome::Ok, Outcome::CancelChanged, true, true, true, 1},
      {"all OK", Outcome::Ok, Outcome::Ok, true, true, false, 1},
  };
  for (const Case& c : cases) {
    int geometry_calls = 0;
    int quality_calls = 0;
    MenuForms = {};
    MenuForms.DrawingNames = [&] {
      // This form touches no input, so the modified flag in the later rows can come only from the
      // geometry form.
      RunFlags.AbortFlag = c.names == Outcome::Ok ? 0 : 1;
    };
    // The scripted form is moved into the closure as its own member, while the counter is captured
    // by reference so the test can read it afterwards.
    MenuForms.Geometry = [&, form = FormWith(c.geometry, true)] {
      geometry_calls++;
      form();
    };
    // Leaves AbortFlag alone, so in the "all OK" row the 0 set by the geometry form has to last
    // until the end of the pass.
    MenuForms.Quality = [&] { quality_calls++; };
    CurrentProject.ProjectModified = 0;
    MarkResults();
    EditQuick();
    EXPECT_EQ(Recalculated(), c.recalculated) << c.what;
    EXPECT_EQ(CurrentProject.ProjectModified, c.modified) << c.what;
    EXPECT_EQ(RunFlags.AbortFlag, c.abort_after) << c.what;
    EXPECT_EQ(geometry_calls, c.geometry_calls) << c.what;
    EXPECT_EQ(quality_calls, c.abort_after ? 0 : 1) << c.what;
  }
}

// "Ja" means opposite things in the two questions. For a named project it saves, and the command
// goes on; for an unnamed one it discards the inputs without writing. "Nein" discards a named
// project's changes but stops the command for an unnamed one, leaving the project modified.
TEST_F(MenuFlowTest, CheckModifiedAsksSavesOrStops) {
  struct Case {
    const char* what;
    bool command_line, archive, named;
    Answer answer;
    bool save_fails;
    const char* question;  // empty: none asked
    bool modified_after;
    bool abort_after;
    bool written;
  } cases[] = {
      {"archive", true, true, true, Answer::Yes(), false, "", false, false, false},
      {"named Yes", false, false, true, Answer::Yes(), false, "Datei speichern (<own>) ?", false, false, true},
      {"named No", false, false, true, Answer::No(), false, "Datei speichern (<own>) ?", false, false, false},
      {"named Cancel", false, false, true, Answer::Cancel(), false, "Datei speichern (<own>) ?", true, true, false},
      {"named Yes, save fails", false, false, true, Answer::Yes(), true, "Datei speichern (<own>) ?", true, true, false},
      {"command line Yes", true, false, true, Answer::Yes(), false, "Datei speichern (<own>) ?", false, false, true},
      {"unnamed Yes", false, false, false, Answer::Yes(), false, "Bisherige Eingaben verwerfen ?", false, false, false},
      {"unnamed No", false, false, false, Answer::No(), false, "Bisherige Eingaben verwerfen ?", true, true, false},
      {"unnamed Cancel", false, false, false, Answer::Cancel(), false, "Bisherige Eingaben verwerfen ?", true, true, false},
  };
  const std::string before = TempDir::Read(Own());
  for (const Case& c : cases) {
    // Each row starts from the original bytes. P is then set to 77, so a save is seen as a file
    // that differs from before.
    TempDir::Write(Own(), before);
    GearPairInput.P = 77;
    CurrentProject.OpenedFromCommandLine = c.command_line;
    BlockConfig.ArchiveFlag = c.archive;
    // A project opened from the command line carries its full path as its name, not the bare
    // "eins"; the question must show the same path in both cases.
    CurrentProject.ProjectName = !c.named ? "" : c.command_line ? Own() : "eins";
    CurrentProject.ProjectModified = 1;
    // Without write permission on the directory no entry can be created, renamed or removed in it.
    // The permission of the existing file itself is not changed.
    if (c.save_fails) fs::permissions(root_ / "data", fs::perms::owner_read | fs::perms::owner_exec);
    if (c.save_fails && ::geteuid() == 0) {
      // root writes everywhere: a directory in the file's place refuses the write.
      fs::permissions(root_ / "data", fs::perms::owner_all);
      // The file has to go first, because a directory cannot be created under a name that a
      // regular file still holds.
      fs::remove(Own());
      fs::create_directories(Own());
    }
    ui_.events.clear();
    // Queued only when a question is expected, so the archive row leaves no unused answer behind
    // for the next row.
    if (*c.question) ui_.Queue(c.answer);
    CheckModified();
    if (c.save_fails) {
      // The permission comes back before the clean-up: removing the directory that stood in for
      // the file, and the next row's write to the same path, both need it.
      fs::permissions(root_ / "data", fs::perms::owner_all);
      if (fs::is_directory(Own())) fs::remove(Own());
      EXPECT_FALSE(ui_.Messages().empty()) << c.what << ": the failure is told";
    } else {
      EXPECT_EQ(TempDir::Read(Own()) != before, c.written) << c.what;
    }
    std::string question = c.question;
    // The table uses a placeholder because the path is known only at run time. 5 is the length of
    // "<own>".
    if (const auto p = question.find("<own>"); p != std::string::npos) question.replace(p, 5, Own());
    if (question.empty()) {
      EXPECT_TRUE(ui_.events.empty()) << c.what;
    } else {
      ASSERT_FALSE(ui_.events.empty()) << c.what;
      // Only the first event is compared, since a failed save adds its message after the question.
      EXPECT_EQ(ui_.events[0].text, question) << c.what;
    }
    EXPECT_EQ(CurrentProject.ProjectModified, c.modified_after) << c.what;
    EXPECT_EQ(RunFlags.AbortFlag, c.abort_after) << c.what;
  }
}

TEST_F(MenuFlowTest, SaveOfANamedProjectOverwritesWithoutAQuestionAndKeepsTheRecentList) {
  // Entries count from 1 and slot 0 stays empty. The project's own file is deliberately missing
  // from the list, so a save that added it would move "/x/a.vyr" away from slot 1.
  RecentFiles = {"", "/x/a.vyr", "", "", ""};
  GearPairInput.P = 55;
  CurrentProject.ProjectModified = 1;
  FileSave();
  EXPECT_TRUE(ui_.events.empty());
  EXPECT_EQ(CurrentProject.ProjectModified, 0);
  EXPECT_EQ(RecentFiles[1], "/x/a.vyr");
  // Resets the pair data in memory, so the 55 compared below has to come from the file.
  InitGearPairModule();
  ASSERT_EQ(ReadProjectFile(Own()).status, ProjectReadStatus::Ok);
  EXPECT_EQ(GearPairInput.P, 55);
}

// Save replaces unasked only the file the session read the project from or saved it as;
// another existing file of the project's name is asked for, with "Nein" preselected.
TEST_F(MenuFlowTest, SaveAsksBeforeReplacingAnyOtherExistingFile) {
  struct Case {
    const char* what;
    // Compared as a file and not as text: "data/../data/eins.vyr" counts as the project's own
    // file, while b/eins.vyr does not although its file name is the same.
    std::string session_file;  // read from or saved as
    bool exists;               // Own() exists before the save
    // No value means that no question may appear; the event count below is checked against it.
    std::optional<Answer> answer;
    bool written;
  } cases[] = {
      {"its own file", Own(), true, std::nullopt, true},
      {"its own file by another path", root_ / "data/../data/eins.vyr", true, std::nullopt, true},
      {"a file it never read, No", "", true, Answer::No(), false},
      {"a file it never read, Yes", "", true, Answer::Yes(), true},
      {"another file it read", root_ / "b/eins.vyr", true, Answer::No(), false},
      {"no file yet", "", false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    fs::remove(Own());
    // Foreign content serves as the marker: while the file still reads "fremd", nothing was saved
    // over it.
    if (c.exists) TempDir::Write(Own(), "fremd");
    CurrentProject.ProjectFile = c.session_file;
    CurrentProject.ProjectModified = 1;
    GearPairInput.P = 44;
    ui_.events.clear();
    if (c.answer) ui_.Queue(*c.answer);
    FileSave();
    ASSERT_EQ(ui_.events.size(), c.answer ? 1u : 0u) << c.what;
    if (c.answer) {
      EXPECT_EQ(ui_.events[0].text,
                Own() + " existiert bereits.   " + std::string("überschreiben ?"_l1))
          << c.what;
      EXPECT_EQ(ui_.events[0].preselected, static_cast<int>(YesNoCancel::No)) << c.what;
    }
    EXPECT_EQ(TempDir::Read(Own()) != "fremd", c.written) << c.what;
    EXPECT_EQ(CurrentProject.ProjectModified, c.written ? 0 : 1) << c.what;
    // Once written, the file is the project's own.
    if (c.written) {
      ui_.events.clear();
      FileSave();
      EXPECT_TRUE(ui_.events.empty()) << c.what;
    }
  }
}

TEST_F(MenuFlowTest, SaveOfAnUnnamedProjectOpensTheSaveDialog) {
  CurrentProject.ProjectName.clear();
  CurrentProject.ProjectModified = 1;
  // The project name becomes the chosen file name without directory and extension, so zwei.vyr
  // gives "zwei".
  ui_.Queue(Answer::File(root_ / "data/zwei.vyr"));
  FileSave();
  ASSERT_EQ(ui_.events.size(), 1u);
  EXPECT_EQ(ui_.events[0].kind, "save");
  EXPECT_TRUE(fs::exists(root_ / "data/zwei.vyr"));
  EXPECT_EQ(CurrentProject.ProjectName, "zwei");
  EXPECT_EQ(CurrentProject.ProjectModified, 0);
}

// "Nein" at Save As's overwrite question must leave the project on its own file.
TEST_F(MenuFlowTest, SaveAsAnsweredNoThenSaveWritesTheOwnFileOnly) {
  fs::create_directories(root_ / "other");
  TempDir::Write(root_ / "other/fremd.vyr", "fremd");
  // Catches a Save As that was refused but only half undone: had the project kept its name and
  // taken over the new directory, the next save would land in this file.
  TempDir::Write(root_ / "other/eins.vyr", "fremd");
  ui_.Queue(Answer::File(root_ / "other/fremd.vyr"));
  ui_.Queue(Answer::No());
  FileSaveAs();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  GearPairInput.P = 66;
  FileSave();
  EXPECT_EQ(TempDir::Read(root_ / "other/fremd.vyr"), "fremd");
  EXPECT_EQ(TempDir::Read(root_ / "other/eins.vyr"), "fremd");
  InitGearPairModule();
  ASSERT_EQ(ReadProjectFile(Own()).status, ProjectReadStatus::Ok);
  EXPECT_EQ(GearPairInput.P, 66);
}

TEST_F(MenuFlowTest, ARecentFileThatFailsToReadChangesNothing) {
  TempDir::Write(root_ / "kaputt.vyr", "no project\n");
  RecentFiles = {"", root_ / "kaputt.vyr", Own(), "", ""};
  GearPairInput.P = 42;
  // A copy taken before the command, because the command works on the global data itself.
  const TGearPairData data = GearPairData;
  OpenRecentFile(1);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(CurrentProject.ProjectName, "eins");
  EXPECT_EQ(CurrentProject.ProjectDir, root_ / "data/");
  EXPECT_TRUE(GearPairData == data);
  // A file that exists but cannot be read keeps its place in the list, unlike one that has
  // vanished.
  EXPECT_EQ(RecentFiles[1], root_ / "kaputt.vyr");
  // The save shows where the project now belongs: it must go to eins.vyr without a question and
  // leave the unreadable file as it was.
  FileSave();
  EXPECT_EQ(TempDir::Read(root_ / "kaputt.vyr"), "no project\n");
  InitGearPairModule();
  ASSERT_EQ(ReadProjectFile(Own()).status, ProjectReadStatus::Ok);
  EXPECT_EQ(GearPairInput.P, 42);
}

TEST_F(MenuFlowTest, AVanishedRecentFileIsToldAndLeavesTheList) {
  int menu_captions = 0;
  // The recent files appear in the menu, so removing an entry must also refresh the menu's
  // captions, exactly once.
  MenuWindow.SetMenuCaptions = [&] { menu_captions++; };
  const std::string gone = root_ / "weg.vyr";
  RecentFiles = {"", gone, Own(), "", ""};
  OpenRecentFile(1);
  EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"File " + gone + " not found !"});
  // The entry from slot 2 moves up and leaves no gap.
  EXPECT_EQ(RecentFiles[1], Own());
  EXPECT_EQ(menu_captions, 1);
}

TEST_F(MenuFlowTest, ARecentFileOpensAndMovesToTheTop) {
  fs::create_directories(root_ / "b");
  GearPairInput.P = 21;
  ASSERT_TRUE(WriteProjectFile(root_ / "b/zwei.vyr"));
  // Set back after writing zwei.vyr, so the 21 found after opening can come only from that file.
  GearPairInput.P = 1;
  RecentFiles = {"", Own(), root_ / "b/zwei.vyr", "", ""};
  // An unmodified project opens the other file without a question; no answer is queued for one.
  CurrentProject.ProjectModified = 0;
  MarkResults();
  OpenRecentFile(2);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(CurrentProject.ProjectName, "zwei");
  EXPECT_EQ(CurrentProject.ProjectDir, root_ / "b/");
  EXPECT_EQ(GearPairInput.P, 21);
  EXPECT_TRUE(Recalculated());
  EXPECT_EQ(RecentFiles[1], root_ / "b/zwei.vyr");
  EXPECT_EQ(caption_, "&Fehlermeldungen (" + std::to_string(CalcMessageList.Count) + ")");
}

TEST_F(MenuFlowTest, CloseAsksAndDeletesOnlyTheBlockFiles) {
  // A block file needs both the leading "$" and the ending ".dx$". "$.dx$" shows that nothing has
  // to stand between them; "a.dx$" and "$a.dxf" each miss one of the two and stay.
  for (const char* f : {"tmp/$a.dx$", "tmp/$.dx$", "tmp/a.dx$", "tmp/$a.dxf", "tmp/outwin.txt"})
    TempDir::Write(root_ / f, "x");
  CurrentProject.ProjectModified = 1;
  GearPairInput.P = 88;
  // Cancel refuses the close, and the block files must still be there because the program goes on
  // running.
  ui_.Queue(Answer::Cancel());
  EXPECT_FALSE(MainCloseQuery());
  EXPECT_TRUE(fs::exists(root_ / "tmp/$a.dx$"));
  // Yes saves the project before the close is allowed, which the 88 read back at the end confirms.
  ui_.Queue(Answer::Yes());
  EXPECT_TRUE(MainCloseQuery());
  EXPECT_FALSE(fs::exists(root_ / "tmp/$a.dx$"));
  EXPECT_FALSE(fs::exists(root_ / "tmp/$.dx$"));
  for (const char* f : {"tmp/a.dx$", "tmp/$a.dxf", "tmp/outwin.txt"}) EXPECT_TRUE(fs::exists(root_ / f)) << f;
  InitGearPairModule();
  ASSERT_EQ(ReadProjectFile(Own()).status, ProjectReadStatus::Ok);
  EXPECT_EQ(GearPairInput.P, 88);
}

TEST_F(MenuFlowTest, SaveCloseAndReopenGiveTheSameDataAndFile) {
  GearPairInput.P = 12.5L;
  CalculateAll();
  FileSave();
  const std::string file = TempDir::Read(Own());
  const TGearPairData saved = GearPairData;
  // No answer is queued, since the save above has cleared the modified flag.
  EXPECT_TRUE(MainCloseQuery());
  InitGearPairModule();
  RecentFiles = {"", Own(), "", "", ""};
  OpenRecentFile(1);
  // Results are left out here because NaN fields would make equal data compare unequal; epsAlpha
  // is compared separately as a sample of the recalculated results.
  EXPECT_TRUE(InputsOf(GearPairData) == InputsOf(saved));
  EXPECT_EQ(GearPairResults.epsAlpha, saved.GearPairResults.epsAlpha);
  FileSave();
  // Saving the reopened project must give the same bytes, so reading and writing lose nothing of
  // the inputs.
  EXPECT_EQ(TempDir::Read(Own()), file);
}

TEST_F(MenuFlowTest, NewStartsFromTheDefaultsProjectUnlessTheQuestionIsCancelled) {
  GearPairInput.P = 3;
  // FileNew takes its starting values from NULL.vyr in the project directory. P is 3 there and 9
  // in memory, which tells the defaults from the old inputs.
  ASSERT_TRUE(WriteProjectFile(root_ / "data/NULL.vyr"));
  GearPairInput.P = 9;
  CurrentProject.ProjectModified = 1;
  ui_.Queue(Answer::Cancel());
  FileNew();
  EXPECT_EQ(CurrentProject.ProjectName, "eins");
  EXPECT_EQ(GearPairInput.P, 9);

  int names = 0;
  MenuForms.DrawingNames = [&] { names++; };
  // "Nein" declines to save the old project but lets the command go on, so the 9 is dropped.
  ui_.Queue(Answer::No());
  MarkResults();
  FileNew();
  EXPECT_EQ(names, 1);
  EXPECT_EQ(CurrentProject.ProjectName, "");
  EXPECT_EQ(GearPairInput.P, 3);
  EXPECT_TRUE(Recalculated());
  // The new project counts as modified from the start, although its values were just read from a
  // file.
  EXPECT_EQ(CurrentProject.ProjectModified, 1);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(MenuFlowTest, OpenTakesNameAndDirectoryFromTheDialog) {
  fs::create_directories(root_ / "b");
  GearPairInput.P = 31;
  ASSERT_TRUE(WriteProjectFile(root_ / "b/drei.vyr"));
  CurrentProject.ProjectModified = 0;
  // An empty file answer stands for a dialog closed without a choice; the current project must
  // stay.
  ui_.Queue(Answer::File(std::nullopt));
  FileOpen();
  EXPECT_EQ(CurrentProject.ProjectName, "eins");
  ui_.Queue(Answer::File(root_ / "b/drei.vyr"));
  FileOpen();
  EXPECT_EQ(CurrentProject.ProjectName, "drei");
  EXPECT_EQ(CurrentProject.ProjectDir, root_ / "b/");
  EXPECT_EQ(RecentFiles[1], root_ / "b/drei.vyr");
  EXPECT_EQ(GearPairInput.P, 31);
}

// A project whose Kv entered by hand lies below 1 while the pair runs below its resonance
// opens, to be mended, and is refused naming Kv, whether opened from the dialog or the
// recent files: only the rating knows the resonance, so the load itself cannot say it.
TEST_F(MenuFlowTest, OpeningAProjectNamesAKvItsRatingRefused) {
  StrengthMethod = 3;
  StrengthFactors.Kv = 0.9L;
  // Every other factor gets 1, so that Kv at 0.9 is the value the message has to name.
  for (Real* f : {&StrengthFactors.KHbeta, &StrengthFactors.KFbeta, &StrengthFactors.KHalpha,
                  &StrengthFactors.KFalpha, &StrengthFactors.ZH, &StrengthFactors.ZB,
                  &StrengthFactors.Zeps, &StrengthFactors.Zbeta, &StrengthFactors.Ybeta})
    *f = 1;
  for (PerGear<Real>* f : {&StrengthFactors.ZL, &StrengthFactors.Zv, &StrengthFactors.ZR,
                           &StrengthFactors.ZW, &StrengthFactors.ZX, &StrengthFactors.YF,
                           &StrengthFactors.YS, &StrengthFactors.YdrelT, &StrengthFactors.YRrelT,
                           &StrengthFactors.YX, &StrengthFactors.YA})
    f->Fill(1);
  ASSERT_TRUE(WriteProjectFile(root_ / "data/kv.vyr"));
  // The literal is split after \xFC because a hex escape takes in all hex digits that follow:
  // written as one piece, the "be" of "ber" would become part of the escape.
  const std::string said =
      "Dynamikfaktor Kv = 0.9 ist unm\xF6glich. G\xFCltiger Wertebereich: 1 .. 100, \xFC"
      "ber der Resonanz 0.5 .. 100 !";
  for (bool recent : {false, true}) {
    SCOPED_TRACE(recent ? "recent files" : "dialog");
    // Clears the factors set above, so the 0.9 found after opening was read from the file in both
    // passes.
    InitGearPairModule();
    CurrentProject.ProjectModified = 0;
    ui_.events.clear();
    if (recent) {
      RecentFiles = {"", root_ / "data/kv.vyr", "", "", ""};
      OpenRecentFile(1);
    } else {
      ui_.Queue(Answer::File(root_ / "data/kv.vyr"));
      FileOpen();
    }
    // The error does not undo the opening: the project has its new name and keeps the refused 0.9,
    // so the user can correct it.
    EXPECT_EQ(CurrentProject.ProjectName, "kv");
    EXPECT_EQ(StrengthFactors.Kv, 0.9L);
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    ASSERT_GE(CalcMessageList.Count, 1);
    // The message list counts from 1, so this is its first entry.
    EXPECT_EQ(CalcMessageList.Entries[1], "Fatal  : Wertebereich Kv !");
    const std::vector<std::string> messages = ui_.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), said);
  }
}

TEST_F(MenuFlowTest, HistoryIsShownOnlyWhenItCouldBeConverted) {
  // An older report already lies in the output file; when the history cannot be read, it must not
  // be delivered in its place.
  TempDir::Write(root_ / "tmp/outwin.txt", "letzter Bericht\n");
  ShowHistory();
  EXPECT_TRUE(delivery_.calls.empty());
  const std::string doc = root_.path() + "/vyr1.doc";
  EXPECT_EQ(ui_.Messages(),
            std::vector<std::string>{"Datei " + doc + " nicht gefunden oder kein Zugriffsrecht !"});

  // 0x84 is "Ä"'s small form in the DOS code page and 0xE4 the same letter in Latin-1. The
  // conversion changes that byte and turns the CR LF line end into a single LF.
  TempDir::Write(doc, std::string("\x84nderungen\r\n"));
  ShowHistory();
  ASSERT_EQ(delivery_.calls.size(), 1u);
  // The delivery names the source document, while the converted text goes to outwin.txt.
  EXPECT_EQ(delivery_.calls[0].file, doc);
  EXPECT_EQ(TempDir::Read(root_ / "tmp/outwin.txt"), "\xe4nderungen\n");
}

// The shipped history names the tables the program ships, and no other (there is no
// tool-profile table).
TEST(ShippedHistoryTest, NamesOnlyTablesTheProgramShips) {
  const std::string doc = TempDir::Read(fs::path(VYR1_DATA_BUILD_DIR) / "vyr1.doc");
  ASSERT_FALSE(doc.empty());
  EXPECT_EQ(doc.find("Bezugsprofil"), std::string::npos);
  const std::regex table("[A-Za-z0-9_]+\\.dbf");
  // Counts the matches, because the loop alone would also pass for a text in which the pattern
  // finds no table name.
  int named = 0;
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), table); it != std::sregex_iterator();
       ++it, ++named)
    EXPECT_TRUE(fs::exists(fs::path(VYR1_DATA_BUILD_DIR) / it->str())) << it->str();
  EXPECT_GT(named, 0);
}

}  // namespace

// Zahneingriff: form and picture again until the form is cancelled; one pass in a tour.
TEST_F(MenuFlowTest, MeshingViewRepeatsUntilTheSettingsFormIsCancelled) {
  for (const std::uint8_t tour : {0, 1}) {
    int shown = 0;
    // Passes one and two leave the flag at 0 and the third sets it to 1, so the view must show the
    // form three times. In a tour the command stops after the first pass, with the flag still 0.
    MenuForms.MeshingSettings = [&] { RunFlags.AbortFlag = ++shown == 3 ? 1 : 0; };
    RunFlags.DemoTourRunning = tour;
    RunFlags.AbortFlag = 0;
    // Starts from another value so that the 7 expected below must have been set by the command in
    // each round.
    ToothFormItem = 0;
    ViewMeshing();
    EXPECT_EQ(shown, tour ? 1 : 3);
    EXPECT_EQ(ToothFormItem, 7);
    EXPECT_EQ(RunFlags.AbortFlag, tour ? 0 : 1);
  }
  RunFlags.DemoTourRunning = 0;
}
