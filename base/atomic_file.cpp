#include "base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "base/codepage.h"
#include "base/file_io.h"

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

constexpr char kNewFileMark[] = ".new~";
constexpr std::size_t kUniqueChars = 6;  // the "XXXXXX" of the template

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The scratch directories, each with its final '/'.
std::vector<std::string>& ScratchDirectories() {
  static std::vector<std::string> dirs;
  return dirs;
}

std::string WithSlash(const std::string& dir) {
  return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

bool InScratchDirectory(const std::string& path) {
  for (const std::string& dir : ScratchDirectories())
    if (!dir.empty() && path.compare(0, dir.size(), dir) == 0) return true;
  return false;
}

bool SetWriterLock(int fd, short type, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kWriterLockOffset;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Flushes the directory entry of a rename to disk. A file system that cannot flush a
// directory still has the file itself on disk, so this is done where it can be.
void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Io().FSync(fd);
  ::close(fd);
}

}  // namespace

void MarkScratchDirectory(const std::string& dir) {
  if (!dir.empty()) ScratchDirectories().push_back(WithSlash(dir));
}

void UnmarkScratchDirectory(const std::string& dir) {
  auto& dirs = ScratchDirectories();
  const auto it = std::find(dirs.begin(), dirs.end(), WithSlash(dir));
  if (it != dirs.end()) dirs.erase(it);
}

std::string NewFilePrefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return DirectoryOf(target) + "." + base + kNewFileMark;
}

void RemoveLeftoverFiles(const std::string& target) {
  const std::string resolved = ResolveTarget(target);
  const std::string dir = DirectoryOf(resolved);
  const std::string prefix = NewFilePrefix(resolved).substr(dir.size());
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> candidates;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() == prefix.size() + kUniqueChars && name.substr(0, prefix.size()) == prefix)
      candidates.emplace_back(name);
  }
  ::closedir(d);
  for (const std::string& name : candidates) {
    const std::string path = dir + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Holding the writer's lock proves that no live writer holds it: the file is a leftover.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && SetWriterLock(fd, F_WRLCK, false))
      ::unlink(path.c_str());
    ::close(fd);
  }
}

bool TakeWriterLock(int fd) { return SetWriterLock(fd, F_WRLCK, false); }

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Fail(int err) {
  if (error_ == 0) error_ = err != 0 ? err : EIO;
}

namespace {

// No write permission bit set (which holds even for root), or none for this user.
bool WriteProtected(const struct stat& st, const std::string& path) {
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

bool IsWriteProtected(const std::string& target) {
  const std::string path = ResolveTarget(target);
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         WriteProtected(st, path);
}

namespace {

enum class Refusal { None, Directory, NotRegular, ForeignLink };

Refusal RefusalOf(const std::string& target) {
  struct stat link {};
  if (target.empty() || ::lstat(target.c_str(), &link) != 0) return Refusal::None;
  if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
    struct stat dir {};
    const std::string parent = DirectoryOf(target);
    if (::stat(parent.empty() ? "." : parent.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
        (dir.st_mode & S_IWOTH))
      return Refusal::ForeignLink;
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return Refusal::None;  // new, or a dangling link
  if (S_ISDIR(st.st_mode)) return Refusal::Directory;
  return S_ISREG(st.st_mode) ? Refusal::None : Refusal::NotRegular;
}

}  // namespace

std::string RefusedTargetReason(const std::string& target) {
  switch (RefusalOf(target)) {
    case Refusal::None:
      break;
    case Refusal::Directory:  // the callers' own messages say it for a directory
      break;
    case Refusal::NotRegular:
      return std::string("ist keine gewöhnliche Datei"_cp437);
    case Refusal::ForeignLink:
      return std::string(
          "ist ein Verweis eines anderen Benutzers in einem für alle beschreibbaren Verzeichnis"_cp437);
  }
  return "";
}

bool AtomicFileWriter::Open(const std::string& target, bool writer_lock) {
  Discard();
  error_ = 0;
  in_place_ = false;
  offset_ = 0;
  buffer_.clear();
  switch (RefusalOf(target)) {
    case Refusal::None:
      break;
    case Refusal::Directory:
      Fail(EISDIR);
      return false;
    case Refusal::NotRegular:
      Fail(EINVAL);
      return false;
    case Refusal::ForeignLink:
      Fail(EPERM);
      return false;
  }
  target_ = ResolveTarget(target);
  if (target_.empty()) {
    Fail(ENOENT);
    return false;
  }

  struct stat st;
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  // What the link names may have changed since the check: only a regular file is replaced.
  if (exists && !S_ISREG(st.st_mode)) {
    Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return false;
  }
  if (exists && WriteProtected(st, target_)) {
    // Renaming over it would work, but the user asked for it to stay as it is.
    Fail(EACCES);
    return false;
  }

  if (writer_lock) RemoveLeftoverFiles(target_);
  const std::string prefix = NewFilePrefix(target_);
  for (int attempt = 0;; ++attempt) {
    std::string templ = prefix + std::string(kUniqueChars, 'X');
    fd_ = Io().CreateUnique(templ);
    if (fd_ < 0) {
      Fail(errno);
      return false;
    }
    temp_path_ = templ;
    if (!writer_lock || !SetWriterLock(fd_, F_WRLCK, true)) break;  // no locks here: go on
    // Another program's clean-up may have taken the file for a leftover before we held
    // the lock; then it is gone and a new one is made.
    struct stat own {};
    if (::fstat(fd_, &own) != 0 || own.st_nlink > 0 || attempt == 10) break;
    ::close(fd_);
    fd_ = -1;
    temp_path_.clear();
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  ::fchmod(fd_, mode);
  return true;
}

bool AtomicFileWriter::OpenDevice(const std::string& device) {
  Discard();
  error_ = 0;
  buffer_.clear();
  in_place_ = true;
  target_ = device;
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
    Fail(ENODEV);
    return false;
  }
  fd_ = ::open(device.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) Fail(errno);
  return fd_ >= 0;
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
    // A device or a pipe has no offsets; the temporary file is written through Io().
    const ssize_t k = in_place_ ? ::write(fd_, p, n) : Io().PWrite(fd_, p, n, offset_);
    if (k < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return false;
    }
    if (k == 0) {
      Fail(ENOSPC);
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
    offset_ += k;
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

bool AtomicFileWriter::Commit() { return Deliver(false); }

bool AtomicFileWriter::CommitKeepingOpen(int& fd) {
  fd = -1;
  if (in_place_) {
    Fail(EINVAL);
    Discard();
    return false;
  }
  const int kept = fd_;
  if (!Deliver(true)) return false;
  fd = kept;
  return true;
}

bool AtomicFileWriter::Deliver(bool keep_open) {
  if (fd_ < 0) {
    Fail(EBADF);
    return false;
  }
  bool ok = Flush();
  if (in_place_) {
    if (!keep_open || !ok) {
      if (::close(fd_) != 0 && ok) {
        Fail(errno);
        ok = false;
      }
      fd_ = -1;
    }
    return ok;
  }
  const bool durable = !InScratchDirectory(target_);
  if (ok && durable && Io().FSync(fd_) != 0) {
    Fail(errno);
    ok = false;
  }
  // The descriptor, and with it the writer's lock, stays open through the rename: another
  // writer of the same target starting meanwhile would take an unlocked file for a leftover.
  if (ok && Io().Rename(temp_path_, target_) != 0) {
    Fail(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp_path_.c_str());
    ::close(fd_);
    fd_ = -1;
  } else {
    if (durable) SyncDirectory(DirectoryOf(target_));
    SetWriterLock(fd_, F_UNLCK, false);  // the file is no longer a temporary one
    // The content is on disk already (FSync above), or needed only by this run, which
    // reads it back from the cache: a late close error loses nothing.
    if (!keep_open) ::close(fd_);
    fd_ = -1;
  }
  temp_path_.clear();
  buffer_.clear();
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
