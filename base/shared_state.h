// The program-wide variable block: text-line buffers, program identity, current project,
// directories, help state, run flags, project text lines and the calculation message list.
// Every subsystem reads and writes these directly; InitSharedState() sets the start values
// (module start, and tests that need a clean slate).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"

// Option lists of the choice dialogs, pages of text screens, copies of the message list.
// Indexed 1..135 as in the dialogs and callers; entry 0 is unused.
struct TTextLineBuffer {
  static constexpr int kLines = 135;
  std::array<ShortString<65>, kLines + 1> TextLines;
  std::uint16_t TextLineCount = 1;
};

// Lines of a wrapped text (filled by WrapToLines), indexed 1..count. Five lines at start;
// WrapToLines grows it for a longer text, so Lines[1..count] is always valid.
struct TWrapLineBuffer {
  static constexpr int kLines = 5;
  std::vector<ShortString<64>> Lines = std::vector<ShortString<64>>(kLines + 1);
};

struct TProgramIdentity {
  ShortString<25> ProgramName;
  ShortString<25> FileStem;
  ShortString<60> ProgramTitle;
  ShortString<3> DataFileExt;
  ShortString<5> VersionText;
};

struct TCurrentProject {
  // A name in ProjectDir without the project extension, or (NameIsFileName) the whole
  // file name as given on the command line.
  std::string ProjectName;
  std::string ProjectDir;
  std::uint8_t OpenedFromCommandLine = 0;
  std::uint8_t ProjectModified = 0;
  // ProjectName names its file whole, extension included; it stays so after a save has
  // cleared OpenedFromCommandLine. A name may hold dots of its own ("gear.v2").
  std::uint8_t NameIsFileName = 0;
  // The file this session read the project from or last saved it as; empty for a new
  // project. File/Save replaces no other existing file without asking.
  std::string ProjectFile;
};

struct TDirectories {
  PathText CadDir;
  PathText DbfDir;
  PathText EdiDir;
  PathText PltDir;
  PathText TempDir;
  PathText StartDir;
  PathText ProgramDir;
  // Set by the configuration module (InitConfigSettings): the configuration and
  // recent-files directory, the directory of "printout.dbf", the parent of the users'
  // data directories. Each starts as the current directory at program start.
  std::string ProgramPath;
  std::string WorkingDir;
  std::string DefaultDataDir;
};

struct THelpState {
  std::uint16_t CurrentHelpNumber = 0;
  std::uint16_t HelpLevel = 1;
};

struct TRunFlags {
  std::uint8_t AbortFlag = 0;
  std::uint8_t CalcErrorFlag = 0;
  std::uint8_t ErrorBoxesEnabled = 1;
  std::uint8_t DemoTourRunning = 0;
};

// Free project text lines 1..3 of report headers and the project data file, and the
// drawing number and names of gears 1..2 (set by the gear-pair data defaults).
struct TProjectTexts {
  std::array<ShortString<65>, 4> TextLine;
  std::array<ShortString<18>, 3> DrawingNo;
  std::array<ShortString<25>, 3> DrawingName;
  std::array<ShortString<30>, 3> DrawingName2;

  bool operator==(const TProjectTexts&) const = default;
};

// The configured values that live in this block (labels of the configuration file).
struct TBlockConfigValues {
  std::uint16_t PrinterPort = 1;            // "Druckerschnittstelle"
  std::uint16_t HardcopyPort = 1;           // "Druckerschnittstelle Hardcopy"
  std::uint16_t PrinterType = 3;            // "Druckertyp"
  std::uint16_t PrintDensity = 1;           // "Druckdichte"
  std::uint16_t PrintThicknessVertical = 1; // "Druckdicke vertikal"
  char HardcopyRotated = 'J';               // "Hardcopy um 90° gedreht ?"
  std::uint16_t TextPrintMode = 2;          // "Mode für Textausdruck 1:* 2:-"
  std::int32_t LinesPerPage = 66;           // "Zeilen pro Seite für Drucker"
  std::int32_t GraphicsDriver = 0;          // "Grafik-Treiber"
  std::int32_t GraphicsMode = 0;            // "Grafik-Mode"
  std::uint16_t ResolutionHorizontal = 0;   // "Auflösung horizontal"
  std::uint16_t ResolutionVertical = 0;     // "Auflösung vertikal"
  std::uint8_t ColourGraphics = 1;          // "Farbgrafik"
  std::uint16_t WindowsPrintMode = 1;       // "Windows-Druckmodus (1=mono 2=color)"
  std::uint8_t ArchiveFlag = 0;             // "Archive Flag ?"
  // Graphics window values (colour set-up word and two key codes).
  std::uint16_t GraphColourWord = 16;
  char GraphKeyCode1 = '0';
  char GraphKeyCode2 = '0';
};

struct TCalcMessageList {
  static constexpr int kMaxEntries = 11;
  static constexpr std::size_t kMaxLength = 36;
  std::uint16_t Count = 0;
  std::array<std::string, kMaxEntries + 1> Entries;  // 1..11
};

extern TTextLineBuffer TextLineBuffer;
extern TWrapLineBuffer WrapLineBuffer;
extern TProgramIdentity ProgramIdentity;
extern TCurrentProject CurrentProject;
extern TDirectories Directories;
extern THelpState HelpState;
extern TRunFlags RunFlags;
extern TProjectTexts ProjectTexts;
extern TBlockConfigValues BlockConfig;
extern std::int32_t ReportCopyNumber;
extern std::int32_t LastDbRecordNo;
extern TCalcMessageList CalcMessageList;

// Start values of the whole block, the message list and the help number.
void InitSharedState();

void AddCalcMessage(std::string_view text);
// Empties the list and clears CalcErrorFlag.
void ClearCalcMessages();
void InitCalcMessages();
