// The one shared text file of the program and its line routines.
//
// Configuration, recent files, demonstration texts, explanations, project data, CAD files
// and report copies are read and written through SharedTextFile, one value per line, lines
// ended by LF. Only one file is open through it at a time: assign a name, open it (Reset,
// Rewrite or Append return 0 or an errno value), call the line routines, Close.
//
// Every I/O error of a line routine or of Eof sets RunFlags.AbortFlag (none clears it); the
// routine still returns, a read giving an empty line. Reading past the end is no error: it gives
// empty lines. A file opened with Rewrite is written to a temporary file and replaces the
// old one only at a successful Close; after any write error, or Discard, the old file
// stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/line_reader.h"

class TSharedTextFile {
 public:
  enum class Mode { Closed, Read, Write };

  // Closes a file still open first.
  void Assign(std::string_view name);
  const std::string& Name() const { return name_; }

  int Reset();
  int Rewrite();
  int Append();  // grows the file in place
  // Writes an existing device (a printer port) in place; Rewrite refuses devices.
  int RewriteDevice();
  // Delivers a written file; 0 or an errno value. A failure also sets AbortFlag.
  int Close();
  // Closes without delivering a written file.
  void Discard();

  Mode OpenMode() const { return mode_; }
  bool IsOpen() const { return mode_ != Mode::Closed; }
  // True at the end of a file read (and for a file not open for reading).
  bool Eof();

  // Used by the line routines: one line without its end / bytes as they are. Errors set
  // AbortFlag.
  void GetLine(std::string& line);
  void Put(std::string_view bytes);
  void Flush();
  // errno of the first failed write of the file being written, 0 when none.
  int WriteError() const { return writer_.Error(); }

 private:
  std::string name_;
  Mode mode_ = Mode::Closed;
  LineReader reader_;
  AtomicFileWriter writer_;
};

extern TSharedTextFile SharedTextFile;

void ReadLine(std::string& s);
// The first character of a line; an empty line leaves c unchanged.
void ReadCharLine(char& c);
void ReadIntLine(std::int32_t& i);
// A line that is no number in 0..65535 gives 0.
void ReadWordLine(std::uint16_t& w);
// ',' or '.' as decimal mark; a line that is no number gives 0.
void ReadExtLine(long double& x);
void ReadDoubleLine(double& x);
// True only for "TRUE" (any case, nothing around it); unchanged when AbortFlag is set after
// the read.
void ReadBoolLine(bool& b);
void ReadBoolLine(std::uint8_t& b);
// False only for "FALSE" (any case).
void ReadBoolLineDefTrue(bool& b);
void ReadBoolLineDefTrue(std::uint8_t& b);
// Splits a line "a|b|c|d|" at its first four '|'; with fewer, a to d keep their values.
void ReadFields4(std::string& a, std::string& b, std::string& c, std::string& d);

void WriteLine(std::string_view s);
void WriteStrLine(std::string_view s);
// Whole numbers below 1 as FmtReal ("0", "-3"), all others FmtRealD(7, x): the decimals
// setting and the decimal mark act on the text.
void WriteRealLine(long double x);
void WriteIntLine(std::int32_t i);
void WriteBoolLine(bool b);
void WriteFields4(std::string_view a, std::string_view b, std::string_view c, std::string_view d);
void WriteFields6(std::string_view a, std::string_view b, std::string_view c, std::string_view d,
                  std::string_view e, std::string_view f);
// Without a line end, flushed at once.
void WriteText(std::string_view s);
