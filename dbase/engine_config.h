// The dBASE engine's process-wide settings block and state. Every engine module reads its
// settings here; the initial values are the ones the engine starts with. Nothing of it is
// saved. The engine runs on the user-interface thread only, so nothing here is guarded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tz {

struct TDbfEngineConfig {
  // Engine base.
  std::int32_t LastOsError = 0;             // last directory-search result (0 = found)
  std::uint16_t ReadOnlyOpenMode = 0xFFFF;  // file mode of the next opens when not 0xFFFF
  std::string ValidFieldTypes = "CDFLMN";
  std::uint8_t IndexUnitLinked = 0;
  std::uint8_t ParserLinked = 0;

  // Error state.
  std::uint16_t LastErrorCode = 0;
  std::uint16_t PendingErrorCode = 0;
  std::string LastErrorMessage;
  std::uint8_t ErrorHandlingOn = 1;
  std::uint8_t RaiseMode = 0;
  std::uint8_t HaltInProgress = 0;

  // Dates and numbers.
  std::uint8_t CenturyOn = 0;
  std::uint8_t DateFormat = 0;
  std::uint8_t CountryCode = 0;
  char LogicalFalseChar = 'N';
  char LogicalTrueChar = 'Y';
  char DecimalPoint = '.';
  char ThousandsSeparator = ',';
  std::string Digits = "0123456789";

  // Tables and locks.
  std::uint8_t LockingEnabled = 1;
  std::uint8_t FixRecCountOnOpen = 0;
  std::int32_t LockBase = 0x40000000;
  std::int32_t FileLockLength = 0x3FFFFFFF;
  std::uint16_t MaxRecordLocks = 0;  // 0 = no limit
  std::uint8_t LockRetryCount = 0;
  std::uint8_t LockRetryDelay = 0;  // milliseconds
  std::function<bool()> LockRetryCallback;
  // Longest wait of an index writer for the readers of a shared table, in seconds
  // (0 = no limit).
  std::uint16_t SemaphoreTimeout = 100;

  // Work areas, updates and transfers.
  std::uint8_t CloseAreasAtExit = 0;
  std::uint8_t ReplaceUpdatesIndexes = 1;
  char DelimiterChar = ',';
  char QuoteChar = '"';  // '\0' = no quoting
  std::uint16_t MaxLineLength = 2048;

  // Memo files.
  std::uint8_t DefaultMemoKind = 0x8B;
  std::uint16_t MemoBlockSize = 512;
  std::uint8_t MemoWordWrap = 0;
  std::uint8_t MemoLineWidth = 78;
  std::uint16_t MemoLineLimit = 1024;
};

struct TDbfEngineState {
  std::uint16_t EpochYear = 0;  // first year of the two-digit century window
  // The process's default open mode: 0x12 read/write exclusive, 0x42 read/write shared,
  // 0x00 read-only exclusive, 0x40 read-only shared.
  std::uint16_t ProcessFileMode = 0x12;
  std::uint16_t DbfOpenMode = 0x42;  // file mode of shared opens
  std::uint8_t ReopenedExclusive = 0;
  std::uint8_t TransformSwitch = 0;  // set by the dataset layer before an open
};

inline TDbfEngineConfig DbfEngineConfig;
inline TDbfEngineState DbfEngineState;

// File-mode values of the engine.
inline constexpr std::uint16_t kModeReadWriteExclusive = 0x12;
inline constexpr std::uint16_t kModeReadWriteShared = 0x42;
inline constexpr std::uint16_t kModeReadOnlyExclusive = 0x00;
inline constexpr std::uint16_t kModeReadOnlyShared = 0x40;

// Exclusive opens hold a write lock, shared opens a read lock on this byte, one above the
// dBASE lock range, so the two kinds of open exclude each other across programs.
inline constexpr std::int64_t kShareLockOffset = 0x80000000LL;

inline bool ModeIsReadOnly(std::uint16_t mode) { return (mode & 0x03) == 0; }
inline bool ModeIsShared(std::uint16_t mode) { return (mode & 0xF0) == 0x40; }

}  // namespace tz
