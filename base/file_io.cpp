#include "base/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace {
FileIo g_system_io;
FileIo* g_io = &g_system_io;
}  // namespace

ssize_t FileIo::PRead(int fd, void* buf, std::size_t n, off_t offset) {
  return ::pread(fd, buf, n, offset);
}
ssize_t FileIo::PWrite(int fd, const void* buf, std::size_t n, off_t offset) {
  return ::pwrite(fd, buf, n, offset);
}
int FileIo::FTruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileIo::FSync(int fd) { return ::fsync(fd); }
int FileIo::CreateUnique(std::string& templ) { return ::mkostemp(templ.data(), O_CLOEXEC); }
int FileIo::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

FileIo& Io() { return *g_io; }
void SetFileIo(FileIo* io) { g_io = io ? io : &g_system_io; }
