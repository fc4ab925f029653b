#include "base/config.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "base/codepage.h"
#include "base/file_messages.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/start_file.h"
#include "base/strutil.h"
#include "base/textfile.h"

TScreenSize ScreenSize;
std::string ConfigFallbackDir = "/home/talvorn/";

namespace {

// ---------------------------------------------------------------------------------------
// CAD settings binding

struct TCadScratch {
  ShortString<32> LayerName[6];
  std::int32_t LayerColour[6] = {};
  std::int32_t LayerWidth[6] = {};
  std::int32_t HighLayerColour[32] = {};
  std::int32_t HighLayerWidth[32] = {};
  ShortString<32> TextStyleName;
  long double TextWidthFactor = 1, ObliqueAngle = 0;
  std::uint16_t PlotCommandCount = 1;
  PathText PlotCommandLines[6];
  std::uint8_t MonochromeLayers = 0;
  std::string Row4Label;
  std::int32_t Decimals = 6;
  long double DefaultViewAngles[3] = {};
  std::uint8_t Edit3DAngles = 1;
};

TCadScratch cad_scratch;

TCadConfigRefs ScratchRefs() {
  TCadScratch& s = cad_scratch;
  return {s.LayerName,         s.LayerColour,       s.LayerWidth,        s.HighLayerColour,
          s.HighLayerWidth,    &s.TextStyleName,    &s.TextWidthFactor,  &s.ObliqueAngle,
          &s.PlotCommandCount, s.PlotCommandLines,  &s.MonochromeLayers, &s.Row4Label,
          &s.Decimals,         s.DefaultViewAngles, &s.Edit3DAngles};
}

TCadConfigRefs cad = ScratchRefs();

constexpr int kPlotCommandSlots = 5;

// ---------------------------------------------------------------------------------------
// Value forms

std::int32_t ToInt(const std::string& s) { return StrToIntOrZero(s); }

std::uint16_t ToWord(const std::string& s) {
  const std::int32_t v = StrToIntOrZero(s);
  return v >= 0 && v <= 65535 ? static_cast<std::uint16_t>(v) : 0;
}

long double ToReal(std::string s) {
  CommaToDot(s);
  return StrToRealOrZero(s);
}

// For the settings held as double: a value beyond its range reads as no number (0), so
// the entry's repair rule applies instead of an infinite scale.
long double InDoubleRange(long double v) {
  return std::fabs(v) <= std::numeric_limits<double>::max() ? v : 0;
}

bool ToBool(const std::string& s) { return UpperStr(s) == "TRUE"; }
bool ToBoolDefTrue(const std::string& s) { return UpperStr(s) != "FALSE"; }

// Relative directories count from the start directory, so that they keep their meaning
// whatever the current directory becomes.
// "." steps of a path name the directory they stand in: shown, they only add "/./".
std::string WithoutDotSteps(std::string path) {
  for (std::size_t at; (at = path.find("/./")) != std::string::npos;) path.erase(at, 2);
  if (path.size() >= 2 && path.compare(path.size() - 2, 2, "/.") == 0) path.pop_back();
  return path;
}

std::string ResolveDir(const std::string& dir) {
  const std::string t = TrimBlanks(dir);
  if (t.empty() || t[0] == '\\') return dir;
  if (t[0] == '/') return WithoutDotSteps(dir);
  return WithoutDotSteps(AddSlash(Directories.StartDir) + t);
}

void WriteReal3(long double x) { WriteLine(FmtReal(x)); }

// The lines of the file, read by position.
class Lines {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool Has(std::size_t n) const { return pos_ + n <= lines_.size(); }
  const std::string& Next() { return lines_[pos_++]; }
  void Skip(std::size_t n) { pos_ = std::min(lines_.size(), pos_ + n); }
  std::size_t Left() const { return lines_.size() - pos_; }

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

// One entry: its label line (none for the unlabelled ones), the number of value lines it
// always has, how its values are read and repaired, and how they are written.
struct Entry {
  std::optional<std::string> label;
  int values;
  std::function<void(Lines&)> read;
  std::function<void()> write;
  bool monochrome = false;   // the entry after which a file may end specially
  bool text_window = false;  // taken only when the file goes on after it
};

Entry Text(std::string label, std::function<void(const std::string&)> set,
           std::function<std::string()> get) {
  return {std::move(label), 1,
          [set, get](Lines& l) {
            set(l.Next());
            // A value cut to its field's length may end in CRs, which the next read drops
            // from the line it is written to: they go now, so the file reads back the same.
            std::string kept = get();
            if (kept.empty() || kept.back() != '\r') return;
            while (!kept.empty() && kept.back() == '\r') kept.pop_back();
            set(kept);
          },
          [get] { WriteLine(get()); }};
}

Entry Int(std::string label, std::function<void(std::int32_t)> set,
          std::function<std::int32_t()> get) {
  return {std::move(label), 1, [set](Lines& l) { set(ToInt(l.Next())); },
          [get] { WriteIntLine(get()); }};
}

Entry Word(std::string label, std::function<void(std::uint16_t)> set,
           std::function<std::int32_t()> get) {
  return {std::move(label), 1, [set](Lines& l) { set(ToWord(l.Next())); },
          [get] { WriteIntLine(get()); }};
}

Entry Real(std::string label, std::function<void(long double)> set,
           std::function<long double()> get, bool three_digits = false) {
  return {std::move(label), 1, [set](Lines& l) { set(ToReal(l.Next())); },
          [get, three_digits] { three_digits ? WriteReal3(get()) : WriteRealLine(get()); }};
}

Entry Bool(std::string label, std::uint8_t& flag, bool default_true = false) {
  std::uint8_t* f = &flag;
  return {std::move(label), 1,
          [f, default_true](Lines& l) {
            const std::string& s = l.Next();
            *f = (default_true ? ToBoolDefTrue(s) : ToBool(s)) ? 1 : 0;
          },
          [f] { WriteBoolLine(*f != 0); }};
}

Entry Reserved() {
  return {std::string("reserviert"), 1, [](Lines& l) { l.Skip(1); }, [] { WriteLine("0"); }};
}

std::vector<Entry> BuildEntries() {
  auto& bc = BlockConfig;
  auto& nf = NumberFormatSettings;
  auto& gd = GraphicsDefaults;
  auto& pd = PrintDefaults;
  auto& cs = ConfigSettings;
  auto& dirs = Directories;
  std::vector<Entry> e;

  for (int n = 1; n <= 5; ++n) {
    e.push_back(Text(
        "Layer", [n](const std::string& s) { cad.LayerName[n] = s; },
        [n] { return cad.LayerName[n].str(); }));
    e.push_back(Int(
        "Farbe", [n](std::int32_t v) { cad.LayerColour[n] = v; },
        [n] { return cad.LayerColour[n]; }));
  }
  e.push_back(Text(
      "Textstil CAD", [](const std::string& s) { *cad.TextStyleName = s; },
      [] { return cad.TextStyleName->str(); }));
  e.push_back(Real(
      "Textbreitenfaktor CAD", [](long double v) { *cad.TextWidthFactor = v == 0 ? 1.0L : v; },
      [] { return *cad.TextWidthFactor; }, true));
  e.push_back(Real(
      "Textwinkel", [](long double v) { *cad.ObliqueAngle = v; }, [] { return *cad.ObliqueAngle; },
      true));
  e.push_back(Text(
      "CAD Verzeichnis", [&dirs](const std::string& s) { dirs.CadDir = ResolveDir(s); },
      [&dirs] { return dirs.CadDir.str(); }));
  e.push_back(Text(
      "DBF Verzeichnis", [&dirs](const std::string& s) { dirs.DbfDir = ResolveDir(s); },
      [&dirs] { return dirs.DbfDir.str(); }));
  e.push_back(Word(
      "Hilfegrad", [](std::uint16_t v) { HelpState.HelpLevel = v; },
      [] { return HelpState.HelpLevel; }));
  e.push_back(Word(
      "Druckerschnittstelle", [&bc](std::uint16_t v) { bc.PrinterPort = v == 0 ? 1 : v; },
      [&bc] { return bc.PrinterPort; }));
  e.push_back(Word(
      "Druckertyp", [&bc](std::uint16_t v) { bc.PrinterType = v; },
      [&bc] { return bc.PrinterType; }));
  e.push_back(Word(
      "Druckdichte", [&bc](std::uint16_t v) { bc.PrintDensity = v; },
      [&bc] { return bc.PrintDensity; }));
  e.push_back({std::string("Hardcopy um 90° gedreht ?"_cp437), 1,
               [&bc](Lines& l) {
                 const std::string& s = l.Next();
                 if (!s.empty()) bc.HardcopyRotated = s[0];
               },
               [&bc] { WriteLine(std::string(1, bc.HardcopyRotated)); }});
  e.push_back(Int(
      "Dezimalstellen", [&nf](std::int32_t v) { nf.Decimals = v < 1 || v > 9 ? 3 : v; },
      [&nf] { return nf.Decimals; }));
  e.push_back(Word(
      "Druckdicke vertikal",
      [&bc](std::uint16_t v) { bc.PrintThicknessVertical = v < 1 || v > 4 ? 1 : v; },
      [&bc] { return bc.PrintThicknessVertical; }));
  e.push_back(Bool("Farbgrafik", bc.ColourGraphics));
  e.push_back(Real(
      "GrafikKorrekturFaktor horizontal",
      [&gd](long double v) { gd.GraphicsCorrectionX = v == 0 ? 1.0L : v; },
      [&gd] { return gd.GraphicsCorrectionX; }, true));
  e.push_back(Int(
      "Grafik-Mode", [&bc](std::int32_t v) { bc.GraphicsMode = v; },
      [&bc] { return bc.GraphicsMode; }));
  e.push_back(Int(
      "Grafik-Treiber", [&bc](std::int32_t v) { bc.GraphicsDriver = v; },
      [&bc] { return bc.GraphicsDriver; }));
  e.push_back(Word(
      std::string("Auflösung horizontal"_cp437),
      [&bc](std::uint16_t v) { bc.ResolutionHorizontal = v; },
      [&bc] { return bc.ResolutionHorizontal; }));
  e.push_back(Word(
      std::string("Auflösung vertikal"_cp437),
      [&bc](std::uint16_t v) { bc.ResolutionVertical = v; },
      [&bc] { return bc.ResolutionVertical; }));
  e.push_back(Text(
      std::string("Verzeichnis für temporäre Files"_cp437),
      [&dirs](const std::string& s) { dirs.TempDir = ResolveDir(s); },
      [&dirs] { return dirs.TempDir.str(); }));
  e.push_back(Word(
      "Druckerschnittstelle Hardcopy", [&bc](std::uint16_t v) { bc.HardcopyPort = v == 0 ? 1 : v; },
      [&bc] { return bc.HardcopyPort; }));
  e.push_back(Text(
      "EDI Verzeichnis", [&dirs](const std::string& s) { dirs.EdiDir = ResolveDir(s); },
      [&dirs] { return dirs.EdiDir.str(); }));
  e.push_back(Text(
      "PLT Verzeichnis", [&dirs](const std::string& s) { dirs.PltDir = ResolveDir(s); },
      [&dirs] { return dirs.PltDir.str(); }));
  e.push_back(Word(
      std::string("Mode für Textausdruck 1:* 2:-"_cp437),
      [&bc](std::uint16_t v) { bc.TextPrintMode = v == 0 ? 1 : v; },
      [&bc] { return bc.TextPrintMode; }));
  e.push_back(Int(
      std::string("Zeilen pro Seite für Drucker"_cp437),
      [&bc](std::int32_t v) { bc.LinesPerPage = v < 5 ? 66 : v; },
      [&bc] { return bc.LinesPerPage; }));
  e.push_back(Real(
      "Zoomfaktor", [&gd](long double v) { gd.ZoomFactor = v == 0 ? 1.02L : v; },
      [&gd] { return gd.ZoomFactor; }));
  e.push_back(Real(
      "Pan-Faktor", [&gd](long double v) { gd.PanFactor = v == 0 ? 0.01L : v; },
      [&gd] { return gd.PanFactor; }));
  e.push_back(Text(
      "TALVORN-Programmverzeichnis",
      [&dirs](const std::string& s) { dirs.ProgramDir = ResolveDir(s); },
      [&dirs] { return dirs.ProgramDir.str(); }));
  e.push_back(Text(
      "KARVENO-Kommandozeile",
      [](const std::string& s) {
        if (!s.empty()) cad.PlotCommandLines[1] = s;
      },
      [] { return cad.PlotCommandLines[1].str(); }));
  e.push_back(Int(
      "Hintergrundfarbe", [&gd](std::int32_t v) { gd.BackgroundColour = v; },
      [&gd] { return gd.BackgroundColour; }));
  e.push_back(Word(
      "Windows-Druckmodus (1=mono 2=color)",
      [&bc](std::uint16_t v) { bc.WindowsPrintMode = v == 0 ? 1 : v; },
      [&bc] { return bc.WindowsPrintMode; }));
  Entry mono = {std::string("Layer Monochrom"), 1,
                [](Lines& l) { *cad.MonochromeLayers = ToBool(l.Next()) ? 1 : 0; },
                [] { WriteBoolLine(*cad.MonochromeLayers != 0); }};
  mono.monochrome = true;
  e.push_back(mono);
  e.push_back(Real(
      "Textbreitenfaktor Grafik",
      [&gd](long double v) { gd.GraphicsTextWidthFactor = v == 0 ? 0.8L : v; },
      [&gd] { return gd.GraphicsTextWidthFactor; }));
  e.push_back(Text(
      "Textstil Grafik", [&gd](const std::string& s) { gd.GraphicsTextStyle = s; },
      [&gd] { return gd.GraphicsTextStyle.str(); }));
  for (int n = 16; n <= 31; ++n)
    e.push_back(Int(
        "Color Layer " + IntStr(n),
        [n](std::int32_t v) { cad.HighLayerColour[n] = v == 0 ? 1 : v; },
        [n] { return cad.HighLayerColour[n]; }));
  e.push_back(Text(
      "Textprogramm", [&cs](const std::string& s) { cs.TextProgram = s; },
      [&cs] { return cs.TextProgram; }));
  e.push_back(Word(
      "Datenbank mode", [&cs](std::uint16_t v) { cs.DatabaseMode = v; },
      [&cs] { return cs.DatabaseMode; }));
  e.push_back(Text(
      "externe Datenbank", [&cs](const std::string& s) { cs.DatabaseEditorProgram = s; },
      [&cs] { return cs.DatabaseEditorProgram; }));
  e.push_back(Int(
      "Windows Screendump Origin X", [&pd](std::int32_t v) { pd.ScreendumpOriginX = v; },
      [&pd] { return pd.ScreendumpOriginX; }));
  e.push_back(Int(
      "Windows Screendump Origin Y", [&pd](std::int32_t v) { pd.ScreendumpOriginY = v; },
      [&pd] { return pd.ScreendumpOriginY; }));
  e.push_back(Real(
      "Windows Screendump Scale",
      [&pd](long double v) {
        v = InDoubleRange(v);
        pd.ScreendumpScale = static_cast<double>(v);
        if (v == 0) pd.ScreendumpScale = pd.PrintScaleVertical = 1.0;
      },
      [&pd] { return pd.ScreendumpScale; }));
  e.push_back(Bool("Windows Screendump Border ?", pd.ScreendumpBorder));
  e.push_back(Reserved());
  e.push_back(Bool("Enter Password ?", cs.EnterPassword));
  // The count n of plotting-program command lines, then lines 2..n. Only five slots
  // exist: lines beyond the fifth are skipped, so the following entries stay in step.
  e.push_back({std::string("KARVENO Command lines (n, line 2 .. line n)"), 1,
               [](Lines& l) {
                 const std::int32_t n = ToInt(l.Next());
                 *cad.PlotCommandCount =
                     static_cast<std::uint16_t>(n < 1                   ? 1
                                                : n > kPlotCommandSlots ? kPlotCommandSlots
                                                                        : n);
                 for (std::int32_t i = 2; i <= n && l.Has(1); ++i) {
                   const std::string& s = l.Next();
                   if (i <= kPlotCommandSlots) cad.PlotCommandLines[i] = s;
                 }
               },
               [] {
                 WriteIntLine(*cad.PlotCommandCount);
                 for (int i = 2; i <= *cad.PlotCommandCount && i <= kPlotCommandSlots; ++i)
                   WriteLine(cad.PlotCommandLines[i].str());
               }});
  e.push_back(Bool("Archive Flag ?", bc.ArchiveFlag));
  e.push_back(Reserved());
  e.push_back(Word(
      "Date Code", [&nf](std::uint16_t v) { nf.DateCode = v < 1 || v > 4 ? 1 : v; },
      [&nf] { return nf.DateCode; }));
  e.push_back(Int(
      "Header Space Lines",
      [&cs](std::int32_t v) { cs.HeaderSpaceLines = v < 0 || v > 99 ? 0 : v; },
      [&cs] { return cs.HeaderSpaceLines; }));
  e.push_back(Word(
      "Text Device", [&cs](std::uint16_t v) { cs.TextDevice = v < 1 || v > 9 ? 1 : v; },
      [&cs] { return cs.TextDevice; }));
  e.push_back(Bool("Text Device Window ?", cs.AskTextDevice));
  e.push_back(Bool("Small Online Window ?", cs.SmallOnlineWindow));
  e.push_back(Bool("Enter Diagram Limits ?", cs.EnterDiagramLimits));
  e.push_back(Word(
      "Dot=1 Komma=2", [&nf](std::uint16_t v) { nf.DecimalMark = v < 1 || v > 2 ? 1 : v; },
      [] { return 0; }));  // written by WriteConfig with the remembered mark
  e.push_back(Text(
      "Default Data Directory",
      [&dirs](const std::string& s) {
        dirs.DefaultDataDir = TrimBlanks(s).empty() ? AddSlash(dirs.StartDir) : ResolveDir(s);
      },
      [&dirs] { return dirs.DefaultDataDir; }));
  e.push_back(Real(
      "Text Height Factor", [&gd](long double v) { gd.TextHeightFactor = v < 0.1L ? 1.0L : v; },
      [&gd] { return gd.TextHeightFactor; }));
  e.push_back(Int(
      "Input Window Scale %",
      [&cs](std::int32_t v) { cs.InputWindowScale = v < 10 || v > 1000 ? 100 : v; },
      [&cs] { return cs.InputWindowScale; }));
  e.push_back(Text(
      "HTML Browser", [&cs](const std::string& s) { cs.HtmlBrowserProgram = s; },
      [&cs] { return cs.HtmlBrowserProgram; }));
  e.push_back(Real(
      "Print Scale Vertical",
      [&pd](long double v) {
        v = InDoubleRange(v);
        pd.PrintScaleVertical = v < 0.0001L ? pd.ScreendumpScale : static_cast<double>(v);
      },
      [&pd] { return pd.PrintScaleVertical; }));
  e.push_back({std::string("Line thickness Layer 0..5"), 6,
               [](Lines& l) {
                 for (int i = 0; i <= 5; ++i) {
                   const std::int32_t v = ToInt(l.Next());
                   cad.LayerWidth[i] = v < 1 || v > 255 ? 1 : v;
                 }
               },
               [] {
                 for (int i = 0; i <= 5; ++i) WriteIntLine(cad.LayerWidth[i]);
               }});
  e.push_back(Bool("Graphic Printout Dialog Box ?", pd.PrintDialogBox));
  Entry window = {std::string("Text window left/top/width/height"), 1,
                  [&pd](Lines& l) {
                    std::string_view rest = l.Next();
                    std::int32_t v[4];
                    for (auto& x : v) {
                      const std::size_t bar = rest.find('|');
                      if (bar == std::string_view::npos) return;
                      x = StrToIntOrZero(rest.substr(0, bar));
                      rest.remove_prefix(bar + 1);
                    }
                    if (v[2] == 0 || v[3] == 0 || !l.Has(1)) return;
                    pd.TextWindowLeft = v[0];
                    pd.TextWindowTop = v[1];
                    pd.TextWindowWidth = v[2];
                    pd.TextWindowHeight = v[3];
                  },
                  [&pd] {
                    WriteFields4(IntStr(pd.TextWindowLeft), IntStr(pd.TextWindowTop),
                                 IntStr(pd.TextWindowWidth), IntStr(pd.TextWindowHeight));
                  }};
  window.text_window = true;
  e.push_back(window);
  e.push_back(Word(
      "Metric Units=0,  English units=1", [&nf](std::uint16_t v) { nf.UnitSystem = v; },
      [&nf] { return nf.UnitSystem; }));
  e.push_back(Word(
      "printout with header=1, header page 1 only=2",
      [&cs](std::uint16_t v) { cs.PrintHeaderMode = v < 1 || v > 2 ? 1 : v; },
      [&cs] { return cs.PrintHeaderMode; }));
  e.push_back(Text(
      "Text Font Printout",
      [&pd](const std::string& s) { pd.PrintFontName = s.empty() ? "Courier New" : s; },
      [&pd] { return pd.PrintFontName.str(); }));
  e.push_back(Word(
      "Text Size Printout", [&pd](std::uint16_t v) { pd.PrintFontSize = v == 0 ? 10 : v; },
      [&pd] { return pd.PrintFontSize; }));
  e.push_back(Word(
      "Text Style Printout", [&pd](std::uint16_t v) { pd.PrintFontStyle = v; },
      [&pd] { return pd.PrintFontStyle; }));
  e.push_back(Word(
      "Text Style Graphics", [&gd](std::uint16_t v) { gd.GraphicsFontStyle = v; },
      [&gd] { return gd.GraphicsFontStyle; }));
  e.push_back(Word(
      "Printer: Portrait=1, Landscape=2", [&pd](std::uint16_t v) { pd.PrinterOrientation = v; },
      [&pd] { return pd.PrinterOrientation; }));
  e.push_back({std::string("Edit 3D x,y,z ?"), 1,
               [](Lines& l) { *cad.Edit3DAngles = ToBoolDefTrue(l.Next()) ? 1 : 0; },
               [] { WriteBoolLine(*cad.Edit3DAngles != 0); }});
  e.push_back({std::string("3D - Default x,y,z"), 3,
               [](Lines& l) {
                 for (int i = 0; i < 3; ++i) cad.DefaultViewAngles[i] = ToReal(l.Next());
               },
               [] {
                 for (int i = 0; i < 3; ++i) WriteRealLine(cad.DefaultViewAngles[i]);
               }});
  e.push_back({std::nullopt, 1, [&cs](Lines& l) { cs.ChangeIndexStyle = ToWord(l.Next()); },
               [&cs] { WriteIntLine(cs.ChangeIndexStyle); }});
  e.push_back({std::nullopt, 1,
               [&nf](Lines& l) {
                 const std::uint16_t v = ToWord(l.Next());
                 nf.TableDecimalMark = v == 0 ? 2 : v;
               },
               [&nf] { WriteIntLine(nf.TableDecimalMark); }});
  e.push_back({std::nullopt, 1, [](Lines& l) { *cad.Row4Label = l.Next(); },
               [] { WriteLine(*cad.Row4Label); }});
  e.push_back(Int(
      "Decimals DXF,TXT", [](std::int32_t v) { *cad.Decimals = v < 1 || v > 32 ? 6 : v; },
      [] { return *cad.Decimals; }));
  e.push_back(Word(
      "CAD Text Mode", [&nf](std::uint16_t v) { nf.CadTextMode = v == 0 ? 1 : v; },
      [&nf] { return nf.CadTextMode; }));
  e.push_back({std::string("Strichstärke Layer 16..31"_cp437), 16,
               [](Lines& l) {
                 for (int n = 16; n <= 31; ++n) cad.HighLayerWidth[n] = ToInt(l.Next());
               },
               [] {
                 for (int n = 16; n <= 31; ++n) WriteIntLine(cad.HighLayerWidth[n]);
               }});
  return e;
}

void ApplyScreenRule() {
  auto& bc = BlockConfig;
  if (bc.ResolutionHorizontal == 0 || bc.ResolutionHorizontal == 65535)
    bc.ResolutionHorizontal = static_cast<std::uint16_t>(std::max(0, ScreenSize.Width - 10));
  if (bc.ResolutionVertical == 0 || bc.ResolutionVertical == 65535)
    bc.ResolutionVertical = static_cast<std::uint16_t>(std::max(0, ScreenSize.Height - 60));
}

// Reads the whole file; nullopt when it does not open or is no file of ours (a FIFO, a
// device or a huge file, with a message).
std::optional<std::vector<std::string>> ReadAllLines(const std::string& name) {
  return ReadStartFile(name);
}

}  // namespace

void BindCadConfig(const TCadConfigRefs& refs) { cad = refs.LayerName ? refs : ScratchRefs(); }

std::string ConfigFileName() {
  return AddSlash(Directories.ProgramPath) + ProgramIdentity.FileStem.str() + ".cfg";
}

void ReadConfig() {
  const std::string stem = ProgramIdentity.FileStem.str();
  auto lines = ReadAllLines(ConfigFileName());
  if (!lines) {
    lines = ReadAllLines(ConfigFallbackDir + stem + ".cfg");
    if (lines) Directories.ProgramPath = ConfigFallbackDir;
  }
  if (!lines) {
    ApplyScreenRule();
    PrintDefaults.TextWindowHeight = ScreenSize.Height - 80;
    RunFlags.AbortFlag = 1;
    return;
  }

  GraphicsDefaults.GraphicsCorrectionX = 1.0L;
  Lines l(std::move(*lines));
  l.Skip(2);  // header
  for (const Entry& entry : BuildEntries()) {
    const std::size_t size = (entry.label ? 1 : 0) + static_cast<std::size_t>(entry.values);
    // The reading stops where the file ends; an entry cut short keeps its value.
    if (!l.Has(size)) break;
    if (entry.label) l.Skip(1);
    entry.read(l);
    if (entry.monochrome && !l.Has(1)) {
      // A file of the older, shorter form: the graphics texts follow the CAD texts.
      GraphicsDefaults.GraphicsTextWidthFactor = *cad.TextWidthFactor;
      GraphicsDefaults.GraphicsTextStyle = "Arial";
      break;
    }
  }
  ApplyScreenRule();
}

void WriteConfig() {
  if (RunFlags.AbortFlag) return;
  if (!RewriteSharedOrTell(ConfigFileName())) return;
  const std::uint16_t mark = NumberFormatSettings.DecimalMark;
  NumberFormatSettings.DecimalMark = 1;
  WriteLine(ProgramIdentity.FileStem.str() + " Konfiguration");
  WriteLine("Version " + ProgramIdentity.VersionText.str());
  for (const Entry& entry : BuildEntries()) {
    if (entry.label) WriteLine(*entry.label);
    if (entry.label == "Dot=1 Komma=2")
      WriteIntLine(mark);
    else
      entry.write();
  }
  NumberFormatSettings.DecimalMark = mark;
  CloseSharedOrTell();
}

namespace {

// A configured directory that cannot be used is named after the warning: the user sees
// which entry to mend, a blank one as "".
void UnusableDir(std::string_view warning, std::string_view dir) {
  ShowError(std::string(warning) + ": \"" + std::string(dir) + "\"");
}

}  // namespace

void CheckConfigDirs(bool all) {
  auto& d = Directories;
  const std::string start = AddSlash(d.StartDir);
  for (PathText* dir : {&d.TempDir, &d.DbfDir, &d.PltDir, &d.EdiDir})
    if (RemoveBlanks(*dir).empty()) *dir = start;
  if (RemoveBlanks(d.DefaultDataDir).empty()) d.DefaultDataDir = start;

  if (all && !DirWritable(d.CadDir))
    UnusableDir("ungültiges CAD Verzeichnis konfiguriert"_cp437, d.CadDir);
  if (all && !DirListable(d.DbfDir))
    UnusableDir("ungültiges DBF Verzeichnis konfiguriert"_cp437, d.DbfDir);
  if (all && !DirListable(d.PltDir))
    UnusableDir("ungültiges PLT Verzeichnis konfiguriert"_cp437, d.PltDir);
  if (!DirWritable(d.TempDir)) {
    UnusableDir("ungültiges Verzeichnis für temporäre Files konfiguriert"_cp437, d.TempDir);
    // A batch run asks nobody: its private directory goes elsewhere.
    if (all) {
      std::string temp = d.TempDir;
      InputText("Verzeichnis für temporäre Files"_cp437, -1, temp);  // no path is cut
      d.TempDir = temp;
    }
  }
  if (!all) return;
  if (!DirWritable(d.EdiDir))
    UnusableDir("ungültiges EDI Verzeichnis konfiguriert"_cp437, d.EdiDir);
  if (!DirWritable(d.DefaultDataDir))
    UnusableDir("ungültiges Data Verzeichnis konfiguriert"_cp437, d.DefaultDataDir);
}
