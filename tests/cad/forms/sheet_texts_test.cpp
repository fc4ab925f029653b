// The manufacturing drawing's sheet replayed with the system's real fonts: every text stays
// inside its table cell or title-block field, on screens of several sizes.
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/display_list.h"
#include "cad/forms/qt_canvas.h"
#include "cad/graph_device.h"
#include "cad/mfg_drawing.h"
#include "cad/talvgraf.h"
#include "calc/geometry_chain.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/cad/forms/project_window_fixture.h"
#include "tests/calc/project_file_fixture.h"

namespace {

// Replays the recorded sheet onto a canvas that still paints but also notes the span of each text
// and each vertical line, then checks that no upright text has a line running through it. The
// project must be read and calculated before the drawing fills DisplayList, which both the replay
// and the two helper functions read. One test compares spans in screen pixels, the other takes
// word boxes from a printed PDF and lines from the page canvas. Turned texts are found through
// their style records and left out of both comparisons.
struct TextBox {
  std::string text;
  int x0, x1, mid_y;
};
struct Rule {
  int x, y0, y1;
};

// Notes where each text lands (as wide as it is drawn) and every vertical line.
class MeasuringCanvas : public QtGraphCanvas {
 public:
  using QtGraphCanvas::QtGraphCanvas;
  // In drawing order, one entry per text drawn, turned or not, because the test pairs entry i with
  // text record i of DisplayList.
  std::vector<TextBox> texts;
  std::vector<Rule> rules;

  // Lines one by one through MoveTo and LineTo, so that each is measured.
  void Lines(const GraphPoint* ends, std::size_t count) override {
    GraphCanvas::Lines(ends, count);
  }
  // LineTo gets only the end point, so the start has to be remembered here.
  void MoveTo(GraphPoint p) override {
    pos_ = p;
    QtGraphCanvas::MoveTo(p);
  }
  void LineTo(GraphPoint p) override {
    // Only vertical strokes with some length count. The ends are sorted so that y0 < y1 holds
    // whichever way the line was drawn: (120, 300) to (120, 80) is kept as {120, 80, 300}.
    if (p.x == pos_.x && p.y != pos_.y)
      rules.push_back({p.x, std::min(p.y, pos_.y), std::max(p.y, pos_.y)});
    pos_ = p;
    QtGraphCanvas::LineTo(p);
  }
  void TextOut(GraphPoint p, std::string_view text, double squeeze) override {
    // Trailing blanks draw nothing.
    const std::size_t end = text.find_last_not_of(' ');
    const std::string_view inked = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    // The squeeze narrows the letters, so the measured width shrinks with it: 101 pixels at 0.5
    // give 50, the fraction being cut off.
    const int w = static_cast<int>(TextWidth(inked) * squeeze);
    texts.push_back({std::string(text), p.x, p.x + w, p.y + TextHeight(text) / 2});
    QtGraphCanvas::TextOut(p, text, squeeze);
  }
  void TurnedTextOut(GraphPoint pivot, std::int32_t rise, std::string_view text, double squeeze,
                     double angle) override {
    // No span is measured here; the zero-width entry at the pivot only keeps the numbering in step
    // with the text records.
    texts.push_back({std::string(text), pivot.x, pivot.x, pivot.y});
    ++turned;
    QtGraphCanvas::TurnedTextOut(pivot, rise, text, squeeze, angle);
  }
  int turned = 0;

 private:
  GraphPoint pos_;
};

// For each text record of the display list in order: whether its style is not turned.
std::vector<bool> UprightTexts() {
  std::vector<bool> upright;
  bool turned = false;
  for (std::string_view record : *DisplayList) {
    const ParsedRecord r = ParseDisplayRecord(record);
    // A style holds for all texts after it until the next style record. Styles with v[3] of 0,
    // then 90, with two texts after the first and one after the second, give true, true, false.
    if (r.code == dlTextStyle) turned = r.v[3] != 0;
    if (r.code == dlText) upright.push_back(!turned);
  }
  return upright;
}

// The words of the turned texts, which run along their lines.
std::vector<std::string> TurnedWords() {
  std::vector<std::string> words;
  bool turned = false;
  for (std::string_view record : *DisplayList) {
    const ParsedRecord r = ParseDisplayRecord(record);
    if (r.code == dlTextStyle) turned = r.v[3] != 0;
    // Split into words because pdftotext reports single words; the Latin-1 bytes become UTF-8 so
    // that they compare equal to the words captured from its output.
    if (r.code == dlText && turned)
      for (const QString& w : QString::fromLatin1(r.text.data(), static_cast<int>(r.text.size()))
                                  .split(' ', Qt::SkipEmptyParts))
        words.push_back(w.toStdString());
  }
  return words;
}

using SheetTextsTest = ProjectWindowTest;

TEST_F(SheetTextsTest, EveryTextStaysInItsCell) {
  const struct {
    const char* project;
    int w, h;
  } cases[] = {{"SCHRAEG", 1920, 1080}, {"SCHRAEG", 1014, 708}, {"INNEN", 1280, 1024},
               {"GERADE", 640, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.project) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_EQ(ReadBytes(ShippedBytes(c.project)).status, ProjectReadStatus::Ok);
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    // Set before the drawing is made, and the same size as the picture it is replayed on, so that
    // the recorded coordinates and the measured widths belong together.
    BlockConfig.ResolutionHorizontal = static_cast<std::uint16_t>(c.w);
    BlockConfig.ResolutionVertical = static_cast<std::uint16_t>(c.h);
    RunFlags.AbortFlag = 0;
    ManufacturingDrawing(kCadScreen, 1, kMfgSheet);
    // An almost empty list would let the loops below pass without checking anything.
    ASSERT_GT(DisplayList->size(), 100u);

    QImage picture(c.w, c.h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    MeasuringCanvas canvas(&picture);
    win.Replay(canvas, nullptr);
    const std::vector<bool> upright = UprightTexts();
    // Must stop the test on a mismatch: the loop below uses one index for both lists.
    ASSERT_EQ(canvas.texts.size(), upright.size());
    ASSERT_GT(canvas.texts.size(), 50u);
    // The section view's turned dimension texts are drawn turned, as the file has them.
    EXPECT_EQ(canvas.turned, std::count(upright.begin(), upright.end(), false));
    EXPECT_GT(canvas.turned, 0);
    for (std::size_t i = 0; i < canvas.texts.size(); ++i) {
      if (!upright[i]) continue;
      const TextBox& t = canvas.texts[i];
      for (const Rule& r : canvas.rules) {
        // Only a line that passes through the text's middle height can cut it; one that ends above
        // or below belongs to another row.
        if (r.y0 < t.mid_y && t.mid_y < r.y1) {
          // One pixel of overlap is allowed on either side: for a text from 100 to 180, lines at
          // 101 and 179 pass, those from 102 to 178 fail.
          EXPECT_FALSE(t.x0 + 1 < r.x && r.x < t.x1 - 1)
              << '"' << t.text << "\" from x " << t.x0 << " to " << t.x1 << " crosses the rule at x "
              << r.x;
        }
      }
    }
  }
}

TEST_F(SheetTextsTest, PrintedWordsCrossNoRule) {
  ASSERT_EQ(ReadBytes(ShippedBytes("SCHRAEG")).status, ProjectReadStatus::Ok);
  CalculateAll();
  BlockConfig.ResolutionHorizontal = 1014;
  BlockConfig.ResolutionVertical = 708;
  ManufacturingDrawing(kCadScreen, 1, kMfgSheet);

  TempDir dir;
  const QString pdf = QString::fromStdString(dir / "sheet.pdf");
  std::vector<Rule> rules;
  double points_per_pixel = 0;
  {
    // The printer lives only in this block, since its destruction completes the PDF that pdftotext
    // reads afterwards.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Puts the origin at the paper's corner, so pixels turn into PDF points by a factor alone,
    // with no margin to add.
    printer.setFullPage(true);
    // A point is 1/72 inch: at 1200 dots per inch a pixel is 0.06 pt.
    points_per_pixel = 72.0 / printer.resolution();
    QImage picture(1014, 708, QImage::Format_RGB32);
    MeasuringCanvas screen(&picture);
    MeasuringCanvas page(&printer);
    // A global flag, raised for this replay only and lowered straight after, so that later replays
    // are not taken for prints.
    PrintToPrinter = 1;
    win.Replay(screen, &page);
    PrintToPrinter = 0;
    // Copied out because the page canvas ends with the block.
    rules = page.rules;
  }
  ASSERT_GT(rules.size(), 20u);
  QProcess tool;
  tool.start("pdftotext", {"-bbox", pdf, "-"});
  ASSERT_TRUE(tool.waitForFinished(20000));
  const QString html = QString::fromUtf8(tool.readAllStandardOutput());
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  const std::vector<std::string> turned = TurnedWords();
  int words = 0;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    ++words;
    if (std::find(turned.begin(), turned.end(), m.captured(5).toStdString()) != turned.end())
      continue;
    const double x0 = m.captured(1).toDouble(), x1 = m.captured(3).toDouble();
    // Both pdftotext and the page canvas count y downwards from the top, so the heights compare
    // directly.
    const double mid = (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2;
    for (const Rule& r : rules) {
      const double rx = r.x * points_per_pixel;
      if (r.y0 * points_per_pixel < mid && mid < r.y1 * points_per_pixel) {
        // Half a point of overlap is allowed: for a word from 100 to 140 pt a line at 100.4 passes
        // and one at 101 fails.
        EXPECT_FALSE(x0 + 0.5 < rx && rx < x1 - 0.5)
            << '"' << m.captured(5).toStdString() << "\" from " << x0 << " to " << x1
            << " pt crosses the rule at " << rx << " pt";
      }
    }
  }
  // Fails if the pattern no longer matches the tool's output, when the loop would have checked
  // nothing.
  EXPECT_GT(words, 100);
}

}  // namespace
