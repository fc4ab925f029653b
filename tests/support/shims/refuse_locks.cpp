// Loaded with LD_PRELOAD, makes every file lock fail with ENOLCK, as on a file system that
// has none (some NFS and FUSE mounts): the program must get along without them.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>

namespace {

bool IsLockCommand(int cmd) {
  switch (cmd) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK:
      return true;
    default:
      return false;
  }
}

using FcntlFn = int (*)(int, int, ...);

int Forward(const char* name, int fd, int cmd, void* arg) {
  static FcntlFn real_fcntl = reinterpret_cast<FcntlFn>(dlsym(RTLD_NEXT, "fcntl"));
  static FcntlFn real_fcntl64 = reinterpret_cast<FcntlFn>(dlsym(RTLD_NEXT, "fcntl64"));
  FcntlFn f = name[5] == '6' && real_fcntl64 ? real_fcntl64 : real_fcntl;
  return f(fd, cmd, arg);
}

// A lock command fails, every other goes to the C library's function of that name.
int RefuseOrForward(const char* name, int fd, int cmd, void* arg) {
  if (IsLockCommand(cmd)) {
    errno = ENOLCK;
    return -1;
  }
  return Forward(name, fd, cmd, arg);
}

}  // namespace

extern "C" {

int flock(int, int) noexcept {
  errno = ENOLCK;
  return -1;
}

int lockf(int, int, off_t) {
  errno = ENOLCK;
  return -1;
}

int fcntl(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  void* arg = va_arg(ap, void*);
  va_end(ap);
  return RefuseOrForward("fcntl", fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  void* arg = va_arg(ap, void*);
  va_end(ap);
  return RefuseOrForward("fcntl64", fd, cmd, arg);
}
}
