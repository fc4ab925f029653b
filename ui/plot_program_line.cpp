/*
 * Builds the call of the plotting program by appending switches to its path and the plot file
 * name. The format switch is written every time; the others appear only when a setting departs
 * from the value that needs none. Numeric texts are parsed for that test, and all but the port
 * then go into the line as typed.
 */
#include "ui/plot_program_line.h"

#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/strutil.h"

const std::array<std::string_view, 35> PostScriptFontNames = {
    "Times-Roman",
    "Times-Italic",
    "Times-Bold",
    "Times-BoldItalic",
    "Helvetica",
    "Helvetica-Oblique",
    "Helvetica-Bold",
    "Helvetica-BoldOblique",
    "Helvetica-Narrow",
    "Helvetica-Narrow-Oblique",
    "Helvetica-Narrow-Bold",
    "Helvetica-Narrow-BoldOblique",
    "Courier",
    "Courier-Oblique",
    "Courier-Bold",
    "Courier-BoldOblique",
    "Palatino-Roman",
    "Palatino-Italic",
    "Palatino-Bold",
    "Palatino-BoldItalic",
    "AvantGarde-Book",
    "AvantGarde-Demi",
    "AvantGarde-BookOblique",
    "AvantGarde-DemiOblique",
    "Bookman-Light",
    "Bookman-Demi",
    "Bookman-LightItalic",
    "Bookman-DemiItalic",
    "NewCenturySchlbk-Roman",
    "NewCenturySchlbk-Bold",
    "NewCenturySchlbk-Italic",
    "NewCenturySchlbk-BoldItalic",
    "ZapfChancery-MediumItalic",
    "Symbol",
    "andere Schriften",
};

TPlotProgramControls DefaultPlotProgramControls(std::string_view file_stem) {
  TPlotProgramControls c;
  c.OutDir = "c:\\" + std::string(file_stem);
  return c;
}

std::string BuildPlotCommandLine(const TPlotProgramControls& c) {
  const std::string file = AddSlash(c.OutDir) + "karveno";
  std::string s = c.ProgramPath + " " + file;
  // An index outside the list counts as 0 (HPL), which keeps the lookup in range; the font test at
  // the end uses this corrected index too.
  const int format = (c.Format >= 0 && c.Format < static_cast<int>(kPlotFormatCodes.size()))
                         ? c.Format
                         : 0;
  s += " /C";
  s += kPlotFormatCodes[static_cast<std::size_t>(format)];
  // Parallel (1) needs no switch; serial (0) gives /D1 and file (2) gives /D3.
  if (c.Interface != 1) s += " /D" + IntStr(c.Interface + 1);
  if (c.Interface == 0 || c.Interface == 1) {
    const std::int32_t port = StrToIntOrZero(c.Interface == 0 ? c.ComPort : c.LptPort);
    if (port != 1) s += " /P" + IntStr(port);
  }
  if (c.Interface == 2) {
    std::string dir = c.OutDir;
    // Blanks go from a copy, just for the test: a directory of nothing but blanks drops /F, while
    // file keeps the path built from the original text.
    DeleteBlanks(dir);
    if (!dir.empty()) s += " /F" + file;
  }
  const long double scale = StrToRealOrZero(c.Scale);
  // "0.5" gives /M0.5, "1.0" gives nothing, and "0" or a text that is no number gives /M*.
  if (scale != 1.0L) s += scale == 0 ? std::string(" /M*") : " /M" + c.Scale;
  if (StrToRealOrZero(c.OffsetX) != 0) s += " /X" + c.OffsetX;
  if (StrToRealOrZero(c.OffsetY) != 0) s += " /Y" + c.OffsetY;
  if (StrToRealOrZero(c.TextWidth) != 1.0L) s += " /B" + c.TextWidth;
  if (c.Rotate) s += " /R";
  if (format == 1) s += " /T" + c.PsFont;
  return s;
}
