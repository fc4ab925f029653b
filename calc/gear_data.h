// The one gear-pair data set the whole program works on: inputs of the pair and of each
// gear, tool profile, tolerance choices, materials, operating and load-capacity data, the
// load spectrum and planetary values kept with the project, and every calculation result.
//
// Units: lengths mm, angles entered in degrees (the calculation keeps radian copies where
// a field says rad), stresses N/mm², forces N, torques Nm, speeds 1/min, gear deviations µm.
// Per-gear values are indexed 1..2 (gear 1 is the pinion). A negative number of teeth of
// gear 2 marks an internal gear; its reference, tip, root and base diameters then carry the
// sign of z, and the geometry formulas are written for those signed values.
// Texts are fixed-capacity code page 437 strings; flag characters hold 'J' or 'N'. The
// drawing texts per gear (ProjectTexts.DrawingNo ...) live with the project text lines.
//
// The groups are members of GearPairData and are also reachable under their own names
// (GearInput.z[2], GearPairResults.epsAlpha, ...), which is how the calculation, the
// reports, the drawings and the forms address them.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

#include "base/short_string.h"

using Real = long double;

// Two values, one per gear, indexed 1 and 2.
template <class T>
struct PerGear {
  std::array<T, 2> v{};

  T& operator[](int i) {
    assert(i == 1 || i == 2);
    return v[i - 1];
  }
  const T& operator[](int i) const {
    assert(i == 1 || i == 2);
    return v[i - 1];
  }
  void Fill(const T& x) { v.fill(x); }
  bool operator==(const PerGear&) const = default;
};

struct TGearPairInput {
  Real alpha_n = 0;           // normal pressure angle, degree; accepted 5..45
  Real beta = 0;              // helix angle, degree; accepted abs(beta) <= 45
  Real mn = 0;                // normal module
  Real b = 0;                 // common (load-carrying) face width
  Real a = 0;                 // centre distance, 0 = not given; replaced by the working one (Unit1)
  std::uint16_t AaField = 0;  // 1..8 = js4..js11, 9 = allowances entered by hand
  Real Aae = 0, Aai = 0;      // upper / lower centre-distance allowance
  Real P = 0;                 // nominal power, kW
  Real n1 = 0;                // speed of gear 1, 1/min
  Real KAH = 0, KAF = 0;      // application factor flank / root
  Real nu50 = 0;              // oil viscosity at 50 °C, mm²/s
  Real l = 0;                 // bearing distance of the pinion shaft
  Real s = 0;                 // offset of the pinion between the bearings
  Real dsh = 0;               // shaft diameter of the pinion
  std::uint16_t ContactPattern = 0;
  std::uint16_t BearingArrangement = 0;
  char Crowning = 'N';
  char RunningIn = 'N';
  char EndRelief = 'N';
  char DoubleHelical = 'N';
  char SupportEffect = 'N';
  char HelixCorrection = 'N';
  // Which drive value the speed/torque/power form computes: 1 speed, 2 torque, 3 power.
  // Kept for that form only; not stored in the project file.
  std::uint16_t DriveValueMode = 2;

  bool operator==(const TGearPairInput&) const = default;
};

struct TGearInput {
  PerGear<std::int32_t> z;  // abs(z) >= 2; z2 < 0 internal gear; z1 + z2 = 0 clutch toothing
  PerGear<Real> x;          // profile shift coefficient
  PerGear<Real> b;          // face width; raised to GearPairInput.b when smaller
  PerGear<Real> da;         // tip diameter (with tip shortening); input or result
  PerGear<Real> kmn;        // tip shortening; input or result
  PerGear<Real> c;          // tip clearance; input or result
  PerGear<std::uint16_t> ToolPreset;  // 1, 2 DIN 867, 3 protuberance, 4 entered
  PerGear<Real> hfP0_mn;              // dedendum factor of the tool (= addendum factor of the gear)
  PerGear<Real> haP0_mn;              // addendum factor of the tool
  PerGear<Real> rhoaP0_mn;            // tip radius factor of the tool
  PerGear<Real> rhofP0_mn;            // root fillet radius factor of the tool
  PerGear<Real> prP0_mn;              // protuberance factor
  PerGear<Real> alprP0;               // protuberance angle, degree
  PerGear<Real> hFfP0_mn;             // height factor of the chamfer (tip-relief) flank of the tool
  PerGear<Real> alkP0;                // profile angle of the chamfer flank, degree; 0 = alpha_n
  PerGear<std::int32_t> Quality;      // 1..12
  PerGear<std::uint16_t> AsneSeries;  // DIN 3967 upper deviation series 1..11 = a..h
  PerGear<std::uint16_t> TsnSeries;   // DIN 3967 tolerance series 1..10 = 21..30; 11 entered
  PerGear<Real> Asne, Asni;           // upper / lower tooth-thickness deviation
  PerGear<Real> q;                    // machining allowance per flank for pre-machining
  PerGear<Real> Aq;                   // tolerance of the machining allowance
  PerGear<std::int32_t> k;            // number of teeth spanned; 0 = proposal
  PerGear<Real> Dm;                   // ball and pin diameter
  PerGear<Real> di;                   // inner diameter of the gear body; 0 = solid
  PerGear<Real> RzZ, RzY;             // mean peak-to-valley roughness of flank and root, µm
  PerGear<Real> e;                    // tooth engagements per revolution
  PerGear<Real> Np;                   // load cycles per period
  PerGear<ShortString<60>> ToothCorrection;  // free text on tooth correction and tip relief

  bool operator==(const TGearInput&) const = default;
};

struct TMaterialData {
  PerGear<ShortString<12>> MaterialName;
  PerGear<std::uint16_t> MaterialType;   // material class, selects the life lines
  PerGear<std::uint16_t> HeatTreatment;  // 0..7, see HeatTreatmentName
  PerGear<Real> rho;                     // density, kg/dm³
  PerGear<Real> E;                       // modulus of elasticity
  PerGear<Real> nu;                      // Poisson ratio
  PerGear<Real> SigmaHlim;               // endurance limit for contact stress
  PerGear<Real> SigmaFE;                 // tooth-root basic strength
  PerGear<Real> HB;                      // Brinell hardness

  bool operator==(const TMaterialData&) const = default;
};

// Influence factors of the load capacity: computed for methods 1 and 2, entered for 3.
struct TStrengthFactors {
  Real Kv = 0;
  Real KHbeta = 0, KFbeta = 0;
  Real KHalpha = 0, KFalpha = 0;
  Real ZH = 0;
  Real ZB = 0;
  Real ZE = 0;  // (N/mm²)^1/2; always computed
  Real Zeps = 0, Zbeta = 0;
  Real Ybeta = 0;
  PerGear<Real> ZL, Zv, ZR;  // start 1
  PerGear<Real> ZW, ZX;
  PerGear<Real> YF, YS;
  PerGear<Real> YdrelT, YRrelT, YX;
  PerGear<Real> YA;  // start 1

  bool operator==(const TStrengthFactors&) const = default;
};

struct TLoadLevel {
  Real Value1 = 0;
  Real Value2 = 0;
  bool operator==(const TLoadLevel&) const = default;
};

// Kept with the project; no calculation reads it.
struct TLoadSpectrum {
  static constexpr int kMaxLevels = 128;
  std::int32_t SpectrumKind = 1;
  std::int32_t SpectrumCount = 0;                   // n, 0..128
  std::array<TLoadLevel, kMaxLevels + 1> Levels{};  // 1..n used

  bool operator==(const TLoadSpectrum&) const = default;
};

// Kept with the project; the planet count is what the drawings use.
struct TPlanetaryData {
  std::int32_t PlanetCount = 3;
  std::array<std::int32_t, 3> IntValues{19, 38, -134};
  std::array<Real, 3> RealValues{};

  bool operator==(const TPlanetaryData&) const = default;
};

struct TGearResults {
  PerGear<Real> d;             // reference diameter mt·z
  PerGear<Real> zn, dn;        // virtual number of teeth and virtual reference diameter
  PerGear<Real> dw;            // working pitch diameter
  PerGear<Real> db;            // base diameter
  PerGear<Real> df;            // root diameter at the largest pre-machining profile shift
  PerGear<Real> df_xeminq;     // root diameter at the smallest pre-machining profile shift
  PerGear<Real> da0;           // tip diameter without tip shortening
  PerGear<Real> daTheor;       // d + 2(x·mn + hfP0)
  PerGear<Real> dm;            // (da0 + df)/2
  PerGear<Real> h;             // tooth height
  PerGear<Real> xminUndercut;  // smallest profile shift free of practical undercut
  PerGear<Real> haP0, hfP0, rhoaP0, rhofP0, prP0, hFfP0;  // tool dimensions, factor × mn
  PerGear<Real> xemax, xemin;                             // generating profile shift, finished
  PerGear<Real> xemaxq, xeminq;                           // generating profile shift, pre-machined
  PerGear<Real> Tsn;                                      // tooth-thickness tolerance
  PerGear<Real> snTheor, snMax, snMin;  // normal tooth thickness at x, xemax, xemin
  PerGear<Real> st, stMax, stMin;       // transverse tooth thickness
  PerGear<Real> et, en;                 // transverse and normal space width
  PerGear<Real> dFa, dFaQ;              // tip form diameter (largest / smallest pre-machining)
  PerGear<Real> satChamfer;           // transverse thickness where chamfer flank and involute meet
  PerGear<Real> alphaA;               // transverse pressure angle at the tip, rad
  PerGear<Real> sat, satMax, satMin;  // transverse tip thickness
  PerGear<Real> san, sanMax, sanMin;  // normal tip thickness
  PerGear<Real> stw;                  // transverse tooth thickness on the working pitch circle
  PerGear<Real> psiW;                 // tooth angle on the working pitch circle, rad
  PerGear<Real> dRootFillet;          // max(db, df + 2·rhoaP0·(1 - sin alpha_n))
  PerGear<Real> dNa;                  // active tip diameter
  PerGear<Real> dNf;                  // active root diameter
  PerGear<Real> epsTip;               // share of epsAlpha from the tip of this gear
  PerGear<Real> zetaA, zetaF;         // specific sliding at the tip / lowest contact point
  // DIN 3961/3962 deviations, µm.
  PerGear<Real> ff, fHalpha, Ff, fp, fu, Fp, Fpk, Fr, Rs, Fbeta, fHbeta, fbetaf;
  PerGear<Real> Fi2, fi2, Fi1, fi1;  // Fi'', fi'', Fi', fi'
  // Load capacity.
  PerGear<Real> n;                 // speeds; n[1] = GearPairInput.n1
  PerGear<Real> T;                 // nominal torques
  PerGear<Real> nres;              // resonance speeds
  PerGear<Real> SigmaHB, SigmaHG;  // contact stress at the single contact point, permissible
  PerGear<Real> SigmaF, SigmaFG;   // root stress, permissible
  PerGear<Real> SH, SF;            // safeties against pitting and tooth-root fatigue
  PerGear<Real> tH1, tH2, tF;      // lives, h; 0 = endurance

  bool operator==(const TGearResults&) const = default;
};

struct TTestDimensions {
  PerGear<Real> W, W_xemax, W_xemin, W_xemaxq, W_xeminq;            // span widths
  PerGear<Real> MdK, MdK_xemax, MdK_xemin, MdK_xemaxq, MdK_xeminq;  // over balls
  PerGear<Real> MdR, MdR_xemax, MdR_xemin, MdR_xemaxq, MdR_xeminq;  // over pins

  bool operator==(const TTestDimensions&) const = default;
};

struct TGearPairResults {
  Real alphaRad = 0, betaRad = 0;  // alpha_n and beta, rad
  Real mt = 0;                     // transverse module
  Real Pn = 0;                     // normal diametral pitch 25.4/mn, 1/in
  Real alphaT = 0;                 // transverse pressure angle, rad
  Real zminTheor = 0, zminPract = 0;
  Real xSum = 0;        // profile-shift sum that the entered centre distance needs
  Real a0 = 0;          // reference centre distance
  Real alphaWt = 0;     // working transverse pressure angle, rad
  Real invAlphaWt = 0;  // involute of alphaWt from x1 + x2
  Real betaB = 0;       // base helix angle, rad
  Real cos2BetaB = 0;
  Real jtmin = 0, jtmax = 0;                       // theoretical circumferential backlash
  ShortString<4> AaText;                           // "js 4" ... "js11", empty for hand entry
  Real pn = 0, pt = 0, pbt = 0, pet = 0, pen = 0;  // pitches
  Real epsAlpha = 0, epsBeta = 0, epsGamma = 0;    // contact ratios
  Real gAlpha = 0;                                 // length of path of contact
  Real u = 1;                                      // gear ratio z2/z1
  Real InterferenceY = 0;                          // tip interference measure of an internal pair
  Real fHbeta5 = 0;  // quality-5 value of fHbeta of the last gear calculated, µm
  // Load capacity.
  Real Ft = 0, Ftw = 0, Fxw = 0, Frw = 0, Fnw = 0;
  Real v = 0;                   // pitch line velocity, m/s
  Real HBmin = 740;             // smaller Brinell hardness of the pair
  Real cPrime = 0, cgamma = 0;  // single and mean mesh stiffness, N/(mm·µm)
  Real mred = 0;                // reduced mass, kg/mm
  Real nbez = 0;                // reference speed n1/nres1
  Real SigmaHC = 0;             // contact stress at the pitch point
  Real Yeps = 0;                // contact ratio factor of the root stress

  bool operator==(const TGearPairResults&) const = default;
};

struct TCadDrawingData {
  PerGear<Real> xee;  // profile shift of the drawn involute
  PerGear<Real> xeh;  // profile shift of the generated fillet
  PerGear<Real> CadSn, CadDf, CadDw;
  Real CadCentreDistance = 0;
  Real ToothAngleW1 = 0;  // degree
  std::int32_t PlanetCount = 3;

  bool operator==(const TCadDrawingData&) const = default;
};

// How finely the tooth-form pictures are drawn and what they show. Kept with the data set
// for the whole run: not in the project file, and no calculation touches it.
struct TGearGraphicsSettings {
  std::int32_t InvolutePoints = 20;      // points per involute flank, 1..256
  std::int32_t EnvelopesInternal = 200;  // pinion positions of an internal gear's envelope
  std::int32_t EnvelopesExternal = 30;   // tool positions per half of an external envelope
  std::int32_t FilletResolution = 30;    // steps of the true root fillet, 2..200
  std::uint8_t DrawRootFillet = 0;       // the true fillet instead of the arc approximation
  std::uint16_t DrawingMode = 2;         // 1 tooth form only, 2 with the main diameters
  std::uint16_t Constellation = 1;       // planetary picture: 1 gear 2 is the sun, 2 gear 1

  bool operator==(const TGearGraphicsSettings&) const = default;
};

struct TGearPairData {
  TGearPairInput GearPairInput;
  TGearInput GearInput;
  PerGear<std::uint16_t> TipInputMode;       // 1 tip clearance c, 2 tip shortening kmn, 3 da
  PerGear<ShortString<10>> ToolProfileName;  // "Normal", "Protub." or empty
  PerGear<std::uint16_t> HelixDirection;     // 1 rechtssteigend, 2 linkssteigend, 3 frei;
                                             // [1] input (the forms' flank direction), [2] derived
  PerGear<std::uint8_t> ChamferFlank;        // the tool has a chamfer flank
  std::uint16_t StrengthMethod = 2;          // 1 DIN 3990 T1-3, 2 DIN 3990 T41, 3 entered
  TMaterialData MaterialData;
  PerGear<std::uint16_t> MaterialRecNo;  // record of the material database
  TStrengthFactors StrengthFactors;
  TLoadSpectrum LoadSpectrum;
  TPlanetaryData PlanetaryData;
  TGearResults GearResults;
  PerGear<ShortString<8>> ToleranceText;  // quality and tolerance designation
  std::int32_t MaxQuality = 0;
  TTestDimensions TestDimensions;
  TGearPairResults GearPairResults;
  TCadDrawingData CadDrawingData;
  TGearGraphicsSettings GearGraphicsSettings;
  // The first line an older project file lacked, whose values took their start values
  // when the project was read from it; 0 for a project read whole or not read at all.
  std::int32_t CompletedFromLine = 0;

  bool operator==(const TGearPairData&) const = default;
};

// Switches of the load capacity, true when the matching GearPairInput character is 'J' or
// 'Y'. Kept apart from the data set: they follow the inputs, they are not inputs.
struct TStrengthSwitches {
  std::uint8_t CrowningOn = 0;
  std::uint8_t RunningInOn = 0;
  std::uint8_t EndReliefOn = 0;
  std::uint8_t DoubleHelicalOn = 0;
  std::uint8_t SupportEffectOn = 0;
  std::uint8_t HelixCorrectionOn = 0;
};

// Names of HelixDirection 1..3, shared by the reports and the drawings.
inline constexpr std::array<std::string_view, 3> HelixDirectionNames = {"rechtssteigend",
                                                                        "linkssteigend", "frei"};

extern TGearPairData GearPairData;
extern TStrengthSwitches StrengthSwitches;

// The groups under their own names.
inline TGearPairInput& GearPairInput = GearPairData.GearPairInput;
inline TGearInput& GearInput = GearPairData.GearInput;
inline PerGear<std::uint16_t>& TipInputMode = GearPairData.TipInputMode;
inline PerGear<ShortString<10>>& ToolProfileName = GearPairData.ToolProfileName;
inline PerGear<std::uint16_t>& HelixDirection = GearPairData.HelixDirection;
inline PerGear<std::uint8_t>& ChamferFlank = GearPairData.ChamferFlank;
inline std::uint16_t& StrengthMethod = GearPairData.StrengthMethod;
inline TMaterialData& MaterialData = GearPairData.MaterialData;
inline PerGear<std::uint16_t>& MaterialRecNo = GearPairData.MaterialRecNo;
inline TStrengthFactors& StrengthFactors = GearPairData.StrengthFactors;
inline TLoadSpectrum& LoadSpectrum = GearPairData.LoadSpectrum;
inline TPlanetaryData& PlanetaryData = GearPairData.PlanetaryData;
inline TGearResults& GearResults = GearPairData.GearResults;
inline PerGear<ShortString<8>>& ToleranceText = GearPairData.ToleranceText;
inline std::int32_t& MaxQuality = GearPairData.MaxQuality;
inline TTestDimensions& TestDimensions = GearPairData.TestDimensions;
inline TGearPairResults& GearPairResults = GearPairData.GearPairResults;
inline TCadDrawingData& CadDrawingData = GearPairData.CadDrawingData;
inline TGearGraphicsSettings& GearGraphicsSettings = GearPairData.GearGraphicsSettings;
inline std::uint8_t& CrowningOn = StrengthSwitches.CrowningOn;
inline std::uint8_t& RunningInOn = StrengthSwitches.RunningInOn;
inline std::uint8_t& EndReliefOn = StrengthSwitches.EndReliefOn;
inline std::uint8_t& DoubleHelicalOn = StrengthSwitches.DoubleHelicalOn;
inline std::uint8_t& SupportEffectOn = StrengthSwitches.SupportEffectOn;
inline std::uint8_t& HelixCorrectionOn = StrengthSwitches.HelixCorrectionOn;

// z1 + z2, taken in 64 bits: no pair of typed tooth counts overflows it.
inline std::int64_t ToothSum() {
  return static_cast<std::int64_t>(GearInput.z[1]) + GearInput.z[2];
}

// Names of the heat treatments 0..7 as the reports print them (code page 437); "" outside.
std::string_view HeatTreatmentName(int index);

// Material and operating defaults (module start).
void SetMaterialDefaults();
// Clears every input and result and sets the standard values.
void ResetGearPairData();
// Module start of the data set: ResetGearPairData, then the example pair.
void InitGearPairDefaults();
// Module start of this block (after InitSharedState): SetMaterialDefaults, then
// InitGearPairDefaults. Reads no file.
void InitGearPairModule();
// Program identity of this product and the first project text line (main window start).
void SetProductIdentity();
// The strength switches from the GearPairInput characters; run before the geometry and the
// load capacity read them.
void SetStrengthSwitches();
