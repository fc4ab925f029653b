// The project data file: the inputs of GearPairData, the project text lines, the change
// documentation and the documents list of one gear pair, one value per line in a fixed
// order (code page 437, LF). Results are not stored; callers run CalculateAll after a load.
//
// Writer and reader walk one table of lines (project_file.cpp), so they cannot disagree on
// the order. Reading is all or nothing: the file is parsed into a scratch copy, its label
// lines, counts and numbers are checked, and the program's data change only when the
// whole file was accepted. A file that ends exactly where an older layout ended (before
// the "V6.0" block, the change section, the documents section or the last additions) is
// completed with the start values of what it lacks; one that ends anywhere else, or inside
// a line, was cut off and is refused.
#pragma once

#include <string>
#include <string_view>

enum class ProjectReadStatus {
  Ok,
  CannotOpen,      // missing, unreadable, or a read error
  NotProjectFile,  // a label line differs, the header is incomplete, or the file is too big
  BadValue,        // no number, a count out of its bounds, a number its field cannot hold
  Truncated,       // ends inside a line, or where no layout ends
};

struct ProjectReadResult {
  ProjectReadStatus status = ProjectReadStatus::Ok;
  int line = 0;  // 1-based line of the fault (NotProjectFile, BadValue), the first missing
                 // or cut line (Truncated), the first completed line (Ok, completed)
  bool completed = false;  // Ok: an older layout, whose missing values took start values
  // BadValue of an input too large for the file or its field: the range text that names it
  // (code page 437); empty otherwise.
  std::string range_text{};
};

// Writes the project file to path (replacing an existing file only when complete).
// False, with AbortFlag set and a message, when the file could not be written.
bool WriteProjectFile(const std::string& path);
// Reads path into GearPairData, ProjectTexts, ChangeLog, DrawingInfo and DocumentList.
// Shows nothing; on any status but Ok nothing was changed.
ProjectReadResult ReadProjectFile(const std::string& path);

// Save command: ChooseOutputFile gives the path (an empty name asks with the save dialog,
// an existing file is confirmed while AskBeforeOverwrite is set); Cancel writes nothing.
// Failures through AbortFlag, with a message.
void SaveProjectFile(std::string_view name);
// Open command: an empty name asks with the open dialog in the project directory and, once
// the file was read, makes it the current project (name and directory); "NULL" reads the
// defaults project NULL.<ext> of the project directory; any other name is used as it is.
// A missing file sets AbortFlag (message only while error boxes are on); a refused file
// sets AbortFlag with a message. Nothing changes unless the whole file was read. A value
// outside its range (an enumeration included) loads with a message naming it, and
// CalculateAll refuses it; an older file that was completed with start values loads with a
// message saying so after it (and GearPairData.CompletedFromLine keeps its first completed
// line for the reports). Both are shown even while error boxes are off.
void LoadProjectFile(std::string_view name);

// The change and documents sections on their own, into the open SharedTextFile.
void WriteChangeSection();
void WriteDocumentsSection();
