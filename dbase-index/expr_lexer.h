// Lexer of dBASE expressions: turns the text into tokens one call at a time, resolves names
// against the fields of the open tables (so the parser sees typed field tokens), knows the
// function keywords with their abbreviations and keeps the running figures from which the
// compiler sizes the work pool and derives the result's width and decimals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tz {

enum ExprToken : int {
  kTokError = -2,  // a text the lexer refuses (unterminated literal, byte 0x00 or 0xFF)
  kTokEnd = 0,
  kTokFieldC = 321,  // fields of the current area: C, N (and F), L, D, M
  kTokFieldN = 322,
  kTokFieldL = 323,
  kTokFieldD = 324,
  kTokFieldM = 325,
  kTokAliasC = 326,  // the same of a named area
  kTokAliasM = 330,
  kTokString = 331,
  kTokNumber = 332,
  kTokUnknown = 336,
  kTokFalse = 337,
  kTokTrue = 338,
  kTokNot = 339,
  kTokOr = 340,
  kTokAnd = 341,
  kTokNotEqual = 342,  // # and <>
  kTokLessEqual = 343,
  kTokGreaterEqual = 344,
  kTokExact = 345,  // ==
  kTokContained = 346,  // $
};

struct KeywordEntry {
  std::string_view Keyword;
  int Token;
  std::uint16_t PoolBytes;
};
// Searched in order; the last entry ends the table and stands for an unrecognised name.
extern const KeywordEntry KeywordTable[68];

// The token of the first entry equal to name (exactly), kTokUnknown when none is.
const KeywordEntry& KeywordLookup(std::string_view name);

// ResultDecimals while no numeric field has set it.
inline constexpr std::uint8_t kDecimalsUnset = 19;

class ExprLexer {
 public:
  explicit ExprLexer(std::string_view text) : text_(text) {}

  int NextToken();

  // Index of the next character to read; it also advances past the end.
  std::uint32_t ReadPosition() const { return pos_; }

  // Token value: of a number literal, of a string literal, of a field.
  double Number = 0;
  std::string Literal;
  std::int32_t FieldNumber = 0;
  std::int32_t AreaNumber = 0;
  std::string FieldName;

  // Compile figures.
  std::uint8_t LastFieldLength = 0;
  std::uint8_t ResultDecimals = kDecimalsUnset;
  std::uint32_t PoolSize = 0;

 private:
  static constexpr int kEndChar = 256;
  int ReadChar(bool upper);
  void PutBack() {
    if (pos_ > 0) --pos_;
  }
  int LookupField(const std::string& name, bool aliased);
  int NumberLiteral(int first);
  int StringLiteral(int quote);
  int Name(int first);

  std::string_view text_;
  std::uint32_t pos_ = 0;
  bool bad_byte_ = false;
};

}  // namespace tz
