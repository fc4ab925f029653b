// Node I/O of an open NDX index: whole-page reads and writes, the current node, the
// descent path (copies of the pages from the root to the current node) and the small page
// cache of a work area's controlling index. Writes always go to the file at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbase-index/ndx_format.h"

namespace tz {

inline constexpr int kNdxPathBlockLevels = 9;
inline constexpr std::uint16_t kNdxMinCacheSize = 2048;
inline constexpr std::uint16_t kNdxMaxCacheSize = 65024;

// Engine setting (nothing in the program changes it): no page cache for any index.
inline bool IndexCacheOff = false;

// Page buffers kept between calls, in priority order: a hit moves one step to the front, a
// miss takes the first unused pair or else replaces the last.
class NdxPageCache {
 public:
  // Rounded down to a multiple of 512 and raised to 2048; 0 (or IndexCacheOff) is none.
  // The same size keeps the contents.
  void SetSize(std::uint16_t bytes);
  std::uint16_t Size() const { return size_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The buffer holding the page after moving it one step forward, or nullptr.
  std::uint8_t* Hit(std::int32_t page);
  // A buffer for a page not cached; its contents are to be read by the caller.
  std::uint8_t* Claim(std::int32_t page);
  // Forgets one page (a buffer whose read or write failed).
  void Drop(std::int32_t page);
  // The cached copy of a page, without reordering.
  std::uint8_t* Peek(std::int32_t page);
  void Clear();
  // Page numbers in directory order, 0 for unused pairs.
  std::vector<std::int32_t> Directory() const;

 private:
  std::uint16_t size_ = 0;
  std::vector<std::int32_t> pages_;  // 0: unused
  std::vector<int> buffer_of_;       // buffer index of each pair
  std::vector<std::uint8_t> block_;
};

// Stack of (page, copy) in blocks of nine levels; the blocks past the first exist only
// while the stack reaches into them.
class NdxDescentPath {
 public:
  NdxDescentPath();
  // Empties the path for the file with this handle word; release frees every block.
  void Init(std::uint16_t handle, bool release);
  std::uint16_t Handle() const { return handle_; }
  bool Contains(std::int32_t page) const { return Find(page) != nullptr; }
  std::uint8_t* Find(std::int32_t page);
  const std::uint8_t* Find(std::int32_t page) const;
  void Push(std::int32_t page, const std::uint8_t* node);
  // Removes the top level; the parent's page, or 0 when the top was the root.
  std::int32_t Pop();
  int Depth() const { return depth_; }
  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  std::int32_t TopPage() const;
  std::uint8_t* TopCopy();

 private:
  struct Block {
    std::int32_t pages[kNdxPathBlockLevels] = {};
    NdxPage copies[kNdxPathBlockLevels] = {};
  };
  std::vector<std::unique_ptr<Block>> blocks_;
  int depth_ = 0;
  std::uint16_t handle_ = 0;
};

// The node state of one open index.
struct NdxNodeFile {
  int Fd = -1;
  std::string FileName;
  int Area = 0;
  int Slot = 1;
  int EntrySize = 0;
  int KeysPerPage = 0;
  std::int32_t NextFree = 0;  // pages below it exist

  NdxPage Node{};                     // own node buffer
  std::uint8_t* CurrentNode = nullptr;  // Node, a cache buffer, or Node for the end entry
  std::int32_t CurrentPage = 0;
  int CurrentPos = 0;
  std::uint8_t* CurrentEntry = nullptr;
  std::array<std::uint8_t, 108> EndEntry{};  // record -1: the position after the last key

  std::shared_ptr<NdxDescentPath> Path;  // the controlling index's path
  NdxPageCache* Cache = nullptr;         // only for the controlling index

  std::uint16_t HandleWord() const { return static_cast<std::uint16_t>(Fd & 0xFFFF); }
  bool AtEnd() const { return CurrentEntry == EndEntry.data(); }
};

// One page into buffer, from the path copy when the page is on the file's path, else from
// the file; a page not read whole reports the I/O error and gives False.
bool SeekAndRead(NdxNodeFile& f, std::int32_t page, std::uint8_t* buffer);
// One page to the file; the path copy and the cached copy of the page follow it.
bool SeekAndWrite(NdxNodeFile& f, std::int32_t page, std::uint8_t* buffer);
// Makes the page the current node (-1: the end entry). Every node read is checked: key
// count at most keys per page, every child in [1, next free). False after an error.
bool GetNode(NdxNodeFile& f, std::int32_t page);
// Path operations of the file's (shared) path.
void init_path(NdxNodeFile& f, bool release);
// Pushes the current node; a page already on the path is a cycle in the tree (error).
bool add_path(NdxNodeFile& f, std::int32_t page);
std::int32_t pop_path(NdxNodeFile& f);
// Keeps the current node in the own buffer, then empties the cache.
void InvalidateNodeCache(NdxNodeFile& f);
// The node is sound for the file: key count and children in range.
bool NodeInRange(const NdxNodeFile& f, const std::uint8_t* node);

}  // namespace tz
