// Reads a text file line by line: lines end with LF (a CR before it is dropped, so files
// edited on other systems read the same), the last line may lack its LF.
#pragma once

#include <cstdio>
#include <string>

class LineReader {
 public:
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() { Close(); }

  // 0 or an errno value; a directory does not open.
  int Open(const std::string& path);
  // The next line; false at the end of the file or on a read error (see Error()).
  bool ReadLine(std::string& line);
  // True when no byte is left (or the file is not open); also after a failed read, which
  // Error() then tells.
  bool Eof();
  int Error() const { return error_; }
  bool IsOpen() const { return f_ != nullptr; }
  void Close();

 private:
  std::FILE* f_ = nullptr;
  int error_ = 0;
};
