// Shared use of a table's indexes by several programs: the semaphore file "<table>.@s@"
// beside the table. Its record 0 (4 bytes) holds the login count (areas logged in, in all
// programs), the reader count (registered readers, 0..127; 1 while a writer is inside its
// exclusive section) and a change counter (u16 little-endian, modulo 65536) that every
// exclusive section raises, so that the others re-read their index headers.
//
// Locks on the semaphore file (open-file-description locks, one descriptor per area, so two
// areas of one program keep apart like two programs):
//   bytes 1-4  write lock around every read-modify-write of record 0; a writer keeps it
//              for its whole exclusive section
//   byte 5     read lock of every registered reader of ours, from before it counts itself
//              until after it uncounts itself
//   byte 6     read lock of every logged-in area of ours, from LOGIN to LOGOUT
//   byte 7     read lock of every writer of ours that waits for readers to leave; readers
//              that arrive meanwhile step back until it is served, so a program walking
//              the index step by step never starves another's updates
// and the database byte of the table (LockBase), which serialises LOGIN and LOGOUT.
// A process that dies drops its locks, so counts nobody stands behind any more are found
// and reset: readers counted while no other open file holds byte 5 (this also ends the
// section of a dead writer), logins counted while nobody holds byte 6.
//
// EXCLUSIVE tables, areas without a table and engines with LockingEnabled off take no
// part; neither does a read-only area whose semaphore file cannot be opened or created or
// whose table cannot carry the database lock (it never writes). No retry loop spins: lock
// attempts and the writer's wait for readers sleep 1-5 ms between tries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tz {

enum class SemaphoreAction : std::uint8_t {
  Login = 0,
  Logout = 1,
  IncRead = 2,
  DecRead = 3,
  LockSemaphore = 4,
  UnlockSemaphore = 5,
};

// "LOGIN", "LOGOUT", "INCREAD", "DECREAD", "LOCKSEMAPHORE", "UNLOCKSEMAPHORE".
std::string_view SemaphoreActionName(SemaphoreAction action);

struct SemaphoreRecord {
  std::uint8_t Logins = 0;
  std::uint8_t Readers = 0;
  std::uint16_t ChangeCounter = 0;
};

inline constexpr std::int64_t kSemaphoreLockOffset = 1;  // bytes 1-4
inline constexpr std::int64_t kSemaphoreLockLength = 4;
inline constexpr std::int64_t kSemaphoreReaderByte = 5;
inline constexpr std::int64_t kSemaphoreLoginByte = 6;
inline constexpr std::int64_t kSemaphoreWriterByte = 7;
// A waiting writer of ours also holds one byte of this range, chosen at random, so that
// readers can tell one waiting writer from the next.
inline constexpr std::int64_t kSemaphoreWaitMarks = 0x10000;
inline constexpr std::int64_t kSemaphoreWaitMarkCount = 1 << 24;
inline constexpr std::uint8_t kMaxSemaphoreReaders = 127;
inline constexpr int kLastSemaphoreArea = 34;

// One per logged-in work area, kept here; the nesting counters are in the index module's
// state (ndx_state.h). InitSemaphores resets both.
struct SemaphoreBlock {
  int File = -1;  // the area's own descriptor of the semaphore file
  std::string Name;
  SemaphoreRecord Record;  // last read or written
  std::uint8_t LoginNumber = 0;
  std::uint16_t LastSeenCounter = 0;
  std::int64_t WaitedForMark = -1;  // the mark of the waiting writer this area stepped back for
  bool FileLocked = false;  // holds bytes 1-4
  bool Registered = false;  // counted as a reader (and holds byte 5)
  std::int32_t ReadNesting = 0;
  std::int32_t LockNesting = 0;
};

// What the semaphore protocol needs of the open indexes of the current area; the index
// module installs it.
struct SemaphoreIndexLink {
  std::function<void()> ReadAnchorNodes;  // re-read the headers of every open index
  std::function<bool()> InNaturalOrder;   // no index controls the order
  std::function<void()> SetIndexEOF;      // controlling index to its end state
  std::function<void()> SoftSyncIndex;    // controlling index onto the current record
};
inline SemaphoreIndexLink SemaphoreIndex;

// "<table without extension>.@s@".
std::string SemaphoreFileName(std::string_view table);

// One action for the current work area.
void HandleSemafore(SemaphoreAction action);

// Nesting per area: the file is touched on the outermost enter and leave only.
void SetReadSemaphoreProc(bool enter);
void SetLockSemaphoreProc(bool enter);

// The current area's read or exclusive section for one scope, left on every way out (an
// error on leaving is only recorded).
class ReadSection {
 public:
  ReadSection() { SetReadSemaphoreProc(true); }
  ~ReadSection();
  ReadSection(const ReadSection&) = delete;
  ReadSection& operator=(const ReadSection&) = delete;
};
class ExclusiveSection {
 public:
  ExclusiveSection() { SetLockSemaphoreProc(true); }
  ~ExclusiveSection();
  ExclusiveSection(const ExclusiveSection&) = delete;
  ExclusiveSection& operator=(const ExclusiveSection&) = delete;
};

// A foreign exclusive section since this area last looked: the index headers are read
// again and the answer is true.
bool CheckIndexChanged();
// CheckIndexChanged, then the current record is read again and the controlling index put
// back onto it (or into its end state when the record is gone), through SemaphoreIndex.
// The navigation entries call it before a step; the walk routines never do, so nothing
// here runs inside a walk.
void RefreshIfChanged();

// The area's block, nullptr when it takes no part.
const SemaphoreBlock* SemaphoreOf(int area);

// Forgets every semaphore block (closing its descriptor without touching the file: locks
// held through other copies of that open file stay) and clears the nesting counters.
void InitSemaphores();

}  // namespace tz
