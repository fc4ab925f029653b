// Runs engine code in a forked child that opens its tables itself (descriptors inherited
// through fork would share the parent's locks). The child reports one result byte, then
// holds its state until released or killed.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <functional>

#include "dbase/engine_error.h"
#include "dbase/work_area.h"

namespace tz_test {

// Drops the areas inherited from the parent without closing their tables: the parent's
// open file descriptions and locks stay untouched.
inline void ForgetInheritedAreas() {
  for (auto& slot : tz::WorkAreas) {
    if (!slot) continue;
    if (slot->LockFile >= 0 && slot->LockFile != slot->TableFile) ::close(slot->LockFile);
    if (slot->TableFile >= 0) ::close(slot->TableFile);
    slot->TableFile = slot->LockFile = -1;
    slot.reset();
  }
  tz::CurrentArea = 1;
}

// The child's end of its result pipe (inside a child only).
inline int g_child_result_fd = -1;

class Child {
 public:
  // Inside a child: reports r to the parent at once, so that the parent goes on while the
  // body keeps running; the body's own result then follows and is read by Finish().
  static void Report(int r) {
    const unsigned char b = static_cast<unsigned char>(r);
    (void)!::write(g_child_result_fd, &b, 1);
  }

  // Runs body in a child; its result (0..255) is available through Result().
  explicit Child(std::function<int()> body) {
    if (::pipe(to_parent_) != 0 || ::pipe(to_child_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to_parent_[0]);
      ::close(to_child_[1]);
      g_child_result_fd = to_parent_[1];
      ForgetInheritedAreas();
      tz::SetErrorHandling(false);
      const unsigned char r = static_cast<unsigned char>(body());
      (void)!::write(to_parent_[1], &r, 1);
      char c;
      (void)!::read(to_child_[0], &c, 1);  // wait for release
      ::_exit(0);
    }
    ::close(to_parent_[1]);
    ::close(to_child_[0]);
    unsigned char r = 255;
    if (::read(to_parent_[0], &r, 1) == 1) result_ = r;
  }
  ~Child() { Release(); }
  int Result() const { return result_; }
  // After an early Report: waits for the body to end and gives its result (-1 when it
  // died).
  int Finish() {
    unsigned char r = 0;
    return pid_ > 0 && ::read(to_parent_[0], &r, 1) == 1 ? r : -1;
  }
  // After an early Report: true once the body has ended or the child died (without waiting).
  bool Ended() const {
    pollfd p{to_parent_[0], POLLIN, 0};
    return pid_ <= 0 || ::poll(&p, 1, 0) != 0;
  }
  void Release() {
    if (pid_ <= 0) return;
    const char c = 'x';
    (void)!::write(to_child_[1], &c, 1);
    Reap();
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Reap();
  }

 private:
  void Reap() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(to_parent_[0]);
    ::close(to_child_[1]);
    pid_ = -1;
  }
  int to_parent_[2]{-1, -1}, to_child_[2]{-1, -1};
  pid_t pid_ = -1;
  int result_ = -1;
};

}  // namespace tz_test
