// Text, number and file routines shared by the whole dBASE engine. Texts are Latin-1;
// nothing here depends on the C locale.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/strutil.h"

namespace tz {

// A blank is any byte below 33.
inline std::string AllTrim(std::string_view s) { return std::string(TrimSpaceAndControls(s)); }
inline std::string RTrim(std::string_view s) { return std::string(TrimRightSpaceAndControls(s)); }
inline std::string LTrim(std::string_view s) { return std::string(TrimLeftSpaceAndControls(s)); }
// Case conversion of table texts in their code page: ASCII letters and, in code page 437,
// its letter pairs (ä/Ä, ö/Ö, ü/Ü, é/É, å/Å, æ/Æ, ç/Ç, ñ/Ñ), in Latin-1 every accented
// letter with its capital; ß has no upper case in either.
std::string UpperCaseStr(std::string_view s, CodePage cp = CodePage::Cp437);
std::string LowerCaseStr(std::string_view s, CodePage cp = CodePage::Cp437);
char UpCaseChar(char c, CodePage cp = CodePage::Cp437);
char LowCaseChar(char c, CodePage cp = CodePage::Cp437);

// A table text in another code page: false (and `bad` the first byte without a counterpart)
// when a character has none there.
bool RecodeTableText(std::string& text, CodePage from, CodePage to, unsigned char* bad = nullptr);

int CountOccurrences(std::string_view needle, std::string_view text);
std::string ReplicateChar(char c, int n);
std::string IIfStr(bool condition, std::string_view if_true, std::string_view if_false);
// 1-based position of pattern in text, compared in upper case; 0 when absent.
int PosNoCase(std::string_view text, std::string_view pattern);

std::string IntToStrWidth(std::int64_t value, int width);
// The number with `decimals` places (halves away from zero), right-aligned in at least
// `width`; DecimalPoint replaces '.' when it differs. A non-finite number gives "***".
std::string FloatToText(double value, int width, int decimals);
// Plain fixed-point text with '.' (halves away from zero on the shortest decimal form of
// the value); empty for a non-finite value.
std::string FormatFixed(double value, int decimals);
// The same text written to out (kFixedTextMax bytes); its length, 0 for a non-finite value.
inline constexpr std::size_t kFixedTextMax = 400;
std::size_t FormatFixedTo(double value, int decimals, char* out);

void CleanNumberText(std::string& s);
double StrToFloatClean(std::string_view s);
std::int64_t StrToIntClean(std::string_view s);
std::int16_t StrToSmallInt(std::string_view s);

// Removes every whole-word occurrence of the option word (given with its leading blank,
// matched ignoring case, followed by a blank or the end) and trims the command.
bool StripOption(std::string_view option, std::string& command);

bool FileExistsStr(std::string_view name);
std::time_t FileDateOf(int fd);
bool FileDatedToday(std::string_view name);
// 0 or the engine's I/O code; a file another program holds open through this engine's
// share lock is not deleted (5).
std::uint16_t DeleteOneFile(std::string_view name);
// DeleteOneFile's test without the deletion: 0 when no other open (of this engine's lock
// convention) holds the file, 5 when one does, else the I/O code of opening it.
std::uint16_t ProbeExclusiveUse(std::string_view name);
void EraseFiles(std::string_view mask);
void IdleHook();

}  // namespace tz
