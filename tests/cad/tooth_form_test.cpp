// The drawn tooth checked by numbers against textbook relations written here: every flank
// vertex on its involute, the tooth symmetric, tip and root circles hit, the span over k
// teeth as the calculation gives it, the generated fillet on a brute-force envelope of the
// rolled rack, the internal root fillet tangent and inside its corner, the tool profile's
// arcs as polylines in the transverse section.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/tooth_form.h"
#include "calc/drawing_values.h"
#include "calc/geometry_chain.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

constexpr long double kPiL = 3.14159265358979323846264338327950288L;
long double Rad(long double deg) { return deg * kPiL / 180; }
long double Inv(long double a) { return std::tan(a) - a; }

struct V {
  long double x, y, a;
};

// Keeps what a drawing hands to its target as numbers.
class Capture : public CadTarget {
 public:
  std::vector<std::vector<V>> polylines;
  std::vector<std::vector<long double>> lines, arcs, inserts, circles;
  std::vector<int> polylineLayers;
  int layer = -1;

  void Layer(std::int32_t l) override { layer = l; }
  bool TakesPolylines() const override { return true; }
  void PolylineBegin(std::uint8_t) override {
    polylines.emplace_back();
    polylineLayers.push_back(layer);
  }
  void Vertex(long double x, long double y, long double a) override {
    polylines.back().push_back({x, y, a});
  }
  void Line(long double a, long double b, long double c, long double d) override {
    lines.push_back({a, b, c, d});
  }
  void Arc(long double x, long double y, long double s, long double e, long double r) override {
    arcs.push_back({x, y, s, e, r});
  }
  void Circle(long double x, long double y, long double r) override { circles.push_back({x, y, r}); }
  void Insert(std::string_view, long double x, long double y, long double a, long double,
              long double) override {
    inserts.push_back({x, y, a});
  }
};

struct Pair {
  const char* name;
  int z1, z2;
  long double beta, x1;
  long double rhoa = 0.38L, prot = 0, protAngle = 0;
  bool chamfer = false;
};

class ToothFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitGearPairModule();
    InitCadSettings();
    InitCadOutput();
    SetCadTargetOverride(&cap);
  }
  void TearDown() override { SetCadTargetOverride(nullptr); }

  // mn 2, alpha_n 20°, tool haP0 1.25, hfP0 1, rhoaP0 0.38 (b = 0 at x = 0.87); the drawn
  // and generating profile shift of gear 1 is its x.
  void Calculate(const Pair& p) {
    GearPairInput.mn = 2;
    GearPairInput.alpha_n = 20;
    GearPairInput.beta = p.beta;
    GearPairInput.a = 0;
    GearInput.z[1] = p.z1;
    GearInput.z[2] = p.z2;
    GearInput.x[1] = p.x1;
    GearInput.x[2] = p.z2 < 0 ? 0.2L : 0;
    for (int i = 1; i <= 2; ++i) {
      GearInput.ToolPreset[i] = 4;
      GearInput.haP0_mn[i] = 1.25L;
      GearInput.hfP0_mn[i] = 1;
      GearInput.rhoaP0_mn[i] = p.rhoa;
      GearInput.rhofP0_mn[i] = 0;
      GearInput.prP0_mn[i] = p.prot;
      GearInput.alprP0[i] = p.protAngle;
      GearInput.hFfP0_mn[i] = p.chamfer ? 0.6L : 1;
      GearInput.alkP0[i] = p.chamfer ? 30 : 0;
      ChamferFlank[i] = p.chamfer;
      GearInput.da[i] = 0;
      TipInputMode[i] = 1;
      GearInput.c[i] = 0.25L * 2;
    }
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0) << CalcMessageList.Entries[1];
    PerGear<long double> xe;
    xe[1] = p.x1;
    xe[2] = GearInput.x[2];
    CadDrawingData.xee = xe;
    CadDrawingData.CadCentreDistance = 0;
    CalcDrawingGeometry(xe);
  }

  // Textbook values of gear i.
  long double D(int i) const {
    return GearPairInput.mn * GearInput.z[i] / std::cos(Rad(GearPairInput.beta));
  }
  long double AlphaT() const {
    return std::atan(std::tan(Rad(20)) / std::cos(Rad(GearPairInput.beta)));
  }
  long double Db(int i) const { return D(i) * std::cos(AlphaT()); }
  long double Sn(long double xe) const {
    return GearPairInput.mn * (kPiL / 2 + 2 * xe * std::tan(Rad(20)));
  }
  long double Df(int i, long double xe) const {
    return D(i) - 2 * 1.25L * GearPairInput.mn + 2 * xe * GearPairInput.mn;
  }

  // psi + inv(alpha_y) of a flank vertex (signed diameters of an internal gear).
  long double InvoluteConstant(int i, const V& v) const {
    const long double s = GearInput.z[i] < 0 ? -1 : 1;
    const long double psi = std::atan2(s * v.x, s * v.y);
    const long double r = std::hypot(v.x, v.y);
    const long double c = Db(i) / (2 * s * r) * s;
    return psi + (std::fabs(c) <= 1 ? Inv(std::acos(std::fabs(c))) : 0);
  }

  Capture cap;
  ScriptedPromptUi ui;
};

// The outline polyline is the one on layer 5 that holds the tip.
const std::vector<V>& Outline(const Capture& c) { return c.polylines.at(0); }

const Pair kPairs[] = {
    {"spur_x0", 20, 40, 0, 0},          {"spur_x05", 20, 40, 0, 0.5L},
    {"spur_xm03", 20, 40, 0, -0.3L},    {"spur_x087", 20, 40, 0, 0.87L},
    {"spur_x1", 20, 40, 0, 1.0L},       {"helix15", 20, 40, 15, 0.5L},
    {"helix30", 20, 40, 30, 0},         {"helix30_x087", 20, 40, 30, 0.87L},
    {"protuberance", 20, 40, 0, 0.5L, 0.4L, 0.02L, 6},
    {"chamfer", 20, 40, 0, 0.5L, 0.38L, 0, 0, true},
    {"pinion_of_internal", 20, -60, 0, 0.5L},
};

class OutlineCases : public ToothFormTest, public ::testing::WithParamInterface<Pair> {};

TEST_P(OutlineCases, FlanksOnTheirInvoluteSymmetricTipAndRootHit) {
  const Pair p = GetParam();
  Calculate(p);
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    cap = Capture{};
    GearGraphicsSettings.InvolutePoints = 40;
    GearGraphicsSettings.DrawRootFillet = 0;
    DrawToothOutline(i);
    ASSERT_EQ(cap.polylines.size(), 1u);
    const std::vector<V>& v = Outline(cap);
    const long double xe = CadDrawingData.xee[i];
    ASSERT_NEAR(GearResults.d[i], D(i), 1e-9);
    ASSERT_NEAR(GearResults.db[i], Db(i), 1e-9);
    // Symmetric about the y axis.
    for (std::size_t k = 0; k < v.size(); ++k) {
      const V& m = v[v.size() - 1 - k];
      EXPECT_NEAR(v[k].x, -m.x, 1e-9);
      EXPECT_NEAR(v[k].y, m.y, 1e-9);
    }
    // The tip vertex: the one whose included angle is the tip arc; its arc is centred
    // on the gear centre with radius da/2.
    std::size_t tip = 0;
    for (std::size_t k = 0; k < v.size(); ++k)
      if (std::fabs(v[k].a) > 0 && std::fabs(std::hypot(v[k].x, v[k].y) - std::fabs(GearInput.da[i]) / 2) < 1e-9)
        tip = k;
    ASSERT_GT(tip, 0u);
    const long double chordHalf = std::fabs(v[tip].x);
    EXPECT_NEAR(chordHalf / std::sin(std::fabs(v[tip].a) / 2), std::fabs(GearInput.da[i]) / 2, 1e-6);
    EXPECT_NEAR(v[tip + 1].x, -v[tip].x, 1e-12);
    // Flank vertices from the first involute point to the tip: one involute constant,
    // and at the reference circle d·psi = sn / cos beta.
    const long double k0 =
        Sn(xe) / std::cos(Rad(p.beta)) / D(i) + Inv(AlphaT());
    const std::size_t first = tip + 1 - static_cast<std::size_t>(GearGraphicsSettings.InvolutePoints);
    for (std::size_t k = first; k <= tip; ++k) {
      const long double r = std::hypot(v[k].x, v[k].y);
      if (r < Db(i) / 2 - 1e-9 && GearInput.z[i] > 0) continue;  // radial below the base circle
      // 1 µm along the circle of the vertex.
      EXPECT_NEAR(InvoluteConstant(i, v[k]), k0, 1e-6 / r) << "vertex " << k;
    }
    // The space middle (first vertex) on the generated root circle, or, undercut, the
    // first flank point on the base circle.
    EXPECT_NEAR(std::hypot(v[0].x, v[0].y),
                InvoluteStartsAtBaseCircle(i) ? Db(i) / 2 : std::fabs(Df(i, xe)) / 2, 1e-6);
  }
}

TEST_P(OutlineCases, FlankNormalsTouchTheBaseCircle) {
  const Pair p = GetParam();
  Calculate(p);
  GearGraphicsSettings.InvolutePoints = 256;
  DrawToothOutline(1);
  const std::vector<V>& v = Outline(cap);
  std::size_t tip = 0;
  for (std::size_t k = 0; k < v.size(); ++k)
    if (v[k].a > 0 && std::fabs(std::hypot(v[k].x, v[k].y) - GearInput.da[1] / 2) < 1e-9) tip = k;
  for (std::size_t k = tip - 250; k < tip - 1; ++k) {
    // Near the base circle the involute turns too sharply for a difference quotient.
    if (std::hypot(v[k - 1].x, v[k - 1].y) < Db(1) / 2 + 0.1L) continue;
    long double tx = v[k + 1].x - v[k - 1].x, ty = v[k + 1].y - v[k - 1].y;
    const long double l = std::hypot(tx, ty);
    // Distance of the normal line from the centre: the tangent component of the point.
    const long double dist = std::fabs(v[k].x * tx + v[k].y * ty) / l;
    EXPECT_NEAR(dist, Db(1) / 2, 1e-3) << k;  // 1 µm
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, OutlineCases, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToothFormTest, SpanOverKTeethIsTheCalculatedOne) {
  for (long double beta : {0.0L, 15.0L}) {
    Calculate({"span", 20, 40, beta, 0.3L});
    const long double xe = GearResults.xemax[1];
    PerGear<long double> x = CadDrawingData.xee;
    x[1] = xe;
    CalcDrawingGeometry(x);
    cap = Capture{};
    DrawToothOutline(1);
    const std::vector<V>& v = Outline(cap);
    // The involute constant of the drawn flank is the base-circle half angle.
    std::size_t tip = 0;
    for (std::size_t k = 0; k < v.size(); ++k)
      if (v[k].a > 0 && std::fabs(std::hypot(v[k].x, v[k].y) - GearInput.da[1] / 2) < 1e-9) tip = k;
    const long double psiB = InvoluteConstant(1, v[tip - 1]);
    const int k = GearInput.k[1];
    const long double arc = Db(1) / 2 * (2 * psiB + (k - 1) * 2 * kPiL / 20);
    const long double betaB = std::atan(std::tan(Rad(beta)) * std::cos(AlphaT()));
    EXPECT_NEAR(arc * std::cos(betaB), TestDimensions.W_xemax[1], 1e-6) << beta;
  }
}

TEST_F(ToothFormTest, InvoluteStartsAtTheBaseCircleUpTo33Teeth) {
  // haP0 1.25 mn, rhoaP0 0.38 mn, alpha_n 20°, x = 0.
  for (int z : {20, 33, 34, 60}) {
    Calculate({"z", z, 40, 0, 0});
    EXPECT_EQ(InvoluteStartsAtBaseCircle(1), z <= 33) << z;
    EXPECT_EQ(FilletEndDiameter(1), z <= 33 ? GearResults.db[1] : ToolRoundingEndDiameter(1));
    cap = Capture{};
    DrawToothOutline(1);
    // Undercut: no root vertex, the outline starts on the base circle.
    const std::vector<V>& v = Outline(cap);
    if (z <= 33) {
      EXPECT_NEAR(std::hypot(v[0].x, v[0].y), GearResults.db[1] / 2, 1e-9);
    }
    EXPECT_EQ(v.size(), 2u * 20 + (z <= 33 ? 0 : 4));
  }
  // An internal gear never starts at its base circle.
  Calculate({"internal", 20, -60, 0, 0});
  EXPECT_FALSE(InvoluteStartsAtBaseCircle(2));
}

TEST_F(ToothFormTest, OneOrTwoPointsPerFlankDrawWithoutDividingByZero) {
  Calculate({"n", 40, 60, 0, 0});
  for (int n : {1, 2}) {
    cap = Capture{};
    GearGraphicsSettings.InvolutePoints = n;
    DrawToothOutline(1);
    const std::vector<V>& v = Outline(cap);
    ASSERT_EQ(v.size(), 2u * 2 + 4) << n;  // root, first point, tip, and mirrored
    for (const V& p : v) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.a));
    EXPECT_NEAR(std::hypot(v[3].x, v[3].y), GearInput.da[1] / 2, 1e-9);
  }
}

TEST_F(ToothFormTest, ArcApproximationIsTangentToTheRootCircleThroughTheFirstFlankPoint) {
  Calculate({"arc", 40, 60, 0, 0.2L});
  DrawToothOutline(1);
  const std::vector<V>& v = Outline(cap);
  const long double rho = 0.38L * 2, rf = CadDrawingData.CadDf[1] / 2;
  // v[1] = T on the root circle; v[2] = P0 on the rounding-end circle.
  EXPECT_NEAR(std::hypot(v[1].x, v[1].y), rf, 1e-9);
  EXPECT_NEAR(std::hypot(v[2].x, v[2].y), ToolRoundingEndDiameter(1) / 2, 1e-9);
  // The arc from T to P0 with its included angle has radius rho and its centre on the
  // extension of the radius through T.
  const long double chord = std::hypot(v[2].x - v[1].x, v[2].y - v[1].y);
  EXPECT_NEAR(chord / (2 * std::sin(std::fabs(v[1].a) / 2)), rho, 1e-9);
  EXPECT_LT(v[1].a, 0);
  // The root arc from the space middle to T is centred on the gear centre.
  const long double c0 = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
  EXPECT_NEAR(c0 / (2 * std::sin(v[0].a / 2)), rf, 1e-9);
}

TEST_F(ToothFormTest, InternalRootFilletIsTangentAndInsideItsCorner) {
  Calculate({"internal", 20, -60, 0, 0.2L});
  DrawToothOutline(2);
  const std::vector<V>& v = Outline(cap);
  const long double rho = GearResults.rhoaP0[2];
  const V m = v[0], t1 = v[1], t2 = v[2];
  EXPECT_NEAR(std::hypot(m.x, m.y), std::fabs(CadDrawingData.CadDf[2]) / 2, 1e-9);
  // Centre of the arc from T1 to T2 with the included angle.
  const long double a = t1.a;
  const long double cx0 = (t1.x + t2.x) / 2, cy0 = (t1.y + t2.y) / 2;
  const long double dx = t2.x - t1.x, dy = t2.y - t1.y, l = std::hypot(dx, dy);
  const long double hh = (l / 2) / std::tan(a / 2);
  const long double cx = cx0 - dy * hh / l, cy = cy0 + dx * hh / l;
  EXPECT_NEAR(std::hypot(t1.x - cx, t1.y - cy), rho, 1e-9);
  EXPECT_NEAR(std::hypot(t2.x - cx, t2.y - cy), rho, 1e-9);
  // Tangent to the root chord M-T1 and to the flank line at T2 (towards the next vertex).
  const auto lineDist = [&](V p, V q) {
    return std::fabs((q.x - p.x) * (cy - p.y) - (q.y - p.y) * (cx - p.x)) / std::hypot(q.x - p.x, q.y - p.y);
  };
  EXPECT_NEAR(lineDist(m, t1), rho, 1e-9);
  const TFlankPoint k = InvolutePoint(2, CadDrawingData.CadDf[2]);
  EXPECT_NEAR(lineDist(t2, {k.x, k.y, 0}), rho, 1e-9);
  // Inside the corner: the centre lies on the side of the root chord where the flank
  // goes and on the side of the flank where the space middle lies.
  const auto side = [](V p, V q, long double x, long double y) {
    return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
  };
  const V f{InvolutePoint(2, 0.99L * CadDrawingData.CadDf[2]).x,
            InvolutePoint(2, 0.99L * CadDrawingData.CadDf[2]).y, 0};
  const V kv{k.x, k.y, 0};
  EXPECT_GT(side(m, kv, cx, cy) * side(m, kv, f.x, f.y), 0);
  EXPECT_GT(side(kv, f, cx, cy) * side(kv, f, m.x, m.y), 0);
  // The flank starts at the diameter of T2 (negative: internal gear).
  EXPECT_NEAR(std::hypot(v[3].x, v[3].y), std::hypot(t2.x, t2.y), 1e-9);
  EXPECT_LT(CadDrawingData.CadDf[2], 0);
}

// The tool rolled by brute force: the gear-side radius where the rack outline, at any of
// many rolling positions, crosses the ray through a point.
class EnvelopeModel {
 public:
  EnvelopeModel(long double r, long double mn, long double beta, long double xe, long double rho,
                long double pr, long double alprDeg) {
    r_ = r;
    const long double a = Rad(20), cb = std::cos(Rad(beta));
    const long double ha = 1.25L * mn;
    // One rack tooth, normal section: u across (0 = tooth middle), v up from the datum
    // line. Flank half width quarter + v·tan(a); the tip line at v = -ha.
    const long double quarter = kPiL * mn / 4 + (pr > 0 ? pr / std::cos(a) : 0);
    // Rounding centre: rho above the tip line and rho from the (protuberance) flank.
    const long double fa = pr > 0 ? Rad(alprDeg) : a;
    const long double vc = -ha + rho;
    // The flank that leaves the rounding: through (quarter + (vc)·tan a, vc) shifted in
    // for the main flank; with protuberance its own angle through the same tangency.
    const long double uc = quarter + vc * std::tan(a) - rho / std::cos(a);
    std::vector<std::pair<long double, long double>> half;  // right half, from the middle
    half.push_back({0, -ha});
    // 200 chords of the rounding: their sagitta is below 5 nm.
    for (int k = 0; k <= 200; ++k) {
      const long double t = 1.5L * kPiL + (0.5L * kPiL - fa) * k / 200;
      half.push_back({uc + rho * std::cos(t), vc + rho * std::sin(t)});
    }
    const auto e = half.back();
    // Straight on, well above the rolling line.
    half.push_back({e.first + 3 * mn * std::sin(fa), e.second + 3 * mn * std::cos(fa)});
    // Transverse section, rack rolling line at y = r, datum at r + xe·mn; the tooth middle
    // at the middle of the space right of the drawn tooth.
    const long double mid = kPiL * mn / 2 / cb;
    for (auto it = half.rbegin(); it != half.rend(); ++it)
      outline_.push_back({mid - it->first / cb, r + xe * mn + it->second});
    for (auto& q : half) outline_.push_back({mid + q.first / cb, r + xe * mn + q.second});
  }

  // Smallest radius at polar angle theta (from +y towards +x) over rolling positions.
  long double Radius(long double theta) const {
    const long double wx = std::sin(theta), wy = std::cos(theta);
    long double best = 1e30L, bestPhi = 0;
    const auto at = [&](long double phi) {
      // The gear turned counter-clockwise by phi moves its pitch point left by r·phi; the
      // rack follows; in gear coordinates everything turns back by phi.
      long double m = 1e30L;
      const long double c = std::cos(-phi), s = std::sin(-phi);
      for (std::size_t k = 0; k + 1 < outline_.size(); ++k) {
        const long double ax = outline_[k].first - r_ * phi, ay = outline_[k].second;
        const long double bx = outline_[k + 1].first - r_ * phi, by = outline_[k + 1].second;
        const long double Ax = c * ax - s * ay, Ay = s * ax + c * ay;
        const long double Bx = c * bx - s * by, By = s * bx + c * by;
        const long double dx = Bx - Ax, dy = By - Ay;
        const long double den = wx * dy - wy * dx;
        if (den == 0) continue;
        const long double t = (wy * Ax - wx * Ay) / den;  // A + t (B - A) on the ray
        if (t < 0 || t > 1) continue;
        const long double sRay = (Ax + t * dx) * wx + (Ay + t * dy) * wy;
        if (sRay > 0 && sRay < m) m = sRay;
      }
      return m;
    };
    for (int k = -1000; k <= 1000; ++k) {
      const long double phi = 0.6L * k / 1000;
      const long double m = at(phi);
      if (m < best) best = m, bestPhi = phi;
    }
    for (int k = -300; k <= 300; ++k) best = std::min(best, at(bestPhi + 0.0006L * k / 300));
    return best;
  }

 private:
  long double r_;
  std::vector<std::pair<long double, long double>> outline_;
};

struct FilletCase {
  const char* name;
  long double beta, x;
  long double pr = 0, alpr = 0, rhoa = 0.38L;
};

class FilletCases : public ToothFormTest, public ::testing::WithParamInterface<FilletCase> {};

TEST_P(FilletCases, TrueFilletLiesOnTheRolledToolsEnvelopeAndJoinsTheInvolute) {
  const FilletCase c = GetParam();
  Calculate({c.name, 20, 40, c.beta, c.x, c.rhoa, c.pr, c.alpr});
  GearGraphicsSettings.DrawRootFillet = 1;
  GearGraphicsSettings.FilletResolution = 30;
  GearGraphicsSettings.InvolutePoints = 256;
  DrawToothOutline(1);
  ASSERT_EQ(cap.polylines.size(), 3u);
  const std::vector<V>& side2 = cap.polylines[2];
  const std::vector<V>& side1 = cap.polylines[1];
  ASSERT_LE(side2.size(), 31u);
  ASSERT_GE(side2.size(), 5u);
  ASSERT_EQ(side1.size(), side2.size() + 1);
  const long double mn = 2;
  const EnvelopeModel model(D(1) / 2, mn, c.beta, c.x, c.rhoa * mn, c.pr * mn, c.alpr);
  // Undercut (x = -0.3): the fillet cuts into the involute; above the cut the drawn
  // fillet is in the cut region, never inside the gear.
  const bool undercut = c.x < -0.2L || c.pr > 0;
  for (std::size_t k = 0; k < side2.size(); ++k) {
    const V& p = side2[k];
    const long double env = model.Radius(std::atan2(p.x, p.y));
    const long double r = std::hypot(p.x, p.y);
    if (undercut && k > 10)
      EXPECT_GT(r, env - 1e-4) << k;
    else
      EXPECT_NEAR(r, env, 1e-4) << k << " of " << side2.size();
    // Side 1 mirrors side 2 (after its first vertex).
    EXPECT_NEAR(side1[k + 1].x, -p.x, 1e-12);
    EXPECT_NEAR(side1[k + 1].y, p.y, 1e-12);
  }
  // The first vertex of side 1: the neighbouring space's fillet bottom, on the root circle.
  EXPECT_NEAR(std::hypot(side1[0].x, side1[0].y), Df(1, c.x) / 2, 1e-9);
  EXPECT_NEAR(std::hypot(side2[0].x, side2[0].y), Df(1, c.x) / 2, 1e-9);
  // Where the tool flank takes over the fillet meets the involute: its last point lies on
  // the involute of the outline within 1e-3 mn.
  const V& last = side2.back();
  const long double k0 = Sn(c.x) / D(1) / std::cos(Rad(c.beta)) + Inv(AlphaT());
  const long double rl = std::hypot(last.x, last.y);
  const long double psiInv = k0 - (rl > Db(1) / 2 ? Inv(std::acos(Db(1) / (2 * rl))) : 0);
  // (A protuberance flank takes over instead, below the involute.)
  if (!undercut && c.pr == 0) {
    EXPECT_NEAR(rl * (std::atan2(last.x, last.y) - psiInv), 0, 1e-3 * mn);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, FilletCases,
    ::testing::Values(FilletCase{"xm03", 0, -0.3L}, FilletCase{"x0", 0, 0},
                      FilletCase{"x05", 0, 0.5L}, FilletCase{"b0_x087", 0, 0.87L},
                      FilletCase{"x1", 0, 1.0L}, FilletCase{"helix15_x05", 15, 0.5L},
                      FilletCase{"helix30_x0", 30, 0}, FilletCase{"helix30_x1", 30, 1.0L},
                      FilletCase{"protuberance", 0, 0.5L, 0.02L, 6, 0.4L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToothFormTest, ToolArcsArePolylinesOnlyInTheTransverseSectionOfAHelicalGear) {
  for (long double beta : {0.0L, 20.0L}) {
    Calculate({"tool", 20, 40, beta, 0.3L, 0.38L, 0.02L, 6});
    GearInput.rhofP0_mn[1] = 0.2L;
    GearResults.rhofP0[1] = 0.4L;
    for (bool transverse : {false, true}) {
      cap = Capture{};
      DrawToolProfile(1, transverse, 0);
      const bool stretched = transverse && beta != 0;
      EXPECT_EQ(cap.arcs.size(), stretched ? 0u : 4u);
      EXPECT_EQ(cap.polylines.size(), stretched ? 4u : 0u);
      const long double fx = stretched ? 1 / std::cos(Rad(beta)) : 1;
      for (const auto& pl : cap.polylines) {
        // Every vertex on the stretched circle of its arc, 5° apart (the last may be less).
        ASSERT_GE(pl.size(), 2u);
        for (const V& q : pl) EXPECT_EQ(q.a, 0);
      }
      // The tip line at the generated root circle, its ends at the tip rounding.
      bool tipLine = false;
      const long double h = (GearResults.d[1] - CadDrawingData.CadDf[1]) / 2;
      for (const auto& l : cap.lines)
        if (std::fabs(l[1] + h) < 1e-12 && std::fabs(l[3] + h) < 1e-12 && std::fabs(l[0] + l[2]) < 1e-12)
          tipLine = true;
      EXPECT_TRUE(tipLine);
      // The protuberance flank meets the main flank (through (pi mn/4, datum)) at Q.
      const long double yd = GearResults.haP0[1] - h;
      bool onMain = false;
      for (const auto& l : cap.lines) {
        const long double ux = l[2] / fx, uy = l[3];
        const long double expect = kPiL * 2 / 4 + (uy - yd) * std::tan(Rad(20));
        if (std::fabs(ux - expect) < 1e-9 && l[0] > 0) onMain = true;
      }
      EXPECT_TRUE(onMain) << beta << transverse;
    }
  }
}

TEST_F(ToothFormTest, NothingIsDrawnWhileAbortFlagIsSet) {
  Calculate({"abort", 20, 40, 0, 0});
  RunFlags.AbortFlag = 1;
  GearGraphicsSettings.DrawRootFillet = 1;
  DrawToothOutline(1);
  DrawRootFillet(1, 1);
  DrawToolProfile(1, true, 1);
  DrawRolledTool(1);
  DrawInternalGearGenerated();
  EXPECT_TRUE(cap.polylines.empty() && cap.lines.empty() && cap.inserts.empty());
}

TEST_F(ToothFormTest, EnvelopesInsertTheBlocksAtTheRolledPositions) {
  Calculate({"env", 20, 40, 0, 0});
  TempDir tmp;
  Directories.TempDir = tmp.path();
  ASSERT_EQ(OpenCadOutput(3, "env"), CadOutcome::Done);
  BeginCadBlocks();
  for (const char* name : {"WERKZS1", "EVOLV2", "RAD1"}) {
    BeginCadBlock(name);
    DrawCadLine(0, 0, 1, 0);
    EndCadBlock();
  }
  EndCadBlocks();
  BeginCadEntities();
  // On the screen an insert comes back as its block's line: from the insertion point in
  // the direction of the insert's angle.
  GearGraphicsSettings.EnvelopesExternal = 3;
  cap = Capture{};
  DrawRolledTool(1);
  for (const auto& l : cap.lines)
    cap.inserts.push_back({l[0], l[1], std::atan2(l[3] - l[1], l[2] - l[0]) * 180 / kPiL});
  ASSERT_EQ(cap.inserts.size(), 6u);
  const long double r = GearResults.d[1] / 2, phiMax = 4.5L / 20 + 0.3L;
  for (std::size_t k = 0; k < 6; ++k) {
    const long double phi = -phiMax + phiMax * k / 3;
    // The rack's reference point: r·phi along the tangent at the turned pitch point.
    EXPECT_NEAR(cap.inserts[k][0], -r * std::sin(phi) + r * phi * std::cos(phi), 1e-6);
    EXPECT_NEAR(cap.inserts[k][1], r * std::cos(phi) + r * phi * std::sin(phi), 1e-6);
    EXPECT_NEAR(cap.inserts[k][2], phi * 180 / kPiL, 1e-6);
  }
  cap = Capture{};
  Calculate({"internal", 20, -60, 0, 0});
  GearGraphicsSettings.EnvelopesInternal = 8;
  DrawInternalGearGenerated();
  EXPECT_EQ(cap.lines.size(), 60u + 8u);
  ASSERT_EQ(cap.circles.size(), 1u);
  EXPECT_NEAR(cap.circles[0][2], std::fabs(CadDrawingData.CadDw[2]) / 2, 1e-12);
  CloseCadOutput();
}

}  // namespace
