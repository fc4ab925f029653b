// The tables of the manufacturing drawing of gear g (1 or 2) and the complete A4 sheet.
// Each draws into an open CAD output whose entities have begun; the mating gear is the
// other one of the pair. Texts are German, in code page 437.
#pragma once

#include <cstdint>
#include <string>

// Test-dimension groups of the gear-data/test-dimension table.
inline constexpr std::uint16_t kTestOverBalls = 1;
inline constexpr std::uint16_t kTestOverPins = 2;
inline constexpr std::uint16_t kTestSpanWidth = 3;
inline constexpr std::uint16_t kTestAll = 4;

// "     -" without helix, else the name of HelixDirection[g] ("frei" gives one blank).
std::string FlankDirectionText(std::int32_t g);

// Ruled 120 x 140 mm grid of gear data, origin at its lower left corner.
void DrawGearDataTable(std::int32_t g);
// Nothing with CalcErrorFlag set.
void DrawTestDimensionTable(std::int32_t g);
void DrawToleranceTable(std::int32_t g);
// The frame block "FRAME_1" (which the caller defined), the section view and three tables.
// Nothing with CalcErrorFlag set.
void DrawManufacturingSheet(std::int32_t g);
void DrawGearDataTestTable(std::int32_t g, std::uint16_t test_kind);
