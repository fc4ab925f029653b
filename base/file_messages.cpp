#include "base/file_messages.h"

#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/textfile.h"

bool RewriteSharedOrTell(const std::string& name) {
  SharedTextFile.Assign(name);
  RewriteChecked(SharedTextFile);
  return !RunFlags.AbortFlag;
}

bool CloseSharedOrTell() {
  if (RunFlags.AbortFlag) {
    // A line routine failed on the way: the half-written file must not replace the old one.
    SharedTextFile.Discard();
    ShowError("Fehler bei Zugriff auf Diskette/Platte");
    return false;
  }
  CloseChecked(SharedTextFile);
  return !RunFlags.AbortFlag;
}
