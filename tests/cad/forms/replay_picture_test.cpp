// The screen pictures of every drawing of the example pairs (the tooth-form pictures and the
// manufacturing drawings of both gears), replayed from the list's parsed form, against a
// reference rendering from the text records: every real read again by the general reader
// and every line drawn on its own as pen move and line.
#include <QImage>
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

}  // namespace
