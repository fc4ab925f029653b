/*
 * Puts each line's text, then its newline, into the attached file; without one the line is
 * dropped.
 */
#include "cad/cad_file_writer.h"

#include "base/shared_state.h"

void CadFileWriter::PutLine(std::string_view line) {
  if (!file_) {
    RunFlags.AbortFlag = 1;
    return;
  }
  file_->Put(line);
  file_->Put("\n");
}
