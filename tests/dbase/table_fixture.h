// Helpers for table tests: whole-file reads, hand-made table bytes, an area opened on a
// file, and a file-I/O layer that fails a chosen write.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dbase/dbf_file.h"
#include "dbase/dbf_io.h"
#include "dbase/engine_config.h"
#include "dbase/le_bytes.h"
#include "dbase/typed_record.h"
#include "engine_fixture.h"

namespace tz_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

inline void Put16(Bytes& b, std::size_t at, std::uint16_t v) { tz::PutLe16(b.data() + at, v); }
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) { tz::PutLe32(b.data() + at, v); }
inline void PutText(Bytes& b, std::size_t at, const std::string& s) {
  std::memcpy(b.data() + at, s.data(), s.size());
}

// A dBASE III style table (32-byte descriptors) with the given version byte and records.
struct HandField {
  std::string name;
  char type;
  int length, decimals;
};
inline Bytes MakeTable(std::uint8_t version, const std::vector<HandField>& fields,
                       const std::vector<std::string>& records, int count_override = -1) {
  const int hl = 32 + 32 * static_cast<int>(fields.size()) + 1;
  int rl = 1;
  for (const auto& f : fields) rl += f.length;
  Bytes b(hl, 0);
  b[0] = version;
  b[1] = 126;
  b[2] = 3;
  b[3] = 15;
  Put32(b, 4, count_override >= 0 ? count_override : static_cast<int>(records.size()));
  Put16(b, 8, hl);
  Put16(b, 10, rl);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    PutText(b, 32 + 32 * i, fields[i].name);
    b[32 + 32 * i + 11] = fields[i].type;
    b[32 + 32 * i + 16] = fields[i].length;
    b[32 + 32 * i + 17] = fields[i].decimals;
  }
  b[hl - 1] = 0x0D;
  for (const auto& r : records) b.insert(b.end(), r.begin(), r.end());
  b.push_back(0x1A);
  return b;
}

// Opens the file in a fresh area with the given mode.
inline bool OpenArea(tz::WorkArea& a, const std::string& path, std::uint16_t mode = 0x12) {
  a = tz::WorkArea{};
  a.FileName = path;
  tz::DbfEngineState.ProcessFileMode = mode;
  return tz::OpenDbf(a);
}

// Fails the write number `fail_at` (counted from 1) with `err`, or writes only half of it.
class FailingIo : public tz::FileIo {
 public:
  FailingIo(int fail_at, int err, bool short_write = false)
      : fail_at_(fail_at), err_(err), short_(short_write) {
    tz::SetFileIo(this);
  }
  ~FailingIo() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    ++writes_;
    if (writes_ == fail_at_ && short_ && n > 1) {
      fail_next_ = true;  // half now, the rest fails
      return tz::FileIo::PWrite(fd, buf, n / 2, off);
    }
    if (writes_ == fail_at_ || fail_next_) {
      fail_next_ = false;
      errno = err_;
      return -1;
    }
    return tz::FileIo::PWrite(fd, buf, n, off);
  }
  int writes() const { return writes_; }

 private:
  int fail_at_, err_;
  bool short_;
  int writes_ = 0;
  bool fail_next_ = false;
};

// Every write to the files open on `fds` fails with `err`, every write at all when none is
// named: a disk gone full or away under them.
class FailingFiles : public tz::FileIo {
 public:
  explicit FailingFiles(std::vector<int> fds = {}, int err = ENOSPC)
      : fds_(std::move(fds)), err_(err) {
    tz::SetFileIo(this);
  }
  ~FailingFiles() override { tz::SetFileIo(nullptr); }
  ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) override {
    if (fds_.empty() || std::find(fds_.begin(), fds_.end(), fd) != fds_.end()) {
      errno = err_;
      return -1;
    }
    return tz::FileIo::PWrite(fd, buf, n, off);
  }

 private:
  std::vector<int> fds_;
  int err_;
};

}  // namespace tz_test
