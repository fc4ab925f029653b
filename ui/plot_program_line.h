// The plotting program's command line as the settings put it together: every control of
// the plotting-program form as typed, and the line they give. Kept apart from the form so
// the line is a plain function of the typed values.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct TPlotProgramControls {
  std::string ProgramPath = "c:\\karveno\\wkarveno";  // program written at the line's start
  int Format = 0;     // item index: HPL, PS, PLT, PL2, ART
  int Interface = 1;  // item index: serial, parallel, file
  std::string ComPort = "1";
  std::string LptPort = "1";
  std::string OutDir;  // directory of the plot file; the form starts it as "c:\" + stem
  std::string Scale = "1";
  std::string OffsetX = "0";
  std::string OffsetY = "0";
  std::string TextWidth = "1";
  bool Rotate = false;
  std::string PsFont;
};

// The codes of the formats, in item order.
inline constexpr std::array<std::string_view, 5> kPlotFormatCodes = {"HPL", "PS", "PLT", "PL2",
                                                                     "ART"};
// The fonts offered for PostScript output, in order; the last one stands for a typed name.
extern const std::array<std::string_view, 35> PostScriptFontNames;

// The start values of the form for the given file stem.
TPlotProgramControls DefaultPlotProgramControls(std::string_view file_stem);

// Numbers are tested as read (a text that is no number counts as 0) but written as typed.
// A port other than 1 is written as its number, as the plot dialog writes it, so both
// lines name the same port.
std::string BuildPlotCommandLine(const TPlotProgramControls& c);
