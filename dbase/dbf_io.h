// Every read and write of the file layer goes through this interface, so that tests can
// inject short writes, a full disk or an I/O error at any write.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace tz {

class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual ssize_t PRead(int fd, void* buf, std::size_t n, off_t offset);
  virtual ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t offset);
  virtual int FTruncate(int fd, off_t length);
};

FileIo& Io();
// Installs io (not owned); nullptr goes back to the system calls.
void SetFileIo(FileIo* io);

// Whole transfers; 0 or the engine's I/O code (a short read is 100, a write that makes no
// progress counts as a full disk, 101).
std::uint16_t ReadAll(int fd, void* buf, std::size_t n, std::int64_t offset,
                      std::size_t* got = nullptr);
std::uint16_t WriteAll(int fd, const void* buf, std::size_t n, std::int64_t offset);
// Size of an open file, -1 on failure.
std::int64_t FileSizeOf(int fd);

}  // namespace tz
