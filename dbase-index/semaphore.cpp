#include "dbase-index/semaphore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "dbase-index/index_error.h"
#include "dbase-index/ndx_state.h"
#include "dbase/dbf_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_paths.h"
#include "dbase/le_bytes.h"
#include "dbase/navigation.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// The block of every logged-in area.
std::array<std::unique_ptr<SemaphoreBlock>, kAreaCount + 1> Semaphores;

using Clock = std::chrono::steady_clock;
using A = SemaphoreAction;

// Leaving a read section releases bytes 1-4 and the reader byte in one call.
static_assert(kSemaphoreReaderByte == kSemaphoreLockOffset + kSemaphoreLockLength);

// How long a lock attempt on the database byte or on bytes 1-4 is repeated; the message of
// a failure names it.
constexpr auto kLockPatience = std::chrono::seconds(10);

// The pause between two tries: 1 ms, growing to 5 ms, so waiting never spins.
class Backoff {
 public:
  void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms_));
    if (ms_ < 5) ++ms_;
  }

 private:
  int ms_ = 1;
};

template <typename Attempt>
std::uint16_t Patiently(Attempt attempt) {
  const auto end = Clock::now() + kLockPatience;
  Backoff pause;
  for (;;) {
    const std::uint16_t rc = attempt();
    if (rc == 0 || Clock::now() >= end) return rc;
    pause.Pause();
  }
}

std::string Act(A action) { return std::string(SemaphoreActionName(action)); }

bool TakesPart(const WorkArea* a) {
  return a != nullptr && DbfEngineConfig.LockingEnabled && !a->Exclusive && a->TableFile >= 0;
}

bool OpenForWriting(int fd) {
  const int fl = fd >= 0 ? ::fcntl(fd, F_GETFL) : -1;
  return fl >= 0 && (fl & O_ACCMODE) != O_RDONLY;
}

// The database byte of the table. A write lock needs a descriptor open for writing; a
// read-only area opens the table read-write for it where the file allows.
class DatabaseLock {
 public:
  explicit DatabaseLock(const WorkArea& a) : area_(a) {
    for (int fd : {a.LockFile, a.TableFile})
      if (OpenForWriting(fd)) {
        fd_ = fd;
        return;
      }
    own_ = ::open(a.FileName.c_str(), O_RDWR | O_CLOEXEC);
    fd_ = own_;
  }
  ~DatabaseLock() { Release(false); }
  bool Usable() const { return fd_ >= 0; }
  bool Take() {
    held_ = Patiently([&] { return LockRegion(false, fd_, DbfEngineConfig.LockBase, 1); }) == 0;
    return held_;
  }
  // Closing our own descriptor releases in any case.
  void Release(bool report = true) {
    if (held_) {
      held_ = false;
      const std::uint16_t rc = LockRegion(true, fd_, DbfEngineConfig.LockBase, 1);
      if (report && own_ < 0 && rc != 0)
        IndexError(rc, "Fehler beim Entsperren der Datei " + area_.FileName + " in Bereich " +
                           std::to_string(CurrentArea));
    }
    if (own_ >= 0) ::close(own_);
    own_ = fd_ = -1;
  }

 private:
  const WorkArea& area_;
  int fd_ = -1;
  int own_ = -1;
  bool held_ = false;
};

std::uint16_t ReadRecord0(SemaphoreBlock& b) {
  std::uint8_t r[4];
  const std::uint16_t rc = ReadAll(b.File, r, 4, 0);
  if (rc != 0) return rc;
  b.Record.Logins = r[0];
  b.Record.Readers = r[1];
  b.Record.ChangeCounter = Le16(r + 2);
  return 0;
}

std::uint16_t WriteRecord0(const SemaphoreBlock& b) {
  std::uint8_t r[4] = {b.Record.Logins, b.Record.Readers};
  PutLe16(r + 2, b.Record.ChangeCounter);
  return WriteAll(b.File, r, 4, 0);
}

std::uint16_t TakeFileLock(SemaphoreBlock& b) {
  const std::uint16_t rc = Patiently(
      [&] { return LockRegion(false, b.File, kSemaphoreLockOffset, kSemaphoreLockLength); });
  if (rc == 0) b.FileLocked = true;
  return rc;
}

void ReportFileLockFailure(const SemaphoreBlock& b, A action, std::uint16_t rc) {
  IndexError(1202, "10 second timeout: Cannot lock index semaphore file: " + b.Name + " " +
                       Act(action) + "\r\nPossible cause: Network lock limit exceeded\r\n" +
                       " Lock result code: " + std::to_string(rc).substr(0, 10));
}

// Quiet release for the ways out of an action that report another error.
void DropFileLock(SemaphoreBlock& b) {
  if (!b.FileLocked) return;
  b.FileLocked = false;
  LockRegion(true, b.File, kSemaphoreLockOffset, kSemaphoreLockLength);
}

void UnlockSemaphoreFile(SemaphoreBlock& b, A action) {
  if (!b.FileLocked) return;
  b.FileLocked = false;
  const std::uint16_t rc = LockRegion(true, b.File, kSemaphoreLockOffset, kSemaphoreLockLength);
  if (rc != 0)
    IndexError(rc, "Cannot unlock index semaphore file: " + b.Name + " " + Act(action));
}

void ReportRead(const SemaphoreBlock& b, A action, std::uint16_t rc) {
  IndexError(rc, "Cannot read: " + b.Name + " " + Act(action));
}

void ReportWrite(const SemaphoreBlock& b, A action, std::uint16_t rc) {
  IndexError(rc, "Cannot write to: " + b.Name + " " + Act(action));
}

// Readers counted beyond our own while no other open file holds the reader byte belong to
// processes that died (a dead writer's section shows as one such reader): the count goes
// back and the change counter moves, since a dead writer may have left index changes.
// Runs under bytes 1-4.
bool DropDeadReaders(SemaphoreBlock& b, std::uint8_t own) {
  if (b.Record.Readers <= own || RegionLockedByOthers(b.File, kSemaphoreReaderByte, 1))
    return false;
  b.Record.Readers = own;
  ++b.Record.ChangeCounter;
  return true;
}

void Login(int n, WorkArea& a) {
  if (Semaphores[n]) return;
  const bool read_only = a.ReadOnly || ModeIsReadOnly(a.FileMode);
  auto b = std::make_unique<SemaphoreBlock>();
  b->Name = SemaphoreFileName(a.FileName);
  DatabaseLock db(a);
  if (!db.Usable() && read_only) return;  // it never writes: no part in the protocol
  if (!db.Usable() || !db.Take()) {
    IndexError(1202, "Cannot lock database for: " + b->Name + " Action=" + Act(A::Login) +
                         " [Database Semaphore]");
    return;
  }
  b->File = ::open(b->Name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (b->File < 0) {
    const std::uint16_t rc = OsErrorCode(errno);
    db.Release();
    if (read_only) return;
    IndexError(rc, "Cannot open/create: " + b->Name + " " + Act(A::Login));
    return;
  }
  auto fail = [&](auto report, std::uint16_t rc) {
    DropFileLock(*b);
    ::close(b->File);
    db.Release();
    report(*b, A::Login, rc);
  };
  std::uint16_t rc = TakeFileLock(*b);
  if (rc != 0) return fail(ReportFileLockFailure, rc);
  // A new file (or one cut short) starts with a zero record.
  const bool fresh = FileSizeOf(b->File) < 4;
  if (!fresh && (rc = ReadRecord0(*b)) != 0) return fail(ReportRead, rc);
  if (b->Record.Logins > 0 && !RegionLockedByOthers(b->File, kSemaphoreLoginByte, 1))
    b->Record = {};  // nobody is logged in any more: left by programs that died
  else
    DropDeadReaders(*b, 0);
  rc = Patiently([&] { return ReadLockRegion(b->File, kSemaphoreLoginByte, 1); });
  if (rc != 0) return fail(ReportFileLockFailure, rc);
  if (b->Record.Logins < 255) ++b->Record.Logins;
  b->LoginNumber = b->Record.Logins;
  if ((rc = WriteRecord0(*b)) != 0 && fresh) {
    // Nobody else can have it open (we hold the database byte): no empty file stays.
    ::unlink(b->Name.c_str());
    return fail(
        [](const SemaphoreBlock& blk, A action, std::uint16_t code) {
          IndexError(code, "Cannot write to: " + blk.Name + " Action=" + Act(action) +
                               " [Database Semaphore]");
        },
        rc);
  }
  if (rc != 0) return fail(ReportWrite, rc);
  b->LastSeenCounter = b->Record.ChangeCounter;
  SemaphoreBlock& kept = *b;
  Semaphores[n] = std::move(b);
  UnlockSemaphoreFile(kept, A::Login);
  db.Release();
}

void Logout(int n, WorkArea& a) {
  SemaphoreBlock& b = *Semaphores[n];
  DatabaseLock db(a);
  if (!db.Usable() || !db.Take()) {
    IndexError(1202, "Cannot lock database for: " + b.Name + " Action=" + Act(A::Logout) +
                         " [Database Semaphore]");
    return;
  }
  const bool in_section = b.FileLocked;
  std::uint16_t rc = in_section ? 0 : TakeFileLock(b);
  if (rc != 0) {
    db.Release();
    ReportFileLockFailure(b, A::Logout, rc);
    return;
  }
  auto fail = [&](auto report, std::uint16_t code) {
    DropFileLock(b);
    db.Release();
    report(b, A::Logout, code);
  };
  if ((rc = ReadRecord0(b)) != 0) return fail(ReportRead, rc);
  SemaphoreRecord& r = b.Record;
  if (in_section) {
    // Logging out inside the own exclusive section ends it.
    r.Readers = 0;
    ++r.ChangeCounter;
  } else {
    DropDeadReaders(b, b.Registered ? 1 : 0);
    if (b.Registered && r.Readers > 0) --r.Readers;
  }
  if (r.Logins > 0) --r.Logins;
  if (r.Logins > 0 && !RegionLockedByOthers(b.File, kSemaphoreLoginByte, 1))
    r.Logins = 0;  // the others died: we are the last one
  if ((rc = WriteRecord0(b)) != 0) return fail(ReportWrite, rc);
  const bool last = r.Logins == 0;
  const std::string name = b.Name;
  DropFileLock(b);
  ::close(b.File);  // drops the reader and login bytes as well
  Semaphores[n].reset();
  if (last) ::unlink(name.c_str());  // a failure leaves a file the next LOGIN reuses
  db.Release();
}

// Another area of ours registered on the same file: a writer waiting for it waits for us
// as well, so stepping back would only stall both.
bool SiblingRegistered(const SemaphoreBlock& b) {
  for (const auto& other : Semaphores)
    if (other && other.get() != &b && other->Registered && other->Name == b.Name) return true;
  return false;
}

// Takes the reader byte, stepping back while another program's writer waits for the
// readers inside to leave. The writer takes its byte before it looks at the reader byte and
// we take ours before we look at its, so either it sees us inside or we see it waiting. A
// writer that stays longer than the lock patience (it waits for a reader that does not
// leave) lets us in after all. Without a waiting writer this is two lock calls.
// A writer we have stepped back for once (known by its wait mark) is not waited for again:
// when it waits for a reader that does not leave, each of our commands would otherwise
// lose the whole patience to it.
std::uint16_t EnterBehindWaitingWriters(SemaphoreBlock& b) {
  const bool yield = !SiblingRegistered(b);
  const auto end = Clock::now() + kLockPatience;
  Backoff pause;
  for (;;) {
    const std::uint16_t rc =
        Patiently([&] { return ReadLockRegion(b.File, kSemaphoreReaderByte, 1); });
    if (rc != 0 || !yield || Clock::now() >= end ||
        !RegionLockedByOthers(b.File, kSemaphoreWriterByte, 1))
      return rc;
    const std::int64_t mark = OthersLockIn(b.File, kSemaphoreWaitMarks, kSemaphoreWaitMarkCount);
    if (mark >= 0 && mark == b.WaitedForMark) return rc;
    LockRegion(true, b.File, kSemaphoreReaderByte, 1);
    b.WaitedForMark = mark;
    // Back in only once the writer is served (or has waited past the patience).
    do
      pause.Pause();
    while (RegionLockedByOthers(b.File, kSemaphoreWriterByte, 1) && Clock::now() < end);
  }
}

// A byte of the wait marks, different for each wait of each writer (but by chance).
std::int64_t NewWaitMark() {
  static std::uint64_t serial = 0;
  std::uint64_t x = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                    static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()) ^
                    (++serial << 32);
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 32;
  return kSemaphoreWaitMarks + static_cast<std::int64_t>(x % kSemaphoreWaitMarkCount);
}

void IncRead(SemaphoreBlock& b) {
  if (++b.ReadNesting > 1) return;
  if (b.FileLocked || b.Registered) return;
  // The reader byte before the count: a counted reader always holds it.
  // A failed enter is no enter: the next one tries again.
  std::uint16_t rc = EnterBehindWaitingWriters(b);
  if (rc != 0) {
    --b.ReadNesting;
    return ReportFileLockFailure(b, A::IncRead, rc);
  }
  auto fail = [&](auto report, std::uint16_t code) {
    DropFileLock(b);
    LockRegion(true, b.File, kSemaphoreReaderByte, 1);
    --b.ReadNesting;
    report(b, A::IncRead, code);
  };
  if ((rc = TakeFileLock(b)) != 0) return fail(ReportFileLockFailure, rc);
  if ((rc = ReadRecord0(b)) != 0) return fail(ReportRead, rc);
  DropDeadReaders(b, 0);
  if (b.Record.Readers < kMaxSemaphoreReaders) ++b.Record.Readers;
  if ((rc = WriteRecord0(b)) != 0) return fail(ReportWrite, rc);
  b.Registered = true;
  UnlockSemaphoreFile(b, A::IncRead);
}

void DecRead(SemaphoreBlock& b) {
  if (b.ReadNesting == 0) {
    IndexError(254, "Unbalanced IncRead/DecRead for semaphore file: " + b.Name + " " +
                        Act(A::DecRead));
    return;
  }
  if (--b.ReadNesting > 0) return;
  if (b.FileLocked || !b.Registered) return;
  std::uint16_t rc = TakeFileLock(b);
  if (rc != 0) return ReportFileLockFailure(b, A::DecRead, rc);
  auto fail = [&](auto report, std::uint16_t code) {
    DropFileLock(b);
    report(b, A::DecRead, code);
  };
  if ((rc = ReadRecord0(b)) != 0) return fail(ReportRead, rc);
  DropDeadReaders(b, 1);
  if (b.Record.Readers > 0) --b.Record.Readers;
  if ((rc = WriteRecord0(b)) != 0) return fail(ReportWrite, rc);
  b.Registered = false;
  // Bytes 1-4 and the reader byte in one call: the count is written, so a writer may see
  // both free at once.
  b.FileLocked = false;
  rc = LockRegion(true, b.File, kSemaphoreLockOffset, kSemaphoreLockLength + 1);
  if (rc != 0)
    IndexError(rc, "Cannot unlock index semaphore file: " + b.Name + " " + Act(A::DecRead));
}

void LockSemaphore(SemaphoreBlock& b) {
  if (++b.LockNesting > 1 || b.FileLocked) return;
  const std::uint16_t timeout = DbfEngineConfig.SemaphoreTimeout;
  const auto start = Clock::now();
  const std::uint8_t own = b.Registered ? 1 : 0;
  // Held while we wait for readers to leave: readers arriving meanwhile wait behind us.
  bool waiting = false;
  std::int64_t mark = -1;  // our wait mark while we wait
  auto stop_waiting = [&] {
    if (waiting) LockRegion(true, b.File, kSemaphoreWriterByte, 1);
    if (mark >= 0) LockRegion(true, b.File, mark, 1);
    waiting = false;
    mark = -1;
  };
  // A failed enter is no enter: the next one tries again.
  auto fail = [&](auto report, std::uint16_t code) {
    DropFileLock(b);
    stop_waiting();
    --b.LockNesting;
    report(b, A::LockSemaphore, code);
  };
  Backoff pause;
  for (;;) {
    std::uint16_t rc = TakeFileLock(b);
    if (rc != 0) return fail(ReportFileLockFailure, rc);
    if ((rc = ReadRecord0(b)) != 0) return fail(ReportRead, rc);
    if (DropDeadReaders(b, own) && (rc = WriteRecord0(b)) != 0) return fail(ReportWrite, rc);
    // A reader between taking its byte and counting itself is inside as well.
    const bool readers_inside = b.Record.Readers > own ||
                                RegionLockedByOthers(b.File, kSemaphoreReaderByte, 1);
    if (!readers_inside) break;
    UnlockSemaphoreFile(b, A::LockSemaphore);
    // A failed try only leaves us behind later readers, as before.
    if (!waiting) {
      // The mark first: a reader that sees the writer byte finds the mark of this wait.
      const std::int64_t m = NewWaitMark();
      const bool marked = ReadLockRegion(b.File, m, 1) == 0;
      waiting = ReadLockRegion(b.File, kSemaphoreWriterByte, 1) == 0;
      if (marked && waiting)
        mark = m;
      else if (marked)
        LockRegion(true, b.File, m, 1);
    }
    if (timeout != 0 && Clock::now() - start > std::chrono::seconds(timeout)) {
      stop_waiting();
      --b.LockNesting;
      IndexError(1202, std::to_string(timeout) + " second timeout, cannot read: " + b.Name +
                           "\r\nPossible cause: Other user's program has terminated "
                           "abnormally.\r\nCure: Log all users of this application off the "
                           "network,\r\nthen delete " +
                           b.Name);
      return;
    }
    pause.Pause();
  }
  stop_waiting();
  b.Record.Readers = 1;
  if (const std::uint16_t rc = WriteRecord0(b); rc != 0) return fail(ReportWrite, rc);
  // Bytes 1-4 stay locked: the area is inside its exclusive section.
}

void UnlockSemaphore(SemaphoreBlock& b) {
  if (b.LockNesting == 0) {
    DropFileLock(b);
    IndexError(254, "Unbalanced Lock/Unlock for semaphore file: " + b.Name + " " +
                        Act(A::UnlockSemaphore));
    return;
  }
  if (--b.LockNesting > 0 || !b.FileLocked) return;
  auto fail = [&](auto report, std::uint16_t code) {
    DropFileLock(b);
    report(b, A::UnlockSemaphore, code);
  };
  std::uint16_t rc = ReadRecord0(b);
  if (rc != 0) return fail(ReportRead, rc);
  ++b.Record.ChangeCounter;
  b.Record.Readers = b.Registered ? 1 : 0;
  if ((rc = WriteRecord0(b)) != 0) return fail(ReportWrite, rc);
  UnlockSemaphoreFile(b, A::UnlockSemaphore);
  // Our own changes are not taken for another program's.
  b.LastSeenCounter = b.Record.ChangeCounter;
}

}  // namespace

std::string_view SemaphoreActionName(SemaphoreAction action) {
  switch (action) {
    case A::Login:
      return "LOGIN";
    case A::Logout:
      return "LOGOUT";
    case A::IncRead:
      return "INCREAD";
    case A::DecRead:
      return "DECREAD";
    case A::LockSemaphore:
      return "LOCKSEMAPHORE";
    case A::UnlockSemaphore:
      return "UNLOCKSEMAPHORE";
  }
  return "";
}

std::string SemaphoreFileName(std::string_view table) { return ForceExt(table, "@s@"); }

void HandleSemafore(SemaphoreAction action) {
  const int n = CurrentArea;
  if (n > kLastSemaphoreArea) {
    IndexError(254, "Work area [" + std::to_string(n) + "] out of range. [HandleSemafore]");
    return;
  }
  WorkArea* a = Current();
  if (!TakesPart(a)) return;
  if (action == A::Login) return Login(n, *a);
  SemaphoreBlock* b = Semaphores[n].get();
  if (b == nullptr) return;
  switch (action) {
    case A::Logout:
      return Logout(n, *a);
    case A::IncRead:
      return IncRead(*b);
    case A::DecRead:
      return DecRead(*b);
    case A::LockSemaphore:
      return LockSemaphore(*b);
    case A::UnlockSemaphore:
      return UnlockSemaphore(*b);
    case A::Login:
      break;
  }
}

void SetReadSemaphoreProc(bool enter) {
  std::int32_t& nesting = IndexModule.ReadNesting[CurrentArea];
  if (enter) {
    if (nesting == 0) HandleSemafore(A::IncRead);
    ++nesting;
    return;
  }
  // An unbalanced leave is refused and leaves the count at 0, so the next enter registers.
  if (nesting == 0) return IndexError(254, "Non-symmetrical Lock-Unlock [SetReadSemaphoreProc]");
  if (--nesting == 0) HandleSemafore(A::DecRead);
}

void SetLockSemaphoreProc(bool enter) {
  std::int32_t& nesting = IndexModule.LockNesting[CurrentArea];
  if (enter) {
    if (nesting == 0) HandleSemafore(A::LockSemaphore);
    ++nesting;
    return;
  }
  if (nesting == 0) return IndexError(254, "Non-symmetrical Lock-Unlock [SetLockSemaphoreProc]");
  if (--nesting == 0) HandleSemafore(A::UnlockSemaphore);
}

ReadSection::~ReadSection() {
  try {
    SetReadSemaphoreProc(false);
  } catch (const ETzError&) {
  } catch (const EngineHalt&) {
    // Still pending: the command's entry point ends it.
  }
}

ExclusiveSection::~ExclusiveSection() {
  try {
    SetLockSemaphoreProc(false);
  } catch (const ETzError&) {
  } catch (const EngineHalt&) {
    // Still pending: the command's entry point ends it.
  }
}

bool CheckIndexChanged() {
  if (CurrentArea > kLastSemaphoreArea) return false;
  SemaphoreBlock* b = Semaphores[CurrentArea].get();
  if (b == nullptr || b->Record.ChangeCounter == b->LastSeenCounter) return false;
  if (SemaphoreIndex.ReadAnchorNodes) SemaphoreIndex.ReadAnchorNodes();
  b->LastSeenCounter = b->Record.ChangeCounter;
  return true;
}

void RefreshIfChanged() {
  if (!CheckIndexChanged()) return;
  WorkArea* a = Current();
  if (a == nullptr) return;
  RefreshRecCount();
  const std::int32_t n = a->CurrentRecord;
  if (n < 1 || n > a->RecordCount) {
    if (SemaphoreIndex.SetIndexEOF) SemaphoreIndex.SetIndexEOF();
    return;
  }
  Dbf4RawGo(n);
  const bool natural = SemaphoreIndex.InNaturalOrder && SemaphoreIndex.InNaturalOrder();
  if (!natural && SemaphoreIndex.SoftSyncIndex) SemaphoreIndex.SoftSyncIndex();
}

const SemaphoreBlock* SemaphoreOf(int area) {
  if (area < 0 || area > kAreaCount) return nullptr;
  return Semaphores[area].get();
}

void InitSemaphores() {
  for (auto& b : Semaphores) {
    if (b && b->File >= 0) ::close(b->File);
    b.reset();
  }
  IndexModule.ReadNesting.fill(0);
  IndexModule.LockNesting.fill(0);
}

}  // namespace tz
