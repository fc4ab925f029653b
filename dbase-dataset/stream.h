// The byte stream through which memo and BLOB fields read and write their contents.
#pragma once

#include <cstdint>

namespace tzds {

enum class BlobStreamMode { Read, Write, ReadWrite };

class TStream {
 public:
  virtual ~TStream() = default;
  // Bytes done; 0 at the end or on failure.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // origin 0 from the start, 1 from the position, 2 from the end; the new position.
  virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;
};

}  // namespace tzds
