/*
 * Runs compiled code and returns a pointer to its result. Evaluate looks up the handle, and Run
 * goes through the postfix code once: literals and fields are pushed here, other operations go to
 * RunOperation, and the value on top at the end is the result. A fetch that fails reports an
 * engine error and pushes a blank of the expected type, so later operations still find their
 * operands. Results live inside the CompiledExpression, texts in its pool and other values in its
 * result cells, so the next evaluation of the same expression overwrites them.
 */
#include "dbase-index/expr_eval.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/codepage.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_machine.h"
#include "dbase/engine_error.h"
#include "dbase/tzcalendar.h"
#include "dbase/work_area.h"

namespace tz {

void ExprMachine::PushText(const char* text, std::size_t length) {
  length = std::min<std::size_t>(length, kMaxText);
  const std::uint32_t at = e_.PoolTop;
  // The zero byte counts too: an empty pool of 21 bytes just takes 20 characters. On overflow an
  // entry is pushed all the same, because the following operations rely on the number of values on
  // the stack.
  if (at + length + 1 > e_.Pool.size()) {
    EngineError(354, "Arbeitspool übergelaufen [PARSER/Allocate]"_l1);
    StackValue& v = Push(kTypeC);
    v.Offset = kNoPoolText;
    return;
  }
  char* dest = e_.Pool.data() + at;
  // memmove allows the source to be a text in the pool that overlaps the target.
  if (length > 0) std::memmove(dest, text, length);
  dest[length] = '\0';
  e_.PoolTop = at + static_cast<std::uint32_t>(length) + 1;
  StackValue& v = Push(kTypeC);
  v.Offset = at;
  v.Length = static_cast<std::uint32_t>(length);
}

double ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The sign is taken by hand because from_chars does not accept a leading "+".
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Only a decimal number: from_chars would also take "inf" and "nan".
  if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return 0;
  double v = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  const auto r = std::from_chars(first, last, v, std::chars_format::general);
  // from_chars leaves v unchanged when the number is out of range, so the value is chosen here:
  // 1E-400 gives 0 and 1E400 gives infinity.
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: the exponent's sign tells which.
    const std::string_view rest(first, static_cast<std::size_t>(r.ptr - first));
    const std::size_t e = rest.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-';
    v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (r.ec != std::errc()) {
    v = 0;
  }
  return negative ? -v : v;
}

namespace {

constexpr int kCurrentAreaMark = 33;

std::string_view FieldNameOf(const CompiledExpression& e, const CodeInstruction& c) {
  return static_cast<std::size_t>(c.NameIndex) < e.Literals.size()
             ? std::string_view(e.Literals[c.NameIndex])
             : std::string_view();
}

// An F field counts as numeric and is read like N; the other types need their own letter.
bool TypeMatches(char stored, int fetch_type) {
  switch (fetch_type) {
    case kTypeC:
      return stored == 'C';
    case kTypeN:
      return stored == 'N' || stored == 'F';
    case kTypeL:
      return stored == 'L';
    case kTypeD:
      return stored == 'D';
    default:
      return stored == 'M';
  }
}

void PushBlank(ExprMachine& m, int type, std::size_t length) {
  static const char kBlanks[kMaxText + 1] = {};
  switch (type) {
    case kTypeC: {
      // Blanks of the field's length, written straight into the pool.
      char buffer[kMaxText + 1];
      const std::size_t n = std::min<std::size_t>(length, kMaxText);
      std::memset(buffer, ' ', n);
      m.PushText(buffer, n);
      break;
    }
    case kTypeN:
      m.PushNumber(0);
      break;
    case kTypeL:
      m.PushLogic(false);
      break;
    case kTypeD:
      m.PushDate(0);
      break;
    default:
      m.PushText(kBlanks, 0);
      break;
  }
}

// The memo's lines joined without line ends, cut to kMaxText characters.
void PushMemo(ExprMachine& m, std::int64_t block, int area) {
  char text[kMaxText + 1];
  std::size_t n = 0;
  // Block 0 means that the record has no memo and gives an empty text, as does a missing hook.
  if (MemoHooks.AssignMemo && block != 0) {
    const std::uint8_t saved = CurrentArea;
    // The hook gets no area, so CurrentArea is switched for a named area and restored below, also
    // when the hook fails. The mark 33 leaves it as it is.
    if (area < kCurrentAreaMark) CurrentArea = static_cast<std::uint8_t>(area);
    MemoTextReader reader;
    const std::int32_t b = static_cast<std::int32_t>(
        std::min<std::int64_t>(block < 0 ? -block : block, std::numeric_limits<std::int32_t>::max()));
    if (MemoHooks.AssignMemo(b, reader)) {
      static std::string line;
      while (reader.ReadLine && reader.ReadLine(line)) {
        // Once 255 characters are collected, take is 0; the remaining lines are still read but add
        // nothing.
        const std::size_t take = std::min(line.size(), kMaxText - n);
        std::memcpy(text + n, line.data(), take);
        n += take;
      }
      if (reader.Close) reader.Close();
    }
    CurrentArea = saved;
  }
  m.PushText(text, n);
}

// Reads one field of the area's current record; every fetch first checks that the area
// holds a table and that the field is still the one compiled.
void Fetch(ExprMachine& m, const CodeInstruction& c) {
  const bool aliased = c.Opcode >= kOpFetchAliasC;
  // Both groups of fetch opcodes follow the order of the type codes: opcode 328 gives 331 + (328 -
  // 326) = 333, which is L.
  const int type = kTypeC + (c.Opcode - (aliased ? kOpFetchAliasC : kOpFetchC));
  // Without an alias the area is the one current at evaluation, not the one current when the
  // expression was compiled.
  const int area_no = !aliased || c.Area >= kCurrentAreaMark ? CurrentArea : c.Area;
  const WorkArea* a = area_no >= 1 && area_no <= kAreaCount ? WorkAreas[area_no].get() : nullptr;
  const CompiledExpression& e = m.Expr();
  if (a == nullptr) {
    EngineError(215, "Feld " + std::string(FieldNameOf(e, c)) + ": keine Datenbank im Arbeitsbereich " +
                         std::to_string(area_no) + " [Evaluate]");
    PushBlank(m, type, static_cast<std::size_t>(c.Length));
    return;
  }
  const std::size_t n = static_cast<std::size_t>(c.Int);
  const FieldEntry* f = n >= 1 && n <= a->Fields.size() ? &a->Fields[n - 1] : nullptr;
  // The field's length is not compared with the compiled one. A field that has become longer is
  // read at its new length and may overflow the pool, which PushText reports.
  if (f == nullptr || !TypeMatches(f->Type, type) ||
      static_cast<std::size_t>(f->Offset) + f->Length > a->RecordBuffer.size()) {
    EngineError(211, "Feld " + std::string(FieldNameOf(e, c)) + " passt nicht zur Datenbank " +
                         a->Alias + " [Evaluate]");
    PushBlank(m, type, static_cast<std::size_t>(c.Length));
    return;
  }
  // An empty table or a position at the end of file is no error; the field simply reads as blank.
  if (a->RecordCount == 0 || a->AtEOF) {
    PushBlank(m, type, f->Length);
    return;
  }
  const char* p = reinterpret_cast<const char*>(a->RecordBuffer.data()) + f->Offset;
  const std::string_view raw(p, f->Length);
  switch (type) {
    case kTypeC:
      m.PushText(raw);
      break;
    case kTypeN:
      m.PushNumber(ReadDecimal(raw));
      break;
    case kTypeL:
      m.PushLogic(!raw.empty() && (raw[0] == 'Y' || raw[0] == 'y' || raw[0] == 'T' || raw[0] == 't'));
      break;
    case kTypeD:
      m.PushDate(raw.size() >= 8 ? DtosToDayNumber(raw.substr(0, 8)) : 0.0);
      break;
    default: {
      const double block = ReadDecimal(raw);
      // Converting a double outside the integer range is undefined, so the block number is limited
      // first; an infinite value becomes 0, meaning no memo.
      const double bounded = std::isfinite(block) ? std::clamp(block, -2147483647.0, 2147483647.0) : 0.0;
      PushMemo(m, static_cast<std::int64_t>(bounded), aliased ? c.Area : kCurrentAreaMark);
      break;
    }
  }
}

// The code has no jumps, so both values of IIF and both sides of .AND. and .OR. are evaluated, and
// a failing fetch is reported even if its value is not used in the end.
void Engine(ExprMachine& m) {
  const CompiledExpression& e = m.Expr();
  for (const CodeInstruction& c : e.Code) {
    if (c.Opcode == kOpEnd) break;
    if (c.Opcode == kOpPush) {
      switch (c.OperandType) {
        case kTypeC: {
          const std::string& s = e.Literals[static_cast<std::size_t>(c.Int)];
          m.PushText(s.data(), s.size());
          break;
        }
        case kTypeN:
          m.PushNumber(c.Number);
          break;
        case kTypeD:
          m.PushDate(c.Number);
          break;
        default:
          m.PushLogic(c.Int != 0);
          break;
      }
    } else if (c.Opcode >= kOpFetchC && c.Opcode <= kOpFetchAliasM) {
      Fetch(m, c);
    } else {
      RunOperation(m, c);
    }
  }
}

// The caller must read the result by ResultType: C and M give zero-terminated text, L a 32-bit
// integer, N and D a double.
const void* Run(CompiledExpression& e) {
  ExprMachine m(e);
  Engine(m);
  const StackValue* top = m.Top();
  switch (e.ResultType) {
    case 'C':
    case 'M': {
      if (e.Pool.empty()) {
        static const char kEmpty = '\0';
        return &kEmpty;
      }
      // The result starts the pool; after a pool overflow it is the empty text.
      if (top == nullptr || top->Offset != 0) e.Pool[0] = '\0';
      return e.Pool.data();
    }
    case 'L':
      e.ResultLogic = top ? top->Logic : 0;
      return &e.ResultLogic;
    default:
      e.ResultNumber = top ? top->Number : 0.0;
      return &e.ResultNumber;
  }
}

}  // namespace

// A null pointer means that the handle is unknown; an expression that ran with errors still gives
// a non-null result.
const void* Evaluate(ExprHandle handle) {
  CompiledExpression* e = FindExpr(handle);
  return e ? Run(*e) : nullptr;
}

const void* KeyEval() { return Evaluate(CurrentKeyExpr); }

}  // namespace tz
