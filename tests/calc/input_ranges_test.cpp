// The range table: every field of it at its bounds and just beyond them, the shipped
// projects and the start values inside, the text that names a value, and the calculation
// and the project reader that use it.
#include "calc/input_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/geometry_chain.h"
#include "tests/calc/project_file_fixture.h"

namespace {

// Every factor the method of factors entered by hand asks, set to v.
void SetHandFactors(TStrengthFactors& f, long double v) {
  for (Real* x : {&f.Kv, &f.KHbeta, &f.KFbeta, &f.KHalpha, &f.KFalpha, &f.ZH, &f.ZB, &f.Zeps,
                  &f.Zbeta, &f.Ybeta})
    *x = v;
  for (PerGear<Real>* x : {&f.ZL, &f.Zv, &f.ZR, &f.ZW, &f.ZX, &f.YF, &f.YS, &f.YdrelT, &f.YRrelT,
                           &f.YX, &f.YA})
    x->Fill(v);
}

// A state in which every entry of the table is checked: factors entered by hand (each 1, as
// a user would start) and two load levels.
TGearPairData CheckedState() {
  TGearPairData d = GearPairData;
  d.StrengthMethod = 3;
  SetHandFactors(d.StrengthFactors, 1);
  d.LoadSpectrum.SpectrumCount = 2;
  return d;
}

// The calculation's whole message list.
std::vector<std::string> AllMessages() {
  std::vector<std::string> out;
  for (int i = 1; i <= CalcMessageList.Count; ++i) out.push_back(CalcMessageList.Entries[i]);
  return out;
}

// The field set to v; false when its type cannot hold v (an unsigned field below 0).
bool Set(const TInputField& f, long double v) {
  return std::visit(
      [v](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_integral_v<T>) {
          if (v < static_cast<long double>(std::numeric_limits<T>::min()) ||
              v > static_cast<long double>(std::numeric_limits<T>::max()))
            return false;
        }
        *p = static_cast<T>(v);
        return true;
      },
      f);
}

bool IsIntegral(const TInputField& f) { return !std::holds_alternative<Real*>(f); }

std::string Text(std::string_view cp437) { return BytesToUtf8(cp437, CodePage::Cp437); }

TEST_F(ProjectFileTest, EveryFieldIsTakenAtItsBoundsAndRefusedJustBeyond) {
  int fields = 0;
  for (const TInputRange& r : InputRanges()) {
    ASSERT_LT(r.min, r.max) << Text(r.name);
    TGearPairData d = CheckedState();
    const int n = r.count ? r.count(d) : 1;
    ASSERT_GE(n, 1) << Text(r.name);
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(Text(RangeSymbol(r, i)));
      ++fields;
      const bool whole = IsIntegral(r.field(d, i));
      const long double below =
          whole ? r.min - 1 : std::nextafter(r.min, -std::numeric_limits<long double>::infinity());
      const long double above =
          whole ? r.max + 1 : std::nextafter(r.max, std::numeric_limits<long double>::infinity());
      for (long double bound : {r.min, r.max}) {
        TGearPairData at = CheckedState();
        ASSERT_TRUE(Set(r.field(at, i), bound));
        EXPECT_FALSE(FirstInputOutOfRange(at).has_value()) << static_cast<double>(bound);
      }
      for (long double beyond : {below, above}) {
        TGearPairData out = CheckedState();
        if (!Set(r.field(out, i), beyond)) continue;  // the field's type cannot hold it
        const std::optional<TRangeViolation> v = FirstInputOutOfRange(out);
        ASSERT_TRUE(v.has_value()) << static_cast<double>(beyond);
        EXPECT_EQ(v->range, &r);
        EXPECT_EQ(v->index, i);
      }
    }
  }
  // Both gears of every per-gear value, and the two load levels.
  EXPECT_GT(fields, 120);
}

// The start values and every shipped project lie inside the table, before and after their
// calculation (which writes some inputs back): they load, calculate and save as before.
TEST_F(ProjectFileTest, StartValuesAndShippedProjectsLieInside) {
  TGearPairData start = CheckedState();
  EXPECT_FALSE(FirstInputOutOfRange(start).has_value());
  for (const char* stem : {"NULL", "SCHRAEG", "GERADE", "INNEN"}) {
    SCOPED_TRACE(stem);
    ASSERT_EQ(ReadBytes(ShippedBytes(stem)).status, ProjectReadStatus::Ok);
    const std::optional<TRangeViolation> before = FirstInputOutOfRange(GearPairData);
    EXPECT_FALSE(before.has_value()) << RangeViolationText(*before);
    CalculateAll();
    EXPECT_EQ(RunFlags.CalcErrorFlag, 0) << CalcMessageList.Entries[1];
    const std::optional<TRangeViolation> after = FirstInputOutOfRange(GearPairData);
    EXPECT_FALSE(after.has_value()) << RangeViolationText(*after);
  }
}

TEST_F(ProjectFileTest, TheTextNamesTheValueAndTheRange) {
  const struct {
    Real* field;
    long double value;
    const char* text;  // UTF-8
  } cases[] = {
      {&GearPairInput.nu50, 2147483647.0L,
       "Ölviskosität bei 50 °C nu50 = 2147483647 ist unmöglich. Gültiger Wertebereich: 1 .. "
       "10000 !"},
      {&GearPairInput.P, 1e-300L,
       "Leistung P = 1E-300 ist unmöglich. Gültiger Wertebereich: 1E-6 .. 10000000 !"},
      {&MaterialData.SigmaFE[1], 1e18L,
       "Grundfestigkeit Zahnfuß SigmaFE1 = 1E18 ist unmöglich. Gültiger Wertebereich: 1 .. 10000 "
       "!"},
      {&GearInput.di[2], -64.5L,
       "Innendurchmesser Radkörper di2 = -64.5 ist unmöglich. Gültiger Wertebereich: 0 .. 100000 "
       "!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    InitGearPairModule();
    *c.field = c.value;
    EXPECT_NE(RangeOf(c.field), nullptr);
    ASSERT_TRUE(FirstInputOutOfRange(GearPairData).has_value());
    EXPECT_EQ(Text(RangeViolationText(*FirstInputOutOfRange(GearPairData))), c.text);
  }
  NumberFormatSettings.DecimalMark = 2;
  GearPairInput.P = 2.5e-7L;
  EXPECT_EQ(RangeNumberText(GearPairInput.P), "2,5E-7");
}

// A value outside its range is fatal for the calculation, before the chain's own checks.
TEST_F(ProjectFileTest, TheCalculationRefusesAValueOutside) {
  const struct {
    Real* field;
    long double value;
    std::vector<std::string> messages;
  } cases[] = {
      {&GearPairInput.nu50, 2147483647.0L, {"Fatal  : Wertebereich nu50 !"}},
      {&GearPairInput.KAH, 1e18L, {"Fatal  : Wertebereich KA H !"}},
      {&GearInput.rhofP0_mn[1], -1, {"Fatal  : Wertebereich rhofP0/mn1 !"}},
      {&MaterialData.HB[2], -740, {"Fatal  : Wertebereich HB2 !"}},
      {&GearInput.RzY[1], 2147483647.0L, {"Fatal  : Wertebereich RzY1 !"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.messages.front());
    InitGearPairModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    *c.field = c.value;
    CalculateAll();
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    std::vector<std::string> fatal;
    for (int i = 1; i <= CalcMessageList.Count; ++i)
      if (CalcMessageList.Entries[i].rfind("Fatal", 0) == 0)
        fatal.push_back(CalcMessageList.Entries[i]);
    EXPECT_EQ(fatal, c.messages);
  }
}

// Nothing computed from a refused value comes before its own message, and nothing else
// follows it: teeth of an impossible sign gave arccosine and sliding messages or blamed the
// span, an allowance blamed the tip diameter, an application factor listed the safeties it
// gave. The results stay those of the last pair that existed.
TEST_F(ProjectFileTest, TheRefusedValueIsNamedFirstAndAlone) {
  const struct {
    const char* what;
    void (*set)();
    const char* text;  // the value's text, UTF-8
  } cases[] = {
      {"pinion -5", [] { GearInput.z[1] = -5; },
       "Zähnezahl z1 = -5 ist unmöglich. Gültiger Wertebereich: 2 .. 100000 !"},
      {"internal gear -5 beside 16 teeth", [] { GearInput.z[2] = -5; },
       "Zähnezahl z2 = -5 ist unmöglich. Gültiger Wertebereich: 2 .. 100000, Hohlrad -100000 "
       ".. -17, Kupplung -16 !"},
      {"allowance 1e18", [] { GearInput.q[1] = 1e18L; },
       "Bearbeitungszugabe q1 = 1E18 ist unmöglich. Gültiger Wertebereich: 0 .. 100 !"},
      {"application factor 1e18", [] { GearPairInput.KAH = 1e18L; },
       "Anwendungsfaktor Grübchentragfähigkeit KA H = 1E18 ist unmöglich. Gültiger "
       "Wertebereich: 0.1 .. 100 !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitGearPairModule();
    GearInput.k[2] = 7;  // a span of the external gear, as a user had it
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    const TGearPairResults pair = GearPairResults;
    const TGearResults gears = GearResults;
    c.set();
    CalculateAll();
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    const std::optional<TRangeViolation> v = FirstInputOutOfRange(GearPairData);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(Text(RangeViolationText(*v)), c.text);
    EXPECT_EQ(AllMessages(),
              std::vector<std::string>{"Fatal  : Wertebereich " + RangeSymbol(*v->range, v->index) +
                                       " !"});
    EXPECT_TRUE(GearPairResults == pair);
    EXPECT_TRUE(GearResults == gears);
  }
  // An older file's remark still follows the refused value.
  InitGearPairModule();
  GearPairData.CompletedFromLine = 128;
  GearPairInput.nu50 = 0.5L;
  CalculateAll();
  EXPECT_EQ(AllMessages(), (std::vector<std::string>{"Fatal  : Wertebereich nu50 !",
                                                     "Ältere Datei: ab Zeile 128 ergänzt"_cp437.data()}));
}

// Gear 1 is the pinion and external; an internal gear 2 holds it only with more teeth, or
// exactly as many as the clutch toothing. Anything else is no pair: refused before a
// geometry is computed, naming the teeth of the gear that cannot be.
TEST_F(ProjectFileTest, ImpossiblePairsAreRefused) {
  const struct {
    std::int32_t z1, z2;
    const char* fatal;  // nullptr: a pair
  } cases[] = {
      {-64, 83, "Fatal  : Wertebereich z1 !"},  // an internal pinion in a larger gear
      {-50, 83, "Fatal  : Wertebereich z1 !"},
      {-81, 83, "Fatal  : Wertebereich z1 !"},
      {-16, 58, "Fatal  : Wertebereich z1 !"},
      {1, 58, "Fatal  : Wertebereich z1 !"},
      {16, -5, "Fatal  : Wertebereich z2 !"},   // an internal gear smaller than the pinion
      {16, -15, "Fatal  : Wertebereich z2 !"},
      {16, -2, "Fatal  : Wertebereich z2 !"},
      {16, 1, "Fatal  : Wertebereich z2 !"},
      {16, 0, "Fatal  : Wertebereich z2 !"},
      {16, -1, "Fatal  : Wertebereich z2 !"},
      {16, -17, nullptr},                        // one tooth more than the pinion
      {16, -58, nullptr},
      {16, -16, nullptr},                        // the clutch toothing
      {16, 58, nullptr},
      {58, 16, nullptr},                         // the larger gear entered first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.z1) + "/" + std::to_string(c.z2));
    InitGearPairModule();
    GearInput.z[1] = c.z1;
    GearInput.z[2] = c.z2;
    CalculateAll();
    if (c.fatal == nullptr) {
      // A pair: the geometry of the example's other values may still fail on its own.
      EXPECT_FALSE(FirstInputOutOfRange(GearPairData).has_value());
      for (const std::string& m : AllMessages())
        EXPECT_EQ(m.find("Wertebereich"), std::string::npos) << m;
    } else {
      EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
      EXPECT_EQ(AllMessages(), std::vector<std::string>{c.fatal});
    }
  }
}

// The method of factors entered by hand takes no factor that DIN 3990 cannot give: the load
// factors and ZB from 1, Kv from 0.5, the others from 0.01; at most 100 each. A factor of 0
// or near it gave a safety of 0 or of millions with exit 0.
TEST_F(ProjectFileTest, HandEnteredFactorsLieInTheirRanges) {
  const struct {
    Real* field;
    long double value;
    const char* text;  // nullptr: taken; else the value's text, UTF-8
  } cases[] = {
      {&StrengthFactors.Kv, 1e-6L,
       "Dynamikfaktor Kv = 1E-6 ist unmöglich. Gültiger Wertebereich: 0.5 .. 100 !"},
      {&StrengthFactors.Kv, 0.49L,
       "Dynamikfaktor Kv = 0.49 ist unmöglich. Gültiger Wertebereich: 0.5 .. 100 !"},
      {&StrengthFactors.Kv, 1, nullptr},  // this pair runs below its resonance: see below
      {&StrengthFactors.KHbeta, 0.99L,
       "Breitenfaktor Flanke KHbeta = 0.99 ist unmöglich. Gültiger Wertebereich: 1 .. 100 !"},
      {&StrengthFactors.KFbeta, 0.5L,
       "Breitenfaktor Zahnfuß KFbeta = 0.5 ist unmöglich. Gültiger Wertebereich: 1 .. 100 !"},
      {&StrengthFactors.KHalpha, 0.9L,
       "Stirnfaktor Flanke KHalpha = 0.9 ist unmöglich. Gültiger Wertebereich: 1 .. 100 !"},
      {&StrengthFactors.KFalpha, 0,
       "Stirnfaktor Zahnfuß KFalpha = 0 ist unmöglich. Gültiger Wertebereich: 1 .. 100 !"},
      {&StrengthFactors.ZB, 0.95L,
       "Einzeleingriffsfaktor ZB = 0.95 ist unmöglich. Gültiger Wertebereich: 1 .. 100 !"},
      {&StrengthFactors.ZL[1], 0,
       "Schmierstoffaktor ZL1 = 0 ist unmöglich. Gültiger Wertebereich: 0.01 .. 100 !"},
      {&StrengthFactors.YA[1], 0,
       "Wechsellastfaktor YA1 = 0 ist unmöglich. Gültiger Wertebereich: 0.01 .. 100 !"},
      {&StrengthFactors.ZH, 0.001L,
       "Zonenfaktor ZH = 0.001 ist unmöglich. Gültiger Wertebereich: 0.01 .. 100 !"},
      {&StrengthFactors.YF[2], 100.5L,
       "Formfaktor YF2 = 100.5 ist unmöglich. Gültiger Wertebereich: 0.01 .. 100 !"},
      {&StrengthFactors.ZL[1], 0.01L, nullptr},
      {&StrengthFactors.KHbeta, 1, nullptr},
      {&StrengthFactors.ZB, 100, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "taken");
    InitGearPairModule();
    StrengthMethod = 3;
    SetHandFactors(StrengthFactors, 1);
    *c.field = c.value;
    CalculateAll();
    const std::optional<TRangeViolation> v = FirstInputOutOfRange(GearPairData);
    if (c.text == nullptr) {
      EXPECT_FALSE(v.has_value()) << Text(RangeViolationText(*v));
      EXPECT_EQ(RunFlags.CalcErrorFlag, 0) << ::testing::PrintToString(AllMessages());
      EXPECT_GT(GearResults.SF[1], 0);
      continue;
    }
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(Text(RangeViolationText(*v)), c.text);
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    EXPECT_EQ(AllMessages().size(), 1u);
  }
  // The other methods compute the factors: what is stored of them is no input.
  InitGearPairModule();
  SetHandFactors(StrengthFactors, 0);
  StrengthMethod = 2;
  EXPECT_FALSE(FirstInputOutOfRange(GearPairData).has_value());
}

// A Kv entered below 1 is a dynamic factor only above the resonance (a ratio n1/nres1 above
// 1.15); at or below it the pair is refused naming Kv, before any stress is computed from it.
// Below the resonance 0.9 lowered every stress and raised both safeties with exit 0.
TEST_F(ProjectFileTest, AHandEnteredKvBelowOneOnlyAboveTheResonance) {
  const std::string valid =
      " ist unmöglich. Gültiger Wertebereich: 1 .. 100, über der Resonanz 0.5 .. 100 !";
  const struct {
    long double ratio;  // n1/nres1
    long double Kv;
    const char* shown;  // nullptr: taken
  } cases[] = {
      {0.1L, 0.9L, "0.9"},
      {0.85L, 0.5L, "0.5"},
      {1.1L, 0.99L, "0.99"},
      {1.14L, 0.9L, "0.9"},
      {0.5L, 0.9999999L, "0.9999999"},
      {0.5L, 1, nullptr},
      {1.16L, 0.9L, nullptr},
      {1.4L, 0.5L, nullptr},
      {3, 0.5L, nullptr},
  };
  InitGearPairModule();
  StrengthMethod = 3;
  SetHandFactors(StrengthFactors, 1);
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  const long double nres1 = GearResults.nres[1];
  ASSERT_GT(nres1, 0);
  const TGearPairData rated = GearPairData;
  // The refusal leads; only what the geometry says of the pair (no factor's part) follows.
  ClearCalcMessages();
  CalculateGeometry();
  std::vector<std::string> listed = {"Fatal  : Wertebereich Kv !"};
  for (const std::string& m : AllMessages()) listed.push_back(m);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.ratio)) + ", Kv " +
                 std::to_string(static_cast<double>(c.Kv)));
    GearPairData = rated;
    GearPairInput.n1 = c.ratio * nres1;
    StrengthFactors.Kv = c.Kv;
    GearResults.SH.Fill(-7);
    GearResults.SF.Fill(-7);
    CalculateAll();
    EXPECT_NEAR(GearPairResults.nbez, c.ratio, 1e-9L);
    EXPECT_FALSE(FirstInputOutOfRange(GearPairData).has_value());  // the table takes it
    const std::optional<TRangeViolation> v = RefusedInput(GearPairData);
    if (c.shown == nullptr) {
      EXPECT_FALSE(v.has_value()) << Text(RangeViolationText(*v));
      EXPECT_EQ(RunFlags.CalcErrorFlag, 0) << ::testing::PrintToString(AllMessages());
      EXPECT_EQ(StrengthFactors.Kv, c.Kv);
      EXPECT_GT(GearResults.SF[1], 0);
      continue;
    }
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    EXPECT_EQ(AllMessages(), listed);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(Text(RangeViolationText(*v)),
              std::string("Dynamikfaktor Kv = ") + c.shown + valid);
    // Nothing was computed from the refused factor.
    EXPECT_EQ(GearResults.SH[1], -7);
    EXPECT_EQ(GearResults.SF[2], -7);
  }
  // Where the factors are computed the stored Kv is no input.
  GearPairData = rated;
  StrengthMethod = 1;
  StrengthFactors.Kv = 0.9L;
  CalculateAll();
  EXPECT_EQ(RunFlags.CalcErrorFlag, 0) << ::testing::PrintToString(AllMessages());
  EXPECT_GE(StrengthFactors.Kv, 1);
}

// A refused value leads the list: what was listed before it (a warning of the geometry)
// follows, and a full list gives up its last line, never the refusal.
TEST_F(ProjectFileTest, ARefusedValueLeadsTheMessageList) {
  const TInputRange& kv = *RangeOf(&StrengthFactors.Kv);
  for (int listed : {0, 1, 10, 11}) {
    SCOPED_TRACE(listed);
    ClearCalcMessages();
    std::vector<std::string> before;
    for (int i = 1; i <= listed; ++i) {
      before.push_back("Warnung: " + std::to_string(i));
      AddCalcMessage(before.back());
    }
    AddRangeFatal(TRangeViolation{&kv, 1, 0.1L, {}});
    std::vector<std::string> expected = {"Fatal  : Wertebereich Kv !"};
    expected.insert(expected.end(), before.begin(),
                    before.begin() + std::min(listed, TCalcMessageList::kMaxEntries - 1));
    EXPECT_EQ(AllMessages(), expected);
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    // Said again, it stays one line.
    AddRangeFatal(TRangeViolation{&kv, 1, 0.1L, {}});
    EXPECT_EQ(AllMessages(), expected);
  }
}

// The value is printed with as many digits as show it outside its range: one just beyond a
// bound never reads as the bound itself.
TEST_F(ProjectFileTest, AValueJustOutsideIsShownOutside) {
  const struct {
    Real* field;
    long double value;
    const char* shown;
  } cases[] = {
      {&MaterialData.nu[1], 0.5000001L, "0.5000001"},
      {&MaterialData.nu[2], 0.50000000001L, "0.50000000001"},
      {&MaterialData.nu[1], 0.0099999999L, "0.0099999999"},
      {&GearPairInput.nu50, 0.99999999L, "0.99999999"},
      {&GearPairInput.nu50, 10000.0001L, "10000.0001"},
      {&GearPairInput.P, 10000000.1L, "10000000.1"},
      {&GearPairInput.alpha_n, 45.000000001L, "45.000000001"},
      {&GearPairInput.nu50, 0.5L, "0.5"},
      {&GearPairInput.nu50, 1234567.5L, "1.23457E6"},  // far outside: six digits do
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    InitGearPairModule();
    *c.field = c.value;
    const std::optional<TRangeViolation> v = FirstInputOutOfRange(GearPairData);
    ASSERT_TRUE(v.has_value());
    const std::string text = Text(RangeViolationText(*v));
    EXPECT_NE(text.find(" = " + std::string(c.shown) + " ist"), std::string::npos) << text;
  }
  // One step of the real beyond the bound still shows outside, read back as it is printed.
  InitGearPairModule();
  MaterialData.nu[1] = std::nextafter(0.5L, 1.0L);
  const std::string shown = OutsideNumberText(MaterialData.nu[1], 0.01L, 0.5L);
  EXPECT_GT(std::strtold(shown.c_str(), nullptr), 0.5L) << shown;
  NumberFormatSettings.DecimalMark = 2;
  EXPECT_EQ(OutsideNumberText(0.5000001L, 0.01L, 0.5L), "0,5000001");
}

// A project file with a value outside loads, so the value can be mended in its form; the
// load names it, and the calculation refuses it.
TEST_F(ProjectFileTest, AFileWithAValueOutsideLoadsNamingIt) {
  GearPairInput.nu50 = 2147483647.0L;
  const std::string bytes = Saved();
  InitGearPairModule();
  RunFlags.ErrorBoxesEnabled = 1;
  LoadProjectFile(Path("p.vyr"));
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(GearPairInput.nu50, 2147483647.0L);
  ASSERT_EQ(ui.Messages().size(), 1u);
  // Boxes show Latin-1.
  EXPECT_EQ(BytesToUtf8(ui.Messages()[0], CodePage::Latin1),
            "Ölviskosität bei 50 °C nu50 = 2147483647 ist unmöglich. Gültiger Wertebereich: "
            "1 .. 10000 !");
  CalculateAll();
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
}

// An older file's completion stays with the project it gave, and every calculation of it
// lists the first completed line among the report's remarks; a whole file has none.
TEST_F(ProjectFileTest, ACompletedProjectSaysSoInItsMessages) {
  const std::vector<std::string> full = SplitLines(ShippedBytes("SCHRAEG"));
  const std::size_t changes =
      std::find(full.begin(), full.end(), std::string("ÄNDERUNGEN"_cp437)) - full.begin();
  const struct {
    std::size_t keep;
    int first;  // first completed line, 0 for none
  } cases[] = {{127, 128}, {changes, static_cast<int>(changes) + 1}, {full.size(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keep);
    const ProjectReadResult r = ReadBytes(JoinLines({full.begin(), full.begin() + c.keep}));
    ASSERT_EQ(r.status, ProjectReadStatus::Ok);
    EXPECT_EQ(GearPairData.CompletedFromLine, c.first);
    CalculateAll();
    CalculateAll();  // every run, not only the first
    EXPECT_EQ(RunFlags.CalcErrorFlag, 0);
    const std::string remark = "Ältere Datei: ab Zeile " + std::to_string(c.first) + " ergänzt";
    if (c.first == 0) {
      for (int i = 1; i <= CalcMessageList.Count; ++i)
        EXPECT_EQ(Text(CalcMessageList.Entries[i]).find("Ältere"), std::string::npos);
    } else {
      ASSERT_GE(CalcMessageList.Count, 1);
      EXPECT_EQ(Text(CalcMessageList.Entries[1]), remark);
    }
  }
  // Another project read whole has no remark.
  ASSERT_EQ(ReadBytes(ShippedBytes("GERADE")).status, ProjectReadStatus::Ok);
  EXPECT_EQ(GearPairData.CompletedFromLine, 0);
}

// The README lists the table as the program has it: one row per entry.
TEST_F(ProjectFileTest, TheReadmeListsEveryRange) {
  const std::string readme = TempDir::Read(std::string(VYR1_SOURCE_DIR) + "/README.md");
  TGearPairData d = CheckedState();
  d.LoadSpectrum.SpectrumCount = 5;
  for (const TInputRange& r : InputRanges()) {
    const int n = r.count ? r.count(d) : 1;
    std::string symbols = Text(RangeSymbol(r, 1));
    if (n == 2) symbols += ", " + Text(RangeSymbol(r, 2));
    if (n > 2) symbols = Text(r.symbol) + "1 .. " + Text(r.symbol) + "n";
    const std::string row = "| " + Text(r.name) + " | " + symbols + " | " + Text(r.unit) + " | " +
                            RangeNumberText(r.min) + " .. " + RangeNumberText(r.max) +
                            (r.factor ? " (Methode 3)" : "") + " |";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
}

}  // namespace
