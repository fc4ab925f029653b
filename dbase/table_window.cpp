#include "dbase/table_window.h"

#include <linux/magic.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "dbase/dbf_io.h"

namespace tz {

namespace {

// Bytes mapped at a time (address space only: pages are mapped in as the scan touches
// them); a scan maps anew about once per this many bytes.
constexpr std::int64_t kWindowBytes = std::int64_t{64} << 20;

// The copy out of a window under way on this thread, to leave when its page is gone.
[[gnu::tls_model("initial-exec")]] thread_local sigjmp_buf* t_copy = nullptr;
struct sigaction g_before {};

void OnBusError(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* env = t_copy) {
    t_copy = nullptr;
    siglongjmp(*env, 1);
  }
  // Not a window's fault: it goes where it went before.
  if ((g_before.sa_flags & SA_SIGINFO) != 0 && g_before.sa_sigaction != nullptr) {
    g_before.sa_sigaction(sig, info, context);
  } else if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN) {
    g_before.sa_handler(sig);
  } else {
    ::sigaction(SIGBUS, &g_before, nullptr);
    ::raise(sig);
  }
}

// The bus-error handler that turns a lost page into a failed copy: installed once, and
// still in place (a handler installed over it later would not return here).
bool CopiesGuarded() {
  static const bool installed = [] {
    struct sigaction sa {};
    sa.sa_sigaction = OnBusError;
    ::sigemptyset(&sa.sa_mask);
    // Not blocked while it runs: the jump out of it leaves the signal mask as it was.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    return ::sigaction(SIGBUS, &sa, &g_before) == 0;
  }();
  struct sigaction now {};
  return installed && ::sigaction(SIGBUS, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) != 0 &&
         now.sa_sigaction == OnBusError;
}

// File systems whose mapped pages are the pages every read and write of the file goes
// through.
bool LocalFileSystem(int fd) {
  struct statfs s {};
  if (::fstatfs(fd, &s) != 0) return false;
  switch (static_cast<unsigned long>(s.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TableWindow::Map(int fd, std::uint64_t device, std::uint64_t inode, std::int64_t offset,
                      std::size_t n, bool forward) {
  if (!Same(fd, device, inode)) {
    Drop();
    fd_ = fd;
    device_ = device;
    inode_ = inode;
    mappable_ = fd >= 0 && LocalFileSystem(fd);
  }
  if (!mappable_ || offset < 0 || !CopiesGuarded()) {
    Drop();
    return false;
  }
  const std::int64_t need = offset + static_cast<std::int64_t>(n);
  const std::int64_t size = FileSizeOf(fd);
  if (size < need) return false;
  // The mapping reaches past the end of the file: what others append later is copied out
  // of it once the file is seen to hold it.
  if (base_ != nullptr && offset >= start_ && need <= start_ + static_cast<std::int64_t>(length_)) {
    end_ = std::min(size, start_ + static_cast<std::int64_t>(length_));
    return true;
  }
  Drop();
  static const std::int64_t page = ::sysconf(_SC_PAGESIZE);
  std::int64_t start = forward ? offset : std::max<std::int64_t>(0, need - kWindowBytes);
  start -= start % page;
  const std::size_t length = static_cast<std::size_t>(kWindowBytes + page);
  void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, start);
  if (p == MAP_FAILED) return false;
  base_ = static_cast<const std::uint8_t*>(p);
  length_ = length;
  start_ = start;
  end_ = std::min(size, start + static_cast<std::int64_t>(length));
  return true;
}

bool TableWindow::CopyOut(void* dest, std::int64_t offset, std::size_t n) {
  sigjmp_buf env;
  if (sigsetjmp(env, 0) != 0) {
    Drop();
    return false;
  }
  t_copy = &env;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(dest, base_ + (offset - start_), n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copy = nullptr;
  return true;
}

void TableWindow::Drop() {
  if (base_ != nullptr) ::munmap(const_cast<std::uint8_t*>(base_), length_);
  base_ = nullptr;
  length_ = 0;
  start_ = end_ = 0;
}

}  // namespace tz
