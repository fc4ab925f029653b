#include "report/report_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "report/report_delivery.h"
#include "report/report_file.h"
#include "report/report_lines.h"
#include "report/report_rules.h"

std::string TextPrinterDevicePrefix = "/dev/lp";

namespace {

constexpr std::array<std::string_view, kDeviceChoiceCount> kDeviceTexts = {
    "Bildschirm",
    "Textdrucker",
    "Datei",
    "Windows-Drucker",
    "externes Textprogramm",
    "TXT File (Excel, QPRO ...)",
    "HTML File (Netscape, Internet Explorer ...)",
};
constexpr int kTempNameCount = 11;
constexpr std::string_view kLatin1Copy = "outwin.txt";

// What OpenOutput lent to the save dialog and gives back.
struct Remembered {
  std::string ProjectName;
  std::string StartDir;
};
Remembered remembered;
// Path of the text printer device of the current report (FileName stays untouched).
std::string printer_path;

TReportOutputState& S() { return ReportOutputState; }

std::string TempPath(std::string_view name) {
  return AddSlash(Directories.TempDir.str()) + std::string(name);
}

void LendExtension(std::string_view ext) {
  S().SavedExt = ProgramIdentity.DataFileExt.str();
  remembered = {CurrentProject.ProjectName, Directories.StartDir.str()};
  ProgramIdentity.DataFileExt = ext;
}

void RestoreLent() {
  ProgramIdentity.DataFileExt = S().SavedExt.str();
  CurrentProject.ProjectName = remembered.ProjectName;
  Directories.StartDir = remembered.StartDir;
}

void Fail(std::string_view message) {
  ShowError(message);
  RunFlags.AbortFlag = 1;
}

// A printer port is used only where the system has the device; a plain file of that name
// would only fill the disk.
bool PrinterDeviceExists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
}

std::string PrinterPortName() { return "LPT" + IntStr(BlockConfig.PrinterPort); }

void PrepareTempFile() {
  S().PausePerPage = 0;
  std::string name;
  if (!MakeTempOutputName(name)) Fail("file write error");
}

void PrepareTextPrinter() {
  printer_path = TextPrinterDevicePrefix + IntStr(BlockConfig.PrinterPort - 1);
  if (!PrinterDeviceExists(printer_path)) {
    Fail("Drucker " + PrinterPortName() + " (" + printer_path + ") nicht vorhanden !");
    return;
  }
  SetHelpContext(1060);
  S().PausePerPage = ConfirmYesNo("Pause nach jeder Seite ?") ? 1 : 0;
  if (RunFlags.AbortFlag) return;
  ShowStatusMessage("Ausdruck erfolgt  -   bitte warten ...", 5);
}

// The save dialog of ChooseOutputFile already asked before replacing an existing file,
// so no second question follows here.
void PrepareTextFile() {
  S().PausePerPage = 0;
  SetHelpContext(1070);
  LendExtension("txt");
  std::string path;
  ChooseOutputFile("", path);
  RestoreLent();
  if (RunFlags.AbortFlag) return;
  S().FileName = path;
}

void PrepareTabFile() {
  SetHelpContext(1070);
  LendExtension("txt");
  std::string path;
  // The batch run's device never asks: a batch run has nobody to answer.
  const bool asked = ConfigSettings.AskTextDevice != 0 && S().Device != kDeviceBatchTabFile;
  if (asked)
    ChooseOutputFile("", path);
  else
    path = TempPath("$$$" + IntStr(ReportCopyNumber + 1) + ".txt");
  RestoreLent();
  if (RunFlags.AbortFlag) return;
  S().FileName = path;
  if (S().Device == kDeviceBatchTabFile) S().DeliveredName = CurrentProject.ProjectName + ".txt";
}

void PrepareHtmlFile() {
  SetHelpContext(1070);
  LendExtension("htm");
  if (ConfigSettings.HtmlBrowserProgram.empty()) {
    std::string path;
    ChooseOutputFile("", path);
    RestoreLent();
    if (RunFlags.AbortFlag) return;
    S().FileName = path;
    return;
  }
  // With a browser the file goes to the temporary directory; the project extension stays
  // lent until CloseOutput.
  const std::string path = TempPath(ProgramIdentity.FileStem.str() + ".htm");
  ConfirmOverwrite(path);
  if (RunFlags.AbortFlag) {
    RestoreLent();
    return;
  }
  S().FileName = path;
}

void PrepareDosFile() {
  S().PausePerPage = 0;
  S().FileName = TempPath("OUTDOS.TXT");
}

std::string OutputTarget() {
  return S().Device == kDeviceTextPrinter ? printer_path : S().FileName;
}

void DeleteOutputFile() { EraseFileIfExists(S().FileName); }

void ConvertToLatin1Copy() { ConvertDosFile(S().FileName, TempPath(kLatin1Copy)); }

// The copy the user receives: a failure says which file and why.
void ConvertOrTell(const std::string& source, const std::string& target) {
  std::string why;
  if (ConvertDosFile(source, target, &why)) return;
  if (const std::string refused = RefusedTargetReason(target); !refused.empty())
    Fail(NameInText(target) + " " + refused);
  else if (IsWriteProtected(target))
    Fail(NameInText(target) + std::string(" ist schreibgeschützt"_cp437));
  else
    Fail("Fehler bei Zugriff auf Diskette/Platte: " + NameInText(why));
}

void StartOrReport(const std::string& program, const std::string& file) {
  if (!Delivery().StartProgram(program, {file})) ShowError(program + " not found");
}

void Deliver() {
  auto& s = S();
  switch (s.Device) {
    case kDeviceScreen:
      ConvertToLatin1Copy();
      Delivery().ShowTextViewer(s.FileName);
      DeleteOutputFile();
      break;
    case kDeviceTextFile:
    case kDeviceDosFile:
      ConvertToLatin1Copy();
      RunFlags.ErrorBoxesEnabled = 1;
      if (s.Device == kDeviceTextFile)
        ShowMessageBox(NameInText(s.FileName) + " " + "und Windows-Datei" + " outwin.txt " +
                       "wurden angelegt." + ".");
      break;
    case kDeviceSystemPrinter:
      Delivery().PrintTextFile(s.FileName);
      DeleteOutputFile();
      break;
    case kDeviceTextProgram: {
      const std::string& program = ConfigSettings.TextProgram;
      if (!FileCanOpen(program)) {
        ShowError(program + " not found");
        break;  // the report stays in the temporary directory
      }
      SetBusyCursor();
      ConvertToLatin1Copy();
      StartOrReport(program, TempPath(kLatin1Copy));
      // The program reads the Latin-1 copy; the temporary name is freed for later reports.
      DeleteOutputFile();
      break;
    }
    case kDeviceTabFile:
      ++ReportCopyNumber;
      ConvertOrTell(s.FileName, TempPath("$$" + IntStr(ReportCopyNumber) + ".txt"));
      break;
    case kDeviceBatchTabFile:
      ++ReportCopyNumber;
      ConvertOrTell(s.FileName, s.DeliveredName);
      break;
    case kDeviceHtmlFile:
      if (!ConfigSettings.HtmlBrowserProgram.empty()) {
        SetBusyCursor();
        ProgramIdentity.DataFileExt = s.SavedExt.str();
        StartOrReport(ConfigSettings.HtmlBrowserProgram, s.FileName);
      }
      break;
    default:
      break;
  }
}

// An aborted report is closed without delivery: its temporary file goes, the lent
// extension comes back.
void DiscardAborted() {
  auto& s = S();
  switch (s.Device) {
    case kDeviceScreen:
    case kDeviceSystemPrinter:
    case kDeviceTextProgram:
      DeleteOutputFile();
      break;
    case kDeviceHtmlFile:
      if (!ConfigSettings.HtmlBrowserProgram.empty())
        ProgramIdentity.DataFileExt = s.SavedExt.str();
      break;
    default:
      break;
  }
}

}  // namespace

bool MakeTempOutputName(std::string& name) {
  bool created = false;
  for (int n = 1; n <= kTempNameCount; ++n) {
    name = TempPath("$OUT" + IntStr(n) + ".TMP");
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      created = true;
      break;
    }
  }
  S().FileName = name;
  return created;
}

void OpenOutput(OutputDevice device, std::string_view name) {
  auto& s = S();
  std::string report_name(name.empty() ? std::string_view(CurrentProject.ProjectName) : name);
  if (report_name.find('.') == std::string::npos) report_name += ".txt";

  for (int i = 0; i < kDeviceChoiceCount; ++i) TextLineBuffer.TextLines[i + 1] = kDeviceTexts[i];
  if (device == kDeviceListOnly) return;

  s.DeliveredName.clear();
  s.Device = ConfigSettings.TextDevice;
  SetHelpContext(1050);
  if (device == kDeviceConfigured) {
    if (ConfigSettings.AskTextDevice) ChooseOption("Ausgabe auf ..", kDeviceChoiceCount, s.Device);
  } else {
    s.Device = device;
  }
  if (RunFlags.AbortFlag) return;

  switch (s.Device) {
    case kDeviceScreen:
    case kDeviceSystemPrinter:
    case kDeviceTextProgram:
      PrepareTempFile();
      break;
    case kDeviceTextPrinter:
      PrepareTextPrinter();
      break;
    case kDeviceTextFile:
      PrepareTextFile();
      break;
    case kDeviceTabFile:
    case kDeviceBatchTabFile:
      PrepareTabFile();
      break;
    case kDeviceHtmlFile:
      PrepareHtmlFile();
      break;
    case kDeviceDosFile:
      PrepareDosFile();
      break;
    default:
      // Nothing to write to: a stale file name must not receive the report.
      Fail(std::string("Ausgabegerät "_cp437) + IntStr(s.Device) + " unbekannt !");
      break;
  }
  if (RunFlags.AbortFlag) return;
  s.LineNo = 0;
  s.Page = 0;
  s.HtmlTableOpen = 0;  // a new file has no table open
}

void OpenReportFile() {
  if (RunFlags.AbortFlag) return;
  auto& s = S();
  if (s.Device == kDeviceTextPrinter) {
    if (!ReportFileOpenDevice(printer_path)) {
      Fail("Drucker " + PrinterPortName() + " kann nicht beschrieben werden !");
      return;
    }
    if (FileCanOpen(std::string(kPrinterControlFile))) CopyFileToOutput(kPrinterControlFile);
    return;
  }
  if (!ReportFileCreate(s.FileName)) {
    // A file the user write-protected, or one that is no file to replace, stays as it is,
    // and the message says why.
    const std::string refused = RefusedTargetReason(s.FileName);
    Fail(!refused.empty()                 ? s.FileName + " " + refused
         : IsWriteProtected(s.FileName) ? s.FileName + std::string(" ist schreibgeschützt"_cp437)
                                        : std::string("file write error"));
    DiscardAborted();
  }
}

void CopyFileToOutput(std::string_view file_name) {
  std::ifstream in{std::string(file_name), std::ios::binary};
  if (!in) return;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ReportFileWriteText(bytes);
}

void CloseOutput() {
  auto& s = S();
  if (!ReportFileIsOpen()) {  // the output never opened: nothing to end or deliver
    DiscardAborted();
    SetNormalCursor();
    return;
  }
  const bool compressed = BlockConfig.TextPrintMode < 1 || BlockConfig.TextPrintMode > 3;
  if ((s.Device == kDeviceScreen || s.Device == kDeviceTextPrinter ||
       s.Device == kDeviceSystemPrinter) &&
      s.LineNo > 0 && (ConfigSettings.PrintHeaderMode == 2 || compressed))
    OutRawText("\f");
  if (s.Device == kDeviceHtmlFile) {
    OutTableEnd();
    OutRawLine("</BODY>");
    OutRawLine("</HTML>");
  }
  const bool write_failed = ReportFileFailed();
  const bool aborted = RunFlags.AbortFlag != 0;
  const bool closed = ReportFileClose(!aborted);
  if (write_failed || (!aborted && !closed)) {
    const int err = ReportFileError() != 0 ? ReportFileError() : EIO;
    Fail("Fehler bei Zugriff auf Diskette/Platte: " + NameInText(OutputTarget()) + ": " +
         WriteFailureReason(err));
  }
  if (aborted || !closed)
    DiscardAborted();
  else
    Deliver();
  SetNormalCursor();
}

OutputDevice GetOutputDevice() { return S().Device; }
