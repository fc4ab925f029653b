/*
 * Builds, stores and finally runs the command line of an external plotting program.
 * ChoosePlotCommand picks and edits a stored line and, on request, has ConfigurePlotCommand build
 * a new one from dialog answers; a line that is too long moves into a batch file whose name is
 * stored instead. StartPlotter later splits the selected line, puts in the current plot file and
 * passes program and arguments to the installed starter. The dialogs report a cancel through
 * RunFlags.AbortFlag, which is therefore tested after each question. SetPlotProgramStarter must
 * have been called before anything can start.
 */
#include "cad/plot_command.h"

#include <algorithm>
#include <fstream>

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textfile.h"
#include "cad/cad_format.h"
#include "cad/cad_settings.h"

namespace {

// Null until SetPlotProgramStarter is called; StartPlotter then returns false without a message.
PlotProgramStarter starter = nullptr;

std::string Cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, n)); }

// Leading blanks must go, because SplitCommandLine would otherwise tear a switch from its number.
std::string Num(double x) { return std::string(TrimLeftOf(FmtReal(x), " ")); }

// Menu texts start at index 1. The buffer is shared, so it is filled right before the ChooseOption
// that shows it.
void Options(std::initializer_list<std::string_view> texts) {
  int i = 1;
  for (auto t : texts) TextLineBuffer.TextLines[i++] = std::string(t);
}

// Asks for the batch file until it is written or the user cancels.
bool WriteBatchFile(std::string& line) {
  ShowNoticeBox(kPlotTooLong);
  std::string name = std::string(kPlotDefaultDir) + ProgramIdentity.FileStem.str();
  for (;;) {
    SetHelpContext(kHelpPlotBatch);
    InputText(kPlotBatchPrompt, -1, name);  // a path, never cut
    // On cancel the caller's line is still untouched.
    if (RunFlags.AbortFlag) return false;
    // The name goes without its extension; a dot in a directory above it is no extension.
    if (name.find('.', name.find_last_of('/') + 1) != std::string::npos) continue;
    const std::string file = name + ".BAT";
    SharedTextFile.Assign(file);
    if (SharedTextFile.Rewrite() != 0) {
      ShowError("Datei " + NameInText(file) + " kann nicht angelegt werden");
      continue;
    }
    WriteLine(line);
    // Closing is checked too, since buffered text may fail to reach the disk only at this point.
    if (SharedTextFile.Close() != 0) {
      ShowError("Datei " + NameInText(file) + " kann nicht angelegt werden");
      continue;
    }
    // From here on the file name is the command line; StartPlotter knows it by its .BAT ending.
    line = file;
    return true;
  }
}

}  // namespace

// A line without a blank is searched whole. "C:\PLOT\KARVENO X /R" gives "C:\PLOT".
std::string PlotProgramDir(std::string_view command_line) {
  const std::string_view first = command_line.substr(0, command_line.find(' '));
  const std::size_t sep = first.find_last_of("\\/");
  return sep == std::string_view::npos ? std::string() : std::string(first.substr(0, sep));
}

TPlotDialogValues DefaultPlotDialogValues(std::string_view command_line) {
  TPlotDialogValues v;
  v.ProgramDir = PlotProgramDir(command_line);
  // This stem is what NamePlotFile later looks for and replaces with the file really written.
  v.PlotFile = AddSlash(Directories.TempDir.str()) + std::string(kPlotFileStem);
  return v;
}

// A switch is written only where the value differs from the default in TPlotDialogValues, apart
// from /C, which is always there. Interface 1, port 2, scale 0 and rotation add "/D1 /P2 /M* /R"
// after the format; interface 2 with port 1 adds neither /D nor /P.
std::string PlotCommandLine(const TPlotDialogValues& v) {
  std::string s = AddSlash(v.ProgramDir) + (v.Program == 1 ? "WKARVENO " : "KARVENO ");
  s += v.PlotFile;
  // Keeps the index into kPlotFormatCodes within 0 to 4; any other format counts as 1.
  const std::uint16_t format = v.Format >= 1 && v.Format <= 5 ? v.Format : 1;
  s += " /C" + std::string(kPlotFormatCodes[format - 1]);
  if (v.Interface != 2) s += " /D" + std::to_string(v.Interface);
  if (v.Interface != 3 && v.Port != 1) s += " /P" + std::to_string(v.Port);
  // A name made only of blanks counts as none.
  if (v.Interface == 3 && v.OutputFile.find_first_not_of(' ') != std::string::npos)
    s += " /F" + v.OutputFile;
  if (v.Scale != 1.0) s += v.Scale == 0 ? std::string(" /M*") : " /M" + Num(v.Scale);
  if (v.OffsetX != 0) s += " /X" + Num(v.OffsetX);
  if (v.Rotate) s += " /R";
  if (v.OffsetY != 0) s += " /Y" + Num(v.OffsetY);
  if (v.TextWidth != 1.0) s += " /B" + Num(v.TextWidth);
  if (format == 2) s += " /T" + v.Font;
  return s;
}

// All answers go into the copy v, and command_line is assigned only in the last step, so a cancel
// at any question leaves it as it was.
void ConfigurePlotCommand(std::string& command_line) {
  TPlotDialogValues v = DefaultPlotDialogValues(command_line);
  Options({"WKARVENO.EXE (Windows)", "KARVENO.EXE (MS-DOS)"});
  ChooseOption("KARVENO/WKARVENO", 2, v.Program);
  if (RunFlags.AbortFlag) return;
  const std::string exe = v.Program == 1 ? "WKARVENO.EXE" : "KARVENO.EXE";
  for (;;) {
    SetHelpContext(2080);
    InputText("Programmverzeichnis von " + exe, -1, v.ProgramDir);  // no path is cut
    if (RunFlags.AbortFlag) return;
    CheckFileExists(AddSlash(v.ProgramDir) + exe);
    if (!RunFlags.AbortFlag) break;
    // The failed file check also sets AbortFlag. It is cleared so that a wrong directory leads to
    // the question again and is not taken for a cancel.
    RunFlags.AbortFlag = 0;
  }
  SetHelpContext(2090);
  Options({"HP-GL Laserjet (HPL)", "Postscript  (PS)", "HP-GL (PLT)", "HP-GL/2  (PL2)",
           "Aristo  (ART)"});
  ChooseOption("Ausgabeformat", 5, v.Format);
  if (RunFlags.AbortFlag) return;
  SetHelpContext(2110);
  Options({"seriell", "parallel", "Datei"});
  ChooseOption("Ausgabeschnittstelle", 3, v.Interface);
  if (RunFlags.AbortFlag) return;
  if (v.Interface == 1 || v.Interface == 2) {
    SetHelpContext(2120);
    InputWord(v.Interface == 1 ? "COM-Port" : "LPT-Port", v.Port, 1, 4);
  } else {
    SetHelpContext(2130);
    InputText("Name der Ausgabedatei", -1, v.OutputFile);  // a path, never cut
  }
  if (RunFlags.AbortFlag) return;
  SetHelpContext(2140);
  InputDouble(std::string("Maßstab (0=anpassen)"_cp437), v.Scale, 0, 1000);
  if (RunFlags.AbortFlag) return;
  SetHelpContext(2145);
  AskJaNeinBool("Plot um 90 Grad drehen ?", v.Rotate);
  if (RunFlags.AbortFlag) return;
  SetHelpContext(2150);
  InputDouble("Nullpunktverschiebung in x-Richtung", v.OffsetX, -1e8, 1e8);
  if (RunFlags.AbortFlag) return;
  InputDouble("Nullpunktverschiebung in y-Richtung", v.OffsetY, -1e8, 1e8);
  if (RunFlags.AbortFlag) return;
  SetHelpContext(2160);
  InputDouble("Textbreitenfaktor", v.TextWidth, 0.1, 10);
  if (RunFlags.AbortFlag) return;
  if (v.Format == 2) {
    SetHelpContext(2280);
    InputText("Postscript-Zeichensatz", 28, v.Font);
    if (RunFlags.AbortFlag) return;
  }
  std::string line = PlotCommandLine(v);
  // A cancelled batch file question drops the whole dialog result.
  if (line.size() > kPlotLineMax && !WriteBatchFile(line)) return;
  command_line = line;
}

void ChoosePlotCommand() {
  TCadSettings& c = CadSettings;
  // Slots count from 1, and a stored count outside the slots must not lead past the array.
  const int count = std::clamp<int>(c.PlotCommandCount, 1, TCadSettings::kPlotCommandSlots);
  if (count > 1) {
    // Only the menu text is cut to 65 characters; the line itself is read again in full below.
    for (int i = 1; i <= count; ++i) TextLineBuffer.TextLines[i] = Cut(c.PlotCommandLines[i].str(), 65);
    SetHelpContext(2055);
    ChooseOption("KARVENO Command Line", count, c.SelectedPlotCommand);
    if (RunFlags.AbortFlag) return;
  } else {
    c.SelectedPlotCommand = 1;
  }
  // A selection from the settings may lie beyond the present count; it falls back to the first
  // line.
  if (c.SelectedPlotCommand < 1 || c.SelectedPlotCommand > count) c.SelectedPlotCommand = 1;
  std::string line = c.PlotCommandLines[c.SelectedPlotCommand].str();
  SetHelpContext(2060);
  InputText("KARVENO-Kommandozeile (0=Parameter)", -1, line);
  if (RunFlags.AbortFlag) return;
  // The dialog takes its program directory from this line, so a bare "0" starts it with an empty
  // one.
  if (line.empty() || line[0] == '0') ConfigurePlotCommand(line);
  // Kept also after a cancelled dialog; the configuration file only by saving the settings.
  c.PlotCommandLines[c.SelectedPlotCommand] = line;
}

// There is no quoting: a path with a blank falls into two parts. Carriage returns count as
// separators because StartPlotter reads the batch file in binary mode, where they stay at the
// line's end. Runs of separators give no empty parts.
std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) parts.emplace_back(line.substr(start, i - start));
  }
  return parts;
}

void SetPlotProgramStarter(PlotProgramStarter s) { starter = s; }

// Only the first match is replaced, whatever its directory and case: for file "/tmp/a.dxf", the
// argument "C:\TEMP\karveno.dxf" becomes "/tmp/a.dxf". An empty file name leaves the arguments
// alone.
void NamePlotFile(std::vector<std::string>& args, const std::string& file) {
  if (file.empty()) return;
  // The configured plot file ("KARVENO.DXF", or the dialog's "KARVENO" without extension)
  // stands for the file of this hand-over; a line naming none gets it first.
  for (std::string& a : args) {
    // The colon is a separator too, so that "C:KARVENO" is recognised.
    const std::size_t sep = a.find_last_of("/\\:");
    const std::string name = UpperStr(sep == std::string::npos ? a : a.substr(sep + 1));
    if (name == kPlotFileStem || name == std::string(kPlotFileStem) + std::string(kPlotFileExt)) {
      a = file;
      return;
    }
  }
  args.insert(args.begin(), file);
}

bool StartPlotter() {
  std::string line = CadSettings.PlotCommandLines[CadSettings.SelectedPlotCommand].str();
  std::vector<std::string> parts = SplitCommandLine(line);
  // A batch file: the line's one name ending in .BAT, or the whole line where it names such
  // a file with blanks in its directory; a program given a .BAT file as its last argument
  // is still that program.
  const std::string batch(TrimOf(line, " \t\r"));
  // "C:\MY PLOT\P.BAT" splits into two parts and counts as a batch file only if it can be opened
  // under that whole name.
  if (UpperStr(batch).ends_with(".BAT") && (parts.size() == 1 || FileCanOpen(batch))) {
    // The batch file's one line is started the same way: never through a shell.
    std::ifstream f(batch, std::ios::binary);
    if (!f) {
      ShowError("Batch-Datei " + NameInText(batch) + " des Plotprogramms nicht gefunden");
      SetNormalCursor();
      return false;
    }
    // An empty batch file leaves line empty and ends in the message for a missing command line.
    std::getline(f, line);
    parts = SplitCommandLine(line);
  }
  if (parts.empty() || !starter) {
    if (parts.empty()) ShowError(std::string("Keine Kommandozeile für das Plotprogramm"_cp437));
    SetNormalCursor();
    return false;
  }
  // A copy, because the erase below moves the other parts down over the first.
  const std::string program = parts[0];
  parts.erase(parts.begin());
  NamePlotFile(parts, CadOutputState.FileName);
  // Results 2 and 3 share one message, 4 to 31 show their number, and only 0 counts as started.
  const int r = starter(program, parts);
  if (r == 2 || r == 3)
    ShowError("Plotprogramm " + NameInText(program) +
              std::string(" nicht gefunden oder nicht ausführbar"_cp437));
  else if (r >= 4 && r <= 31)
    ShowError("Plotprogramm " + NameInText(program) + " kann nicht gestartet werden (Fehler " +
              std::to_string(r) + ")");
  SetNormalCursor();
  return r == 0;
}
