#include "base/shared_state.h"

#include <filesystem>
#include <system_error>

#include "base/codepage.h"

TTextLineBuffer TextLineBuffer;
TWrapLineBuffer WrapLineBuffer;
TProgramIdentity ProgramIdentity;
TCurrentProject CurrentProject;
TDirectories Directories;
THelpState HelpState;
TRunFlags RunFlags;
TProjectTexts ProjectTexts;
TBlockConfigValues BlockConfig;
std::int32_t ReportCopyNumber = 0;
std::int32_t LastDbRecordNo = 1;
TCalcMessageList CalcMessageList;

namespace {

std::string CurrentDirectory() {
  std::error_code ec;
  const auto p = std::filesystem::current_path(ec);
  return ec ? std::string() : p.string();
}

}  // namespace

void InitSharedState() {
  TextLineBuffer = TTextLineBuffer{};
  for (auto& line : TextLineBuffer.TextLines) line = std::string(60, ' ');
  WrapLineBuffer = TWrapLineBuffer{};
  for (auto& line : WrapLineBuffer.Lines) line = std::string(64, ' ');

  ProgramIdentity.ProgramName = "TALVORN";
  ProgramIdentity.FileStem = "TALVORN";
  ProgramIdentity.ProgramTitle = "T A L V O R N    -    Software";
  ProgramIdentity.DataFileExt = "EXT";
  ProgramIdentity.VersionText = "1.0";

  CurrentProject = TCurrentProject{};
  CurrentProject.ProjectName = "demo";
  CurrentProject.ProjectDir = "WUNOR";

  Directories = TDirectories{};
  Directories.StartDir = CurrentDirectory();

  HelpState = THelpState{};
  RunFlags = TRunFlags{};

  for (auto& line : ProjectTexts.TextLine) line = std::string(60, ' ');
  ProjectTexts.TextLine[1] = "Berechnungsbeispiel";
  ProjectTexts.TextLine[2] = "Stirnradpaar nach DIN 3960 / DIN 3990"_cp437;
  ProjectTexts.TextLine[3] = "";

  BlockConfig = TBlockConfigValues{};
  ReportCopyNumber = 0;
  LastDbRecordNo = 1;
  InitCalcMessages();
}

void InitCalcMessages() {
  CalcMessageList.Count = 0;
  for (auto& e : CalcMessageList.Entries) e.clear();
}

void AddCalcMessage(std::string_view text) {
  const std::string_view key = text.substr(0, TCalcMessageList::kMaxLength);
  for (int i = 1; i <= CalcMessageList.Count; ++i)
    if (CalcMessageList.Entries[i] == key) return;
  if (CalcMessageList.Count >= TCalcMessageList::kMaxEntries) return;
  ++CalcMessageList.Count;
  CalcMessageList.Entries[CalcMessageList.Count].assign(key);
}

void ClearCalcMessages() {
  CalcMessageList.Count = 0;
  RunFlags.CalcErrorFlag = 0;
}
