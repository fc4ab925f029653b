// The user's logos on the screen and in the plotting program's file keep their shape and
// stay clear of what the drawings draw: every drawing of the command-line export (1..34)
// of the shipped projects, with a small and a large logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "base/settings.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/life_diagram.h"
#include "cad/mfg_drawing.h"
#include "cad/tooth_form_drawing.h"
#include "tests/base/temp_dir.h"
#include "tests/cad/project_drawing_fixture.h"

namespace {

struct Box {
  double x1, y1, x2, y2;
};

// Whether the insides overlap; a line (a box of no width or height) meets what it crosses.
bool Meet(const Box& a, const Box& b) {
  const auto over = [](double a1, double a2, double b1, double b2) {
    if (a1 == a2) return b1 < a1 && a1 < b2;
    if (b1 == b2) return a1 < b1 && b1 < a2;
    return std::max(a1, b1) < std::min(a2, b2);
  };
  return over(a.x1, a.x2, b.x1, b.x2) && over(a.y1, a.y2, b.y1, b.y2);
}

// Takes what a drawing draws as boxes by layer (arcs and texts by sampled points), and the
// inserts outside block definitions.
class BoxTarget : public CadTarget {
 public:
  struct Drawn {
    int layer;
    Box box;
  };
  struct Inserted {
    std::string name;
    double x, y, sx, sy;
  };
  std::vector<Drawn> drawn;
  std::vector<Inserted> inserts;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

  void Header(long double a, long double b, long double c, long double d) override {
    xmin = static_cast<double>(a), ymin = static_cast<double>(b);
    xmax = static_cast<double>(c), ymax = static_cast<double>(d);
  }
  void BeginBlock(std::string_view) override { in_block_ = true; }
  void EndBlock() override { in_block_ = false; }
  void EndSection() override { in_block_ = false; }
  void Layer(std::int32_t layer) override { layer_ = layer; }
  void Line(long double x1, long double y1, long double x2, long double y2) override {
    Points({{x1, y1}, {x2, y2}});
  }
  void Circle(long double x, long double y, long double r) override {
    Points({{x - r, y - r}, {x + r, y + r}});
  }
  void Arc(long double x, long double y, long double s, long double e, long double r) override {
    if (e < s) e += 360;
    std::vector<std::pair<long double, long double>> p;
    for (long double a = s;; a += 0.5L) {
      a = std::min(a, e);
      const long double t = a * std::numbers::pi_v<long double> / 180;
      p.emplace_back(x + r * std::cos(t), y + r * std::sin(t));
      if (a >= e) break;
    }
    Points(p);
  }
  void Text(std::string_view text, long double x, long double y) override {
    const TCadOutputState& st = CadOutputState;
    const long double w = text.size() * st.TextHeight * st.TextWidthFactor, h = st.TextHeight;
    const long double a = st.TextAngle * std::numbers::pi_v<long double> / 180;
    const long double c = std::cos(a), s = std::sin(a);
    Points({{x, y}, {x + w * c, y + w * s}, {x - h * s, y + h * c},
            {x + w * c - h * s, y + w * s + h * c}});
  }
  void Solid(long double a, long double b, long double c, long double d, long double e,
             long double f, long double g, long double h) override {
    Points({{a, b}, {c, d}, {e, f}, {g, h}});
  }
  void Insert(std::string_view name, long double x, long double y, long double, long double sx,
              long double sy) override {
    if (!in_block_)
      inserts.push_back({std::string(name), static_cast<double>(x), static_cast<double>(y),
                         static_cast<double>(sx), static_cast<double>(sy)});
  }
  bool TakesPolylines() const override { return false; }

 private:
  void Points(const std::vector<std::pair<long double, long double>>& p) {
    if (in_block_) return;  // the plotter's blocks count where they are inserted
    Box b{static_cast<double>(p[0].first), static_cast<double>(p[0].second),
          static_cast<double>(p[0].first), static_cast<double>(p[0].second)};
    for (const auto& [x, y] : p) {
      b.x1 = std::min(b.x1, static_cast<double>(x)), b.y1 = std::min(b.y1, static_cast<double>(y));
      b.x2 = std::max(b.x2, static_cast<double>(x)), b.y2 = std::max(b.y2, static_cast<double>(y));
    }
    drawn.push_back({layer_, b});
  }
  int layer_ = 0;
  bool in_block_ = false;
};

// A rectangle of w x h at the block's origin, on its own layer.
std::string LogoFile(int layer, double w, double h) {
  const auto line = [&](double x1, double y1, double x2, double y2) {
    return "0\nLINE\n8\n" + std::to_string(layer) + "\n10\n" + std::to_string(x1) + "\n20\n" +
           std::to_string(y1) + "\n11\n" + std::to_string(x2) + "\n21\n" + std::to_string(y2) +
           "\n";
  };
  return line(0, 0, w, 0) + line(w, 0, w, h) + line(w, h, 0, h) + line(0, h, 0, 0) + "0\nEOF\n";
}

constexpr int kLogo2Layer = 201, kLogo3Layer = 202, kLogo1Layer = 203;
constexpr int kStampLayer = 30;  // the screen's stamp line, which the plotter has not

class LogoPlaceTest : public ProjectDrawingTest {
 protected:
  void SetUp() override {
    ProjectDrawingTest::SetUp();
    Directories.TempDir = tmp_.path();
    CadOutputHooks.StartPlotter = nullptr;
    SetCadTargetOverride(&boxes_);
  }

  void Draw(std::uint16_t code, int j) {
    boxes_ = BoxTarget{};
    if (j <= 16)
      ManufacturingDrawing(code, j <= 8 ? 1 : 2, static_cast<std::uint16_t>((j - 1) % 8 + 1));
    else if (j <= 32)
      ToothFormDrawing(code, j <= 24 ? 1 : 2, static_cast<std::uint16_t>((j - 17) % 8 + 1),
                       kDirect);
    else
      ShowLifeDiagram(static_cast<std::uint16_t>(j - 32), code);
    RunFlags.AbortFlag = 0;
  }

  // The box around what was drawn on a layer; false when nothing was.
  bool LayerBox(int layer, Box& box) const {
    bool any = false;
    for (const BoxTarget::Drawn& d : boxes_.drawn)
      if (d.layer == layer) {
        box = any ? Box{std::min(box.x1, d.box.x1), std::min(box.y1, d.box.y1),
                        std::max(box.x2, d.box.x2), std::max(box.y2, d.box.y2)}
                  : d.box;
        any = true;
      }
    return any;
  }

  // What a logo's box meets, but for the logos and the layers skipped.
  std::vector<Box> Hits(const Box& logo, const std::vector<BoxTarget::Drawn>& drawn,
                        int skip = -1) const {
    std::vector<Box> hits;
    for (const BoxTarget::Drawn& d : drawn)
      if (d.layer != kLogo2Layer && d.layer != kLogo3Layer && d.layer != kLogo1Layer &&
          d.layer != skip && Meet(d.box, logo))
        hits.push_back(d.box);
    return hits;
  }

  TempDir tmp_;
  BoxTarget boxes_;
};

TEST_F(LogoPlaceTest, LogosKeepTheirShapeAndStayClearOfEveryDrawing) {
  const std::pair<double, double> sizes[] = {{40, 12}, {43, 30}};
  int moved = 0;
  for (const char* project : {"SCHRAEG", "GERADE", "INNEN"}) {
    Load(project);
    for (const auto& [lw, lh] : sizes) {
      TempDir::Write(tmp_ / "$LOGO_2.dx$", LogoFile(kLogo2Layer, lw, lh));
      TempDir::Write(tmp_ / "$LOGO_3.dx$", LogoFile(kLogo3Layer, lw, lh));
      TempDir::Write(tmp_ / "$logo_1.dx$", LogoFile(kLogo1Layer, lw, lh));
      for (int j = 1; j <= 34; ++j) {
        SCOPED_TRACE(std::string(project) + " /CAD:" + std::to_string(j) + " logo " +
                     std::to_string(lw) + " x " + std::to_string(lh));
        Draw(kCadScreen, j);
        const BoxTarget screen = boxes_;
        const Box sheet{screen.xmin, screen.ymin, screen.xmax, screen.ymax};
        const double w = sheet.x2 - sheet.x1, h = sheet.y2 - sheet.y1;
        const double s = std::min(w / 480, h / 360);
        // The rule's places of the sheet logos, the right corners.
        const std::map<int, std::pair<double, double>> rule = {
            {kLogo2Layer, {sheet.x2 - 0.09 * 480 * s, sheet.y1 + 0.01 * 360 * s}},
            {kLogo3Layer, {sheet.x2 - 0.09 * 480 * s, sheet.y2 - 0.04 * 360 * s}}};
        // A box on the sheet that meets nothing drawn (the logos placed before it aside).
        const auto clear = [&](const Box& b, int skip, const std::vector<Box>& others) {
          return b.x1 >= sheet.x1 && b.y1 >= sheet.y1 && b.x2 <= sheet.x2 && b.y2 <= sheet.y2 &&
                 Hits(b, screen.drawn, skip).empty() &&
                 std::none_of(others.begin(), others.end(),
                              [&](const Box& o) { return Meet(o, b); });
        };
        // Whether a corner of the sheet has room for the logo, a hundredth of the sheet's
        // height from its edges.
        const auto corner_free = [&](int skip, const std::vector<Box>& others) {
          const double m = 0.01 * 360 * s, bw = lw * s, bh = lh * s;
          for (const double x : {sheet.x1 + m, sheet.x2 - m - bw})
            for (const double y : {sheet.y1 + m, sheet.y2 - m - bh})
              if (clear({x, y, x + bw, y + bh}, skip, others)) return true;
          return false;
        };
        // Clear of the drawing; when no corner has room, at the rule's place or clear of the
        // logo placed before.
        const auto judge = [&](int layer, const Box& b, int skip, const std::vector<Box>& others) {
          const bool at_rule = std::fabs(b.x1 - rule.at(layer).first) < 1e-6 &&
                               std::fabs(b.y1 - rule.at(layer).second) < 1e-6;
          const bool off_logos = std::none_of(others.begin(), others.end(),
                                              [&](const Box& o) { return Meet(o, b); });
          EXPECT_TRUE(clear(b, skip, others) ||
                      ((at_rule || off_logos) && !corner_free(skip, others)))
              << "logo on layer " << layer << " at " << b.x1 << " " << b.y1 << " meets "
              << Hits(b, screen.drawn, skip).size() << " entities";
          return at_rule;
        };

        std::map<int, Box> logo;
        for (const int layer : {kLogo2Layer, kLogo3Layer, kLogo1Layer}) {
          Box b;
          if (!LayerBox(layer, b)) continue;
          logo[layer] = b;
          // One scale: the logo keeps its proportions.
          EXPECT_NEAR((b.x2 - b.x1) / (b.y2 - b.y1), lw / lh, 1e-6) << layer;
        }
        if (screen.drawn.empty()) continue;  // a drawing this gear does not have
        // A sheet with a title block has its logo there, the others both sheet logos.
        ASSERT_NE(logo.contains(kLogo1Layer), logo.contains(kLogo2Layer));
        ASSERT_EQ(logo.contains(kLogo2Layer), logo.contains(kLogo3Layer));
        if (logo.contains(kLogo1Layer)) {
          // The title block's logo fits its field, made smaller when it must.
          EXPECT_TRUE(Hits(logo[kLogo1Layer], screen.drawn).empty());
          continue;
        }
        moved += !judge(kLogo2Layer, logo[kLogo2Layer], -1, {});
        moved += !judge(kLogo3Layer, logo[kLogo3Layer], -1, {logo[kLogo2Layer]});
        EXPECT_FALSE(Meet(logo[kLogo2Layer], logo[kLogo3Layer]))
            << logo[kLogo2Layer].x1 << " " << logo[kLogo2Layer].y1 << " / "
            << logo[kLogo3Layer].x1 << " " << logo[kLogo3Layer].y1 << " sheet " << sheet.x1
            << " " << sheet.y1 << " " << sheet.x2 << " " << sheet.y2;

        // The plotting program's file: the same drawing without the screen's stamp line,
        // the sheet logos inserted with one scale where nothing else is.
        Draw(kCadPlotter, j);
        std::vector<Box> placed;
        for (const BoxTarget::Inserted& i : boxes_.inserts) {
          if (i.name != "LOGO_2" && i.name != "LOGO_3") continue;
          EXPECT_DOUBLE_EQ(i.sx, i.sy) << i.name;
          const Box b{i.x, i.y, i.x + lw * i.sx, i.y + lh * i.sy};
          judge(i.name == "LOGO_2" ? kLogo2Layer : kLogo3Layer, b, kStampLayer, placed);
          placed.push_back(b);
        }
        EXPECT_EQ(placed.size(), 2u);
      }
    }
  }
  // The rule's corner is taken in some drawings: the logos did move.
  EXPECT_GT(moved, 0);
}

}  // namespace
