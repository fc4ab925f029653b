// The range table: every field of it at its bounds and just beyond them, the shipped
// projects and the start values inside, the text that names a value, and the calculation
// and the project reader that use it.
#include "calc/input_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A state in which every entry of the table is checked: factors entered by hand and two
// load levels.
TGearPairData CheckedState() {
  TGearPairData d = GearPairData;
  d.StrengthMethod = 3;
  d.LoadSpectrum.SpectrumCount = 2;
  return d;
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

// A value outside its range is fatal for the calculation; where the chain's own checks
// cannot use the value, their message names it as before, alone.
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
      {&GearInput.RzY[1], 2147483647.0L, {"Fatal  : RzY1 > 100000 !"}},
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
