// Influence factors of the load-capacity rating after DIN 3990 and the Woehler-line lives,
// as functions of plain values. CalcInfluenceFactors (strength.h) feeds them from the data
// set; the life diagrams and the tests call them directly.
//
// Units: lengths mm, deviations µm, stresses N/mm², line loads N/mm, stiffness N/(mm·µm),
// speeds 1/min (v in m/s), viscosity mm²/s. Angles are radians unless a name says Deg.
// Formulas whose arguments can leave their domain hand the "Fehler : " context of the
// formula to the checked mathematics, which adds it to the message list and goes on.
#pragma once

#include <cstdint>

// --- Mesh stiffness (method B) ---

// Reciprocal single stiffness q' of a solid spur pair (mm·µm/N).
long double MeshStiffnessQPrime(long double zn1, long double zn2, long double x1, long double x2);
// Basic rack factor CB of one gear.
long double MeshStiffnessCB(long double haP0_mn, long double alphaNDeg);
// Single stiffness c' = 0.8 / q' · (CB1 + CB2)/2 · cos beta.
long double MeshStiffnessCPrime(long double qPrime, long double CB1, long double CB2,
                                long double betaRad);
// Mean mesh stiffness c gamma = |c' · (0.75·epsAlpha + 0.25)|.
long double MeshStiffnessCGamma(long double cPrime, long double epsAlpha);

// --- Dynamic factor ---

struct TKvCoefficients {
  long double Cv1 = 0, Cv2 = 0, Cv3 = 0, Cv4 = 0, Cv5 = 0, Cv6 = 0, Cv7 = 0;
};
TKvCoefficients CalcKvCoefficients(long double epsGamma);

// Ca of one material (running-in amount of the tip relief, µm).
long double CalcCa(long double SigmaHlim);

// Allowance of the quality grade 1..12 that effective pitch and form deviations lose by
// running-in (µm); grades outside take the nearest one.
long double QualityAllowance(std::int32_t maxQuality);

// Kv from the reference speed N = n1/nres1 and the B values of the pitch deviation (BP),
// the form deviation (Bf) and the tip relief (Bk).
long double CalcKv(const TKvCoefficients& c, long double N, long double BP, long double Bf,
                   long double Bk);

// --- Face and transverse load factors ---

// Running-in allowance y beta of one gear for the initial misalignment FbetaX (method 1).
long double CalcRunInAllowance(std::uint16_t materialType, std::uint16_t heatTreatment,
                               long double SigmaHlim, long double FbetaX, long double v);
// KHbeta from the effective misalignment Fby and the line load wm, at most 2.
long double CalcKHbetaFromFby(long double cgamma, long double Fby, long double wm);
// KHbeta of DIN 3990 Teil 41 from the larger helix slope deviation.
long double CalcKHbetaMethod2(long double cgamma, long double fHbetaMax, long double wm);
// KFbeta = KHbeta^NF with the face width b and the tooth height h (h > 0).
long double CalcKFbeta(long double KHbeta, long double b, long double h);
// KHalpha before its limits (fp of gear 2 as the pitch deviation).
long double CalcKHalphaRaw(long double epsGamma, long double cgamma, long double fp2,
                           long double wm, long double KHbeta);
// KHalpha limited to 1 .. epsGamma/(epsAlpha·Zeps²).
long double LimitKHalpha(long double KHalpha, long double epsGamma, long double epsAlpha,
                         long double Zeps);

// --- Contact ---

long double CalcZH(long double betaB, long double alphaWt, long double alphaT);
// Single pair tooth contact factor; 1 for z1 >= 20.
long double CalcZB(std::int32_t z1, long double mn, long double alphaRad, long double da1,
                   long double db1, long double u, long double alphaWt, long double betaRad);
long double CalcZeps(long double epsAlpha, long double epsBeta);
long double CalcZbeta(long double betaRad);
long double CalcZE(long double E1, long double nu1, long double E2, long double nu2);
long double CalcZL(long double SigmaHlim, long double nu50);
long double CalcZv(long double SigmaHlim, long double v);
// Roughness factor, DIN 3990 Teil 2 (method 1) and Teil 41 (method 2).
long double CalcZRMethod1(long double SigmaHlim, long double RzZ1, long double RzZ2, long double a);
long double CalcZRMethod2(long double RzZ1, long double RzZ2, long double a);
long double CalcZW(long double HBmin);
long double CalcZX(std::uint16_t heatTreatment, long double mn);

// --- Root ---

struct TYFYSInput {
  std::int32_t z = 0;
  long double zn = 0, x = 0;
  long double d = 0, df = 0, dFa = 0;          // signed for an internal gear
  long double haP0 = 0, rhoaP0 = 0, prP0 = 0;  // tool addendum, tip radius, protuberance, mm
  long double alphaRad = 0, betaRad = 0, mn = 0;
  long double epsAlpha = 0, betaB = 0;
};
struct TYFYS {
  long double YF = 0;
  long double YS = 0;
  long double qs = 0;  // notch parameter sFn/(2·rhoF)
};
// Tooth form and stress correction factor for load at the outer point of single contact.
TYFYS CalcYFYS(const TYFYSInput& in);

long double CalcYeps(long double betaB, long double epsAlpha);
long double CalcYbeta(long double betaDeg, long double epsBeta);
long double CalcYdrelT(long double qs);
long double CalcYRrelT(long double RzY);
long double CalcYX(std::uint16_t heatTreatment, std::uint16_t materialType, long double mn);
long double CalcYA(long double Np);

// --- Lives on the Woehler lines (hours; 0 = endurance) ---

// kind 1: slight pitting, kind 2: considerable pitting. Zp = ZL·Zv·ZR of the gear.
long double CalcPittingLife(std::uint16_t heatTreatment, std::uint16_t materialType, int kind,
                            long double SH, long double n, long double e, long double Zp);
long double CalcRootLife(std::uint16_t heatTreatment, std::uint16_t materialType, long double SF,
                         long double n, long double e);
