// The demonstration tour over a texts file of its own, with commands that record their
// turn (or act as cancelled), and through the main window's menu items; the about box.
#include <unistd.h>

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/demo_text.h"
#include "base/shared_state.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "calc/gear_data.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"
#include "ui/demo_tour.h"
#include "ui/forms/about_box.h"
#include "ui/forms/help_commands.h"
#include "ui/forms/main_window.h"
#include "ui/program_init.h"

namespace {

constexpr const char* kQuestion = "Demomodus beenden ?";

// Commands and prompt boxes go into the same event list of ui_, which is how the tests can check
// the order between them.
class DemoTourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitAllModules();
    SetProductIdentity();
    // The directory is set after InitAllModules so that the reset cannot replace it, and ends in a
    // slash because file names are appended directly.
    Directories.PltDir = dir_.path() + "/";
    // Text 31 closes the tour, so the file must reach that far although 26 to 30 are not shown.
    WriteTexts(31);
    // The help-picture step draws the list's first picture.
    TempDir::Write(dir_ / "vyr1.dbh", "\"zahn\",\"Zahnform\"\n");
    TempDir::Write(dir_ / "zahn.plt", "IN;PU0,0;PD100,100;\n");
  }
  // Puts the global directories and run flags the test changed back to their start state.
  void TearDown() override { InitAllModules(); }

  // Records "Text 1" ... "Text <count>".
  void WriteTexts(int count) {
    std::string file = "Kopf\nKopf 2\n";
    for (int i = 1; i <= count; ++i)
      file += "Titel " + std::to_string(i) + "\n00\nText " + std::to_string(i) + "\n\n";
    TempDir::Write(dir_ / "vyr1.dem", file);
  }

  // A command records its turn among the boxes; those in cancelled end as a cancelled
  // form does (AbortFlag left set).
  DemoTourCommand Recorder(std::set<std::string> cancelled = {}) {
    // The set is captured by value, so the command stays valid after Recorder returns. Returning
    // true lets the tour go on; false stands for a program that is ending.
    return [this, cancelled](std::string_view item) {
      EXPECT_EQ(RunFlags.DemoTourRunning, 1);
      ui_.events.push_back({"command", "", std::string(item)});
      if (cancelled.count(std::string(item))) RunFlags.AbortFlag = 1;
      return true;
    };
  }

  // What followed the two introduction boxes: "command <item>", the texts shown and
  // "? <question>".
  std::vector<std::string> Tour() const {
    std::vector<std::string> out;
    // Does not stop the function when it fails: with fewer than two events the loop just yields an
    // empty list. Since the first two events count as introduction, a test that runs a second tour
    // has to clear ui_.events first.
    EXPECT_GE(ui_.events.size(), 2u);
    for (std::size_t i = 0; i < ui_.events.size(); ++i) {
      const PromptEvent& e = ui_.events[i];
      if (i < 2) {
        EXPECT_EQ(e.kind, "message");
        continue;
      }
      if (e.kind == "command")
        out.push_back("command " + e.text);
      else if (e.kind == "yesno")
        out.push_back("? " + e.text);
      else
        out.push_back(e.text);
    }
    return out;
  }

  // The tour with every command done.
  static std::vector<std::string> Accepted() {
    // Tests insert the question at fixed positions in this list, so a new entry near the top moves
    // them. Index 5 is "Text 4", the box that follows mi_editabmessungen.
    return {"Text 1",
            "Text 2",
            "command mi_EditText",
            "Text 3",
            "command mi_editabmessungen",
            "Text 4",
            "Text 5",
            "command mi_editVerzahnungswerkzeug",
            "Text 6",
            "command mi_editqualitaet",
            "Text 7",
            "Text 8",
            "command mi_viewzahn1",
            "Text 9",
            "command mi_viewzahn2",
            "Text 10",
            "command mi_vieweingriff",
            "Text 11",
            "Text 12",
            "command mi_EditMaterial",
            "Text 13",
            "command mi_editfestigkeit",
            "Text 14",
            "Text 15",
            "command mi_viewsicherheit",
            "Text 16",
            "command mi_viewLebensdauer",
            "Text 17",
            "Text 18",
            "Text 19",
            "Text 20",
            "command mi_cadFertigungszeichnung",
            "Text 21",
            "command mi_cadZahnform",
            "Text 22",
            "Text 23",
            "Text 24",
            "Text 25",
            "Text 31"};
  }

  TempDir dir_;
  ScriptedPromptUi ui_;
};

TEST_F(DemoTourTest, EveryCommandDoneShowsTextsOneToTwentyFiveThenThirtyOne) {
  RunDemoTour(Recorder());
  EXPECT_EQ(Tour(), Accepted());
  EXPECT_EQ(RunFlags.DemoTourRunning, 0);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(DemoTourTest, CancelledFormAnsweredNoOrCancelGoesOnWithItsText) {
  // No and Cancel must have the same effect: the question appears once and the tour continues with
  // the text it would have shown anyway.
  for (Answer answer : {Answer::No(), Answer::Cancel()}) {
    ui_.events.clear();
    ui_.Queue(answer);
    RunDemoTour(Recorder({"mi_editabmessungen"}));
    std::vector<std::string> expected = Accepted();
    expected.insert(expected.begin() + 5, std::string("? ") + kQuestion);  // before text 4
    EXPECT_EQ(Tour(), expected);
    EXPECT_EQ(RunFlags.DemoTourRunning, 0);
    // The command left the flag at 1, so 0 here means that going on with the tour cleared it.
    EXPECT_EQ(RunFlags.AbortFlag, 0);
  }
}

// The tour stops right at the question: "Text 10", which would follow mi_viewzahn2, is not shown,
// and AbortFlag stays set for the caller.
TEST_F(DemoTourTest, CancelledFormAnsweredYesEndsTheTour) {
  ui_.Queue(Answer::Yes());
  RunDemoTour(Recorder({"mi_viewzahn2"}));
  EXPECT_EQ(Tour(), (std::vector<std::string>{
                        "Text 1", "Text 2", "command mi_EditText", "Text 3",
                        "command mi_editabmessungen", "Text 4", "Text 5",
                        "command mi_editVerzahnungswerkzeug", "Text 6", "command mi_editqualitaet",
                        "Text 7", "Text 8", "command mi_viewzahn1", "Text 9",
                        "command mi_viewzahn2", std::string("? ") + kQuestion}));
  EXPECT_EQ(RunFlags.DemoTourRunning, 0);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(DemoTourTest, MissingTextsAreShownAsSuchAndTheTourGoesOn) {
  // Replaces the 31 texts by 20, so 21 to 25 and 31 are missing. Each gets its own message in
  // place of the text, and the commands between them still run.
  WriteTexts(20);
  RunDemoTour(Recorder());
  std::vector<std::string> expected = Accepted();
  // Whole strings are compared, so "Text 2" is not mistaken for "Text 21".
  for (std::string& e : expected)
    for (int n : {21, 22, 23, 24, 25, 31})
      if (e == "Text " + std::to_string(n))
        e = "Demotext Nr." + std::to_string(n) + " nicht vorhanden !";
  EXPECT_EQ(Tour(), expected);

  ui_.events.clear();
  std::filesystem::remove(dir_ / "vyr1.dem");
  RunDemoTour(Recorder());
  const std::string missing = "Demosteuerdatei " + dir_.path() + "/vyr1.dem nicht gefunden !";
  expected = Accepted();
  // With no file at all every text turns into the same message; entries beginning with "command "
  // stay as they are.
  for (std::string& e : expected)
    if (e.rfind("Text ", 0) == 0) e = missing;
  EXPECT_EQ(Tour(), expected);
  EXPECT_EQ(RunFlags.DemoTourRunning, 0);
}

TEST_F(DemoTourTest, ReadErrorOfTheTextsAsksTheQuestion) {
  // Reading a process's memory from address 0 fails with an I/O error.
  std::filesystem::remove(dir_ / "vyr1.dem");
  // The file from SetUp is removed first, because create_symlink fails on a name that exists.
  std::filesystem::create_symlink("/proc/self/mem", dir_ / "vyr1.dem");
  ui_.Queue(Answer::No());
  ui_.Queue(Answer::Yes());
  RunDemoTour(Recorder());
  const std::vector<std::string> tour = Tour();
  // Two failed reads, each giving one box and then the question. The Yes comes at text 2, before
  // the first command, so no command appears. The size must be right before the entries are
  // indexed.
  ASSERT_EQ(tour.size(), 4u);
  EXPECT_EQ(tour[1], std::string("? ") + kQuestion);  // No: on to text 2
  EXPECT_EQ(tour[3], std::string("? ") + kQuestion);  // Yes: ended
  EXPECT_EQ(RunFlags.DemoTourRunning, 0);
}

TEST_F(DemoTourTest, EndingProgramStopsTheTourQuietly) {
  // Returning false ends the tour at once: no question, no further text, and the running flag is
  // still cleared.
  RunDemoTour([this](std::string_view item) {
    ui_.events.push_back({"command", "", std::string(item)});
    return false;
  });
  EXPECT_EQ(Tour(), (std::vector<std::string>{"Text 1", "Text 2", "command mi_EditText"}));
  EXPECT_EQ(RunFlags.DemoTourRunning, 0);
}

// Through the main window: the Help items, and commands that are not there yet skipped.
class MainWindowTourTest : public DemoTourTest {
 protected:
  // The base class goes first, since it creates the application that Qt needs before any widget
  // exists.
  void SetUp() override {
    DemoTourTest::SetUp();
    window_ = std::make_unique<QMainWindow>();
    hh_ = new Thh(window_.get());
  }
  void TearDown() override {
    // The window goes before the base class resets the modules.
    window_.reset();
    DemoTourTest::TearDown();
  }
  std::unique_ptr<QMainWindow> window_;
  Thh* hh_ = nullptr;
};

TEST_F(MainWindowTourTest, DisabledCommandsAreSkippedAndTheirTextsShown) {
  ASSERT_TRUE(hh_->Item("mi_helpDemo")->isEnabled());
  std::vector<std::string> ran;
  // The handlers note their turn in ran, not in ui_.events, so the order of commands and the order
  // of boxes are checked separately.
  hh_->SetCommand(hh_->Item("mi_editabmessungen"), [&] {
    ran.push_back("abmessungen");
    RunFlags.AbortFlag = 1;  // cancelled
  });
  hh_->SetCommand(hh_->Item("mi_viewzahn1"), [&] {
    EXPECT_EQ(RunFlags.DemoTourRunning, 1);
    ran.push_back("zahn1");
  });
  // An enabled command runs in the tour like any other; its questions are not this test's.
  hh_->SetCommand(hh_->Item("mi_editVerzahnungswerkzeug"), [&] { ran.push_back("profil"); });
  hh_->SetCommand(hh_->Item("mi_editqualitaet"), [&] { ran.push_back("qualitaet"); });
  hh_->SetCommand(hh_->Item("mi_EditMaterial"), [&] { ran.push_back("werkstoff"); });
  hh_->SetCommand(hh_->Item("mi_editfestigkeit"), [&] { ran.push_back("festigkeit"); });
  hh_->SetCommand(hh_->Item("mi_viewzahn2"), [&] { ran.push_back("zahn2"); });
  hh_->SetCommand(hh_->Item("mi_cadZahnform"), [&] { ran.push_back("zahnform"); });
  hh_->SetCommand(hh_->Item("mi_vieweingriff"), [&] { ran.push_back("eingriff"); });
  hh_->SetCommand(hh_->Item("mi_EditText"), [&] { ran.push_back("text"); });
  hh_->SetCommand(hh_->Item("mi_cadFertigungszeichnung"), [&] { ran.push_back("fertigung"); });
  hh_->SetCommand(hh_->Item("mi_viewsicherheit"), [&] { ran.push_back("sicherheit"); });
  hh_->SetCommand(hh_->Item("mi_viewLebensdauer"), [&] { ran.push_back("lebensdauer"); });
  // One answer is enough, as only the mi_editabmessungen handler sets AbortFlag.
  ui_.Queue(Answer::No());
  hh_->Item("mi_helpDemo")->trigger();

  // The order is that of the tour, not of the SetCommand calls above: "eingriff" was set after
  // "zahnform" but runs before it.
  EXPECT_EQ(ran, (std::vector<std::string>{"text", "abmessungen", "profil", "qualitaet",
                                           "zahn1", "zahn2", "eingriff", "werkstoff",
                                           "festigkeit", "sicherheit", "lebensdauer",
                                           "fertigung", "zahnform"}));
  std::vector<std::string> expected;
  for (const std::string& e : Accepted())
    if (e.rfind("command ", 0) != 0) expected.push_back(e);
  // With the command entries dropped, "Text 4" is at index 3, not 5.
  expected.insert(expected.begin() + 3, std::string("? ") + kQuestion);  // before text 4
  EXPECT_EQ(Tour(), expected);
  EXPECT_EQ(RunFlags.DemoTourRunning, 0);
}

// The records but those of colours, which depend on the colour set before.
TDisplayList Geometry(const TDisplayList& list) {
  TDisplayList out;
  for (const auto& r : list)
    if (r.rfind("8;", 0) != 0) out.push_back(r);
  return out;
}

TEST_F(MainWindowTourTest, AboutBoxShowsVersionAndLeavesTheLogo) {
  TGraphDevice device;
  device.Init();
  GraphDevice = &device;
  device.ClearDevice();
  device.DrawLogo();
  // A copy, since the display list itself changes with the drawing that follows.
  const TDisplayList logo = Geometry(*DisplayList);
  ASSERT_FALSE(logo.empty());
  device.Line(0, 0, 10, 10);  // a drawing on the window
  // Makes sure the extra line shows in the list; otherwise finding the logo again later would
  // prove nothing.
  ASSERT_NE(Geometry(*DisplayList), logo);

  {
    TAboutBox box(window_.get());
    // The logo is back as soon as the box is constructed, before it is shown.
    EXPECT_EQ(Geometry(*DisplayList), logo);
    box.show();
    EXPECT_EQ(box.windowTitle(), "VYR1");
    EXPECT_EQ(box.Label_extended->text(), "VYR1 - Zahnradberechnung");
    EXPECT_EQ(box.ProductName->text(), QString::fromUtf8("Version 14.93 für LINUX"));
    EXPECT_EQ(box.ProductName->font().pixelSize(), 13);
    EXPECT_TRUE(box.ProductName->font().bold() && box.ProductName->font().italic());
    EXPECT_EQ(box.Label_extended->font().pixelSize(), 15);
    EXPECT_TRUE(box.OKButton->isDefault());
    box.OKButton->click();
    EXPECT_FALSE(box.isVisible());
    // 1 is QDialog::Accepted.
    EXPECT_EQ(box.result(), 1);
  }
  EXPECT_EQ(Geometry(*DisplayList), logo);
  // The device is a local object, so the global pointer must let go of it before the test returns.
  GraphDevice = nullptr;
  device.Done();
}

}  // namespace
