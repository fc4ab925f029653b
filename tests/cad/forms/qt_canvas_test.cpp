// Texts on the Qt canvas: squeezed into their cell, and a font the system lacks replaced
// by a condensed one.
#include "cad/forms/qt_canvas.h"

#include <QFontDatabase>
#include <QImage>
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
