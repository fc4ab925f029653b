/*
 * Plays a fixed list of menu commands and numbered texts, driven by two shared flags. RunDemoTour
 * walks the table: it runs the row's command, then lets DemoTourStep show the next text. AbortFlag
 * carries a cancel from a command, a text read or a message box to TourEnded, which turns it into
 * a question. DemoTourRunning tells the rest of the program that the tour is on, and RunDemoTour
 * clears it on leaving or finds it already cleared.
 */
#include "ui/demo_tour.h"

#include <string>

#include "base/codepage.h"
#include "base/demo_text.h"
#include "base/help_picture_list.h"
#include "base/prompts.h"
#include "base/shared_state.h"

void DemoTourIntro() {
  ShowDosMessage(
      "VYR1DEMO  ist  ein selbstablaufendes Demoprogramm, das Sie mit den Möglichkeiten des "
      "VYR1-Softwarepakets zur Zahnradberechnung mit integrierter CAD-Schnittstelle vertraut "
      "machen soll."_cp437);
  ShowDosMessage(
      "Mit <ENTER> oder einem Mausklick auf das OK-Feld (bei Online-Eingabe auf "
      "\"Schließen/ESC\") wird weitergeschaltet."_cp437);
  // AbortFlag stays set here, because RunDemoTour tests it to leave before the first row.
  if (RunFlags.AbortFlag) RunFlags.DemoTourRunning = 0;
}

namespace {

// After a cancelled command or an unreadable text: Yes ends the tour with AbortFlag still
// set (true), anything else clears it and goes on.
bool TourEnded() {
  if (!RunFlags.AbortFlag) return false;
  if (AskYesNo("Demomodus beenden ?")) {
    RunFlags.DemoTourRunning = 0;
    RunFlags.AbortFlag = 1;
    return true;
  }
  RunFlags.AbortFlag = 0;
  return false;
}

// The command before each text; "" none, kHelpPictures the help-picture browser.
constexpr std::string_view kHelpPictures = "*";
struct TourRow {
  std::string_view command;
  std::uint16_t skipped_texts;  // texts passed over before this row's text
};
// The order of the rows fixes which text goes with which command, since the texts are only
// counted: a row added in the middle moves every later text by one.
constexpr TourRow kTour[] = {
    {"", 0},                                 // 1
    {kHelpPictures, 0},                      // 2
    {"mi_EditText", 0},                      // 3
    {"mi_editabmessungen", 0},               // 4
    {"", 0},                                 // 5
    {"mi_editVerzahnungswerkzeug", 0},       // 6
    {"mi_editqualitaet", 0},                 // 7
    {"", 0},                                 // 8
    {"mi_viewzahn1", 0},                     // 9
    {"mi_viewzahn2", 0},                     // 10
    {"mi_vieweingriff", 0},                  // 11
    {"", 0},                                 // 12
    {"mi_EditMaterial", 0},                  // 13
    {"mi_editfestigkeit", 0},                // 14
    {"", 0},                                 // 15
    {"mi_viewsicherheit", 0},                // 16
    {"mi_viewLebensdauer", 0},               // 17
    {"", 0},                                 // 18
    {"", 0},                                 // 19
    {"", 0},                                 // 20
    {"mi_cadFertigungszeichnung", 0},        // 21
    {"mi_cadZahnform", 0},                   // 22
    {"", 0},                                 // 23
    {"", 0},                                 // 24
    {"", 0},                                 // 25
    {"", 5},                                 // 31: 26 to 30 are spare texts
};

}  // namespace

void DemoTourStep(std::uint16_t& n) {
  // Settles a cancel of the command that ran just before; on Yes, n is not advanced and no text
  // appears.
  if (TourEnded()) return;
  ++n;
  char c1 = '0', c2 = '0';
  std::string text;
  ReadDemoText(n, c1, c2, text);
  ShowDosMessage(text);
  // The result is not needed: after Yes the flags stop the loop in RunDemoTour, after No the
  // cleared AbortFlag lets it go on.
  TourEnded();
}

void RunDemoTour(const DemoTourCommand& command) {
  // A cancel left over from earlier work would otherwise end the tour right after the
  // introduction.
  RunFlags.AbortFlag = 0;
  RunFlags.DemoTourRunning = 1;
  std::uint16_t n = 0;
  DemoTourIntro();
  if (RunFlags.AbortFlag) return;
  for (const TourRow& row : kTour) {
    if (row.command == kHelpPictures) {
      ShowHelpPicture();
    } else if (!row.command.empty() && !command(row.command)) {
      RunFlags.DemoTourRunning = 0;
      return;
    }
    // DemoTourStep adds one itself, so the last row goes from 25 to 30 here and shows text 31.
    n += row.skipped_texts;
    DemoTourStep(n);
    if (RunFlags.AbortFlag || !RunFlags.DemoTourRunning) return;
  }
  RunFlags.DemoTourRunning = 0;
}
