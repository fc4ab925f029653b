// Texts of the self-running demonstration ("vyr1.dem" in the PLT directory, code page
// 437): two header lines, then four lines per step: a title (not shown), a control line
// (its first two characters are kept), the text shown, and a spare line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The last text read and its two control characters.
extern std::string DemoText;
extern char DemoControl1, DemoControl2;

// PltDir + FileStem + ".dem".
std::string DemoTextFileName();
// Reads step n into c1, c2 and text (and the module variables). A missing file or step
// gives a text that says so; a control line shorter than two characters gives blanks.
void ReadDemoText(std::uint16_t n, char& c1, char& c2, std::string& text);
// Shows a code page 437 text in a plain message box with one OK button.
void ShowDosMessage(std::string_view text);
