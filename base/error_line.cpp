#include "base/error_line.h"

#include <unistd.h>

#include <cerrno>

std::string ErrorLineText(std::initializer_list<ErrorPiece> pieces) {
  std::string line;
  for (const ErrorPiece& piece : pieces)
    line += piece.cp ? BytesToUtf8(piece.text, *piece.cp) : std::string(piece.text);
  return line;
}

void WriteErrorLine(std::initializer_list<ErrorPiece> pieces) {
  const std::string line = ErrorLineText(pieces) + "\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere left to tell
    done += static_cast<std::size_t>(n);
  }
}
