#include "base/recent_files.h"

#include "base/file_messages.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/start_file.h"
#include "base/strutil.h"
#include "base/textfile.h"

std::string SessionFileName() {
  return AddSlash(Directories.ProgramPath) + ProgramIdentity.FileStem.str() + ".cff";
}

void ReadSessionFile() {
  for (auto& f : RecentFiles) f.clear();
  // An unreadable file counts as a missing one; line 1 (who wrote it) is not needed.
  const auto lines = ReadStartFile(SessionFileName());
  if (!lines) return;
  for (std::size_t i = 1; i <= 4 && i < lines->size(); ++i) RecentFiles[i] = (*lines)[i];
}

void WriteSessionFile() {
  RunFlags.AbortFlag = 0;
  if (!RewriteSharedOrTell(SessionFileName())) return;
  WriteLine(LeftChars(ProgramIdentity.FileStem.str() + " Session ", 34) +
            CurrentProject.ProjectDir);
  for (int i = 1; i <= 4; ++i) WriteLine(RecentFiles[i]);
  CloseSharedOrTell();
}
