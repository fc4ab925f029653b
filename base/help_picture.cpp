/*
 * Reads a plotter file byte by byte and turns its commands into calls on the help drawing device.
 * PlotHpglFile takes two letters at a time and hands them to the interpreter, whose handlers read
 * their own parameters from the same stream. Pen position, character size and direction live in
 * HelpPictureState, so a command builds on the ones before it. EndOfCommand tells a handler to
 * stop reading, and AbortFlag tells the main loop that the file ended inside a command.
 */
#include "base/help_picture.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/geometry2d.h"
#include "base/help_device.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/shared_state.h"

THelpPictureState HelpPictureState;

namespace {

constexpr long double kUnit = 0.025L;  // millimetres per plotter unit
constexpr int kEtx = 3;
// Longer parameters are consumed but not kept: no plotter number needs more.
constexpr std::size_t kMaxParamLength = 64;
constexpr std::size_t kMaxLabelLength = 255;
// Encoded numbers keep at most this many bits; further digits are read and dropped.
constexpr int kMaxShift = 54;
// Parameters beyond this (25 km in plotter units) are held at it.
constexpr long double kMaxParam = 1e9L;

THelpPictureState& S = HelpPictureState;

bool IsLineSpace(int c) { return c == ' ' || c == '\r' || c == '\n'; }
int Upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Owns the file handle; copying is deleted because two owners would close it twice. Raw passes the
// handle straight to fgetc, so IsOpen must be checked before the first read.
class PlotFile {
 public:
  explicit PlotFile(const std::string& name) : f_(std::fopen(name.c_str(), "rb")) {}
  ~PlotFile() {
    if (f_) std::fclose(f_);
  }
  PlotFile(const PlotFile&) = delete;
  PlotFile& operator=(const PlotFile&) = delete;
  bool IsOpen() const { return f_ != nullptr; }
  bool AtEnd() const { return at_end_; }

  // The next byte, -1 at the end of the file (a read error ends it too).
  int Raw() {
    if (at_end_) return -1;
    const int c = std::fgetc(f_);
    if (c == EOF) {
      at_end_ = true;
      return -1;
    }
    if (S.CharsRead < std::numeric_limits<std::int32_t>::max()) ++S.CharsRead;
    return c;
  }
  // The next byte that is not a blank or a line end.
  int Next() {
    int c = Raw();
    while (IsLineSpace(c)) c = Raw();
    return c;
  }

 private:
  std::FILE* f_;
  bool at_end_ = false;
};

class Interpreter {
 public:
  explicit Interpreter(PlotFile& f) : f_(f) {}

  void Execute(int c1, int c2) {
    const int a = Upper(c1), b = Upper(c2);
    if (a == 'P' && b == 'U') {
      S.PenDown = 0;
      Pairs();
    } else if (a == 'P' && b == 'D') {
      S.PenDown = 1;
      Pairs();
    } else if (a == 'P' && b == 'A') {
      Pairs();
    } else if (a == 'S' && b == 'P') {
      S.Pen = static_cast<std::uint8_t>(IntParam() & 0xFF);
    } else if (a == 'C' && b == 'I') {
      Circle();
    } else if (a == 'S' && b == 'I') {
      S.CharWidth = RealParam();
      S.CharHeight = Ended() ? 0 : RealParam();
    } else if (a == 'D' && b == 'I') {
      S.DirRun = RealParam();
      S.DirRise = Ended() ? 0 : RealParam();
    } else if (a == 'L' && b == 'B') {
      Label();
    } else if (a == 'A' && b == 'A') {
      ArcAbsolute();
    } else if (a == 'P' && b == 'E') {
      EncodedPolyline();
    } else if (a == 'C' && b == 'S') {
      S.CharSet = CoordParam();
    } else {
      // Outside the subset, stray numbers and escape sequences: up to the ';'.
      SkipToSemicolon();
    }
  }

 private:
  // Guards optional parameters: once the ';' is read, another Param call would eat the start of
  // the next command. With "SI0.3;" the width becomes 0.3 and the height 0.
  bool Ended() const { return S.EndOfCommand || f_.AtEnd(); }

  void EndOfFileInCommand() { RunFlags.AbortFlag = 1; }

  void SkipToSemicolon() {
    for (int c = f_.Raw(); c >= 0; c = f_.Raw())
      if (c == ';') {
        S.EndOfCommand = 1;
        return;
      }
  }

  // Characters up to and including the next ',' or ';'; blanks and line ends skipped.
  std::string Param(bool skip_p_and_a) {
    std::string text;
    for (;;) {
      const int c = f_.Next();
      if (c < 0) {
        EndOfFileInCommand();
        return text;
      }
      if (c == ',') return text;
      if (c == ';') {
        S.EndOfCommand = 1;
        return text;
      }
      // Lets a pen command run into a PA without a ';': "PUPA400,800;" raises the pen, then reads
      // 400 and 800.
      if (skip_p_and_a && (c == 'P' || c == 'A')) continue;
      if (text.size() < kMaxParamLength) text += static_cast<char>(c);
    }
  }

  static long double Real(const std::string& text) {
    const long double v = text.empty() ? 0 : StrToRealOrZero(text);
    if (!std::isfinite(v)) return 0;
    return v > kMaxParam ? kMaxParam : v < -kMaxParam ? -kMaxParam : v;
  }
  std::int32_t IntParam() {
    const std::string text = Param(false);
    return text.empty() ? 1 : StrToIntOrZero(text);
  }
  long double CoordParam() { return Real(Param(true)); }
  long double RealParam() { return Real(Param(false)); }

  void MoveTo(long double x, long double y) {
    if (S.PenDown) {
      HelpDevice().SetColor(PenColour(S.Pen));
      HelpDevice().Line(S.PenX, S.PenY, x, y);
    }
    S.PenX = x;
    S.PenY = y;
  }

  void Pairs() {
    for (;;) {
      const long double x = CoordParam();
      // "PU;" gives an empty x and ends here, so only the pen state changes; a lone x without a y
      // is dropped as well. "PA400,800;" goes on and moves to 10, 20 mm.
      if (Ended()) return;
      const long double y = CoordParam();
      MoveTo(x * kUnit, y * kUnit);
      if (Ended()) return;
    }
  }

  void Circle() {
    // A second parameter (the chord angle) is left to be read as the next command.
    const long double r = std::fabs(CoordParam()) * kUnit;
    HelpDevice().SetColor(PenColour(S.Pen));
    HelpDevice().Circle(S.PenX, S.PenY, r);
  }

  void Label() {
    std::string text;
    for (;;) {
      // Raw, because blanks belong to the label; a ';' is text here too, since ETX ends it.
      const int c = f_.Raw();
      if (c < 0) {
        EndOfFileInCommand();
        break;
      }
      if (c == kEtx) {
        S.EndOfCommand = 1;
        break;
      }
      if (c == '\r' || c == '\n') continue;
      // With character set 3 a '}' changes the letter before it: "Za}hne" becomes Z, byte 0x84, h,
      // n, e. With nothing before it the '}' is dropped.
      if (c == '}' && S.CharSet == 3) {
        if (!text.empty() && text.size() <= kMaxLabelLength) text.back() = Umlaut(text.back());
        continue;
      }
      // An over-long label is cut; the rest is read up to its end.
      if (text.size() < kMaxLabelLength) text += static_cast<char>(c);
    }
    HelpDevice().SetColor(PenColour(S.Pen));
    HelpDevice().SetTextStyle(2, RadToDegree(ArcTanXY(S.DirRun, S.DirRise)), S.CharHeight * 10,
                              S.CharWidth * 10);
    HelpDevice().SetTextJustify(0, 0);
    HelpDevice().OutTextXY(text, S.PenX, S.PenY);
  }

  static char Umlaut(char c) {
    switch (c) {
      case 'A':
        return '\x8E';
      case 'O':
        return '\x99';
      case 'U':
        return '\x9A';
      case 'a':
        return '\x84';
      case 'o':
        return '\x94';
      case 'u':
        return '\x81';
      default:
        return c;
    }
  }

  void ArcAbsolute() {
    const long double xc = CoordParam() * kUnit;
    const long double yc = Ended() ? 0 : CoordParam() * kUnit;
    const long double sweep = Ended() ? 0 : RealParam();
    if (S.PenDown) {
      long double ex = 0, ey = 0;
      // The arc starts at the pen, so its radius is the pen's distance from the centre and its end
      // is the pen position turned about it. From 10, 0 mm with centre 0, 0 and sweep 90 the end
      // is 0, 10 mm and the radius 10.
      RotateAbout(S.PenX, S.PenY, xc, yc, DegreeToRad(sweep), ex, ey);
      const long double r = HypotExt(S.PenX - xc, S.PenY - yc);
      const long double start = RadToDegree(ArcTanXY(S.PenX - xc, S.PenY - yc));
      const long double end = RadToDegree(ArcTanXY(ex - xc, ey - yc));
      HelpDevice().SetColor(PenColour(S.Pen));
      // Whole turns come back to the start angle within rounding: a full circle.
      const long double apart = std::fmod(std::fabs(end - start), 360.0L);
      // Rounding can leave the difference just above 0 or just below 360, so both sides are
      // tested.
      if (apart < 1e-9L || apart > 360 - 1e-9L)
        HelpDevice().Circle(xc, yc, r);
      else
        HelpDevice().Arc(xc, yc, start, end, r);
    }
    S.PenX = xc;
    S.PenY = yc;
  }

  // One number of the encoded polyline, starting with c. false when the command or the
  // file ended inside it.
  bool Decode(int c, bool seven_bit, long double& value) {
    // Digits come lowest first, 5 bits each in seven-bit mode and 6 otherwise, and a separate byte
    // range marks the last one. The lowest bit of the sum is the sign, the rest the plotter units.
    // In seven-bit mode bytes 64 and 97 are the digits 1 and 2: n = 1 + 2 * 32 = 65, which is 32
    // units, negative, so -0.8 mm.
    std::uint64_t n = 0;
    int shift = 0;
    for (;; c = f_.Next()) {
      if (c < 0) {
        EndOfFileInCommand();
        return false;
      }
      // A ';' ends the command even inside a number, so a cut number never swallows the
      // commands after it.
      if (c == ';') {
        S.EndOfCommand = 1;
        return false;
      }
      std::uint64_t digit = 0;
      bool last = false, adds = false;
      if (seven_bit) {
        if (c >= 63 && c <= 94) digit = c - 63, adds = true;
        if (c >= 95 && c <= 126) digit = c - 95, adds = last = true;
      } else {
        if (c >= 63 && c <= 126) digit = c - 63, adds = true;
        if (c >= 191 && c <= 254) digit = c - 191, adds = last = true;
      }
      // At shift 54 a 6-bit digit still ends at bit 59, so the sum cannot overflow 64 bits.
      if (adds && shift <= kMaxShift) n += digit << shift;
      if (last) break;
      shift += seven_bit ? 5 : 6;
      if (shift > 1000) shift = 1000;
    }
    const long double half = static_cast<long double>(n >> 1);
    value = (n & 1) ? -half * kUnit : half * kUnit;
    return true;
  }

  void EncodedPolyline() {
    // The pen starts down; '<' lifts it for the next pair only and '=' makes only that pair
    // absolute, while '7' holds to the end of the command. These flag characters all lie below 63,
    // so they cannot be taken for the start of a number.
    S.PenDown = 1;
    bool absolute = false, seven_bit = false;
    for (;;) {
      const int c = f_.Next();
      if (c < 0) {
        EndOfFileInCommand();
        return;
      }
      if (c == ';') {
        S.EndOfCommand = 1;
        return;
      }
      if (c == '=') {
        absolute = true;
      } else if (c == '7') {
        seven_bit = true;
      } else if (c == ':' || c == '>') {
        const int next = f_.Next();
        if (next < 0) {
          EndOfFileInCommand();
          return;
        }
        if (next == ';') {
          S.EndOfCommand = 1;
          return;
        }
        if (c == ':') S.Pen = static_cast<std::uint8_t>(next < 1 ? 1 : next > 15 ? 15 : next);
      } else if (c == '<') {
        S.PenDown = 0;
      } else if (c >= 63 && c <= 254) {
        long double x = 0, y = 0;
        // A false return has already set EndOfCommand or AbortFlag, so the half-read pair is
        // dropped without a move.
        if (!Decode(c, seven_bit, x)) return;
        if (!Decode(f_.Next(), seven_bit, y)) return;
        if (absolute)
          MoveTo(x, y);
        else
          MoveTo(S.PenX + x, S.PenY + y);
        S.PenDown = 1;
        absolute = false;
      }
    }
  }

  PlotFile& f_;
};

}  // namespace

void InitHelpPictures() { HelpPictureState = THelpPictureState{}; }

std::int32_t PenColour(std::uint8_t pen) {
  static constexpr std::int32_t kColours[8] = {0, 12, 14, 10, 11, 9, 13, 15};
  return pen <= 7 ? kColours[pen] : pen;
}

void PlotHpglFile(const std::string& file_name) {
  HelpDevice().SetWaitCursor();
  S.CharsRead = 0;
  RunFlags.AbortFlag = 0;
  HelpDevice().CheckFile(file_name);
  if (RunFlags.AbortFlag) return;
  PlotFile file(file_name);
  if (!file.IsOpen()) {
    RunFlags.AbortFlag = 1;
    return;
  }
  Interpreter interpreter(file);
  for (;;) {
    S.EndOfCommand = 0;
    int c1 = file.Next();
    // Passes over a ';' that the previous command did not read, such as one behind a label's ETX.
    if (c1 == ';') c1 = file.Next();
    if (c1 < 0) break;
    const int c2 = file.Next();
    if (c2 < 0) break;
    interpreter.Execute(c1, c2);
    if (file.AtEnd() || RunFlags.AbortFlag) break;
  }
  // A file cut off inside a command keeps what was drawn and does not count as an abort for the
  // caller.
  RunFlags.AbortFlag = 0;
}
