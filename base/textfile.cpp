#include "base/textfile.h"

#include <cerrno>
#include <cmath>
#include <limits>

#include "base/numfmt.h"
#include "base/shared_state.h"
#include "base/strutil.h"

TSharedTextFile SharedTextFile;

namespace {

void SetAbort() { RunFlags.AbortFlag = 1; }

}  // namespace

void TSharedTextFile::Assign(std::string_view name) {
  if (IsOpen()) Close();
  name_.assign(name);
}

int TSharedTextFile::Reset() {
  if (IsOpen()) Close();
  const int err = reader_.Open(name_);
  if (err == 0) mode_ = Mode::Read;
  return err;
}

int TSharedTextFile::Rewrite() {
  if (IsOpen()) Close();
  if (!writer_.Open(name_)) return writer_.Error();
  mode_ = Mode::Write;
  return 0;
}

int TSharedTextFile::RewriteDevice() {
  if (IsOpen()) Close();
  if (!writer_.OpenDevice(name_)) return writer_.Error();
  mode_ = Mode::Write;
  return 0;
}

int TSharedTextFile::Append() {
  if (IsOpen()) Close();
  if (!writer_.OpenAppend(name_)) return writer_.Error();
  mode_ = Mode::Write;
  return 0;
}

int TSharedTextFile::Close() {
  const Mode was = mode_;
  mode_ = Mode::Closed;
  if (was == Mode::Read) {
    reader_.Close();
    return 0;
  }
  if (was != Mode::Write) return 0;
  if (writer_.Commit()) return 0;
  SetAbort();
  return writer_.Error();
}

void TSharedTextFile::Discard() {
  if (mode_ == Mode::Write) writer_.Discard();
  if (mode_ == Mode::Read) reader_.Close();
  mode_ = Mode::Closed;
}

bool TSharedTextFile::Eof() {
  if (mode_ != Mode::Read) return true;
  const bool end = reader_.Eof();
  if (end && reader_.Error() != 0) SetAbort();
  return end;
}

void TSharedTextFile::GetLine(std::string& line) {
  line.clear();
  if (mode_ != Mode::Read) {
    SetAbort();
    return;
  }
  if (!reader_.ReadLine(line) && reader_.Error() != 0) SetAbort();
}

void TSharedTextFile::Put(std::string_view bytes) {
  if (mode_ != Mode::Write || !writer_.Write(bytes)) SetAbort();
}

void TSharedTextFile::Flush() {
  if (mode_ != Mode::Write || !writer_.Flush()) SetAbort();
}

void ReadLine(std::string& s) { SharedTextFile.GetLine(s); }

void ReadCharLine(char& c) {
  std::string line;
  ReadLine(line);
  if (!line.empty()) c = line[0];
}

void ReadIntLine(std::int32_t& i) {
  std::string line;
  ReadLine(line);
  i = StrToIntOrZero(line);
}

void ReadWordLine(std::uint16_t& w) {
  std::string line;
  ReadLine(line);
  const std::int32_t v = StrToIntOrZero(line);
  w = v >= 0 && v <= 65535 ? static_cast<std::uint16_t>(v) : 0;
}

void ReadExtLine(long double& x) {
  std::string line;
  ReadLine(line);
  CommaToDot(line);
  x = StrToRealOrZero(line);
}

void ReadDoubleLine(double& x) {
  long double v;
  ReadExtLine(v);
  // A value the double cannot hold is no number for it.
  x = std::fabs(v) <= std::numeric_limits<double>::max() ? static_cast<double>(v) : 0;
}

namespace {

// The line in capitals; false when the read left AbortFlag set.
bool ReadBoolText(std::string& upper) {
  std::string line;
  ReadLine(line);
  upper = UpperStr(line);
  return RunFlags.AbortFlag == 0;
}

}  // namespace

void ReadBoolLine(bool& b) {
  std::string u;
  if (ReadBoolText(u)) b = u == "TRUE";
}

void ReadBoolLine(std::uint8_t& b) {
  std::string u;
  if (ReadBoolText(u)) b = u == "TRUE" ? 1 : 0;
}

void ReadBoolLineDefTrue(bool& b) {
  std::string u;
  if (ReadBoolText(u)) b = u != "FALSE";
}

void ReadBoolLineDefTrue(std::uint8_t& b) {
  std::string u;
  if (ReadBoolText(u)) b = u != "FALSE" ? 1 : 0;
}

void ReadFields4(std::string& a, std::string& b, std::string& c, std::string& d) {
  std::string line;
  ReadLine(line);
  std::string_view rest = line;
  std::string_view f[4];
  for (auto& field : f) {
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return;
    field = rest.substr(0, bar);
    rest.remove_prefix(bar + 1);
  }
  a = f[0];
  b = f[1];
  c = f[2];
  d = f[3];
}

void WriteLine(std::string_view s) {
  SharedTextFile.Put(s);
  SharedTextFile.Put("\n");
}

void WriteStrLine(std::string_view s) { WriteLine(s); }

void WriteRealLine(long double x) {
  const bool whole_below_one = x < 1 && std::fabs(x - std::round(x)) < 1e-10L;
  WriteLine(whole_below_one ? FmtReal(x) : FmtRealD(7, x));
}

void WriteIntLine(std::int32_t i) { WriteLine(IntStr(i)); }

void WriteBoolLine(bool b) { WriteLine(b ? "TRUE" : "FALSE"); }

void WriteFields4(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  std::string line;
  for (std::string_view f : {a, b, c, d}) (line += f) += '|';
  WriteLine(line);
}

void WriteFields6(std::string_view a, std::string_view b, std::string_view c, std::string_view d,
                  std::string_view e, std::string_view f) {
  std::string line;
  for (std::string_view x : {a, b, c, d, e, f}) (line += x) += '|';
  WriteLine(line);
}

void WriteText(std::string_view s) {
  SharedTextFile.Put(s);
  SharedTextFile.Flush();
}
