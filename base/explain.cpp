#include "base/explain.h"

#include <optional>
#include <vector>

#include "base/codepage.h"
#include "base/file_messages.h"
#include "base/fileops.h"
#include "base/line_reader.h"
#include "base/prompt_ui.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textfile.h"

namespace {

constexpr std::size_t kKeyLength = 14;
constexpr std::uint16_t kMessageListHelp = 1210;
constexpr std::string_view kNoExplanation = "keine Beschreibung dieser Fehlermeldung vorhanden.";

ExplanationForm explanation_form;

bool IsKeyLine(std::string_view line, std::string_view message) {
  return line.substr(0, kKeyLength) == message.substr(0, kKeyLength);
}

std::string Message(std::uint16_t i) {
  if (i < 1 || i > CalcMessageList.Count) return {};
  return CalcMessageList.Entries[i];
}

// Cause and remedy of a message through a file of its own; nullopt without a file,
// found = false without an entry.
struct Lookup {
  bool found = false;
  std::string cause, remedy;
};

std::optional<Lookup> LookUp(std::string_view message) {
  LineReader in;
  if (in.Open(ExplanationFileName()) != 0) return std::nullopt;
  Lookup r;
  std::string line;
  while (in.ReadLine(line)) {
    if (IsKeyLine(line, message)) {
      r.found = true;
      in.ReadLine(r.cause);
      in.ReadLine(r.remedy);
      break;
    }
  }
  return r;
}

// Memo texts are single lines in the file.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

void SetExplanationForm(ExplanationForm form) { explanation_form = std::move(form); }

std::string ExplanationFileName() {
  return AddSlash(Directories.PltDir) + ProgramIdentity.FileStem.str() + ".err";
}

namespace {

int once_depth = 0;
std::vector<std::string> once_shown;  // the messages last listed inside the command

std::vector<std::string> CurrentMessages() {
  std::vector<std::string> m;
  for (int i = 1; i <= CalcMessageList.Count; ++i) m.push_back(CalcMessageList.Entries[i]);
  return m;
}

void ListMessages();

void ShowMessageListIn(bool requested) {
  if (once_depth == 0 || RunFlags.DemoTourRunning) {
    ListMessages();
    return;
  }
  std::vector<std::string> messages = CurrentMessages();
  if (!requested && !messages.empty() && messages == once_shown) return;
  const std::uint8_t flag = RunFlags.AbortFlag;
  ListMessages();
  RunFlags.AbortFlag = flag;
  once_shown = std::move(messages);
}

}  // namespace

MessageListOnce::MessageListOnce() { ++once_depth; }

MessageListOnce::~MessageListOnce() {
  if (--once_depth == 0) once_shown.clear();
}

void ShowMessageList() { ShowMessageListIn(false); }

void ShowMessageListOnRequest() { ShowMessageListIn(true); }

namespace {

void ListMessages() {
  if (RunFlags.DemoTourRunning) return;
  const int n = CalcMessageList.Count;
  if (n == 0) {
    ShowMessageBox("Berechnung erfolgreich ohne Fehlermeldungen");
    return;
  }
  RunFlags.AbortFlag = 0;
  for (int i = 1; i <= n; ++i) TextLineBuffer.TextLines[i] = CalcMessageList.Entries[i];
  TextLineBuffer.TextLines[n + 1] = "Weiter/zurück..."_cp437;
  std::uint16_t choice = static_cast<std::uint16_t>(HelpState.HelpLevel >= 2 ? 1 : n + 1);
  for (;;) {
    SetHelpContext(kMessageListHelp);
    ChooseOption("Fehler: Anzeigen mit OK oder Abbruch mit ESC", n + 1, choice);
    if (RunFlags.AbortFlag || choice == n + 1) return;
    ShowMessageDetail(choice);
    if (RunFlags.AbortFlag) return;
    ++choice;
    if (choice == n + 1) return;
  }
}

}  // namespace

void ShowMessageDetail(std::uint16_t i) {
  const std::string file = ExplanationFileName();
  CheckFileExists(file);
  if (RunFlags.AbortFlag) return;
  const std::string message = Message(i);
  SharedTextFile.Assign(file);
  if (SharedTextFile.Reset() != 0) {
    RunFlags.AbortFlag = 1;
    return;
  }
  std::string line;
  bool found = false;
  while (!found && !SharedTextFile.Eof() && !RunFlags.AbortFlag) {
    ReadLine(line);
    found = IsKeyLine(line, message);
  }
  if (!found) {
    SharedTextFile.Close();
    if (!RunFlags.AbortFlag) ShowMessageCaption("Meldung", kNoExplanation);
    return;
  }
  std::string cause, remedy;
  ReadLine(cause);
  if (!RunFlags.AbortFlag) ReadLine(remedy);
  SharedTextFile.Close();
  if (!RunFlags.AbortFlag) ShowHelperrForm(message, cause, remedy);
}

void ShowHelperrForm(std::string_view message, std::string_view cause, std::string_view remedy) {
  const std::string m = DosToAnsi(message), c = DosToAnsi(cause), r = DosToAnsi(remedy);
  if (!explanation_form) {
    Ui().Message("Fehlermeldung", m + "\n\nUrsache: " + c + "\nAbhilfe: " + r);
    return;
  }
  const TExplanationEdit edit = explanation_form(m, c, r);
  if (!edit.ok || !edit.modified) return;
  if (AskYesNo("Save Changes ?"))
    SaveMessageExplanation(message, AnsiToDos(edit.cause), AnsiToDos(edit.remedy));
}

void GetMessageCause(std::uint16_t i, std::string& cause) {
  if (RunFlags.AbortFlag) return;
  const auto r = LookUp(Message(i));
  cause = !r ? std::string() : r->found ? r->cause : std::string(kNoExplanation);
}

void GetMessageRemedy(std::uint16_t i, std::string& remedy) {
  if (RunFlags.AbortFlag) return;
  const auto r = LookUp(Message(i));
  remedy = r && r->found ? r->remedy : std::string();
}

void SaveMessageExplanation(std::string_view message, std::string_view cause,
                            std::string_view remedy) {
  const std::string file = ExplanationFileName();
  CheckFileExists(file);
  if (RunFlags.AbortFlag) return;
  LineReader in;
  if (in.Open(file) != 0) {
    RunFlags.AbortFlag = 1;
    return;
  }
  std::vector<std::string> lines;
  for (std::string line; in.ReadLine(line);) lines.push_back(line);
  in.Close();
  std::size_t key = lines.size();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (IsKeyLine(lines[k], message)) {
      key = k;
      break;
    }
  }
  if (key + 1 >= lines.size()) {
    ShowMessageCaption("", std::string(message) + " not found.");
    return;
  }
  lines[key + 1] = OneLine(cause);
  if (key + 2 < lines.size())
    lines[key + 2] = OneLine(remedy);
  else
    lines.push_back(OneLine(remedy));
  // Written whole next to the old file and renamed over it: the explanations are never
  // left half-written, wherever the temporary directory is.
  if (!RewriteSharedOrTell(file)) return;
  for (const auto& l : lines) WriteLine(l);
  CloseSharedOrTell();
}
