/*
 * Reads, checks and writes the pages of an index file and holds copies of them in memory. GetNode
 * makes a page the current node: slot 1 looks in the cache first, and SeekAndRead prefers the copy
 * on the descent path to the disk. NodeInRange must accept the page before CurrentNode moves to
 * it. add_path then pushes that node, so GetNode has to come first, and pop_path goes back up one
 * level. SeekAndWrite keeps the cached and path copies equal to what it writes. CurrentNode can
 * point into the cache, which is why InvalidateNodeCache moves it out before clearing.
 */
#include "dbase-index/ndx_node.h"

#include <algorithm>
#include <cstring>

#include "base/codepage.h"
#include "dbase-index/index_error.h"
#include "dbase/dbf_io.h"
#include "dbase/le_bytes.h"

namespace tz {

void NdxPageCache::SetSize(std::uint16_t bytes) {
  if (IndexCacheOff) bytes = 0;
  if (bytes != 0) {
    // Rounds down to whole pages before the limits apply: with pages of 512 bytes, 1300 becomes
    // 1024. A size of 0 skips this and turns the cache off.
    bytes = static_cast<std::uint16_t>(bytes / kNdxPageSize * kNdxPageSize);
    bytes = std::max(bytes, kNdxMinCacheSize);
    bytes = std::min(bytes, kNdxMaxCacheSize);
  }
  // An unchanged size keeps the cached pages. A new one empties the cache and can move block_,
  // which makes pointers from Hit, Claim and Peek invalid.
  if (bytes == size_) return;
  size_ = bytes;
  const int n = bytes / kNdxPageSize;
  pages_.assign(n, 0);
  buffer_of_.resize(n);
  for (int i = 0; i < n; ++i) buffer_of_[i] = i;
  block_.assign(bytes, 0);
}

// Each hit moves the page one place forward, so pages in frequent use drift away from the end,
// where Claim evicts. With 7, 9, 4 a hit on 4 gives 7, 4, 9. Only the directory entries are
// swapped, so node pointers stay valid.
std::uint8_t* NdxPageCache::Hit(std::int32_t page) {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] != page) continue;
    if (i > 0) {
      std::swap(pages_[i], pages_[i - 1]);
      std::swap(buffer_of_[i], buffer_of_[i - 1]);
      --i;
    }
    return block_.data() + buffer_of_[i] * kNdxPageSize;
  }
  return nullptr;
}

// Takes the first free entry, else the last one, whose page is lost. The buffer still holds old
// bytes although the page is already listed, so the caller must fill it or call Drop.
std::uint8_t* NdxPageCache::Claim(std::int32_t page) {
  if (pages_.empty() || page <= 0) return nullptr;
  auto free = std::find(pages_.begin(), pages_.end(), 0);
  const std::size_t i = free != pages_.end() ? free - pages_.begin() : pages_.size() - 1;
  pages_[i] = page;
  return block_.data() + buffer_of_[i] * kNdxPageSize;
}

void NdxPageCache::Drop(std::int32_t page) {
  for (auto& p : pages_)
    if (p == page) p = 0;
}

// Unlike Hit, this leaves the order alone, so writing a page does not count as using it.
std::uint8_t* NdxPageCache::Peek(std::int32_t page) {
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page) return block_.data() + buffer_of_[i] * kNdxPageSize;
  return nullptr;
}

void NdxPageCache::Clear() {
  std::fill(pages_.begin(), pages_.end(), 0);
  std::fill(block_.begin(), block_.end(), 0);
}

std::vector<std::int32_t> NdxPageCache::Directory() const { return pages_; }

NdxDescentPath::NdxDescentPath() { blocks_.push_back(std::make_unique<Block>()); }

void NdxDescentPath::Init(std::uint16_t handle, bool release) {
  blocks_.resize(1);
  *blocks_[0] = Block{};
  depth_ = 0;
  handle_ = release ? 0 : handle;
}

std::uint8_t* NdxDescentPath::Find(std::int32_t page) {
  return const_cast<std::uint8_t*>(static_cast<const NdxDescentPath*>(this)->Find(page));
}

const std::uint8_t* NdxDescentPath::Find(std::int32_t page) const {
  for (int l = 0; l < depth_; ++l) {
    const Block& b = *blocks_[l / kNdxPathBlockLevels];
    if (b.pages[l % kNdxPathBlockLevels] == page) return b.copies[l % kNdxPathBlockLevels].data();
  }
  return nullptr;
}

// Stores a copy, so the path does not depend on the cache buffer the node came from. Blocks are
// allocated singly, so growing the list does not move earlier copies.
void NdxDescentPath::Push(std::int32_t page, const std::uint8_t* node) {
  if (depth_ / kNdxPathBlockLevels >= static_cast<int>(blocks_.size()))
    blocks_.push_back(std::make_unique<Block>());
  Block& b = *blocks_[depth_ / kNdxPathBlockLevels];
  b.pages[depth_ % kNdxPathBlockLevels] = page;
  std::memcpy(b.copies[depth_ % kNdxPathBlockLevels].data(), node, kNdxPageSize);
  ++depth_;
}

// Returns the page that is on top afterwards, not the one removed: with 1, 5, 9 on the stack the
// result is 5. 0 means the path is now empty.
std::int32_t NdxDescentPath::Pop() {
  if (depth_ == 0) return 0;
  --depth_;
  // A block other than the first is freed once the stack leaves it.
  const std::size_t needed = std::max(1, (depth_ + kNdxPathBlockLevels - 1) / kNdxPathBlockLevels);
  if (blocks_.size() > needed) blocks_.resize(needed);
  return depth_ == 0 ? 0 : TopPage();
}

std::int32_t NdxDescentPath::TopPage() const {
  if (depth_ == 0) return 0;
  const int l = depth_ - 1;
  return blocks_[l / kNdxPathBlockLevels]->pages[l % kNdxPathBlockLevels];
}

std::uint8_t* NdxDescentPath::TopCopy() {
  if (depth_ == 0) return nullptr;
  const int l = depth_ - 1;
  return blocks_[l / kNdxPathBlockLevels]->copies[l % kNdxPathBlockLevels].data();
}

namespace {

// The path copy of a page, when the path was built for this file.
std::uint8_t* PathCopy(NdxNodeFile& f, std::int32_t page) {
  // A path built under another handle may hold the same page numbers with different contents.
  if (!f.Path || f.Path->Handle() != f.HandleWord()) return nullptr;
  return f.Path->Find(page);
}

void Damaged(const NdxNodeFile& f, const char* routine) {
  IndexError(254, std::string("Index-Datei beschädigt. "_l1) + f.FileName + " [" + routine + "]");
}

}  // namespace

bool SeekAndRead(NdxNodeFile& f, std::int32_t page, std::uint8_t* buffer) {
  // The copy is taken as it stands, without reading the file. SeekAndWrite has to keep it current
  // for that reason.
  if (const std::uint8_t* copy = PathCopy(f, page)) {
    if (copy != buffer) std::memcpy(buffer, copy, kNdxPageSize);
    return true;
  }
  const std::uint16_t rc =
      ReadAll(f.Fd, buffer, kNdxPageSize, static_cast<std::int64_t>(page) * kNdxPageSize);
  if (rc != 0) {
    IndexError(rc, "Fehler beim Lesen der Index-Datei: " + f.FileName + " [SeekAndRead]");
    return false;
  }
  PutLe16(buffer + 2, 0);
  return true;
}

bool SeekAndWrite(NdxNodeFile& f, std::int32_t page, std::uint8_t* buffer) {
  PutLe16(buffer + 2, 0);
  // The buffer may itself be the path or cache copy; the pointer tests avoid copying it onto
  // itself.
  if (std::uint8_t* copy = PathCopy(f, page); copy && copy != buffer)
    std::memcpy(copy, buffer, kNdxPageSize);
  if (f.Cache) {
    if (std::uint8_t* cached = f.Cache->Peek(page); cached && cached != buffer)
      std::memcpy(cached, buffer, kNdxPageSize);
  }
  const std::uint16_t rc =
      WriteAll(f.Fd, buffer, kNdxPageSize, static_cast<std::int64_t>(page) * kNdxPageSize);
  if (rc != 0) {
    // The file's page is unknown now: no copy of it may be served later.
    if (f.Cache) f.Cache->Drop(page);
    IndexError(rc, "Fehler beim Schreiben der Index-Datei: " + f.FileName + " [SeekAndWrite]");
    return false;
  }
  return true;
}

bool NodeInRange(const NdxNodeFile& f, const std::uint8_t* node) {
  // Entries must leave 8 bytes of the page free. With 512-byte pages and 20-byte entries, 25 keys
  // take 500 bytes and pass, while 26 take 520 and fail.
  if (f.EntrySize <= 0 || f.KeysPerPage * f.EntrySize > kNdxPageSize - 8) return false;
  const int n = NodeKeyCount(node);
  if (n < 0 || n > f.KeysPerPage) return false;
  // Page 0 is the header, so with NextFree 5 the valid children are 1 to 4.
  auto child_ok = [&](std::int32_t c) { return c >= 1 && c < f.NextFree; };
  // A node without keys is either an empty leaf or a branch with a single child.
  if (n == 0) {
    const std::int32_t only = EntryChild(NodeEntry(node, 0, f.EntrySize));
    return only == 0 || child_ok(only);
  }
  // The first entry decides the kind of node, and the others must agree. A branch with n keys has
  // n + 1 children, the last one checked separately.
  const bool branch = EntryChild(NodeEntry(node, 0, f.EntrySize)) != 0;
  for (int i = 0; i < n; ++i) {
    const std::int32_t c = EntryChild(NodeEntry(node, i, f.EntrySize));
    if (branch ? !child_ok(c) : c != 0) return false;
  }
  return !branch || child_ok(NodeRightChild(node, n, f.EntrySize));
}

bool GetNode(NdxNodeFile& f, std::int32_t page) {
  if (page == -1) {
    // Page -1 stands for the end of the index. Nothing is read; the current entry becomes one with
    // child 0 and all bits set in the four bytes after it.
    std::fill(f.EndEntry.begin(), f.EndEntry.end(), 0);
    PutLe32(f.EndEntry.data() + 4, 0xFFFFFFFFu);
    f.CurrentNode = f.Node.data();
    f.CurrentEntry = f.EndEntry.data();
    return true;
  }
  if (page == 0) {
    IndexError(254, std::string("Ungültige Knotennummer (0) in DBF-Bereich "_l1) +
                        std::to_string(f.Area) + ", Ordnung " + std::to_string(f.Slot) + " " +
                        f.FileName + " [GetNode]");
    return false;
  }
  if (page < 0 || page >= f.NextFree) {
    Damaged(f, "GetNode");
    return false;
  }
  f.CurrentPos = 0;
  std::uint8_t* buffer = nullptr;
  if (f.Slot == 1 && f.Cache && f.Cache->Size() != 0) {
    buffer = f.Cache->Hit(page);
    if (!buffer) {
      buffer = f.Cache->Claim(page);
      bool ok = false;
      try {
        ok = SeekAndRead(f, page, buffer);
      } catch (...) {
        // Claim has already listed the page, so without Drop the next Hit would serve bytes that
        // were never read.
        f.Cache->Drop(page);
        throw;
      }
      if (!ok) {
        f.Cache->Drop(page);
        return false;
      }
      // A damaged page is not kept, so a later call reads it afresh. Its buffer stays readable for
      // the check below, which also covers cache hits.
      if (!NodeInRange(f, buffer)) f.Cache->Drop(page);
    }
  } else {
    buffer = f.Node.data();
    if (!SeekAndRead(f, page, buffer)) return false;
  }
  if (!NodeInRange(f, buffer)) {
    Damaged(f, "GetNode");
    return false;
  }
  f.CurrentNode = buffer;
  f.CurrentEntry = buffer + kNdxEntriesOffset;
  f.CurrentPage = page;
  return true;
}

void init_path(NdxNodeFile& f, bool release) {
  if (!f.Path) f.Path = std::make_shared<NdxDescentPath>();
  // While another holder shares the path, only this reference is given up and the path itself
  // stays intact.
  if (release && f.Path.use_count() > 1) {
    f.Path.reset();
    return;
  }
  f.Path->Init(f.HandleWord(), release);
}

bool add_path(NdxNodeFile& f, std::int32_t page) {
  if (!f.Path) init_path(f, false);
  // A page met twice on the way down is a cycle: the descent would never end.
  if (f.Path->Contains(page) || f.Path->Depth() >= f.NextFree) {
    Damaged(f, "add_path");
    return false;
  }
  f.Path->Push(page, f.CurrentNode);
  return true;
}

std::int32_t pop_path(NdxNodeFile& f) { return f.Path ? f.Path->Pop() : 0; }

void InvalidateNodeCache(NdxNodeFile& f) {
  // The copy must come before Clear, which zeroes the buffers. The entry keeps its offset: one 24
  // bytes into the cached node is 24 bytes into f.Node. At the end of the index the entry lies in
  // EndEntry and is not moved.
  if (f.CurrentNode && f.CurrentNode != f.Node.data()) {
    const bool at_end = f.AtEnd();
    const std::ptrdiff_t entry = !at_end && f.CurrentEntry ? f.CurrentEntry - f.CurrentNode : -1;
    std::memcpy(f.Node.data(), f.CurrentNode, kNdxPageSize);
    f.CurrentNode = f.Node.data();
    if (entry >= 0) f.CurrentEntry = f.Node.data() + entry;
  }
  if (f.Cache) f.Cache->Clear();
}

}  // namespace tz
