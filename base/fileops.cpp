#include "base/fileops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/line_reader.h"
#include "base/shared_state.h"
#include "base/strutil.h"

namespace {

std::string AddSlashUnless(std::string_view dir, std::string_view keep_after) {
  std::string d = TrimBlanks(dir);
  if (d.empty()) return d;
  if (keep_after.find(d.back()) == std::string_view::npos) d += '/';
  return d;
}

// A backslash is an ordinary character of a Linux file name.
std::size_t LastComponentStart(std::string_view path) {
  const std::size_t p = path.find_last_of("/:");
  return p == std::string_view::npos ? 0 : p + 1;
}

// Names of the entries of dir ("" = current directory); false when it cannot be listed.
bool ListDirectory(const std::string& dir, std::vector<std::string>& names, int* err = nullptr) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) {
    if (err) *err = errno;
    return false;
  }
  while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string AddSlash(std::string_view dir) { return AddSlashUnless(dir, "/\\:"); }

std::string AddSlashEx(std::string_view dir) { return AddSlashUnless(dir, "/\\"); }

std::string RemoveTrailingSlash(std::string_view dir) {
  if (!dir.empty() && dir.back() == '/') dir.remove_suffix(1);
  return std::string(dir);
}

std::string ExtractPath(std::string_view path) {
  return std::string(path.substr(0, LastComponentStart(path)));
}

namespace {

// Where the extension's dot stands in a last component: its last dot, unless that is its
// first character (".vyr" is a name, not an extension); npos when there is none.
std::size_t ExtensionDot(std::string_view last) {
  const std::size_t dot = last.rfind('.');
  return dot == 0 ? std::string_view::npos : dot;
}

}  // namespace

std::string FileBaseName(std::string_view path) {
  const std::string_view name = path.substr(LastComponentStart(path));
  return std::string(name.substr(0, ExtensionDot(name)));
}

std::string FileExtension(std::string_view name) {
  const std::string_view last = name.substr(LastComponentStart(name));
  const std::size_t dot = ExtensionDot(last);
  return dot == std::string_view::npos ? std::string() : std::string(last.substr(dot + 1));
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  // Greedy matching with one backtrack point for the last '*'.
  std::size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool FileCanOpen(const std::string& name) {
  LineReader r;
  return r.Open(name) == 0;
}

bool DirExists(std::string_view dir) {
  const std::string d = RemoveTrailingSlash(dir);
  if (d.empty()) return false;
  return IsDirectory(d) && ::access(d.c_str(), X_OK) == 0;
}

bool DirWritable(std::string_view dir) {
  // A file without a name: nothing ever appears in the directory, so nothing is left in it
  // whatever happens to the run meanwhile.
  std::string d = AddSlash(dir);
  if (d.empty()) d = "./";
  const int fd = ::open(d.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // File systems without unnamed files: the permission the kernel would check.
  if (errno != EOPNOTSUPP && errno != EISDIR) return false;
  return IsDirectory(d) && ::access(d.c_str(), W_OK | X_OK) == 0;
}

bool DirListable(std::string_view dir) {
  std::vector<std::string> names;
  int err = 0;
  if (ListDirectory(AddSlash(dir), names, &err)) return true;
  return err != ENOENT && err != ENOTDIR;
}

bool EraseFileIfExists(const std::string& name) {
  if (!FileCanOpen(name)) return ::access(name.c_str(), F_OK) != 0;
  return ::unlink(name.c_str()) == 0;
}

bool DeleteFiles(std::string_view dir, std::string_view mask) {
  const std::string d(dir);
  std::vector<std::string> names;
  if (!ListDirectory(d, names)) return true;
  bool all_ok = true;
  bool first = true;
  for (const std::string& name : names) {
    if (!MatchesMask(name, mask) || IsDirectory(d + name)) continue;
    const bool ok = ::unlink((d + name).c_str()) == 0;
    all_ok = all_ok && ok;
    if (!ok && !first) break;
    first = false;
  }
  return all_ok;
}

bool CopyFile(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0 || IsDirectory(source)) {
    if (in >= 0) ::close(in);
    RunFlags.AbortFlag = 1;
    return false;
  }
  AtomicFileWriter out;
  bool ok = out.Open(target);
  char block[2048];
  while (ok) {
    const ssize_t n = ::read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = out.Write(std::string_view(block, static_cast<std::size_t>(n)));
  }
  ::close(in);
  ok = ok && out.Commit();
  if (!ok) {
    out.Discard();
    RunFlags.AbortFlag = 1;
  }
  return ok;
}

bool CopyFiles(std::string_view mask, std::string_view source_dir, std::string_view target_dir) {
  const std::string from = AddSlashEx(source_dir);
  const std::string to = AddSlashEx(target_dir);
  std::vector<std::string> names;
  ListDirectory(from, names);
  RunFlags.AbortFlag = 0;
  bool copied_any = false, all_ok = true;
  for (const std::string& name : names) {
    if (!MatchesMask(name, mask) || IsDirectory(from + name)) continue;
    copied_any = true;
    all_ok = CopyFile(from + name, to + name) && all_ok;
  }
  const bool ok = copied_any && all_ok;
  RunFlags.AbortFlag = ok ? 0 : 1;
  return ok;
}

int CountFiles(std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  const std::string dir =
      slash == std::string_view::npos ? std::string() : std::string(pattern.substr(0, slash + 1));
  const std::string_view mask =
      slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
  std::vector<std::string> names;
  if (!ListDirectory(dir, names)) return 0;
  int n = 0;
  for (const std::string& name : names) n += MatchesMask(name, mask) ? 1 : 0;
  return n;
}

bool ConvertDosFile(const std::string& source, const std::string& target, std::string* why) {
  LineReader in;
  AtomicFileWriter out;
  // The file that failed first and its errno.
  const std::string* failed = nullptr;
  int err = 0;
  const auto fail = [&](const std::string& file, int e) {
    if (failed) return;
    failed = &file;
    err = e != 0 ? e : EIO;
  };
  if (const int e = in.Open(source); e != 0)
    fail(source, e);
  else if (!out.Open(target))
    fail(target, out.Error());
  if (!failed) {
    std::string line;
    do {
      const bool got = in.ReadLine(line);  // an empty source still gives one empty line
      if (!got && in.Error() != 0) fail(source, in.Error());
      if (!failed && !(out.Write(DosToAnsi(line)) && out.Write("\n"))) fail(target, out.Error());
    } while (!failed && !in.Eof());
    if (!failed && !out.Commit()) fail(target, out.Error());
  }
  if (!failed) return true;
  out.Discard();
  RunFlags.AbortFlag = 1;
  if (why) {
    const std::string refused = failed == &target ? RefusedTargetReason(target) : "";
    *why = *failed + (refused.empty() ? ": " + std::string(std::strerror(err)) : " " + refused);
  }
  return false;
}
