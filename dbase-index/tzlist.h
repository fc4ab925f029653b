// Rings of allocated nodes: the compiled expressions, their code and their value stacks
// live in them. A ring is one variable pointing at the payload of its most recently
// inserted node (nullptr when empty); callers keep payload addresses, the header in
// front of each payload links the ring.
#pragma once

#include <cstdint>

namespace tz {

struct ListNodeHeader {
  void* Prev;          // payload address of the previous node
  void* Next;          // payload address of the next node
  std::uint16_t Size;  // whole block, header included
};

// Allocates a zero-filled payload of `payloadSize` bytes and inserts it into the ring;
// nullptr when the block does not fit (callers report error 217).
void* NewListNode(void*& ring, std::uint16_t payloadSize);
// Links node in between the ring's node and that node's previous node; the ring then
// points at node.
void ListInsert(void*& ring, void* node);
// Takes the ring's node out; the ring then points at the node that followed it, or is
// empty. Returns the node taken out (nullptr for an empty ring).
void* ListUnlink(void*& ring);
// Iteration: from nullptr it yields the oldest node, then each next-newer one, the ring's
// own node last, then nullptr.
void* ListNext(void* ring, void* node);
// Releases a node made by NewListNode that is no longer in any ring.
void FreeListNode(void* node);

}  // namespace tz
