#include "base/start_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/codepage.h"
#include "base/prompts.h"

namespace {

void Skipped(const std::string& path, const std::string& why) {
  ShowError("Datei " + NameInText(path) + std::string(" wird übergangen: "_cp437) + why);
}

}  // namespace

std::optional<std::vector<std::string>> ReadStartFile(const std::string& path) {
  // Not blocking on a FIFO without a writer; the type is checked on what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return std::nullopt;  // as a missing file
    Skipped(path, std::string("keine gewöhnliche Datei"_cp437));
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxStartFileBytes) break;
  }
  ::close(fd);
  if (err != 0) {
    Skipped(path, std::error_code(err, std::generic_category()).message());
    return std::nullopt;
  }
  if (bytes.size() > kMaxStartFileBytes) {
    Skipped(path, std::string("größer als 1 MB"_cp437));
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    // Every CR: a line written back ends with LF alone and must read as it did.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}
