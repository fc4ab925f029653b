// Whole-file writes that never leave a half-written file behind.
//
// The new content goes to a temporary file in the target's own directory (so the rename
// stays on one file system), created exclusively under a name that starts with
// NewFilePrefix(target). Commit() flushes it to disk, renames it over the target and
// flushes the directory, so that after a power cut the target is either the old file or
// the complete new one. Until then the old file is untouched; on any failure, or when the
// writer is discarded or destroyed uncommitted, the temporary file is removed and the old
// file stays intact. A replaced file keeps its permission bits; a symbolic link keeps
// pointing to the file it named, which is the one replaced.
//
// While its writer lives, a temporary file holds a lock (see kWriterLockOffset); a
// temporary file of the target without that lock was left by a killed program, and the
// next Open() of the same target removes it (RemoveLeftoverFiles).
//
// A target that exists and is not a regular file (a FIFO, a device, a directory) is refused,
// never opened, so nothing ever waits on it; so is a symbolic link that another user placed
// in a directory everybody may write to (see RefusedTargetReason). Only OpenDevice() writes
// a device, for the one output that is one (the text printer).
//
// Every write, flush, creation and rename goes through Io() (base/file_io.h).
//
//   AtomicFileWriter w;
//   if (!w.Open(path) || !w.Write(text) || !w.Commit()) ... w.Error() ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  // Creates the temporary file for target. False: nothing was created (Error() tells why).
  // writer_lock false: the temporary file is created without the writer's lock (for
  // callers that must make no lock call); a leftover can then not be told from a live file.
  bool Open(const std::string& target, bool writer_lock = true);
  // Opens an existing device or FIFO (a printer port) for writing in place; a missing
  // path or a regular file is refused with ENODEV. Commit() writes out and closes.
  bool OpenDevice(const std::string& device);
  // Not atomic, for the few files that grow in place: opens target (created when missing)
  // for appending; Commit() then only writes out and closes.
  bool OpenAppend(const std::string& target);
  // Appends bytes (buffered). False once any write failed; later writes do nothing.
  bool Write(std::string_view bytes);
  // Writes out the buffer, without delivering the file.
  bool Flush();
  // Delivers the file. False: the target is unchanged (or, for a device, partly written).
  bool Commit();
  // Delivers the file like Commit() but keeps its descriptor open (its other locks
  // included) and hands it to the caller in fd, who then closes it.
  bool CommitKeepingOpen(int& fd);
  // Abandons the new content; the target stays as it was.
  void Discard();

  bool IsOpen() const { return fd_ >= 0; }
  // The descriptor of the new file, for callers that write at offsets through Io().
  int Fd() const { return fd_; }
  bool Failed() const { return error_ != 0; }
  // errno of the first failure, 0 when none.
  int Error() const { return error_; }
  const std::string& Target() const { return target_; }
  const std::string& TempPath() const { return temp_path_; }

 private:
  bool WriteOut(const char* p, std::size_t n);
  bool Deliver(bool keep_open);
  void Fail(int err);

  int fd_ = -1;
  int error_ = 0;
  bool in_place_ = false;
  std::int64_t offset_ = 0;  // where the next write-out goes in the temporary file
  std::string target_;       // the file replaced (a symbolic link resolved)
  std::string temp_path_;    // empty when writing in place
  std::string buffer_;
};

// The whole content in one call. 0 on success, else an errno value; the target is then
// unchanged.
int WriteFileAtomically(const std::string& target, std::string_view content);

// The writer's lock: one byte far beyond any data or lock region of the program's files.
inline constexpr std::int64_t kWriterLockOffset = std::int64_t{1} << 32;

// An existing regular file the user has write-protected (no write permission for us, or
// none at all): Open() refuses to replace it with EACCES.
bool IsWriteProtected(const std::string& target);

// Why target may not be written as a whole file, in German (code page 437), as the words
// after its name; empty when it may (and for a directory, which every writer refuses with
// EISDIR). Refused are a target that exists and is neither a regular file nor a directory
// ("ist keine gewöhnliche Datei") and a symbolic link at the
// name in a world-writable sticky directory (such as /tmp) that belongs to another user:
// anybody could have planted it there to make us overwrite the file it names.
// AtomicFileWriter::Open() fails on such a target with EISDIR (a directory), EPERM (the
// link) or EINVAL (any other file that is not a regular one).
std::string RefusedTargetReason(const std::string& target);

// The start of every temporary file name for target: "." + its file name + ".new~", in its
// directory.
std::string NewFilePrefix(const std::string& target);
// Removes the temporary files of target that no live writer holds. Never fails; a file
// that cannot be checked stays.
void RemoveLeftoverFiles(const std::string& target);

// A scratch directory holds one run's own files, removed when the run ends (PrivateDir marks
// the directories it makes). Files there are replaced as atomically as elsewhere but not
// flushed to disk: none has to outlive the run, and a flush costs a batch run milliseconds
// per file. A directory is marked until it is unmarked; paths compare as written.
void MarkScratchDirectory(const std::string& dir);
void UnmarkScratchDirectory(const std::string& dir);

// Takes the lock that marks a file as held by a live writer, without waiting; false when
// another live writer holds it.
bool TakeWriterLock(int fd);
