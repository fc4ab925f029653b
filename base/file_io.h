// The system calls behind every file that must survive a failure: reads and writes at an
// offset, truncation, flushing to disk, exclusive creation and renaming. Tests install a
// double to make any one of them fail (a short write, a full disk, a failing flush or
// rename) and check that nothing is lost.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual ssize_t PRead(int fd, void* buf, std::size_t n, off_t offset);
  virtual ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t offset);
  virtual int FTruncate(int fd, off_t length);
  virtual int FSync(int fd);
  // Creates a new file from templ, whose last six characters "XXXXXX" are replaced by a
  // unique suffix; never opens an existing file. The descriptor (close-on-exec), or -1.
  virtual int CreateUnique(std::string& templ);
  virtual int Rename(const std::string& from, const std::string& to);
};

FileIo& Io();
// Installs io (not owned); nullptr goes back to the system calls.
void SetFileIo(FileIo* io);
