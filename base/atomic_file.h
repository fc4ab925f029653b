// Whole-file writes that never leave a half-written file behind.
//
// The new content goes to a temporary file in the target's own directory (so the rename
// stays on one file system); Commit() flushes it to disk and renames it over the target.
// Until then the old file is untouched; on any failure, or when the writer is discarded
// or destroyed uncommitted, the temporary file is removed and the old file stays intact.
// A replaced file keeps its permission bits; a symbolic link keeps pointing to the file it
// named, which is the one replaced.
//
// A target that exists and is not a regular file (a printer device, a pipe) cannot be
// replaced: it is opened and written in place.
//
//   AtomicFileWriter w;
//   if (!w.Open(path) || !w.Write(text) || !w.Commit()) ... w.Error() ...
#pragma once

#include <string>
#include <string_view>

class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  // Creates the temporary file for target. False: nothing was created (Error() tells why).
  bool Open(const std::string& target);
  // Not atomic, for the few files that grow in place: opens target (created when missing)
  // for appending; Commit() then only writes out and closes.
  bool OpenAppend(const std::string& target);
  // Appends bytes (buffered). False once any write failed; later writes do nothing.
  bool Write(std::string_view bytes);
  // Writes out the buffer and flushes it to disk, without delivering the file.
  bool Flush();
  // Delivers the file. False: the target is unchanged (or, for a device, partly written).
  bool Commit();
  // Abandons the new content; the target stays as it was.
  void Discard();

  bool IsOpen() const { return fd_ >= 0; }
  bool Failed() const { return error_ != 0; }
  // errno of the first failure, 0 when none.
  int Error() const { return error_; }
  const std::string& Target() const { return target_; }

 private:
  bool WriteOut(const char* p, std::size_t n);
  void Fail(int err);

  int fd_ = -1;
  int error_ = 0;
  bool in_place_ = false;
  std::string target_;     // the file replaced (a symbolic link resolved)
  std::string temp_path_;  // empty when writing in place
  std::string buffer_;
};

// The whole content in one call. 0 on success, else an errno value; the target is then
// unchanged.
int WriteFileAtomically(const std::string& target, std::string_view content);
