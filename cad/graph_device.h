// The procedural drawing device: viewport, colours, styles, lines, circles, arcs, texts
// and filled quadrilaterals, in the manner of a classic graphics driver. Every call goes
// to the graphics window in FormVariables.MainForm and so ends as display-list records;
// without a window the calls do nothing.
//
//   GraphDevice->Header(0, 0, 100, 75);
//   GraphDevice->SetColor(9);
//   GraphDevice->Line(0, 0, 36.9, 32);
//   GraphDevice->ClearViewPort();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TGraphDevice {
 public:
  // Creates the display list.
  void Init();
  // Frees it.
  virtual void Done();
  virtual ~TGraphDevice() = default;

  void ClearDevice();
  void SetViewPort(std::uint8_t keep_aspect, std::uint8_t inset, long double vx1, long double vy1,
                   long double vx2, long double vy2, long double xmin, long double ymin,
                   long double xmax, long double ymax);
  void Header(long double xmin, long double ymin, long double xmax, long double ymax);
  void Line(long double x1, long double y1, long double x2, long double y2);
  void Circle(long double x, long double y, long double r);
  void Arc(long double x, long double y, long double start_deg, long double end_deg, long double r);
  // text in code page 437; recorded in Latin-1.
  void OutTextXY(std::string_view text, long double x, long double y);
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4);
  void SetColor(std::int32_t colour);
  void SetColorAcad(std::uint8_t acad_colour);
  // 0 solid, 1 dotted, 2 dash-dot, 3 dashed.
  void SetLineStyle(std::uint16_t style);
  void SetTextStyle(std::int32_t font, long double angle, long double height, long double width);
  // Texts always sit at their left end on the base line: nothing to do.
  void SetTextJustify(std::int32_t horizontal, std::int32_t vertical);
  void ClearViewPort();
  void DrawLogo();
  // A message box with an OK button (Latin-1 text).
  void ShowMessage(std::string_view text);
  void SetWaitCursor();
  void SetNormalCursor();
  // The file must open for reading; otherwise "<name without blanks> nicht gefunden !"
  // and AbortFlag.
  void CheckFile(const std::string& name);
};

// The one instance; the main window creates it first and destroys it last.
extern TGraphDevice* GraphDevice;

// AutoCAD colour number to palette number (as TGraphWindow::GetColorTurbo).
std::uint8_t AcadToBgiColour(std::uint8_t number);

// Full name of the current project's data file as drawings show it (code page 437, a
// character without one as '?'), "" without a project. Not for opening the file.
std::string DataFilePath();
