#include "report/changelog.h"

#include <string>

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "calc/project_records.h"
#include "report/report_lines.h"
#include "report/report_output.h"
#include "report/report_rules.h"

TChangeDocForms ChangeDocForms;

namespace {

std::string Cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, n)); }

// Index of change i in the list: 1, 2, 3 or a, b, c as configured.
std::string ChangeIndex(int i) {
  if (ConfigSettings.ChangeIndexStyle == 1) return IntStr(i);
  return std::string(1, static_cast<char>(96 + i));
}

void NewChange() {
  TChangeLog& log = ChangeLog;
  if (log.ChangeCount >= TChangeLog::kMaxChanges) {
    ShowError(std::string("Max. Änderungen = "_cp437) + "10" + " !");
    return;
  }
  const int i = log.ChangeCount + 1;
  // The record is reused: text and description stay from an earlier, deleted change.
  const TChangeRecord before = log.Changes[i];
  log.ChangeCount = static_cast<std::uint16_t>(i);
  log.Changes[i].Date = TodayStr();
  log.Changes[i].Editor = LoginUserName;
  ShowChangeForm(i);
  if (RunFlags.AbortFlag) {
    // Cancelled: no empty change is left behind.
    log.Changes[i] = before;
    log.ChangeCount = static_cast<std::uint16_t>(i - 1);
    return;
  }
  PrintChangeList(kDeviceScreen);
}

}  // namespace

void EditChanges(std::uint16_t op) {
  RunFlags.AbortFlag = 0;
  if (op == 0) {
    const std::string_view items[] = {"neu",      "ändern"_cp437,   "löschen"_cp437,   "anzeigen",
                                      "Ausdruck", "Zeichnungsinfo", "zurück...."_cp437};
    for (int k = 0; k < 7; ++k) TextLineBuffer.TextLines[k + 1] = items[k];
    SetHelpContext(2600);
    std::uint16_t choice = 4;
    ChooseOption("Änderungen"_cp437, 7, choice);
    if (RunFlags.AbortFlag || choice == 7) return;
    op = choice;
  }
  switch (op) {
    case 1:
      NewChange();
      break;
    case 2:
      if (ChangeLog.ChangeCount > 0) ShowChangeForm(ChangeLog.ChangeCount);
      PrintChangeList(kDeviceScreen);
      break;
    case 3:
      if (ChangeLog.ChangeCount > 0) --ChangeLog.ChangeCount;
      PrintChangeList(kDeviceScreen);
      break;
    case 4:
      PrintChangeList(kDeviceScreen);
      break;
    case 5:
      PrintChangeList(kDeviceConfigured);
      break;
    case 6:
      ShowDrawingInfoForm();
      break;
    default:
      break;
  }
}

void ShowChangeForm(int i) {
  if (i < 1 || i > TChangeLog::kMaxChanges || !ChangeDocForms.ChangeForm) {
    RunFlags.AbortFlag = 1;
    return;
  }
  ChangeDocForms.ChangeForm(i);
}

void ShowDrawingInfoForm() {
  if (!ChangeDocForms.DrawingInfoForm) {
    RunFlags.AbortFlag = 1;
    return;
  }
  ChangeDocForms.DrawingInfoForm();
}

void PrintChangeList(OutputDevice device) {
  const TDrawingInfo& info = DrawingInfo;
  InitReport(ProgramIdentity.ProgramTitle.str() + " V" + ProgramIdentity.VersionText.str(),
             "Änderungsprotokoll"_cp437, ProjectTexts.TextLine[1], ProjectTexts.TextLine[2],
             ProjectTexts.TextLine[3], 0);
  OpenOutput(device, CurrentProject.ProjectName + ".TXT");
  if (RunFlags.AbortFlag) return;
  OpenReportFile();
  if (RunFlags.AbortFlag) {
    RestoreCursor();
    return;
  }
  if (device != kDeviceScreen) OutPageHeader(0);
  OutLine("");
  OutLine("Erstellungsdatum: " + info.DrawnDate.str() +
          "     Erstellt von: " + info.DrawnName.str());
  if (!info.ReplacesText.empty()) {
    OutLine("");
    OutLine(std::string("Ersatz für: "_cp437) + PadRight(info.ReplacesText, 15));
  }
  if (!info.ReplacedByText.empty()) {
    OutLine("");
    OutLine("Ersetzt durch: " + PadRight(info.ReplacedByText, 15));
  }
  OutLine("");
  OutLine(PadRight("Index", 6) + "  " + PadRight("Datum", 10) + "   " + PadRight("Bearb.", 6) +
          "   " + PadRight("Änderung"_cp437, 20));
  OutLine(OutDoubleRule());
  for (int i = 1; i <= ChangeLog.ChangeCount; ++i) {
    const TChangeRecord& c = ChangeLog.Changes[i];
    OutLine("  " + ChangeIndex(i) + "     " + PadRight(c.Date, 10) + "   " + PadRight(c.Editor, 6) +
            "   " + PadRight(c.Text, 20));
    // The description after one blank, its lines as stored (not wrapped).
    std::string_view rest = c.Description;
    std::string prefix = " ";
    for (;;) {
      const std::size_t lf = rest.find('\n');
      OutLine(prefix + std::string(rest.substr(0, lf)));
      if (lf == std::string_view::npos) break;
      rest.remove_prefix(lf + 1);
      prefix.clear();
    }
    OutLine(OutRule());
  }
  CloseOutput();
  RestoreCursor();
}

void ResetChangeDocumentation() {
  ChangeLog.ChangeCount = 0;
  TDrawingInfo& info = DrawingInfo;
  info = TDrawingInfo{};
  info.DrawnDate = TodayStr();
}

std::string ChangeFormCaption(int i) { return std::string("Änderung "_l1) + IntStr(i); }

std::string TodayButtonCaption() { return TodayStr().insert(0, 1, '<'); }

TChangeFormFields ChangeFormFields(int i) {
  const TChangeRecord& c = ChangeLog.Changes[i];
  return {DosToAnsi(c.Text), DosToAnsi(c.Date), DosToAnsi(c.Editor), DosToAnsi(c.Description)};
}

void StoreChangeForm(int i, const TChangeFormFields& f) {
  RunFlags.AbortFlag = 0;
  TChangeRecord& c = ChangeLog.Changes[i];
  c.Text = AnsiToDos(Cut(f.Text, kChangeTextMax));
  c.Date = Cut(f.Date, kChangeDateMax);
  c.Editor = AnsiToDos(Cut(f.Editor, kChangeEditorMax));
  c.Description = AnsiToDos(Cut(f.Description, kChangeDescriptionMax));
}

std::string DrawingInfoRowCaption(int row, std::string_view row4_label) {
  switch (row) {
    case 1:
      return "Bearb.";
    case 2:
      return "Gepr.";
    case 3:
      return "Norm";
    case 4:
      return DosToAnsi(row4_label);
    default:
      return {};
  }
}

TDrawingInfoFields DrawingInfoFields() {
  const TDrawingInfo& d = DrawingInfo;
  TDrawingInfoFields f;
  f.ReplacesText = DosToAnsi(d.ReplacesText);
  f.ReplacedByText = DosToAnsi(d.ReplacedByText);
  // Dates are shown unconverted, names through the code-page conversion.
  f.Cells[1] = {d.DrawnDate.str(), DosToAnsi(d.DrawnName)};
  f.Cells[2] = {d.CheckedDate.str(), DosToAnsi(d.CheckedName)};
  f.Cells[3] = {d.StandardDate.str(), DosToAnsi(d.StandardName)};
  f.Cells[4] = {d.ExtraDate.str(), DosToAnsi(d.ExtraName)};
  return f;
}

void StoreDrawingInfo(const TDrawingInfoFields& f) {
  RunFlags.AbortFlag = 0;
  TDrawingInfo& d = DrawingInfo;
  d.ReplacesText = AnsiToDos(Cut(f.ReplacesText, 15));
  d.ReplacedByText = AnsiToDos(Cut(f.ReplacedByText, 15));
  ShortString<10>* cells[5][2] = {{nullptr, nullptr},
                                  {&d.DrawnDate, &d.DrawnName},
                                  {&d.CheckedDate, &d.CheckedName},
                                  {&d.StandardDate, &d.StandardName},
                                  {&d.ExtraDate, &d.ExtraName}};
  for (int row = 1; row <= 4; ++row)
    for (int col = 0; col < 2; ++col) *cells[row][col] = AnsiToDos(Cut(f.Cells[row][col], 10));
}
