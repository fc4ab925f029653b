#include "base/help.h"

#include <optional>

#include "base/fileops.h"
#include "base/help_device.h"
#include "base/help_picture.h"
#include "base/line_reader.h"
#include "base/prompt_ui.h"
#include "base/shared_state.h"
#include "base/strutil.h"

namespace {

constexpr std::size_t kMaxShownText = 1000;
constexpr std::size_t kMaxCaption = 255;

// The first four characters (the whole line when shorter) as a whole number: leading
// blanks, a sign, digits and nothing else.
std::optional<std::int32_t> LeadingNumber(std::string_view line) {
  const std::string_view head = line.substr(0, 4);
  std::size_t i = 0;
  while (i < head.size() && head[i] == ' ') ++i;
  bool negative = false;
  if (i < head.size() && (head[i] == '+' || head[i] == '-')) negative = head[i++] == '-';
  if (i == head.size()) return std::nullopt;
  std::int32_t value = 0;
  for (; i < head.size(); ++i) {
    if (head[i] < '0' || head[i] > '9') return std::nullopt;
    value = value * 10 + (head[i] - '0');
  }
  return negative ? -value : value;
}

bool IsNoPicture(std::string_view name) { return name.empty() || name == "NULL" || name == "null"; }

struct Lookup {
  HelpSlots slots;
  std::string picture = "null";
  enum class Outcome { NoFile, Missing, Found, EndedByGroup } outcome = Outcome::Missing;
};

// Reads the entry of n from its help file. A read error ends the search like the end of
// the file.
Lookup LookUp(std::uint16_t n) {
  Lookup result;
  const std::string file_name = HelpFileName(n);
  LineReader in;
  if (in.Open(file_name) != 0) {
    result.slots[0] = "Datei " + file_name + " " + "nicht gefunden" + " !";
    result.outcome = Lookup::Outcome::NoFile;
    return result;
  }
  std::string line, text;
  for (;;) {
    if (!in.ReadLine(line)) {
      result.slots[0] = NoHelpText(n);
      return result;
    }
    const std::optional<std::int32_t> number = LeadingNumber(line);
    if (number) {
      // A header on the file's last line has an empty text.
      if (!in.ReadLine(text)) text.clear();
    } else {
      text = line;
    }
    if (number && *number == n) {
      std::int32_t ignored = 0;
      ParseHelpHeader(line, ignored, result.picture);
      break;
    }
  }
  result.outcome = Lookup::Outcome::Found;
  result.slots[0] = text;
  for (int i = 2; i <= 5 && !in.Eof(); ++i) {
    if (!in.ReadLine(line)) break;
    const std::optional<std::int32_t> m = LeadingNumber(line);
    if (m && *m % 5 == 0) {
      result.outcome = Lookup::Outcome::EndedByGroup;
      break;
    }
    if (!m) {
      result.slots[i - 1] = line;  // a continuation line
      continue;
    }
    // A following number's header contributes its line when it is the next in turn.
    if (!in.ReadLine(text)) break;
    if (*m == static_cast<std::int32_t>(n) + i - 1) result.slots[i - 1] = text;
  }
  return result;
}

// "HILFETEXT Nr.120" for the text box of help number 120.
std::string HelpCaption(std::string_view what, std::uint16_t n) {
  std::string caption = DosToAnsi(UpperStr(what) + " " + "Nr" + "." + std::to_string(n));
  if (caption.size() > kMaxCaption) caption.resize(kMaxCaption);
  return caption;
}

std::uint16_t Resolved(std::uint16_t n) { return n == 0 ? HelpState.CurrentHelpNumber : n; }

}  // namespace

void SetHelpNumber(std::uint16_t n) { HelpState.CurrentHelpNumber = n; }

std::string HelpFileName(std::int32_t n) {
  if (n < 4000) return AddSlash(Directories.PltDir.str()) + "talvorn.hlp";
  return AddSlash(Directories.PltDir.str()) + LowerStr(ProgramIdentity.FileStem.str()) + ".hlp";
}

std::string NoHelpText(std::int32_t n) {
  return "Hilfetext Nr " + std::to_string(n) + ": " + "keine Hilfe vorhanden" + ".";
}

std::string NoHelpPicture(std::int32_t n) {
  return "Hilfebild Nr " + std::to_string(n) + ": " + "kein Hilfebild vorhanden" + ".";
}

void ParseHelpHeader(std::string_view line, std::int32_t& number, std::string& picture) {
  number = LeadingNumber(line).value_or(-1);
  const std::size_t colon = line.find(':');
  picture = colon == std::string_view::npos ? "NULL" : std::string(line.substr(colon + 1));
}

void DisplayHelp(const HelpSlots& slots, std::string_view picture, std::uint16_t n,
                 std::uint16_t mode) {
  if (mode == 0 || mode == 1) {
    std::string text;
    for (const std::string& slot : slots) text += DosToAnsi(slot + " ");
    if (text.size() > kMaxShownText) text.resize(kMaxShownText);
    // Already converted and longer than the prompt layer's boxes allow.
    Ui().Message(HelpCaption("Hilfetext", n), text);
  }
  if (mode == 0 || mode == 2) {
    // An entry without a picture leaves the window's picture as it is; the picture button
    // says why nothing is drawn.
    if (IsNoPicture(picture)) {
      if (mode == 2) Ui().Message(HelpCaption("Hilfebild", n), NoHelpPicture(n));
      return;
    }
    HelpDevice().ClearDevice();
    HelpDevice().Header(0, 0, 160, 120);
    PlotHpglFile(AddSlash(Directories.PltDir.str()) + LowerStr(picture) + ".plt");
  }
}

void ShowHelp(std::uint16_t n, std::uint16_t mode) {
  n = Resolved(n);
  const Lookup entry = LookUp(n);
  DisplayHelp(entry.slots, entry.picture, n, mode);
  if (entry.outcome != Lookup::Outcome::EndedByGroup) RunFlags.AbortFlag = 0;
}

void ShowHelp(std::uint16_t n, std::string_view /*name*/, std::uint16_t mode) { ShowHelp(n, mode); }

std::string ReadHelpText(std::uint16_t n) {
  n = Resolved(n);
  const Lookup entry = LookUp(n);
  if (entry.outcome != Lookup::Outcome::EndedByGroup) RunFlags.AbortFlag = 0;
  switch (entry.outcome) {
    case Lookup::Outcome::NoFile:
      return DosToAnsi(entry.slots[0]);
    case Lookup::Outcome::Missing:
      return entry.slots[0];
    default:
      break;
  }
  std::string text;
  for (std::size_t i = 0; i < entry.slots.size(); ++i) {
    if (i > 0) text += ' ';
    text += DosToAnsi(entry.slots[i]);
  }
  return text;
}

std::string GetHelpText(std::uint16_t n) { return ReadHelpText(n); }

void PlotHelpPicture(std::string_view name) {
  HelpDevice().ClearDevice();
  HelpDevice().Header(0, 0, 160, 120);
  if (!name.empty() && name != "null")
    PlotHpglFile(AddSlash(Directories.PltDir.str()) + std::string(name) + ".plt");
}
