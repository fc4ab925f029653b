// What the report engine hands to the windowing side when a report is closed: showing the
// text viewer, printing on the system printer, starting another program. The core calls
// these through the installed implementation; the program installs the Qt one
// (report/forms), tests a recording one. Without one (batch runs) nothing is shown or
// printed and no program starts.
#pragma once

#include <string>
#include <vector>

class ReportDelivery {
 public:
  virtual ~ReportDelivery() = default;
  // Shows the Latin-1 copy "outwin.txt" of the temporary directory; the viewer's print
  // command prints print_file (code page 437).
  virtual void ShowTextViewer(const std::string& print_file) = 0;
  // Prints a code page 437 text file on the system printer.
  virtual void PrintTextFile(const std::string& file) = 0;
  // Starts program with the arguments, never through a shell; false when it did not start.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
};

// The installed implementation, or the one that delivers nothing.
ReportDelivery& Delivery();
// Installs delivery (not owned); nullptr goes back to the one that delivers nothing.
void SetReportDelivery(ReportDelivery* delivery);
