/*
 * Pulls single bytes from one owned C stream. After Open, callers loop on ReadLine or Eof, then
 * ask Error() whether the end was real; Close keeps that error, the next Open clears it.
 */
#include "base/line_reader.h"

#include <sys/stat.h>

#include <cerrno>

int LineReader::Open(const std::string& path) {
  Close();
  error_ = 0;
  f_ = std::fopen(path.c_str(), "rbe");
  if (!f_) return error_ = errno ? errno : ENOENT;
  struct stat st;
  // On Linux, fopen opens a directory for reading; only a later read would fail.
  if (::fstat(fileno(f_), &st) == 0 && S_ISDIR(st.st_mode)) {
    Close();
    return error_ = EISDIR;
  }
  return 0;
}

bool LineReader::ReadLine(std::string& line) {
  line.clear();
  if (!f_) return false;
  int c = std::getc(f_);
  if (c == EOF) {
    if (std::ferror(f_)) error_ = errno ? errno : EIO;
    return false;
  }
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = std::getc(f_);
  }
  // A line broken off by a read error is not delivered as a short last line.
  if (c == EOF && std::ferror(f_)) {
    error_ = errno ? errno : EIO;
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool LineReader::Eof() {
  if (!f_) return true;
  const int c = std::getc(f_);
  if (c == EOF) {
    // A failed read is no end of the file: it is kept for Error().
    if (std::ferror(f_)) error_ = errno ? errno : EIO;
    return true;
  }
  std::ungetc(c, f_);
  return false;
}

void LineReader::Close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}
