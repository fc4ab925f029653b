/*
 * Checks the routines that read and write 16- and 32-bit numbers in little-endian and big-endian
 * order, running one table of byte patterns through both directions. Reading must give the listed
 * numbers, and writing those numbers must give the same bytes back.
 */
#include "dbase/le_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// High bits set in every byte: a sign extension or a lost shift shows at once.
TEST(ByteCodec, ReadsAndWritesBothOrders) {
  struct Case {
    std::array<std::uint8_t, 4> bytes;
    // The 16-bit values come from the first two bytes alone: 01 02 reads as 0x0201 in
    // little-endian and 0x0102 in big-endian order.
    std::uint32_t le32, be32;
    std::uint16_t le16, be16;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0x00000000u, 0x00000000u, 0x0000, 0x0000},
      {{0x01, 0x02, 0x03, 0x04}, 0x04030201u, 0x01020304u, 0x0201, 0x0102},
      {{0xFF, 0x80, 0x7F, 0xFE}, 0xFE7F80FFu, 0xFF807FFEu, 0x80FF, 0xFF80},
      {{0x80, 0x00, 0x00, 0x80}, 0x80000080u, 0x80000080u, 0x0080, 0x8000},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.le32);
    EXPECT_EQ(tz::Le32(c.bytes.data()), c.le32);
    EXPECT_EQ(tz::Be32(c.bytes.data()), c.be32);
    EXPECT_EQ(tz::Le16(c.bytes.data()), c.le16);
    EXPECT_EQ(tz::Be16(c.bytes.data()), c.be16);

    // Six bytes leave one filler byte on either side of a four-byte number written at offset 1, so
    // a write that is too wide shows up.
    std::array<std::uint8_t, 6> out{};
    out.fill(0xAA);
    tz::PutLe32(out.data() + 1, c.le32);
    EXPECT_EQ((std::array<std::uint8_t, 4>{out[1], out[2], out[3], out[4]}), c.bytes);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(out[5], 0xAA);  // nothing written beside the number
    out.fill(0xAA);
    tz::PutBe32(out.data() + 1, c.be32);
    EXPECT_EQ((std::array<std::uint8_t, 4>{out[1], out[2], out[3], out[4]}), c.bytes);
    out.fill(0xAA);
    tz::PutLe16(out.data() + 1, c.le16);
    EXPECT_EQ(out[1], c.bytes[0]);
    EXPECT_EQ(out[2], c.bytes[1]);
    EXPECT_EQ(out[3], 0xAA);
    tz::PutBe16(out.data() + 1, c.be16);
    EXPECT_EQ(out[1], c.bytes[0]);
    EXPECT_EQ(out[2], c.bytes[1]);
  }
}

}  // namespace
