// Printing a code page 437 text file on the system printer with the configured print
// font, "Zeilen pro Seite für Drucker" lines a page at most.
#pragma once

#include <string>
#include <vector>

class QFont;
class QPrinter;

// The configured print font (name, size in points, style number).
QFont PrintFont();
// Prints the file on the system printer; failures are reported by a message.
void PrintTextFile(const std::string& name);
// The same on a given printer (a PDF file in the tests). False when nothing was printed.
bool PrintTextFileOn(QPrinter& printer, const std::string& name);
// Prints lines (code page 437) with form feeds as page breaks.
bool PrintTextLines(QPrinter& printer, const std::vector<std::string>& lines);
