/*
 * Checks the fields of a gear-pair data set against one table of accepted ranges and words the
 * messages for values outside them. A table entry joins name, symbol and limits to a function that
 * returns a typed pointer to the field, so the same table serves a scan by value and a lookup by
 * address. Scans take the data set passed in, while lookups by address search the global
 * GearPairData. A violation points to its entry and becomes either a full sentence or a short
 * fatal line at the head of CalcMessageList, with CalcErrorFlag set. RefusedInput relies on that
 * head position to recognise a refused Kv afterwards.
 */
#include "calc/input_ranges.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/shared_state.h"

namespace {

// Lengths no report can print are no lengths of a gear pair.
constexpr long double kLength = 1e5L;
// Tool profile dimensions as multiples of the module.
constexpr long double kToolFactor = 10;
// Allowances, deviations and tolerances: DIN 3967 and ISO 286 stay far below 10 mm.
constexpr long double kDeviation = 100;
// Influence factors entered by hand. The load factors and ZB are at least 1 by their
// definition; Kv may lie below 1 above the resonance, never near 0; every other factor
// multiplies a stress or a strength, and 0 would make its safety 0 or endless.
constexpr long double kFactor = 100;
constexpr long double kLoadFactorMin = 1;
constexpr long double kDynamicFactorMin = 0.5L;
constexpr long double kFactorMin = 0.01L;

int PerGearCount(const TGearPairData&) { return 2; }
// The size of RealValues also bounds the entry for IntValues. Both arrays hold three values; if
// one is resized alone, the scan skips values or reads past the shorter array.
int PlanetValueCount(const TGearPairData& d) {
  return static_cast<int>(d.PlanetaryData.RealValues.size());
}
// The count comes from the data being checked and may itself be out of range, so it is clamped
// before it bounds an index. A count of 500 gives 128, the last slot of Levels; a negative one
// gives 0 and no level is visited.
int LevelCount(const TGearPairData& d) {
  return std::clamp<int>(d.LoadSpectrum.SpectrumCount, 0, TLoadSpectrum::kMaxLevels);
}

// Gear 2 beside the pinion (gear 1, external, z1 >= 2): external, the clutch (z2 = -z1), or
// an internal gear with more teeth than the pinion, which otherwise could not hold it.
std::string InternalGearRule(const TGearPairData& d) {
  // Widened to 64 bits so that negating the smallest 32-bit tooth count cannot overflow.
  const long long z1 = d.GearInput.z[1], z2 = d.GearInput.z[2];
  // An empty result means the rule holds. With z1 = 20, the values 17, -20 and -21 pass, while
  // -15, -1, 0 and 1 are refused.
  if (z2 >= 2 || z2 == -z1 || (z2 < 0 && -z2 > z1)) return {};
  std::string valid = "2 .. " + RangeNumberText(kMaxTeeth);
  // For z1 = 20 the internal range ends at -21. It is left out when the pinion already has
  // kMaxTeeth, because no larger internal gear would then be accepted.
  if (z1 + 1 <= kMaxTeeth)
    valid += ", Hohlrad " + RangeNumberText(-kMaxTeeth) + " .. " + RangeNumberText(-(z1 + 1));
  return valid + ", Kupplung " + RangeNumberText(-z1);
}

#define PAIR(expr) nullptr, [](TGearPairData& d, int) -> TInputField { return &d.expr; }
#define GEAR(expr) PerGearCount, [](TGearPairData& d, int i) -> TInputField { return &d.expr[i]; }
#define INDEXED(expr) \
  PlanetValueCount, [](TGearPairData& d, int i) -> TInputField { return &d.expr[i - 1]; }

// Limits are inclusive, and the order decides which of several violations is reported. z1 stands
// before z2 because the joined rule of z2 reads z1; the method stands before the factors that
// depend on it, and the number of levels before the levels. z1 and z2 are single fields with the
// digit in their symbol, since their limits differ. Unit0's checks call the joined rule through
// the z2 entry without a null test, so that entry must keep one.
const TInputRange kRanges[] = {
    // Dimensions of the pair.
    {"Eingriffswinkel", "alpha", "°"_cp437, 5, 45, PAIR(GearPairInput.alpha_n)},
    {"Schrägungswinkel"_cp437, "beta", "°"_cp437, -45, 45, PAIR(GearPairInput.beta)},
    {"Normalmodul", "mn", "mm", 0.001L, kLength, PAIR(GearPairInput.mn)},
    {"Tragende Zahnbreite", "b", "mm", 0.001L, kLength, PAIR(GearPairInput.b)},
    {"Achsabstand", "a", "mm", -kLength, kLength, PAIR(GearPairInput.a)},
    {"Oberes Achsabstandsabmaß"_cp437, "Aae", "mm", -kDeviation, kDeviation,
     PAIR(GearPairInput.Aae)},
    {"Achsabstandstoleranz (9 = von Hand)", "js", "", 1, 9, PAIR(GearPairInput.AaField)},
    {"Unteres Achsabstandsabmaß"_cp437, "Aai", "mm", -kDeviation, kDeviation,
     PAIR(GearPairInput.Aai)},
    // Each gear: tool, teeth, tolerances and test dimensions.
    {"Fußhöhenfaktor Werkzeug"_cp437, "hfP0/mn", "", 0, kToolFactor, GEAR(GearInput.hfP0_mn)},
    // Gear 1 is the pinion and external; only gear 2 may be internal (z2 < 0).
    {"Zähnezahl"_cp437, "z1", "", 2, kMaxTeeth, PAIR(GearInput.z[1])},
    {"Zähnezahl"_cp437, "z2", "", -kMaxTeeth, kMaxTeeth, PAIR(GearInput.z[2]), false,
     InternalGearRule},
    {"Profilverschiebungsfaktor", "x", "", -100, 100, GEAR(GearInput.x)},
    {"Werkzeugvorgabe", "Werkzeug", "", 0, 9, GEAR(GearInput.ToolPreset)},
    {"Kopfhöhenfaktor Werkzeug"_cp437, "haP0/mn", "", 0, kToolFactor, GEAR(GearInput.haP0_mn)},
    {"Kopfradiusfaktor Werkzeug", "rhoaP0/mn", "", 0, kToolFactor, GEAR(GearInput.rhoaP0_mn)},
    {"Protuberanzfaktor", "prP0/mn", "", 0, kToolFactor, GEAR(GearInput.prP0_mn)},
    {"Protuberanzwinkel", "alprP0", "°"_cp437, 0, 45, GEAR(GearInput.alprP0)},
    {"Zahnbreite", "b", "mm", 0, kLength, GEAR(GearInput.b)},
    {"Kopfkreisdurchmesser", "da", "mm", -kLength, kLength, GEAR(GearInput.da)},
    {"Verzahnungsqualität"_cp437, "Q", "", 1, 12, GEAR(GearInput.Quality)},
    {"Zahndickenabmaßreihe (1 = a .. 11 = h)"_cp437, "Asne-Reihe", "", 1, 11,
     GEAR(GearInput.AsneSeries)},
    {"Zahndickentoleranzreihe (1 = 21 .. 10 = 30, 11 = von Hand)", "Tsn-Reihe", "", 1, 11,
     GEAR(GearInput.TsnSeries)},
    {"Bearbeitungszugabe", "q", "mm", 0, kDeviation, GEAR(GearInput.q)},
    {"Kugel-und Rollendurchmesser", "DM", "mm", 0, kLength, GEAR(GearInput.Dm)},
    {"Höhenfaktor Schrägflanke Werkzeug"_cp437, "hFfP0/mn", "", 0, kToolFactor,
     GEAR(GearInput.hFfP0_mn)},
    {"Winkel Schrägflanke Werkzeug (0 = alpha)"_cp437, "alkP0", "°"_cp437, 0, 89,
     GEAR(GearInput.alkP0)},
    // Operating data.
    {"Drehzahl", "n1", "1/min", 1e-6L, 1e7L, PAIR(GearPairInput.n1)},
    {"Leistung", "P", "kW", 1e-6L, 1e7L, PAIR(GearPairInput.P)},
    {"Kontakttragbild (0 = ohne)", "Tragbild", "", 0, 6, PAIR(GearPairInput.ContactPattern)},
    {"Lagerung der Ritzelwelle (0 = ohne)", "Lagerung", "", 0, 5,
     PAIR(GearPairInput.BearingArrangement)},
    {"Lagerabstand", "l", "mm", 0, kLength, PAIR(GearPairInput.l)},
    {"Versatz", "s", "mm", -kLength, kLength, PAIR(GearPairInput.s)},
    {"Mittlere Rauhtiefe Flanke", "RzZ", "µm"_cp437, 0.01L, 1000, GEAR(GearInput.RzZ)},
    {"Anwendungsfaktor Grübchentragfähigkeit"_cp437, "KA H", "", 0.1L, 100,
     PAIR(GearPairInput.KAH)},
    {"Wellendurchmesser des Ritzels", "dsh", "mm", 0, kLength, PAIR(GearPairInput.dsh)},
    {"Anwendungsfaktor Zahnfußtragfähigkeit"_cp437, "KA F", "", 0.1L, 100, PAIR(GearPairInput.KAF)},
    {"Oberes Zahndickenabmaß"_cp437, "Asne", "mm", -kDeviation, kDeviation, GEAR(GearInput.Asne)},
    {"Unteres Zahndickenabmaß"_cp437, "Asni", "mm", -kDeviation, kDeviation, GEAR(GearInput.Asni)},
    // Materials.
    {"Wärmebehandlung (0 .. 7)"_cp437, "WB", "", 0, 7, GEAR(MaterialData.HeatTreatment)},
    {"Grundfestigkeit Zahnfuß"_cp437, "SigmaFE", "N/mm²"_cp437, 1, 10000,
     GEAR(MaterialData.SigmaFE)},
    {"Dauerfestigkeit Flanke", "SigmaHlim", "N/mm²"_cp437, 1, 10000, GEAR(MaterialData.SigmaHlim)},
    {"Elastizitätsmodul"_cp437, "E", "N/mm²"_cp437, 100, 1e6L, GEAR(MaterialData.E)},
    {"Querkontraktionszahl", "nu", "", 0.01L, 0.5L, GEAR(MaterialData.nu)},
    {"Dichte", "rho", "kg/dm3", 0.1L, 30, GEAR(MaterialData.rho)},
    {"Innendurchmesser Radkörper"_cp437, "di", "mm", 0, kLength, GEAR(GearInput.di)},
    {"Brinellhärte"_cp437, "HB", "", 1, 2000, GEAR(MaterialData.HB)},
    {"Werkstoffart (0 .. 8)", "Werkstoffart", "", 0, 8, GEAR(MaterialData.MaterialType)},
    {"Messzähnezahl (0 = Vorschlag)"_cp437, "k", "", -kMaxTeethSpanned, kMaxTeethSpanned,
     GEAR(GearInput.k)},
    {"Rechenmethode", "Methode", "", 1, 3, PAIR(StrengthMethod)},
    // Factors of the load capacity entered by hand.
    {"Dynamikfaktor", "Kv", "", kDynamicFactorMin, kFactor, PAIR(StrengthFactors.Kv), true},
    {"Breitenfaktor Flanke", "KHbeta", "", kLoadFactorMin, kFactor, PAIR(StrengthFactors.KHbeta), true},
    {"Breitenfaktor Zahnfuß"_cp437, "KFbeta", "", kLoadFactorMin, kFactor, PAIR(StrengthFactors.KFbeta), true},
    {"Stirnfaktor Flanke", "KHalpha", "", kLoadFactorMin, kFactor, PAIR(StrengthFactors.KHalpha), true},
    {"Stirnfaktor Zahnfuß"_cp437, "KFalpha", "", kLoadFactorMin, kFactor, PAIR(StrengthFactors.KFalpha), true},
    {"Zonenfaktor", "ZH", "", kFactorMin, kFactor, PAIR(StrengthFactors.ZH), true},
    {"Einzeleingriffsfaktor", "ZB", "", kLoadFactorMin, kFactor, PAIR(StrengthFactors.ZB), true},
    {"Überdeckungsfaktor Flanke"_cp437, "Zeps", "", kFactorMin, kFactor, PAIR(StrengthFactors.Zeps), true},
    {"Schrägenfaktor Flanke"_cp437, "Zbeta", "", kFactorMin, kFactor, PAIR(StrengthFactors.Zbeta), true},
    {"Werkstoffpaarungsfaktor", "ZW", "", kFactorMin, kFactor, GEAR(StrengthFactors.ZW), true},
    {"Größenfaktor Flanke"_cp437, "ZX", "", kFactorMin, kFactor, GEAR(StrengthFactors.ZX), true},
    {"Formfaktor", "YF", "", kFactorMin, kFactor, GEAR(StrengthFactors.YF), true},
    {"Spannungskorrekturfaktor", "YS", "", kFactorMin, kFactor, GEAR(StrengthFactors.YS), true},
    {"Schrägenfaktor Zahnfuß"_cp437, "Ybeta", "", kFactorMin, kFactor, PAIR(StrengthFactors.Ybeta), true},
    {"Relative Stützziffer"_cp437, "YdrelT", "", kFactorMin, kFactor, GEAR(StrengthFactors.YdrelT), true},
    {"Relativer Oberflächenfaktor"_cp437, "YRrelT", "", kFactorMin, kFactor, GEAR(StrengthFactors.YRrelT),
     true},
    {"Größenfaktor Zahnfuß"_cp437, "YX", "", kFactorMin, kFactor, GEAR(StrengthFactors.YX), true},
    {"Ölviskosität bei 50 °C"_cp437, "nu50", "mm²/s"_cp437, 1, 10000, PAIR(GearPairInput.nu50)},
    {"Schmierstoffaktor", "ZL", "", kFactorMin, kFactor, GEAR(StrengthFactors.ZL), true},
    {"Geschwindigkeitsfaktor", "Zv", "", kFactorMin, kFactor, GEAR(StrengthFactors.Zv), true},
    {"Rauheitsfaktor", "ZR", "", kFactorMin, kFactor, GEAR(StrengthFactors.ZR), true},
    {"Zahneingriffe je Umdrehung", "e", "", 1, 1e10L, GEAR(GearInput.e)},
    {"Lastwechsel je Periode", "Np", "", 0, 1e10L, GEAR(GearInput.Np)},
    {"Wechsellastfaktor", "YA", "", kFactorMin, kFactor, GEAR(StrengthFactors.YA), true},
    {"Werkstoff-Datensatz", "Satz", "", 0, 65535, GEAR(MaterialRecNo)},
    // Kept with the project for the drawings and the load spectrum.
    {"Planetenzahl", "Planeten", "", 1, 100, PAIR(PlanetaryData.PlanetCount)},
    {"Planetendaten ganzzahlig", "Planet-i", "", -kMaxTeeth, kMaxTeeth,
     INDEXED(PlanetaryData.IntValues)},
    {"Planetendaten", "Planet-r", "", -kLength, kLength, INDEXED(PlanetaryData.RealValues)},
    {"Lastkollektivart", "Kollektiv", "", -kMaxTeeth, kMaxTeeth, PAIR(LoadSpectrum.SpectrumKind)},
    {"Lastkollektiv: Stufen", "Stufen", "", 0, TLoadSpectrum::kMaxLevels,
     PAIR(LoadSpectrum.SpectrumCount)},
    {"Lastkollektiv: erster Wert der Stufe", "Stufe", "", -1e15L, 1e15L, LevelCount,
     [](TGearPairData& d, int i) -> TInputField { return &d.LoadSpectrum.Levels[i].Value1; }},
    {"Lastkollektiv: zweiter Wert der Stufe", "Stufe", "", -1e15L, 1e15L, LevelCount,
     [](TGearPairData& d, int i) -> TInputField { return &d.LoadSpectrum.Levels[i].Value2; }},
    {"Toleranz der Bearbeitungszugabe", "Aq", "mm", 0, kDeviation, GEAR(GearInput.Aq)},
    {"Flankenrichtung (1 .. 3)", "Flankenrichtung", "", 1, 3, PAIR(HelixDirection[1])},
    {"Fußradiusfaktor Werkzeug"_cp437, "rhofP0/mn", "", 0, kToolFactor, GEAR(GearInput.rhofP0_mn)},
    {"Mittlere Rauhtiefe Zahnfuß"_cp437, "RzY", "µm"_cp437, 0.01L, 1000, GEAR(GearInput.RzY)},
    {"Kopfeingabe (1 = c, 2 = kmn, 3 = da)", "Kopf", "", 1, 3, GEAR(TipInputMode)},
    {"Kopfkürzung"_cp437, "kmn", "mm", -kLength, kLength, GEAR(GearInput.kmn)},
    {"Kopfspiel", "c", "mm", -kLength, kLength, GEAR(GearInput.c)},
};

// Kv at or below the resonance: DIN 3990's factor is at least 1 there.
const TInputRange kDynamicFactorAtResonance = {
    "Dynamikfaktor", "Kv", "", kLoadFactorMin, kFactor, PAIR(StrengthFactors.Kv), true};
// The resonance ratio n1/nres1 up to which the pair runs in or below its resonance.
constexpr long double kResonanceEnd = 1.15L;

#undef PAIR
#undef GEAR
#undef INDEXED

// A null count marks a single field, visited once with index 1, which its accessor ignores.
int CountOf(const TInputRange& r, const TGearPairData& d) { return r.count ? r.count(d) : 1; }

// Both comparisons are false for a value that is no number, so it counts as outside.
bool Inside(const TInputRange& r, long double v) { return v >= r.min && v <= r.max; }

// "Fatal  : Wertebereich nu50 !", as long as the message list keeps a line.
std::string RangeFatalText(const TRangeViolation& v) {
  // AddRangeFatal and RefusedInput both compare this text with stored lines, so the cut to the
  // list's line length must be the same for both.
  return ("Fatal  : Wertebereich " + RangeSymbol(*v.range, v.index) + " !")
      .substr(0, TCalcMessageList::kMaxLength);
}

}  // namespace

std::span<const TInputRange> InputRanges() { return kRanges; }

// Brings integer and real fields to one type, so a single comparison serves the whole table. The
// integer fields are at most 32 bits wide and convert without loss.
long double FieldValue(const TInputField& field) {
  return std::visit([](auto* p) { return static_cast<long double>(*p); }, field);
}

// Returns the first violation in table order, or nothing when all checked fields are accepted. The
// result points into the static table and stays valid after the call.
std::optional<TRangeViolation> FirstInputOutOfRange(TGearPairData& d) {
  for (const TInputRange& r : kRanges) {
    // For methods 1 and 2 the factors are computed, not entered, so their values are not judged as
    // input.
    if (r.factor && d.StrengthMethod != 3) continue;
    const int n = CountOf(r, d);
    for (int i = 1; i <= n; ++i) {
      const long double v = FieldValue(r.field(d, i));
      if (!Inside(r, v)) return TRangeViolation{&r, i, v, {}};
      // The joined rule is asked after the plain range has passed. Its text travels with the
      // violation and replaces min .. max in the message.
      if (r.joined)
        if (std::string valid = r.joined(d); !valid.empty())
          return TRangeViolation{&r, i, v, std::move(valid)};
    }
  }
  return std::nullopt;
}

// Applies the narrower Kv limit to entered factors. Kv = 0.8 is refused at a ratio nbez of 1.0 and
// accepted at 1.3, while Kv = 0.4 is left to the table scan.
std::optional<TRangeViolation> DynamicFactorAtResonance(TGearPairData& d) {
  const long double Kv = d.StrengthFactors.Kv;
  // The lookup uses the global's address even when d is another data set, because FindField
  // matches addresses in GearPairData. The result is not tested for null, so the Kv entry must
  // stay in the table.
  const TInputRange& taken = *RangeOf(&GearPairData.StrengthFactors.Kv);
  // Outside the table's own range the table names it; an unknown ratio is no resonance
  // passed.
  if (d.StrengthMethod != 3 || Kv >= kLoadFactorMin || !Inside(taken, Kv) ||
      d.GearPairResults.nbez > kResonanceEnd)
    return std::nullopt;
  // The violation carries the narrower entry, whose minimum is 1. The message therefore prints
  // enough digits to show that a Kv just below 1 is too small.
  const TInputRange& r = kDynamicFactorAtResonance;
  return TRangeViolation{&r, 1, Kv,
                         RangeNumberText(r.min) + " .. " + RangeNumberText(r.max) +
                             std::string(", über der Resonanz "_cp437) +
                             RangeNumberText(taken.min) + " .. " + RangeNumberText(taken.max)};
}

// Finds the input that made the calculation stop, if it was one. A table violation is found from
// the values alone; the Kv refusal also needs the error flag and the message list left by the run.
std::optional<TRangeViolation> RefusedInput(TGearPairData& d) {
  if (std::optional<TRangeViolation> v = FirstInputOutOfRange(d)) return v;
  // The rating's refusal leads the list it left; the ratio it judged by is still the
  // pair's.
  if (!RunFlags.CalcErrorFlag || CalcMessageList.Count == 0) return std::nullopt;
  std::optional<TRangeViolation> v = DynamicFactorAtResonance(d);
  // Entries counts from 1. If another line leads the list, the run stopped for a different reason
  // and Kv is not blamed.
  if (v && CalcMessageList.Entries[1] != RangeFatalText(*v)) v.reset();
  return v;
}

namespace {

// The entry, index and value of the field at this address of GearPairData.
std::optional<TRangeViolation> FindField(const void* field) {
  // A linear search that compares plain addresses, since the fields have different types. Load
  // levels above the current SpectrumCount are not visited and so are not found.
  for (const TInputRange& r : kRanges) {
    const int n = CountOf(r, GearPairData);
    for (int i = 1; i <= n; ++i) {
      const TInputField f = r.field(GearPairData, i);
      if (std::visit([](auto* p) { return static_cast<const void*>(p); }, f) == field)
        return TRangeViolation{&r, i, FieldValue(f), {}};
    }
  }
  return std::nullopt;
}

}  // namespace

// Returns null for an address that has no entry, such as a field of a copied data set.
const TInputRange* RangeOf(const void* field) {
  const std::optional<TRangeViolation> found = FindField(field);
  return found ? found->range : nullptr;
}

// Does not test whether the value is out of range; the caller has to decide that. The given value
// replaces the stored one in the result, and valid stays empty even where the entry has a joined
// rule.
std::optional<TRangeViolation> RangeViolationAt(const void* field, long double value) {
  std::optional<TRangeViolation> found = FindField(field);
  if (found) found->value = value;
  return found;
}

namespace {

// x with `digits` significant digits, "2.5E-7" for "2.5e-07" as the program's parser takes
// it back; '.' as decimal mark.
std::string NumberText(long double x, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*Lg", digits, x);
  std::string s = buf;
  if (const std::size_t e = s.find('e'); e != std::string::npos) {
    std::string exp = s.substr(e + 1);
    const bool negative = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.erase(0, 1);
    // Strips leading zeros from the exponent but keeps its last digit, so "07" becomes "7" and
    // "00" would become "0". A plus sign is already gone: "1e+15" ends as "1E15".
    exp.erase(0, std::min(exp.find_first_not_of('0'), exp.size() - 1));
    s = s.substr(0, e) + "E" + (negative ? "-" : "") + exp;
  }
  return s;
}

// The bound keeps the conversion to long long in range. Infinite values and values that are no
// number fail the test too.
bool IsWholeText(long double x) { return std::fabs(x) < 1e15L && x == std::trunc(x); }

// Prints all digits, where six significant ones would turn 1234567 into 1.23457E6. Call it after
// IsWholeText has accepted x.
std::string WholeText(long double x) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(x));
  return std::string(buf, r.ptr);
}

std::string WithDecimalMark(std::string s) {
  if (NumberFormatSettings.DecimalMark == 2) DotToComma(s);
  return s;
}

}  // namespace

// Six significant digits suit limits such as 0.001, but may round a value onto a limit;
// OutsideNumberText exists for that case.
std::string RangeNumberText(long double x) {
  if (!std::isfinite(x)) return "***";
  if (IsWholeText(x)) return WholeText(x);
  return WithDecimalMark(NumberText(x, 6));
}

// Expects x outside min .. max, so that the printed number never seems to be an accepted one.
// Whole numbers are printed exactly and need no search.
std::string OutsideNumberText(long double x, long double min, long double max) {
  if (!std::isfinite(x)) return "***";
  if (IsWholeText(x)) return WholeText(x);
  // The fewest digits that, read back, still lie outside; a long double needs at most 21.
  std::string s;
  // With a maximum of 45, the value 45.0000001 reads "45" at six to eight digits and is told apart
  // at nine. Were x inside the range, the loop would run to 21 digits.
  for (int digits = 6; digits <= 21; ++digits) {
    s = NumberText(x, digits);
    const long double back = std::strtold(s.c_str(), nullptr);
    if (back < min || back > max) break;
  }
  // The comma comes last, because the reading back above works on the text with a point.
  return WithDecimalMark(s);
}

std::string RangeSymbol(const TInputRange& r, int index) {
  std::string s(r.symbol);
  // An indexed entry gets its number here: "RzZ" becomes "RzZ2" for gear 2, while "nu50" stays as
  // it is.
  if (r.count) s += IntStr(index);
  return s;
}

// For alpha = 46 this gives "Eingriffswinkel alpha = 46 ist unmöglich. Gültiger Wertebereich: 5 ..
// 45 !".
std::string RangeViolationText(const TRangeViolation& v) {
  const TInputRange& r = *v.range;
  const std::string valid = !v.valid.empty()
                                ? v.valid
                                : RangeNumberText(r.min) + " .. " + RangeNumberText(r.max);
  // A value that breaks a joined rule may lie inside its entry's range: it needs no more
  // digits.
  const std::string value = Inside(r, v.value) ? RangeNumberText(v.value)
                                               : OutsideNumberText(v.value, r.min, r.max);
  return std::string(r.name) + " " + RangeSymbol(r, v.index) + " = " + value +
         std::string(" ist unmöglich. Gültiger Wertebereich: "_cp437) + valid + " !";
}

// Puts the refusal first in the list, moving an equal line up instead of repeating it. With lines
// A, B, C, adding B gives B, A, C, and adding D gives D, A, B, C.
void AddRangeFatal(const TRangeViolation& v) {
  TCalcMessageList& list = CalcMessageList;
  const std::string text = RangeFatalText(v);
  // Slot 0 is unused, so the lines occupy 1..Count and end points just past the last one.
  auto first = list.Entries.begin() + 1, end = first + list.Count;
  end = std::remove(first, end, text);
  // A full list gives up its last line.
  if (end == list.Entries.end()) --end;
  // Source and target overlap by one place to the right, so the move has to start from the back; a
  // forward move would overwrite lines not yet moved.
  std::move_backward(first, end, end + 1);
  *first = text;
  // Here end still marks the lines kept before the shift, and the 1 counts the new line.
  list.Count = static_cast<std::uint16_t>(end + 1 - first);
  // The later steps of the calculation chain test this flag and leave the results alone.
  RunFlags.CalcErrorFlag = 1;
}
