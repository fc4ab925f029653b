// Project data that travels with the gear pair in its project file besides GearPairData:
// the change history, the drawing information of the title block and the list of related
// documents. The change documentation and documents commands (report/) edit them, the
// project file reads and writes them, the title block of the drawings shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/short_string.h"

struct TChangeRecord {
  ShortString<20> Text;     // short name of the change (code page 437)
  ShortString<10> Date;     // as TodayStr gives it
  ShortString<5> Editor;    // initials of the editor
  std::string Description;  // free text; its line breaks are '\n'

  bool operator==(const TChangeRecord&) const = default;
};

struct TChangeLog {
  static constexpr int kMaxChanges = 10;
  std::uint16_t ChangeCount = 0;  // 0..10
  // 1..10, oldest first. Records beyond ChangeCount keep their contents: a new change
  // after a deletion starts from the deleted one's text and description.
  std::array<TChangeRecord, kMaxChanges + 1> Changes;

  bool operator==(const TChangeLog&) const = default;
};

// The people and dates of the title block ("Bearb.", "Gepr.", "Norm" and a fourth,
// configurable row) and the drawings this one replaces or is replaced by (code page 437).
struct TDrawingInfo {
  ShortString<10> DrawnDate, DrawnName;
  ShortString<10> CheckedDate, CheckedName;
  ShortString<10> StandardDate, StandardName;
  ShortString<15> ReplacesText, ReplacedByText;
  ShortString<10> ExtraDate, ExtraName;

  bool operator==(const TDrawingInfo&) const = default;
};

struct TDocumentRecord {
  // As typed, no code-page conversion; whole paths (the form's field width is a display
  // width only).
  PathText Program = "NOTEPAD.EXE";
  PathText File;

  bool operator==(const TDocumentRecord&) const = default;
};

struct TDocumentList {
  static constexpr int kDocuments = 5;
  std::array<TDocumentRecord, kDocuments + 1> Documents;  // 1..5

  bool operator==(const TDocumentList&) const = default;
};

extern TChangeLog ChangeLog;
extern TDrawingInfo DrawingInfo;
extern TDocumentList DocumentList;

// Name of the logged-in user: the sub-directory of the default data directory chosen at
// the login. The start-up sets it after a successful login; it stays empty until then
// (and in runs without a login). New changes take their editor initials from it.
extern std::string LoginUserName;

// Module start: ten empty changes, count 0; today's date as drawn, checked and standard
// date, every other field empty; five documents "NOTEPAD.EXE" without a file.
void InitProjectRecords();
