#include "cad/plot_command.h"
#include "base/codepage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_settings.h"
#include "tests/cad/cad_file_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

TEST(PlotCommandLine, SwitchesInTheirOrder) {
  TPlotDialogValues base;
  base.ProgramDir = "/opt/k";
  base.PlotFile = "/tmp/KARVENO";
  const struct {
    const char* what;
    void (*change)(TPlotDialogValues&);
    const char* tail;
  } cases[] = {
      {"defaults", [](TPlotDialogValues&) {}, ""},
      {"serial", [](TPlotDialogValues& v) {
         v.Interface = 1;
         v.Port = 2;
         v.Scale = 0;
         v.OffsetX = 10;
         v.Rotate = true;
       }, " /D1 /P2 /M* /X10 /R"},
      {"file", [](TPlotDialogValues& v) {
         v.Interface = 3;
         v.Port = 3;
         v.OutputFile = "out.plt";
         v.Scale = 2.5;
         v.OffsetY = -4;
         v.TextWidth = 0.8;
       }, " /D3 /Fout.plt /M2.5 /Y-4 /B0.8"},
      {"parallel port 1", [](TPlotDialogValues& v) { v.Port = 1; }, ""},
  };
  for (const auto& c : cases) {
    TPlotDialogValues v = base;
    c.change(v);
    EXPECT_EQ(PlotCommandLine(v), std::string("/opt/k/KARVENO /tmp/KARVENO /CHPL") + c.tail)
        << c.what;
  }
  TPlotDialogValues ps = base;
  ps.Program = 1;
  ps.Format = 2;
  ps.Font = "Helvetica";
  EXPECT_EQ(PlotCommandLine(ps), "/opt/k/WKARVENO /tmp/KARVENO /CPS /THelvetica");
}

TEST(PlotCommandLine, ProgramDirectoryOfAStoredLine) {
  const struct {
    const char* line;
    const char* dir;
  } cases[] = {{"C:\\KARVENO\\WKARVENO KARVENO.DXF /M1.0", "C:\\KARVENO"},
               {"/opt/k/KARVENO x", "/opt/k"},
               {"KARVENO x/y", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(PlotProgramDir(c.line), c.dir) << c.line;
}

class PlotDialogTest : public CadFileTest {
 protected:
  void SetUp() override {
    CadFileTest::SetUp();
    Directories.TempDir = "/t";  // the plot file needs no directory of its own
    // The program lies in a short directory relative to tmp_, so that the command lines
    // keep their lengths wherever the temporary directory lies.
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(tmp_.path());
    std::filesystem::create_directory(kProgramDir);
    std::ofstream(std::string(kProgramDir) + "/KARVENO.EXE") << "x";
    ProgramIdentity.FileStem = "VYR1";
  }
  void TearDown() override {
    std::filesystem::current_path(cwd_);
    CadFileTest::TearDown();
  }
  static constexpr const char* kProgramDir = "k";
  // Answers up to the text width factor; format and interface 0-based choices.
  void Answers(int format, int interface, const std::string& port, const std::string& scale,
               bool rotate, const std::string& x) {
    ui.Queue(Answer::Choose(1));  // KARVENO.EXE
    ui.Queue(Answer::Input(kProgramDir));
    ui.Queue(Answer::Choose(format));
    ui.Queue(Answer::Choose(interface));
    ui.Queue(Answer::Input(port));
    ui.Queue(Answer::Input(scale));
    ui.Queue(Answer::JaNein(rotate));
    ui.Queue(Answer::Input(x));
    ui.Queue(Answer::Input("0"));
    ui.Queue(Answer::Input("1"));
  }
  ScriptedPromptUi ui;
  TempDir tmp_;
  std::filesystem::path cwd_;
};

TEST_F(PlotDialogTest, DefaultsGiveDirectoryProgramFileAndFormat) {
  Answers(0, 1, "1", "1", false, "0");
  std::string line = "0";
  ConfigurePlotCommand(line);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(line, "k/KARVENO /t/KARVENO /CHPL");
  EXPECT_EQ(ui.Pending(), 0u);
}

TEST_F(PlotDialogTest, PostScriptAsksForTheFont) {
  Answers(1, 1, "1", "1", false, "0");
  ui.Queue(Answer::Input("Helvetica"));
  std::string line;
  ConfigurePlotCommand(line);
  EXPECT_TRUE(line.ends_with(" /THelvetica")) << line;
}

TEST_F(PlotDialogTest, MissingProgramAsksForTheDirectoryAgainAndCancelKeepsTheLine) {
  ui.Queue(Answer::Choose(1));
  ui.Queue(Answer::Input(tmp_ / "nowhere"));
  ui.Queue(Answer::Input(std::nullopt));
  std::string line = "0 old";
  ConfigurePlotCommand(line);
  EXPECT_EQ(line, "0 old");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui.Pending(), 0u);
}

// A line over 60 characters goes into a batch file whose name replaces it; 60 fit.
TEST_F(PlotDialogTest, LongLinesGoIntoABatchFile) {
  const std::string base = "k/KARVENO /t/KARVENO /CHPL /D3 /F";
  // Batch names have 20 characters at most: they land in the working directory, tmp_.
  for (const std::size_t length : {std::size_t{60}, std::size_t{61}}) {
    ASSERT_LT(base.size(), length);
    const std::string out(length - base.size(), 'o');
    Answers(0, 2, out, "1", false, "0");
    if (length == 61) {
      ui.Queue(Answer::Input("sub/none"));  // cannot be created
      ui.Queue(Answer::Input("PLOT"));
    }
    std::string line = "0";
    ConfigurePlotCommand(line);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    if (length == 60) {
      EXPECT_EQ(line, base + out);
    } else {
      EXPECT_EQ(line, "PLOT.BAT");
      EXPECT_EQ(TempDir::Read(tmp_ / "PLOT.BAT"), base + out + "\n");
      const auto msgs = ui.Messages();
      ASSERT_EQ(msgs.size(), 2u);
      EXPECT_EQ(msgs[0], "Kommandozeile zu lang, Es wird eine Batch-Datei erzeugt.");
      EXPECT_EQ(msgs[1], "Datei sub/none.BAT kann nicht angelegt werden");
    }
    EXPECT_EQ(ui.Pending(), 0u) << length;
  }
}

TEST_F(PlotDialogTest, ChosenLineIsEditedAndStoredCut) {
  CadSettings.PlotCommandCount = 2;
  CadSettings.PlotCommandLines[1] = "A x";
  CadSettings.PlotCommandLines[2] = "B y";
  ui.Queue(Answer::Choose(1));
  ui.Queue(Answer::Input("B z"));
  ChoosePlotCommand();
  EXPECT_EQ(CadSettings.SelectedPlotCommand, 2);
  EXPECT_EQ(CadSettings.PlotCommandLines[2].str(), "B z");
  // A line starting with '0' opens the dialog; cancelled there, the edited line stays.
  CadSettings.PlotCommandCount = 1;
  ui.Queue(Answer::Input("0abc"));
  ui.Queue(Answer::Choose(std::nullopt));
  ChoosePlotCommand();
  EXPECT_EQ(CadSettings.PlotCommandLines[1].str(), "0abc");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(PlotDialogTest, ADeepProgramDirectoryAndLineAreKeptWhole) {
  const std::string dir = "/home/" + std::string(150, 'd');
  EXPECT_EQ(DefaultPlotDialogValues(dir + "/KARVENO /t/KARVENO").ProgramDir, dir);
  CadSettings.PlotCommandCount = 1;
  CadSettings.PlotCommandLines[1] = "A x";
  ui.Queue(Answer::Input(dir + "/KARVENO /t/KARVENO /CPS"));
  ChoosePlotCommand();
  EXPECT_EQ(CadSettings.PlotCommandLines[1].str(), dir + "/KARVENO /t/KARVENO /CPS");
}

// The batch file and the output file are paths: typed deep, with dots in directories above
// them, they are used whole.
TEST_F(PlotDialogTest, DeepBatchAndOutputFileNamesAreKeptWhole) {
  const std::string deep = tmp_.path() + "/Plots v1.2/" + std::string(60, 'b');
  std::filesystem::create_directories(deep);
  const std::string out = deep + "/ausgabe.plt";
  const std::string base = "k/KARVENO /t/KARVENO /CHPL /D3 /F";
  Answers(0, 2, out, "1", false, "0");
  ui.Queue(Answer::Input(deep + "/p.lot"));  // a dot in the name itself: asked again
  ui.Queue(Answer::Input(deep + "/PLOT"));
  std::string line = "0";
  ConfigurePlotCommand(line);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(line, deep + "/PLOT.BAT");
  EXPECT_EQ(TempDir::Read(deep + "/PLOT.BAT"), base + out + "\n");
  EXPECT_EQ(ui.Pending(), 0u);
  // Neither prompt bounds its path.
  for (const auto& e : ui.events) {
    if (e.kind == "input" && (e.text == "Name der Ausgabedatei" || e.text == kPlotBatchPrompt)) {
      EXPECT_LT(e.preselected, 0) << e.text;
    }
  }
}

std::vector<std::string> started;
int Recorder(const std::string& program, const std::vector<std::string>& args) {
  started = {program};
  started.insert(started.end(), args.begin(), args.end());
  return program.find("missing") != std::string::npos ? 2 : program.find("bad") != std::string::npos ? 7 : 0;
}

TEST_F(PlotDialogTest, StartSplitsTheLineAlsoFromABatchFile) {
  SetPlotProgramStarter(&Recorder);
  TempDir::Write(tmp_ / "P.BAT", "/opt/k/KARVENO /t/KARVENO /CHPL /R\r\n");
  std::filesystem::create_directories(tmp_ / "mit Leerzeichen");
  TempDir::Write(tmp_ / "mit Leerzeichen/Q.bat", "/opt/k/KARVENO /CPS\n");
  const std::string kFile = "/t/KARVENO-a1B2c3.DXF";
  CadOutputState.FileName = kFile;
  const struct {
    std::string line;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      // The configured plot file stands for this hand-over's own file.
      {"/opt/k/KARVENO  /t/KARVENO /CPS", {"/opt/k/KARVENO", kFile, "/CPS"}, ""},
      {"C:\\KARVENO\\WKARVENO karveno.dxf /M1.0", {"C:\\KARVENO\\WKARVENO", kFile, "/M1.0"}, ""},
      {tmp_ / "P.BAT", {"/opt/k/KARVENO", kFile, "/CHPL", "/R"}, ""},
      // A batch file in a directory with a blank in its name.
      {" " + tmp_ / "mit Leerzeichen/Q.bat ", {"/opt/k/KARVENO", kFile, "/CPS"}, ""},
      // A program whose last argument is a .BAT file is started as that program.
      {"/opt/k/KARVENO /CPS LISTE.BAT", {"/opt/k/KARVENO", kFile, "/CPS", "LISTE.BAT"}, ""},
      // A line naming no plot file gets it first.
      // A start that failed names the program, in German.
      {"/opt/missing x", {"/opt/missing", kFile, "x"},
       std::string("Plotprogramm /opt/missing nicht gefunden oder nicht ausführbar"_l1)},
      {"bad x", {"bad", kFile, "x"}, "Plotprogramm bad kann nicht gestartet werden (Fehler 7)"},
      {tmp_ / "NONE.BAT", {}, "Batch-Datei " + tmp_ / "NONE.BAT" + " des Plotprogramms nicht gefunden"},
      {"   ", {}, std::string("Keine Kommandozeile für das Plotprogramm"_l1)},
  };
  for (const auto& c : cases) {
    started.clear();
    CadSettings.SelectedPlotCommand = 1;
    CadSettings.PlotCommandLines[1] = c.line;
    const std::size_t before = ui.Messages().size();
    StartPlotter();
    EXPECT_EQ(started, c.args) << c.line;
    const auto msgs = ui.Messages();
    EXPECT_EQ(msgs.size() > before ? msgs.back() : std::string(), c.message) << c.line;
  }
  SetPlotProgramStarter(nullptr);
}

}  // namespace
