// Online layouts of a gear pair with the online window: the basic dimensions ("Geometrie")
// and the tool reference profile of one gear ("Bezugsprofil"). Every confirmed entry
// writes GearPairData at once and recalculates; the outputs show the result until the user
// closes the window. Closing keeps the last values: there is no cancel that restores them.
// Only fields whose text was edited are read back, and an input closed without any entry
// leaves the data, its results and the messages exactly as they were.
#pragma once

#include <cstdint>

// Help bases of the two inputs (field i: base + 5·(i - 1)).
constexpr std::uint16_t kGeometryOnlineHelp = 5900;
constexpr std::uint16_t kProfileOnlineHelp = 6000;

// Basic dimensions with proposals for the centre distance, the tip values and the face
// widths; ends with CalculateAll and AbortFlag clear. False when nothing was entered.
bool InputGeometryOnline();
// Tool reference profile of gear i (1 or 2); sets its preset to "andere ..." and leaves the
// data as the last pass computed them. False when nothing was entered.
bool InputReferenceProfileOnline(std::uint16_t gear);

// The current data into the field values.
void FillGeometryOnlineFields();
void FillProfileOnlineFields(std::uint16_t gear);
