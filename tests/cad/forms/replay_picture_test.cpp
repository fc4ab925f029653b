// The screen pictures of every drawing of the example pairs (the tooth-form pictures and the
// manufacturing drawings of both gears), replayed from the list's parsed form, against a
// reference rendering from the text records: every real read again by the general reader
// and every line drawn on its own as pen move and line.
#include <QImage>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/settings.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/forms/qt_canvas.h"
#include "cad/graph_device.h"
#include "cad/mfg_drawing.h"
#include "cad/talvgraf.h"
#include "cad/tooth_form_drawing.h"
#include "calc/geometry_chain.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/cad/parsed_form_check.h"
#include "tests/cad/forms/project_window_fixture.h"
#include "tests/calc/project_file_fixture.h"

namespace {

// The fields of a record with a blank before each of its first `reals` fields, which the
// list's own reader leaves to the general one.
std::string BlankReals(const std::string& record, int reals) {
  std::string out;
  int seen = 0;
  for (char c : record) {
    out += c;
    if (c == ';' && seen++ < reals) out += ' ';
  }
  return out;
}

// The reference list: lines as pen move and line, all reals through the general reader.
TDisplayList FromText(const TDisplayList& list) {
  TDisplayList out;
  for (const std::string& r : list.Records()) {
    const ParsedRecord p = ParseDisplayRecord(r);
    switch (p.code) {
      case dlLine: {
        const auto f = r.find(';', r.find(';', r.find(';') + 1) + 1);  // after x1;y1
        out.push_back(BlankReals("1;" + r.substr(2, f - 2), 2));
        out.push_back(BlankReals("2;" + r.substr(f + 1), 2));
        break;
      }
      case dlText:
        out.push_back(BlankReals(r, 2));
        break;
      default:
        out.push_back(BlankReals(r, p.reals));
        break;
    }
  }
  return out;
}

QImage Picture(TGraphWindow& w) {
  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QtGraphCanvas canvas(&picture);
  w.Replay(canvas, nullptr);
  return picture;
}

class ReplayPictureTest : public ProjectWindowTest {
 protected:
  // The list just drawn: parsed as its text reads, and its picture as the reference's.
  void ExpectSamePicture(const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(DisplayList->empty());
    ExpectParsedAsText(*DisplayList);
    // Each rendering starts from the view the one before left, the same for both.
    Picture(win);
    const TDisplayList drawn = *DisplayList;
    *DisplayList = FromText(drawn);
    const QImage reference = Picture(win);
    *DisplayList = drawn;
    const QImage picture = Picture(win);
    EXPECT_TRUE(picture == reference);
    ++compared;
  }

  int compared = 0;
};

TEST_F(ReplayPictureTest, EveryDrawingOfTheExamplePairs) {
  for (const char* stem : {"SCHRAEG", "GERADE", "INNEN"}) {
    ASSERT_EQ(ReadBytes(ShippedBytes(stem)).status, ProjectReadStatus::Ok);
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    for (std::uint16_t gear : {1, 2}) {
      for (std::uint16_t item = kItemTooth; item <= kItemGearPair; ++item) {
        RunFlags.AbortFlag = 0;
        device.ClearDevice();
        ToothFormDrawing(kCadScreen, gear, item, kDirect);
        // The generating tool of an internal gear does not exist.
        if (RunFlags.AbortFlag || DisplayList->empty()) continue;
        ExpectSamePicture(std::string(stem) + " gear " + std::to_string(gear) + " item " +
                          std::to_string(item));
      }
      for (std::uint16_t kind = kMfgFrontView; kind <= kMfgGearDataTest; ++kind) {
        RunFlags.AbortFlag = 0;
        device.ClearDevice();
        ManufacturingDrawing(kCadScreen, gear, kind);
        ExpectSamePicture(std::string(stem) + " gear " + std::to_string(gear) + " kind " +
                          std::to_string(kind));
      }
    }
  }
  EXPECT_GE(compared, 90);
}

// The box of the picture's pixels that are not white.
struct Ink {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int Width() const { return x1 - x0 + 1; }
  int Height() const { return y1 - y0 + 1; }
};
Ink InkOf(const QImage& img) {
  Ink b;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// A turned text (a vertical dimension's, say) is drawn as the file has it: turned about its
// point, its letters running from there in the direction of its angle.
TEST_F(ReplayPictureTest, TurnedTextsRunInTheirDirection) {
  const auto draw = [&](double angle) {
    device.ClearDevice();
    device.Header(0, 0, 160, 120);
    device.SetColor(1);
    device.SetTextStyle(2, angle, 6, 4);
    device.OutTextXY("HHHHHHHH", 80, 60);
    return InkOf(Picture(win));
  };
  const Ink upright = draw(0);
  ASSERT_GT(upright.Width(), 3 * upright.Height());
  // The text's point: the left end of its base line.
  const double px = upright.x0, py = upright.y1 + 1;
  for (const double angle : {90.0, 180.0, 270.0, 450.0, -90.0, 30.0}) {
    SCOPED_TRACE(angle);
    const Ink turned = draw(angle);
    ASSERT_GE(turned.x1, 0);
    const double rad = angle * std::numbers::pi / 180;
    // Turned by a quarter, the letters' run stands upright, as long as it lies when unturned.
    const double quarter = std::fmod(std::abs(angle), 180);
    if (quarter == 90) {
      EXPECT_NEAR(turned.Height(), upright.Width(), 4);
      EXPECT_NEAR(turned.Width(), upright.Height(), 4);
    } else if (quarter == 0) {
      EXPECT_NEAR(turned.Width(), upright.Width(), 4);
    }
    // The middle of the letters lies from the point in the text's direction (y downward).
    const double cx = (turned.x0 + turned.x1) / 2.0 - px, cy = py - (turned.y0 + turned.y1) / 2.0;
    double off = std::atan2(cy, cx) - rad;
    off = std::remainder(off, 2 * std::numbers::pi);
    EXPECT_LT(std::abs(off), 20 * std::numbers::pi / 180) << cx << " " << cy;
    EXPECT_GT(std::hypot(cx, cy), 0.35 * upright.Width());
  }
}

}  // namespace
