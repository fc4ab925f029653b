/*
 * Runs dBASE-style expressions through compile, evaluate and free, and compares their results,
 * turned into text, with fixed values or with the civil calendar. The tests share the fixture's
 * open tables (area 1 current, ADR in area 2), a scripted memo reader and the process-wide engine
 * settings. A result is a bare pointer whose type depends on the compiled expression, so it is
 * read through the handle and before that handle is freed. Later tests cover errors, changed or
 * closed areas, a halt in mid-evaluation and the hooks through which record moves apply filters.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dbase-index/expr_eval.h"
#include "dbase/engine_hooks.h"
#include "dbase/navigation.h"
#include "dbase/tzcalendar.h"
#include "dbase/tzdate.h"
#include "expr_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

using namespace tz_test;
using tz::CompiledExpression;
using tz::DbfEngineConfig;

// The result as text: C and M as they are, N with 12 significant digits, D as YYYYMMDD
// (blanks for the blank date), L as .T. or .F.
std::string Render(tz::ExprHandle h, const void* r) {
  // The handle is cast back to the compiled expression because the result pointer carries no type
  // of its own; reading it as the wrong type would be undefined behaviour.
  const auto* e = static_cast<const CompiledExpression*>(h);
  switch (e->ResultType) {
    case 'C':
    case 'M':
      // The text is taken up to its terminating zero, so CHR(0) renders as the empty text.
      return static_cast<const char*>(r);
    case 'L':
      // A logical result is a 32-bit integer, not a bool, so the width of this cast matters.
      return *static_cast<const std::int32_t*>(r) ? ".T." : ".F.";
    case 'D':
      return tz::DayNumberToDtos(*static_cast<const double*>(r));
    default: {
      char buf[64];
      // Twelve significant digits drop the binary noise of doubles, so QTY*PRICE compares as
      // 59.85, while very large values still appear in exponent form such as 1e+250.
      const auto end = std::to_chars(buf, buf + sizeof buf, *static_cast<const double*>(r),
                                     std::chars_format::general, 12);
      // to_chars writes no terminator, so the string is built from the range it returns.
      return std::string(buf, end.ptr);
    }
  }
}

// Adds to the table fixture a memo source held in memory, counters that show how it was used, and
// helpers for one-shot evaluation and for changing the stored date.
class EvalTest : public ExprTest {
 protected:
  void SetUp() override {
    // The base opens the tables first; the settings and the memo hook are laid over that state.
    ExprTest::SetUp();
    // With handling off, an error is left in the engine configuration for the test to inspect and
    // evaluation carries on; the halt test switches it on to get a prompt instead.
    tz::SetErrorHandling(false);
    // Memo 5 has two lines; a long memo three lines of 100 characters.
    tz::MemoHooks.AssignMemo = [this](std::int32_t block, tz::MemoTextReader& reader) {
      // Recorded before the block is looked at, so a test can see which number the evaluator
      // derived from the field's text.
      memo_blocks.push_back(block);
      // A block other than 5 or 6 leaves this empty and reads as a memo without lines, not as a
      // failure.
      std::vector<std::string> lines;
      if (block == 5) lines = {"Zeile eins", "zwei"};
      if (block == 6) lines = {std::string(100, 'a'), std::string(100, 'b'), std::string(100, 'c')};
      // The lines and the read position are shared because ReadLine runs after this hook has
      // returned; locals captured by reference would be gone, and copies of the callback must
      // advance the same position.
      auto shared = std::make_shared<std::vector<std::string>>(lines);
      auto next = std::make_shared<std::size_t>(0);
      reader.ReadLine = [shared, next](std::string& line) {
        // False ends the memo; the caller's line is then left untouched.
        if (*next >= shared->size()) return false;
        line = (*shared)[(*next)++];
        return true;
      };
      reader.Close = [this] { ++memo_closes; };
      return true;
    };
  }

  // Compiles, evaluates and renders; the compile must succeed.
  std::string Eval(const std::string& text) {
    tz::ExprHandle h = tz::AssignExpr(text);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string; the placeholder below then fails the caller's comparison as well.
    EXPECT_NE(h, nullptr) << text << ": " << DbfEngineConfig.LastErrorMessage;
    if (h == nullptr) return "<no handle>";
    // The value is copied into a string before FreeExpr, since the result's storage belongs to the
    // expression.
    const std::string v = Render(h, tz::Evaluate(h));
    tz::FreeExpr(h);
    return v;
  }

  // Writes a stored date into the current record of area 1.
  void SetStoredDate(const std::string& yyyymmdd) {
    // Index 4 is field D. Its eight bytes are overwritten in the record buffer, without a
    // terminator, so the text must have at least eight characters; the next evaluation sees the
    // new date without a record move.
    tz::WorkArea& a = *tz::WorkAreas[1];
    std::memcpy(a.RecordBuffer.data() + a.Fields[4].Offset, yyyymmdd.data(), 8);
  }

  // Block numbers in the order in which the evaluator asked for them.
  std::vector<std::int32_t> memo_blocks;
  // Shows that a memo reader is closed after use.
  int memo_closes = 0;
};

// One expression with its rendered value in both table states; constant expressions carry the same
// value twice.
struct EvalCase {
  std::string text;
  std::string on_record_1;
  std::string on_empty_table;
};

// Each operator and function on the first record and on the same table without records.
TEST_F(EvalTest, ValuesOnTheFirstRecordAndOnAnEmptyTable) {
  const std::string b20(20, ' ');
  // Some rows fix rules that differ from common usage. The sign binds tighter than the power, so
  // -2^2 is 4, and powers go left to right, so 2^3^2 is 8^2 = 64. With = the right text need only
  // be a prefix of the left, but an empty right text does not match. MOD works on whole parts: 7.9
  // and 3.9 become 7 and 3, remainder 1. A blank date counts as day 0, so DATE()-D is 745 on the
  // first record and the full day number 2461115 on the empty table.
  const std::vector<EvalCase> cases = {
      // Fields, also of another area.
      {"NAME", Pad("Meier", 20), b20},
      {"PRICE", "19.95", "0"},
      {"QTY*PRICE", "59.85", "0"},
      {"NR", "12", "0"},
      {"D", "20240229", "        "},
      {"OK", ".T.", ".F."},
      {"MEMO", "Zeile einszwei", ""},
      {"ADR->CITY", Pad("Berlin", 15), Pad("Berlin", 15)},
      {"LEN(NAME)", "20", "20"},
      // Arithmetic and precedence.
      {"1+2*3", "7", "7"},
      {"10-4-3", "3", "3"},
      {"2*3/4", "1.5", "1.5"},
      {"7/2", "3.5", "3.5"},
      {"-2^2", "4", "4"},
      {"2^3^2", "64", "64"},
      {"2**3", "8", "8"},
      {"2^-1", "0.5", "0.5"},
      {"5^3", "125", "125"},
      {"+3 - -2", "5", "5"},
      {"1.5E3", "1500", "1500"},
      {"NR*100+QTY", "1203", "0"},
      // Dates.
      {"D+1", "20240301", "        "},
      {"1+D", "20240301", "        "},
      {"D-1", "20240228", "        "},
      {"D-D", "0", "0"},
      {"DATE()-D", "745", "2461115"},
      {"DATE()", "20260315", "20260315"},
      {"DATE()-DATE()", "0", "0"},
      // Comparisons and logic.
      {"1 < 2", ".T.", ".T."},
      {"2 <= 2", ".T.", ".T."},
      {"3 > 2", ".T.", ".T."},
      {"2 >= 3", ".F.", ".F."},
      {"2 = 2", ".T.", ".T."},
      {"2 # 3", ".T.", ".T."},
      {"2 <> 2", ".F.", ".F."},
      {"D > CTOD('01/01/2024')", ".T.", ".F."},
      {"D = D", ".T.", ".T."},
      {"D # DATE()", ".T.", ".T."},
      {"D < DATE() .AND. D <= D .AND. D >= D", ".T.", ".T."},
      {"OK = .T.", ".T.", ".F."},
      {"OK # .T.", ".F.", ".T."},
      {".NOT. .T. .OR. .T.", ".T.", ".T."},
      {".NOT. (.T. .OR. .T.)", ".F.", ".F."},
      {".F. .OR. .T. .AND. .F.", ".F.", ".F."},
      {".T. .OR. .F. .AND. .F.", ".T.", ".T."},
      {"OK = 'e' $ NAME", ".T.", ".T."},
      {"'ABC' = 'AB'", ".T.", ".T."},
      {"'AB' = 'ABC'", ".F.", ".F."},
      {"'AB' = ''", ".F.", ".F."},
      {"'' = ''", ".F.", ".F."},
      {"'AB' == 'AB '", ".F.", ".F."},
      {"'AB' == 'AB'", ".T.", ".T."},
      {"'B' $ 'ABC'", ".T.", ".T."},
      {"'' $ 'ABC'", ".F.", ".F."},
      {"'AB' # 'A'", ".T.", ".T."},
      {"'AB' <> 'AB'", ".F.", ".F."},
      {"'AB' < 'ABC'", ".T.", ".T."},
      {"'b' > 'B'", ".T.", ".T."},
      {"'\xE4' > 'z'", ".T.", ".T."},
      {"'AB' <= 'AB'", ".T.", ".T."},
      {"'AB' >= 'AC'", ".F.", ".F."},
      {"NAME = 'Mei'", ".T.", ".F."},
      {"NAME = NAME", ".T.", ".T."},
      // Character operators.
      {"'Smith ' - 'son'", "Smithson ", "Smithson "},
      {"'Smith ' + 'son'", "Smith son", "Smith son"},
      {"'  ' - 'x'", "x  ", "x  "},
      {"NAME - 'x'", "Meierx" + std::string(15, ' '), "x" + b20},
      {"TRIM(NAME) + '!'", "Meier!", "!"},
      // Functions.
      {"ABS(-3)", "3", "3"},
      {"ASC('A')", "65", "65"},
      {"ASC('')", "0", "0"},
      {"ASC('\xFC')", "252", "252"},
      {"AT('b', 'abc')", "2", "2"},
      {"AT('', 'abc')", "0", "0"},
      {"AT('x', 'abc')", "0", "0"},
      {"CDOW(D)", "Thursday ", std::string(10, ' ')},
      {"CMONTH(D)", "February ", "         "},
      {"CHR(65)", "A", "A"},
      {"CHR(321)", "A", "A"},
      {"CHR(0)", "", ""},
      {"CTOD('02/29/2024')", "20240229", "20240229"},
      {"CTOD('02/30/2024')", "        ", "        "},
      {"DTOS(CTOD(''))", "        ", "        "},
      {"DAY(D)", "29", "0"},
      {"MONTH(D)", "2", "0"},
      {"YEAR(D)", "2024", "0"},
      {"DOW(D)", "5", "0"},
      {"DELETED()", ".F.", ".F."},
      {"DTOC(D)", "02/29/24", "  /  /  "},
      {"DTOS(D)", "20240229", "        "},
      {"IIF(OK, 'j', 'n')", "j", "n"},
      {"INT(-2.7)", "-2", "-2"},
      {"INT(2.7)", "2", "2"},
      {"LEFT('ABC', 5)", "ABC", "ABC"},
      {"LEFT('ABC', 2)", "AB", "AB"},
      {"LEFT('ABC', 0)", "", ""},
      {"LEFT('ABC', -1)", "", ""},
      {"LEN('')", "0", "0"},
      // Code page 437 pairs: Ä 0x8E / ä 0x84; ß (0xE1) has no upper case.
      {"LOWER('\x8E" "BC')", "\x84" "bc", "\x84" "bc"},
      {"UPPER('\x84" "bc\xE1')", "\x8E" "BC\xE1", "\x8E" "BC\xE1"},
      {"UPPER(NAME)", Pad("MEIER", 20), b20},
      {"LTRIM('  a ')", "a ", "a "},
      {"TRIM(' a  ')", " a", " a"},
      {"RTRIM(' a  ')", " a", " a"},
      {"TRIM('a\t')", "a\t", "a\t"},
      {"LTRIM('\ta')", "\ta", "\ta"},
      {"MAX(1, 2)", "2", "2"},
      {"MIN(1, 2)", "1", "1"},
      {"MAX(D, DATE())", "20260315", "20260315"},
      {"MIN(D, DATE())", "20240229", "        "},
      {"MOD(7, 3)", "1", "1"},
      {"MOD(-7, 3)", "-1", "-1"},
      {"MOD(7, -3)", "1", "1"},
      {"MOD(7.9, 3.9)", "1", "1"},
      {"RECNO()", "1", "0"},
      {"REPLICATE('ab', 3)", "ababab", "ababab"},
      {"REPLICATE('ab', 0)", "", ""},
      {"REPLICATE('ab', -1)", "", ""},
      {"RIGHT('ABC', 2)", "BC", "BC"},
      {"RIGHT('ABC', -1)", "ABC", "ABC"},
      {"RIGHT('ABC', 0)", "", ""},
      {"RIGHT('ABC', 5)", "ABC", "ABC"},
      {"ROUND(2.567, 2)", "2.57", "2.57"},
      {"ROUND(2.5, 0)", "3", "3"},
      {"ROUND(-2.567, 1)", "-2.6", "-2.6"},
      {"ROUND(4.35, 2)", "4.35", "4.35"},
      {"ROUND(0.57, 2)", "0.57", "0.57"},
      {"ROUND(2.567, -1)", "3", "3"},
      {"ROUND(-2.5, 0)", "-3", "-3"},
      {"ROUND(PRICE, 1)", "20", "0"},
      {"SOUNDEX('Robert')", "R163", "R163"},
      {"SPACE(3)", "   ", "   "},
      {"SPACE(0)", "", ""},
      {"SPACE(-2)", "", ""},
      {"STR(3.14159, 6, 2)", "  3.14", "  3.14"},
      {"STR(123456, 3)", "***", "***"},
      {"STR(5)", "         5", "         5"},
      {"STR(5, 0)", "", ""},
      {"STR(2.5)", "         3", "         3"},
      {"STR(-2.5)", "        -3", "        -3"},
      {"STR(NR, 5)", "   12", "    0"},
      {"STR(PRICE, 8, 1)", "    20.0", "     0.0"},
      {"STR(NR,5)+NAME", "   12" + Pad("Meier", 20), "    0" + b20},
      {"STUFF('ABCDEF', 2, 3, 'xy')", "AxyEF", "AxyEF"},
      {"STUFF('ABC', 0, 1, 'x')", "xABC", "xABC"},
      {"STUFF('ABC', 5, 1, 'x')", "ABCx", "ABCx"},
      {"STUFF('ABC', 2, 9, '')", "A", "A"},
      {"SUBSTR('ABCDEF', 0, 2)", "AB", "AB"},
      {"SUBSTR('ABCDEF', 3, 2)", "CD", "CD"},
      {"SUBSTR('ABC', 5, 1)", "", ""},
      {"SUBSTR('ABC', 2, 9)", "BC", "BC"},
      {"SUBSTR('ABC', 1, 0)", "", ""},
      {"VAL('12abc')", "12", "12"},
      {"VAL('  3.5  ')", "3.5", "3.5"},
      {"VAL('-1.5E2')", "-150", "-150"},
      {"VAL('')", "0", "0"},
      {"VAL('abc')", "0", "0"},
      {"VAL('nan')", "0", "0"},
      {"VAL('inf')", "0", "0"},
      {"YEAR(CTOD(''))", "0", "0"},
      // Character results stop at 255 characters.
      {"LEN(REPLICATE('ab', 200))", "255", "255"},
      {"LEN(SPACE(300))", "255", "255"},
      {"LEN(NAME + SPACE(250))", "255", "255"},
  };
  // The values on the record are collected before the tables are reopened, as that record is gone
  // afterwards; they are compared together with the second pass.
  std::vector<std::string> on_record;
  for (const auto& c : cases) on_record.push_back(Eval(c.text));
  // Area 1 is now without records, while ADR keeps its own, which is why ADR->CITY still gives
  // Berlin below.
  OpenTables(false);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(on_record[i], cases[i].on_record_1) << cases[i].text;
    EXPECT_EQ(Eval(cases[i].text), cases[i].on_empty_table) << cases[i].text << " (empty)";
  }
  // Blank and unusable input is no error: CTOD('02/30/2024') gives a blank date and VAL('abc')
  // gives 0 without setting a code.
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
}

TEST_F(EvalTest, DateTextsFollowTheFormatAndCentury) {
  EXPECT_EQ(Eval("DTOC(D)"), "02/29/24");
  // The century switch changes only the year's width in DTOC, from 24 to 2024; the stored date
  // stays as it is.
  DbfEngineConfig.CenturyOn = 1;
  EXPECT_EQ(Eval("DTOC(D)"), "02/29/2024");
  // Format 5 changes the order and separators and also switches the day and month names to German.
  // Names are padded to a fixed width: Februar, seven letters, gets two blanks to make nine.
  tz::SetDateFormat(5);
  EXPECT_EQ(Eval("DTOC(D)"), "29.02.2024");
  EXPECT_EQ(Eval("CDOW(D)"), "Donnerstag");
  EXPECT_EQ(Eval("CMONTH(D)"), "Februar  ");
  DbfEngineConfig.CenturyOn = 0;
  EXPECT_EQ(Eval("DTOC(D)"), "29.02.24");
  // A date outside the century window keeps its year.
  SetStoredDate("18500317");
  EXPECT_EQ(Eval("YEAR(D)"), "1850");
  EXPECT_EQ(Eval("CDOW(D)"), "Sonntag   ");
  EXPECT_EQ(Eval("CMONTH(D)"), "M\x84rz     ");
  // The format is process-wide, so it is put back for the tests that follow.
  tz::SetDateFormat(0);
}

TEST_F(EvalTest, StrWritesAPointWhateverTheDecimalPoint) {
  // The setting is changed to a comma to show that STR does not consult it.
  DbfEngineConfig.DecimalPoint = ',';
  EXPECT_EQ(Eval("STR(3.14159, 6, 2)"), "  3.14");
  // Width 10 holds the five characters of 19.95 after five blanks.
  EXPECT_EQ(Eval("STR(PRICE, 10, 2)"), "     19.95");
}

TEST_F(EvalTest, DivisionByZeroAndNaNAreReportedWithTheirResult) {
  // Each row yields a usable number besides its error: division by zero gives 1e+250, the others
  // 0. MOD(5, 0.5) counts as a zero divisor because the whole part of 0.5 is 0. In the later rows
  // the arithmetic gives NaN: infinity minus infinity, a fractional power of a negative base, and
  // the remainder of infinity.
  struct Case {
    const char* text;
    const char* value;
    const char* message;
  } cases[] = {
      {"1/0", "1e+250", "Auswertungsfehler: Division durch 0 [Evaluate/Engine]"},
      {"MOD(1, 0)", "0", "Auswertungsfehler: Division durch 0 [Evaluate/Engine]"},
      {"MOD(5, 0.5)", "0", "Auswertungsfehler: Division durch 0 [Evaluate/Engine]"},
      {"(1E300*1E300)-(1E300*1E300)", "0",
       "Auswertungsfehler: ung\xFCltiges Ergebnis von - [Evaluate/Engine]"},
      {"(0-8)^(1/3)", "0", "Auswertungsfehler: ung\xFCltiges Ergebnis von ** or ^ [Evaluate/Engine]"},
      {"MOD(1E300*1E300, 7)", "0", "Auswertungsfehler: ung\xFCltiges Ergebnis von MOD [Evaluate/Engine]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(c.text), c.value) << c.text;
    // One code serves both kinds of error, so the message is needed to tell them apart.
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 358) << c.text;
    EXPECT_EQ(TakeError(), c.message) << c.text;
  }
}

// Whole-number arguments far outside any text are bounded before use; nothing is cast
// from a NaN or a huge real.
TEST_F(EvalTest, HugeAndNaNArgumentsStayBounded) {
  // 1E300*1E300 overflows to infinity and the difference of two infinities is NaN. The evaluator
  // reports that and goes on with 0, which is why STR of it in width 3 gives two blanks and a 0.
  const std::string nan = "((1E300*1E300)-(1E300*1E300))";
  std::string ab255;
  while (ab255.size() < 255) ab255 += "ab";
  // The loop stops at 256 characters, so the cut to 255 leaves an odd length ending in a single a,
  // just as a result stopped in the middle of a repetition does.
  ab255.resize(255);
  // Counts and widths are capped at the 255-character limit: STR(1, 1E300) is 254 blanks and the
  // 1. Positions are pulled to the ends of the text, so STUFF far behind abc appends and far
  // before it prepends. Decimals too many for the width give asterisks, and negative decimals act
  // like none.
  struct Case {
    std::string text;
    std::string value;
  } cases[] = {
      {"SPACE(1E300)", std::string(255, ' ')},
      {"SPACE(-1E300)", ""},
      {"SPACE(" + nan + ")", ""},
      {"REPLICATE('ab', 1E300)", ab255},
      {"REPLICATE('a', -1E300)", ""},
      {"REPLICATE('a', " + nan + ")", ""},
      {"STR(1E300)", "**********"},
      {"STR(-1E300, 5)", "*****"},
      {"STR(1, 1E300)", std::string(254, ' ') + "1"},
      {"STR(1, -1E300)", ""},
      {"STR(1, 5, 1E300)", "*****"},
      {"STR(1, 5, -1E300)", "    1"},
      {"STR(" + nan + ", 3)", "  0"},
      {"STR(1E300*1E300, 4)", "****"},
      {"CHR(1E300)", ""},
      {"CHR(-1E300)", ""},
      {"CHR(" + nan + ")", ""},
      {"SUBSTR('abc', -1E300, 1E300)", "abc"},
      {"SUBSTR('abc', 1E300, 1)", ""},
      {"SUBSTR('abc', " + nan + ", " + nan + ")", ""},
      {"STUFF('abc', 1E300, -1E300, 'x')", "abcx"},
      {"STUFF('abc', -1E300, 1E300, 'x')", "xabc"},
      {"STUFF('abc', 2, 1E300, 'x')", "ax"},
      {"LEFT('abc', 1E300) + RIGHT('abc', -1E300)", "abcabc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(c.text), c.value) << c.text;
    // The NaN rows leave a reported error behind; it is collected here so that it does not carry
    // over into the next row.
    TakeError();
  }
  // 1E300 fits no integer type, so the remainder has to be found in floating point; the test asks
  // for its range, not for particular digits.
  EXPECT_EQ(Eval("MOD(1E300, 7) < 7 .AND. MOD(1E300, 7) >= 0"), ".T.");
  // Scaling by that many decimals would overflow, so a value this large must come back unchanged.
  EXPECT_EQ(Eval("ROUND(1E300, 1E300) = 1E300"), ".T.");
}

TEST_F(EvalTest, AliasedFetchLeavesTheCurrentAreaAndResultsAreOverwritten) {
  // Three handles stay alive together, so that a result buffer shared between expressions would
  // show up.
  tz::ExprHandle alias = tz::AssignExpr("ADR->NAME + NAME");
  tz::ExprHandle num = tz::AssignExpr("QTY*PRICE");
  tz::ExprHandle text = tz::AssignExpr("NAME");
  ASSERT_TRUE(alias && num && text);
  EXPECT_EQ(Render(alias, tz::Evaluate(alias)), Pad("Adresse Eins", 30) + Pad("Meier", 20));
  // The fetch from ADR must not leave its area selected, or the next plain field name would be
  // looked up in the wrong table.
  EXPECT_EQ(tz::CurrentArea, 1);
  // The raw pointers are kept on purpose, to compare both contents and addresses after the record
  // move.
  const void* n1 = tz::Evaluate(num);
  const void* t1 = tz::Evaluate(text);
  EXPECT_DOUBLE_EQ(*static_cast<const double*>(n1), 59.85);
  EXPECT_EQ(std::string(static_cast<const char*>(t1)), Pad("Meier", 20));
  // Moving to another record alone changes no result; a new value needs a new evaluation.
  tz::GO(2);
  // Another expression's evaluation does not disturb a result; its own next one does.
  EXPECT_DOUBLE_EQ(*static_cast<const double*>(n1), 59.85);
  // The same address comes back, so a caller that needs the old value must copy it before
  // evaluating that expression again.
  EXPECT_EQ(tz::Evaluate(num), n1);
  EXPECT_DOUBLE_EQ(*static_cast<const double*>(n1), 25.0);
  EXPECT_EQ(tz::Evaluate(text), t1);
  EXPECT_EQ(std::string(static_cast<const char*>(t1)), Pad("schmidt", 20));
  // Past the end: blank values.
  tz::SKIP(1);
  ASSERT_TRUE(tz::dEOF());
  EXPECT_EQ(std::string(static_cast<const char*>(tz::Evaluate(text))), std::string(20, ' '));
  EXPECT_DOUBLE_EQ(*static_cast<const double*>(tz::Evaluate(num)), 0.0);
  // Reading fields past the end counts as ordinary use and sets no error.
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
}

TEST_F(EvalTest, MemoValuesAreJoinedCutAndReadByMagnitude) {
  // The lines are joined with nothing between them, so the two words run together.
  EXPECT_EQ(Eval("MEMO"), "Zeile einszwei");
  EXPECT_EQ(memo_closes, 1);
  tz::WorkArea& a = *tz::WorkAreas[1];
  // Field 6 holds the block number as ten characters, right-aligned. The minus sign is dropped, so
  // -6 must lead to block 6.
  std::memcpy(a.RecordBuffer.data() + a.Fields[6].Offset, "        -6", 10);
  const std::string long_memo = Eval("MEMO");
  // Cut at 255 characters: 100 + 100 leaves room for 55 of the third line.
  EXPECT_EQ(long_memo, std::string(100, 'a') + std::string(100, 'b') + std::string(55, 'c'));
  EXPECT_EQ(memo_blocks.back(), 6);
  // Without the memo module the value is the empty text.
  tz::MemoHooks.AssignMemo = nullptr;
  EXPECT_EQ(Eval("MEMO"), "");
}

// The evaluator takes the dates through the day-number calendar; std::chrono's civil
// calendar is the reference, at the leap-year boundaries and on random days.
TEST_F(EvalTest, DateFunctionsAgreeWithTheCivilCalendar) {
  using namespace std::chrono;
  // The order must match the expected values built in the loop, since both are walked with the
  // same index.
  const char* texts[] = {"YEAR(D)", "MONTH(D)", "DAY(D)", "DOW(D)", "DTOS(D + 1)", "D - CTOD('01/01/1970')"};
  // Compiled once and evaluated again for each date, which also shows that a handle reads the
  // current buffer rather than a value from compile time.
  std::vector<tz::ExprHandle> h;
  for (const char* t : texts) h.push_back(tz::AssignExpr(t));
  for (auto x : h) ASSERT_NE(x, nullptr);
  DbfEngineConfig.CenturyOn = 1;  // CTOD reads the four-digit year

  std::vector<year_month_day> dates;
  // 1600 and 2000 are leap years, 1900 and 2100 are not, which exercises the century rule and its
  // 400-year exception.
  for (int y : {1600, 1900, 2000, 2100})
    for (auto md : {month_day{January, day{1}}, month_day{February, day{28}},
                    month_day{February, day{29}}, month_day{March, day{1}},
                    month_day{December, day{31}}}) {
      const year_month_day d{year{y}, md.month(), md.day()};
      // Drops 29 February of 1900 and 2100, which leaves 18 boundary dates.
      if (d.ok()) dates.push_back(d);
    }
  // A fixed seed makes a failing date come up again on the next run.
  std::mt19937 rng(42);
  // The range ends on 30 December 9999, so D + 1 is at most the last day that four year digits can
  // hold.
  std::uniform_int_distribution<int> any(sys_days{year{1} / 1 / 1}.time_since_epoch().count(),
                                         sys_days{year{9999} / 12 / 30}.time_since_epoch().count());
  for (int i = 0; i < 3000; ++i) dates.push_back(year_month_day{sys_days{sys_days::duration{any(rng)}}});

  for (const year_month_day& d : dates) {
    // Eight digits and the terminator.
    char stored[9];
    std::snprintf(stored, sizeof stored, "%04d%02u%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    SetStoredDate(stored);
    // Going through sys_days carries the added day over month and year ends; adding to the day
    // field alone would give dates such as 30 February.
    const year_month_day next{sys_days{d} + days{1}};
    char next_text[9];
    std::snprintf(next_text, sizeof next_text, "%04d%02u%02u", static_cast<int>(next.year()),
                  static_cast<unsigned>(next.month()), static_cast<unsigned>(next.day()));
    // c_encoding counts from Sunday = 0 and DOW from Sunday = 1, hence the added 1: a Thursday is
    // 4 there and 5 here.
    const std::string expected[] = {
        std::to_string(static_cast<int>(d.year())),
        std::to_string(static_cast<unsigned>(d.month())),
        std::to_string(static_cast<unsigned>(d.day())),
        std::to_string(weekday{sys_days{d}}.c_encoding() + 1),
        static_cast<int>(next.year()) <= 9999 ? std::string(next_text) : std::string(8, ' '),
        std::to_string((sys_days{d} - sys_days{year{1970} / 1 / 1}).count()),
    };
    // ASSERT stops at the first wrong date, so one calendar fault does not produce thousands of
    // messages.
    for (std::size_t k = 0; k < h.size(); ++k)
      ASSERT_EQ(Render(h[k], tz::Evaluate(h[k])), expected[k]) << texts[k] << " on " << stored;
  }
  for (auto& x : h) tz::FreeExpr(x);
}

// A field fetch checks its area and field first: a closed area, a table with fewer
// fields, another type or a longer text give an error and never a read outside.
TEST_F(EvalTest, FetchGuardAfterTheAreaChanged) {
  // Compiled while CITY is a 15-character text in area 2. The handle is kept through the changes
  // below, so its stored knowledge of the field goes stale.
  tz::ExprHandle city = tz::AssignExpr("ADR->CITY");
  ASSERT_NE(city, nullptr);
  tz::Select(2);
  tz::CloseArea();
  // Area 1 is current again, so the error must name area 2 from the handle and not the selected
  // area.
  tz::Select(1);
  // Without a table the value still has the compiled type and width, 15 blanks, so the surrounding
  // expression can go on.
  EXPECT_EQ(Render(city, tz::Evaluate(city)), std::string(15, ' '));
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 215);
  EXPECT_EQ(TakeError(), "Feld CITY: keine Datenbank im Arbeitsbereich 2 [Evaluate]");

  // Each row is a new table under the same alias. The first has no second field and the second has
  // a number there, so both give blanks of the compiled width. The last has a shorter text, which
  // is accepted and returned in its actual width of 5. The leading blank in each record is its
  // deletion mark.
  struct Reopen {
    std::vector<HandField> fields;
    std::string record;
    std::uint16_t code;
    std::string value;
  } reopen[] = {
      {{{"NAME", 'C', 30, 0}}, " " + Pad("x", 30), 211, std::string(15, ' ')},
      {{{"NAME", 'C', 3, 0}, {"CITY", 'N', 4, 0}}, " abc  12", 211, std::string(15, ' ')},
      // A longer text than compiled: the pool refuses it.
      {{{"NAME", 'C', 3, 0}, {"CITY", 'C', 100, 0}}, " abc" + Pad("Hamburg", 100), 354, ""},
      {{{"NAME", 'C', 3, 0}, {"CITY", 'C', 5, 0}}, " abcKoeln", 0, "Koeln"},
  };
  for (const auto& r : reopen) {
    tz::Select(2);
    // The file name is the same in each round, so the table is closed before its file is
    // rewritten.
    tz::CloseArea();
    WriteFileBytes(Path("adr2.dbf"), MakeTable(0x03, r.fields, {r.record}));
    // The alias stays ADR, so what differs from the compiled state is the structure, not the name.
    tz::USE(Path("adr2.dbf") + " ALIAS ADR EXCLUSIVE", nullptr, 0);
    tz::Select(1);
    EXPECT_EQ(Render(city, tz::Evaluate(city)), r.value);
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, r.code) << r.value;
    // Collected in the good case too, so that no row's outcome depends on the one before.
    const std::string m = TakeError();
    if (r.code == 211) {
      EXPECT_EQ(m, "Feld CITY passt nicht zur Datenbank ADR [Evaluate]");
    }
    if (r.code == 354) {
      EXPECT_EQ(m, "Arbeitspool \xFC" "bergelaufen [PARSER/Allocate]");
    }
  }
  tz::FreeExpr(city);
}

// The program's halt inside an evaluation leaves it at once; the areas close at the
// command's entry point, their expressions with them.
TEST_F(EvalTest, AHaltInsideAnEvaluationEndsItBeforeTheAreasClose) {
  // Errors now go to the prompt, which is what makes a halt possible; the scripted prompt takes
  // the user's place and must live until the command has ended.
  tz::SetErrorHandling(true);
  ScriptedPromptUi ui;
  // The division fails while text functions and fetches from two areas are still to come, so
  // carrying on after the halt would touch areas about to close.
  tz::ExprHandle h = tz::AssignExpr("STR(1/0 + QTY, 5) + NAME + ADR->CITY + DTOS(D)");
  ASSERT_NE(h, nullptr);
  tz::ExprHandle filter = tz::AssignExpr("OK");
  // The area takes over the filter handle and frees it on closing; the test must not free it
  // again.
  tz::Current()->FilterExpr = filter;
  bool evaluated = false;
  // The entry point reports the halt as false, and the statement after Evaluate is never reached.
  EXPECT_FALSE(tz::RunEngineCommand([&] {
    tz::Evaluate(h);
    evaluated = true;
  }));
  EXPECT_FALSE(evaluated);
  // Exactly one message: the abandoned evaluation and the closing of the areas must not prompt
  // again.
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("Division durch 0"), std::string::npos);
  EXPECT_EQ(tz::Current(), nullptr);  // closed at the entry point
  // Switched off first, so that using the freed handle next cannot open a prompt.
  tz::SetErrorHandling(false);
  // A freed handle is recognised and gives null instead of being read.
  EXPECT_EQ(tz::Evaluate(filter), nullptr);  // freed with its area
  // This handle was attached to no area, so closing them did not free it.
  tz::FreeExpr(h);
}

TEST_F(EvalTest, HooksEvaluateFiltersAndKeys) {
  // Fills in the hooks through which the core reaches the evaluator without calling it directly.
  tz::InitExprModule();
  EXPECT_EQ(DbfEngineConfig.ParserLinked, 1);
  ASSERT_TRUE(tz::ExprHooks.ExprEvalHook && tz::ExprHooks.KeyEvalHook);

  // The key hook takes no argument; it evaluates whatever CurrentKeyExpr holds, so that must be
  // set first.
  tz::CurrentKeyExpr = tz::ExprHooks.ExprCompileHook("UPPER(NAME)");
  EXPECT_EQ(std::string(static_cast<const char*>(tz::ExprHooks.KeyEvalHook())), Pad("MEIER", 20));
  tz::ExprHooks.ExprFreeHook(tz::CurrentKeyExpr);
  // After the free the key hook gives null, not the previous key.
  EXPECT_EQ(tz::ExprHooks.KeyEvalHook(), nullptr);

  // A compiled filter selects records through the core's moves.
  tz::Current()->FilterExpr = tz::ExprHooks.ExprCompileHook("QTY > 5 .AND. .NOT. OK");
  ASSERT_NE(tz::Current()->FilterExpr, nullptr);
  // Record 1 has QTY 3 and OK true and is passed over, so the top under this filter is record 2.
  tz::GoTop();
  EXPECT_EQ(tz::RecNo(), 2);
  // Going back from record 2 meets only the rejected record 1 and so ends at the beginning of the
  // file.
  tz::SKIP(-1);
  EXPECT_TRUE(tz::dBOF());
  // The old filter is freed before the pointer is replaced, as its handle would otherwise be lost.
  tz::ExprHooks.ExprFreeHook(tz::Current()->FilterExpr);
  tz::Current()->FilterExpr = tz::ExprHooks.ExprCompileHook("OK");
  // Now record 2 is the rejected one, so the search from the bottom moves back to record 1, and
  // the step forward from there finds nothing more.
  tz::GoBottom();
  EXPECT_EQ(tz::RecNo(), 1);
  tz::SKIP(1);
  EXPECT_TRUE(tz::dEOF());
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
}

}  // namespace
