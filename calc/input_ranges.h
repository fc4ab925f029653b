// The one valid range of every number a user gives the gear pair, in the project file or in
// a form: one table, each entry with its German name, symbol and unit. Ranges come from the
// standards and the units and are wide: they refuse what no engineer can mean (a negative
// bore, a viscosity of 2^31 mm²/s, a power of 1e-300 kW), never an odd but real pair.
//
// The table is checked in one routine: when a project file is read (the file loads, so the
// value can be mended, and the load names it) and when an input is confirmed, by the
// calculation that follows (CalculateAll, and the load-capacity input, which ends with the
// load capacity alone). A value outside is fatal there and checked before anything else:
// no message or result computed from it comes before its own. One rule joining two inputs
// is part of the table, since it decides whether a pair exists at all: an internal gear 2
// has more teeth than the pinion (or exactly as many, the clutch). Other such rules (a span
// shorter than the gear, a bore inside the root circle) stay with the calculation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "calc/gear_data.h"

// The largest number of teeth and of teeth spanned the program takes (racks included).
inline constexpr std::int32_t kMaxTeeth = 100000;
inline constexpr std::int32_t kMaxTeethSpanned = 10000;

using TInputField = std::variant<Real*, std::int32_t*, std::uint16_t*>;

struct TInputRange {
  std::string_view name;    // German, code page 437: "Ölviskosität bei 50 °C"
  std::string_view symbol;  // code page 437; an index follows it where count > 1: "nu50", "z1"
  std::string_view unit;    // code page 437; empty for a number without unit
  long double min, max;     // both inside
  // How many values the entry has (2 per gear, one per load level), 1 when null.
  int (*count)(const TGearPairData&);
  TInputField (*field)(TGearPairData&, int index);  // index 1..count
  // Factors of the load capacity are inputs only where they are entered by hand; the
  // other methods compute them, and their stored values are results.
  bool factor = false;
  // A rule joining this value with another: empty when it holds, else the values valid
  // beside the other one ("2 .. 100000, Hohlrad -100000 .. -17, Kupplung -16").
  std::string (*joined)(const TGearPairData&) = nullptr;
};

// The whole table in the order of the project file.
std::span<const TInputRange> InputRanges();

struct TRangeViolation {
  const TInputRange* range = nullptr;
  int index = 1;
  long double value = 0;
  std::string valid;  // a joined rule's valid values; empty: the entry's min .. max
};

// The value of one field as a real.
long double FieldValue(const TInputField& field);
// The first input of d outside its range, in table order.
std::optional<TRangeViolation> FirstInputOutOfRange(TGearPairData& d);
// DIN 3990 lets Kv fall below 1 only above the resonance: a Kv entered by hand that the
// table takes below 1 is refused when the pair runs at or below it, at a resonance ratio
// N = n1/nres1 <= 1.15. Only the rating knows N (GearPairResults.nbez); it checks this once
// N is computed, before any stress.
std::optional<TRangeViolation> DynamicFactorAtResonance(TGearPairData& d);
// The input the last calculation refused: the first outside its range, else a Kv the rating
// refused at the pair's resonance ratio; none when it refused none.
std::optional<TRangeViolation> RefusedInput(TGearPairData& d);
// The entry of the field at this address of GearPairData; null when it has none.
const TInputRange* RangeOf(const void* field);
// The field at this address of GearPairData as a violation with the given value; none when
// it is no input of the table.
std::optional<TRangeViolation> RangeViolationAt(const void* field, long double value);
// "<Name> <Symbol> = <Wert> ist unmöglich. Gültiger Wertebereich: a .. b !" (code page 437).
std::string RangeViolationText(const TRangeViolation& v);
// "nu50", "z1": the symbol with its index.
std::string RangeSymbol(const TInputRange& r, int index);
// A number of the range texts: up to 6 significant digits, powers of ten beyond.
std::string RangeNumberText(long double x);
// A value outside [min, max] with as many digits as show that it lies outside: 0.5000001
// beside a bound of 0.5 is never shown as 0.5.
std::string OutsideNumberText(long double x, long double min, long double max);
// The fatal message of a violation, "Fatal  : Wertebereich nu50 !", put first in the list:
// whatever was listed before it did not come from the refused value and follows it.
void AddRangeFatal(const TRangeViolation& v);
