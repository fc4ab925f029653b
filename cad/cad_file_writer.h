// What every CAD file writer shares: the file it writes. The output library
// (cad/cad_output.h) opens the file (written whole, base/atomic_file.h) and hands it to the
// writer of the output's target, which owns it while the drawing is written; the library
// takes it back to deliver or drop it. Nothing else writes into it, and the program's
// shared text file stays free for others meanwhile.
//
// Every writer is one such class: its file format's routines as members, and the CAD
// target's calls (cad/cad_target.h) mapped onto them.
#pragma once

#include <memory>
#include <string_view>

#include "base/textfile.h"
#include "cad/cad_target.h"

class CadFileWriter : public CadTarget {
 public:
  // The file, open for writing, that this writer writes from now on.
  void Attach(std::unique_ptr<TSharedTextFile> file) { file_ = std::move(file); }
  // Hands the file back, still open, with everything the writer kept back written into it;
  // nullptr when the writer has none.
  std::unique_ptr<TSharedTextFile> Detach() {
    Finish();
    return std::move(file_);
  }
  bool HasFile() const { return file_ != nullptr; }

 protected:
  // Writes what the writer kept back (a header that waits for the whole drawing).
  virtual void Finish() {}
  // One line and its end. A failed write, or a writer without a file, sets AbortFlag; the
  // file keeps the error for its delivery.
  void PutLine(std::string_view line);

 private:
  std::unique_ptr<TSharedTextFile> file_;
};
