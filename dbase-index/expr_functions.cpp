/*
 * Carries out the operator and function opcodes of a compiled expression on the machine's value
 * stack. RunOperation takes one instruction, pops its operands (the last pushed comes off first)
 * and pushes one result, whose type follows from the opcode. Popped texts are views into the work
 * pool that the next push ends, so composed results are gathered in a TextBuilder and pushed from
 * there. A zero divisor or a NaN is reported through EngineError and replaced by a plain number,
 * which keeps the stack balanced for the instructions that follow.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "dbase-index/expr_machine.h"
#include "dbase-index/tzkeyutil.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_str.h"
#include "dbase/tzcalendar.h"
#include "dbase/tzdate.h"
#include "dbase/work_area.h"

namespace tz {
namespace {

// Finite, so it passes Checked: 5/0 yields 1.0E250 after the error, not infinity.
constexpr double kDivisionByZeroResult = 1.0E250;

// Only reports. The caller must still push a result: the division operator pushes
// kDivisionByZeroResult, MOD pushes 0.
void DivisionByZero() { EngineError(358, "Auswertungsfehler: Division durch 0 [Evaluate/Engine]"); }

// A NaN never leaves an operation: it is reported and becomes 0, so no key or filter sees it.
double Checked(double v, const char* op) {
  // Infinity passes unchanged; only NaN is replaced, such as the result of (-8) ** 0.5.
  if (!std::isnan(v)) return v;
  EngineError(358, std::string("Auswertungsfehler: ungültiges Ergebnis von "_l1) + op +
                       " [Evaluate/Engine]");
  return 0;
}

// The whole part of a count, length, position or decimals argument, cut toward zero and
// kept within a range no text can exceed, so no NaN, infinity or huge value is cast.
long Whole(double v) {
  // Tested before the clamp, which would hand a NaN through to the integer cast.
  if (std::isnan(v)) return 0;
  // 2.9 becomes 2, -2.9 becomes -2 and 1e12 becomes 1000000000.
  return static_cast<long>(std::trunc(std::clamp(v, -1.0e9, 1.0e9)));
}

// Builds a character result of at most kMaxText characters.
class TextBuilder {
 public:
  // Text beyond the limit is dropped silently. The subtraction cannot wrap, because length_ never
  // exceeds kMaxText.
  void Append(std::string_view s) {
    const std::size_t n = std::min(s.size(), kMaxText - length_);
    std::memcpy(buffer_ + length_, s.data(), n);
    length_ += n;
  }
  void AppendChar(char c, std::size_t count) {
    const std::size_t n = std::min(count, kMaxText - length_);
    std::memset(buffer_ + length_, c, n);
    length_ += n;
  }
  // Points into this builder, so it must be pushed while the builder is still alive.
  std::string_view View() const { return {buffer_, length_}; }

 private:
  // Left uninitialised and without a terminating zero; only the first length_ bytes mean anything.
  char buffer_[kMaxText + 1];
  std::size_t length_ = 0;
};

// Whole texts, unsigned byte by byte; a proper prefix is the smaller.
int CompareTexts(std::string_view a, std::string_view b) {
  // memcmp decides over the common length first, then the sizes do: "AB" against "ABC" gives -1,
  // "B" against "ABC" gives 1.
  const std::size_t n = std::min(a.size(), b.size());
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Whether a comparison opcode (of any operand type) holds for a three-way result.
bool ComparisonHolds(int opcode, int cmp) {
  // The default branch serves the three >= opcodes. A new comparison opcode without its own case
  // would be taken for >=.
  switch (opcode) {
    case kOpEqNN:
    case kOpEqDD:
    case kOpEqCC:
      return cmp == 0;
    case kOpGtNN:
    case kOpGtDD:
    case kOpGtCC:
      return cmp > 0;
    case kOpLtNN:
    case kOpLtDD:
    case kOpLtCC:
      return cmp < 0;
    case kOpNeNN:
    case kOpNeDD:
    case kOpNeCC:
      return cmp != 0;
    case kOpLeNN:
    case kOpLeDD:
    case kOpLeCC:
      return cmp <= 0;
    default:
      return cmp >= 0;
  }
}

// A date's calendar parts; nothing for the blank date and outside the calendar.
bool DateParts(double day, CalendarDate& out) {
  // On false, out is left untouched, so callers must test the result before using the parts.
  const auto d = DayNumberToDate(day);
  if (!d) return false;
  out = *d;
  return true;
}

// The date text with a four-digit year in the current DateFormat, so the date library's
// name functions see the real year whatever the century setting.
std::string FullYearDateText(double day) {
  // The setting is global and also shapes the text DTOC produces, so the saved value goes back
  // before returning.
  const std::uint8_t century = DbfEngineConfig.CenturyOn;
  DbfEngineConfig.CenturyOn = 1;
  std::string t = DayNumberToDateText(day);
  DbfEngineConfig.CenturyOn = century;
  return t;
}

// Half away from zero on the decimal value, as the value is written.
double RoundDecimal(double x, long n) {
  // Rounds by way of the decimal text: format with n decimals, then read the text back. Infinity
  // and NaN have no such text and return as they are. A negative n counts as 0, so ROUND(1234.4,
  // -2) gives 1234.
  if (!std::isfinite(x)) return x;
  n = std::clamp(n, 0L, 30L);
  const std::string s = FormatFixed(x, static_cast<int>(n));
  return ReadDecimal(s);
}

// STR with one to three arguments. They come off in reverse, and args tells how many were pushed;
// popping another number of them would shift every value below. Missing ones default to length 10
// and 0 decimals. STR(3.14159, 6, 2) formats "3.14" and puts two blanks before it.
void Str(ExprMachine& m, int args) {
  long dec = 0;
  long len = 10;
  if (args >= 3) dec = Whole(m.PopNumber());
  if (args >= 2) len = Whole(m.PopNumber());
  const double x = m.PopNumber();
  // Checked only after all arguments are off the stack, so this early return leaves it balanced
  // too.
  if (len <= 0) {
    m.PushText("", 0);
    return;
  }
  const std::size_t width = static_cast<std::size_t>(std::min<long>(len, kMaxText));
  dec = std::max(dec, 0L);
  TextBuilder out;
  // Anything wider than the field gives asterisks; decide that before formatting huge
  // values or decimals.
  if (!std::isfinite(x) || std::fabs(x) >= 1e255 || static_cast<std::size_t>(dec) >= width) {
    // Decimals that fill the whole width leave no room for a digit before them: STR(1, 3, 3) gives
    // three asterisks.
    out.AppendChar('*', width);
  } else {
    const std::string s = FormatFixed(x, static_cast<int>(dec));
    // The width is known only after formatting: 12345 in a field of 3 ends up here.
    if (s.size() > width) {
      out.AppendChar('*', width);
    } else {
      out.AppendChar(' ', width - s.size());
      out.Append(s);
    }
  }
  m.PushText(out.View());
}

// STUFF(text, position, count, replacement), with positions from 1. A position below 1 puts the
// replacement in front and one past the end puts it behind, both deleting nothing. STUFF("ABCDEF",
// 3, 2, "xy") keeps "AB", skips two characters and gives "ABxyEF".
void Stuff(ExprMachine& m) {
  char r[kMaxText + 1];
  const std::string_view rv = m.PopText();
  const std::size_t rn = rv.size();
  std::memcpy(r, rv.data(), rn);
  const long k = Whole(m.PopNumber());
  const long p = Whole(m.PopNumber());
  const std::string_view s = m.PopText();
  const long len = static_cast<long>(s.size());
  TextBuilder out;
  if (p < 1) {
    out.Append({r, rn});
    out.Append(s);
  } else if (p > len) {
    out.Append(s);
    out.Append({r, rn});
  } else {
    // Limits the deletion to what lies from p to the end, so the later substr never starts past
    // the text. A negative count deletes nothing.
    const long del = std::clamp(k, 0L, len - p + 1);
    out.Append(s.substr(0, static_cast<std::size_t>(p - 1)));
    out.Append({r, rn});
    out.Append(s.substr(static_cast<std::size_t>(p - 1 + del)));
  }
  m.PushText(out.View());
}

// In the code page of the current area's table, whose fields the expression reads.
void CaseMap(ExprMachine& m, char (*map)(char, CodePage)) {
  // Maps one character to one character, so the length stays. The machine cuts texts to kMaxText
  // when they are pushed, so the popped one fits buf.
  const std::string_view s = m.PopText();
  const CodePage cp = CurrentCodePage();
  char buf[kMaxText + 1];
  for (std::size_t i = 0; i < s.size(); ++i) buf[i] = map(s[i], cp);
  m.PushText(buf, s.size());
}

}  // namespace

// Each opcode handled here pushes exactly one value after taking its operands. Because the right
// operand was pushed last, it is popped first, as b, and the left one second, as a; swapping them
// would turn 7 - 2 into 2 - 7.
void RunOperation(ExprMachine& m, const CodeInstruction& c) {
  switch (c.Opcode) {
    // Arithmetic.
    case kOpAddNN:
    case kOpAddND:
    case kOpAddDN:
    case kOpSubNN:
    case kOpSubDN:
    case kOpSubDD:
    case kOpMulNN:
    case kOpDivNN:
    case kOpPowNN: {
      const double b = m.PopNumber();
      const double a = m.PopNumber();
      double r = 0;
      const char* op = "+";
      switch (c.Opcode) {
        case kOpAddNN:
        case kOpAddND:
        case kOpAddDN:
          r = a + b;
          break;
        case kOpSubNN:
        case kOpSubDN:
        case kOpSubDD:
          r = a - b;
          op = "-";
          break;
        case kOpMulNN:
          r = a * b;
          op = "*";
          break;
        case kOpDivNN:
          op = "/";
          // Caught before dividing, since 0/0 would otherwise reach Checked as a NaN and be
          // reported as an invalid result.
          if (b == 0) {
            DivisionByZero();
            r = kDivisionByZeroResult;
          } else {
            r = a / b;
          }
          break;
        default:
          r = std::pow(a, b);
          op = "** or ^";
          break;
      }
      r = Checked(r, op);
      // A date plus or minus a number stays a date, while date minus date is a plain number of
      // days.
      if (c.Opcode == kOpAddND || c.Opcode == kOpAddDN || c.Opcode == kOpSubDN)
        m.PushDate(r);
      else
        m.PushNumber(r);
      break;
    }
    case kOpNeg:
      m.PushNumber(-m.PopNumber());
      break;

    // Character operators.
    case kOpAddCC:
    case kOpSubCC: {
      const std::string_view b = m.PopText();
      const std::string_view a = m.PopText();
      // Both views lie in the pool that PushText writes to, so the joined text is built outside
      // it.
      TextBuilder out;
      if (c.Opcode == kOpAddCC) {
        out.Append(a);
        out.Append(b);
      } else {
        // The left text's trailing blanks move to the end.
        const std::size_t keep = a.find_last_not_of(' ') == std::string_view::npos
                                     ? 0
                                     : a.find_last_not_of(' ') + 1;
        // "AB  " minus "C" gives "ABC  ": the length is the same as with plus. An all-blank left
        // text has keep 0 and moves over whole.
        out.Append(a.substr(0, keep));
        out.Append(b);
        out.AppendChar(' ', a.size() - keep);
      }
      m.PushText(out.View());
      break;
    }
    case kOpEqCC: {
      const std::string_view b = m.PopText();
      const std::string_view a = m.PopText();
      // Compares only as far as the right text goes: "Smith" = "Smi" holds, "Smi" = "Smith" does
      // not. An empty right text equals nothing, not even an empty left one.
      m.PushLogic(!b.empty() && a.substr(0, b.size()) == b);
      break;
    }
    case kOpExactCC: {
      const std::string_view b = m.PopText();
      const std::string_view a = m.PopText();
      // Length counts here, trailing blanks included: "AB" == "AB " is false.
      m.PushLogic(a == b);
      break;
    }
    case kOpInCC: {
      const std::string_view b = m.PopText();
      const std::string_view a = m.PopText();
      // find would locate an empty text at position 0, so that case is excluded first.
      m.PushLogic(!a.empty() && b.find(a) != std::string_view::npos);
      break;
    }
    case kOpGtCC:
    case kOpLtCC:
    case kOpNeCC:
    case kOpLeCC:
    case kOpGeCC: {
      const std::string_view b = m.PopText();
      const std::string_view a = m.PopText();
      // Works on whole texts, unlike the prefix test of =. For "Smith" and "Smi" both = and #
      // therefore hold.
      m.PushLogic(ComparisonHolds(c.Opcode, CompareTexts(a, b)));
      break;
    }

    // Numeric and date comparisons, exact.
    case kOpEqNN:
    case kOpEqDD:
    case kOpGtNN:
    case kOpGtDD:
    case kOpLtNN:
    case kOpLtDD:
    case kOpNeNN:
    case kOpNeDD:
    case kOpLeNN:
    case kOpLeDD:
    case kOpGeNN:
    case kOpGeDD: {
      const double b = m.PopNumber();
      const double a = m.PopNumber();
      m.PushLogic(ComparisonHolds(c.Opcode, CompareNumbers(a, b)));
      break;
    }
    case kOpEqLL:
    case kOpNeLL:
    case kOpOr:
    case kOpAnd: {
      // Both sides have been evaluated by now, so .AND. and .OR. do not skip the right one.
      const bool b = m.PopLogic();
      const bool a = m.PopLogic();
      bool r = false;
      switch (c.Opcode) {
        case kOpEqLL:
          r = a == b;
          break;
        case kOpNeLL:
          r = a != b;
          break;
        case kOpOr:
          r = a || b;
          break;
        default:
          r = a && b;
          break;
      }
      m.PushLogic(r);
      break;
    }
    case kOpNot:
      m.PushLogic(!m.PopLogic());
      break;

    // Functions.
    case kFnAbs:
      m.PushNumber(std::fabs(m.PopNumber()));
      break;
    case kFnAsc: {
      const std::string_view s = m.PopText();
      // The cast keeps characters above 127 positive: byte 0xE4 gives 228, not -28.
      m.PushNumber(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
      break;
    }
    case kFnAt: {
      const std::string_view t = m.PopText();
      const std::string_view s = m.PopText();
      // The text sought was pushed first, the one searched last. Positions count from 1, so
      // AT("C", "ABC") is 3; 0 means not found or nothing to look for.
      const std::size_t p = s.empty() ? std::string_view::npos : t.find(s);
      m.PushNumber(p == std::string_view::npos ? 0 : static_cast<double>(p + 1));
      break;
    }
    case kFnCdow:
    case kFnCmonth: {
      const double d = m.PopNumber();
      const std::string t = FullYearDateText(d);
      const std::string name = c.Opcode == kFnCdow ? CDOW(t) : CMONTH(t);
      m.PushText(name);
      break;
    }
    case kFnChr: {
      const long n = Whole(m.PopNumber());
      // Keeps the low byte: 321 gives 65, "A". Code 0 becomes the empty text, because results are
      // zero-terminated.
      const char ch = static_cast<char>(static_cast<unsigned long>(n) & 0xFF);
      m.PushText(&ch, ch == '\0' ? 0 : 1);
      break;
    }
    case kFnCtod: {
      const std::string_view s = m.PopText();
      m.PushDate(DateTextToDayNumber(s.substr(0, 10)));
      break;
    }
    case kFnDate: {
      const TodayDate t = GetDate();
      m.PushDate(DateToDayNumber(t.Year, t.Month, t.Day));
      break;
    }
    case kFnDay:
    case kFnMonth:
    case kFnYear: {
      CalendarDate d{};
      const bool ok = DateParts(m.PopNumber(), d);
      // A blank or impossible date gives 0 for all three functions.
      const int v = !ok ? 0 : (c.Opcode == kFnDay ? d.Day : (c.Opcode == kFnMonth ? d.Month : d.Year));
      m.PushNumber(v);
      break;
    }
    case kFnDow:
      m.PushNumber(DayNumberToDow(m.PopNumber()));
      break;
    case kFnDeleted: {
      const WorkArea* a = Current();
      // The record's first byte is its deletion flag. Without an open area or a loaded record the
      // answer is false.
      m.PushLogic(a != nullptr && !a->RecordBuffer.empty() && a->RecordBuffer[0] == '*');
      break;
    }
    case kFnDtoc:
      m.PushText(DayNumberToDateText(m.PopNumber()));
      break;
    case kFnDtos:
      m.PushText(DayNumberToDtos(m.PopNumber()));
      break;
    case kFnIif: {
      const std::string_view b = m.PopText();
      const std::string_view a = m.PopText();
      // Both texts were evaluated before the condition is looked at, so an error in the branch not
      // chosen has still been reported.
      const bool cond = m.PopLogic();
      m.PushText(cond ? a : b);
      break;
    }
    case kFnInt:
      m.PushNumber(std::trunc(m.PopNumber()));
      break;
    case kFnLeft: {
      const long n = Whole(m.PopNumber());
      const std::string_view s = m.PopText();
      // A count beyond the length returns the whole text; zero or less returns none.
      m.PushText(n <= 0 ? std::string_view() : s.substr(0, static_cast<std::size_t>(n)));
      break;
    }
    case kFnRight: {
      const long n = Whole(m.PopNumber());
      const std::string_view s = m.PopText();
      // Differs from LEFT for negative counts: RIGHT then returns the whole text, and only 0 gives
      // the empty one.
      if (n == 0)
        m.PushText("", 0);
      else if (n < 0 || static_cast<std::size_t>(n) >= s.size())
        m.PushText(s);
      else
        m.PushText(s.substr(s.size() - static_cast<std::size_t>(n)));
      break;
    }
    case kFnLen:
      m.PushNumber(static_cast<double>(m.PopText().size()));
      break;
    case kFnLower:
      CaseMap(m, LowCaseChar);
      break;
    case kFnUpper:
      CaseMap(m, UpCaseChar);
      break;
    case kFnLtrim: {
      const std::string_view s = m.PopText();
      // An all-blank text finds nothing and becomes empty. Only blanks are trimmed, not tabs.
      const std::size_t p = s.find_first_not_of(' ');
      m.PushText(p == std::string_view::npos ? std::string_view() : s.substr(p));
      break;
    }
    case kFnRtrim:
    case kFnTrim: {
      const std::string_view s = m.PopText();
      const std::size_t p = s.find_last_not_of(' ');
      m.PushText(p == std::string_view::npos ? std::string_view() : s.substr(0, p + 1));
      break;
    }
    case kFnMax:
    case kFnMin: {
      // The type has to be read before the pops, which take the value off the stack.
      const bool date = m.Top() != nullptr && m.Top()->Type == kTypeD;
      const double b = m.PopNumber();
      const double a = m.PopNumber();
      const double r = c.Opcode == kFnMax ? (a > b ? a : b) : (a < b ? a : b);
      if (date)
        m.PushDate(r);
      else
        m.PushNumber(r);
      break;
    }
    case kFnMod: {
      // Both operands lose their fraction first, so MOD(7.9, 3) is 1 and a divisor of 0.5 counts
      // as zero. The result takes the sign of the dividend: MOD(-7, 3) is -1.
      const double b = std::trunc(m.PopNumber());
      const double a = std::trunc(m.PopNumber());
      if (b == 0) {
        DivisionByZero();
        m.PushNumber(0);
      } else {
        m.PushNumber(Checked(std::fmod(a, b), "MOD"));
      }
      break;
    }
    case kFnRecno: {
      const WorkArea* a = Current();
      m.PushNumber(a ? a->CurrentRecord : 0);
      break;
    }
    case kFnReplicate: {
      const long n = Whole(m.PopNumber());
      const std::string_view s = m.PopText();
      char unit[kMaxText + 1];
      std::memcpy(unit, s.data(), s.size());
      TextBuilder out;
      // An empty unit would never fill the builder and the loop would run all n times, up to a
      // billion, so it is skipped. The last copy may be cut at the limit.
      if (!s.empty())
        for (long i = 0; i < n && out.View().size() < kMaxText; ++i) out.Append({unit, s.size()});
      m.PushText(out.View());
      break;
    }
    case kFnRound: {
      const long n = Whole(m.PopNumber());
      m.PushNumber(RoundDecimal(m.PopNumber(), n));
      break;
    }
    case kFnSoundex:
      m.PushText(SoundexKey(m.PopText()));
      break;
    case kFnSpace: {
      const long n = Whole(m.PopNumber());
      TextBuilder out;
      if (n > 0) out.AppendChar(' ', static_cast<std::size_t>(n));
      m.PushText(out.View());
      break;
    }
    case kFnStr:
      // Passes on the argument count, as STR has optional arguments.
      Str(m, c.ArgCount);
      break;
    case kFnStuff:
      Stuff(m);
      break;
    case kFnSubstr: {
      const long k = Whole(m.PopNumber());
      // A start below 1 moves to 1 without shortening the count: SUBSTR("ABCDE", -2, 3) gives
      // "ABC".
      const long p = std::max(Whole(m.PopNumber()), 1L);
      const std::string_view s = m.PopText();
      // The test on k comes before its cast, which would turn a negative count into a huge one.
      if (k <= 0 || static_cast<std::size_t>(p) > s.size())
        m.PushText("", 0);
      else
        m.PushText(s.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(k)));
      break;
    }
    case kFnVal:
      // Trailing blanks and control characters go first; leading blanks are skipped.
      m.PushNumber(ReadDecimal(RTrim(m.PopText())));
      break;
    default:
      // An opcode without a case leaves the stack as it was.
      break;
  }
}

}  // namespace tz
