// A halt of the engine in the window program, through each kind of entry point (a menu
// command, an event, a step of the browse window): after the halt's box a changed project
// is offered for saving as Beenden offers it, and the program then ends with 1.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/config.h"
#include "base/shared_state.h"
#include "cad/talvgraf.h"
#include "calc/gear_data.h"
#include "calc/project_file.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "tests/base/temp_dir.h"
#include "tests/dbase/table_fixture.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/main_window.h"
#include "ui/forms/program_block.h"
#include "ui/program_init.h"

namespace {

namespace fs = std::filesystem;

// A start in a fresh directory: the program directory and the database directory, with
// the user directory "user1".
class HaltProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = fs::current_path().string();
    ASSERT_EQ(::chdir(root_.path().c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    InitAllModules();
  }

  // The material table of the database directory, whole or cut after 100 bytes (inside
  // its header).
  void WriteMaterials(bool cut) {
    tz_test::Bytes b = tz_test::MakeTable(
        0x03, {{"NAME", 'C', 8, 0}, {"TYP", 'N', 2, 0}, {"SIGHLIM", 'N', 6, 0}, {"SIGFLIM", 'N', 6, 0}},
        {" 16MnCr5  1  1500   500", " 42CrMo4  2   740   335"});
    if (cut) b.resize(100);
    tz_test::WriteFileBytes(root_ / "vyrwst.dbf", b);
  }

  // Runs the window program after a login as user1, the questions after it answered by
  // `answers`. Once the window is up the project is changed, as after Bearbeiten/Text, and
  // named "gear" when `named`; then `halt` runs.
  int Run(bool named, const std::vector<Answer>& answers, const std::function<void(Thh&)>& halt) {
    InitAllModules();
    ConfigFallbackDir = root_ / "no-fallback/";
    fs::create_directories(root_ / "user1");
    ui_.events.clear();
    ui_.Queue(Answer::Input("user1"));
    for (const Answer& a : answers) ui_.Queue(a);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* hh = dynamic_cast<Thh*>(FormVariables.MainForm);
      if (!hh || !hh->Window()->isVisible()) return;
      poll.stop();
      CurrentProject.ProjectName = named ? "gear" : "";
      CurrentProject.ProjectDir = root_ / "user1/";
      CurrentProject.ProjectFile.clear();
      GearInput.ToothCorrection[1] = "geaendert";
      CurrentProject.ProjectModified = 1;
      halt(*hh);
    });
    poll.start(10);
    QTimer guard;  // never hang the suite
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    return RunMainWindow({});
  }

  std::string ProjectFile() const { return root_ / "user1/gear.vyr"; }
  // The questions and boxes shown since the login, as "caption|text".
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const PromptEvent& e : ui_.events)
      if (e.kind != "input" && e.kind != "title") out.push_back(e.kind + "|" + e.caption);
    return out;
  }

  TempDir root_;
  std::string saved_cwd_;
  ScriptedPromptUi ui_;
};

// Acts on the browse window once it is up (modal), from the event loop.
void WhenBrowseWindowShown(const std::function<void(Tdbf4&)>& act) {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* w = qobject_cast<Tdbf4*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*w);
  });
  timer->start(10);
}

TEST_F(HaltProjectTest, AChangedProjectIsOfferedForSavingAfterTheBoxThenTheProgramEnds) {
  const std::function<void(Thh&)> menu_command = [this](Thh& hh) {
    WriteMaterials(true);
    hh.Item("mi_dbfmaterial")->trigger();
  };
  const std::function<void(Thh&)> event = [this](Thh&) {
    WriteMaterials(true);
    QTimer::singleShot(0, [this] { tz::USE(root_ / "vyrwst.dbf", nullptr, 0); });
  };
  const std::function<void(Thh&)> browse_step = [this](Thh& hh) {
    WriteMaterials(false);
    WhenBrowseWindowShown([](Tdbf4& w) { w.GoRecord(99); });
    hh.Item("mi_dbfmaterial")->trigger();
  };
  const std::string save = "Datei speichern (" + ProjectFile() + ") ?";
  const std::string discard = "Bisherige Eingaben verwerfen ?";
  struct Case {
    const char* what;
    std::function<void(Thh&)> halt;
    bool named;
    std::vector<Answer> answers;
    bool unwritable;  // the project's directory is gone
    bool saved;
    std::vector<std::string> questions;
  };
  const Case cases[] = {
      {"menu command, Ja", menu_command, true, {Answer::Yes()}, false, true, {save}},
      {"event, Nein", event, true, {Answer::No()}, false, false, {save}},
      {"browse step, Ja", browse_step, true, {Answer::Yes()}, false, true, {save}},
      {"Cancel asks again", menu_command, true, {Answer::Cancel(), Answer::Yes()}, false, true,
       {save, save}},
      {"a failed save says why and asks again", event, true, {Answer::Yes(), Answer::No()}, true,
       false, {save, save}},
      {"without a name, kept: the save dialog", menu_command, false,
       {Answer::No(), Answer::File(ProjectFile())}, false, true, {discard}},
      {"without a name, given up", event, false, {Answer::Yes()}, false, false, {discard}},
      // The halt's box, then Enter once more: the input is kept and goes to the save dialog.
      {"without a name, Enter keeps it", menu_command, false,
       {Answer::Enter(), Answer::File(ProjectFile())}, false, true, {discard}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "user1");
    const int status = Run(c.named, c.answers, [&](Thh& hh) {
      if (c.unwritable) fs::remove_all(root_ / "user1");
      c.halt(hh);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ui_.Pending(), 0u);
    const std::vector<std::string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "message|Programm angehalten.");
    std::vector<std::string> questions;
    for (const PromptEvent& e : ui_.events)
      if (e.kind == "yesno") questions.push_back(e.text);
    EXPECT_EQ(questions, c.questions);
    if (c.unwritable) {
      // Between the questions the save said why it failed.
      EXPECT_GE(shown.size(), 4u);
    }
    ASSERT_EQ(fs::exists(ProjectFile()), c.saved);
    if (c.saved) {
      InitAllModules();
      ASSERT_EQ(ReadProjectFile(ProjectFile()).status, ProjectReadStatus::Ok);
      EXPECT_EQ(GearInput.ToothCorrection[1].str(), "geaendert");
    }
    // Every table was closed.
    for (int n = 1; n <= 35; ++n) EXPECT_EQ(tz::WorkAreas[n], nullptr) << n;
  }
}

}  // namespace
