#include "base/help_picture_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/codepage.h"
#include "base/file_messages.h"
#include "base/fileops.h"
#include "base/help_device.h"
#include "base/help_picture.h"
#include "base/line_reader.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textfile.h"

namespace {

constexpr int kMaxEntries = 130;
constexpr int kNameLength = 8;
constexpr std::size_t kInfoStart = 10;  // 0-based: "name    : info"
constexpr int kInfoLength = 50;

constexpr std::uint16_t kBrowserHelp = 2300;
constexpr std::uint16_t kNewEntryHelp = 2310;
constexpr std::uint16_t kDeleteHelp = 2320;
constexpr std::uint16_t kChangeHelp = 2330;
constexpr std::uint16_t kChangeNameHelp = 2340;
constexpr std::uint16_t kInsertHelp = 2350;

// PictureAction of the form.
constexpr std::uint16_t kShow = 0;
constexpr std::uint16_t kNew = 1;
constexpr std::uint16_t kInsert = 2;
constexpr std::uint16_t kDelete = 3;
constexpr std::uint16_t kChange = 9;

constexpr std::string_view kInfoPrompt = "Information zum Hilfebild";

HelpPictureForm picture_form;

bool Aborted() { return RunFlags.AbortFlag != 0; }

void ReportListFailure(const std::string& list, std::string_view what) {
  ShowErrorBox("Hilfebildliste " + list + " " + std::string(what));
  RunFlags.AbortFlag = 1;
}

// Entries 1..N of the list into TextLines; N, or 0 when it could not be read (message
// shown, AbortFlag set).
int ReadEntries(const std::string& list) {
  SharedTextFile.Assign(list);
  if (SharedTextFile.Reset() != 0) {
    ReportListFailure(list, "kann nicht gelesen werden.");
    return 0;
  }
  int n = 0;
  std::string line, name, info;
  do {
    ++n;
    SharedTextFile.GetLine(line);
    std::size_t pos = 0;
    name.clear();
    info.clear();
    ReadDbhField(line, pos, name);
    ReadDbhField(line, pos, info);
    TextLineBuffer.TextLines[n] = PadRight(name, kNameLength) + ": " + info;
  } while (!SharedTextFile.Eof() && n < kMaxEntries && !Aborted());
  SharedTextFile.Close();
  if (Aborted()) {
    ReportListFailure(list, "kann nicht gelesen werden.");
    return 0;
  }
  return n;
}

// Every line of the list, those beyond the listed entries included.
bool ReadAllLines(const std::string& list, std::vector<std::string>& lines) {
  LineReader in;
  if (in.Open(list) == 0) {
    for (std::string line; in.ReadLine(line);) lines.push_back(line);
    if (in.Error() == 0) return true;
  }
  ReportListFailure(list, "kann nicht gelesen werden.");
  return false;
}

// Rewrites the list with line `target` (1-based) replaced by, or the new line put before it
// (insert), or left out; target beyond the file appends. False: nothing changed (message
// shown, AbortFlag set).
enum class Edit { Replace, InsertBefore, Remove };

bool RewriteList(const std::string& list, Edit edit, std::size_t target, std::string_view line) {
  std::vector<std::string> lines;
  if (!ReadAllLines(list, lines)) return false;
  const std::size_t at = std::min(target > 0 ? target - 1 : 0, lines.size());
  switch (edit) {
    case Edit::Replace:
      if (at < lines.size()) lines[at] = line;
      break;
    case Edit::InsertBefore:
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(line));
      break;
    case Edit::Remove:
      if (at < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
      break;
  }
  // Written whole beside the list and renamed over it: a failure leaves the old list.
  if (!RewriteSharedOrTell(list)) return false;
  for (const auto& l : lines) WriteLine(l);
  return CloseSharedOrTell();
}

// A picture the list could never find again (it looks names up by 8 characters in lower
// case) is refused before anything is written.
bool ListableName(std::string_view name) {
  const bool ok = !name.empty() && name.size() <= static_cast<std::size_t>(kNameLength) &&
                  name == LowerStr(name) && name.find_first_of(" \"") == std::string_view::npos;
  if (!ok) {
    ShowErrorBox("Hilfebild " + std::string(name) +
                 std::string(".plt: der Name muß klein geschrieben sein und darf höchstens 8 "
                             "Zeichen lang sein."_cp437));
    RunFlags.AbortFlag = 1;
  }
  return ok;
}

// A picture file chosen in a copy of PltDir; the chosen directory is not kept.
std::string ChoosePicture() {
  std::string dir = Directories.PltDir.str();
  return OpenFileDialog(dir, "*.plt");
}

void DrawPicture(std::string_view name) {
  HelpDevice().ClearDevice();
  HelpDevice().Header(0, 0, 160, 120);
  PlotHpglFile(AddSlash(Directories.PltDir.str()) + LowerStr(name) + ".plt");
}

// The line an edit works on: the entry selected in the form or, with none selected, one
// chosen from the entries. False when the choice was cancelled.
bool EditTarget(std::uint16_t help, std::string_view prompt, int n, std::uint16_t choice,
                std::uint16_t& target) {
  target = choice;
  SetHelpContext(help);
  if (choice == 0) ChooseOption(prompt, n, target);
  return !Aborted();
}

// The list line of a picture chosen in a file dialog and its typed info. False when a
// prompt was cancelled or the name refused.
bool NewListLine(std::uint16_t info_help, std::string& line) {
  const std::string name = ChoosePicture();
  if (Aborted() || !ListableName(name)) return false;
  std::string info;
  SetHelpContext(info_help);
  InputText(kInfoPrompt, kInfoLength, info);
  if (Aborted()) return false;
  line = DbhLine(name, info);
  return true;
}

bool NewEntry(const std::string& list) {
  std::string line;
  return NewListLine(kNewEntryHelp, line) && RewriteList(list, Edit::InsertBefore, SIZE_MAX, line);
}

bool DeleteEntry(const std::string& list, int n, std::uint16_t choice) {
  std::uint16_t target = 0;
  if (!EditTarget(kDeleteHelp, "Zu löschende Zeile wählen..."_cp437, n, choice, target))
    return false;
  if (choice != 0 && !AskYesNo("Löschen ?"_cp437)) return false;
  return RewriteList(list, Edit::Remove, target, {});
}

bool ChangeEntry(const std::string& list, int n, std::uint16_t choice) {
  std::uint16_t target = 0;
  if (!EditTarget(kChangeHelp, "Zu ändernde Zeile wählen..."_cp437, n, choice, target))
    return false;
  const std::string entry = TextLineBuffer.TextLines[target].str();
  std::string name = HelpPictureName(entry);
  SetHelpContext(kChangeNameHelp);
  InputText("Dateiname (ohne Endung .plt)", kNameLength, name);
  if (Aborted()) return false;
  std::string info = entry.size() > kInfoStart ? entry.substr(kInfoStart, kInfoLength) : "";
  SetHelpContext(kChangeHelp);
  InputText(kInfoPrompt, kInfoLength, info);
  if (Aborted()) return false;
  return RewriteList(list, Edit::Replace, target, DbhLine(name, info));
}

bool InsertEntry(const std::string& list, int n, std::uint16_t choice) {
  std::uint16_t target = 0;
  std::string line;
  return EditTarget(kInsertHelp, "Vor welche Zeile einfügen ?"_cp437, n, choice, target) &&
         NewListLine(kChangeHelp, line) && RewriteList(list, Edit::InsertBefore, target, line);
}

}  // namespace

void SetHelpPictureForm(HelpPictureForm form) { picture_form = std::move(form); }

std::string HelpPictureListName() {
  return AddSlash(Directories.PltDir.str()) + LowerStr(ProgramIdentity.FileStem.str()) + ".dbh";
}

void ReadDbhField(std::string_view line, std::size_t& pos, std::string& field) {
  field.clear();
  auto at_end = [&] { return pos >= line.size() || line[pos] == '\r' || line[pos] == '\n'; };
  if (!at_end() && line[pos] == ',') ++pos;
  if (at_end()) return;
  if (line[pos] == '"')
    ++pos;
  else
    ShowError("DBH file error");
  while (!at_end() && line[pos] != '"') field += line[pos++];
  if (!at_end()) ++pos;  // the closing quote
}

std::string DbhLine(std::string_view name, std::string_view info) {
  return std::string(1, '"').append(name).append("\",\"").append(info).append(1, '"');
}

void WriteDbhLine(std::string_view name, std::string_view info) { WriteLine(DbhLine(name, info)); }

std::string HelpPictureName(std::string_view entry) {
  return LowerStr(RemoveBlanks(entry.substr(0, std::min<std::size_t>(entry.size(), kNameLength))));
}

void ShowHelpPicture() {
  int position = 0;
  std::uint16_t last_action = kShow;
  bool first = true;
  RunFlags.AbortFlag = 0;
  for (;;) {
    ++position;
    const std::string list = HelpPictureListName();
    if (FileCanOpen(list)) {
      const int n = ReadEntries(list);
      if (n == 0) return;
      SetHelpContext(kBrowserHelp);
      int choice = last_action == kShow ? position : position - 1;
      if (first) {
        RunFlags.AbortFlag = 0;
        last_action = kShow;
        choice = 1;
        first = false;
      } else {
        if (!picture_form) {  // nobody to ask: ends as after OK
          RunFlags.AbortFlag = 1;
          return;
        }
        const THelpPictureChoice c = picture_form(
            DosToAnsi(ProgramIdentity.ProgramName.str() + " Hilfebilder"),
            static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(std::max(1, choice - 1)));
        if (Aborted()) return;
        last_action = c.PictureAction;
        choice = c.ItemIndex >= 0 && c.ItemIndex < n ? c.ItemIndex + 1 : 0;
      }
      const auto target = static_cast<std::uint16_t>(choice);
      switch (last_action) {
        case kShow:
          if (choice == 0)
            RunFlags.AbortFlag = 1;
          else
            position = choice;
          break;
        case kNew: position = n + 1; break;
        case kDelete: position = n + 2; break;
        case kChange: position = n + 3; break;
        case kInsert: position = n + 4; break;
        default: RunFlags.AbortFlag = 1; break;
      }
      if (Aborted()) return;
      if (position <= n) {
        DrawPicture(HelpPictureName(TextLineBuffer.TextLines[position].str()));
      } else {
        // The edits draw nothing; the next pass reads the changed list. A cancelled
        // prompt, "Löschen ?" not answered Yes or a failed rewrite ends the browser.
        const bool changed = position == n + 1   ? NewEntry(list)
                             : position == n + 2 ? DeleteEntry(list, n, target)
                             : position == n + 3 ? ChangeEntry(list, n, target)
                                                 : InsertEntry(list, n, target);
        if (!changed) return;
      }
    } else {
      RestoreCursor();
      std::string dir = Directories.PltDir.str();
      const std::string name = OpenFileDialog(dir, "*.plt");
      if (Aborted()) return;
      // The whole directory, however deep: a cut one would name another directory.
      Directories.PltDir = dir;
      DrawPicture(name);
    }
    if (!Aborted() && !RunFlags.DemoTourRunning) continue;
    RunFlags.AbortFlag = 0;
    return;
  }
}
