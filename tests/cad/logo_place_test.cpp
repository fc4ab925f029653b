// The user's logos on the screen and in the plotting program's file keep their shape and
// stay clear of what the drawings draw: every drawing of the command-line export (1..34)
// of the shipped projects, with a small and a large logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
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

using Point = std::pair<double, double>;

// Whether the line from p to q runs through the inside of box b (touching its edges does
// not count).
bool LineEnters(Point p, Point q, const Box& b) {
  double t0 = 0, t1 = 1;
  const double dx = q.first - p.first, dy = q.second - p.second;
  const auto cut = [&](double num, double den) {  // keeps num + t * den >= 0
    if (den == 0) return num >= 0;
    const double t = -num / den;
    if (den > 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    return true;
  };
  if (!cut(p.first - b.x1, dx) || !cut(b.x2 - p.first, -dx) || !cut(p.second - b.y1, dy) ||
      !cut(b.y2 - p.second, -dy) || t0 > t1)
    return false;
  const double t = (t0 + t1) / 2, x = p.first + t * dx, y = p.second + t * dy;
  return b.x1 < x && x < b.x2 && b.y1 < y && y < b.y2;
}

bool InTriangle(Point a, Point b, Point c, double x, double y) {
  const auto side = [&](Point p, Point q) {
    return (q.first - p.first) * (y - p.second) - (q.second - p.second) * (x - p.first);
  };
  const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

constexpr double kDeg = std::numbers::pi / 180;

// Whether the counter-clockwise arc (centre, radius, start and end in degrees, end after
// start) runs through the inside of box b: an end of it lies inside, or it crosses an edge
// of the box between the edge's ends (a crossing, not a touch, goes in on one side).
bool ArcEnters(double cx, double cy, double r, double start, double end, const Box& b) {
  const auto inside = [&](double x, double y) {
    return b.x1 < x && x < b.x2 && b.y1 < y && y < b.y2;
  };
  const auto on_arc = [&](double x, double y) {
    const double a = std::atan2(y - cy, x - cx) / kDeg;
    return std::fmod(std::fmod(a - start, 360.0) + 360.0, 360.0) <= end - start;
  };
  if (inside(cx + r * std::cos(start * kDeg), cy + r * std::sin(start * kDeg)) ||
      inside(cx + r * std::cos(end * kDeg), cy + r * std::sin(end * kDeg)))
    return true;
  for (const double x : {b.x1, b.x2}) {
    const double d = r * r - (x - cx) * (x - cx);
    if (d <= 0) continue;
    for (const double y : {cy - std::sqrt(d), cy + std::sqrt(d)})
      if (b.y1 < y && y < b.y2 && on_arc(x, y)) return true;
  }
  for (const double y : {b.y1, b.y2}) {
    const double d = r * r - (y - cy) * (y - cy);
    if (d <= 0) continue;
    for (const double x : {cx - std::sqrt(d), cx + std::sqrt(d)})
      if (b.x1 < x && x < b.x2 && on_arc(x, y)) return true;
  }
  return false;
}

// Takes what a drawing draws outside block definitions, as drawn: lines, arcs as arcs,
// filled pieces (texts by their box, solids) as the two triangles 1-2-3 and 2-3-4; and the
// inserts.
class BoxTarget : public CadTarget {
 public:
  struct Inserted {
    std::string name;
    double x, y, sx, sy;
  };
  struct Shape {
    enum Kind : std::uint8_t { Segment, Arc, Filled } kind;
    int layer;
    double p[8];  // a segment's ends; an arc's centre, radius, start and end; four corners
    Box box;      // around what is drawn
  };
  std::vector<Shape> shapes;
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
    Add(Shape::Segment, {x1, y1, x2, y2}, 2);
  }
  void Circle(long double x, long double y, long double r) override { Arc(x, y, 0, 360, r); }
  void Arc(long double x, long double y, long double s, long double e, long double r) override {
    while (e <= s) e += 360;
    if (in_block_) return;
    const double cx = static_cast<double>(x), cy = static_cast<double>(y);
    const double rr = std::fabs(static_cast<double>(r));
    const double a = static_cast<double>(s), b = static_cast<double>(e);
    Shape sh{Shape::Arc, layer_, {cx, cy, rr, a, b}, {}};
    // Its box: its ends and the points of it straight above, below and beside the centre.
    const auto at = [&](double deg) {
      return Point{cx + rr * std::cos(deg * kDeg), cy + rr * std::sin(deg * kDeg)};
    };
    std::vector<Point> p = {at(a), at(b)};
    for (double q = std::ceil(a / 90) * 90; q < b; q += 90) p.push_back(at(q));
    sh.box = BoxAround(p);
    shapes.push_back(sh);
  }
  void Text(std::string_view text, long double x, long double y) override {
    const TCadOutputState& st = CadOutputState;
    const long double w = text.size() * st.TextHeight * st.TextWidthFactor, h = st.TextHeight;
    const long double a = st.TextAngle * std::numbers::pi_v<long double> / 180;
    const long double c = std::cos(a), s = std::sin(a);
    Add(Shape::Filled,
        {x, y, x + w * c, y + w * s, x - h * s, y + h * c, x + w * c - h * s, y + w * s + h * c},
        4);
  }
  void Solid(long double a, long double b, long double c, long double d, long double e,
             long double f, long double g, long double h) override {
    Add(Shape::Filled, {a, b, c, d, e, f, g, h}, 4);
  }
  void Insert(std::string_view name, long double x, long double y, long double, long double sx,
              long double sy) override {
    if (!in_block_)
      inserts.push_back({std::string(name), static_cast<double>(x), static_cast<double>(y),
                         static_cast<double>(sx), static_cast<double>(sy)});
  }
  bool TakesPolylines() const override { return false; }

 private:
  static Box BoxAround(const std::vector<Point>& p) {
    Box b{p[0].first, p[0].second, p[0].first, p[0].second};
    for (const auto& [x, y] : p)
      b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
    return b;
  }
  // The plotter's blocks count where they are inserted.
  void Add(Shape::Kind kind, std::initializer_list<long double> v, int points) {
    if (in_block_) return;
    Shape sh{kind, layer_, {}, {}};
    std::vector<Point> p;
    int i = 0;
    for (const long double x : v) sh.p[i++] = static_cast<double>(x);
    for (int k = 0; k < points; ++k) p.emplace_back(sh.p[2 * k], sh.p[2 * k + 1]);
    sh.box = BoxAround(p);
    shapes.push_back(sh);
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
    CalcMessageList = TCalcMessageList{};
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
    for (const BoxTarget::Shape& d : boxes_.shapes)
      if (d.layer == layer) {
        box = any ? Box{std::min(box.x1, d.box.x1), std::min(box.y1, d.box.y1),
                        std::max(box.x2, d.box.x2), std::max(box.y2, d.box.y2)}
                  : d.box;
        any = true;
      }
    return any;
  }

  static bool OfALogo(const BoxTarget::Shape& sh) {
    return sh.layer == kLogo2Layer || sh.layer == kLogo3Layer || sh.layer == kLogo1Layer;
  }

  // What a logo's box meets, judged by the boxes of what is drawn, the logos aside.
  std::vector<Box> Hits(const Box& logo, const std::vector<BoxTarget::Shape>& shapes) const {
    std::vector<Box> hits;
    for (const BoxTarget::Shape& d : shapes)
      if (!OfALogo(d) && Meet(d.box, logo)) hits.push_back(d.box);
    return hits;
  }

  // What of the drawing (the logos and the layer skipped aside) runs into the inside of a
  // logo's box, judged by what is drawn: lines and arcs as such, texts and solids filled.
  // A thousandth of a millimetre at its edges is left to the reals.
  static int GeometryHits(const Box& logo, const std::vector<BoxTarget::Shape>& shapes,
                          int skip = -1) {
    const Box b{logo.x1 + 1e-3, logo.y1 + 1e-3, logo.x2 - 1e-3, logo.y2 - 1e-3};
    const double cx = (b.x1 + b.x2) / 2, cy = (b.y1 + b.y2) / 2;
    int hits = 0;
    for (const BoxTarget::Shape& sh : shapes) {
      if (OfALogo(sh) || sh.layer == skip || sh.box.x2 < b.x1 || sh.box.x1 > b.x2 ||
          sh.box.y2 < b.y1 || sh.box.y1 > b.y2)
        continue;
      const double* q = sh.p;
      bool hit = false;
      switch (sh.kind) {
        case BoxTarget::Shape::Segment:
          hit = LineEnters({q[0], q[1]}, {q[2], q[3]}, b);
          break;
        case BoxTarget::Shape::Arc:
          hit = ArcEnters(q[0], q[1], q[2], q[3], q[4], b);
          break;
        case BoxTarget::Shape::Filled: {
          const Point p[4] = {{q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, {q[6], q[7]}};
          hit = InTriangle(p[0], p[1], p[2], cx, cy) || InTriangle(p[1], p[2], p[3], cx, cy);
          for (const auto& [i, j] : {std::pair{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}})
            hit = hit || LineEnters(p[i], p[j], b);
          break;
        }
      }
      hits += hit;
    }
    return hits;
  }

  // Whether the message list says that the logo of this file was left out.
  static bool LeftOutMessage(const std::string& file) {
    for (int i = 1; i <= CalcMessageList.Count; ++i)
      if (CalcMessageList.Entries[i] == "Logo " + file + ": kein Platz frei") return true;
    return false;
  }

  // Whether the message list says that the logo of this file was made smaller.
  static bool MadeSmallerMessage(const std::string& file) {
    for (int i = 1; i <= CalcMessageList.Count; ++i)
      if (CalcMessageList.Entries[i].starts_with("Logo verkleinert: " + file + " (")) return true;
    return false;
  }

  TempDir tmp_;
  BoxTarget boxes_;
};

TEST_F(LogoPlaceTest, LogosKeepTheirShapeAndStayClearOfEveryDrawing) {
  const std::pair<double, double> sizes[] = {{40, 12}, {43, 30}};
  int moved = 0, placed_logos = 0, smaller = 0, left_out = 0;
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
        // A sheet logo lies on the sheet, meets nothing drawn (judged by what is drawn) nor
        // the logo placed before it, keeps its shape and at least a quarter of its size.
        const auto judge = [&](const char* name, const Box& b, int skip,
                               const std::vector<Box>& others) {
          SCOPED_TRACE(std::string(name) + " at " + std::to_string(b.x1) + " " +
                       std::to_string(b.y1) + " " + std::to_string(b.x2) + " " +
                       std::to_string(b.y2));
          const double eps = 1e-6 * (w + h);
          EXPECT_TRUE(b.x1 >= sheet.x1 - eps && b.y1 >= sheet.y1 - eps && b.x2 <= sheet.x2 + eps &&
                      b.y2 <= sheet.y2 + eps);
          EXPECT_EQ(GeometryHits(b, screen.shapes, skip), 0);
          for (const Box& o : others) EXPECT_FALSE(Meet(o, b));
          EXPECT_NEAR((b.x2 - b.x1) / (b.y2 - b.y1), lw / lh, 1e-6);
          const double k = (b.x2 - b.x1) / (lw * s);
          EXPECT_GE(k, 0.25 - 1e-9);
          EXPECT_LE(k, 1 + 1e-9);
          // A logo made smaller is said in the message list, one of full size is not.
          EXPECT_EQ(MadeSmallerMessage("$" + std::string(name) + ".dx$"), k < 1 - 1e-9);
          ++placed_logos;
          smaller += k < 1 - 1e-9;
        };

        std::map<int, Box> logo;
        for (const int layer : {kLogo2Layer, kLogo3Layer, kLogo1Layer}) {
          Box b;
          if (!LayerBox(layer, b)) continue;
          logo[layer] = b;
          // One scale: the logo keeps its proportions.
          EXPECT_NEAR((b.x2 - b.x1) / (b.y2 - b.y1), lw / lh, 1e-6) << layer;
        }
        if (screen.shapes.empty()) continue;  // a drawing this gear does not have
        if (logo.contains(kLogo1Layer)) {
          // A sheet with a title block has its logo there, which fits its field (made
          // smaller when it must), and no sheet logos.
          EXPECT_FALSE(logo.contains(kLogo2Layer) || logo.contains(kLogo3Layer));
          EXPECT_TRUE(Hits(logo[kLogo1Layer], screen.shapes).empty());
          continue;
        }
        // Each sheet logo is there, or the message list says it was left out.
        std::vector<Box> on_screen;
        for (const auto& [layer, name, file] : {std::tuple{kLogo2Layer, "LOGO_2", "$LOGO_2.dx$"},
                                                {kLogo3Layer, "LOGO_3", "$LOGO_3.dx$"}}) {
          if (logo.contains(layer)) {
            judge(name, logo[layer], -1, on_screen);
            on_screen.push_back(logo[layer]);
            moved += std::fabs(logo[layer].x1 - (sheet.x2 - 0.09 * 480 * s)) > 1e-6;
          } else {
            EXPECT_TRUE(LeftOutMessage(file)) << name;
            ++left_out;
          }
        }

        // The plotting program's file: the same drawing without the screen's stamp line,
        // the sheet logos inserted with one scale where nothing else is.
        Draw(kCadPlotter, j);
        const BoxTarget plotter = boxes_;
        std::vector<Box> placed;
        for (const BoxTarget::Inserted& i : plotter.inserts) {
          if (i.name != "LOGO_2" && i.name != "LOGO_3") continue;
          EXPECT_DOUBLE_EQ(i.sx, i.sy) << i.name;
          const Box b{i.x, i.y, i.x + lw * i.sx, i.y + lh * i.sy};
          judge(i.name.c_str(), b, kStampLayer, placed);
          EXPECT_EQ(GeometryHits(b, plotter.shapes), 0) << i.name;
          placed.push_back(b);
        }
        EXPECT_EQ(placed.size(), on_screen.size());
      }
    }
  }
  // Every sheet logo was judged, some took another place than their usual one, some were
  // made smaller to keep clear of the drawing.
  EXPECT_GT(placed_logos, 200);
  EXPECT_GT(moved, 0);
  EXPECT_GT(smaller, 0);
  EXPECT_EQ(left_out, 0);
}

}  // namespace
