// The memo file beside a table (".dbt" for dBASE III and IV, ".fpt" for FoxPro): blocks of
// one size, block n at byte n * block size, block 0 the file header, every memo one run of
// whole blocks from the start of a block.
//
// Header, dBASE III (a new file is 513 bytes): next free block @0 (little-endian), zeros to
// 512, then one end mark at 512 that the first memo overwrites. Block size always 512.
// Header, dBASE IV (a new file is 24 bytes): next free block @0 (little-endian; the head of
// the free list when another program left one), table name @8 (8 characters, zero-padded),
// the engine's mark 0x0102 @18, block size @20 (both little-endian), and a block counter
// @32 that is created by the first update.
// Header, FoxPro (a new file is 512 bytes): next free block @0 and block size @6, both
// big-endian.
//
// Memo: dBASE III is the text and its end marks, zero bytes to the end of the block. dBASE
// IV starts with FF FF 08 00 and the text length + 8 (little-endian), FoxPro with type 1 and
// the text length (both big-endian); the text follows from byte 8.
// Free run (dBASE IV only): the next run's first block @0, this run's block count @4.
// Reference in a table record: the first block as decimal digits in a 10-character field.
#pragma once

#include <cstdint>

namespace tz {

inline constexpr std::uint16_t kMemoDbase3BlockSize = 512;
inline constexpr int kMemoDbase3NewFileSize = 513;  // the header block and one end mark
inline constexpr std::uint8_t kMemoEndMark = 0x1A;

inline constexpr int kMemoNextFreeOffset = 0;
inline constexpr int kMemo4HeaderSize = 24;
inline constexpr int kMemo4TableNameOffset = 8;
inline constexpr int kMemo4TableNameMax = 8;
inline constexpr int kMemo4MarkOffset = 18;
inline constexpr std::uint16_t kMemo4Mark = 0x0102;
inline constexpr int kMemo4BlockSizeOffset = 20;
inline constexpr int kMemo4CounterOffset = 32;
inline constexpr int kMemoFoxHeaderSize = 512;
inline constexpr int kMemoFoxBlockSizeOffset = 6;

inline constexpr int kMemoBlockHeaderSize = 8;
inline constexpr std::uint8_t kMemo4BlockMark[4] = {0xFF, 0xFF, 0x08, 0x00};
inline constexpr int kMemoLengthOffset = 4;
inline constexpr std::uint32_t kMemoFoxTextType = 1;

inline constexpr int kMemoFreeLinkOffset = 0;
inline constexpr int kMemoFreeCountOffset = 4;

inline constexpr int kMemoFieldWidth = 10;

// Writers of a shared memo file hold a write lock on this byte.
inline constexpr std::int64_t kMemoLockByte = 10;

// A dBASE IV block header: FF FF 08 00. A free run never starts with FF FF.
inline bool IsMemo4BlockHeader(const std::uint8_t* p) {
  return p[0] == kMemo4BlockMark[0] && p[1] == kMemo4BlockMark[1] &&
         p[2] == kMemo4BlockMark[2] && p[3] == kMemo4BlockMark[3];
}
inline bool StartsLikeStoredMemo(const std::uint8_t* p) {
  return p[0] == kMemo4BlockMark[0] && p[1] == kMemo4BlockMark[1];
}

}  // namespace tz
