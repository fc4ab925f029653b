#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The file a path names, following symbolic links; the path itself when it does not exist
// or cannot be resolved.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::vector<char> buf(PATH_MAX + 1);
  if (::realpath(path.c_str(), buf.data())) return buf.data();
  // A dangling link: write where it points, relative to the link's directory.
  const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
  if (n <= 0) return path;
  std::string dest(buf.data(), static_cast<std::size_t>(n));
  if (dest[0] == '/') return dest;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? dest : path.substr(0, slash + 1) + dest;
}

mode_t CurrentUmask() {
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Fail(int err) {
  if (error_ == 0) error_ = err != 0 ? err : EIO;
}

bool AtomicFileWriter::Open(const std::string& target) {
  Discard();
  error_ = 0;
  in_place_ = false;
  buffer_.clear();
  target_ = ResolveTarget(target);
  if (target_.empty()) {
    Fail(ENOENT);
    return false;
  }

  struct stat st;
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    Fail(EISDIR);
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    in_place_ = true;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
    return fd_ >= 0;
  }

  const std::size_t slash = target_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string templ = dir + "." + base + ".tmpXXXXXX";
  fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd_ < 0) {
    Fail(errno);
    return false;
  }
  temp_path_ = templ;
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  ::fchmod(fd_, mode);
  return true;
}

bool AtomicFileWriter::OpenAppend(const std::string& target) {
  Discard();
  error_ = 0;
  buffer_.clear();
  in_place_ = true;
  target_ = target;
  fd_ = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail(errno);
  return fd_ >= 0;
}

bool AtomicFileWriter::WriteOut(const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd_, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) {
    Fail(EBADF);
    return false;
  }
  if (Failed()) return false;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (!WriteOut(buffer_.data(), buffer_.size())) return false;
    buffer_.clear();
    if (bytes.size() > kBufferSize) return WriteOut(bytes.data(), bytes.size());
  }
  buffer_.append(bytes);
  return true;
}

bool AtomicFileWriter::Flush() {
  if (fd_ < 0 || Failed()) return false;
  if (!WriteOut(buffer_.data(), buffer_.size())) return false;
  buffer_.clear();
  return true;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) {
    Fail(EBADF);
    return false;
  }
  bool ok = Flush();
  if (ok && !in_place_ && ::fsync(fd_) != 0) {
    Fail(errno);
    ok = false;
  }
  if (::close(fd_) != 0 && ok) {
    Fail(errno);
    ok = false;
  }
  fd_ = -1;
  if (in_place_) return ok;
  if (ok && ::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    Fail(errno);
    ok = false;
  }
  if (!ok) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  return ok;
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }
  buffer_.clear();
}

int WriteFileAtomically(const std::string& target, std::string_view content) {
  AtomicFileWriter w;
  if (w.Open(target) && w.Write(content) && w.Commit()) return 0;
  return w.Error();
}
