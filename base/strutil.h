// Text routines shared by the whole program: fixed widths, case, blanks, searching,
// wrapping into WrapLineBuffer, the J/N answer characters, and the conversions between
// code page 437 (stored and printed texts) and Latin-1 (window texts).
//
// All routines work on single-byte strings; counts beyond the text are clipped, never
// an error. Positions are 1-based like the callers' column arithmetic.
#pragma once

#include <string>
#include <string_view>

// ASCII letters only: umlauts of either code page stay as they are.
std::string UpperStr(std::string_view s);
std::string LowerStr(std::string_view s);

// Exactly n characters: cut on the right, or filled with blanks on the right / left.
std::string PadRight(std::string_view s, int n);
std::string PadLeft(std::string_view s, int n);
std::string LeftChars(std::string_view s, int n);
std::string RightChars(std::string_view s, int n);

// 1-based position of the last occurrence of sub in s (occurrences may overlap); 0: none.
int LastPos(std::string_view sub, std::string_view s);

void ReplaceChar(char old_char, char new_char, std::string& s);
void DeleteBlanks(std::string& s);
std::string RemoveBlanks(std::string_view s);

// Trimming. What counts as a blank differs by source, and each caller keeps its own set:
// TrimBlanks and TrimRightBlanks cut ' ' only (the program's texts and fixed-width fields);
// the SpaceAndControls forms cut every byte below 33 (the blanks of dBASE tables); the Of
// forms cut the bytes listed in `chars`. The views point into s.
std::string TrimBlanks(std::string_view s);
std::string TrimRightBlanks(std::string_view s);
std::string_view TrimSpaceAndControls(std::string_view s);
std::string_view TrimLeftSpaceAndControls(std::string_view s);
std::string_view TrimRightSpaceAndControls(std::string_view s);
std::string_view TrimLeftOf(std::string_view s, std::string_view chars);
std::string_view TrimRightOf(std::string_view s, std::string_view chars);
std::string_view TrimOf(std::string_view s, std::string_view chars);
// A field of a text line without the blanks and tabs around it, and without the CR of a line
// that ended in CR LF (a CR at the front is kept: it is no line end).
std::string_view TrimLineField(std::string_view s);

// Splits s into lines of at most w characters, breaking after the last separator before
// column w when there is one, into WrapLineBuffer.Lines[1..count]. The buffer grows when
// a text needs more than its five lines; a width below 1 counts as 1.
void WrapToLines(std::string_view s, char sep, int w, int& longest, int& count);

bool IsYesChar(char c);
char YesNoChar(bool b);

// The program's own tables, not full codecs: only the listed bytes change.
std::string DosToAnsi(std::string_view s);
std::string AnsiToDos(std::string_view s);
std::string DosToAscii(std::string_view s);

// A text for a CAD file by the "CAD Text Mode" setting: 1 unchanged, 2 Latin-1,
// 3 ASCII transliteration, anything else unchanged.
std::string ConvertCadText(std::string_view s, int cad_text_mode);
// The same by NumberFormatSettings.CadTextMode.
std::string ConvertCadText(std::string_view s);
