#include "calc/project_records.h"

#include "base/datetime.h"

TChangeLog ChangeLog;
TDrawingInfo DrawingInfo;
TDocumentList DocumentList;
std::string LoginUserName;

void InitProjectRecords() {
  ChangeLog = TChangeLog{};
  DrawingInfo = TDrawingInfo{};
  const std::string today = TodayStr();
  DrawingInfo.DrawnDate = today;
  DrawingInfo.CheckedDate = today;
  DrawingInfo.StandardDate = today;
  DocumentList = TDocumentList{};
}
