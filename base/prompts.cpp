#include "base/prompts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/fileops.h"
#include "base/io_error.h"
#include "base/numfmt.h"
#include "base/prompt_ui.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textfile.h"

std::uint8_t AskBeforeOverwrite = 1;

void InitPrompts() { AskBeforeOverwrite = 1; }

namespace {

// Texts are shown whole: a message about a long path ends with its reason.
std::string Shown(std::string_view cp437_text) { return DosToAnsi(cp437_text); }

void Abort() { RunFlags.AbortFlag = 1; }

// The text dialog with conversion both ways; nullopt (and AbortFlag) on cancel. The
// answer is cut to max_length, as the edit field would have done; a given text longer than
// that is kept whole (the limit bounds typing, and OK without an edit changes nothing).
std::optional<std::string> AskText(std::string_view prompt, int max_length,
                                   std::string_view initial) {
  auto r = Ui().InputText(Shown(prompt), max_length, DosToAnsi(initial));
  if (!r) {
    Abort();
    return std::nullopt;
  }
  std::string typed = AnsiToDos(*r);
  if (max_length >= 0) {
    const std::size_t limit = std::max(static_cast<std::size_t>(max_length), initial.size());
    if (typed.size() > limit) typed.resize(limit);
  }
  return typed;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Result of reading a number the strict way: the whole text (after leading blanks) must
// be the number (the lenient parsers read anything else as 0, which input must not). bad_pos is the
// 1-based position of the first character that does not fit.
template <typename T>
struct Scan {
  bool ok = false;
  std::size_t bad_pos = 1;
  T value{};
};

// Leading blanks, optional sign, digits with an optional '.', optional exponent. The
// first ',' counts as '.'.
Scan<long double> ScanReal(std::string_view text) {
  std::string s(text);
  if (auto comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  std::size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return {false, i + 1, 0};
  bool negative_exponent = false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative_exponent = s[i++] == '-';
    std::size_t exp_digits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return {false, i + 1, 0};
  }
  if (i < n) return {false, i + 1, 0};
  if (s[start] == '+') ++start;
  long double v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + n, v);
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large to hold is no usable number.
    if (negative_exponent) return {true, 0, 0};
    return {false, 1, 0};
  }
  if (ec != std::errc() || ptr != s.data() + n || !std::isfinite(v)) return {false, 1, 0};
  // The program's one number parser gives the value, so typed and stored numbers agree.
  return {true, 0, StrToRealOrZero(text)};
}

// Leading blanks, optional sign, digits; the value must fit 32 bits.
Scan<std::int32_t> ScanInt(std::string_view s) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  std::size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++digits;
  if (digits == 0 || i < n) return {false, i + 1, 0};
  if (s[start] == '+') ++start;
  std::int32_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + n, v);
  if (ec != std::errc() || ptr != s.data() + n) return {false, n, 0};
  return {true, 0, v};
}

std::string Quoted(std::string_view s) { return std::string(1, '"').append(s).append(1, '"'); }

void InvalidInput(std::string_view typed) {
  Ui().Beep();
  ShowErrorBox(std::string("Ungültige Eingabe "_cp437) + Quoted(typed) + " !");
}

void RangeMessage(const std::string& min, const std::string& max) {
  Ui().Beep();
  ShowErrorBox(std::string("Gültiger Wertebereich: "_cp437) + min + " .. " + max + " !");
}

// The real-number loop on a working copy, for long double and double variables.
template <typename T>
void InputRealLoop(std::string_view prompt, T& value, T min, T max) {
  T w = value;
  for (;;) {
    const std::string shown = FmtReal(static_cast<long double>(w));
    auto typed = AskText(prompt, 30, shown);
    if (!typed) return;
    bool invalid = false;
    // An untouched field keeps the exact value, not the rounded display.
    if (*typed != shown) {
      const Scan<long double> r = ScanReal(*typed);
      const bool fits =
          r.ok && std::fabs(r.value) <= static_cast<long double>(std::numeric_limits<T>::max());
      if (fits) {
        w = static_cast<T>(r.value);
      } else {
        InvalidInput(*typed);
        w = value;
        invalid = true;
      }
    }
    if (w < min || (w > max && !invalid))
      RangeMessage(FmtReal(static_cast<long double>(min)), FmtReal(static_cast<long double>(max)));
    if (!(w < min || w > max || invalid)) break;
  }
  value = w;
}

// File name without directory and without its extension.
std::string BareName(std::string_view path) { return FileBaseName(path); }

// The project's name is its whole file name (given on the command line), not a name in
// the project directory.
bool NamesItsFile() {
  return CurrentProject.OpenedFromCommandLine || CurrentProject.NameIsFileName;
}

std::string TrimmedDirWithoutSlash(std::string_view dir) {
  std::string d = TrimBlanks(dir);
  if (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

std::string Filter(std::string_view mask) { return std::string(mask) + "|" + std::string(mask); }

// Whether a file of this name can be written, without touching an existing one and without
// making a file under any name: the writers put their output beside the name and rename it
// over, so its directory must take a new file, which a file without a name checks; the name
// itself must fit the file system. Where the file system has no files without names, the
// writer's own temporary file is made and discarded (one a killed run leaves there is
// removed by the next write of that name).
// 0 when a file of that name can be written, else why not (errno).
int NameWriteError(const std::string& name) {
  if (name.empty()) return ENOENT;
  struct stat st {};
  const bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  const std::size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty()) return EISDIR;
  std::string dir = ExtractPath(name);
  if (dir.empty()) dir = "./";
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno == EOPNOTSUPP || errno == EISDIR) {
    AtomicFileWriter probe;
    if (!probe.Open(name)) {
      const int err = probe.Error();
      // A write-protected file is refused by the writer itself, in its own words.
      return err == EACCES && exists && IsWriteProtected(name) ? 0 : err;
    }
    probe.Discard();
  } else {
    return errno;
  }
  long name_max = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (name_max <= 0) name_max = NAME_MAX;
  if (base.size() > static_cast<std::size_t>(name_max) || name.size() >= PATH_MAX)
    return ENAMETOOLONG;
  return 0;
}

}  // namespace

// --- Choice and questions -------------------------------------------------------------

void ChooseOption(std::string_view prompt, int n, std::uint16_t& choice) {
  n = std::min(n, static_cast<int>(TTextLineBuffer::kLines));
  if (n < 1) {
    Abort();
    return;
  }
  const int preselected = (choice == 0 || choice > n) ? 1 : choice;
  std::vector<std::string> options;
  options.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) options.push_back(DosToAnsi(TextLineBuffer.TextLines[i].str()));
  auto r = Ui().Choose(Shown(prompt), options, preselected - 1);
  if (!r || *r < 0 || *r >= n) {
    Abort();
    return;
  }
  if (!RunFlags.AbortFlag) choice = static_cast<std::uint16_t>(*r + 1);
}

void AskJaNein(std::string_view prompt, char& answer) {
  const bool ja = !(answer == 'N' || answer == 'n');
  auto r = Ui().AskJaNein(Shown(prompt), ja);
  if (!r) {
    Abort();
    return;
  }
  // Confirming a yes changes no 'Y' the project holds.
  if (!(*r && answer == 'Y')) answer = *r ? 'J' : 'N';
}

void AskJaNeinBool(std::string_view prompt, bool& flag) {
  char answer = flag ? 'J' : 'N';
  AskJaNein(prompt, answer);
  flag = answer != 'N';
}

bool AskYesNo(std::string_view question, YesNoCancel preselected) {
  switch (Ui().AskYesNoCancel(DosToAnsi(ProgramIdentity.ProgramTitle.str()), Shown(question),
                              preselected)) {
    case YesNoCancel::Yes:
      return true;
    case YesNoCancel::No:
      return false;
    case YesNoCancel::Cancel:
      break;
  }
  Abort();
  return false;
}

bool ConfirmYesNo(std::string_view question) { return AskYesNo(question); }

// --- Message boxes --------------------------------------------------------------------

void ShowMessageCaption(std::string_view caption, std::string_view text) {
  Ui().Message(Shown(caption), Shown(text));
}
void ShowMessageBox(std::string_view text) { ShowMessageCaption("Meldung:", text); }
void ShowNoticeBox(std::string_view text) { ShowMessageCaption("Meldung:", text); }
void ShowErrorBox(std::string_view text) { ShowMessageCaption("Fehler : ", text); }
void ShowError(std::string_view text) {
  if (RunFlags.ErrorBoxesEnabled) ShowErrorBox(text);
}

// --- Value input ----------------------------------------------------------------------

void InputText(std::string_view prompt, int max_length, std::string& text) {
  if (auto typed = AskText(prompt, max_length, text)) text = *typed;
}

void InputExtended(std::string_view prompt, long double& value, long double min, long double max) {
  InputRealLoop(prompt, value, min, max);
}

void InputDouble(std::string_view prompt, double& value, double min, double max) {
  InputRealLoop(prompt, value, min, max);
}

void InputInteger(std::string_view prompt, std::int32_t& value, std::int32_t min,
                  std::int32_t max) {
  if (min > max) std::swap(min, max);
  std::int32_t v = value;
  for (;;) {
    auto typed = AskText(prompt, 12, IntStr(v));
    if (!typed) return;
    bool invalid = false;
    const Scan<std::int32_t> r = ScanInt(*typed);
    if (r.ok) {
      v = r.value;
    } else {
      InvalidInput(*typed);
      v = value;
      invalid = true;
    }
    if (v < min || (v > max && !invalid)) RangeMessage(IntStr(min), IntStr(max));
    if (!(v < min || v > max || invalid)) break;
  }
  value = v;
}

bool CheckTypedReal(std::string_view typed, long double min, long double max, long double& value) {
  const Scan<long double> r = ScanReal(typed);
  if (!r.ok) {
    InvalidInput(typed);
    return false;
  }
  if (r.value < min || r.value > max) {
    RangeMessage(FmtReal(min), FmtReal(max));
    return false;
  }
  value = r.value;
  return true;
}

bool CheckTypedInteger(std::string_view typed, std::int32_t min, std::int32_t max,
                       std::int32_t& value) {
  const Scan<std::int32_t> r = ScanInt(typed);
  if (!r.ok) {
    InvalidInput(typed);
    return false;
  }
  if (r.value < min || r.value > max) {
    RangeMessage(IntStr(min), IntStr(max));
    return false;
  }
  value = r.value;
  return true;
}

void InputWord(std::string_view prompt, std::uint16_t& value, std::uint16_t min,
               std::uint16_t max) {
  std::int32_t v = value;
  InputInteger(prompt, v, min, max);
  value = static_cast<std::uint16_t>(v);
}

// --- Files and directories ------------------------------------------------------------

void ChooseOutputFile(std::string_view name_in, std::string& path) {
  std::string name(name_in);
  auto& project = CurrentProject;
  if (project.OpenedFromCommandLine && BlockConfig.ArchiveFlag && name != "aktuell") {
    ArchiveModeRefusal();
    Abort();
    return;
  }
  if (project.OpenedFromCommandLine && !BlockConfig.ArchiveFlag) project.OpenedFromCommandLine = 0;
  const std::string ext = ProgramIdentity.DataFileExt.str();
  if (name.empty()) {
    if (RunFlags.DemoTourRunning) project.ProjectName = "demo";
    auto chosen = Ui().SaveFileName(AddSlash(project.ProjectDir), Filter("*." + ext));
    if (!chosen || chosen->empty()) {
      Abort();
      return;
    }
    // Directory and name change together, only once the file may be written: after "Nein"
    // the project keeps its own file.
    const std::string dir = ExtractPath(*chosen);
    name = BareName(*chosen);
    SetNormalCursor();
    path = AddSlash(dir) + name + "." + ext;
    ConfirmOverwrite(path);
    if (!RunFlags.AbortFlag) {
      project.ProjectDir = dir;
      project.ProjectName = name;
      project.NameIsFileName = 0;
    }
    return;
  }
  if (name.find('.') != std::string::npos)
    path = name;
  else
    path = AddSlash(project.ProjectDir) + name + "." + ext;
  ConfirmOverwrite(path);
}

std::string WriteFailureReason(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "kein Zugriffsrecht";
    case ENOENT:
    case ENOTDIR:
      return "Verzeichnis nicht gefunden";
    case EISDIR:
      return "ist ein Verzeichnis";
    case ENOSPC:
    case EDQUOT:
      return "Diskette/Platte voll";
    case EROFS:
      return std::string("Dateisystem schreibgeschützt"_cp437);
    case ENAMETOOLONG:
      return "Name zu lang";
    case EFBIG:
      return std::string("Datei größer als erlaubt (Dateigrößengrenze, ulimit -f)"_cp437);
    default:
      return "Fehler bei Zugriff auf Diskette/Platte";
  }
}

std::string ProjectFilePath() {
  const auto& project = CurrentProject;
  if (project.ProjectName.empty()) return "";
  if (NamesItsFile()) return project.ProjectName;
  return AddSlash(project.ProjectDir) + project.ProjectName + "." +
         ProgramIdentity.DataFileExt.str();
}

void ConfirmOverwrite(std::string_view full_name) {
  const std::string name(full_name);
  // A FIFO, device or planted link is never opened, not even to see whether it exists.
  if (const std::string refused = RefusedTargetReason(name); !refused.empty()) {
    ShowError(name + " " + refused);
    Abort();
    return;
  }
  if (FileCanOpen(name) && name.find("aktuell") == std::string::npos && AskBeforeOverwrite) {
    SetHelpContext(3055);
    // Enter must not replace a file.
    if (!AskYesNo(name + " existiert bereits.   " + std::string("überschreiben ?"_cp437),
                  YesNoCancel::No))
      Abort();
  }
  if (RunFlags.AbortFlag) return;
  const int err = NameWriteError(name);
  if (err == 0) return;
  // A good name in a directory we may not write to is no bad name.
  if (err == EACCES || err == EPERM || err == EROFS) {
    std::string dir = ExtractPath(name);
    if (dir.empty()) dir = "./";
    ShowError("In das Verzeichnis " + Quoted(dir) + " kann nicht geschrieben werden: " +
              WriteFailureReason(err));
  } else {
    ShowError(std::string("Ungültiger Dateiname "_cp437) + Quoted(name) + " !");
  }
  Abort();
}

std::string OpenFileDialog(std::string& directory, std::string_view mask) {
  auto chosen = Ui().OpenFileName(TrimmedDirWithoutSlash(directory), Filter(mask));
  if (!chosen || chosen->empty()) {
    Abort();
    return "";
  }
  directory = ExtractPath(*chosen);
  return BareName(*chosen);
}

void ChooseFileDialog(std::string_view current, std::string_view mask, std::string& result) {
  auto chosen = Ui().OpenFileName(TrimmedDirWithoutSlash(ExtractPath(current)), Filter(mask));
  if (!chosen || chosen->empty()) {
    result = std::string(current);
    Abort();
    return;
  }
  result = *chosen;
}

void SelectDirectory(std::string_view start, std::string& result) {
  SetBusyCursor();
  std::error_code ec;
  const bool exists = !start.empty() && std::filesystem::is_directory(std::string(start), ec);
  auto chosen = Ui().ChooseDirectory(exists ? start : std::string_view());
  if (chosen) {
    result = *chosen;
  } else {
    result = std::string(start);
    RunFlags.AbortFlag = 0;
  }
  SetNormalCursor();
}

void DeleteFileDialog(std::string_view directory, std::string_view mask) {
  if (CurrentProject.OpenedFromCommandLine && BlockConfig.ArchiveFlag) {
    ArchiveModeRefusal();
    return;
  }
  std::string dir(directory);
  const std::string name = OpenFileDialog(dir, mask);
  if (RunFlags.AbortFlag) return;
  const std::string ext(mask.size() > 1 ? mask.substr(1, 4) : std::string_view());
  const std::string file = dir.empty() ? name + ext : AddSlash(dir) + name + ext;
  CheckFileExists(file);
  if (RunFlags.AbortFlag) return;
  SetHelpContext(1090);
  if (AskYesNo(name + " " + std::string("wirklich löschen ?"_cp437))) {
    if (std::remove(file.c_str()) != 0) {
      ShowErrorBox("Datei " + file + std::string(" konnte nicht gelöscht werden !"_cp437));
      Abort();
    }
  }
}

void CheckFileExists(std::string_view name) {
  const std::string n(name);
  if (!FileCanOpen(n)) {
    ShowError("Datei " + TrimBlanks(n) + " nicht gefunden oder kein Zugriffsrecht !");
    Abort();
  }
}

void ArchiveModeRefusal() {
  ShowError("File- und User- Befehle sind im Archivierungsmodus nicht möglich."_cp437);
}

// --- Text files with error messages ---------------------------------------------------

namespace {


// The file and what keeps it from being written.
std::string RewriteMessage(const std::string& name, int err) {
  if (const std::string refused = RefusedTargetReason(name); !refused.empty())
    return name + " " + refused;
  if (IsWriteProtected(name)) return name + std::string(" ist schreibgeschützt"_cp437);
  const int code = IoErrorCode(err);
  if (code == 150) return "Schreibschutz entfernen !";
  if (code == 152) return "Programmdiskette einlegen !";
  return name + ": " + WriteFailureReason(err) + " (I/O-Error " + IntStr(code) + ")";
}

}  // namespace

void OpenForWrite(TSharedTextFile& file) {
  const int err = file.Rewrite();
  if (err == 0) return;
  ShowError(IoErrorCode(err) == 101 ? "Diskette/Platte voll" : "file write error");
  Abort();
}

void RewriteChecked(TSharedTextFile& file) {
  for (;;) {
    const int err = file.Rewrite();
    if (err == 0) return;
    // Without a user nobody can mend the cause: one try.
    if (!RunFlags.ErrorBoxesEnabled ||
        !Ui().AskRetryCancel("Fehler : ", Shown(RewriteMessage(file.Name(), err)))) {
      Abort();
      return;
    }
  }
}

void WriteChecked(TSharedTextFile& file, std::string_view text) {
  if (RunFlags.AbortFlag) return;
  file.Put(text);
  file.Flush();
  if (!RunFlags.AbortFlag) return;
  switch (IoErrorCode(file.WriteError(), true)) {
    case 100:
      ShowError("Lesefehler");
      break;
    case 101:
      ShowError("Diskette/Platte voll");
      break;
    case 106:
      ShowError("Falsches numerisches Format");
      break;
    default:
      ShowError("Fehler bei Zugriff auf Diskette/Platte");
      break;
  }
}

void CloseChecked(TSharedTextFile& file) {
  const int err = file.Close();
  if (err == 0) return;
  ShowError(IoErrorCode(err) == 101 ? "Diskette/Platte voll"
                                    : std::string("Fehler beim Schließen einer Datei"_cp437));
  Abort();
}

// --- Conversions with a message -------------------------------------------------------

namespace {
void ConversionError(std::size_t pos, std::string_view text, std::string_view kind) {
  ShowError("Fehler " + std::to_string(pos) + " bei Umwandlung von String " + Quoted(text) +
            " in " + std::string(kind) + " !");
}
}  // namespace

long double StrToExtChecked(std::string_view text) {
  const Scan<long double> r = ScanReal(text);
  if (r.ok) return r.value;
  ConversionError(r.bad_pos, text, "extended");
  return 0;
}

std::int32_t StrToIntChecked(std::string_view text) {
  const Scan<std::int32_t> r = ScanInt(text);
  if (r.ok) return r.value;
  ConversionError(r.bad_pos, text, "integer");
  return 0;
}

// --- Help number, cursor, title, status -----------------------------------------------

void SetHelpContext(std::uint16_t n) { HelpState.CurrentHelpNumber = n; }
void SetBusyCursor() { Ui().SetBusyCursor(true); }
void SetNormalCursor() { Ui().SetBusyCursor(false); }
void RestoreCursor() { SetNormalCursor(); }

void SetAppTitle(std::string& title) {
  // UTF-8, the file system's encoding: the project's name is shown as its file is named.
  std::string t = BytesToUtf8(ProgramIdentity.ProgramTitle.str(), CodePage::Cp437);
  const std::string& project = CurrentProject.ProjectName;
  if (!project.empty()) {
    t += "  -  " + project;
    if (!NamesItsFile())
      t += "." + BytesToUtf8(ProgramIdentity.DataFileExt.str(), CodePage::Cp437);
  }
  Ui().SetTitle(t);
  SetNormalCursor();
  title = t;
}

void ShowStatus(std::string_view text) { ShowStatusMessage(text, 10); }
void ShowStatusMessage(std::string_view, int) {}
