// Change documentation: the documentation commands (new, change, delete, show and print a
// change, drawing information), the printed change list, and the logic of the change and
// drawing-information forms. The data (ChangeLog, DrawingInfo) is project data
// (calc/project_records.h).
//
// The forms are windows of the forms target; it installs them in ChangeDocForms. Without
// them (batch runs, headless tests) a form acts as if cancelled.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/report_state.h"

struct TChangeDocForms {
  void (*ChangeForm)(int i) = nullptr;  // TForm_EinAend for change i, modal
  void (*DrawingInfoForm)() = nullptr;  // TForm_zeichInfo, modal
};
extern TChangeDocForms ChangeDocForms;

// op 0 menu, 1 new, 2 change (the last change), 3 delete (the last change), 4 show on the
// screen, 5 print (configured or asked device), 6 drawing information.
void EditChanges(std::uint16_t op);
// Edit change i (1..10) / the drawing information in their forms. Cancel sets AbortFlag.
void ShowChangeForm(int i);
void ShowDrawingInfoForm();
// The change list as a report; the screen (device 1) gets it without the page header.
void PrintChangeList(OutputDevice device);
// File/New: no changes, no replacement texts, today as drawn date, every other date and
// name empty.
void ResetChangeDocumentation();

// ---- Logic of the forms (texts as the widgets show them: Latin-1) ----------------------

inline constexpr int kChangeTextMax = 20;
inline constexpr int kChangeDateMax = 10;
inline constexpr int kChangeEditorMax = 5;
inline constexpr int kChangeDescriptionMax = 255;

struct TChangeFormFields {
  std::string Text, Date, Editor, Description;
};
// Caption "Änderung" + " " + i.
std::string ChangeFormCaption(int i);
// "<" + today: the button that puts today into the date field.
std::string TodayButtonCaption();
TChangeFormFields ChangeFormFields(int i);
// OK: clears AbortFlag and stores the fields into change i, cut to their capacities.
void StoreChangeForm(int i, const TChangeFormFields& fields);

// Grid of the drawing-information form: rows 1..4 "Bearb.", "Gepr.", "Norm" and the
// configured fourth row; column 0 the date, column 1 the name.
struct TDrawingInfoFields {
  std::string ReplacesText, ReplacedByText;
  std::array<std::array<std::string, 2>, 5> Cells;  // rows 1..4
};
// The caption of grid row 1..4; row4_label is the configured one (code page 437).
std::string DrawingInfoRowCaption(int row, std::string_view row4_label);
TDrawingInfoFields DrawingInfoFields();
// OK: clears AbortFlag; dates and names cut to 10, the replacement texts to 15 characters.
void StoreDrawingInfo(const TDrawingInfoFields& fields);
