// A new table, memo, index or export file: written whole under a temporary name beside its
// target and renamed over it only when complete and on disk, so an interruption at any
// moment leaves the old file or the new one, never a mix. The sequence itself is the
// program's atomic file writer (base/atomic_file.h); this adds the engine's codes, its
// lock convention and writes at offsets.
//
//   NewFile f;
//   rc = f.Create(target);  ... rc = f.WriteAt(bytes, n, offset) ...  rc = f.Commit();
//
// Every result is 0 or the engine's I/O code. A NewFile destroyed or discarded before its
// commit removes its temporary file; so does every failing step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/atomic_file.h"

namespace tz {

class NewFile {
 public:
  // share_lock: the new file holds the exclusive share lock from its creation on, so that
  // nobody can open it under the target's name before its creator lets go.
  std::uint16_t Create(const std::string& target, bool share_lock = false);
  int fd() const { return writer_.Fd(); }
  const std::string& TempPath() const { return writer_.TempPath(); }
  std::uint16_t WriteAt(const void* bytes, std::size_t n, std::int64_t offset);
  // Flushes, renames over the target and closes.
  std::uint16_t Commit();
  // As Commit, but the descriptor (with its share lock) stays open and goes to the caller.
  std::uint16_t CommitKeepingOpen(int& fd);
  void Discard() { writer_.Discard(); }

 private:
  std::uint16_t Failure(std::uint16_t rc);
  AtomicFileWriter writer_;
};

// Removes what a killed writer left beside the file (see RemoveLeftoverFiles); only where
// locks tell a live writer from a dead one.
void RemoveLeftoverNewFiles(const std::string& target);
// The same for every table of a directory: the new table and memo files
// ".<name>.dbf.new~XXXXXX", ".<name>.dbt.new~XXXXXX" (".fpt") that killed creations left (a
// pack's, which its marker names, is left to the pack's recovery at the next USE of that
// table).
void RemoveLeftoverTableFiles(const std::string& directory);

}  // namespace tz
