#include "calc/tolerance_tables.h"

#include <array>
#include <cmath>

#include "base/shared_state.h"

namespace {

// Upper bounds of the ISO 286 size ranges 1..20; range 21 lies above 2500.
constexpr std::array<int, 20> kIsoBounds = {3,   6,   10,  18,  30,  50,   80,   120,  180,  250,
                                            315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500};

// ISO 286 IT4..IT11 per size range, µm.
constexpr std::int32_t kIsoTable[21][8] = {
    {3, 4, 6, 10, 14, 25, 40, 60},           {4, 5, 8, 12, 18, 30, 48, 75},
    {4, 6, 9, 15, 22, 36, 58, 90},           {5, 8, 11, 18, 27, 43, 70, 110},
    {6, 9, 13, 21, 33, 52, 84, 130},         {7, 11, 16, 25, 39, 62, 100, 160},
    {8, 13, 19, 30, 46, 74, 120, 190},       {10, 15, 22, 35, 54, 87, 140, 220},
    {12, 18, 25, 40, 63, 100, 160, 250},     {14, 20, 29, 46, 72, 115, 185, 290},
    {16, 23, 32, 52, 81, 130, 210, 320},     {18, 25, 36, 57, 89, 140, 230, 360},
    {20, 27, 40, 63, 97, 155, 250, 400},     {22, 28, 44, 70, 110, 174, 280, 440},
    {24, 32, 50, 80, 124, 200, 320, 500},    {28, 36, 56, 90, 140, 230, 360, 560},
    {32, 42, 66, 104, 164, 260, 420, 660},   {36, 50, 78, 124, 194, 310, 500, 780},
    {40, 60, 92, 150, 230, 370, 600, 920},   {44, 70, 110, 174, 280, 440, 700, 1100},
    {50, 86, 134, 210, 330, 540, 860, 1350},
};

// Upper bounds (exclusive) of the DIN 3967 diameter ranges 1..11.
constexpr std::array<int, 11> kDinBounds = {10,   50,   125,  280,  560,  1000,
                                            1600, 2500, 4000, 6300, 10001};

// DIN 3967 tooth-thickness tolerance, series 21..30, µm.
constexpr std::int32_t kDinTsn[11][10] = {
    {3, 5, 8, 12, 20, 30, 50, 80, 130, 200},
    {5, 8, 12, 20, 30, 50, 80, 130, 200, 300},
    {6, 10, 16, 25, 40, 60, 100, 160, 250, 400},
    {8, 12, 20, 30, 50, 80, 130, 200, 300, 500},
    {10, 16, 25, 40, 60, 100, 160, 250, 400, 600},
    {12, 20, 30, 50, 80, 130, 200, 300, 500, 800},
    {16, 25, 40, 60, 100, 160, 250, 400, 600, 1000},
    {20, 30, 50, 80, 130, 200, 300, 500, 800, 1300},
    {25, 40, 60, 100, 160, 250, 400, 600, 1000, 1600},
    {30, 50, 80, 130, 200, 300, 500, 800, 1300, 2000},
    {40, 60, 100, 160, 250, 400, 600, 1000, 1600, 2400},
};

// DIN 3967 upper tooth-thickness deviation, series a..h, µm (magnitude).
constexpr std::int32_t kDinAsne[11][11] = {
    {100, 85, 70, 58, 48, 40, 33, 22, 10, 5, 0},
    {135, 110, 95, 75, 65, 54, 44, 30, 14, 7, 0},
    {180, 150, 125, 105, 85, 70, 60, 40, 19, 9, 0},
    {250, 200, 170, 140, 115, 95, 80, 56, 26, 12, 0},
    {330, 280, 230, 190, 155, 130, 110, 75, 35, 17, 0},
    {450, 370, 310, 260, 210, 175, 145, 100, 48, 22, 0},
    {600, 500, 420, 340, 290, 240, 200, 135, 64, 30, 0},
    {820, 680, 560, 460, 390, 320, 270, 180, 85, 41, 0},
    {1100, 920, 760, 620, 520, 430, 360, 250, 115, 56, 0},
    {1500, 1250, 1020, 840, 700, 580, 480, 330, 155, 75, 0},
    {2000, 1650, 1350, 1150, 940, 780, 640, 450, 210, 100, 0},
};

constexpr std::array<std::string_view, 11> kSeriesLetters = {"a", "ab", "b", "bc", "c", "cd",
                                                             "d", "e",  "f", "g",  "h"};
constexpr std::array<std::string_view, 8> kAaTexts = {"js 4", "js 5", "js 6", "js 7",
                                                      "js 8", "js 9", "js10", "js11"};

constexpr std::array<Real, kStandardModuleCount> kModules = {
    0.05L, 0.06L, 0.08L, 0.1L, 0.12L, 0.16L, 0.2L, 0.25L, 0.3L, 0.4L, 0.5L, 0.6L,
    0.7L,  0.8L,  0.9L,  1,    1.25L, 1.5L,  2,    2.5L,  3,    4,    5,    6,
    8,     10,    12,    16,   20,    25,    32,   40,    50,   60};

// Range of the truncated magnitude n: the first k with n < bounds[k-1], else the last+1.
template <std::size_t N>
int RangeOf(Real n, const std::array<int, N>& bounds) {
  for (std::size_t k = 0; k < N; ++k)
    if (n < bounds[k]) return static_cast<int>(k) + 1;
  return static_cast<int>(N) + 1;
}

}  // namespace

// The size is taken without its sign before the small shift that makes every upper bound
// inclusive, so an internal pair (negative centre distance or diameter) falls into the
// same range as the external one of equal size.
int IsoSizeRange(Real a) {
  return RangeOf(std::fabs(std::trunc(std::fabs(a) - 0.01L)), kIsoBounds);
}

std::int32_t IsoTolerance(std::uint16_t grade, Real a) {
  if (grade < 1 || grade > 8) return 0;
  return kIsoTable[IsoSizeRange(a) - 1][grade - 1];
}

int Din3967DiameterRange(Real d) {
  const int r = RangeOf(std::fabs(std::trunc(std::fabs(d) - 0.0001L)), kDinBounds);
  return r > 11 ? 11 : r;
}

std::int32_t Din3967Tolerance(std::uint16_t series, Real d) {
  if (series < 1 || series > 10) return 0;
  return kDinTsn[Din3967DiameterRange(d) - 1][series - 1];
}

std::int32_t Din3967UpperDeviation(std::uint16_t series, Real d) {
  if (series < 1 || series > 11) return 0;
  return kDinAsne[Din3967DiameterRange(d) - 1][series - 1];
}

std::string_view AsneSeriesLetter(int series) {
  if (series < 1 || series > 11) return {};
  return kSeriesLetters[series - 1];
}

std::string_view AaFieldText(int field) {
  if (field < 1 || field > 8) return {};
  return kAaTexts[field - 1];
}

Real StandardModule(int k) { return kModules[k - 1]; }

Real NextStandardModule(std::int32_t mode, Real m) {
  if (RunFlags.AbortFlag) return 0;
  int k = kStandardModuleCount;
  for (int i = 1; i <= kStandardModuleCount; ++i) {
    if (m <= kModules[i - 1] + 0.001L) {
      k = i;
      break;
    }
  }
  const Real t = kModules[k - 1];
  if (std::fabs(t - m) < 1e-5L && mode > 0 && k < kStandardModuleCount) return kModules[k];
  if (mode == -1 && k > 1) return kModules[k - 2];
  return t;
}

void ApplyToolPreset(int i) {
  const Real alpha = GearPairInput.alpha_n;
  auto set = [&](Real hf, Real ha, Real rhoa, Real alpr, Real pr, std::string_view name) {
    GearInput.hfP0_mn[i] = hf;
    GearInput.haP0_mn[i] = ha;
    GearInput.rhoaP0_mn[i] = rhoa;
    GearInput.alprP0[i] = alpr;
    GearInput.prP0_mn[i] = pr;
    GearInput.alkP0[i] = alpha;
    GearInput.hFfP0_mn[i] = hf;
    ToolProfileName[i] = name;
  };
  switch (GearInput.ToolPreset[i]) {
    case 1:
      set(1, 1.25L, 0.25L, 0, 0, "Normal");
      break;
    case 2:
      set(1, 1.25L, 0.375L, 0, 0, "Normal");
      break;
    case 3:
      set(1, 1.4L, 0.4L, 6, 0.02L, "Protub.");
      break;
    case 4:
    case 8:
      ToolProfileName[i] = "";
      break;
    case 5:
    case 9:
      GearInput.alprP0[i] = 0;
      GearInput.prP0_mn[i] = 0;
      ToolProfileName[i] = "Normal";
      break;
    default:
      break;
  }
}
