#include "base/file_messages.h"

#include <cerrno>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/textfile.h"

namespace {

bool DiskFull(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

}  // namespace

bool RewriteSharedOrTell(const std::string& name) {
  SharedTextFile.Assign(name);
  const int err = SharedTextFile.Rewrite();
  if (err == 0) return true;
  ShowError(err == EACCES || err == EROFS || err == EPERM ? std::string("Schreibschutz entfernen !")
                                                          : "I/O-Error " + IntStr(err));
  RunFlags.AbortFlag = 1;
  return false;
}

bool CloseSharedOrTell() {
  if (RunFlags.AbortFlag) {
    SharedTextFile.Discard();
    ShowError("Fehler bei Zugriff auf Diskette/Platte");
    return false;
  }
  const int err = SharedTextFile.Close();
  if (err == 0) return true;
  ShowError(DiskFull(err) ? std::string("Diskette/Platte voll")
                          : std::string("Fehler beim Schließen einer Datei"_cp437));
  RunFlags.AbortFlag = 1;
  return false;
}
