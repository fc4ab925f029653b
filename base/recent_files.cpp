#include "base/recent_files.h"

#include "base/file_messages.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textfile.h"

std::string SessionFileName() {
  return AddSlash(Directories.ProgramPath) + ProgramIdentity.FileStem.str() + ".cff";
}

void ReadSessionFile() {
  for (auto& f : RecentFiles) f.clear();
  SharedTextFile.Assign(SessionFileName());
  if (SharedTextFile.Reset() != 0) return;
  const std::uint8_t abort_before = RunFlags.AbortFlag;
  std::string line;
  ReadLine(line);  // who wrote it; not needed
  for (int i = 1; i <= 4; ++i) ReadLine(RecentFiles[i]);
  SharedTextFile.Close();
  if (RunFlags.AbortFlag && !abort_before) {
    // An unreadable file counts as a missing one.
    for (auto& f : RecentFiles) f.clear();
    RunFlags.AbortFlag = 0;
  }
}

void WriteSessionFile() {
  RunFlags.AbortFlag = 0;
  if (!RewriteSharedOrTell(SessionFileName())) return;
  WriteLine(LeftChars(ProgramIdentity.FileStem.str() + " Session ", 34) +
            CurrentProject.ProjectDir);
  for (int i = 1; i <= 4; ++i) WriteLine(RecentFiles[i]);
  CloseSharedOrTell();
}
