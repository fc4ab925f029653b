/*
 * Splits an expression's text into tokens, one per NextToken call. NextToken skips blanks, handles
 * operators itself and passes literals and names to helpers, each of which puts back the character
 * that ended its token. Names are tried as fields of the open tables first and as keywords second,
 * so the same text can give different tokens depending on which tables are open. Along the way the
 * calls add up PoolSize and adjust LastFieldLength and ResultDecimals, so the text has to be read
 * once, from start to end, for these figures to be right.
 */
#include "dbase-index/expr_lexer.h"

#include <charconv>
#include <limits>

#include "dbase/work_area.h"

namespace tz {

// Function keywords longer than four letters are also accepted as each prefix of four or
// more letters; the table lists them, and matching is exact.
const KeywordEntry KeywordTable[68] = {
    {"ABS", 257, 0},        {"ASC", 259, 0},        {"AT", 261, 0},
    {"CDOW", 264, 15},      {"CHR", 266, 2},        {"CMON", 267, 15},
    {"CMONT", 267, 15},     {"CMONTH", 267, 15},    {"CTOD", 269, 0},
    {"DATE", 270, 0},       {"DAY", 271, 0},        {"DELE", 272, 0},
    {"DELET", 272, 0},      {"DELETE", 272, 0},     {"DELETED", 272, 0},
    {"DOW", 274, 0},        {"DTOC", 275, 11},      {"DTOS", 277, 9},
    {"IIF", 283, 256},      {"INT", 284, 0},        {"LEFT", 288, 0},
    {"LEN", 289, 0},        {"LOWE", 292, 0},       {"LOWER", 292, 0},
    {"LTRI", 293, 0},       {"LTRIM", 293, 0},      {"MAX", 294, 0},
    {"MIN", 295, 0},        {"MOD", 296, 0},        {"MONT", 297, 0},
    {"MONTH", 297, 0},      {"RECN", 300, 0},       {"RECNO", 300, 0},
    {"REPL", 301, 256},     {"REPLI", 301, 256},    {"REPLIC", 301, 256},
    {"REPLICA", 301, 256},  {"REPLICAT", 301, 256}, {"REPLICATE", 301, 256},
    {"RIGH", 302, 0},       {"RIGHT", 302, 0},      {"ROUN", 303, 0},
    {"ROUND", 303, 0},      {"RTRI", 305, 0},       {"RTRIM", 305, 0},
    {"SOUN", 308, 15},      {"SOUND", 308, 15},     {"SOUNDE", 308, 15},
    {"SOUNDEX", 308, 15},   {"SPAC", 310, 256},     {"SPACE", 310, 256},
    {"STR", 311, 256},      {"STUF", 312, 0},       {"STUFF", 312, 0},
    {"SUBS", 313, 0},       {"SUBST", 313, 0},      {"SUBSTR", 313, 0},
    {"TRIM", 316, 0},       {"UPPE", 318, 0},       {"UPPER", 318, 0},
    {"VAL", 319, 0},        {"YEAR", 320, 0},       {".F.", 337, 0},
    {".T.", 338, 0},        {".NOT.", 339, 0},      {".OR.", 340, 0},
    {".AND.", 341, 0},      {"$EOT$", 336, 0},
};

// A miss returns the table's last entry, whose token 336 is kTokUnknown, so new keywords must go
// before it.
const KeywordEntry& KeywordLookup(std::string_view name) {
  for (const KeywordEntry& e : KeywordTable)
    if (e.Keyword == name) return e;
  return KeywordTable[std::size(KeywordTable) - 1];
}

namespace {

// Longer names and number literals are cut to this length, though the text is still consumed to
// their end.
constexpr std::size_t kMaxNameLength = 80;

// Plain ranges on an int, because c may be kEndChar (256), which lies outside what the standard
// isdigit accepts.
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Returns the next byte, or kEndChar at the end or at a refused byte. Only a to z are raised to
// capitals; bytes above 127 stay as they are.
int ExprLexer::ReadChar(bool upper) {
  int c = kEndChar;
  if (pos_ < text_.size()) {
    const auto b = static_cast<unsigned char>(text_[pos_]);
    // 0x00 and 0xFF would end the text early and hide what follows: refused.
    if (b == 0x00 || b == 0xFF) {
      // Never cleared, so from here on an end of text is reported as kTokError instead of kTokEnd.
      bad_byte_ = true;
    } else {
      c = upper && b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b;
    }
  }
  // Advances even past the end, so that one PutBack undoes one read in every case.
  ++pos_;
  return c;
}

int ExprLexer::NextToken() {
  int c = ReadChar(true);
  while (c == ' ' || c == '\t') c = ReadChar(true);
  if (c == kEndChar) return bad_byte_ ? kTokError : kTokEnd;
  if (IsDigit(c)) return NumberLiteral(c);
  if (c == '\'' || c == '"') return StringLiteral(c);
  switch (c) {
    case '=': {
      if (ReadChar(false) == '=') return kTokExact;
      PutBack();
      return '=';
    }
    case '*': {
      // Both spellings of the power operator, ** and ^, reach the parser as '^'.
      if (ReadChar(false) == '*') return '^';
      PutBack();
      return '*';
    }
    case '#':
      return kTokNotEqual;
    case '$':
      return kTokContained;
    case '>': {
      if (ReadChar(false) == '=') return kTokGreaterEqual;
      PutBack();
      return '>';
    }
    case '<': {
      const int d = ReadChar(false);
      if (d == '=') return kTokLessEqual;
      if (d == '>') return kTokNotEqual;
      PutBack();
      return '<';
    }
    default:
      break;
  }
  // The point starts a name because .T., .AND. and the like are keywords with their points
  // included.
  if (IsLetter(c) || c == '.' || c == '_') return Name(c);
  // Other characters, such as brackets and + or -, stand for themselves. They stay below 256 and
  // the named tokens start at 257, so the two cannot collide.
  return c;
}

// Collects digits, E and a single point, and leaves it to from_chars to decide how much of that is
// a number. A second point ends the literal.
int ExprLexer::NumberLiteral(int first) {
  std::string digits(1, static_cast<char>(first));
  bool point = false;
  for (;;) {
    const int c = ReadChar(true);
    if (IsDigit(c) || c == 'E' || (c == '.' && !point)) {
      if (c == '.') point = true;
      digits += static_cast<char>(c);
    } else {
      break;
    }
  }
  PutBack();
  if (digits.size() > kMaxNameLength) digits.resize(kMaxNameLength);
  // The text read as far as it forms a number: "1E" is 1. Literals carry no sign, so the
  // only out-of-range case is an overflow.
  double v = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v,
                                 std::chars_format::general);
  // from_chars leaves v unchanged when the value is out of range, so the overflow has to be set
  // here.
  if (r.ec == std::errc::result_out_of_range) v = std::numeric_limits<double>::infinity();
  Number = v;
  LastFieldLength = 0;
  ResultDecimals = 2;
  return kTokNumber;
}

// Only the quote that opened the literal closes it, so "it's" may hold the other kind. There is no
// escape for the quote itself.
int ExprLexer::StringLiteral(int quote) {
  Literal.clear();
  for (;;) {
    const int c = ReadChar(false);
    if (c == kEndChar) return kTokError;  // no closing quote
    // Counts the closing quote as well, which makes room for the terminating zero: 'ABC' adds 4.
    ++PoolSize;
    if (c == quote) break;
    Literal += static_cast<char>(c);
  }
  LastFieldLength = 0;
  ResultDecimals = 2;
  return kTokString;
}

// Reads a field, function or dotted keyword. The arrow of an alias is stored as a point, so
// CUST->NAME becomes CUST.NAME with aliased set.
int ExprLexer::Name(int first) {
  std::string name(1, static_cast<char>(first));
  bool aliased = false;
  int c = ReadChar(true);
  for (;;) {
    if (IsDigit(c) || IsLetter(c) || c == '_' || (c == '.' && !aliased)) {
      name += static_cast<char>(c);
    } else if (c == '-' && !aliased) {
      if (ReadChar(true) == '>') {
        name += '.';
        aliased = true;
      } else {
        // The minus was a subtraction: this returns the character after it, and the PutBack below
        // the loop returns the minus itself.
        PutBack();
        break;
      }
    } else {
      break;
    }
    c = ReadChar(true);
  }
  PutBack();
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);

  // Fields come before keywords: with a field DATE in the table, DATE is the field and DATE( the
  // function.
  const int field = LookupField(name, aliased);
  if (field != kTokUnknown) {
    int d = ReadChar(false);
    while (d == ' ' || d == '\t') d = ReadChar(false);
    PutBack();
    if (d != '(') return field;
    // A name followed by "(" is the function; the pool bytes of the field stay counted.
  }
  LastFieldLength = 0;
  ResultDecimals = 2;
  const KeywordEntry& k = KeywordLookup(name);
  PoolSize += k.PoolBytes;
  return k.Token;
}

int ExprLexer::LookupField(const std::string& name, bool aliased) {
  std::string field_name = name;
  int area = CurrentArea;
  if (aliased) {
    const std::size_t dot = name.find('.');
    // An alias is compared by its first ten characters at most; the first matching area wins.
    const std::string alias = name.substr(0, std::min<std::size_t>(dot, 10));
    field_name = name.substr(dot + 1);
    area = 0;
    for (int i = 1; i <= 32; ++i) {
      if (WorkAreas[i] && WorkAreas[i]->Alias == alias) {
        area = i;
        break;
      }
    }
    if (area == 0) return kTokUnknown;
  }
  const WorkArea* a = WorkAreas[area].get();
  if (a == nullptr) return kTokUnknown;
  for (std::size_t n = 0; n < a->Fields.size(); ++n) {
    const FieldEntry& f = a->Fields[n];
    if (f.Name != field_name) continue;
    int token = 0;
    switch (f.Type) {
      case 'C':
        token = kTokFieldC;
        break;
      case 'N':
      case 'F':
        token = kTokFieldN;
        break;
      case 'L':
        token = kTokFieldL;
        break;
      case 'D':
        token = kTokFieldD;
        break;
      case 'M':
        token = kTokFieldM;
        break;
      default:
        return kTokUnknown;
    }
    LastFieldLength = f.Length;
    // The field's width plus a terminating zero: a field of 20 adds 21.
    if (token == kTokFieldC) PoolSize += f.Length + 1u;
    // The first numeric field sets its own decimals if nothing has set them before; any later one
    // resets them to 2.
    if (token == kTokFieldN)
      ResultDecimals = ResultDecimals > 18 ? f.Decimals : static_cast<std::uint8_t>(2);
    FieldNumber = static_cast<std::int32_t>(n + 1);
    AreaNumber = area;
    FieldName = f.Name;
    // Shifts by 5 to the token of a named area: 322 becomes 327.
    return aliased ? token + (kTokAliasC - kTokFieldC) : token;
  }
  return kTokUnknown;
}

}  // namespace tz
