// Mathematics shared by the calculation, the geometry and the drawings.
//
// The checked functions never stop a calculation: an argument outside the domain adds a
// message to the calculation message list and a fixed substitute value is returned, so the
// chain goes on and decides itself whether the result is fatal. Functions taking a context
// text name the failing formula in their message; an empty context suppresses the message
// but not the substitute. C++ does not trap floating-point errors, so NaN and infinite
// arguments count as domain errors here and never travel on silently.
//
// All reals are long double; angles are radians unless a name says degrees.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr long double kPi = 3.14159265358979323846264338327950288L;
inline constexpr long double kPiHalf = kPi / 2;
// Substitutes for an infinite result and for an overflowing power.
inline constexpr long double kInfiniteSubstitute = 1e30L;
inline constexpr long double kPowerOverflow = 1e3000L;

// Checked functions (message and substitute value on a domain error).
long double TanChecked(long double x);     // cos x = 0: 1e30
long double ArcSinChecked(long double x);  // |x| > 1: +pi/2
long double ArcCosChecked(long double x);  // |x| > 1: 0
long double ArcCosCtx(std::string_view ctx, long double x);
long double SqrtCtx(std::string_view ctx, long double x);                // x < 0: 0
long double DivCtx(std::string_view ctx, long double a, long double b);  // b = 0: 1e30
long double PowerCtx(std::string_view ctx, long double base, long double exponent);
long double Log10Checked(long double x);  // x <= 0: -1e30
long double ArcInvolute(long double y);   // no convergence: 0

long double Involute(long double a);
// Rounds to n decimals, ties to even.
long double RoundDecimals(long double x, std::int32_t n);
// x multiplied by itself; a zero x with a negative n reports and gives 1e30.
long double IntPow(long double x, std::int32_t n);
long double Pow10(long double x);
long double HypotExt(long double a, long double b);
// Direction angle of the vector (x, y) in (-pi/2, 3pi/2]; x = 0 gives +-pi/2.
long double ArcTanXY(long double x, long double y);
long double NormAngle2Pi(long double a);
// Counter-clockwise angle in degrees from a to b, in [0, 360).
long double AngleDiffDeg(long double a, long double b);
long double RadToDegree(long double x);
long double DegreeToRad(long double x);
long double InchToMm(long double x);
long double MmToInch(long double x);
long double RoundToDouble(long double x);

// Coordinates of the point (a, b) in a frame turned by phi.
long double RotatedFrameX(long double a, long double b, long double phi);
long double RotatedFrameY(long double a, long double b, long double phi);
// The point turned counter-clockwise by phi about the origin.
void RotatePoint(long double& xr, long double& yr, long double x, long double y, long double phi);
// The point turned by angleDeg, then moved by (x0, y0).
void RotateDegTranslate(long double& xr, long double& yr, long double x0, long double y0,
                        long double angleDeg, long double x, long double y);
// Insertion transform of a block point: scale, rotate, move.
void TransformPoint(long double& xr, long double& yr, long double sx, long double sy,
                    long double x0, long double y0, long double angleDeg, long double x,
                    long double y);

bool SameExt(long double a, long double b);
// Deviation of value from reference in percent; 0 when reference is 0.
long double RelDeviation(long double reference, long double value);
long double MaxExt(long double a, long double b);
long double MinExt(long double a, long double b);
// min(max(x, lo), hi): hi wins when lo > hi.
long double ClampExt(long double lo, long double hi, long double x);
std::int32_t MaxInteger(std::int32_t a, std::int32_t b);
std::int32_t MinInteger(std::int32_t a, std::int32_t b);
std::int32_t ClampInt(std::int32_t lo, std::int32_t hi, std::int32_t v);
// +1 when x >= 1, else -1 (an internal gear carries a negative number of teeth).
std::int32_t SignOfCount(long double x);
bool IsEven(std::int32_t n);
// trunc(x), minus 1 when x < 0: a negative whole number x gives x - 1 (-2 gives -3).
long double FloorExt(long double x);
// Decimal exponent FloorExt(log10 |x|); 0 for 0 and for non-finite x.
std::int32_t Exponent10(long double x);
// Axis bounds and step for n divisions of [lo, hi].
void NiceAxis(long double& loOut, long double& hiOut, long double& step, long double lo,
              long double hi, std::int32_t n);

// Guarded conversions to 32-bit integers: NaN gives 0, values beyond the range give the
// nearest bound. Every real that becomes a count or an index passes one of them.
std::int32_t TruncToInt32(long double x);
std::int32_t RoundToInt32(long double x);  // halves away from zero
// Halves to the even neighbour (banker's rounding), guarded like the others.
std::int32_t RoundHalfEvenToInt32(long double x);
