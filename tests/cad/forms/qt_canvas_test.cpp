// Texts on the Qt canvas: squeezed into their cell, and a font the system lacks replaced
// by a condensed one.
#include "cad/forms/qt_canvas.h"

#include <QFontDatabase>
#include <algorithm>
#include <utility>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <gtest/gtest.h>

#include "tests/base/forms/forms_test_support.h"

namespace {

// Rightmost column holding a dark pixel, -1 when none.
int RightmostInk(const QImage& img) {
  for (int x = img.width() - 1; x >= 0; --x)
    for (int y = 0; y < img.height(); ++y)
      if (qGray(img.pixel(x, y)) < 128) return x;
  return -1;
}

TEST(QtCanvasText, SqueezedSideways) {
  TestApp();
  for (const double squeeze : {0.5, 1.0}) {
    SCOPED_TRACE(squeeze);
    QImage img(600, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    int natural = 0;
    {
      QtGraphCanvas canvas(&img);
      canvas.SetFont("DejaVu Sans", 12);
      natural = canvas.TextWidth("Kopfkreisdurchmesser");
      canvas.TextOut({10, 10}, "Kopfkreisdurchmesser", squeeze);
    }
    ASSERT_GT(natural, 100);
    EXPECT_NEAR(RightmostInk(img), 10 + natural * squeeze, 6);
  }
}

TEST(QtCanvasText, MissingFontFallsBackToACondensedOne) {
  TestApp();
  ASSERT_FALSE(QFontDatabase::hasFamily("gothic l"));
  QImage img(10, 10, QImage::Format_RGB32);
  QtGraphCanvas canvas(&img);
  ASSERT_TRUE(QFontDatabase::hasFamily("DejaVu Sans"));  // fonts-dejavu-core
  canvas.SetFont("DejaVu Sans", 12);
  const int plain = canvas.TextWidth("Kopfkreisdurchmesser");
  canvas.SetFont("gothic l", 12);
  const int fallback = canvas.TextWidth("Kopfkreisdurchmesser");
  EXPECT_LT(fallback, plain * 0.95);
  EXPECT_GT(fallback, plain * 0.7);
}

}  // namespace

namespace {

// Pen changes reach the painter when something is drawn with them: every kind of drawing
// after changes of colour, width and style, texts in between, draws as a painter told at
// once.
TEST(QtCanvasPen, EveryDrawingUsesTheLatestPen) {
  TestApp();
  QImage got(200, 120, QImage::Format_RGB32), want(200, 120, QImage::Format_RGB32);
  got.fill(Qt::white);
  want.fill(Qt::white);
  {
    QtGraphCanvas c(&got);
    c.SetFont("DejaVu Sans", 10);
    c.SetPenColour({255, 0, 0});
    c.SetPenWidth(3);
    const GraphPoint ends[] = {{5, 5}, {60, 40}, {5, 40}, {60, 5}};
    c.Lines(ends, 2);
    c.SetPenColour({0, 0, 255});
    c.SetPenWidth(1);
    c.SetPenStyle(GraphPenStyle::Dashed);
    c.MoveTo({70, 5});
    c.LineTo({190, 5});
    c.SetFontColour({0, 128, 0});
    c.TextOut({70, 10}, "Rad", 1);
    c.LineTo({190, 60});
    c.SetPenColour({255, 0, 255});
    c.SetPenStyle(GraphPenStyle::Solid);
    c.Ellipse({10, 60}, {50, 100});
    c.SetPenWidth(2);
    c.Arc({60, 60}, {100, 100}, {100, 80}, {80, 60});
    c.SetPenColour({0, 0, 0});
    c.SetBrushColour({255, 255, 0});
    c.Polygon({GraphPoint{120, 70}, {180, 70}, {180, 110}, {120, 110}});
    c.SetPenColour({0, 255, 0});  // changed last, used by nothing
  }
  {
    QPainter p(&want);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.drawLine(5, 5, 60, 40);
    p.drawLine(5, 40, 60, 5);
    pen.setColor(QColor(0, 0, 255));
    pen.setWidth(0);
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.drawLine(70, 5, 190, 5);
    p.end();
    {
      QtGraphCanvas text(&want);  // the text as the canvas draws it, on the same picture
      text.SetFont("DejaVu Sans", 10);
      text.SetFontColour({0, 128, 0});
      text.TextOut({70, 10}, "Rad", 1);
    }
    p.begin(&want);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.drawLine(190, 5, 190, 60);
    pen.setColor(QColor(255, 0, 255));
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    p.drawEllipse(QRect(QPoint(10, 60), QPoint(50, 100)));
    pen.setWidth(2);
    p.setPen(pen);
    p.drawArc(QRectF(QPointF(60, 60), QPointF(100, 100)), 0, 90 * 16);
    pen.setColor(QColor(0, 0, 0));
    p.setPen(pen);
    p.setBrush(QColor(255, 255, 0));
    p.drawPolygon(QPolygon({QPoint(120, 70), QPoint(180, 70), QPoint(180, 110), QPoint(120, 110)}));
  }
  EXPECT_EQ(got, want);
}

}  // namespace

namespace {

// Bounding box of the pixels that are not white: width and height.
std::pair<int, int> InkSize(const QImage& img) {
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  return {x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

TEST(QtCanvasShape, SmallCirclesAreAsWideAsTallInDrawnPixels) {
  TestApp();
  // The box's corners arrive as the replay maps them: lower-left and upper-right of the
  // circle, rows counted downward.
  for (const int d : {4, 7, 10, 15, 24, 61}) {
    for (const int w : {1, 2, 3}) {
      SCOPED_TRACE("diameter " + std::to_string(d) + " pen " + std::to_string(w));
      QImage img(120, 120, QImage::Format_RGB32);
      img.fill(Qt::white);
      {
        QtGraphCanvas c(&img);
        c.SetPenColour({0, 0, 0});
        c.SetPenWidth(w);
        c.Ellipse({20, 20 + d}, {20 + d, 20});
      }
      const auto [iw, ih] = InkSize(img);
      // Thin pens exactly; a wide pen's stroke may round one side a pixel differently.
      EXPECT_NEAR(iw, ih, w <= 2 ? 0 : 1);
      // As wide as the box the mapping gives, the pen's width outside it at most.
      EXPECT_GE(iw, d);
      EXPECT_LE(iw, d + std::max(w, 1) + 1);
    }
  }
}
