#include "cad/cad_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/fileops.h"
#include "base/geometry2d.h"
#include "base/numfmt.h"
#include "base/prompt_ui.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/textfile.h"
#include "cad/cad_blocks.h"
#include "cad/cad_format.h"
#include "cad/cad_settings.h"
#include "cad/cad_text.h"
#include "cad/dxf_writer.h"
#include "cad/graph_device.h"
#include "cad/iges_writer.h"
#include "cad/plot_command.h"
#include "cad/screen_target.h"
#include "cad/txt_writer.h"

namespace {
TCadOutputHooks DefaultHooks() {
  TCadOutputHooks h;
  h.IgesWriter = &TheIgesWriter();
  h.ChoosePlotCommand = &ChoosePlotCommand;
  h.StartPlotter = &StartPlotter;
  return h;
}
}  // namespace

TCadOutputHooks CadOutputHooks = DefaultHooks();

namespace {

// More vertices than any drawing needs; a tiny step cannot make an endless polyline.
constexpr long double kMaxArcPolylineSteps = 100000;

DxfWriter dxf_writer;
TxtWriter txt_writer;
ScreenTarget screen_target;
CadTarget no_target;  // codes without a writer do nothing

// The library's own entity operations as a target: a screen block's insert draws through
// them, so that its entities get the origin and reach the current target as the drawing's
// own do.
class LibraryCalls final : public CadTarget {
 public:
  void Layer(std::int32_t layer) override { SetCadLayer(layer); }
  void TextStyle(std::int32_t font, long double angle, long double height,
                 long double width) override {
    SetCadTextStyle(font, static_cast<double>(angle), static_cast<double>(height),
                    static_cast<double>(width));
  }
  void Line(long double x1, long double y1, long double x2, long double y2) override {
    DrawCadLine(x1, y1, x2, y2);
  }
  void Circle(long double x, long double y, long double r) override { DrawCadCircle(x, y, r); }
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override {
    DrawCadArc(x, y, start, end, r);
  }
  void Text(std::string_view text, long double x, long double y) override {
    DrawCadText(text, x, y);
  }
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override {
    DrawCadSolid(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                 static_cast<double>(y2), static_cast<double>(x3), static_cast<double>(y3),
                 static_cast<double>(x4), static_cast<double>(y4));
  }
};
LibraryCalls library_calls;

CadTarget* target_override = nullptr;

// Every box the output draws, for the logos placed at the end of its entities.
DrawnBoxes drawn;
// While a logo is measured, its entities go here alone.
DrawnBoxes* measuring = nullptr;

// Hands each call to the output's target and its entities to `drawn` as well.
class TeeToDrawn final : public CadTarget {
 public:
  CadTarget* to = &drawn;

  void Begin() override { to->Begin(); }
  void Header(long double a, long double b, long double c, long double d) override {
    to->Header(a, b, c, d);
  }
  void Tables(std::uint16_t kind) override { to->Tables(kind); }
  void BeginBlocks() override { to->BeginBlocks(); }
  void BeginBlock(std::string_view name) override {
    drawn.BeginBlock(name);
    to->BeginBlock(name);
  }
  void EndBlock() override {
    drawn.EndBlock();
    to->EndBlock();
  }
  void EndSection() override {
    drawn.EndBlock();  // a definition that was dropped ends with its section
    to->EndSection();
  }
  void BeginEntities() override {
    drawn.EndBlock();
    to->BeginEntities();
  }
  void Layer(std::int32_t layer) override { to->Layer(layer); }
  void LineStyle(std::uint16_t style) override { to->LineStyle(style); }
  void TextStyle(std::int32_t font, long double angle, long double height,
                 long double width) override {
    to->TextStyle(font, angle, height, width);
  }
  void Line(long double x1, long double y1, long double x2, long double y2) override {
    drawn.Line(x1, y1, x2, y2);
    to->Line(x1, y1, x2, y2);
  }
  void Circle(long double x, long double y, long double r) override {
    drawn.Circle(x, y, r);
    to->Circle(x, y, r);
  }
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override {
    drawn.Arc(x, y, start, end, r);
    to->Arc(x, y, start, end, r);
  }
  void Text(std::string_view text, long double x, long double y) override {
    drawn.Text(text, x, y);
    to->Text(text, x, y);
  }
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override {
    drawn.Solid(x1, y1, x2, y2, x3, y3, x4, y4);
    to->Solid(x1, y1, x2, y2, x3, y3, x4, y4);
  }
  void Insert(std::string_view name, long double x, long double y, long double angle,
              long double sx, long double sy) override {
    drawn.Insert(name, x, y, angle, sx, sy);
    to->Insert(name, x, y, angle, sx, sy);
  }
  bool TakesPolylines() const override { return to->TakesPolylines(); }
  void PolylineBegin(std::uint8_t flags) override {
    drawn.PolylineBegin(flags);
    to->PolylineBegin(flags);
  }
  void Vertex(long double x, long double y, long double included_angle) override {
    drawn.Vertex(x, y, included_angle);
    to->Vertex(x, y, included_angle);
  }
  void PolylineEnd() override { to->PolylineEnd(); }
  void End() override { to->End(); }
};
TeeToDrawn tee;

enum class Section { None, Blocks, Entities };

struct LogoPlace {
  long double x, y;
};

// How far a logo's corner places lie from the sheet's edges, in its margins: a drawing's
// frame may run just inside the edges, and a logo then goes inside it.
constexpr long double kCornerInsets[] = {1, 2, 4, 8};
constexpr std::size_t kLogoPlaces = 1 + 4 * std::size(kCornerInsets);

// A logo of the sheet (not of a title block), read and measured when the entities begin.
struct SheetLogo {
  const char* file;
  const char* block;
  bool top;          // in the upper right corner, else in the lower one
  LogoPlace rule{};  // its usual place (0.91 of the sheet's width)
  bool present = false;
  bool measured = false;
  TBox box;                                       // block units; when measured
  std::array<TLogoCorner, kLogoPlaces> places{};  // where it may go, in the order tried
  std::size_t first_place = 0;                    // of places[0] among the places watched
};

struct OutputRun {
  bool open = false;
  CadFileWriter* writer = nullptr;  // holds the output's file (file outputs only)
  bool border_pending = false;      // plotter: the print border waits for the entity section
  Section section = Section::None;
  bool had_blocks = false;       // a BLOCKS section was begun
  bool logos_pending = false;    // the sheet logos wait for the end of the entities
  std::int32_t logo_layer = 0;   // the layer current when the entities began
  // The sheet logos' scale, their distance from the sheet's edges, and the logos.
  long double logo_scale = 1, logo_margin = 0;
  SheetLogo logos[2] = {{"$LOGO_2.dx$", "LOGO_2", false, {}, false, false, {}},
                        {"$LOGO_3.dx$", "LOGO_3", true, {}, false, false, {}}};
  std::set<std::string> blocks;  // defined in this output
};
OutputRun run;
bool plotter_delivered = false;  // the last plotter file was written whole
bool plotter_started = false;
int plotter_file_error = 0;  // errno of the last hand-over file that could not be made

// The writer of a file target; nullptr for the screen, and for IGES without its writer.
CadFileWriter* FileWriter(std::uint16_t code) {
  switch (code) {
    case kCadDxf:
    case kCadPlotter:
      return &dxf_writer;
    case kCadIges:
      return CadOutputHooks.IgesWriter;
    case kCadText:
      return &txt_writer;
    default:
      return nullptr;
  }
}

CadTarget& CodeTarget(std::uint16_t code) {
  if (CadFileWriter* writer = FileWriter(code)) return *writer;
  return code == kCadScreen ? static_cast<CadTarget&>(screen_target) : no_target;
}

// Where the next call goes (and what it draws, to `drawn` as well).
CadTarget& Target() {
  if (measuring) return *measuring;
  const std::uint16_t code = CadOutputState.CadCode;
  // Screen blocks are kept by the library itself, also under a test's override.
  if (code == kCadScreen && CadOutputState.InBlockDefinition)
    tee.to = &ScreenBlockRecorder();
  else if (target_override)
    tee.to = target_override;
  else
    tee.to = &CodeTarget(code);
  // Only a drawing that waits for its logos needs the boxes of what it draws.
  if (run.section == Section::Entities && !run.logos_pending) return *tee.to;
  return tee;
}

long double Deg(long double rad) { return rad * 180 / std::numbers::pi_v<long double>; }

bool NameHasDot(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\:");
  const std::size_t start = sep == std::string::npos ? 0 : sep + 1;
  return path.find('.', start) != std::string::npos;
}

// The user's file for codes 1, 2 and 5; false when cancelled.
bool ChooseCadFile(std::string_view ext) {
  std::string& file = CadOutputState.FileName;
  if (BatchCadExport) {
    file = CurrentProject.ProjectName + "." + std::string(ext);
    return true;
  }
  const std::string mask = "*." + std::string(ext);
  const auto chosen =
      Ui().SaveFileName(AddSlash(Directories.CadDir.str()), mask + "|" + mask + "|*.*|*.*");
  if (!chosen || chosen->empty()) {
    RunFlags.AbortFlag = 1;
    file.clear();
    SetNormalCursor();
    return false;
  }
  file = *chosen;
  if (!NameHasDot(file)) file.append(1, '.').append(ext);
  SetNormalCursor();
  return true;
}

// A hand-over file's name: the stem, '-', six letters or digits of mkostemps, the extension.
bool IsPlotterFileName(std::string_view name) {
  const std::string head = std::string(kPlotFileStem) + "-";
  if (name.size() != head.size() + 6 + kPlotFileExt.size() || !name.starts_with(head) ||
      !name.ends_with(kPlotFileExt))
    return false;
  for (const char c : name.substr(head.size(), 6))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      return false;
  return true;
}

// The plotting program reads its file some time after its start, so a file handed over
// stays; those of earlier plots go once they are a day old: ours by name and owner, plain
// files only.
void RemoveOldPlotterFiles(const std::string& dir) {
  constexpr time_t kDay = 24 * 60 * 60;
  const time_t now = ::time(nullptr);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  std::vector<std::string> old;
  while (const dirent* e = ::readdir(d)) {
    if (!IsPlotterFileName(e->d_name)) continue;
    struct stat st {};
    const std::string path = dir + e->d_name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        now - st.st_mtime > kDay)
      old.push_back(path);
  }
  ::closedir(d);
  for (const std::string& path : old) ::unlink(path.c_str());
}

// Each hand-over to the plotting program gets a file of its own, so that two plots at once
// (two runs, or two plots within the program's start-up) never hand over each other's
// drawing. The name is created exclusively: a link planted there is never followed.
bool ReservePlotterFile() {
  RemoveOldPlotterFiles(AddSlash(Directories.TempDir.str()));
  std::string name = AddSlash(Directories.TempDir.str()) + std::string(kPlotFileStem) + "-XXXXXX" +
                     std::string(kPlotFileExt);
  const int fd = ::mkostemps(name.data(), static_cast<int>(kPlotFileExt.size()), O_CLOEXEC);
  if (fd < 0) {
    // No file was made, so none is named: the directory is, with the reason.
    plotter_file_error = errno;
    ShowError("Im Verzeichnis " + NameInText(AddSlash(Directories.TempDir.str())) +
              std::string(" kann keine Datei für das Plotprogramm angelegt werden: "_cp437) +
              WriteFailureReason(plotter_file_error));
    CadOutputState.FileName.clear();
    RunFlags.AbortFlag = 1;
    return false;
  }
  ::close(fd);
  CadOutputState.FileName = name;
  return true;
}

// A reserved hand-over file that never received its drawing goes again.
void DropEmptyPlotterFile() {
  struct stat st {};
  const std::string& name = CadOutputState.FileName;
  if (!name.empty() && ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
    ::unlink(name.c_str());
}

// Opens the output's file and hands it to the writer, which owns it until the output ends.
bool CreateCadFile(CadFileWriter& writer) {
  auto file = std::make_unique<TSharedTextFile>();
  file->Assign(CadOutputState.FileName);
  RewriteChecked(*file);
  if (RunFlags.AbortFlag) return false;
  writer.Attach(std::move(file));
  run.writer = &writer;
  return true;
}

// The file of an output that was never closed goes, and so does a reserved hand-over file.
void DropOpenFile() {
  if (!run.writer) return;
  if (const auto file = run.writer->Detach()) file->Discard();
  run.writer = nullptr;
  if (CadOutputState.CadCode == kCadPlotter) DropEmptyPlotterFile();
}

// A file that could not be written whole is named with the reason, as a report's is.
void TellWriteFailure(const std::string& name, int err) {
  ShowError("Fehler bei Zugriff auf Diskette/Platte: " + NameInText(name) + ": " +
            WriteFailureReason(err));
}

CadOutcome DeliverCadFile(TSharedTextFile& file) {
  if (const int err = file.WriteError(); err != 0) {
    file.Discard();
    TellWriteFailure(file.Name(), err);
    RunFlags.AbortFlag = 1;
    return CadOutcome::Failed;
  }
  if (RunFlags.AbortFlag) {
    // The drawing stopped on the way: a partial drawing must not replace the old file.
    file.Discard();
    return CadOutcome::Cancelled;
  }
  // Buffered bytes meet a full disk or the file size limit only here.
  if (const int err = file.Close(); err != 0 || RunFlags.AbortFlag) {
    TellWriteFailure(file.Name(), err != 0 ? err : EIO);
    RunFlags.AbortFlag = 1;
    return CadOutcome::Failed;
  }
  return CadOutcome::Done;
}

void StampLine(long double xmin, long double ymin, long double w, long double h) {
  SetCadTextStyle(2, 0, static_cast<double>(0.006L * h), static_cast<double>(0.0045L * w));
  SetCadLayer(30);
  // A project named on the command line carries its extension already.
  DrawCadText(TodayStr() + " " + TimeStr() + " - " + ProgramIdentity.ProgramName.str() + " V" +
                  ProgramIdentity.VersionText.str() + " - " + DataFilePath(),
              xmin + 0.005L * w, ymin + 0.002L * h);
}

// Equal as the files write reals (the configured decimals).
bool SameInFile(long double a, long double b) {
  return FmtFixedDot(CadSettings.Decimals, a) == FmtFixedDot(CadSettings.Decimals, b);
}

void PrintBorder() {
  const TDrawingExtents& e = DrawingExtents;
  DrawCadRectangle(static_cast<double>(e.XMin), static_cast<double>(e.YMin),
                   static_cast<double>(e.XMax), static_cast<double>(e.YMax));
}

// The logo block files of the temporary directory, read only: nothing here writes them.
struct LogoFile {
  const char* file;
  const char* block;
};
constexpr LogoFile kLogoFiles[] = {
    {"$LOGO_2.dx$", "LOGO_2"}, {"$LOGO_3.dx$", "LOGO_3"}, {"$logo_1.dx$", "logo_1"}};

// Whether one of the logo files can be read.
bool AnyLogoFile() {
  for (const LogoFile& l : kLogoFiles)
    if (FileCanOpen(AddSlash(Directories.TempDir.str()) + l.file)) return true;
  return false;
}

// The plotting program's file has blocks of its own: every logo file present becomes a block
// definition of the output, its entities drawn from the file, so that the logos' inserts
// refer to blocks the file defines. Called inside its BLOCKS section.
void DefineLogoBlocks() {
  for (const LogoFile& l : kLogoFiles) {
    if (!ReadLogoBlock(l.file, l.block)) continue;
    // The logo is drawn at the block's origin, whatever the drawing has set so far.
    const TCadOutputState kept = CadOutputState;
    CadOutputState.OriginX = CadOutputState.OriginY = 0;
    BeginCadBlock(l.block);
    InsertScreenBlock(l.block, 0, 0, 0, 1, 1, library_calls);
    // A logo that could not be drawn whole (its message is in the list) still ends its
    // definition, and the drawing goes on.
    RunFlags.AbortFlag = 0;
    EndCadBlock();
    CadOutputState = kept;
  }
}

// The places of a sheet logo whose box (block units) is `box` at scale s, in the order they
// are tried: its usual place (`rule`), then the corners of the sheet, its box kept `margin`
// (and then more of it) from both edges: the rule's corner first (its place may not hold a
// large logo), then the other one of the same edge, then the other edge's, right before
// left.
std::array<TLogoCorner, kLogoPlaces> LogoPlaces(const TBox& box, long double s, LogoPlace rule,
                                                bool top, long double margin) {
  const TDrawingExtents& e = DrawingExtents;
  const long double w = (box.XMax - box.XMin) * s, h = (box.YMax - box.YMin) * s;
  const TBox at_rule = InsertedBox(box, rule.x, rule.y, s);
  std::array<TLogoCorner, kLogoPlaces> places;
  places[0] = {at_rule.XMin, at_rule.YMin, 1, 1, w, h};
  std::size_t n = 1;
  for (const long double inset : kCornerInsets) {
    const long double m = margin * inset;
    const long double left = e.XMin + m, right = e.XMax - m;
    const long double bottom = e.YMin + m, upper = e.YMax - m;
    const long double own = top ? upper : bottom, other = top ? bottom : upper;
    const int own_dy = top ? -1 : 1;
    places[n++] = {right, own, -1, own_dy, w, h};
    places[n++] = {left, own, 1, own_dy, w, h};
    places[n++] = {right, other, -1, -own_dy, w, h};
    places[n++] = {left, other, 1, -own_dy, w, h};
  }
  return places;
}

TBox SheetBox() {
  const TDrawingExtents& e = DrawingExtents;
  return {e.XMin, e.YMin, e.XMax, e.YMax};
}

// Where the logo's block is inserted to fill the place's box at k times its full size.
LogoPlace InsertionAt(const SheetLogo& l, const TLogoCorner& c, long double k) {
  const long double s = run.logo_scale * k;
  return {c.X - (c.DX < 0 ? l.box.XMax : l.box.XMin) * s,
          c.Y - (c.DY < 0 ? l.box.YMax : l.box.YMin) * s};
}

struct LogoSpot {
  LogoPlace at;
  long double k;  // of the logo's full size
};

// A logo made smaller than this is left out.
constexpr long double kSmallestLogo = 0.25L;

// The place of a sheet logo: at its full size the first of its places that lies on the
// sheet clear of everything drawn and of the logos placed before (`placed`); else, made
// smaller with its shape kept, the corner that holds it largest; none when even that
// holds less than a quarter of it.
std::optional<LogoSpot> ClearLogoSpot(const SheetLogo& l, const std::vector<TBox>& placed) {
  const TDrawingExtents& e = DrawingExtents;
  const long double margin = run.logo_margin;
  std::size_t best = 0;
  long double best_k = 0;
  for (std::size_t i = 0; i < l.places.size(); ++i) {
    const TLogoCorner& c = l.places[i];
    long double k = drawn.FreeScale(l.first_place + i);
    for (const TBox& b : placed) k = std::min(k, FreeScaleBeside(c, b));
    if (i == 0) {
      // The usual place is taken only whole, and only on the sheet.
      if (!BoxWithin(InsertedBox(l.box, l.rule.x, l.rule.y, run.logo_scale), SheetBox())) k = 0;
      if (k >= 1) return LogoSpot{l.rule, 1};
      continue;
    }
    // On the sheet, between the corner and the opposite edge's margin.
    const long double room_x = c.DX < 0 ? c.X - e.XMin - margin : e.XMax - margin - c.X;
    const long double room_y = c.DY < 0 ? c.Y - e.YMin - margin : e.YMax - margin - c.Y;
    if (c.W > 0) k = std::min(k, room_x / c.W);
    if (c.H > 0) k = std::min(k, room_y / c.H);
    k = std::max(k, 0.0L);
    if (k >= 1) return LogoSpot{InsertionAt(l, c, 1), 1};
    if (k > best_k) {
      best = i;
      best_k = k;
    }
  }
  if (best == 0 || best_k < kSmallestLogo) return std::nullopt;
  // A little room between the logo and what it was made smaller for.
  const long double k = std::max(kSmallestLogo, best_k * 0.99L);
  return LogoSpot{InsertionAt(l, l.places[best], k), k};
}

// When the entities begin: the sheet logo files are read (every one) and the logos measured,
// so that what the drawing draws is judged only against the places they may take. False
// when no sheet logo is there.
bool PrepareLogoBlocks() {
  const bool screen = CadOutputState.CadCode == kCadScreen;
  bool any = false;
  for (SheetLogo& l : run.logos) {  // reads every file
    l.present = screen ? ReadLogoBlock(l.file, l.block) : CadBlockDefined(l.block);
    any = any || l.present;
  }
  if (!any) return false;
  const TDrawingExtents& e = DrawingExtents;
  const long double w = e.Width, h = e.Height;
  // The logos are drawn for a 480 x 360 sheet, in the right corners. One scale for both
  // directions keeps their shape on a sheet of any proportions; they keep the distances of
  // that sheet to its right edge and to the bottom or top edge (scaled alike), so a logo
  // made smaller moves into its corner, away from the views.
  const long double s = std::min(w / 480, h / 360);
  const long double x = e.XMin + w - 0.09L * 480 * s;
  run.logo_scale = s;
  run.logo_margin = 0.01L * 360 * s;  // the lower logo's distance from the bottom
  run.logos[0].rule = {x, e.YMin + run.logo_margin};
  run.logos[1].rule = {x, e.YMin + h - 0.04L * 360 * s};
  // The places on the sheet that a logo may take, and only they, are watched.
  std::vector<TLogoCorner> watched;
  for (SheetLogo& l : run.logos) {
    l.measured = l.present && CadLogoBox(l.block, l.box);
    if (!l.measured) continue;
    l.places = LogoPlaces(l.box, s, l.rule, l.top, run.logo_margin);
    l.first_place = watched.size();
    watched.insert(watched.end(), l.places.begin(), l.places.end());
  }
  drawn.Watch(std::move(watched));
  return true;
}

// The logo blocks of the screen and the plotting program, inserted once the drawing's own
// entities are known, so that they can keep clear of them.
void PlaceLogoBlocks() {
  const bool screen = CadOutputState.CadCode == kCadScreen;
  const long double s = run.logo_scale;
  // The logos in their own coordinates, whatever the drawing has left set.
  const TCadOutputState kept = CadOutputState;
  CadOutputState.OriginX = CadOutputState.OriginY = 0;
  CadOutputState.HorJustify = CadOutputState.VertJustify = 0;
  SetCadLayer(run.logo_layer);
  SetCadLineStyle(0);
  std::vector<TBox> placed;
  for (const SheetLogo& l : run.logos) {
    if (!(screen ? HasScreenBlock(l.block) : CadBlockDefined(l.block))) continue;
    LogoPlace at = l.rule;
    long double k = 1;
    if (l.measured) {
      const std::optional<LogoSpot> spot = ClearLogoSpot(l, placed);
      if (!spot) {
        AddCalcMessage("Logo " + std::string(l.file) + ": kein Platz frei");
        continue;
      }
      at = spot->at;
      k = spot->k;
      if (k < 1) TellLogoMadeSmaller(l.file, k);
      placed.push_back(InsertedBox(l.box, at.x, at.y, s * k));
    }
    InsertCadBlock(l.block, static_cast<double>(at.x), static_cast<double>(at.y), 0,
                   static_cast<double>(s * k), static_cast<double>(s * k));
  }
  CadOutputState = kept;
}

}  // namespace

void InitCadOutput() {
  DropOpenFile();
  CadOutputHooks = DefaultHooks();
  ClearScreenBlocks();
  target_override = nullptr;
  measuring = nullptr;
  drawn.Reset();
  run = OutputRun{};
  plotter_delivered = false;
  plotter_started = false;
  plotter_file_error = 0;
}

void SetCadTargetOverride(CadTarget* target) { target_override = target; }

bool IsCadOutputOpen() { return run.open; }

bool PlotterFileDelivered() { return plotter_delivered; }

bool PlotterStarted() { return plotter_started; }

int PlotterFileError() { return plotter_file_error; }

void TellLogoMadeSmaller(std::string_view file, long double k) {
  const int percent = std::max(1, static_cast<int>(k * 100));
  AddCalcMessage("Logo verkleinert: " + std::string(file) + " (" + std::to_string(percent) + "%)");
}

void ChooseCadCode() {
  for (int i = 0; i < 5; ++i) TextLineBuffer.TextLines[i + 1] = std::string(kCadCodeOptions[i]);
  SetHelpContext(kHelpCadCode);
  ChooseOption("CAD-Code", 5, CadOutputState.CadCode);
  if (!RunFlags.AbortFlag && CadOutputState.CadCode == kCadPlotter &&
      CadOutputHooks.ChoosePlotCommand)
    CadOutputHooks.ChoosePlotCommand();
}

void SetCadCode(std::uint16_t code) { CadOutputState.CadCode = code; }

CadOutcome OpenCadOutput(std::uint16_t code, std::string_view /*name*/) {
  // An output left open by a drawing never becomes a file.
  if (run.open) DropOpenFile();
  run = OutputRun{};
  plotter_delivered = false;
  plotter_started = false;
  plotter_file_error = 0;
  ClearScreenBlocks();
  drawn.Reset();
  CadOutputState.InBlockDefinition = 0;
  CadOutputState.BlockLevel = 0;
  CadOutputState.InsertTransform = TInsertTransform{};

  CadOutputState.OriginX = 0;
  CadOutputState.OriginY = 0;
  PrintDefaults.SheetFrameKind = 0;
  if (code == kCadAsk)
    ChooseCadCode();
  else
    SetCadCode(code);
  if (RunFlags.AbortFlag) return CadOutcome::Cancelled;

  code = CadOutputState.CadCode;
  switch (code) {
    case kCadDxf:
    case kCadIges:
    case kCadText: {
      if (code == kCadIges && !CadOutputHooks.IgesWriter) {
        ShowError(std::string("IGES-Ausgabe nicht verfügbar"_cp437));
        RunFlags.AbortFlag = 1;
        return CadOutcome::Failed;
      }
      const std::string_view ext = code == kCadDxf    ? kCadExtDxf
                                   : code == kCadIges ? kCadExtIges
                                                      : kCadExtText;
      if (!ChooseCadFile(ext)) return CadOutcome::Cancelled;
      if (!CreateCadFile(*FileWriter(code))) return CadOutcome::Failed;
      break;
    }
    case kCadPlotter:
      if (!ReservePlotterFile()) return CadOutcome::Failed;
      if (!CreateCadFile(*FileWriter(code))) {
        DropEmptyPlotterFile();
        return CadOutcome::Failed;
      }
      break;
    default:
      break;
  }
  run.open = true;
  Target().Begin();
  CadOutputState.HorJustify = 0;
  CadOutputState.VertJustify = 0;
  CadOutputState.LineSpacing = 1.0L;
  SetCadLineStyle(0);
  SetDimScale(1.0L);
  return CadOutcome::Done;
}

void BeginCadDrawing(long double xmin, long double ymin, long double xmax, long double ymax) {
  TDrawingExtents& e = DrawingExtents;
  e.XMin = xmin;
  e.XMax = xmax;
  e.YMin = ymin;
  e.YMax = ymax;
  e.Width = xmax - xmin;
  e.Height = ymax - ymin;
  Target().Header(xmin, ymin, xmax, ymax);
  const std::uint16_t code = CadOutputState.CadCode;
  if ((code == kCadScreen || code == kCadPlotter) && PrintDefaults.PrintBorder) {
    SetCadLayer(19);
    // A file may hold entities only in its entity section.
    if (code == kCadPlotter)
      run.border_pending = true;
    else
      PrintBorder();
  }
  if (code == kCadScreen) StampLine(xmin, ymin, e.Width, e.Height);
}

void WriteCadTables(std::uint16_t kind) { Target().Tables(kind); }

void BeginCadEntities() {
  // The plotting program's file defines its logos in a BLOCKS section of their own when the
  // drawing has none.
  if (CadOutputState.CadCode == kCadPlotter && !run.had_blocks && AnyLogoFile()) {
    BeginCadBlocks();
    EndCadBlocks();
  }
  Target().BeginEntities();
  run.section = Section::Entities;
  const std::uint16_t code = CadOutputState.CadCode;
  run.logos_pending = (code == kCadScreen || code == kCadPlotter) &&
                      PrintDefaults.SheetFrameKind != 2 && AnyLogoFile() && PrepareLogoBlocks();
  if (run.border_pending) {
    run.border_pending = false;
    const std::int32_t layer = CadOutputState.CurrentLayer;
    SetCadLayer(19);
    PrintBorder();
    SetCadLayer(layer);
  }
  run.logo_layer = CadOutputState.CurrentLayer;
}

CadOutcome CloseCadOutput() {
  if (!run.open) return CadOutcome::Cancelled;
  // A drawing that did not end its entity section still gets a readable file.
  if (run.section != Section::None) EndCadBlocks();
  Target().End();
  run.open = false;
  ClearScreenBlocks();
  const std::uint16_t code = CadOutputState.CadCode;
  if (!run.writer) return RunFlags.AbortFlag ? CadOutcome::Cancelled : CadOutcome::Done;
  const std::unique_ptr<TSharedTextFile> file = run.writer->Detach();
  run.writer = nullptr;
  const CadOutcome outcome = DeliverCadFile(*file);
  if (code == kCadPlotter && outcome != CadOutcome::Done) DropEmptyPlotterFile();
  if (code == kCadPlotter) {
    plotter_delivered = outcome == CadOutcome::Done;
    plotter_started =
        plotter_delivered && CadOutputHooks.StartPlotter && CadOutputHooks.StartPlotter();
    // Nobody will read a file whose program did not start.
    if (!plotter_started && !CadOutputState.FileName.empty())
      ::unlink(CadOutputState.FileName.c_str());
    SetNormalCursor();
  }
  return outcome;
}

void SetCadOrigin(long double x, long double y) {
  CadOutputState.OriginX = x;
  CadOutputState.OriginY = y;
}

void DrawCadLine(long double x1, long double y1, long double x2, long double y2) {
  const long double ox = CadOutputState.OriginX, oy = CadOutputState.OriginY;
  // A line whose ends the file writes as one point is an entity other programs reject.
  if (CadOutputState.CadCode != kCadScreen && SameInFile(x1 + ox, x2 + ox) &&
      SameInFile(y1 + oy, y2 + oy))
    return;
  Target().Line(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
}

void DrawCadHorLine(long double x, long double y, long double length) {
  DrawCadLine(x, y, x + length, y);
}

void DrawCadVertLine(long double x, long double y, long double length) {
  DrawCadLine(x, y, x, y + length);
}

void DrawCadCircle(long double x, long double y, long double r) {
  Target().Circle(x + CadOutputState.OriginX, y + CadOutputState.OriginY, r);
}

void DrawCadArc(long double x, long double y, long double start, long double end, long double r) {
  if (r == 0) return;
  Target().Arc(x + CadOutputState.OriginX, y + CadOutputState.OriginY, start, end, r);
}

void DrawCadSolid(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4) {
  const long double ox = CadOutputState.OriginX, oy = CadOutputState.OriginY;
  Target().Solid(x1 + ox, y1 + oy, x2 + ox, y2 + oy, x3 + ox, y3 + oy, x4 + ox, y4 + oy);
}

void SetCadCursor(long double x, long double y) {
  CadOutputState.CursorX = x;
  CadOutputState.CursorY = y;
}

void DrawCadLineTo(long double x, long double y) {
  DrawCadLine(CadOutputState.CursorX, CadOutputState.CursorY, x, y);
  SetCadCursor(x, y);
}

void DrawCadRectangle(double x1, double y1, double x2, double y2) {
  SetCadCursor(x1, y1);
  DrawCadLineTo(x1, y2);
  DrawCadLineTo(x2, y2);
  DrawCadLineTo(x2, y1);
  DrawCadLineTo(x1, y1);
}

void SetCadLayer(std::int32_t layer) {
  CadOutputState.CurrentLayer = static_cast<std::uint8_t>(layer);
  Target().Layer(layer);
}

void SetCadLineStyle(std::uint16_t style) { Target().LineStyle(style); }

void SetCadTextStyle(std::int32_t font, double angle, double height, double width) {
  CadOutputState.TextHeight = height;
  // A height of 0 has no width ratio: it takes the default factor, as width 0 does.
  CadOutputState.TextWidthFactor =
      (width == 0 || height == 0)
          ? 0.7L * CadSettings.TextWidthFactor
          : static_cast<long double>(width) / height * CadSettings.TextWidthFactor;
  CadOutputState.TextAngle = angle;
  CadOutputState.TextObliqueAngle = CadSettings.ObliqueAngle;
  Target().TextStyle(font, angle, height, width);
}

void SetCadTextJustify(std::int32_t horizontal, std::int32_t vertical) {
  CadOutputState.HorJustify = horizontal;
  CadOutputState.VertJustify = vertical;
}

void SetCadLineSpacing(double factor) { CadOutputState.LineSpacing = factor; }

void DrawCadText(std::string_view text, long double x, long double y) {
  if (text.empty()) return;
  const TCadOutputState& s = CadOutputState;
  x += s.OriginX;
  y += s.OriginY;
  const long double width =
      static_cast<long double>(text.size()) * s.TextHeight * s.TextWidthFactor;
  if (s.HorJustify == 1) x -= width / 2;
  if (s.HorJustify == 2) x -= width;
  if (s.VertJustify == 1) y -= 0.5L * s.TextHeight;
  if (s.VertJustify == 2) y -= s.TextHeight;
  Target().Text(BlankControlChars(text), x, y);
}

void DrawCadTextLine(std::string_view text) {
  if (text.empty()) return;
  DrawCadText(text, CadOutputState.CursorX, CadOutputState.CursorY);
  CadOutputState.CursorY -= 1.6L * CadOutputState.TextHeight * CadOutputState.LineSpacing;
}

void BeginCadPolyline(std::uint8_t flags) {
  if (Target().TakesPolylines())
    Target().PolylineBegin(flags);
  else
    CadOutputState.VertexCount = 1;
}

void AddCadVertex(long double x, long double y, long double included_angle) {
  TCadOutputState& s = CadOutputState;
  if (Target().TakesPolylines()) {
    Target().Vertex(x + s.OriginX, y + s.OriginY, included_angle);
    return;
  }
  if (s.VertexCount == 1) {
    SetCadCursor(x, y);
  } else if (s.LastBulgeAngle == 0) {
    DrawCadLineTo(x, y);
  } else {
    long double xc, yc, a1, a2, r;
    GetArcCenter(s.CursorX, s.CursorY, x, y, s.LastBulgeAngle, xc, yc, a1, a2, r);
    DrawCadArc(xc, yc, Deg(a1), Deg(a2), r);
    SetCadCursor(x, y);
  }
  s.LastBulgeAngle = included_angle;
  ++s.VertexCount;
}

void EndCadPolyline() {
  if (Target().TakesPolylines()) Target().PolylineEnd();
}

void DrawCadArcPolyline(long double cx, long double cy, long double start, long double end,
                        long double r, long double fx, long double fy, long double step) {
  if (r == 0) return;
  const auto vertex = [&](long double t_deg) {
    const long double t = t_deg * std::numbers::pi_v<long double> / 180;
    AddCadVertex(cx + r * std::cos(t) * fx, cy + r * std::sin(t) * fy, 0);
  };
  BeginCadPolyline(0);
  // Vertices while t < end. A step that cannot advance (or would make an endless list) gives
  // the chord from start to end instead of a loop without end.
  long double count = start < end ? std::ceil((end - start) / step) : 0;
  if (start < end && (!(step > 0) || !std::isfinite(count) || count > kMaxArcPolylineSteps))
    count = 1;
  for (long i = 0; i < static_cast<long>(count); ++i) {
    const long double t = start + static_cast<long double>(i) * step;
    if (i > 0 && !(t < end)) break;
    vertex(t);
  }
  vertex(end);
  EndCadPolyline();
}

void SetDimScale(long double scale) { CadOutputState.DimScale = scale; }

bool IsCadOutputDone() { return true; }

void BeginCadBlocks() {
  Target().BeginBlocks();
  CadOutputState.InBlockDefinition = 1;
  run.section = Section::Blocks;
  // The logos ahead of the drawing's own blocks, which may insert them (the title block).
  const bool first = !run.had_blocks;
  run.had_blocks = true;
  if (first && CadOutputState.CadCode == kCadPlotter) DefineLogoBlocks();
}

void BeginCadBlock(std::string_view name) {
  if (RunFlags.AbortFlag) return;
  run.blocks.emplace(name);
  Target().BeginBlock(name);
}

void EndCadBlock() {
  if (RunFlags.AbortFlag) {
    RunFlags.AbortFlag = 0;
    return;
  }
  Target().EndBlock();
}

void EndCadBlocks() {
  // The end of the entities: the sheet logos go where the drawing left room.
  if (run.section == Section::Entities && run.logos_pending) {
    run.logos_pending = false;
    PlaceLogoBlocks();
  }
  CadOutputState.InBlockDefinition = 0;
  if (run.section == Section::None) return;  // nothing open to end
  run.section = Section::None;
  Target().EndSection();
}

bool CadBlockDefined(std::string_view name) { return run.blocks.contains(std::string(name)); }

bool CadLogoBox(std::string_view block, TBox& box) {
  if (!HasScreenBlock(block)) return false;
  DrawnBoxes boxes;
  // Drawn at the block's origin into `boxes` alone; the output and its messages stay as
  // they were (the insert itself reports a faulty logo).
  const TCadOutputState kept = CadOutputState;
  const TCalcMessageList messages = CalcMessageList;
  const auto abort = RunFlags.AbortFlag;
  CadOutputState.OriginX = CadOutputState.OriginY = 0;
  CadOutputState.HorJustify = CadOutputState.VertJustify = 0;
  measuring = &boxes;
  InsertScreenBlock(block, 0, 0, 0, 1, 1, library_calls);
  measuring = nullptr;
  CadOutputState = kept;
  CalcMessageList = messages;
  RunFlags.AbortFlag = abort;
  return boxes.Extent(box);
}

void InsertCadBlock(std::string_view name, double x, double y, double angle, double sx, double sy) {
  const bool screen = CadOutputState.CadCode == kCadScreen;
  if (!run.blocks.contains(std::string(name)) && !(screen && HasScreenBlock(name))) {
    AddCalcMessage("Blockname " + std::string(name) + " not found !");
    return;
  }
  if (screen && !CadOutputState.InBlockDefinition)
    InsertScreenBlock(name, x, y, angle, sx, sy, library_calls);
  else
    Target().Insert(name, x, y, angle, sx, sy);
}
