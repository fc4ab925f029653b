// The start-up as a whole: one table of command lines, answers and files against what the
// user sees, where the program stands afterwards and what was drawn.
#include "ui/startup.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "calc/gear_data.h"
#include "calc/project_file.h"
#include "tests/base/temp_dir.h"
#include "tests/cad/graph_window_fixture.h"
#include "tests/support/scripted_prompt.h"
#include "ui/program_init.h"

namespace fs = std::filesystem;

namespace {

// Every file below a directory with its bytes: a start must leave them all as they were.
std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[e.path().string()] = TempDir::Read(e.path().string());
  return files;
}

std::string CurrentDir() { return fs::current_path().string(); }

// A start in a fresh tree: the start directory holds the projects named on the command
// line, its "data" directory is the default data directory with the users' directories.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = CurrentDir();
    ASSERT_EQ(::chdir(root_.path().c_str()), 0);
    InitAllModules();
    SetProductIdentity();
    data_ = root_ / "data";
    for (const char* d : {"data/user1", "data/user2", "data/WUNOR", "data/c:x", "data/a/b", "x"})
      fs::create_directories(root_ / d);
    WriteProject(root_ / "data/user1/NULL.vyr", 5);
    WriteProject(root_ / "data/WUNOR/NULL.vyr", 5);
    WriteProject(root_ / "pair.vyr", 4);
    TempDir::Write(root_ / "kaputt.vyr", "this is no project file\n");
    Directories.DefaultDataDir = data_ + "/";
    // The main window's drawing device on a 640 x 480 screen.
    screen_.Open(&window_);
    StartUpHooks.RedrawCurrentView = [this] { redraws_++; };
  }
  void TearDown() override {
    StartUpHooks = {};
    screen_.Close();
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    InitAllModules();
  }

  // A project file whose normal module marks where the values came from.
  static void WriteProject(const std::string& path, long double mn) {
    GearPairInput.mn = mn;
    GearPairInput.a = 0;  // proposed from the module, so every marked pair calculates
    ASSERT_TRUE(WriteProjectFile(path));
    InitGearPairModule();
  }

  TempDir root_;
  std::string data_;
  std::string saved_cwd_;
  // What was drawn: the window records as they are, the filled areas counted, and the
  // meshing pictures asked for.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    int solids = 0;
    for (const auto& r : *DisplayList) {
      if (r.rfind("10;", 0) == 0) out.emplace_back(r);
      if (r.rfind("7;", 0) == 0) ++solids;
    }
    if (solids) out.push_back(std::to_string(solids) + " solids");
    for (int i = 0; i < redraws_; ++i) out.push_back("redraw");
    return out;
  }

  TestGraphWindow window_;
  VirtualScreen screen_;
  int redraws_ = 0;
};

// What the user was shown, one entry per dialog or box.
std::vector<std::string> Shown(const ScriptedPromptUi& ui) {
  std::vector<std::string> out;
  for (const auto& e : ui.events) {
    if (e.kind == "input")
      out.push_back("input[" + e.caption + "] " + std::to_string(e.help) + ": " + e.text);
    else if (e.kind == "message")
      out.push_back(e.caption + e.text);
    else if (e.kind == "yesno")
      out.push_back("yesno " + std::to_string(e.help) + ": " + e.text);
  }
  return out;
}

const std::string kLogin = "input[] 1120: Passwort (User) eingeben ...";
const std::string kDemoLogin = "input[WUNOR] 1120: Passwort (User) eingeben ...";
const std::string kDemoText1(
    "VYR1VYR1DEMO  ist  ein selbstablaufendes Demoprogramm, das Sie mit den Möglichkeiten des "
    "VYR1-Softwarepakets zur Zahnradberechnung mit integrierter CAD-Schnittstelle vertraut "
    "machen soll."_l1);
const std::string kDemoText2(
    "VYR1Mit <ENTER> oder einem Mausklick auf das OK-Feld (bei Online-Eingabe auf "
    "\"Schließen/ESC\") wird weitergeschaltet."_l1);
const std::string kExtension("Fehler : Erweiterung .vyr muß mit angegeben werden"_l1);
std::string BadPassword(const std::string& entry) {
  return std::string("Fehler : Ungültiges Passwort "_l1) + entry + " !";
}
// The viewport 0.1, 0.05 to 0.95, 0.95 of 640 x 480 pixels, one pixel inside (65, 25 to
// 607, 455), on the world 0, 0 to 36.9, 32; then the logo in a window of its own.
const std::vector<std::string> kStartPicture = {"10;65;25;607;455;0;0;36.9;32",
                                                "10;1;1;639;479;-1;-1;19;16.5", "57 solids"};

struct StartCase {
  const char* label;
  std::vector<std::string> params;
  std::vector<Answer> answers;
  std::optional<int> exit_code;  // nullopt: the start goes on
  std::vector<std::string> shown;
  std::string name;  // CurrentProject afterwards ("demo" is the start value)
  std::string dir;   // "DATA/" stands for the default data directory
  bool from_command_line = false;
  bool demo = false;
  long double mn = 6.5L;  // 5: a user's NULL.vyr, 4: pair.vyr, 6.5: built-in values
  std::vector<std::string> drawn;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.label; }

class StartTable : public StartUpTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTable, Start) {
  const StartCase& c = GetParam();
  ScriptedPromptUi ui;
  for (const auto& a : c.answers) ui.Queue(a);
  const auto files_before = FilesBelow(root_.path());

  const StartUpOutcome outcome = StartUp(c.params);

  if (c.exit_code) {
    EXPECT_FALSE(outcome.GoOn);
    EXPECT_EQ(outcome.ExitCode, *c.exit_code);
  } else {
    EXPECT_TRUE(outcome.GoOn);
  }
  EXPECT_EQ(Shown(ui), c.shown);
  EXPECT_EQ(ui.Pending(), 0u);
  EXPECT_EQ(Drawn(), c.drawn);
  EXPECT_EQ(CurrentProject.ProjectName, c.name);
  EXPECT_EQ(RunFlags.DemoTourRunning, c.demo ? 1 : 0);
  // No start creates, changes or removes a project file.
  EXPECT_EQ(FilesBelow(root_.path()), files_before);
  if (!outcome.GoOn) return;

  std::string dir = c.dir;
  if (dir.rfind("DATA/", 0) == 0) dir = data_ + "/" + dir.substr(5);
  EXPECT_EQ(CurrentProject.ProjectDir, dir);
  EXPECT_EQ(CurrentProject.OpenedFromCommandLine, c.from_command_line ? 1 : 0);
  EXPECT_EQ(CurrentProject.ProjectModified, 0);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  // The values came from the expected file and were calculated.
  EXPECT_EQ(GearPairInput.mn, c.mn);
  EXPECT_NEAR(static_cast<double>(GearResults.d[1]),
              static_cast<double>(c.mn) * 16 / std::cos(9 * std::numbers::pi / 180), 1e-9);
  if (!c.from_command_line) {
    EXPECT_EQ(CurrentDir(), data_);  // after the login: the default data directory
  }
  std::string title;
  SetAppTitle(title);
  std::string expected_title = "VYR1 - Zahnradberechnung";
  if (!c.name.empty())
    expected_title += "  -  " + c.name + (c.name.find('.') == std::string::npos ? ".vyr" : "");
  EXPECT_EQ(title, expected_title);
}

// A start that goes on to the main window.
StartCase Goes(const char* label, std::vector<std::string> params, std::vector<Answer> answers,
               std::vector<std::string> shown, std::string name, std::string dir,
               bool from_command_line, bool demo, long double mn, std::vector<std::string> drawn) {
  return {label,           std::move(params), std::move(answers), std::nullopt, std::move(shown),
          std::move(name), std::move(dir),    from_command_line,  demo,         mn,
          std::move(drawn)};
}
// A start that ends with status 0 before the main window would open.
StartCase Ends(const char* label, std::vector<std::string> params, std::vector<Answer> answers,
               std::vector<std::string> shown, std::string name) {
  StartCase c = Goes(label, std::move(params), std::move(answers), std::move(shown),
                     std::move(name), "", false, false, 6.5L, {});
  c.exit_code = 0;
  return c;
}

const auto kNo = Answer::No();
const auto kYes = Answer::Yes();
Answer Login(std::optional<std::string> entry) { return Answer::Input(std::move(entry)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, StartTable,
    ::testing::Values(
        Goes("user1", {}, {Login("user1")}, {kLogin}, "", "DATA/user1", false, false, 5,
             kStartPicture),
        Ends("login_esc", {}, {Login(std::nullopt)}, {kLogin}, "demo"),
        Ends("nouser", {}, {Login("nouser")}, {kLogin, BadPassword("nouser")}, "demo"),
        Ends("dotdot", {}, {Login("..")}, {kLogin, BadPassword("..")}, "demo"),
        Ends("drive", {}, {Login("c:x")}, {kLogin, BadPassword("c:x")}, "demo"),
        Ends("nested", {}, {Login("a/b")}, {kLogin, BadPassword("a/b")}, "demo"),
        Ends("outside", {}, {Login("../x")}, {kLogin, BadPassword("../x")}, "demo"),
        Ends("empty", {}, {Login("")}, {kLogin, BadPassword("")}, "demo"),
        Goes("dot", {}, {Login(".")}, {kLogin}, "demo", "DATA/.", false, false, 6.5L,
             kStartPicture),
        // The demonstration keeps its name and starts with the built-in values, although
        // the user's directory holds a defaults project.
        Goes("DEMO", {"DEMO"}, {Login("WUNOR")}, {kDemoText1, kDemoText2, kDemoLogin}, "DEMO",
             "DATA/WUNOR", false, true, 6.5L, kStartPicture),
        Goes("demo", {"demo", "/I"}, {Login("WUNOR")}, {kDemoText1, kDemoText2, kDemoLogin}, "demo",
             "DATA/WUNOR", false, true, 6.5L, kStartPicture),
        Ends("no_extension", {"gear"}, {}, {kExtension}, "gear"),
        Ends("usage_second", {"x", "/?"}, {}, {kExtension}, "x"),
        Ends("usage", {"/?"}, {}, {}, "demo"), Ends("usage_short", {"?"}, {}, {}, "demo"),
        // A new project "gear": the defaults project of the user fills the values, and
        // the project keeps the name it was given.
        Goes("new_with_defaults", {"gear", "/E"}, {Login("user1")}, {kLogin}, "gear",
             "DATA/user1", false, false, 5, kStartPicture),
        // The extension belongs to the file name, not to a directory.
        Ends("dot_in_directory", {"a.b/gear"}, {}, {kExtension}, "a.b/gear"),
        Goes("new_without_defaults", {"gear", "/e"}, {Login("user2")}, {kLogin}, "gear",
             "DATA/user2", false, false, 6.5L, kStartPicture),
        Goes("existing", {"pair.vyr"}, {}, {}, "pair.vyr", "", true, false, 4, {"redraw"}),
        Goes("absent", {"neu.vyr"}, {}, {}, "neu.vyr", "", true, false, 6.5L, {"redraw"}),
        Ends("no_directory", {"/nodir/x.vyr"}, {},
             {std::string("Fehler : Ungültiger Dateiname \"/nodir/x.vyr\" !"_l1)}, "/nodir/x.vyr"),
        Goes("refused_yes", {"kaputt.vyr"}, {kYes},
             {"Fehler : kaputt.vyr ist keine Projektdatei !",
              std::string("yesno 3055: kaputt.vyr existiert bereits.   überschreiben ?"_l1)},
             "kaputt.vyr", "", true, false, 6.5L, {"redraw"}),
        Ends("refused_no", {"kaputt.vyr"}, {kNo},
             {"Fehler : kaputt.vyr ist keine Projektdatei !",
              std::string("yesno 3055: kaputt.vyr existiert bereits.   überschreiben ?"_l1)},
             "kaputt.vyr")),
    [](const auto& info) { return std::string(info.param.label); });

// An invalid temporary directory is asked for again at every start; Esc there keeps the
// old one, and the start goes on as usual.
TEST_F(StartUpTest, InvalidTemporaryDirectoryIsAskedForFirst) {
  ScriptedPromptUi ui;
  Directories.TempDir = root_ / "missing";
  ui.Queue(Answer::Input(std::nullopt));
  ui.Queue(Login("user1"));
  const StartUpOutcome outcome = StartUp({});
  EXPECT_TRUE(outcome.GoOn);
  ASSERT_EQ(ui.events.size(), 3u);
  EXPECT_EQ(ui.events[0].text,
            std::string("ungültiges Verzeichnis für temporäre Files konfiguriert: \""_l1) +
                (root_ / "missing") + "\"");
  EXPECT_EQ(ui.events[1].text, "Verzeichnis für temporäre Files"_l1);
  EXPECT_EQ(ui.events[2].text, "Passwort (User) eingeben ...");
  EXPECT_EQ(Directories.TempDir, root_ / "missing");
  EXPECT_EQ(GearPairInput.mn, 5);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

// The factors entered by hand, each 1 but Kv.
void HandFactorsWithKv(long double Kv) {
  TStrengthFactors& f = StrengthFactors;
  StrengthMethod = 3;
  for (Real* x : {&f.KHbeta, &f.KFbeta, &f.KHalpha, &f.KFalpha, &f.ZH, &f.ZB, &f.Zeps, &f.Zbeta,
                  &f.Ybeta})
    *x = 1;
  for (PerGear<Real>* x : {&f.ZL, &f.Zv, &f.ZR, &f.ZW, &f.ZX, &f.YF, &f.YS, &f.YdrelT, &f.YRrelT,
                           &f.YX, &f.YA})
    x->Fill(1);
  f.Kv = Kv;
}

// A project named on the command line that opens with a value outside its range, or that
// was completed from an older layout, says so before the main window opens, the refused
// value first; only the boxes of a file that cannot be read stay off there.
TEST_F(StartUpTest, AProjectOnTheCommandLineSaysItsRefusedValueAndItsCompletion) {
  const std::string viscosity(
      "Fehler : Ölviskosität bei 50 °C nu50 = 2147483647 ist unmöglich. Gültiger "
      "Wertebereich: 1 .. 10000 !"_l1);
  const std::string power(
      "Fehler : Leistung P = 1000000000 ist unmöglich. Gültiger Wertebereich: 1E-6 .. "
      "10000000 !"_l1);
  const std::string completed(
      "Fehler : Projektdatei alt.vyr hat ein älteres Format: fehlende Werte haben ihre "
      "Startwerte (ab Zeile 128)"_l1);
  const std::string dynamic(
      "Fehler : Dynamikfaktor Kv = 0.9 ist unmöglich. Gültiger Wertebereich: 1 .. 100, über "
      "der Resonanz 0.5 .. 100 !"_l1);
  const struct {
    const char* file;
    void (*set)();
    std::size_t keep;  // lines kept of the file; 0: all
    std::vector<std::string> shown;
  } cases[] = {
      {"visko.vyr", [] { GearPairInput.nu50 = 2147483647.0L; }, 0, {viscosity}},
      {"alt.vyr", [] { GearPairInput.P = 1e9L; }, 127, {power, completed}},
      {"alt.vyr", [] {}, 127, {completed}},
      // Only the rating knows the pair runs below its resonance, where Kv is at least 1.
      {"kv.vyr", [] { HandFactorsWithKv(0.9L); }, 0, {dynamic}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    InitGearPairModule();
    c.set();
    const std::string path = root_ / c.file;
    ASSERT_TRUE(WriteProjectFile(path));
    if (c.keep > 0) {
      const std::string bytes = TempDir::Read(path);
      std::size_t at = 0;
      for (std::size_t n = 0; n < c.keep; ++n) at = bytes.find('\n', at) + 1;
      TempDir::Write(path, bytes.substr(0, at));
    }
    InitGearPairModule();
    ScriptedPromptUi ui;
    const StartUpOutcome outcome = StartUp({c.file});
    EXPECT_TRUE(outcome.GoOn);
    EXPECT_EQ(Shown(ui), c.shown);
    EXPECT_EQ(CurrentProject.ProjectName, c.file);
    EXPECT_EQ(RunFlags.CalcErrorFlag, c.shown.size() == 2 || c.keep == 0 ? 1 : 0);
    EXPECT_EQ(RunFlags.ErrorBoxesEnabled, 1);
  }
}

// A batch run writes into the working directory and a private temporary one: configured
// directories it never uses are not reported, so its failure is the one line it shows.
TEST_F(StartUpTest, BatchRunsReportOnlyWhatConcernsTheirOutput) {
  for (const std::string option : {"/I", "/CAD1:5"}) {
    SCOPED_TRACE(option);
    ScriptedPromptUi ui;
    for (PathText* dir : {&Directories.CadDir, &Directories.DbfDir, &Directories.PltDir,
                          &Directories.EdiDir, &Directories.TempDir})
      *dir = root_ / "missing";
    Directories.DefaultDataDir = root_ / "missing";
    const StartUpOutcome outcome = StartUp({"fehlt.vyr", option});
    EXPECT_FALSE(outcome.GoOn);
    EXPECT_EQ(outcome.ExitCode, 1);
    const std::vector<std::string> messages = ui.Messages();
    EXPECT_EQ(messages.size(), ui.events.size());  // nothing asked
    ASSERT_FALSE(messages.empty());
    // The temporary directory holds the run's scratch files: it alone is named.
    const std::string temp(
        std::string("ungültiges Verzeichnis für temporäre Files konfiguriert: \""_l1) +
        (root_ / "missing") + "\"");
    for (const std::string& m : messages)
      if (m != temp) {
        EXPECT_EQ(m.find("Verzeichnis"), std::string::npos) << m;
      }
    EXPECT_EQ(std::count(messages.begin(), messages.end(), temp), 1);
    EXPECT_NE(messages.back().find("fehlt.vyr"), std::string::npos) << messages.back();
  }
}

TEST_F(StartUpTest, UsageFillsTheStartScreenLines) {
  ScriptedPromptUi ui;
  ::testing::internal::CaptureStdout();
  const StartUpOutcome outcome = StartUp({"/?"});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(outcome.GoOn);
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_EQ(TextLineBuffer.TextLines[1], "vyr1 Batch Mode");
  EXPECT_EQ(TextLineBuffer.TextLines[3], "Wvyr1 Filename [/I] [/CADi:j] [/E]");
  EXPECT_EQ(TextLineBuffer.TextLines[14], "/? : help");
  EXPECT_EQ(out.substr(0, 22), "VYR1\nvyr1 Batch Mode\n\n");
}

// A batch switch in place of the project name: the batch output is missing, so the run
// fails; the message says why.
TEST_F(StartUpTest, SwitchAsProjectNameFails) {
  for (const std::string option : {"/I", "/CAD1:5"}) {
    ScriptedPromptUi ui;
    const StartUpOutcome outcome = StartUp({option});
    EXPECT_FALSE(outcome.GoOn);
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                 std::string("Erweiterung .vyr muß mit angegeben werden"_l1)});
  }
}

// The environment's display, set or cleared for one test.
class DisplayEnvironment {
 public:
  explicit DisplayEnvironment(const char* display) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(name);
    }
    if (display) ::setenv("DISPLAY", display, 1);
  }
  ~DisplayEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ClassifyStartTest, UsageOpensTheWindowWhereADisplayIsAvailable) {
  for (const char* display : {":0", ""}) {
    DisplayEnvironment env(*display ? display : nullptr);
    const StartKind kind = *display ? StartKind::Window : StartKind::Usage;
    EXPECT_EQ(ClassifyStart({"/?"}), kind) << display;
    EXPECT_EQ(ClassifyStart({"?", "/I"}), kind) << display;
  }
}

TEST(ClassifyStartTest, OrderOfTheTests) {
  DisplayEnvironment env(nullptr);
  using P = std::vector<std::string>;
  const std::vector<std::pair<P, StartKind>> cases = {
      {{}, StartKind::Window},
      {{"?"}, StartKind::Usage},
      {{"/?", "/I"}, StartKind::Usage},
      {{"x", "/?"}, StartKind::Window},
      {{"DEMO", "/I"}, StartKind::Window},
      {{"Demo", "/CAD1:5"}, StartKind::Window},
      {{"a.vyr", "/E"}, StartKind::Window},
      {{"a.vyr", "/i"}, StartKind::BatchReport},
      {{"a.vyr", "/cad1:5"}, StartKind::BatchDrawing},
      {{"a.vyr", "/CAD"}, StartKind::BatchDrawing},
      {{"a.vyr"}, StartKind::Window},
      {{"a.vyr", "/X"}, StartKind::Window},
      {{"/I"}, StartKind::BatchReport},
      {{"/cad1:5", "x.vyr"}, StartKind::BatchDrawing},
  };
  for (const auto& [params, kind] : cases)
    EXPECT_EQ(ClassifyStart(params), kind) << ::testing::PrintToString(params);
}

}  // namespace
