// Layout of the table file (".dbf"): header, field descriptors, records, marks. All
// multi-byte numbers are little-endian.
#pragma once

#include <cstdint>

namespace tz::dbf {

// Version bytes the engine opens; it creates only kDbase3 and kDbase4Memo.
inline constexpr std::uint8_t kDbase2 = 0x02;
inline constexpr std::uint8_t kDbase3 = 0x03;
inline constexpr std::uint8_t kDbase3Memo = 0x83;
inline constexpr std::uint8_t kDbase4Memo = 0x8B;
inline constexpr std::uint8_t kFoxPro = 0xF5;
inline constexpr std::uint8_t kLevel7 = 0x04;
inline constexpr std::uint8_t kLevel7Memo = 0x8C;
inline constexpr std::uint8_t kMemoBit = 0x80;

inline constexpr int kHeaderSize = 32;
// Offsets inside the 32-byte header (all but dBASE II).
inline constexpr int kOffYear = 1;  // year - 1900, then month, day
inline constexpr int kOffRecordCount = 4;
inline constexpr int kOffHeaderLength = 8;
inline constexpr int kOffRecordLength = 10;
inline constexpr int kPreservedFrom = 16;  // bytes 16..27 are taken over from the file
inline constexpr int kPreservedLength = 12;
// Language driver of the table's texts; created tables are code page 437 (their texts and
// character keys are), so other readers decode umlauts without being told.
inline constexpr int kOffLanguageDriver = 29;
inline constexpr std::uint8_t kLanguageDriverCp437 = 0x01;
// Drivers of Windows programs: their texts are Latin-1 (ANSI).
inline constexpr std::uint8_t kLanguageDriverAnsi = 0x57;
inline constexpr std::uint8_t kLanguageDriverAnsiUs = 0x03;

inline constexpr int kDescriptorSize = 32;
inline constexpr int kDescName = 0, kDescNameSize = 11, kDescType = 11, kDescLength = 16,
                     kDescDecimals = 17;

// Level 7: a 36-byte language-driver block, then 48-byte descriptors.
inline constexpr int kLevel7Block = 36;
inline constexpr int kLevel7DescriptorSize = 48;
inline constexpr int kL7DescType = 32, kL7DescLength = 33, kL7DescDecimals = 34;

// dBASE II: 521-byte header, 32 slots of 16 bytes at offset 8.
inline constexpr int kDbase2HeaderLength = 521;
inline constexpr int kDbase2SlotsOffset = 8;
inline constexpr int kDbase2Slots = 32;
inline constexpr int kDbase2SlotSize = 16;
inline constexpr int kD2Count = 1, kD2Month = 3, kD2Day = 4, kD2Year = 5, kD2RecordLength = 6;
inline constexpr int kD2DescType = 11, kD2DescLength = 12, kD2DescDecimals = 15;
inline constexpr int kDbase2RewrittenBytes = 8;

inline constexpr std::uint8_t kTerminator = 0x0D;
inline constexpr std::uint8_t kEndMark = 0x1A;
inline constexpr char kValidFlag = ' ';
inline constexpr char kDeletedFlag = '*';

inline constexpr int kMaxFields = 255;
inline constexpr int kMaxFieldName = 10;

}  // namespace tz::dbf
