#include "dbase/dbf_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/prompt_ui.h"
#include "dbase/dbf_format.h"
#include "dbase/dbf_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_paths.h"
#include "dbase/engine_str.h"
#include "dbase/le_bytes.h"
#include "dbase/memo_format.h"
#include "dbase/new_file.h"
#include "dbase/share_open.h"
#include "dbase/typed_record.h"

namespace tz {

namespace {

using namespace dbf;

// Bytes of records an exclusive area collects before writing them, and reads ahead.
constexpr std::size_t kBufferBytes = 64 * 1024;

// Areas holding collected records, so that CommitFile finds them by their file.
std::vector<WorkArea*> g_collecting;

// Why the collected records of the last failed write-out are lost, for its report; taken
// (and cleared) by the reporter.
std::string g_lost_note;
std::string TakeLostNote() { return std::exchange(g_lost_note, std::string()); }

void StopCollecting(WorkArea& a) {
  a.Pending.clear();
  std::erase(g_collecting, &a);
}

void DropAhead(WorkArea& a) { a.AheadCount = 0; }

bool IsDbase2(const WorkArea& a) { return a.Header[0] == kDbase2; }

std::int64_t RecordOffset(const WorkArea& a, std::int64_t n) {
  return a.HeaderLength + (n - 1) * static_cast<std::int64_t>(a.RecordLength);
}

void CloseFiles(WorkArea& a) {
  a.Window.Drop();
  if (a.LockFile >= 0 && a.LockFile != a.TableFile) ::close(a.LockFile);
  if (a.TableFile >= 0) ::close(a.TableFile);
  a.LockFile = a.TableFile = -1;
}

void FreeBuffers(WorkArea& a) {
  StopCollecting(a);
  DropAhead(a);
  a.Window.Drop();
  a.Ahead = {};
  a.Pending = {};
  a.LastRead = 0;
  a.RecordBuffer.clear();
  a.RecordBuffer.shrink_to_fit();
  a.Fields.clear();
  a.FieldCount = 0;
}

// A scan in an area that does not read ahead copies record n out of the area's window on
// the file (mapped anew where the scan leaves it). False: read it the ordinary way.
bool ReadFromWindow(WorkArea& a, std::int32_t n) {
  if (a.BufferAppends && a.KnownFileSize >= 0) return false;
  const std::size_t rl = a.RecordLength;
  const std::int64_t off = RecordOffset(a, n);
  if (!a.Window.Holds(a.TableFile, a.Device, a.Inode, off, rl)) {
    const bool scan = a.LastRead > 0 && (n == a.LastRead + 1 || n == a.LastRead - 1);
    if (!scan || !a.Window.Map(a.TableFile, a.Device, a.Inode, off, rl, n > a.LastRead))
      return false;
  }
  // Past the end of a cut file the rest of its last page shows zeros, not a fault: a record
  // ending in a zero byte is read the ordinary way, which tells it from a lost one.
  return a.Window.CopyOut(a.RecordBuffer.data(), off, rl) && a.RecordBuffer[rl - 1] != 0;
}

std::string NotDbase(const std::string& file) { return file + " ist keine dBASE-Datenbank."; }

// Date and count bytes as the header carries them (bytes 1..7; dBASE II 1..5).
void EncodeDateAndCount(const WorkArea& a, std::int32_t count, std::uint8_t* h) {
  const EngineDate t = EngineToday();
  const auto year = static_cast<std::uint8_t>((t.year - 1900) & 0xFF);
  if (IsDbase2(a)) {
    PutLe16(h + kD2Count, static_cast<std::uint16_t>(count));
    h[kD2Month] = static_cast<std::uint8_t>(t.month);
    h[kD2Day] = static_cast<std::uint8_t>(t.day);
    h[kD2Year] = year;
  } else {
    h[kOffYear] = year;
    h[kOffYear + 1] = static_cast<std::uint8_t>(t.month);
    h[kOffYear + 2] = static_cast<std::uint8_t>(t.day);
    PutLe32(h + kOffRecordCount, static_cast<std::uint32_t>(count));
  }
}

std::string DateText(int y, int m, int d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

// How long a header write-back waits for another program's append at least: an append
// holds the lock only for a moment, and a close must not fail because it met one.
constexpr auto kWriteBackPatience = std::chrono::seconds(10);

// Holds the append lock for a header write or an append on a shared table, unless the
// area already holds the file or append lock. A patient scope (the header write-back of a
// flush or close) goes on trying with short sleeps after the engine's retries.
class AppendLockScope {
 public:
  explicit AppendLockScope(WorkArea& a, bool patient = false) : a_(a) {
    if (!AreaShared(a) || a.LockState == 1 || a.LockState == 2) return;
    const std::int64_t at = DbfEngineConfig.LockBase + 1LL;
    ok_ = LockWithRetry(a.TableFile, at, 1);
    const auto end = std::chrono::steady_clock::now() + kWriteBackPatience;
    int ms = 1;
    while (!ok_ && patient && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      if (ms < 5) ++ms;
      IdleHook();
      ok_ = LockRegion(false, a.TableFile, at, 1) == 0;
    }
    taken_ = ok_;
  }
  ~AppendLockScope() {
    if (taken_) LockRegion(true, a_.TableFile, DbfEngineConfig.LockBase + 1LL, 1);
  }
  bool ok() const { return ok_; }

 private:
  WorkArea& a_;
  bool ok_ = true;
  bool taken_ = false;
};

void ReportRefusal(WorkArea& a, std::uint16_t code, const std::string& msg) {
  CloseFiles(a);
  FreeBuffers(a);
  a.HeaderState = 0;
  EngineError(code, msg);
}

bool ReadFieldList(WorkArea& a, std::int64_t size) {
  const std::string& file = a.FileName;
  const std::string read_error = "Fehler beim Lesen von " + file + " [USE/OpenDbf]";
  const bool d2 = IsDbase2(a);
  const bool level7 = a.Header[0] == kLevel7 || a.Header[0] == kLevel7Memo;
  std::int64_t desc_start, slots, slot_size;
  if (d2) {
    desc_start = kDbase2SlotsOffset;
    slots = kDbase2Slots;
    slot_size = kDbase2SlotSize;
  } else {
    desc_start = level7 ? kHeaderSize + kLevel7Block : kHeaderSize;
    slot_size = level7 ? kLevel7DescriptorSize : kDescriptorSize;
    slots = (static_cast<std::int64_t>(a.HeaderLength) - desc_start) / slot_size;
    if (slots < 1 || slots > kMaxFields) {
      ReportRefusal(a, 210, NotDbase(FileNameOnly(file)) + " (Zu viele Datenfelder) [USE/OpenDbf]");
      return false;
    }
  }
  const std::int64_t bytes = d2 ? slots * slot_size : a.HeaderLength - desc_start;
  std::vector<std::uint8_t> desc(static_cast<std::size_t>(bytes));
  if (ReadAll(a.TableFile, desc.data(), desc.size(), desc_start) != 0) {
    ReportRefusal(a, 100, read_error);
    return false;
  }
  int count = 0;
  bool terminated = false;
  for (; count < slots; ++count) {
    if (desc[count * slot_size] == kTerminator) {
      terminated = true;
      break;
    }
  }
  if (d2 && !terminated) {
    ReportRefusal(a, 210, NotDbase(FileNameOnly(file)) + "(Zu viele Datenfelder) [USE/OpenDbf]");
    return false;
  }
  if (count == 0) {
    ReportRefusal(a, 222, read_error);
    return false;
  }
  // A header with room after the last descriptor must carry the terminator there.
  if (!terminated && !d2 && count * slot_size < bytes && desc[count * slot_size] != kTerminator) {
    ReportRefusal(a, 210, NotDbase(file) + " (Feldliste ohne Abschlussbyte) [USE/OpenDbf]");
    return false;
  }
  std::uint32_t offset = 1;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* d = desc.data() + i * slot_size;
    FieldEntry f;
    std::size_t len = 0;
    while (len < static_cast<std::size_t>(kDescNameSize) && d[len] != 0) ++len;
    f.Name = UpperCaseStr(std::string_view(reinterpret_cast<const char*>(d),
                                           std::min<std::size_t>(len, kMaxFieldName)));
    const int type_at = d2 ? kD2DescType : level7 ? kL7DescType : kDescType;
    char type = static_cast<char>(d[type_at]);
    f.Length = d[d2 ? kD2DescLength : level7 ? kL7DescLength : kDescLength];
    f.Decimals = d[d2 ? kD2DescDecimals : level7 ? kL7DescDecimals : kDescDecimals];
    const char up = UpCaseChar(type);
    if (up == 'B' || up == 'G' || up == 'P') type = 'M';
    if (DbfEngineConfig.ValidFieldTypes.find(type) == std::string::npos) {
      const std::string msg = "Field: " + f.Name + " [" + std::string(1, type) + "] in " + file +
                              std::string(" ist kein gültiger Feldtyp"_l1);
      CloseFiles(a);
      FreeBuffers(a);
      a.HeaderState = 0;
      EngineError(211, msg);
      if (!d2) EngineError(211, read_error);
      return false;
    }
    f.Type = type;
    if (f.Length == 0 || (type == 'D' && f.Length != 8)) {
      ReportRefusal(
          a, 210,
          NotDbase(file) + std::string(" (Feldlänge ungültig: "_l1) + f.Name + ") [USE/OpenDbf]");
      return false;
    }
    if (type != 'N' && type != 'F') f.Decimals = 0;
    f.Offset = static_cast<std::uint16_t>(offset);
    offset += f.Length;
    a.Fields.push_back(std::move(f));
  }
  if (offset != a.RecordLength) {
    ReportRefusal(a, 210, NotDbase(file) + std::string(" (Satzlänge ungültig) [USE/OpenDbf]"_l1));
    return false;
  }
  (void)size;
  a.FieldCount = static_cast<std::uint8_t>(count);
  return true;
}

// `adopted` tells whether records past the header's count were taken into it.
bool ReadDbfHeader(WorkArea& a, std::int64_t size, bool& adopted) {
  adopted = false;
  const std::string& file = a.FileName;
  std::size_t got = 0;
  ReadAll(a.TableFile, a.Header.data(), kHeaderSize, 0, &got);
  if (got < static_cast<std::size_t>(kHeaderSize)) {
    ReportRefusal(a, 210, NotDbase(file) + " (Prolog ist kleiner als 32 Bytes) [USE/OpenDbf]");
    return false;
  }
  // The size is taken after the header: other programs raise the count only after the
  // record is complete, so a header read first never promises more than the file holds.
  size = std::max(size, FileSizeOf(a.TableFile));
  const std::uint8_t v = a.Header[0];
  if (!CheckVersionByte(v)) {
    ReportRefusal(a, 210,
                  NotDbase(file) + std::string("(Versions-Byte ungültig) [USE/OpenDbf]"_l1));
    return false;
  }
  const std::uint8_t* h = a.Header.data();
  std::int64_t count;
  if (v == kDbase2) {
    count = Le16(h + kD2Count);
    a.LastUpdate = DateText(1900 + h[kD2Year], h[kD2Month], h[kD2Day]);
    a.RecordLength = Le16(h + kD2RecordLength);
    a.HeaderLength = kDbase2HeaderLength;
    a.HasMemo = false;
    if (size < kDbase2HeaderLength) {
      ReportRefusal(a, 210,
                    NotDbase(file) + "(Datenbank-Header ist kleiner als 521 Bytes) [USE/OpenDbf]");
      return false;
    }
  } else {
    a.HasMemo = (v & kMemoBit) != 0;
    a.LastUpdate = DateText(1900 + h[kOffYear], h[kOffYear + 1], h[kOffYear + 2]);
    count = static_cast<std::int32_t>(Le32(h + kOffRecordCount));
    a.HeaderLength = Le16(h + kOffHeaderLength);
    a.RecordLength = Le16(h + kOffRecordLength);
    if (a.HeaderLength > size) {
      ReportRefusal(a, 210,
                    NotDbase(file) + std::string(" (Header-Länge ungültig) [USE/OpenDbf]"_l1));
      return false;
    }
  }
  if (a.RecordLength < 2) {
    ReportRefusal(a, 210, NotDbase(file) + std::string(" (Satzlänge ungültig) [USE/OpenDbf]"_l1));
    return false;
  }
  if (count < 0) {
    ReportRefusal(a, 210, NotDbase(file) + std::string(" (Satzanzahl ungültig) [USE/OpenDbf]"_l1));
    return false;
  }
  a.RecordBuffer.assign(a.RecordLength, ' ');
  a.HeaderState = 1;
  if (!ReadFieldList(a, size)) return false;
  const std::int32_t present = RecordsPresent(a, size, count);
  if (count > present && DbfEngineConfig.FixRecCountOnOpen) {
    count = present;  // the caller asked for the count to be repaired from the file size
  } else if (count > present) {
    // Records promised but not there: never write over what may be missing.
    a.ReadOnly = true;
    Ui().Message(
        "Warnung",
        file + std::string(" enthält nur "_l1) + std::to_string(present) + " der " +
            std::to_string(count) +
            std::string(" angegebenen Datensätze; die Tabelle wird nur zum Lesen geöffnet."_l1));
    count = present;
  } else if (count < present) {
    // Records past the count: an append cut short before its count, or a writer that keeps
    // no end mark. Shared opens count the same way, so every open takes them.
    count = present;
    adopted = true;
  }
  a.RecordCount = static_cast<std::int32_t>(count);
  return true;
}


std::uint16_t WriteBack(WorkArea& a);
// Defined with the table creation below.
void RecoverKeptMemo(const std::string& memo, ino_t table_inode);
}  // namespace

std::int32_t RecordsPresent(const WorkArea& a, std::int64_t size, std::int64_t counted) {
  if (a.RecordLength == 0 || size <= a.HeaderLength) return 0;
  const std::size_t rl = a.RecordLength;
  const std::int64_t whole =
      std::min<std::int64_t>((size - a.HeaderLength) / a.RecordLength, INT32_MAX);
  std::int64_t n = std::clamp<std::int64_t>(counted, 0, whole);
  // Past the count a block is a record only when it begins with a deletion flag: zeros,
  // end-mark padding or other bytes behind the records are none, nor is anything after them.
  std::vector<std::uint8_t> chunk;
  while (n < whole) {
    const std::int64_t blocks = std::min<std::int64_t>(
        whole - n, static_cast<std::int64_t>(std::max<std::size_t>(kBufferBytes / rl, 1)));
    chunk.resize(static_cast<std::size_t>(blocks) * rl);
    if (ReadAll(a.TableFile, chunk.data(), chunk.size(), RecordOffset(a, n + 1)) != 0) break;
    for (std::int64_t i = 0; i < blocks; ++i) {
      const std::uint8_t flag = chunk[static_cast<std::size_t>(i) * rl];
      if (flag != kValidFlag && flag != kDeletedFlag) return static_cast<std::int32_t>(n);
      ++n;
    }
  }
  return static_cast<std::int32_t>(n);
}

bool AreaShared(const WorkArea& a) {
  return DbfEngineConfig.LockingEnabled && ModeIsShared(a.FileMode);
}

bool OpenDbf(WorkArea& a) {
  a.FileName = AddDefaultExt(a.FileName, "dbf");
  a.FileMode = DbfEngineState.ProcessFileMode;
  const bool read_only = ModeIsReadOnly(a.FileMode);
  const bool exclusive = !ModeIsShared(a.FileMode);
  const std::string open_error =
      std::string("Fehler beim Öffnen von "_l1) + a.FileName + " [USE/OpenDbf]";
  SharedOpenFile held;
  if (std::uint16_t rc = OpenWithShareLock(a.FileName, read_only, exclusive, held); rc != 0) {
    EngineError(rc, open_error);
    return false;
  }
  a.TableFile = held.Fd;
  a.LockFile = held.LockFd;
  a.Device = held.Device;
  a.Inode = held.Inode;
  // A pack or create killed half-way left its new file beside the table, a create perhaps
  // beside another table of the directory, which may never be created again.
  RemoveLeftoverNewFiles(a.FileName);
  RemoveLeftoverTableFiles(a.FileName.substr(0, a.FileName.rfind('/') + 1));
  a.ShortName = ShortFileName(a.FileName);
  a.ReadOnly = false;
  a.Fields.clear();
  bool adopted = false;
  if (!ReadDbfHeader(a, FileSizeOf(a.TableFile), adopted)) return false;
  // The count an append did not get to write goes back by the first use that may write and
  // has the table to itself: an exclusive open at once (when that write fails, the area
  // keeps the count as appended and its close tries again, and reports). A shared use that
  // only reads leaves the file as it found it; it writes the count with its first change,
  // or when it takes the table to itself for a pack or an index build.
  if (adopted && !read_only && !a.ReadOnly) {
    if (exclusive) {
      a.HeaderState = 3;
      if (WriteBack(a) == 0) a.HeaderState = 1;
    } else {
      a.CountAdopted = true;
    }
  }
  if (a.HasMemo) {
    const std::string memo = MemoFileName(a.FileName, a.Header[0]);
    if (DbfEngineConfig.LockingEnabled) RecoverKeptMemo(memo, a.Inode);
    RemoveLeftoverNewFiles(memo);
  }
  const std::int64_t size = FileSizeOf(a.TableFile);
  if (DbfEngineConfig.FixRecCountOnOpen) a.RecordCount = RecordsPresent(a, size, a.RecordCount);
  a.KnownFileSize = exclusive ? size : -1;
  if (a.RecordCount > 0) {
    a.CurrentRecord = 1;
    a.AtBOF = a.AtEOF = false;
  } else {
    a.CurrentRecord = 0;
    a.AtBOF = a.AtEOF = true;
  }
  return true;
}

std::uint16_t WriteDbfHeader(WorkArea& a) {
  std::uint16_t rc = 0;
  if (!a.Pending.empty() && !SettleTable(a)) return DbfEngineConfig.LastErrorCode;
  if (a.ReadOnly || ModeIsReadOnly(a.FileMode)) {
    rc = 5;
  } else if (IsDbase2(a)) {
    EncodeDateAndCount(a, a.RecordCount, a.Header.data());
    rc = WriteAll(a.TableFile, a.Header.data(), kDbase2RewrittenBytes, 0);
  } else {
    rc = ReadAll(a.TableFile, a.Header.data() + kPreservedFrom, kPreservedLength, kPreservedFrom);
    if (rc == 0) {
      EncodeDateAndCount(a, a.RecordCount, a.Header.data());
      rc = WriteAll(a.TableFile, a.Header.data(), kHeaderSize, 0);
    }
  }
  if (rc == 0) {
    const EngineDate t = EngineToday();
    a.LastUpdate = DateText(t.year, t.month, t.day);
  } else {
    EngineError(rc, "Datei:  " + a.FileName + " [WriteDbfHeader]");
  }
  return rc;
}

namespace {

// Header (and end mark after appends) back to the file; 0 or the code.
std::uint16_t WritePending(WorkArea& a);

std::uint16_t WriteBack(WorkArea& a) {
  if (std::uint16_t rc = WritePending(a); rc != 0) return rc;
  if (a.HeaderState != 2 && a.HeaderState != 3) return 0;
  // Records found past the count at the open get their end mark with the count.
  if (a.CountAdopted) a.HeaderState = 3;
  const bool shared = AreaShared(a);
  AppendLockScope lock(a, true);
  if (!lock.ok()) return 33;
  std::int64_t size = FileSizeOf(a.TableFile);
  if (shared) a.RecordCount = std::max(a.RecordCount, RecordsPresent(a, size, a.RecordCount));
  const bool saved_handling = DbfEngineConfig.ErrorHandlingOn;
  DbfEngineConfig.ErrorHandlingOn = 0;  // the caller reports
  std::uint16_t rc = WriteDbfHeader(a);
  DbfEngineConfig.ErrorHandlingOn = saved_handling;
  if (rc != 0 || a.HeaderState != 3) return rc;
  const std::int64_t end = RecordOffset(a, a.RecordCount + 1LL);
  // The end mark only at the true end: never over another program's record.
  if (!shared || size == end) {
    const std::uint8_t mark = kEndMark;
    rc = WriteAll(a.TableFile, &mark, 1, end);
    if (rc == 0 && a.KnownFileSize >= 0) a.KnownFileSize = std::max<std::int64_t>(size, end + 1);
  }
  if (rc == 0) a.CountAdopted = false;
  return rc;
}

}  // namespace

void FlushDbf(WorkArea& a) {
  DbfEngineConfig.LastErrorCode = 0;
  const std::uint16_t rc = WriteBack(a);
  a.HeaderState = 1;
  // A header that could not be written is reported, never passed over in silence.
  if (rc != 0) EngineError(rc, "Datei:  " + a.FileName + TakeLostNote() + " [FlushDbf]");
}

void CloseDbf(WorkArea& a) {
  DbfEngineConfig.LastErrorCode = 0;
  std::uint16_t rc = a.TableFile >= 0 ? WriteBack(a) : 0;
  if (a.LockFile >= 0 && a.LockFile != a.TableFile && ::close(a.LockFile) != 0 && rc == 0)
    rc = OsErrorCode(errno);
  if (a.TableFile >= 0 && ::close(a.TableFile) != 0 && rc == 0) rc = OsErrorCode(errno);
  a.LockFile = a.TableFile = -1;
  a.HeaderState = 0;
  FreeBuffers(a);
  if (rc != 0)
    EngineError(rc, "Datei:  " + a.FileName + TakeLostNote() + " [CloseDbf(" + a.FileName + ")]");
}

bool GetDbfRecord(WorkArea& a, std::int32_t n) {
  if (n < 1 || n > a.RecordCount) {
    EngineError(212, std::string("Ungültige Datensatznr. = "_l1) + std::to_string(n) + " (" +
                         a.FileName + ")  [GetDbfRecord]");
    return false;
  }
  if (!a.Pending.empty() && !SettleTable(a)) return false;
  a.AtEOF = a.AtBOF = false;
  const std::size_t rl = a.RecordLength;
  if (a.AheadCount > 0 && a.KnownFileSize >= 0 && n >= a.AheadFirst && n < a.AheadFirst + a.AheadCount) {
    std::memcpy(a.RecordBuffer.data(), a.Ahead.data() + (n - a.AheadFirst) * rl, rl);
  } else if (!ReadFromWindow(a, n)) {
    // A scan (the record beside the last one read) in an exclusive area reads a window of
    // whole records in its direction; nobody else writes the file.
    std::int32_t first = n, count = 1;
    if (a.BufferAppends && a.KnownFileSize >= 0 && a.LastRead > 0 &&
        (n == a.LastRead + 1 || n == a.LastRead - 1)) {
      const auto window = static_cast<std::int32_t>(std::max<std::size_t>(1, kBufferBytes / rl));
      if (n > a.LastRead) {
        count = std::min(window, a.RecordCount - n + 1);
      } else {
        first = std::max(1, n - window + 1);
        count = n - first + 1;
      }
    }
    std::uint8_t* dest = a.RecordBuffer.data();
    if (count > 1) {
      a.Ahead.resize(static_cast<std::size_t>(count) * rl);
      dest = a.Ahead.data();
    }
    DropAhead(a);
    std::size_t got = 0;
    std::uint16_t rc = ReadAll(a.TableFile, dest, static_cast<std::size_t>(count) * rl,
                               RecordOffset(a, first), &got);
    if (count > 1) {
      // Whole records read; a short read only fails where it cuts record n.
      const std::int32_t whole = static_cast<std::int32_t>(got / rl);
      if (rc == 100 && whole > n - first) rc = 0;
      if (rc == 0) {
        a.AheadFirst = first;
        a.AheadCount = whole;
        std::memcpy(a.RecordBuffer.data(), a.Ahead.data() + (n - first) * rl, rl);
      } else {
        got = got > (n - first) * rl ? got - (n - first) * rl : 0;
      }
    }
    if (rc == 100 && got < rl) rc = 213;
    if (rc != 0) {
      a.LastRead = 0;
      EngineError(rc, "Datei:  " + a.FileName + "  [GetDbfRecord]");
      return false;
    }
  }
  a.LastRead = n;
  a.CurrentRecord = n;
  if (a.TransformOn && a.ReadTransform)
    a.ReadTransform(a.RecordBuffer.data() + 1, a.RecordLength - 1u);
  return true;
}

bool ReadStoredRecord(WorkArea& a, std::int32_t n, std::vector<std::uint8_t>& bytes) {
  if (n < 1 || n > a.RecordCount) {
    EngineError(212, std::string("Ungültige Datensatznr. = "_l1) + std::to_string(n) + " (" +
                         a.FileName + ")  [ReadStoredRecord]");
    return false;
  }
  if (!a.Pending.empty() && !SettleTable(a)) return false;
  bytes.assign(a.RecordLength, 0);
  std::size_t got = 0;
  std::uint16_t rc = ReadAll(a.TableFile, bytes.data(), bytes.size(), RecordOffset(a, n), &got);
  if (rc == 100 && got < bytes.size()) rc = 213;
  if (rc != 0) {
    EngineError(rc, "Datei:  " + a.FileName + "  [ReadStoredRecord]");
    return false;
  }
  return true;
}

namespace {

const char kPutTag[] = " [Replace/Append/PutDbfRecord]";

bool Refuse(WorkArea& a, std::uint16_t code, const char* tag) {
  EngineError(code, "Datei:  " + a.FileName + tag);
  return false;
}

// Collects the record in an exclusive work area; written out when the buffer is full.
bool CollectRecord(WorkArea& a) {
  if (a.RecordCount == INT32_MAX) return Refuse(a, 212, kPutTag);
  const std::size_t rl = a.RecordLength;
  if (a.Pending.empty()) {
    a.PendingFirst = a.RecordCount + 1;
    a.Pending.reserve(std::max(kBufferBytes, rl + 1));
    g_collecting.push_back(&a);
  }
  const std::size_t at = a.Pending.size();
  a.Pending.insert(a.Pending.end(), a.RecordBuffer.begin(), a.RecordBuffer.end());
  if (a.TransformOn && a.WriteTransform) a.WriteTransform(a.Pending.data() + at + 1, rl - 1u);
  a.RecordCount += 1;
  a.CurrentRecord = a.RecordCount;
  a.HeaderState = 3;
  if (a.Pending.size() + rl + 1 > a.Pending.capacity()) return SettleTable(a);
  return true;
}

bool AppendRecord(WorkArea& a) {
  if (IsDbase2(a) && a.RecordCount >= 0xFFFF) return Refuse(a, 212, kPutTag);
  if (a.BufferAppends && a.KnownFileSize >= 0 && !AreaShared(a)) return CollectRecord(a);
  AppendLockScope lock(a);
  if (!lock.ok()) return Refuse(a, 33, kPutTag);
  const bool shared = AreaShared(a);
  std::int64_t size = a.KnownFileSize;
  if (size < 0 || shared) size = FileSizeOf(a.TableFile);
  if (size < 0) return Refuse(a, 100, kPutTag);
  std::int32_t count = a.RecordCount;
  if (shared) count = std::max(count, RecordsPresent(a, size, count));
  if (count == INT32_MAX) return Refuse(a, 212, kPutTag);
  const std::int64_t off = RecordOffset(a, count + 1LL);

  // What the append overwrites (normally the end mark), to put it back on failure.
  const std::size_t rl = a.RecordLength;
  if (a.Scratch.size() < 2 * rl + 2) a.Scratch.resize(2 * rl + 2);
  const std::span<std::uint8_t> out(a.Scratch.data(), rl + 1);
  std::span<std::uint8_t> saved;
  if (size > off) {
    saved = std::span(a.Scratch.data() + rl + 1,
                      static_cast<std::size_t>(std::min<std::int64_t>(size - off, rl + 1)));
    if (saved.size() == 1 && !shared && a.KnownFileSize == size && a.HeaderState == 3) {
      saved[0] = kEndMark;  // our own end mark
    } else if (ReadAll(a.TableFile, saved.data(), saved.size(), off) != 0) {
      return Refuse(a, 100, kPutTag);
    }
  }
  std::copy(a.RecordBuffer.begin(), a.RecordBuffer.end(), out.begin());
  if (a.TransformOn && a.WriteTransform) a.WriteTransform(out.data() + 1, rl - 1u);
  out[rl] = kEndMark;

  std::array<std::uint8_t, 8> old_head{}, new_head{};
  const std::size_t head_bytes = IsDbase2(a) ? 5 : 7;
  std::copy_n(a.Header.begin(), 8, old_head.begin());
  new_head = old_head;
  EncodeDateAndCount(a, count + 1, new_head.data());

  auto undo = [&](bool header_too) {
    if (header_too) WriteAll(a.TableFile, old_head.data() + 1, head_bytes, 1);
    Io().FTruncate(a.TableFile, size);
    if (!saved.empty()) WriteAll(a.TableFile, saved.data(), saved.size(), off);
  };
  std::uint16_t rc = WriteAll(a.TableFile, out.data(), out.size(), off);
  if (rc != 0) {
    undo(false);
    return Refuse(a, rc, kPutTag);
  }
  rc = WriteAll(a.TableFile, new_head.data() + 1, head_bytes, 1);
  if (rc != 0) {
    undo(true);
    return Refuse(a, rc, kPutTag);
  }
  std::copy_n(new_head.begin(), 8, a.Header.begin());
  a.RecordCount = count + 1;
  a.CurrentRecord = a.RecordCount;
  a.HeaderState = 3;
  if (!shared)
    a.KnownFileSize = std::max<std::int64_t>(size, off + static_cast<std::int64_t>(out.size()));
  return true;
}

// The collected records with the end mark, then the header's count and date: the count
// never rises before the records are complete. On failure the file is put back as it was
// and the collected records are dropped. 0 or the code.
std::uint16_t WritePending(WorkArea& a) {
  DropAhead(a);
  if (a.Pending.empty()) return 0;
  const std::size_t rl = a.RecordLength;
  const std::int32_t first = a.PendingFirst;
  const std::int32_t count = first - 1 + static_cast<std::int32_t>(a.Pending.size() / rl);
  // Each collected record was acknowledged when it was appended: a failure says that they
  // are gone, and why.
  const auto note = [&](std::uint16_t code) {
    g_lost_note = code == 101 ? std::string(" (Speichermedium voll oder Schreibfehler)") : "";
    g_lost_note += ": " + std::to_string(count - first + 1) + " gesammelte neue Datens\xE4tze ab Nr. " +
                   std::to_string(first) + " wurden nicht gespeichert";
  };
  const std::int64_t off = RecordOffset(a, first);
  std::int64_t size = a.KnownFileSize >= 0 ? a.KnownFileSize : FileSizeOf(a.TableFile);
  std::uint16_t rc = size < 0 ? 100 : 0;
  // What the write covers beyond the last counted record (normally the end mark).
  std::vector<std::uint8_t>& saved = a.Scratch;
  if (rc == 0) {
    saved.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(
        size - off, 0, static_cast<std::int64_t>(a.Pending.size()) + 1)));
    if (!saved.empty()) rc = ReadAll(a.TableFile, saved.data(), saved.size(), off);
  }
  std::array<std::uint8_t, 8> old_head{}, new_head{};
  const std::size_t head_bytes = IsDbase2(a) ? 5 : 7;
  std::copy_n(a.Header.begin(), 8, old_head.begin());
  new_head = old_head;
  EncodeDateAndCount(a, count, new_head.data());
  bool header_written = false;
  if (rc == 0) {
    a.Pending.push_back(kEndMark);
    rc = WriteAll(a.TableFile, a.Pending.data(), a.Pending.size(), off);
    a.Pending.pop_back();
  }
  if (rc == 0) {
    header_written = true;
    rc = WriteAll(a.TableFile, new_head.data() + 1, head_bytes, 1);
  }
  if (rc == 0) {
    std::copy_n(new_head.begin(), 8, a.Header.begin());
    a.KnownFileSize = std::max<std::int64_t>(size, off + static_cast<std::int64_t>(a.Pending.size()) + 1);
  } else if (size >= 0) {
    if (header_written) WriteAll(a.TableFile, old_head.data() + 1, head_bytes, 1);
    Io().FTruncate(a.TableFile, size);
    if (!saved.empty()) WriteAll(a.TableFile, saved.data(), saved.size(), off);
    a.RecordCount = first - 1;
    if (a.CurrentRecord > a.RecordCount) {
      a.CurrentRecord = a.RecordCount + 1;
      a.AtEOF = true;
    }
  }
  if (rc != 0) note(rc);
  StopCollecting(a);
  return rc;
}

}  // namespace

bool SettleTable(WorkArea& a) {
  if (const std::uint16_t rc = WritePending(a); rc != 0) {
    EngineError(rc, "Datei:  " + a.FileName + TakeLostNote() + kPutTag);
    return false;
  }
  return true;
}

void CommitFile(int fd) {
  for (WorkArea* a : std::vector<WorkArea*>(g_collecting)) {
    if (a->TableFile == fd && SettleTable(*a)) {
      if (const std::uint16_t rc = WriteBack(*a); rc != 0)
        EngineError(rc, "Datei:  " + a->FileName + TakeLostNote() + " [CommitFile]");
      else
        a->HeaderState = 1;
    }
  }
  if (fd >= 0 && Io().FSync(fd) != 0) EngineError(OsErrorCode(errno), "[CommitFile]");
}

bool PutDbfRecord(WorkArea& a, std::int32_t n) {
  if (a.ReadOnly || ModeIsReadOnly(a.FileMode)) return Refuse(a, 5, kPutTag);
  if (n < 1) {
    EngineError(212, std::string("Ungültige Datensatznr. = "_l1) + std::to_string(n) + " (" +
                         a.FileName + ")" + kPutTag);
    return false;
  }
  if (n > a.RecordCount) return AppendRecord(a);
  if (!SettleTable(a)) return false;
  const std::int64_t off = RecordOffset(a, n);
  const std::size_t rl = a.RecordLength;
  if (a.Scratch.size() < 2 * rl + 2) a.Scratch.resize(2 * rl + 2);
  const std::span<std::uint8_t> old(a.Scratch.data(), rl), out(a.Scratch.data() + rl, rl);
  if (ReadAll(a.TableFile, old.data(), old.size(), off) != 0) return Refuse(a, 100, kPutTag);
  std::copy(a.RecordBuffer.begin(), a.RecordBuffer.end(), out.begin());
  if (a.TransformOn && a.WriteTransform) a.WriteTransform(out.data() + 1, rl - 1u);
  const std::uint16_t rc = WriteAll(a.TableFile, out.data(), out.size(), off);
  if (rc != 0) {
    WriteAll(a.TableFile, old.data(), old.size(), off);
    return Refuse(a, rc, kPutTag);
  }
  a.CurrentRecord = n;
  if (a.HeaderState != 3) a.HeaderState = 2;
  return true;
}

bool AppendDbfRecord(WorkArea& a) { return PutDbfRecord(a, a.RecordCount + 1); }

bool MarkRecord(WorkArea& a, std::int32_t n) {
  const char* tag = " [DeleteRec/RecallRec]";
  if (a.ReadOnly || ModeIsReadOnly(a.FileMode)) return Refuse(a, 5, tag);
  if (n < 1 || n > a.RecordCount) {
    EngineError(212, std::string("Ungültige Datensatznr. = "_l1) + std::to_string(n) + " (" +
                         a.FileName + ")" + tag);
    return false;
  }
  if (!SettleTable(a)) return false;
  const std::uint16_t rc = WriteAll(a.TableFile, a.RecordBuffer.data(), 1, RecordOffset(a, n));
  if (rc != 0) return Refuse(a, rc, tag);
  if (a.HeaderState != 3) a.HeaderState = 2;
  return true;
}

namespace {


// The old memo file under its second name, held with the writer lock for as long as the
// create lives, so that an open meanwhile leaves it alone.
class KeptMemo {
 public:
  KeptMemo() = default;
  KeptMemo(const KeptMemo&) = delete;
  KeptMemo& operator=(const KeptMemo&) = delete;
  ~KeptMemo() { Drop(); }

  // Keeps memo (if it exists) under its second name; false when it exists and cannot be.
  bool Keep(const std::string& memo, ino_t table_inode) {
    if (::access(memo.c_str(), F_OK) != 0) return true;
    const std::string name = KeptMemoPrefix(memo) + std::to_string(table_inode);
    if (::link(memo.c_str(), name.c_str()) != 0) return false;
    fd_ = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 || (DbfEngineConfig.LockingEnabled && !TakeWriterLock(fd_))) {
      ::unlink(name.c_str());
      Drop();
      return false;
    }
    name_ = name;
    return true;
  }
  // Puts the old memo file back under its own name.
  bool PutBack(const std::string& memo) {
    if (name_.empty()) return false;
    const bool ok = Io().Rename(name_, memo) == 0;
    name_.clear();
    return ok;
  }
  void Drop() {
    if (!name_.empty()) ::unlink(name_.c_str());
    name_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string name_;
  int fd_ = -1;
};

// Finishes a create that was killed between delivering its memo file and its table: beside
// a table that was not replaced the old memo file goes back, beside a new table it goes.
void RecoverKeptMemo(const std::string& memo, ino_t table_inode) {
  const std::string prefix = KeptMemoPrefix(memo);
  const std::size_t slash = prefix.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
  const std::string lead = prefix.substr(dir.size());
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> kept;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() > lead.size() && name.substr(0, lead.size()) == lead &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(lead.size()), name.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
      kept.emplace_back(name);
  }
  ::closedir(d);
  for (const std::string& name : kept) {
    const std::string path = dir + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (TakeWriterLock(fd)) {  // no live create holds it
      if (name.substr(lead.size()) == std::to_string(table_inode))
        Io().Rename(path, memo);
      else
        ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

std::string MemoNameFor(std::string_view name, std::uint8_t kind) {
  std::string d, n, e;
  SplitPath(name, d, n, e);
  return e.empty() ? std::string(name) + "." + MemoFileExt(kind) : std::string(name);
}

}  // namespace

std::vector<std::uint8_t> MemoHeaderBytes(std::string_view table_name, std::uint8_t kind,
                                          std::uint16_t block_size) {
  std::vector<std::uint8_t> h;
  if (kind == kDbase3Memo) {
    h.assign(kMemoDbase3NewFileSize, 0);
    PutLe32(h.data() + kMemoNextFreeOffset, 1);
    h[kMemoDbase3BlockSize] = kMemoEndMark;
  } else if (kind == kFoxPro) {
    h.assign(kMemoFoxHeaderSize, 0);
    PutBe32(h.data() + kMemoNextFreeOffset, (kMemoFoxHeaderSize - 1u) / block_size + 1);
    PutBe16(h.data() + kMemoFoxBlockSizeOffset, block_size);
  } else {
    h.assign(kMemo4HeaderSize, 0);
    PutLe32(h.data() + kMemoNextFreeOffset, 1);
    const std::string stem = BareFileName(table_name).substr(0, kMemo4TableNameMax);
    std::memcpy(h.data() + kMemo4TableNameOffset, stem.data(), stem.size());
    PutLe16(h.data() + kMemo4MarkOffset, kMemo4Mark);
    PutLe16(h.data() + kMemo4BlockSizeOffset, block_size);
  }
  return h;
}

bool NewMemoFile(std::string_view name, std::uint8_t kind, std::uint16_t block_size,
                 std::string_view tag) {
  if (block_size == 0) block_size = 512;
  const std::string file = MemoNameFor(name, kind);
  const std::string t = " [" + std::string(tag) + "]";
  NewFile out;
  if (std::uint16_t rc = out.Create(file); rc != 0) {
    EngineError(rc, "Cannot create memo file " + file + t);
    return false;
  }
  const std::vector<std::uint8_t> header = MemoHeaderBytes(file, kind, block_size);
  std::uint16_t rc = out.WriteAt(header.data(), header.size(), 0);
  if (rc == 0) rc = out.Commit();
  if (rc != 0) {
    EngineError(rc, file + t);
    return false;
  }
  return true;
}

bool CreateDBF(WorkArea& a, std::string_view name, std::span<const FieldDef> defs) {
  DbfEngineConfig.LastErrorCode = 0;
  a = WorkArea{};
  const int count = static_cast<int>(defs.size());
  const std::string bad = std::string("Felddefinition ungültig [CreateDBF]"_l1);
  if (count < 1 || count > kMaxFields) {
    EngineError(211, bad);
    return false;
  }
  bool memo_like = false;
  const int header_length = kDescriptorSize * count + kHeaderSize + 1;
  std::vector<std::uint8_t> file(static_cast<std::size_t>(header_length) + 1, 0);
  std::uint32_t record_length = 1;
  for (int i = 0; i < count; ++i) {
    const FieldDef& def = defs[i];
    const char type = UpCaseChar(def.Type);
    std::string fname = UpperCaseStr(AllTrim(def.Name).substr(0, kMaxFieldName));
    int length = def.Length, decimals = 0;
    switch (type) {
      case 'D':
        length = 8;
        break;
      case 'L':
        length = 1;
        break;
      case 'C':
      case 'F':
      case 'N':
        break;
      default:
        length = 10;
        break;
    }
    if (type == 'N' || type == 'F') decimals = def.Decimals;
    const bool type_ok = std::string_view("CDFLMNBGP").find(type) != std::string_view::npos;
    const bool decimals_ok = decimals == 0 || (decimals > 0 && decimals <= length - 2);
    if (fname.empty() || !type_ok || length < 1 || length > 255 || !decimals_ok ||
        fname.find_first_of(std::string_view("\0 ", 2)) != std::string::npos) {
      EngineError(211, bad);
      return false;
    }
    if (type == 'M' || type == 'B' || type == 'G' || type == 'P') memo_like = true;
    std::uint8_t* d = file.data() + kHeaderSize + i * kDescriptorSize;
    std::memcpy(d + kDescName, fname.data(), fname.size());
    d[kDescType] = static_cast<std::uint8_t>(type);
    d[kDescLength] = static_cast<std::uint8_t>(length);
    d[kDescDecimals] = static_cast<std::uint8_t>(decimals);
    record_length += static_cast<std::uint32_t>(length);
    FieldEntry f{fname, (type == 'B' || type == 'G' || type == 'P') ? 'M' : type,
                 static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(decimals),
                 static_cast<std::uint16_t>(record_length - length)};
    a.Fields.push_back(f);
  }
  if (record_length > 0xFFFF) {
    a = WorkArea{};
    EngineError(211, bad);
    return false;
  }
  file[0] = memo_like ? kDbase4Memo : kDbase3;
  file[kOffLanguageDriver] = kLanguageDriverCp437;
  PutLe16(file.data() + kOffHeaderLength, static_cast<std::uint16_t>(header_length));
  PutLe16(file.data() + kOffRecordLength, static_cast<std::uint16_t>(record_length));
  file[header_length - 1] = kTerminator;
  file[header_length] = kEndMark;
  a.FileName = AddDefaultExt(AllTrim(name), "dbf");
  std::copy_n(file.begin(), kHeaderSize, a.Header.begin());
  EncodeDateAndCount(a, 0, file.data());
  std::copy_n(file.begin(), kHeaderSize, a.Header.begin());
  a.HasMemo = memo_like;
  a.FieldCount = static_cast<std::uint8_t>(count);
  a.HeaderLength = static_cast<std::uint16_t>(header_length);
  a.RecordLength = static_cast<std::uint16_t>(record_length);
  const EngineDate t = EngineToday();
  a.LastUpdate = DateText(t.year, t.month, t.day);

  const std::string write_error = "Fehler beim Schreiben von " + a.FileName + ". [CreateDBF]";
  NewFile table;
  std::uint16_t rc = table.Create(a.FileName);
  if (rc == 0) rc = table.WriteAt(file.data(), file.size(), 0);
  if (rc != 0) {
    EngineError(rc, write_error);
    return false;
  }
  std::string memo_name;
  KeptMemo old_memo;
  if (memo_like) {
    struct stat table_st {};
    const ino_t table_inode = ::stat(a.FileName.c_str(), &table_st) == 0 ? table_st.st_ino : 0;
    // The memo file the table finds at its next open: the one in place is replaced.
    memo_name = MemoFileName(a.FileName, kDbase4Memo);
    NewFile memo;
    if (rc = memo.Create(memo_name); rc != 0) {
      EngineError(rc, "Cannot create memo file " + memo_name + " [CreateDBF]");
      return false;
    }
    const std::vector<std::uint8_t> memo_header =
        MemoHeaderBytes(a.FileName, kDbase4Memo, DbfEngineConfig.MemoBlockSize);
    rc = memo.WriteAt(memo_header.data(), memo_header.size(), 0);
    // Without a second name (a file system without links) the create goes on as before,
    // only unable to put the old memo file back.
    if (rc == 0) old_memo.Keep(memo_name, table_inode);
    if (rc == 0) rc = memo.Commit();
    if (rc != 0) {
      EngineError(rc, memo_name + " [CreateDBF]");
      return false;
    }
  }
  rc = table.Commit();
  if (rc != 0 && memo_like) {
    // Neither: the old memo file goes back beside the old table.
    if (!old_memo.PutBack(memo_name)) ::unlink(memo_name.c_str());
  }
  old_memo.Drop();
  if (rc != 0) {
    EngineError(rc, write_error);
    return false;
  }
  return true;
}

bool CheckVersionByte(std::uint8_t v) {
  switch (v) {
    case kDbase2:
    case kDbase3:
    case kDbase3Memo:
    case kDbase4Memo:
    case kFoxPro:
    case kLevel7:
    case kLevel7Memo:
      return true;
    default:
      return false;
  }
}

std::string KeptMemoPrefix(const std::string& memo_name) {
  std::string prefix = NewFilePrefix(memo_name);  // ".../.name.new~"
  return prefix.replace(prefix.size() - 4, 4, "old~");
}

CodePage TableCodePage(const WorkArea& a) {
  if (IsDbase2(a)) return CodePage::Cp437;
  const std::uint8_t driver = a.Header[kOffLanguageDriver];
  return driver == kLanguageDriverAnsi || driver == kLanguageDriverAnsiUs ? CodePage::Latin1
                                                                          : CodePage::Cp437;
}

std::string MemoFileExt(std::uint8_t v) { return v == kFoxPro ? "fpt" : "dbt"; }

std::string MemoFileName(std::string_view table, std::uint8_t version) {
  std::string dir, name, ext;
  SplitPath(table, dir, name, ext);
  const auto is_upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto is_lower = [](char c) { return c >= 'a' && c <= 'z'; };
  const bool upper = std::any_of(ext.begin(), ext.end(), is_upper) && std::none_of(ext.begin(), ext.end(), is_lower);
  const auto in_case = [&](std::string s, bool to_upper) {
    for (char& c : s) {
      if (to_upper && is_lower(c)) c = static_cast<char>(c - 'a' + 'A');
      if (!to_upper && is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  };
  const std::string memo_ext = MemoFileExt(version);
  const std::string stem = StripExt(table).substr(dir.size());
  // The table's case, then the extension in the other case.
  const std::string own = dir + stem + "." + in_case(memo_ext, upper);
  struct stat st {};
  for (const std::string& n : {own, dir + stem + "." + in_case(memo_ext, !upper)})
    if (::stat(n.c_str(), &st) == 0) return n;
  // Then the extension in any case (Mixed.Dbf -> Mixed.Dbt, as some libraries write it);
  // of several such files the first by name, so every open takes the same one.
  const std::string stem_dot = stem + ".";
  std::string found;
  if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() != stem_dot.size() + memo_ext.size() || !n.starts_with(stem_dot) ||
          in_case(n.substr(stem_dot.size()), false) != memo_ext)
        continue;
      if ((found.empty() || n < found) && ::stat((dir + n).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        found = n;
    }
    ::closedir(d);
  }
  if (!found.empty()) return dir + found;
  // Last the whole name in the other case.
  const std::string other = dir + in_case(stem + "." + memo_ext, !upper);
  return ::stat(other.c_str(), &st) == 0 ? other : own;
}

std::string ShortFileName(std::string_view name) {
  const std::size_t p = name.find_last_of("/:");
  const std::string_view s = p == std::string_view::npos ? name : name.substr(p + 1);
  return std::string(s.substr(0, 12));
}

std::string FileNameOnly(std::string_view path) {
  const std::size_t p = path.find_last_of('/');
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string BareFileName(std::string_view path) {
  std::string d, n, e;
  SplitPath(path, d, n, e);
  return n;
}

void CopyRecordToBuffer(const WorkArea& a, std::uint8_t* dest) {
  dest[0] = a.RecordBuffer[0] == static_cast<std::uint8_t>(kDeletedFlag) ? 1 : 0;
  a.TypedDateFormat = DbfEngineConfig.DateFormat;
  std::uint8_t* slot = dest + 1;
  for (const FieldEntry& f : a.Fields) {
    StoredToSlot(f, a.RecordBuffer.data() + f.Offset, slot);
    slot += SlotSize(f);
  }
}

bool CopyBufferToRecord(WorkArea& a, const std::uint8_t* source, bool keep_unchanged) {
  std::vector<std::uint8_t>& out = a.Scratch;
  out.assign(a.RecordBuffer.begin(), a.RecordBuffer.end());
  out[0] = source[0] ? kDeletedFlag : kValidFlag;
  const std::uint8_t* slot = source + 1;
  std::uint8_t current[256 + 8];
  for (const FieldEntry& f : a.Fields) {
    // A field whose value did not change keeps its stored bytes exactly. A text equal to
    // its stored bytes would be written as those bytes anyway, so texts are not compared.
    const bool compare = keep_unchanged && f.Type != 'C';
    if (compare) StoredToSlot(f, a.RecordBuffer.data() + f.Offset, current, a.TypedDateFormat);
    if (!compare || !SlotsEqual(f, slot, current)) {
      std::string reason;
      if (!SlotToStored(f, slot, out.data() + f.Offset, reason)) {
        EngineError(201, "Feld " + f.Name + ": " + reason + " [BufferToRecord]");
        return false;
      }
    }
    slot += SlotSize(f);
  }
  std::copy(out.begin(), out.end(), a.RecordBuffer.begin());
  return true;
}

}  // namespace tz
