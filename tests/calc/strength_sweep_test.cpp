// The whole calculation swept one input at a time (power, speed, face width, viscosity,
// quality and each application factor) over a table of pairs that covers every material
// class, heat treatment and rating method, checked for what an engineer relies on when he
// moves an input: stresses rise and safeties fall with the load, no life rises as its
// safety falls, a life is 0 exactly where the gear is endurance-proof or fails at once, the
// dynamic factor is at least 1 up to the resonance, each safety follows its own application
// factor, and no result jumps where the rating's tables have no step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"

namespace {

struct Material {
  const char* name;
  int type, heat;
  double HB, SigmaHlim, SigmaFE, E, nu, rho;
};

// Values of the shipped material table; class 0 has no record there and rates as steel.
constexpr Material kStructural{"St60-2", 1, 0, 180, 370, 302, 206000, 0.3, 7.85};
constexpr Material kClassZero{"Klasse 0", 0, 0, 200, 450, 330, 206000, 0.3, 7.85};
constexpr Material kCastSteel{"GS-60", 8, 0, 175, 304, 254, 202000, 0.3, 7.8};
constexpr Material kQuenched{"42CrMo4", 3, 1, 300, 787, 642, 206000, 0.3, 7.85};
constexpr Material kCaseHardened{"16MnCr5", 2, 2, 700, 1500, 850, 206000, 0.3, 7.85};
constexpr Material kInduction{"42CrMo4 IH", 3, 3, 550, 1196, 740, 206000, 0.3, 7.85};
constexpr Material kFlame{"41Cr4 FH", 3, 4, 530, 1185, 734, 206000, 0.3, 7.85};
constexpr Material kGasNitrided{"31CrMoV9", 3, 5, 650, 1250, 840, 206000, 0.3, 7.85};
constexpr Material kBathNitrided{"C45 BN", 3, 6, 400, 650, 448, 206000, 0.3, 7.85};
constexpr Material kNitrocarburised{"16MnCr5 NC", 2, 7, 420, 650, 448, 206000, 0.3, 7.85};
constexpr Material kPearliticIron{"GGG-70", 4, 0, 265, 591, 424, 173000, 0.3, 7.1};
constexpr Material kFerriticIron{"GGG-40", 5, 0, 175, 462, 360, 169000, 0.3, 7.1};
constexpr Material kGreyIron{"GG-25", 6, 0, 210, 349, 124, 115000, 0.26, 7.2};
constexpr Material kMalleable{"GTS-55", 7, 0, 200, 417, 292, 175000, 0.3, 7.3};

struct Pair {
  const char* what;
  int method;  // 3: the factors of Teil 41 at the starting point, entered by hand
  double mn;
  int z1, z2;
  double beta, x1, x2, b;
  int quality, pattern;
  Material m1, m2;
  double n1, P, nu50, RzZ;
};

// Each pair starts near its endurance limit, so the sweeps cross SH = 1, the knee of its
// lines and the static points.
const Pair kPairs[] = {
    {"helical, case-hardened, Teil 41", 2, 4, 19, 83, 12, 0.35, 0.05, 60, 6, 0,
     kCaseHardened, kCaseHardened, 1450, 300, 150, 3},
    {"helical, case-hardened, Teil 1 to 3", 1, 4, 19, 83, 12, 0.35, 0.05, 60, 6, 1,
     kCaseHardened, kCaseHardened, 1450, 300, 150, 3},
    {"helical, case-hardened, factors by hand", 3, 4, 19, 83, 12, 0.35, 0.05, 60, 6, 0,
     kCaseHardened, kCaseHardened, 1450, 300, 150, 3},
    {"spur, through-hardened, without contact pattern", 1, 3, 24, 61, 0, 0.25, 0.1, 30, 8, 0,
     kQuenched, kQuenched, 960, 20, 100, 6},
    {"internal, case-hardened pinion, gas-nitrided ring", 2, 2.5, 21, -63, 0, 0.25, 0, 25, 7, 0,
     kCaseHardened, kGasNitrided, 1500, 40, 100, 4},
    {"nitrocarburised pinion, bath-nitrided wheel, smooth flanks, thick oil", 2, 3, 20, 50, 0,
     0.2, 0, 30, 6, 0, kNitrocarburised, kBathNitrided, 300, 3, 680, 1},
    {"induction- on flame-hardened, helix 25°, Teil 1 to 3", 1, 5, 23, 71, 25, 0.2, 0, 80, 7, 1,
     kInduction, kFlame, 1000, 600, 220, 4},
    {"fine module, coarse grade", 2, 0.5, 18, 45, 0, 0.2, 0, 5, 9, 0, kQuenched, kStructural,
     3000, 0.06, 100, 3},
    {"structural steel on cast steel, Teil 1 to 3", 1, 2, 17, 40, 0, 0.3, 0, 20, 9, 1,
     kStructural, kCastSteel, 750, 1.2, 68, 6},
    {"class 0 on pearlitic nodular iron", 2, 4, 25, 75, 0, 0, 0, 40, 8, 0, kClassZero,
     kPearliticIron, 1000, 12, 100, 6},
    {"ferritic nodular on grey iron, Teil 1 to 3", 1, 5, 30, 90, 0, 0, 0, 50, 9, 1,
     kFerriticIron, kGreyIron, 500, 8, 100, 8},
    {"malleable iron on through-hardened steel, factors by hand", 3, 3, 20, 60, 0, 0.2, 0, 30, 8,
     0, kMalleable, kQuenched, 1000, 8, 100, 5},
    {"high speed near the resonance", 2, 2, 25, 31, 15, 0, 0, 30, 5, 0, kCaseHardened,
     kCaseHardened, 8000, 400, 46, 2},
    {"coarse module, Teil 1 to 3", 1, 20, 22, 67, 8, 0.3, 0, 300, 8, 1, kCaseHardened,
     kCaseHardened, 60, 900, 460, 4},
    {"fine helical, case-hardened on through-hardened, Teil 1 to 3", 1, 1, 30, 90, 20, 0, 0, 12,
     7, 1, kCaseHardened, kQuenched, 3000, 4, 100, 2},
    {"nitrocarburised pair, Teil 1 to 3", 1, 2, 30, 60, 0, 0, 0, 20, 6, 1, kNitrocarburised,
     kNitrocarburised, 1500, 2, 320, 1.5},
    {"bath-nitrided pinion in a through-hardened ring, Teil 1 to 3", 1, 2, 18, -54, 0, 0.3, 0,
     20, 7, 1, kBathNitrided, kQuenched, 1500, 3, 100, 4},
    {"flame-hardened pinion on grey iron, factors by hand", 3, 4, 20, 70, 10, 0.3, 0, 40, 8, 0,
     kFlame, kGreyIron, 750, 10, 150, 6},
    {"small pinion with a single-pair factor, Teil 1 to 3", 1, 4, 12, 37, 0, 0.4, 0, 40, 6, 1,
     kCaseHardened, kQuenched, 1000, 30, 150, 3},
    {"gas-nitrided pair, helical, Teil 41", 2, 3, 27, 80, 15, 0.1, 0, 35, 6, 0, kGasNitrided,
     kGasNitrided, 1500, 40, 100, 3},
    {"spur, case-hardened, ground flanks, thick oil", 2, 3, 22, 67, 0, 0.2, 0, 40, 5, 0,
     kCaseHardened, kCaseHardened, 1500, 80, 460, 1.5},
};

void SetMaterial(int i, const Material& m) {
  MaterialData.MaterialName[i] = m.name;
  MaterialData.MaterialType[i] = static_cast<std::uint16_t>(m.type);
  MaterialData.HeatTreatment[i] = static_cast<std::uint16_t>(m.heat);
  MaterialData.HB[i] = m.HB;
  MaterialData.SigmaHlim[i] = m.SigmaHlim;
  MaterialData.SigmaFE[i] = m.SigmaFE;
  MaterialData.E[i] = m.E;
  MaterialData.nu[i] = m.nu;
  MaterialData.rho[i] = m.rho;
}

void SetWidth(double b) {
  GearPairInput.b = b;
  GearInput.b[1] = GearInput.b[2] = b;
}

void SetQuality(double q) { GearInput.Quality[1] = GearInput.Quality[2] = static_cast<int>(q); }

// The pair as a user enters it: centre distance and tips from the profile shifts.
void EnterPair(const Pair& p) {
  InitSharedState();
  InitGearPairModule();
  GearPairInput.mn = p.mn;
  GearPairInput.beta = p.beta;
  GearPairInput.a = 0;
  GearPairInput.n1 = p.n1;
  GearPairInput.P = p.P;
  GearPairInput.nu50 = p.nu50;
  GearPairInput.KAH = GearPairInput.KAF = 1;
  GearPairInput.ContactPattern = static_cast<std::uint16_t>(p.pattern);
  GearInput.z[1] = p.z1;
  GearInput.z[2] = p.z2;
  GearInput.x[1] = p.x1;
  GearInput.x[2] = p.x2;
  SetWidth(p.b);
  SetQuality(p.quality);
  for (int i = 1; i <= 2; ++i) {
    TipInputMode[i] = 2;
    GearInput.kmn[i] = 0;
    GearInput.RzZ[i] = p.RzZ;
    GearInput.RzY[i] = 10;
  }
  SetMaterial(1, p.m1);
  SetMaterial(2, p.m2);
  StrengthMethod = p.method == 3 ? 2 : p.method;
  CalculateAll();
  GearPairInput.l = 2 * std::fabs(GearResults.d[1]);
  StrengthMethod = p.method;
  CalculateAll();
}

// The knee of a gear's pitting line; 0 where the line gives no life at all.
double Knee(int gear) {
  const int heat = MaterialData.HeatTreatment[gear], type = MaterialData.MaterialType[gear];
  if (heat == 7) return 1.1;
  if (type == 6 || heat == 5 || heat == 6) return 1.3;
  if (type == 8) return 0;
  return 1.6;
}

// One rating of a sweep.
struct Point {
  double x = 0;
  bool failed = false;
  std::vector<std::string> fatal;
  double SH[3]{}, SF[3]{}, sigmaH[3]{}, sigmaF[3]{}, tH1[3]{}, tH2[3]{}, tF[3]{}, Zp[3]{};
  double Kv = 0, nbez = 0, v = 0, epsGamma = 0;
};

Point Rate(double x) {
  CalculateAll();
  Point p;
  p.x = x;
  p.failed = RunFlags.CalcErrorFlag != 0;
  for (int k = 1; k <= CalcMessageList.Count; ++k)
    if (CalcMessageList.Entries[k].rfind("Fatal", 0) == 0)
      p.fatal.push_back(CalcMessageList.Entries[k]);
  for (int i = 1; i <= 2; ++i) {
    p.SH[i] = static_cast<double>(GearResults.SH[i]);
    p.SF[i] = static_cast<double>(GearResults.SF[i]);
    p.sigmaH[i] = static_cast<double>(GearResults.SigmaHB[i]);
    p.sigmaF[i] = static_cast<double>(GearResults.SigmaF[i]);
    p.tH1[i] = static_cast<double>(GearResults.tH1[i]);
    p.tH2[i] = static_cast<double>(GearResults.tH2[i]);
    p.tF[i] = static_cast<double>(GearResults.tF[i]);
    p.Zp[i] = static_cast<double>(StrengthFactors.ZL[i] * StrengthFactors.Zv[i] *
                                  StrengthFactors.ZR[i]);
  }
  p.Kv = static_cast<double>(StrengthFactors.Kv);
  p.nbez = static_cast<double>(GearPairResults.nbez);
  p.v = static_cast<double>(GearPairResults.v);
  p.epsGamma = static_cast<double>(GearPairResults.epsGamma);
  return p;
}

enum class Input { Power, Speed, Width, Viscosity, Quality, KAH, KAF };

struct Sweep {
  const char* what;
  Input input;
  std::vector<double> values;  // rising
};

std::vector<double> Geometric(double from, double to, int steps) {
  std::vector<double> v;
  for (int k = 0; k <= steps; ++k) v.push_back(from * std::pow(to / from, double(k) / steps));
  return v;
}

// Application factors 1 .. 3 in steps of 0.05, the other one at 1.5 (exactly on the grid).
std::vector<double> FactorGrid() {
  std::vector<double> v;
  for (int k = 20; k <= 60; ++k) v.push_back(k / 20.0);
  return v;
}

constexpr double kOtherFactor = 1.5;

std::vector<Sweep> SweepsOf(const Pair& p) {
  return {{"power", Input::Power, Geometric(p.P / 30, p.P * 30, 480)},
          {"speed", Input::Speed, Geometric(p.n1 / 20, p.n1 * 20, 300)},
          {"face width", Input::Width, Geometric(p.b / 3, p.b * 2, 160)},
          {"viscosity", Input::Viscosity, Geometric(10, 3000, 60)},
          {"quality", Input::Quality, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
          {"KA H", Input::KAH, FactorGrid()},
          {"KA F", Input::KAF, FactorGrid()}};
}

void SetInput(Input input, double x) {
  switch (input) {
    case Input::Power:
      GearPairInput.P = x;
      break;
    case Input::Speed:
      GearPairInput.n1 = x;
      break;
    case Input::Width:
      SetWidth(x);
      break;
    case Input::Viscosity:
      GearPairInput.nu50 = x;
      break;
    case Input::Quality:
      SetQuality(x);
      break;
    case Input::KAH:
      GearPairInput.KAH = x;
      GearPairInput.KAF = kOtherFactor;
      break;
    case Input::KAF:
      GearPairInput.KAF = x;
      GearPairInput.KAH = kOtherFactor;
      break;
  }
}

// "a life that never rises as its safety falls": endurance (safety >= 1, stored as 0)
// lasts longest.
double Effective(double life, double safety) {
  return safety >= 1 ? std::numeric_limits<double>::infinity() : life;
}

std::string Where(const Point& a, const Point& b) {
  std::ostringstream s;
  s.precision(10);
  s << "between " << a.x << " and " << b.x;
  return s.str();
}

// Ranges whose bounds the rating's tables draw as steps or sharp bends: the speed ranges of
// the dynamic factor (a step where the subcritical range ends at 0.85 of the resonance
// speed, bends at 1.15 and 1.5), its coefficients by total contact ratio, and the speed
// classes of the running-in allowance (Teil 1 to 3).
int KvRange(const Point& p) {
  return p.nbez <= 0.85 ? 0 : p.nbez <= 1.15 ? 1 : p.nbez <= 1.5 ? 2 : 3;
}
int SpeedClass(const Point& p) { return p.v <= 5 ? 0 : p.v <= 10 ? 1 : 2; }
bool SameRanges(const Point& a, const Point& b) {
  return KvRange(a) == KvRange(b) && (a.epsGamma <= 2) == (b.epsGamma <= 2) &&
         (StrengthMethod != 1 || SpeedClass(a) == SpeedClass(b));
}

// A step k whose change stands out from both neighbouring changes in the same direction is a
// jump: a smooth curve changes by nearly the same amount from one small step to the next,
// and a kink (a factor reaching its limit) lies between the changes beside it.
template <class Value>
void ExpectNoJump(const std::vector<Point>& pts, const char* name, Value value) {
  std::vector<double> d;
  for (std::size_t k = 1; k < pts.size(); ++k)
    d.push_back(std::log(value(pts[k])) - std::log(value(pts[k - 1])));
  for (std::size_t k = 1; k + 1 < d.size(); ++k) {
    // pts[k], pts[k + 1] span change d[k]; its neighbours span pts[k - 1 .. k + 2].
    if (!SameRanges(pts[k - 1], pts[k + 2])) continue;
    const double up = std::min(d[k] - d[k - 1], d[k] - d[k + 1]);
    const double down = std::max(d[k] - d[k - 1], d[k] - d[k + 1]);
    const double tolerance = 2e-3 + 0.5 * std::max(std::fabs(d[k - 1]), std::fabs(d[k + 1]));
    EXPECT_TRUE(up <= tolerance && down >= -tolerance)
        << name << " jumps " << Where(pts[k], pts[k + 1]) << ": changes " << d[k - 1] << ", "
        << d[k] << ", " << d[k + 1];
  }
}

// What every rating of every sweep gives.
void ExpectSoundRating(const Pair& pair, const Point& p) {
  ASSERT_FALSE(p.failed) << "at " << p.x << ": " << ::testing::PrintToString(p.fatal);
  EXPECT_TRUE(p.fatal.empty()) << "at " << p.x << ": " << ::testing::PrintToString(p.fatal);
  if (pair.method != 3 && p.nbez <= 1.15) {
    EXPECT_GE(p.Kv, 1) << "at " << p.x << ", n1/nE1 " << p.nbez;
  }
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    for (double t : {p.tH1[i], p.tH2[i], p.tF[i]}) {
      EXPECT_TRUE(std::isfinite(t) && t >= 0) << "at " << p.x;
    }
    const double knee = Knee(i);
    const bool endurance = p.SH[i] >= 1;
    const double staticPoint = p.Zp[i] / p.SH[i];  // q·Zp
    const bool atOnce = !endurance && (knee == 0 || staticPoint >= knee);
    // A point within rounding of the static point may fall on either side.
    if (knee == 0 || std::fabs(staticPoint / knee - 1) > 1e-12) {
      EXPECT_EQ(p.tH1[i] == 0, endurance || atOnce)
          << "at " << p.x << ": SH " << p.SH[i] << " Zp " << p.Zp[i] << " tH1 " << p.tH1[i];
      EXPECT_EQ(p.tH2[i] == 0, endurance || atOnce) << "at " << p.x;
    }
    // Considerable pitting never comes before slight pitting.
    EXPECT_GE(p.tH2[i], p.tH1[i]) << "at " << p.x;
    const bool rootLife = p.SF[i] < 1 && MaterialData.MaterialType[i] != 8;
    EXPECT_EQ(p.tF[i] > 0, rootLife) << "at " << p.x << ": SF " << p.SF[i];
  }
}

void ExpectLivesFollowSafeties(const Point& a, const Point& b, bool sameSpeed) {
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    struct Life {
      const char* name;
      double safetyA, safetyB, lifeA, lifeB;
    };
    const Life lives[] = {{"tH1", a.SH[i], b.SH[i], a.tH1[i], b.tH1[i]},
                          {"tH2", a.SH[i], b.SH[i], a.tH2[i], b.tH2[i]},
                          {"tF", a.SF[i], b.SF[i], a.tF[i], b.tF[i]}};
    for (const Life& l : lives) {
      const double lifeA = Effective(l.lifeA, l.safetyA), lifeB = Effective(l.lifeB, l.safetyB);
      if (l.safetyB < l.safetyA) {
        EXPECT_LE(lifeB, lifeA) << l.name << " rises as its safety falls " << Where(a, b)
                                << ": safety " << l.safetyA << " -> " << l.safetyB;
      }
      // The same speed: the same cycles per hour, so the life follows the safety both ways.
      // (A higher speed rates fewer hours for the same cycles.)
      if (sameSpeed && l.safetyB > l.safetyA) {
        EXPECT_GE(lifeB, lifeA) << l.name << " falls as its safety rises " << Where(a, b)
                                << ": safety " << l.safetyA << " -> " << l.safetyB;
      }
    }
  }
}

// Results of one input's sweep, checked against what that input does.
void ExpectSweep(const Sweep& s, const std::vector<Point>& pts) {
  const bool sameSpeed = s.input != Input::Speed;
  for (std::size_t k = 1; k < pts.size(); ++k) {
    const Point& a = pts[k - 1];
    const Point& b = pts[k];
    ExpectLivesFollowSafeties(a, b, sameSpeed);
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      const double rel = 1e-12;
      switch (s.input) {
        case Input::Power:  // load: stresses rise, safeties fall
          EXPECT_GE(b.sigmaH[i], a.sigmaH[i] * (1 - rel)) << Where(a, b);
          EXPECT_GE(b.sigmaF[i], a.sigmaF[i] * (1 - rel)) << Where(a, b);
          EXPECT_LE(b.SH[i], a.SH[i] * (1 + rel)) << Where(a, b);
          EXPECT_LE(b.SF[i], a.SF[i] * (1 + rel)) << Where(a, b);
          break;
        case Input::KAH:
          EXPECT_GE(b.sigmaH[i], a.sigmaH[i] * (1 - rel)) << Where(a, b);
          EXPECT_LE(b.SH[i], a.SH[i] * (1 + rel)) << Where(a, b);
          break;
        case Input::KAF:
          EXPECT_GE(b.sigmaF[i], a.sigmaF[i] * (1 - rel)) << Where(a, b);
          EXPECT_LE(b.SF[i], a.SF[i] * (1 + rel)) << Where(a, b);
          break;
        case Input::Viscosity:  // the lubricant raises the flank's strength, not the root's
          EXPECT_GE(b.SH[i], a.SH[i] * (1 - rel)) << Where(a, b);
          EXPECT_EQ(b.SF[i], a.SF[i]) << Where(a, b);
          break;
        default:
          break;
      }
    }
  }
  if (s.input == Input::KAH || s.input == Input::KAF) {
    const auto equal = std::find_if(pts.begin(), pts.end(),
                                    [](const Point& p) { return p.x == kOtherFactor; });
    ASSERT_NE(equal, pts.end());
    // The other safety: from the other factor up, this one leaves it as it is where both
    // are equal.
    for (auto p = equal; p != pts.end(); ++p)
      for (int i = 1; i <= 2; ++i) {
        if (s.input == Input::KAH) {
          EXPECT_EQ(p->SF[i], equal->SF[i]) << "KA H " << p->x << ", gear " << i;
        } else {
          EXPECT_EQ(p->SH[i], equal->SH[i]) << "KA F " << p->x << ", gear " << i;
        }
      }
    // Below the other factor this one takes the shared factors at its own value, larger as
    // a rule than the other's own, so the other safety is then no higher than at equal
    // factors. Not quite always: a shared factor can grow with the line load (Teil 1 to 3
    // with a contact pattern corrected for a load; the tip relief term of the dynamic
    // factor under a heavy load). Measured up to 2.5 % higher, allowed up to 5 %.
    for (auto p = pts.begin(); p != equal; ++p)
      for (int i = 1; i <= 2; ++i) {
        if (s.input == Input::KAH) {
          EXPECT_LE(p->SF[i], equal->SF[i] * 1.05) << "KA H " << p->x << ", gear " << i;
        } else {
          EXPECT_LE(p->SH[i], equal->SH[i] * 1.05) << "KA F " << p->x << ", gear " << i;
        }
      }
  }
  if (s.input != Input::Quality) {  // the grades are steps of the tables
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      ExpectNoJump(pts, "SH", [i](const Point& p) { return p.SH[i]; });
      ExpectNoJump(pts, "SF", [i](const Point& p) { return p.SF[i]; });
    }
    ExpectNoJump(pts, "Kv", [](const Point& p) { return p.Kv; });
  }
}

TEST(StrengthSweepTest, EachInputMovesTheRatingAsThePhysicsDoes) {
  int runs = 0, sweeps = 0;
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.what);
    EnterPair(pair);
    ASSERT_FALSE(RunFlags.CalcErrorFlag) << ::testing::PrintToString(CalcMessageList.Entries[1]);
    const TGearPairData start = GearPairData;
    for (const Sweep& s : SweepsOf(pair)) {
      SCOPED_TRACE(s.what);
      std::vector<Point> pts;
      for (double x : s.values) {
        GearPairData = start;
        SetInput(s.input, x);
        pts.push_back(Rate(x));
        ++runs;
        ExpectSoundRating(pair, pts.back());
        if (::testing::Test::HasFatalFailure()) return;
      }
      ++sweeps;
      ExpectSweep(s, pts);
    }
  }
  RecordProperty("pairs", static_cast<int>(std::size(kPairs)));
  RecordProperty("sweeps", sweeps);
  RecordProperty("ratings", runs);
}

}  // namespace
