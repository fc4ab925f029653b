// Whole reads and writes of the file layer. They go through the program's file-I/O
// interface, so that tests can inject short writes, a full disk or an I/O error at any
// write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/file_io.h"

namespace tz {

using ::FileIo;
using ::Io;
using ::SetFileIo;

// Whole transfers; 0 or the engine's I/O code (a short read is 100, a write that makes no
// progress counts as a full disk, 101).
std::uint16_t ReadAll(int fd, void* buf, std::size_t n, std::int64_t offset,
                      std::size_t* got = nullptr);
std::uint16_t WriteAll(int fd, const void* buf, std::size_t n, std::int64_t offset);
// Size of an open file, -1 on failure.
std::int64_t FileSizeOf(int fd);

}  // namespace tz
