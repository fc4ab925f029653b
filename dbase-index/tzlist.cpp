#include "dbase-index/tzlist.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tz {
namespace {

// The header is padded so that payloads keep the alignment of any value.
constexpr std::size_t kHeaderSize = (sizeof(ListNodeHeader) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

ListNodeHeader* HeaderOf(void* node) {
  return reinterpret_cast<ListNodeHeader*>(static_cast<char*>(node) - kHeaderSize);
}

}  // namespace

void* NewListNode(void*& ring, std::uint16_t payloadSize) {
  // The block size is kept in 16 bits; a payload that would not fit is refused instead of
  // wrapping to a block smaller than the payload.
  const std::size_t blockSize = kHeaderSize + payloadSize;
  if (blockSize > 0xFFFF) return nullptr;
  char* block = static_cast<char*>(std::malloc(blockSize));
  if (block == nullptr) return nullptr;
  new (block) ListNodeHeader{nullptr, nullptr, static_cast<std::uint16_t>(blockSize)};
  void* node = block + kHeaderSize;
  std::memset(node, 0, payloadSize);
  ListInsert(ring, node);
  return node;
}

void ListInsert(void*& ring, void* node) {
  ListNodeHeader* h = HeaderOf(node);
  if (ring == nullptr) {
    h->Prev = node;
    h->Next = node;
  } else {
    ListNodeHeader* r = HeaderOf(ring);
    void* before = r->Prev;
    h->Prev = before;
    h->Next = ring;
    HeaderOf(before)->Next = node;
    r->Prev = node;
  }
  ring = node;
}

void* ListUnlink(void*& ring) {
  void* node = ring;
  if (node == nullptr) return nullptr;
  ListNodeHeader* h = HeaderOf(node);
  if (h->Next == node) {
    ring = nullptr;
  } else {
    HeaderOf(h->Prev)->Next = h->Next;
    HeaderOf(h->Next)->Prev = h->Prev;
    ring = h->Next;
  }
  h->Prev = h->Next = node;
  return node;
}

void* ListNext(void* ring, void* node) {
  if (ring == nullptr) return nullptr;
  if (node == ring) return nullptr;
  return HeaderOf(node == nullptr ? ring : node)->Prev;
}

void FreeListNode(void* node) {
  if (node == nullptr) return;
  ListNodeHeader* h = HeaderOf(node);
  h->~ListNodeHeader();
  std::free(h);
}

}  // namespace tz
