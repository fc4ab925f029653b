#include "base/user_login.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "base/codepage.h"
#include "base/prompts.h"
#include "base/shared_state.h"

namespace {

// A single path component below the data directory: nothing that climbs out of it or
// names another drive or directory level.
bool IsPlainDirectoryName(const std::string& entry) {
  if (entry.empty() || entry == ".." || entry == "\\") return false;
  if (entry.size() >= 2 && entry[1] == ':') return false;
  return entry.find('/') == std::string::npos;
}

// Whether the entry can be changed into from the current directory; the current
// directory is the same afterwards (back through a handle, so that a symbolic link to
// elsewhere cannot leave us in its target's parent).
bool CanEnter(const std::string& entry) {
  const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0) return false;
  bool entered = ::chdir(entry.c_str()) == 0;
  if (entered && ::fchdir(here) != 0) entered = false;
  ::close(here);
  return entered;
}

std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

bool UserLogin() {
  std::string entry = RunFlags.DemoTourRunning ? "WUNOR" : "";
  SetHelpContext(1120);
  RunFlags.AbortFlag = 0;
  InputText("Passwort (User) eingeben ...", 8, entry);
  if (RunFlags.AbortFlag) return false;
  // The entry is typed in the program's code page; the file system holds its names in
  // UTF-8, as mkdir made them.
  const std::string name = BytesToUtf8(entry, CodePage::Cp437);
  CurrentProject.ProjectDir = name;

  const std::string home = Directories.DefaultDataDir;
  const bool in_home = ::chdir(WithoutTrailingSlash(home).c_str()) == 0;
  if (!in_home) ShowError("Invalid Directory " + home);
  if (!in_home || !IsPlainDirectoryName(name) || !CanEnter(name)) {
    ShowError(std::string("Ungültiges Passwort "_cp437) + entry + " !");
    return false;
  }
  return true;
}
