#include "dbase/dbf_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dbase/engine_error.h"

namespace tz {

std::uint16_t ReadAll(int fd, void* buf, std::size_t n, std::int64_t offset, std::size_t* got) {
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = Io().PRead(fd, p + done, n - done, offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (got) *got = done;
      return OsErrorCode(errno);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  if (got) *got = done;
  return done == n ? 0 : 100;
}

std::uint16_t WriteAll(int fd, const void* buf, std::size_t n, std::int64_t offset) {
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = Io().PWrite(fd, p + done, n - done, offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return OsErrorCode(errno, true);
    }
    if (r == 0) return 101;
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

std::int64_t FileSizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

}  // namespace tz
