/*
 * Gives the atomic file writer the engine's error codes and clears a directory of temporary table
 * and memo files whose creation never finished. A new file goes through Create, then WriteAt
 * calls, then one commit. The clean-up runs only with locking enabled.
 */
#include "dbase/new_file.h"

#include <dirent.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "dbase/dbf_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_str.h"

namespace tz {

// Passes the code through, so a failing step can discard the temporary file and return in one
// statement.
std::uint16_t NewFile::Failure(std::uint16_t rc) {
  writer_.Discard();
  return rc;
}

std::uint16_t NewFile::Create(const std::string& target, bool share_lock) {
  if (!writer_.Open(target, DbfEngineConfig.LockingEnabled != 0))
    return OsErrorCode(writer_.Error(), true);
  if (share_lock) {
    if (const std::uint16_t rc = LockShareByte(writer_.Fd(), true); rc != 0) return Failure(rc);
  }
  return 0;
}

std::uint16_t NewFile::WriteAt(const void* bytes, std::size_t n, std::int64_t offset) {
  // Code 6 answers a write while no file is open; there is nothing to discard then.
  if (writer_.Fd() < 0) return 6;
  const std::uint16_t rc = WriteAll(writer_.Fd(), bytes, n, offset);
  return rc == 0 ? 0 : Failure(rc);
}

std::uint16_t NewFile::Commit() {
  return writer_.Commit() ? 0 : OsErrorCode(writer_.Error(), true);
}

std::uint16_t NewFile::CommitKeepingOpen(int& fd) {
  return writer_.CommitKeepingOpen(fd) ? 0 : OsErrorCode(writer_.Error(), true);
}

void RemoveLeftoverNewFiles(const std::string& target) {
  if (DbfEngineConfig.LockingEnabled) RemoveLeftoverFiles(target);
}

namespace {

std::string_view StemOf(std::string_view file) {
  const std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? file : file.substr(0, dot);
}

}  // namespace

void RemoveLeftoverTableFiles(const std::string& directory) {
  if (!DbfEngineConfig.LockingEnabled) return;
  const std::string dir = directory.empty() || directory.back() == '/' ? directory : directory + "/";
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  constexpr std::string_view kMark = ".new~";
  constexpr std::string_view kPackMark = ".pack~";
  constexpr std::size_t kUnique = 6;
  std::vector<std::string> targets;
  std::vector<std::string> packed;  // stems of tables whose pack marker is there
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n.size() > 1 + kPackMark.size() && n[0] == '.' &&
        n.substr(n.size() - kPackMark.size()) == kPackMark) {
      // The marker ".kunde.dbf.pack~" yields the stem "kunde", which covers the table and its memo
      // file alike.
      packed.emplace_back(StemOf(n.substr(1, n.size() - 1 - kPackMark.size())));
      continue;
    }
    // The minimum of 17 characters leaves a target of at least 5, so taking its last 4 below
    // cannot run out of range. From ".kunde.dbf.new~Ab12Cd" the tail is the last 11 characters and
    // the target "kunde.dbf".
    if (n.size() < 1 + 5 + kMark.size() + kUnique || n[0] != '.') continue;
    const std::string_view tail = n.substr(n.size() - kUnique - kMark.size());
    if (tail.substr(0, kMark.size()) != kMark) continue;
    const std::string_view target = n.substr(1, n.size() - 1 - tail.size());
    const std::string ext = LowerCaseStr(target.substr(target.size() - 4));
    if (target.size() > 4 && (ext == ".dbf" || ext == ".dbt" || ext == ".fpt"))
      targets.emplace_back(target);
  }
  ::closedir(d);
  // Several leftovers can share one target, and the removal works per target, so each is handled
  // once.
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  for (const std::string& t : targets) {
    // A killed pack's new files may be the ones to keep: its marker decides at the next USE.
    if (std::find(packed.begin(), packed.end(), StemOf(t)) != packed.end()) continue;
    RemoveLeftoverFiles(dir + t);
  }
}

}  // namespace tz
