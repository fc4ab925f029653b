// The NDX index file: 512-byte pages, page 0 the header, every other page a B-tree node.
// All numbers little-endian; page n lies at byte n * 512.
//
// Header (page 0): root page @0, next free page @4, key type letter @9 ('C', 'D', 'F',
// 'N'; 0 in files of programs that do not write it), key length @12, keys per page @14,
// key kind @16 (0 character, 1 date or numeric), entry size @18, unique flag @23, key
// expression @24 (zero-terminated, at most 100 characters), and the table stamp: the
// complement of the record count @488, the record count @492, the table's file name @496
// (12 bytes, zero-filled up to @511) and the folding of its character keys @511.
//
// Node: key count @0, a word kept 0 @2, the entries from @4, and in a branch the page of
// the rightmost child right after the last entry. Entry: left child page @0 (0 in a
// leaf), record number @4 (0 in a branch), key bytes @8, padding to the entry size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbase/le_bytes.h"

namespace tz {

inline constexpr int kNdxPageSize = 512;
inline constexpr int kNdxMaxKeyLength = 100;
inline constexpr int kNdxMaxExprLength = 100;
inline constexpr int kNdxNumKeyLength = 8;

inline constexpr int kNdxRootOffset = 0;
inline constexpr int kNdxNextFreeOffset = 4;
inline constexpr int kNdxKeyTypeOffset = 9;
inline constexpr int kNdxKeyLengthOffset = 12;
inline constexpr int kNdxKeysPerPageOffset = 14;
inline constexpr int kNdxKeyKindOffset = 16;
inline constexpr int kNdxEntrySizeOffset = 18;
inline constexpr int kNdxUniqueOffset = 23;
inline constexpr int kNdxHeaderCopySize = 24;
inline constexpr int kNdxExprOffset = 24;
inline constexpr int kNdxStampCheckOffset = 488;
inline constexpr int kNdxStampCountOffset = 492;
inline constexpr int kNdxTableNameOffset = 496;
inline constexpr int kNdxTableNameMax = 12;
inline constexpr int kNdxFoldingOffset = 511;
// The folding of character keys: 0 in indexes built before the case pairs of the code page
// were folded, then the pairs of code page 437 or of Latin-1 (the table's code page).
inline constexpr std::uint8_t kNdxFoldOlder = 0;
inline constexpr std::uint8_t kNdxFoldCp437 = 1;
inline constexpr std::uint8_t kNdxFoldLatin1 = 2;

inline constexpr int kNdxEntriesOffset = 4;
inline constexpr int kNdxEntryKeyOffset = 8;

using NdxPage = std::array<std::uint8_t, kNdxPageSize>;

// Entry size for a key length: key + 8, rounded up to a multiple of 4.
constexpr int NdxEntrySize(int key_length) { return (key_length + 8 + 3) / 4 * 4; }
constexpr int NdxKeysPerPage(int entry_size) {
  return entry_size > 0 ? (kNdxPageSize - 8) / entry_size : 0;
}

// The first 24 bytes of the header as numbers.
struct NdxHeader {
  std::int32_t Root = 1;
  std::int32_t NextFree = 2;
  char KeyType = 'C';
  std::int16_t KeyLength = 0;
  std::int16_t KeysPerPage = 0;
  std::int16_t KeyKind = 0;
  std::int16_t EntrySize = 0;
  std::uint8_t Unique = 0;

  bool CharKeys() const { return KeyType == 'C'; }
};

// A header with its derived fields for the key type and length.
NdxHeader MakeNdxHeader(char key_type, int key_length, bool unique);
// The 24 bytes from a page; a missing type letter is taken from the key kind.
NdxHeader DecodeNdxHeader(const std::uint8_t* page);
void EncodeNdxHeader(const NdxHeader& h, std::uint8_t* page);

// The expression field: up to 100 characters before the first zero.
std::string NdxHeaderExpression(const std::uint8_t* page);

// Key expressions as stored: outside string literals letters in upper case and blanks and
// tabs removed, both quote characters written as '"'; literal text unchanged.
std::string NormalizeExprText(std::string_view text);
// Stored instead of an expression by indexes whose keys a caller's KeyMaker built (53
// characters).
const std::string& KeyMakerMarker();

// The table stamp: record count, its complement, the table's file name (name with
// trailing blanks removed, then the extension, at most 12 characters) and the folding.
void WriteIndexStamp(std::uint8_t* page, std::int32_t record_count, std::string_view table_path,
                     std::uint8_t folding);
struct NdxStamp {
  std::int32_t RecordCount = -1;  // -1: no valid stamp
  std::string TableName;
  std::uint8_t Folding = kNdxFoldOlder;
};
NdxStamp ReadIndexStamp(const std::uint8_t* page);
std::string StampTableName(std::string_view table_path);
// The stamp cleared for an update: no valid count, but the table's name stays, so that an
// interrupted update of ours is told from an index another program wrote.
void WriteClearedStamp(std::uint8_t* page, std::string_view table_path, std::uint8_t folding);
// The page carries a stamp of this engine for the table, valid or cleared.
bool HasOwnStamp(const std::uint8_t* page, std::string_view table_path);

// Node fields.
inline int NodeKeyCount(const std::uint8_t* node) {
  return static_cast<std::int16_t>(Le16(node));
}
inline void SetNodeKeyCount(std::uint8_t* node, int n) {
  PutLe16(node, static_cast<std::uint16_t>(n));
}
inline std::uint8_t* NodeEntry(std::uint8_t* node, int i, int entry_size) {
  return node + kNdxEntriesOffset + i * entry_size;
}
inline const std::uint8_t* NodeEntry(const std::uint8_t* node, int i, int entry_size) {
  return node + kNdxEntriesOffset + i * entry_size;
}
inline std::int32_t EntryChild(const std::uint8_t* e) { return static_cast<std::int32_t>(Le32(e)); }
inline std::int32_t EntryRecord(const std::uint8_t* e) {
  return static_cast<std::int32_t>(Le32(e + 4));
}
inline const std::uint8_t* EntryKey(const std::uint8_t* e) { return e + kNdxEntryKeyOffset; }
// The rightmost child of a branch with n entries.
inline std::int32_t NodeRightChild(const std::uint8_t* node, int n, int entry_size) {
  return static_cast<std::int32_t>(Le32(NodeEntry(node, n, entry_size)));
}

}  // namespace tz
