/*
 * Turns the text of an expression into postfix code in one pass and keeps the finished expressions
 * in one list. AssignExpr first adds an empty CompiledExpression to that list; a recursive-descent
 * Parser then pulls tokens from the lexer, checks types against the tables below and appends an
 * instruction as each construct is completed. Afterwards the final type and the totals gathered by
 * the lexer fix the pool size, stack size, width and decimals. A syntax or type error removes the
 * entry again and gives an empty handle. FreeExpr and ExprText reach an expression only through
 * FindExpr, which checks the handle against the list.
 */
#include "dbase-index/expr_compiler.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "dbase-index/expr_lexer.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"

namespace tz {
namespace {

// Owns the live expressions; an object's address serves as its handle. The unique_ptr indirection
// keeps that address fixed when the vector grows or another entry is erased.
std::vector<std::unique_ptr<CompiledExpression>> g_expressions;

char TypeLetter(int type) {
  switch (type) {
    case kTypeC:
      return 'C';
    case kTypeN:
      return 'N';
    case kTypeL:
      return 'L';
    case kTypeD:
      return 'D';
    default:
      return 'M';
  }
}

// Binary operators: precedence level (1 binds weakest) and message text.
struct BinaryOperator {
  int Token;
  int Level;
  const char* Text;
};
// The levels drive ParseExpr: in 2+3*4 the 7 of "*" exceeds the 6 of "+", so 3*4 is grouped first.
// Comparisons spread over levels 3 to 5, so a = b < c groups as a = (b < c).
constexpr BinaryOperator kBinaryOperators[] = {
    {kTokOr, 1, ".OR."},        {kTokAnd, 2, ".AND."},       {'=', 3, "="},
    {kTokNotEqual, 3, "<>"},    {kTokExact, 4, "=="},        {kTokContained, 4, "$"},
    {'<', 5, "<"},              {kTokLessEqual, 5, "<="},    {'>', 5, ">"},
    {kTokGreaterEqual, 5, ">="}, {'+', 6, "+"},              {'-', 6, "-"},
    {'*', 7, "*"},              {'/', 7, "/"},               {'^', 8, "** or ^"},
};
// Must equal the level of "^" in the table, because ParseExpr uses it to pick the operand rule for
// powers.
constexpr int kPowerLevel = 8;

// A null result is normal: it ends ParseExpr's loop, for instance at ")", at "," or at the end of
// the text.
const BinaryOperator* BinaryOf(int token) {
  for (const BinaryOperator& b : kBinaryOperators)
    if (b.Token == token) return &b;
  return nullptr;
}

// Operand-type combinations of each operator, tried in order.
struct OperatorCase {
  int Token;
  int Left, Right;
  int Opcode;
  int Result;
};
// Types must match exactly; nothing is converted. A pair without a row, such as N - D or D + D, is
// a type error. No row names M and no function accepts it, so a memo field can only be the whole
// expression, at most with parentheses around it.
constexpr OperatorCase kOperatorCases[] = {
    {'+', kTypeN, kTypeN, kOpAddNN, kTypeN},
    {'+', kTypeN, kTypeD, kOpAddND, kTypeD},
    {'+', kTypeD, kTypeN, kOpAddDN, kTypeD},
    {'+', kTypeC, kTypeC, kOpAddCC, kTypeC},
    {'-', kTypeN, kTypeN, kOpSubNN, kTypeN},
    {'-', kTypeD, kTypeN, kOpSubDN, kTypeD},
    {'-', kTypeD, kTypeD, kOpSubDD, kTypeN},
    {'-', kTypeC, kTypeC, kOpSubCC, kTypeC},
    {'*', kTypeN, kTypeN, kOpMulNN, kTypeN},
    {'/', kTypeN, kTypeN, kOpDivNN, kTypeN},
    {'^', kTypeN, kTypeN, kOpPowNN, kTypeN},
    {'=', kTypeN, kTypeN, kOpEqNN, kTypeL},
    {'=', kTypeD, kTypeD, kOpEqDD, kTypeL},
    {'=', kTypeC, kTypeC, kOpEqCC, kTypeL},
    {'=', kTypeL, kTypeL, kOpEqLL, kTypeL},
    {kTokExact, kTypeC, kTypeC, kOpExactCC, kTypeL},
    {kTokContained, kTypeC, kTypeC, kOpInCC, kTypeL},
    {'>', kTypeN, kTypeN, kOpGtNN, kTypeL},
    {'>', kTypeD, kTypeD, kOpGtDD, kTypeL},
    {'>', kTypeC, kTypeC, kOpGtCC, kTypeL},
    {'<', kTypeN, kTypeN, kOpLtNN, kTypeL},
    {'<', kTypeD, kTypeD, kOpLtDD, kTypeL},
    {'<', kTypeC, kTypeC, kOpLtCC, kTypeL},
    {kTokNotEqual, kTypeN, kTypeN, kOpNeNN, kTypeL},
    {kTokNotEqual, kTypeD, kTypeD, kOpNeDD, kTypeL},
    {kTokNotEqual, kTypeC, kTypeC, kOpNeCC, kTypeL},
    {kTokNotEqual, kTypeL, kTypeL, kOpNeLL, kTypeL},
    {kTokLessEqual, kTypeN, kTypeN, kOpLeNN, kTypeL},
    {kTokLessEqual, kTypeD, kTypeD, kOpLeDD, kTypeL},
    {kTokLessEqual, kTypeC, kTypeC, kOpLeCC, kTypeL},
    {kTokGreaterEqual, kTypeN, kTypeN, kOpGeNN, kTypeL},
    {kTokGreaterEqual, kTypeD, kTypeD, kOpGeDD, kTypeL},
    {kTokGreaterEqual, kTypeC, kTypeC, kOpGeCC, kTypeL},
    {kTokOr, kTypeL, kTypeL, kOpOr, kTypeL},
    {kTokAnd, kTypeL, kTypeL, kOpAnd, kTypeL},
};

// Function signatures: arguments (0 ends the list), result; MIN and MAX also take D, D
// (and then give D), STR takes one to three N.
struct FunctionSignature {
  int Token;
  const char* Name;
  int Args[4];
  int Result;
};
// Slots left out of the braces are 0, so DATE with {} takes no arguments. IIF accepts only C for
// its two values; numbers or dates there are a type error.
constexpr FunctionSignature kFunctions[] = {
    {kFnAbs, "ABS", {kTypeN}, kTypeN},
    {kFnAsc, "ASC", {kTypeC}, kTypeN},
    {kFnAt, "AT", {kTypeC, kTypeC}, kTypeN},
    {kFnCdow, "CDOW", {kTypeD}, kTypeC},
    {kFnChr, "CHR", {kTypeN}, kTypeC},
    {kFnCmonth, "CMONTH", {kTypeD}, kTypeC},
    {kFnCtod, "CTOD", {kTypeC}, kTypeD},
    {kFnDate, "DATE", {}, kTypeD},
    {kFnDay, "DAY", {kTypeD}, kTypeN},
    {kFnDeleted, "DELETED", {}, kTypeL},
    {kFnDow, "DOW", {kTypeD}, kTypeN},
    {kFnDtoc, "DTOC", {kTypeD}, kTypeC},
    {kFnDtos, "DTOS", {kTypeD}, kTypeC},
    {kFnIif, "IIF", {kTypeL, kTypeC, kTypeC}, kTypeC},
    {kFnInt, "INT", {kTypeN}, kTypeN},
    {kFnLeft, "LEFT", {kTypeC, kTypeN}, kTypeC},
    {kFnLen, "LEN", {kTypeC}, kTypeN},
    {kFnLower, "LOWER", {kTypeC}, kTypeC},
    {kFnLtrim, "LTRIM", {kTypeC}, kTypeC},
    {kFnMax, "MAX", {kTypeN, kTypeN}, kTypeN},
    {kFnMin, "MIN", {kTypeN, kTypeN}, kTypeN},
    {kFnMod, "MOD", {kTypeN, kTypeN}, kTypeN},
    {kFnMonth, "MONTH", {kTypeD}, kTypeN},
    {kFnRecno, "RECNO", {}, kTypeN},
    {kFnReplicate, "REPLICATE", {kTypeC, kTypeN}, kTypeC},
    {kFnRight, "RIGHT", {kTypeC, kTypeN}, kTypeC},
    {kFnRound, "ROUND", {kTypeN, kTypeN}, kTypeN},
    {kFnRtrim, "RTRIM", {kTypeC}, kTypeC},
    {kFnSoundex, "SOUNDEX", {kTypeC}, kTypeC},
    {kFnSpace, "SPACE", {kTypeN}, kTypeC},
    {kFnStr, "STR", {kTypeN, kTypeN, kTypeN}, kTypeC},
    {kFnStuff, "STUFF", {kTypeC, kTypeN, kTypeN, kTypeC}, kTypeC},
    {kFnSubstr, "SUBSTR", {kTypeC, kTypeN, kTypeN}, kTypeC},
    {kFnTrim, "TRIM", {kTypeC}, kTypeC},
    {kFnUpper, "UPPER", {kTypeC}, kTypeC},
    {kFnVal, "VAL", {kTypeC}, kTypeN},
    {kFnYear, "YEAR", {kTypeD}, kTypeN},
};

const FunctionSignature* FunctionOf(int token) {
  for (const FunctionSignature& f : kFunctions)
    if (f.Token == token) return &f;
  return nullptr;
}

// The bound of 4 matters for STUFF, which fills all four slots and so has no 0 to end its list.
int ArgCountOf(const FunctionSignature& f) {
  int n = 0;
  while (n < 4 && f.Args[n] != 0) ++n;
  return n;
}

// Relies on the field tokens running without gaps, five for the current area and then five for
// named areas, both in the order C, N, L, D, M. Token 327 gives (327 - 321) % 5 = 1, which is N.
int FieldType(int token) {
  static constexpr int kTypes[] = {kTypeC, kTypeN, kTypeL, kTypeD, kTypeM};
  return kTypes[(token - kTokFieldC) % 5];
}

// One compilation. A syntax error is found at the token the grammar refuses; a reduction
// reads its look-ahead only where the grammar needs it to choose (after the right operand
// of a binary operator below "^"), so the excerpt of an error shows the text exactly as far
// as it was read.
class Parser {
 public:
  // Keeps only a view of the text, so the caller's characters must outlive the parser. Code and
  // literals go straight into out, which holds a partial result after a failure and must then be
  // discarded, as AssignExpr does.
  Parser(std::string_view text, CompiledExpression& out) : text_(text), lex_(text), out_(out) {}

  // Gives the type code of the whole expression, or 0 after a reported error. The parse methods
  // share this convention, which works because no type code is 0. A complete expression followed
  // by a further token, such as a stray ")", is a syntax error.
  int Run() {
    const int t = ParseExpr(1);
    if (t == 0) return 0;
    if (Peek() != kTokEnd) return SyntaxError();
    Emit(kOpEnd, 0);
    return t;
  }

  ExprLexer& Lexer() { return lex_; }

  // Error 351 with the text framed around the last character read.
  void Report(std::string_view message, std::int64_t p) {
    // Only the first report reaches the engine, so the message describes the place where parsing
    // first failed.
    if (failed_) return;
    failed_ = true;
    std::string line(message);
    line += "\r\n";
    std::size_t start = 0;
    // The window is 51 characters wide and ends at p: with p = 60 it shows positions 10 to 60. For
    // p below 50, including -1 when nothing has been read, it starts at 0.
    if (p >= 50) {
      start = static_cast<std::size_t>(p - 50);
      line += "[...";
    } else {
      line += "[";
    }
    // substr throws when its start lies beyond the end of the text, which a large p could
    // otherwise cause.
    start = std::min(start, text_.size());
    if (start + 51 < text_.size()) {
      line.append(text_.substr(start, 51));
      line += "...]\r\n";
    } else {
      line.append(text_.substr(start));
      line += "]\r\n";
    }
    EngineError(351, "Fehler in dBASE-Ausdruck : " + line + " [AssignExpr]");
  }
  void Report(std::string_view message) {
    Report(message, static_cast<std::int64_t>(lex_.ReadPosition()) - 1);
  }

 private:
  static constexpr int kNoToken = -100;

  int Peek() {
    if (look_ == kNoToken) look_ = lex_.NextToken();
    return look_;
  }
  // Only marks the token as used; the next one is read at the next Peek. Until then the lexer's
  // value fields still belong to this token, and ParseTerm depends on that when it copies them.
  void Take() { look_ = kNoToken; }

  int SyntaxError() {
    Report("Syntax error");
    return 0;
  }

  // The parser's stack: one entry per grammar symbol not yet reduced, above the start.
  bool Shift() {
    // The count starts at 1, so in a run of opening parentheses the 149th brings it to 150 and the
    // 150th is refused. Since the methods shift before they recurse into an operand, this also
    // limits the depth of the C++ recursion.
    if (++depth_ > kParserStackSize) {
      Report("Parser_stack_overflow");
      return false;
    }
    return true;
  }
  // Replaces the given number of entries by the one symbol they form. A parse method that succeeds
  // leaves depth_ exactly one higher than it found it, so every new Shift needs a matching count
  // here.
  void Reduce(int symbols) { depth_ -= symbols - 1; }

  void Emit(int opcode, int args) {
    CodeInstruction c;
    c.Opcode = opcode;
    c.ArgCount = args;
    out_.Code.push_back(c);
  }

  int TypeError(const char* what, const char* text) {
    Report(std::string("PARSER:Unvereinbare Typen in ") + what + " \"" + text + "\"");
    return 0;
  }

  // Takes operators of at least min_level and leaves weaker ones to the caller. The right operand
  // is parsed one level higher, so equal levels group to the left: 10-4-3 emits 10, 4, kOpSubNN,
  // 3, kOpSubNN. Powers do the same, 2^3^2 being (2^3)^2.
  int ParseExpr(int min_level) {
    int left = ParseUnary();
    while (left != 0) {
      const int token = Peek();
      const BinaryOperator* op = BinaryOf(token);
      if (op == nullptr || op->Level < min_level) return left;
      Take();
      if (!Shift()) return 0;
      // The right operand of "^" is one term and is reduced without look-ahead.
      const int right = op->Level == kPowerLevel ? ParseUnary() : ParseExpr(op->Level + 1);
      if (right == 0) return 0;
      left = ReduceBinary(*op, left, right);
      Reduce(3);
    }
    return 0;
  }

  int ReduceBinary(const BinaryOperator& op, int left, int right) {
    for (const OperatorCase& c : kOperatorCases) {
      if (c.Token == op.Token && c.Left == left && c.Right == right) {
        Emit(c.Opcode, 2);
        return c.Result;
      }
    }
    return TypeError("Ausdruck", op.Text);
  }

  // A prefix operator takes the one term that follows it (or a further prefix operator
  // with its term).
  int ParseUnary() {
    // A prefix binds tighter than any binary operator: -2^2 negates the 2 before the power is
    // taken, and .NOT. a = b applies .NOT. to a alone.
    const int token = Peek();
    if (token != kTokNot && token != '-' && token != '+') return ParseTerm();
    Take();
    if (!Shift()) return 0;
    const int operand = ParseUnary();
    if (operand == 0) return 0;
    Reduce(2);
    if (token == kTokNot) {
      if (operand != kTypeL) return TypeError("Ausdruck", ".NOT.");
      Emit(kOpNot, 1);
      return kTypeL;
    }
    if (operand != kTypeN) return TypeError("Ausdruck", token == '-' ? "Unary -" : "Unary +");
    // Unary plus is type-checked but needs no instruction, since the operand's value is already
    // the result.
    if (token == '-') Emit(kOpNeg, 1);
    return kTypeN;
  }

  int ParseTerm() {
    const int token = Peek();
    Take();
    if (token == '(') {
      if (!Shift()) return 0;
      const int inner = ParseExpr(1);
      if (inner == 0) return 0;
      if (Peek() != ')') return SyntaxError();
      Take();
      if (!Shift()) return 0;
      Reduce(3);
      return inner;
    }
    if (token >= kTokFieldC && token <= kTokAliasM) {
      if (!Shift()) return 0;
      CodeInstruction c;
      // The token is stored unchanged as the opcode, so field tokens and fetch opcodes must keep
      // the same values. ArgCount of a fetch is not a number of stack entries, which is why
      // StackNeed treats fetches apart.
      c.Opcode = token;
      c.ArgCount = token >= kTokAliasC ? 2 : 1;
      c.Int = lex_.FieldNumber;
      c.Area = token >= kTokAliasC ? lex_.AreaNumber : 33;
      c.Length = lex_.LastFieldLength;
      // Field names and string constants share the Literals list, so the index has to be taken
      // before the push_back.
      c.NameIndex = static_cast<std::int32_t>(out_.Literals.size());
      out_.Literals.push_back(lex_.FieldName);
      out_.Code.push_back(c);
      Reduce(1);
      return FieldType(token);
    }
    if (token == kTokString || token == kTokNumber || token == kTokTrue || token == kTokFalse) {
      if (!Shift()) return 0;
      CodeInstruction c;
      c.Opcode = kOpPush;
      if (token == kTokString) {
        c.OperandType = kTypeC;
        c.Int = static_cast<std::int32_t>(out_.Literals.size());
        out_.Literals.push_back(lex_.Literal);
      } else if (token == kTokNumber) {
        c.OperandType = kTypeN;
        c.Number = lex_.Number;
      } else {
        c.OperandType = kTypeL;
        c.Int = token == kTokTrue ? 1 : 0;
      }
      out_.Code.push_back(c);
      Reduce(1);
      return c.OperandType;
    }
    if (const FunctionSignature* f = FunctionOf(token)) return ParseFunction(*f);
    return SyntaxError();
  }

  int ParseFunction(const FunctionSignature& f) {
    if (!Shift()) return 0;
    if (Peek() != '(') return SyntaxError();
    Take();
    if (!Shift()) return 0;
    const int max_args = ArgCountOf(f);
    // Because STR may have fewer arguments than its signature, the ArgCount emitted below, not the
    // table, tells how many values are on the stack.
    const int min_args = f.Token == kFnStr ? 1 : max_args;
    int types[4] = {};
    int n = 0;
    if (max_args > 0) {
      for (;;) {
        const int t = ParseExpr(1);
        if (t == 0) return 0;
        types[n++] = t;
        const int next = Peek();
        // Accepting a comma only while n is below max_args also keeps types[n] within its four
        // entries.
        if (next == ',' && n < max_args) {
          Take();
          if (!Shift()) return 0;
          continue;
        }
        if (next == ')' && n >= min_args) break;
        return SyntaxError();
      }
    } else if (Peek() != ')') {
      return SyntaxError();
    }
    Take();
    if (!Shift()) return 0;
    // The symbols are the name, two parentheses, n arguments and n - 1 commas, together 2n + 2: 8
    // for SUBSTR with three arguments. Without arguments there are 3.
    Reduce(n == 0 ? 3 : 2 * n + 2);

    int result = f.Result;
    bool match = true;
    for (int i = 0; i < n; ++i) match = match && types[i] == f.Args[i];
    // Both arguments must be dates; a mix of N and D stays an error. The emitted instruction is
    // the same for numbers and dates, only the result type differs.
    if (!match && (f.Token == kFnMin || f.Token == kFnMax) && types[0] == kTypeD &&
        types[1] == kTypeD) {
      match = true;
      result = kTypeD;
    }
    if (!match) return TypeError("Funktion", f.Name);
    Emit(f.Token, n);
    return result;
  }

  std::string_view text_;
  ExprLexer lex_;
  CompiledExpression& out_;
  int look_ = kNoToken;
  int depth_ = 1;
  bool failed_ = false;
};

// The deepest value stack the code needs.
std::size_t StackNeed(const std::vector<CodeInstruction>& code) {
  // Replays the code by depth alone: an operation takes its operands off and leaves one value. For
  // 2+3*4 the depth runs 1, 2, 3, then 2 after the multiplication and 1 after the addition, so the
  // need is 3.
  std::size_t depth = 0, most = 0;
  for (const CodeInstruction& c : code) {
    if (c.Opcode == kOpEnd) break;
    const bool fetch = c.Opcode >= kOpFetchC && c.Opcode <= kOpFetchAliasM;
    const std::size_t pops = c.Opcode == kOpPush || fetch ? 0 : static_cast<std::size_t>(c.ArgCount);
    // The min keeps the unsigned depth from wrapping below zero.
    depth = depth - std::min(depth, pops) + 1;
    most = std::max(most, depth);
  }
  return most;
}

// Erasing the entry destroys the expression, so e must not be used afterwards.
void Unlink(CompiledExpression* e) {
  const auto it = std::find_if(g_expressions.begin(), g_expressions.end(),
                               [e](const auto& p) { return p.get() == e; });
  if (it != g_expressions.end()) g_expressions.erase(it);
}

}  // namespace

ExprHandle AssignExpr(std::string_view text) {
  TDbfEngineConfig& config = DbfEngineConfig;
  // Clears an earlier error of the range 350 to 363 so that it is not taken for a failure of this
  // call; other error codes stay.
  if (config.LastErrorCode >= 350 && config.LastErrorCode <= 363) config.LastErrorCode = 0;
  CompiledExpression* e = nullptr;
  try {
    g_expressions.push_back(std::make_unique<CompiledExpression>());
    e = g_expressions.back().get();
  } catch (const std::bad_alloc&) {
    EngineError(217, " [AssignExpr]");
    return nullptr;
  }

  try {
    Parser parser(text, *e);
    int type = 0;
    // Refused before any token is read. With p = 255 the excerpt shows positions 205 to 255,
    // ending at the first character over the limit.
    if (text.size() > kMaxExprText) {
      parser.Report("Syntax error", static_cast<std::int64_t>(kMaxExprText));
    } else {
      type = parser.Run();
    }
    if (type == 0) {
      Unlink(e);
      return nullptr;
    }
    const ExprLexer& lex = parser.Lexer();
    e->Text = std::string(text);
    e->ResultType = TypeLetter(type);
    std::uint32_t pool = lex.PoolSize;
    // A memo result is the only text of its expression, so room for kMaxText characters and the
    // zero byte is enough: 255 + 1.
    if (e->ResultType == 'M') pool = 256;
    e->PoolSize = pool;
    e->Pool.assign(pool, '\0');
    e->Stack.resize(StackNeed(e->Code));
    e->Decimals = 0;
    switch (e->ResultType) {
      case 'C':
        // The width is known only when the pool holds just one text of the last field's length
        // plus its zero byte: a pool of 21 and a length of 20 give 20. Otherwise 0 stands for no
        // fixed width.
        e->Width = pool == lex.LastFieldLength + 1u ? lex.LastFieldLength : 0;
        break;
      case 'M':
        e->Width = static_cast<std::uint16_t>(pool);
        break;
      case 'D':
        e->Width = 8;
        break;
      case 'L':
        e->Width = 1;
        break;
      default: {
        // More than 18 decimals are replaced by 2. The field length serves as width if it leaves
        // room for a digit, the point and the decimals: with 2 decimals a length of 10 stays 10,
        // while a length of 3 becomes 2 + 11 = 13.
        const std::uint8_t dec = lex.ResultDecimals <= 18 ? lex.ResultDecimals : 2;
        e->Decimals = dec;
        e->Width = lex.LastFieldLength >= dec + 2 ? lex.LastFieldLength : dec + 11;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    Unlink(e);
    EngineError(217, " [AssignExpr(" + std::string(text) + ")]");
    return nullptr;
  }
  return e;
}

// Compares addresses without following the handle, so a pointer that was never handed out is
// harmless here. The search is linear, and each Evaluate call pays for it.
CompiledExpression* FindExpr(ExprHandle handle) {
  if (handle == nullptr) return nullptr;
  for (const auto& p : g_expressions)
    if (p.get() == handle) return p.get();
  return nullptr;
}

void FreeExpr(ExprHandle& handle) {
  CompiledExpression* e = FindExpr(handle);
  if (e == nullptr) return;
  Unlink(e);
  handle = nullptr;
}

std::string ExprText(ExprHandle handle) {
  const CompiledExpression* e = FindExpr(handle);
  return e ? e->Text : std::string();
}

// Handles still held by callers are not cleared, unlike with FreeExpr, and must not be used again.
void FreeAllExpressions() { g_expressions.clear(); }

}  // namespace tz
