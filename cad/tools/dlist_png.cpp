// Replays a display-list text file (one record a line) into a PNG image, without a
// display: the screen picture of a drawing as the graphics window would show it on a
// virtual screen of the image's size.
//
//   dlist_png LIST.txt OUT.png [WIDTH HEIGHT [BACKGROUND]]
//
// WIDTH and HEIGHT default to 640 x 480; BACKGROUND is a colour value 0x00BBGGRR
// (decimal or 0x...), white by default. An OUT ending in ".pdf" gets the printout instead:
// the list replayed onto a PDF page (A4 portrait) as the graphics window prints it, with the
// print scales x and y of VYR1_PRINT_SCALE=SX,SY (as the print form sets them; 1,1 when
// not set). Exit status 1 when the list cannot be read or the image cannot be written.
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "base/shared_state.h"
#include "base/mathx.h"
#include "cad/display_list.h"
#include "cad/forms/qt_canvas.h"
#include "cad/talvgraf.h"

namespace {

bool ParseInt(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 0);
  if (!*s || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: dlist_png LIST.txt OUT.png [WIDTH HEIGHT [BACKGROUND]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5 && argc != 6) return Usage();
  long width = 640, height = 480, background = 0xFFFFFF;
  if (argc >= 5 && (!ParseInt(argv[3], 1, 16000, width) || !ParseInt(argv[4], 1, 16000, height)))
    return Usage();
  if (argc == 6 && !ParseInt(argv[5], 0, 0xFFFFFF, background)) return Usage();

  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);

  InitSharedState();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitGraphicsWindow();
  BlockConfig.ResolutionHorizontal = static_cast<std::uint16_t>(width);
  BlockConfig.ResolutionVertical = static_cast<std::uint16_t>(height);
  GraphicsDefaults.BackgroundColour = static_cast<std::int32_t>(background);

  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dlist_png: %s cannot be read\n", argv[1]);
    return 1;
  }
  TDisplayList list;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    list.push_back(std::move(line));
  }
  if (in.bad()) {
    std::fprintf(stderr, "dlist_png: %s cannot be read\n", argv[1]);
    return 1;
  }
  DisplayList = &list;

  const QString target = QString::fromLocal8Bit(argv[2]);
  const bool pdf = target.endsWith(".pdf", Qt::CaseInsensitive);
  const QString part = target + ".part";
  QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  const GraphRgb bg = RgbOfColourValue(static_cast<std::int32_t>(background));
  picture.fill(QColor(bg.r, bg.g, bg.b));
  TGraphWindow window;
  window.FormCreate();
  {
    // No zoom: the zoom rectangle is the viewport of the first window record, as recording
    // that record would have left it.
    for (std::string_view record : list) {
      const ParsedRecord r = ParseDisplayRecord(record);
      if (r.code != dlWindow) continue;
      Viewport = {RoundHalfEvenToInt32(r.v[0]), RoundHalfEvenToInt32(r.v[1]),
                  RoundHalfEvenToInt32(r.v[2]), RoundHalfEvenToInt32(r.v[3])};
      window.ResetZoom();
      break;
    }
    QtGraphCanvas canvas(&picture);
    if (pdf) {
      // Printed beside the target and renamed over it when complete.
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(part);
      printer.setPageSize(QPageSize(QPageSize::A4));
      printer.setPageOrientation(QPageLayout::Portrait);
      double sx = 1, sy = 1;
      if (const char* s = std::getenv("VYR1_PRINT_SCALE"))
        if (std::sscanf(s, "%lf,%lf", &sx, &sy) != 2 || !(sx > 0) || !(sy > 0)) sx = sy = 1;
      PrintDefaults.PrintScaleX = sx;
      PrintDefaults.PrintScaleY = sy;
      {
        QtGraphCanvas page(&printer);
        if (!page.Active()) {
          std::fprintf(stderr, "dlist_png: %s cannot be written\n", argv[2]);
          return 1;
        }
        PrintToPrinter = 1;
        window.Replay(canvas, &page);
        PrintToPrinter = 0;
      }
    } else {
      window.Replay(canvas, nullptr);
    }
  }
  DisplayList = nullptr;
  if (pdf) {
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
      QFile::remove(part);
      std::fprintf(stderr, "dlist_png: %s cannot be written\n", argv[2]);
      return 1;
    }
    return 0;
  }
  // Written beside the target and renamed over it when complete.
  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG") || !out.commit()) {
    std::fprintf(stderr, "dlist_png: %s cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
