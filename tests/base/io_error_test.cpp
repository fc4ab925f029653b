#include "base/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(IoErrorCode, MapsSystemErrorsToTheProgramsCodes) {
  struct Case {
    int err;
    int reading, writing;
  };
  const Case cases[] = {
      {0, 0, 0},          {ENOENT, 2, 2},
      {ENOTDIR, 3, 3},    {ENAMETOOLONG, 3, 3},
      {ELOOP, 3, 3},      {EMFILE, 4, 4},
      {ENFILE, 4, 4},     {EACCES, 5, 5},
      {EPERM, 5, 5},      {EISDIR, 5, 5},
      {ETXTBSY, 5, 5},    {EBADF, 6, 6},
      {ENOMEM, 8, 8},     {EAGAIN, 33, 33},
      {EDEADLK, 33, 33},  {ENOSPC, 101, 101},
      {EDQUOT, 101, 101}, {EFBIG, 101, 101},
      {EROFS, 150, 150},  {ENXIO, 152, 152},
      {ENODEV, 152, 152}, {ENOMEDIUM, 152, 152},
      {EIO, 100, 101},    {EPROTO, 31, 101},  // anything else: a general failure, or a write fault
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(IoErrorCode(c.err), c.reading);
    EXPECT_EQ(IoErrorCode(c.err, true), c.writing);
  }
}

}  // namespace
