#include "base/forms/text_print.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "base/fileops.h"
#include "base/forms/latin1.h"
#include "base/line_reader.h"
#include "base/prompt_ui.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textprint.h"

namespace {

void Tell(const std::string& text) {
  Ui().Message(DosToAnsi(ProgramIdentity.ProgramTitle.str()), text);
}

}  // namespace

QFont PrintFont() {
  QFont font(QString::fromLatin1(PrintDefaults.PrintFontName.c_str()));
  font.setStyleHint(QFont::TypeWriter);
  if (PrintDefaults.PrintFontSize > 0) font.setPointSize(PrintDefaults.PrintFontSize);
  const TFontStyle style = IntToFontStyle(PrintDefaults.PrintFontStyle);
  font.setBold(style.Bold);
  font.setItalic(style.Italic);
  font.setUnderline(style.Underline);
  font.setStrikeOut(style.StrikeOut);
  return font;
}

bool PrintTextLines(QPrinter& printer, const std::vector<std::string>& lines) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    Tell("Drucker nicht bereit !");
    return false;
  }
  painter.setFont(PrintFont());
  const int page_height = printer.height();
  const int line_height = PrintLineHeight(page_height, BlockConfig.LinesPerPage);
  const int ascent = QFontMetrics(painter.font(), &printer).ascent();
  const auto pages = PaginateText(lines, BlockConfig.LinesPerPage, page_height / line_height);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0 && !printer.newPage()) {
      painter.end();
      Tell("Drucker nicht bereit !");
      return false;
    }
    int y = 0;
    for (const std::string& line : pages[p]) {
      painter.drawText(QPointF(0, y + ascent), L1(DosToAnsi(line)));
      y += line_height;
    }
  }
  return painter.end();
}

bool PrintTextFileOn(QPrinter& printer, const std::string& name) {
  if (!FileCanOpen(name)) {
    Tell(name + " not found !");
    return false;
  }
  if (RunFlags.AbortFlag) return false;
  // The whole file is read first, so a read error never leaves a half-printed job.
  LineReader reader;
  std::vector<std::string> lines;
  if (reader.Open(name) == 0) {
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
  }
  if (!reader.IsOpen() || reader.Error() != 0) {
    Tell("Lesefehler " + name);
    return false;
  }
  return PrintTextLines(printer, lines);
}

void PrintTextFile(const std::string& name) {
  QPrinter printer(QPrinter::HighResolution);
  PrintTextFileOn(printer, name);
}
