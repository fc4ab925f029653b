// Help by number: every dialog step sets its help number before it opens; the entry of
// that number in a help text file holds up to five lines of text and optionally the name
// of a help picture. Numbers below 4000 are in the common file "talvorn.hlp", the others in
// the program's own "<file stem>.hlp", both in Directories.PltDir (code page 437).
//
// Entry layout: a header line "nnnn" or "nnnn:picture" (the first four characters are the
// number), then one text line. Asking for a number gives its line and the lines of the
// following numbers up to the next multiple of 5, so the file comes in groups of five:
//
//   0120:zahn
//   Zähnezahl des Ritzels eingeben.
//   0121
//   ...
//
// Forms call ShowHelp(CurrentHelpNumber, 1) from "&Hilfetext", (..., 2) from "Hilfe&bild",
// and GetHelpText(n) for control hints when HelpState.HelpLevel is above 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// CurrentHelpNumber := n.
void SetHelpNumber(std::uint16_t n);

// Looks the entry up (n 0 means CurrentHelpNumber) and shows it: mode 0 the text in a
// message box and the picture in the graphics window, 1 the text only, 2 the picture
// only, any other mode nothing. Without a picture the graphics window keeps its picture,
// and mode 2 says that there is none (NoHelpPicture). Clears AbortFlag, except when the entry ended at the next
// group's header, where AbortFlag keeps what it had or what the picture set.
void ShowHelp(std::uint16_t n, std::uint16_t mode);
// The same; the name is not used.
void ShowHelp(std::uint16_t n, std::string_view name, std::uint16_t mode);

// The entry's five text slots, each converted to Latin-1, joined with one blank between
// them; or the message of a missing file or entry. Clears AbortFlag like ShowHelp.
std::string ReadHelpText(std::uint16_t n);
// The same, for control hints.
std::string GetHelpText(std::uint16_t n);

// Clears the graphics window, sets the world window 160 x 120 and draws
// PltDir/<name>.plt (the name as given) unless it is empty or "null". The caller clears
// AbortFlag afterwards.
void PlotHelpPicture(std::string_view name);

std::string HelpFileName(std::int32_t n);
// "Hilfetext Nr <n>: keine Hilfe vorhanden."
std::string NoHelpText(std::int32_t n);
// "Hilfebild Nr <n>: kein Hilfebild vorhanden."
std::string NoHelpPicture(std::int32_t n);
// number: the first four characters as a whole number, -1 when they are none; picture:
// what follows the first ':', "NULL" without one.
void ParseHelpHeader(std::string_view line, std::int32_t& number, std::string& picture);

using HelpSlots = std::array<std::string, 5>;  // code page 437
// Shows a looked-up entry (the display step of ShowHelp).
void DisplayHelp(const HelpSlots& slots, std::string_view picture, std::uint16_t n,
                 std::uint16_t mode);
