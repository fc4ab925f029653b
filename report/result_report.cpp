#include "report/result_report.h"

#include "base/explain.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "report/report_lines.h"
#include "report/report_output.h"

std::string ReportTitleLine(std::string_view blanks, std::string_view title) {
  return ProgramIdentity.ProgramName.str() + " V" + ProgramIdentity.VersionText.str() +
         std::string(blanks) + std::string(title);
}

void InitPartHeader(std::string_view line1, std::string_view heading4) {
  InitReport(line1, FormatNumberLine(ProjectTexts.DrawingName[1], ProjectTexts.DrawingNo[1]),
             FormatNumberLine(ProjectTexts.DrawingName[2], ProjectTexts.DrawingNo[2]),
             ProjectTexts.TextLine[1], ProjectTexts.TextLine[2], 0);
  SetColumnHeadings("", "Zeichen", "Einheit", " Rad 1", heading4);
}

// A stopped report writes nothing more; its file is closed without delivery, so no part
// of it is shown, printed or left as the target file.
bool AbandonReport() {
  CloseOutput();
  RestoreCursor();
  return false;
}

bool OpenResultReport(std::uint16_t mode) {
  if (RunFlags.CalcErrorFlag) {
    ShowMessageList();
    return false;
  }
  if (ToothSum() == 0 && mode != kReportGeometry) {
    ShowError(kNoStrengthForClutchToothing);
    return false;
  }
  TextLineBuffer.TextLineCount = 0;
  OpenOutput(kDeviceConfigured, CurrentProject.ProjectName);
  if (RunFlags.AbortFlag) return false;
  OpenReportFile();
  if (RunFlags.AbortFlag) return AbandonReport();
  return true;
}
