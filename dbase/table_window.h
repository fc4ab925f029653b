// A read-only shared mapping of part of a table file, for scans of a table that other
// programs may change. The mapping shows the file's own cached pages, so a record copied
// out of it is what a read of the file gives at that moment (another program's write is
// seen at once), without a system call per record. Only files on local file systems are
// mapped: a network file system may keep mapped pages longer than it keeps a read fresh.
// A page the file lost meanwhile (another program cut the file, a failing disk) makes the
// copy fail instead of ending the program; the caller then reads the ordinary way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tz {

class TableWindow {
 public:
  TableWindow() = default;
  // A copy maps nothing: the mapping belongs to one area.
  TableWindow(const TableWindow&) {}
  TableWindow& operator=(const TableWindow& other) {
    if (this != &other) {
      Drop();
      fd_ = -1;
    }
    return *this;
  }
  ~TableWindow() { Drop(); }

  // Whether bytes [offset, offset + n) of the file (fd, device, inode) lie in the window
  // and, when it was mapped, in the file.
  bool Holds(int fd, std::uint64_t device, std::uint64_t inode, std::int64_t offset,
             std::size_t n) const {
    return base_ != nullptr && Same(fd, device, inode) && offset >= start_ &&
           offset + static_cast<std::int64_t>(n) <= end_;
  }
  // Maps a window of the file that holds [offset, offset + n), reaching ahead of it in
  // the direction of the scan. False (nothing mapped) when those bytes are not in the
  // file or the file cannot or should not be mapped.
  bool Map(int fd, std::uint64_t device, std::uint64_t inode, std::int64_t offset, std::size_t n,
           bool forward);
  // Copies n bytes at offset (which Holds) to dest; false when the pages are gone, and
  // the window is dropped.
  bool CopyOut(void* dest, std::int64_t offset, std::size_t n);
  void Drop();

 private:
  bool Same(int fd, std::uint64_t device, std::uint64_t inode) const {
    return fd == fd_ && inode == inode_ && device == device_;
  }

  const std::uint8_t* base_ = nullptr;  // the mapping of file bytes [start_, ...)
  std::size_t length_ = 0;              // bytes mapped
  std::int64_t start_ = 0, end_ = 0;    // the file's bytes that may be copied out
  // The file the window belongs to, and whether it may be mapped (asked once per file).
  int fd_ = -1;
  std::uint64_t device_ = 0, inode_ = 0;
  bool mappable_ = false;
};

}  // namespace tz
