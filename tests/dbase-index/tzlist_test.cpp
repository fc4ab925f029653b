#include "dbase-index/tzlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tz {
namespace {

std::vector<void*> Walk(void* ring) {
  std::vector<void*> seen;
  for (void* n = ListNext(ring, nullptr); n != nullptr; n = ListNext(ring, n)) {
    seen.push_back(n);
    if (seen.size() > 100) break;  // a broken ring must not hang the test
  }
  return seen;
}

void FreeRing(void*& ring) {
  while (void* n = ListUnlink(ring)) FreeListNode(n);
}

TEST(TzListTest, IterationVisitsOldestFirst) {
  void* ring = nullptr;
  EXPECT_EQ(ListNext(ring, nullptr), nullptr);
  void* a = NewListNode(ring, 8);
  void* b = NewListNode(ring, 8);
  void* c = NewListNode(ring, 8);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(ring, c);
  EXPECT_EQ(Walk(ring), (std::vector<void*>{a, b, c}));
  FreeRing(ring);
}

TEST(TzListTest, PayloadIsZeroedAndAligned) {
  void* ring = nullptr;
  void* n = NewListNode(ring, 24);
  ASSERT_NE(n, nullptr);
  const auto* p = static_cast<const unsigned char*>(n);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(n) % alignof(double), 0u);
  std::memset(n, 0xAB, 24);  // the whole payload is usable
  FreeRing(ring);
}

TEST(TzListTest, UnlinkMovesRingToFollowingNode) {
  void* ring = nullptr;
  void* a = NewListNode(ring, 4);
  void* b = NewListNode(ring, 4);
  void* c = NewListNode(ring, 4);
  // Unlinking the newest node leaves the ring on the next older one, like a stack.
  EXPECT_EQ(ListUnlink(ring), c);
  EXPECT_EQ(ring, b);
  EXPECT_EQ(Walk(ring), (std::vector<void*>{a, b}));
  FreeListNode(c);

  // A node taken out can be inserted again.
  void* moved = ListUnlink(ring);
  EXPECT_EQ(moved, b);
  EXPECT_EQ(ring, a);
  EXPECT_EQ(Walk(ring), (std::vector<void*>{a}));
  ListInsert(ring, moved);
  EXPECT_EQ(ring, b);
  EXPECT_EQ(Walk(ring), (std::vector<void*>{a, b}));

  FreeRing(ring);
  EXPECT_EQ(ring, nullptr);
  EXPECT_EQ(ListUnlink(ring), nullptr);
}

TEST(TzListTest, OversizedPayloadIsRefused) {
  void* ring = nullptr;
  EXPECT_EQ(NewListNode(ring, 0xFFFF), nullptr);
  EXPECT_EQ(ring, nullptr);
}

}  // namespace
}  // namespace tz
