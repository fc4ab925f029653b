#include "ui/batch_run.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "report/full_report.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

void Fail(const std::string& reason) {
  std::cerr << ProgramIdentity.FileStem.str() << ": " << BytesToUtf8(reason, CodePage::Cp437)
            << "\n";
}

// Identity of a written file, to tell a freshly written report from one left by an
// earlier run (a complete write replaces the file, so its inode changes).
struct FileStamp {
  bool exists = false;
  std::uintmax_t inode = 0;
  std::filesystem::file_time_type time{};
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return stamp;
  stamp.exists = true;
  stamp.time = std::filesystem::last_write_time(path, ec);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) stamp.inode = st.st_ino;
  return stamp;
}

void ShowCalcMessagesOnStderr() {
  for (int i = 1; i <= CalcMessageList.Count; ++i) Fail(CalcMessageList.Entries[i]);
}

}  // namespace

int RunBatchReport(const std::string& file) {
  RunFlags.AbortFlag = 0;
  LoadProjectFile(file);
  if (RunFlags.AbortFlag) {
    Fail(file + ": Projektdatei kann nicht gelesen werden");
    return kExitFailed;
  }
  CurrentProject.ProjectName = FileBaseName(file);
  CalculateAll();
  ConfigSettings.AskTextDevice = 0;
  ConfigSettings.TextDevice = 9;
  // Clutch toothing has no load capacity: its report is the geometry part alone.
  const std::uint16_t mode = GearInput.z[1] + GearInput.z[2] == 0 ? kReportGeometry : kReportBoth;
  const std::string target = CurrentProject.ProjectName + ".txt";
  const FileStamp before = StampOf(target);
  const bool written = PrintFullReport(mode);
  const FileStamp after = StampOf(target);
  if (!written || !after.exists || after == before) {
    if (RunFlags.CalcErrorFlag) ShowCalcMessagesOnStderr();
    Fail(target + ": Bericht wurde nicht geschrieben");
    return kExitFailed;
  }
  return kExitOk;
}

int RunBatchDrawing(const std::string&, const std::string& option) {
  Fail("Zeichnungsausgabe " + option + " ist in dieser Version nicht enthalten");
  return kExitFailed;
}
