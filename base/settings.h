// Settings records of the base library: the graphics window and printing defaults, and the
// configuration block that the configuration file ("vyr1.cfg") fills and the settings form
// edits. Their Init routines only set start values; nothing here reads a file.
//
// Configured values kept elsewhere, so that each lives once:
//   - the printer and graphics values of the shared block (ConfigSettings.PrinterPort,
//     .TextPrintMode, .LinesPerPage, .WindowsPrintMode and the rest): BlockConfig
//     (base/shared_state.h);
//   - decimals, decimal marks, unit system, date code, CAD text mode: NumberFormatSettings;
//   - directories: Directories (ProgramPath, WorkingDir, DefaultDataDir included);
//   - CAD layers, text style, plotting commands, view angles: CadSettings, ViewSettings
//     (cad/cad_settings.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/short_string.h"

struct TZoomWindow {
  long double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
};

struct TGraphicsDefaults {
  long double ZoomFactor = 1.02L;         // "Zoomfaktor"
  long double PanFactor = 0.02L;          // "Pan-Faktor"
  std::int32_t ZoomX1 = 0, ZoomX2 = 640;  // zoom rectangle, virtual-screen pixels
  std::int32_t ZoomY1 = 0, ZoomY2 = 480;
  TZoomWindow ZoomWindow;                  // the part of the world window ZoomRect shows
  long double GraphicsCorrectionX = 1.0L;  // "GrafikKorrekturFaktor horizontal" (kept, unused)
  std::uint8_t KeepAspect = 1;
  std::int32_t BackgroundColour = 1;  // "Hintergrundfarbe"
  long double AspectFactor = 1.0L;
  ShortString<60> GraphicsTextStyle = "gothic l";  // "Textstil Grafik"
  long double GraphicsTextWidthFactor = 0.8L;      // "Textbreitenfaktor Grafik"
  long double TextHeightFactor = 1.0L;             // "Text Height Factor"
  std::uint16_t GraphicsFontStyle = 0;             // "Text Style Graphics", 0..15
};

struct TPrintDefaults {
  // What the printer mapping of a graphics printout uses ...
  double PrintScaleX = 1.0;
  double PrintScaleY = 1.0;
  std::int32_t PrintOriginX = 0;
  std::int32_t PrintOriginY = 0;
  std::uint8_t PrintBorder = 0;
  std::uint8_t PrintDialogBox = 1;   // "Graphic Printout Dialog Box ?"
  std::int32_t TextWindowLeft = 10;  // "Text window left/top/width/height"
  std::int32_t TextWindowTop = 40;
  std::int32_t TextWindowWidth = 700;
  std::int32_t TextWindowHeight = 440;
  std::uint16_t SheetFrameKind = 0;
  ShortString<60> PrintFontName = "Courier";  // "Text Font Printout"
  std::uint16_t PrintFontSize = 10;           // "Text Size Printout"
  std::uint16_t PrintFontStyle = 0;           // "Text Style Printout", 0..15
  std::uint16_t PrintoutRecordNo = 0;
  // ... and the configured values the print-settings form copies into it.
  double ScreendumpScale = 1.0;          // "Windows Screendump Scale"
  double PrintScaleVertical = 1.0;       // "Print Scale Vertical"
  std::int32_t ScreendumpOriginX = 0;    // "Windows Screendump Origin X"
  std::int32_t ScreendumpOriginY = 0;    // "Windows Screendump Origin Y"
  std::uint8_t ScreendumpBorder = 0;     // "Windows Screendump Border ?"
  std::uint16_t PrinterOrientation = 2;  // "Printer: Portrait=1, Landscape=2"
};

struct TConfigSettings {
  std::uint16_t DatabaseMode = 1;                                  // "Datenbank mode"
  std::string DatabaseEditorProgram = "C:\\DBFEDIT\\DBFEDIT.EXE";  // "externe Datenbank"
  std::string TextProgram = "C:\\WINDOWS\\WRITE.EXE";              // "Textprogramm"
  std::string HtmlBrowserProgram =
      "c:\\Programme\\Internet Explorer\\Iexplore.exe";  // "HTML Browser"
  std::uint8_t EnterPassword = 1;                        // "Enter Password ?"
  std::int32_t HeaderSpaceLines = 0;                     // "Header Space Lines"
  std::uint16_t TextDevice = 1;                          // "Text Device", 1..9
  std::uint8_t AskTextDevice = 1;                        // "Text Device Window ?"
  std::uint8_t SmallOnlineWindow = 0;                    // "Small Online Window ?"
  std::uint8_t EnterDiagramLimits = 1;                   // "Enter Diagram Limits ?"
  std::int32_t InputWindowScale = 100;                   // "Input Window Scale %"
  std::uint16_t PrintHeaderMode = 1;   // "printout with header=1, header page 1 only=2"
  std::uint16_t ChangeIndexStyle = 0;  // unlabelled: change indexes a, b, c (0) or 1, 2, 3 (1)
};

extern TGraphicsDefaults GraphicsDefaults;
extern TPrintDefaults PrintDefaults;
extern TConfigSettings ConfigSettings;

// Further values of the configuration block that are not in ConfigSettings.
extern std::int32_t HelpPictureFormLeft;  // where the help-picture window last closed
extern std::int32_t HelpPictureFormTop;
extern std::array<std::string, 5> RecentFiles;  // 1..4, newest first (recent-files file)
extern std::int32_t RecentMenuPosition;
extern std::uint8_t BatchCadExport;  // command-line drawing export: no save dialog

void InitGraphicsDefaults();
void InitPrintDefaults();
// The configuration block; also sets Directories.ProgramPath, WorkingDir and DefaultDataDir
// to the current directory.
void InitConfigSettings();
