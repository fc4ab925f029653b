/*
 * Sorts errno values by cause into shared codes; only EIO and unlisted values depend on the
 * writing flag.
 */
#include "base/io_error.h"

#include <cerrno>

int IoErrorCode(int err, bool writing) {
  switch (err) {
    // Success stays 0 even when writing; the default branch would report it as 31 or 101.
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EAGAIN:
    case EDEADLK:
      return 33;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EROFS:
      return 150;  // write-protected medium
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return 152;  // drive not ready
    case EIO:
      return writing ? 101 : 100;
    default:
      return writing ? 101 : 31;
  }
}
