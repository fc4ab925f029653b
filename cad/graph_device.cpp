/*
 * Passes drawing calls on to the graphics window, looking it up afresh for each call, so a window
 * set or cleared in between takes effect at once. Init and Done own the global display list; the
 * drawing calls keep no state here. Texts are converted from code page 437 on their way to the
 * window, while DataFilePath builds a name in the form drawings use. Messages go to the user
 * interface and need no window, and a failed file test reports itself through the shared abort
 * flag.
 */
#include "cad/graph_device.h"

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/prompt_ui.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "cad/talvgraf.h"

TGraphDevice* GraphDevice = nullptr;

namespace {

TGraphWindow* Window() { return FormVariables.MainForm; }

}  // namespace

void TGraphDevice::Init() {
  // A repeated Init drops the records collected so far and starts with an empty list; on the first
  // call the pointer is null and delete does nothing.
  delete DisplayList;
  DisplayList = new TDisplayList;
}

void TGraphDevice::Done() {
  delete DisplayList;
  // The null pointer lets a second Done or a later Init delete again without freeing the same list
  // twice.
  DisplayList = nullptr;
}

void TGraphDevice::ClearDevice() {
  if (auto* w = Window()) w->Clear();
}

void TGraphDevice::SetViewPort(std::uint8_t keep_aspect, std::uint8_t inset, long double vx1,
                               long double vy1, long double vx2, long double vy2, long double xmin,
                               long double ymin, long double xmax, long double ymax) {
  if (auto* w = Window())
    w->SetWindow(keep_aspect, inset, vx1, vy1, vx2, vy2, xmin, ymin, xmax, ymax);
}

void TGraphDevice::Header(long double xmin, long double ymin, long double xmax, long double ymax) {
  if (auto* w = Window()) w->Header(xmin, ymin, xmax, ymax);
}

void TGraphDevice::Line(long double x1, long double y1, long double x2, long double y2) {
  if (auto* w = Window()) w->line(x1, y1, x2, y2);
}

void TGraphDevice::Circle(long double x, long double y, long double r) {
  if (auto* w = Window()) w->circle(x, y, r);
}

void TGraphDevice::Arc(long double x, long double y, long double start_deg, long double end_deg,
                       long double r) {
  if (auto* w = Window()) w->Arc(x, y, start_deg, end_deg, r);
}

void TGraphDevice::OutTextXY(std::string_view text, long double x, long double y) {
  if (auto* w = Window()) w->OutTextXY(DosToAnsi(text), x, y);
}

void TGraphDevice::Solid(long double x1, long double y1, long double x2, long double y2,
                         long double x3, long double y3, long double x4, long double y4) {
  if (auto* w = Window()) w->Solid(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TGraphDevice::SetColor(std::int32_t colour) {
  if (auto* w = Window()) w->SetColor(colour);
}

void TGraphDevice::SetColorAcad(std::uint8_t acad_colour) {
  if (auto* w = Window()) w->SetColor(AcadToBgiColour(acad_colour));
}

void TGraphDevice::SetLineStyle(std::uint16_t style) {
  if (auto* w = Window()) w->SetLineStyle(style);
}

void TGraphDevice::SetTextStyle(std::int32_t font, long double angle, long double height,
                                long double width) {
  if (auto* w = Window()) w->SetTextStyle(font, angle, height, width);
}

void TGraphDevice::SetTextJustify(std::int32_t, std::int32_t) {}

void TGraphDevice::ClearViewPort() {
  if (auto* w = Window()) w->ClearViewPort();
}

void TGraphDevice::DrawLogo() {
  if (auto* w = Window()) w->DrawTalvornLogo();
}

void TGraphDevice::ShowMessage(std::string_view text) {
  Ui().Message(DosToAnsi(ProgramIdentity.ProgramTitle.str()), text);
}

void TGraphDevice::SetWaitCursor() {
  if (auto* w = Window()) w->SetWaitCursor();
}

void TGraphDevice::SetNormalCursor() {
  if (auto* w = Window()) w->SetOldCursor();
}

void TGraphDevice::CheckFile(const std::string& name) {
  // A handle of its own: the shared text file may be carrying a file being written.
  if (FileCanOpen(name)) return;
  // The file's name is shown without its blanks, its directory as it is.
  const std::string text = NameInText(name);
  // Splits after the last slash: "a b/c d.txt" keeps "a b/" and shows the rest as "cd.txt".
  // Without a slash the kept part is empty and the whole name loses its blanks.
  const std::size_t slash = text.find_last_of('/');
  std::string shown = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  for (char c : std::string_view(text).substr(shown.size()))
    if (c != ' ') shown += c;
  ShowMessage(shown + " " + "nicht gefunden" + " !");
  // The method returns nothing, so this flag is how a caller learns that the file could not be
  // opened.
  RunFlags.AbortFlag = 1;
}

std::uint8_t AcadToBgiColour(std::uint8_t number) { return TGraphWindow::GetColorTurbo(number); }

std::string DataFilePath() {
  if (CurrentProject.ProjectName.empty()) return "";
  // The file system names files in UTF-8; drawings show their texts in code page 437.
  if (CurrentProject.OpenedFromCommandLine) return NameInText(CurrentProject.ProjectName);
  // A project opened from the command line has returned above with its name as given; here the
  // name still lacks its directory and extension, which are added around it.
  return NameInText(AddSlash(CurrentProject.ProjectDir) + CurrentProject.ProjectName) + "." +
         ProgramIdentity.DataFileExt.str();
}
