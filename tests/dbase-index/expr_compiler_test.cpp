#include <gtest/gtest.h>

#include <string>

#include "dbase/engine_hooks.h"
#include "expr_fixture.h"

namespace {

using namespace tz_test;
using tz::CompiledExpression;
using tz::DbfEngineConfig;

class CompilerTest : public ExprTest {
 protected:
  void SetUp() override {
    ExprTest::SetUp();
    tz::SetErrorHandling(false);
  }
  // The compile error of a text that must not compile.
  std::string ErrorOf(const std::string& text) {
    tz::ExprHandle h = tz::AssignExpr(text);
    EXPECT_EQ(h, nullptr) << text;
    EXPECT_EQ(DbfEngineConfig.LastErrorCode, 351) << text;
    return TakeError();
  }
};

TEST_F(CompilerTest, GoodTextsGiveTypeWidthDecimalsAndPool) {
  struct Case {
    std::string text;
    char type;
    int width, decimals;
    unsigned pool;
  } cases[] = {
      {"NAME", 'C', 20, 0, 21},
      {"name", 'C', 20, 0, 21},
      {"Name  ", 'C', 20, 0, 21},
      {"NAME+'x'", 'C', 0, 0, 23},
      {"'x'+NAME", 'C', 0, 0, 23},
      {"PRICE", 'N', 10, 2, 0},
      {"PRICE*2", 'N', 13, 2, 0},
      {"QTY*PRICE", 'N', 10, 2, 0},
      {"PRICE*QTY", 'N', 5, 2, 0},  // the later field only sets the decimals to 2
      {"QTY", 'N', 5, 0, 0},
      {"NR*100+QTY", 'N', 5, 2, 0},
      {"STR(NR,5)+NAME", 'C', 0, 0, 277},
      {"MEMO", 'M', 256, 0, 256},
      {"DATE()-DATE()", 'N', 13, 2, 0},
      {"DATE()+1", 'D', 8, 0, 0},
      {"1+DATE()", 'D', 8, 0, 0},
      {"DATE()-1", 'D', 8, 0, 0},
      {"D", 'D', 8, 0, 0},
      {"D - 30 > DATE()", 'L', 1, 0, 0},
      {"OK", 'L', 1, 0, 0},
      {"OK .AND. .NOT. .F. .OR. DELETED()", 'L', 1, 0, 0},
      {"NAME = 'AB'", 'L', 1, 0, 24},
      {"UPPER(NAME)", 'C', 20, 0, 21},  // one field alone in the pool: its width
      {"UPPE(NAME)", 'C', 20, 0, 21},
      {"SUBS(NAME, 1, 3)", 'C', 0, 0, 21},
      {"SUBST(NAME, 1, 3)", 'C', 0, 0, 21},
      {"SUBSTR(NAME, 1, 3)", 'C', 0, 0, 21},
      {"REPL('a', 3)", 'C', 0, 0, 258},
      {"REPLICATE('a', 3)", 'C', 0, 0, 258},
      {"CMON(D)+CDOW(D)+DTOC(D)+DTOS(D)", 'C', 0, 0, 50},
      {"SOUNDE(NAME)", 'C', 0, 0, 36},
      {"DELE()", 'L', 1, 0, 0},
      {"RECN()", 'N', 13, 2, 0},
      {"IIF(OK, 'j', 'n')", 'C', 0, 0, 260},
      {"STR(PRICE)", 'C', 0, 0, 256},
      {"STR(PRICE, 8)", 'C', 0, 0, 256},
      {"STR(PRICE, 8, 2)", 'C', 0, 0, 256},
      {"UPPER\t (NAME)", 'C', 20, 0, 21},
      {"MIN(D, DATE())", 'D', 8, 0, 0},
      {"MAX(1, QTY)", 'N', 5, 2, 0},
      {"\"it's\"", 'C', 0, 0, 5},
      {"'say \"hi\"'", 'C', 0, 0, 9},
      {"1.5E3", 'N', 13, 2, 0},
      {"-2^2", 'N', 13, 2, 0},
      {"2**3**2", 'N', 13, 2, 0},
      {".NOT. (QTY = 0)", 'L', 1, 0, 0},
      {"OK = NAME $ NAME", 'L', 1, 0, 42},  // = binds weaker than $
      {"NAME # 'x' .AND. NAME <> 'y'", 'L', 1, 0, 46},
      {"NAME == 'x' .OR. NAME >= 'x' .OR. NAME <= 'x'", 'L', 1, 0, 69},
      {"ADR->NAME", 'C', 30, 0, 31},
      {"adr->name", 'C', 30, 0, 31},
      {"Adr->City + NAME", 'C', 0, 0, 37},
      {"ADR->DATE", 'C', 6, 0, 7},
      {std::string(60, '(') + "1" + std::string(60, ')'), 'N', 13, 2, 0},
  };
  for (const Case& c : cases) {
    tz::ExprHandle h = tz::AssignExpr(c.text);
    ASSERT_NE(h, nullptr) << c.text << ": " << DbfEngineConfig.LastErrorMessage;
    const auto* e = static_cast<const CompiledExpression*>(h);
    EXPECT_EQ(e->ResultType, c.type) << c.text;
    EXPECT_EQ(e->Width, c.width) << c.text;
    EXPECT_EQ(e->Decimals, c.decimals) << c.text;
    EXPECT_EQ(e->PoolSize, c.pool) << c.text;
    EXPECT_EQ(e->Pool.size(), c.pool) << c.text;
    EXPECT_EQ(tz::ExprText(h), c.text);
    tz::FreeExpr(h);
  }
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
}

// A table with a field named DATE: the name alone is the field, with "(" the function,
// and the pool bytes its lookup added stay counted.
TEST_F(CompilerTest, FieldAndFunctionOfTheSameName) {
  tz::Select(2);
  struct Case {
    const char* text;
    char type;
    unsigned pool;
  } cases[] = {{"DATE", 'C', 7}, {"DATE()", 'D', 7}, {"DTOC(DATE ())", 'C', 18},
               {"DATE + CITY", 'C', 23}};
  for (const auto& c : cases) {
    tz::ExprHandle h = tz::AssignExpr(c.text);
    ASSERT_NE(h, nullptr) << c.text;
    EXPECT_EQ(static_cast<CompiledExpression*>(h)->ResultType, c.type) << c.text;
    EXPECT_EQ(static_cast<CompiledExpression*>(h)->PoolSize, c.pool) << c.text;
    tz::FreeExpr(h);
  }
}

TEST_F(CompilerTest, BadTextsGiveTheFramedSyntaxError) {
  struct Case {
    std::string text;
    std::string framed;
  } cases[] = {
      {"", "[]"},
      {"  ", "[  ]"},
      {"NAME +", "[NAME +]"},
      {"(NAME", "[(NAME]"},
      {"NAME)", "[NAME)]"},
      {"NAME NAME", "[NAME NAME]"},
      {"SUB(NAME,1,3)", "[SUB(NAME,1,3)]"},
      {"CMO(D)", "[CMO(D)]"},
      {"REP('a',2)", "[REP('a',2)]"},
      {"SUBSTR(NAME,2)", "[SUBSTR(NAME,2)]"},
      {"STR()", "[STR()]"},
      {"STR(1,2,3,4)", "[STR(1,2,3,4)]"},
      {"DATE(1)", "[DATE(1)]"},
      {"UPPER", "[UPPER]"},
      {"1.2.3", "[1.2.3]"},
      {".5", "[.5]"},
      {"A.AND.B", "[A.AND.B]"},
      {"NAMEX", "[NAMEX]"},
      {"ZZ->NAME", "[ZZ->NAME]"},
      {"LONGALIASNAME->NAME", "[LONGALIASNAME->NAME]"},
      {"EXP(1)", "[EXP(1)]"},
      {"NAME 'abc", "[NAME 'abc]"},
      {"'abc", "['abc]"},
      {"NAME\xFF+1", "[NAME\xFF+1]"},
      {"'a\xFF'", "['a\xFF']"},
      {std::string("NAME\0+1", 7), std::string("[NAME\0+1]", 9)},
      {"1 ! 2", "[1 ! 2]"},
      {"NAME, 1", "[NAME, 1]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(c.text), CompileError("Syntax error", c.framed)) << c.text;

  // The alias is cut to ten characters and compared exactly: the long one never matches,
  // one of ten characters does, also when written longer.
  tz::Select(3);
  tz::USE(Path("long.dbf") + " ALIAS TENLETTERS EXCLUSIVE", nullptr, 0);
  tz::Select(1);
  for (const char* text : {"TENLETTERS->NAME", "TENLETTERSX->NAME"}) {
    tz::ExprHandle h = tz::AssignExpr(text);
    EXPECT_NE(h, nullptr) << text;
    tz::FreeExpr(h);
  }
}

TEST_F(CompilerTest, OverlongTextIsRefusedAtItsLimit) {
  // 256 characters: the offending position is the 256th, the excerpt ends with the text.
  const std::string t256 = "'" + std::string(254, 'x') + "'";
  EXPECT_EQ(ErrorOf(t256), CompileError("Syntax error", "[..." + t256.substr(205) + "]"));
  const std::string t300 = t256 + std::string(44, ' ');
  EXPECT_EQ(ErrorOf(t300), CompileError("Syntax error", "[..." + t300.substr(205, 51) + "...]"));
  // 255 characters still compile.
  tz::ExprHandle h = tz::AssignExpr("'" + std::string(253, 'x') + "'");
  EXPECT_NE(h, nullptr);
  tz::FreeExpr(h);
}

TEST_F(CompilerTest, TypeErrorsNameTheOperator) {
  struct Case {
    const char* text;
    const char* op;
  } cases[] = {
      {"'A'+1", "+"},          {"'A'-1", "-"},          {"'A'*1", "*"},
      {"'A'/1", "/"},          {"'A'^1", "** or ^"},    {"'A'**1", "** or ^"},
      {"'A'=1", "="},          {"1$'A'", "$"},          {"'A'==1", "=="},
      {"'A'>1", ">"},          {"'A'<1", "<"},          {"'A'#1", "<>"},
      {"'A'<>1", "<>"},        {"'A'<=1", "<="},        {"'A'>=1", ">="},
      {"1 .OR. .T.", ".OR."},  {"1 .AND. .T.", ".AND."}, {"-'A'", "Unary -"},
      {"+'A'", "Unary +"},     {".NOT. 1", ".NOT."},    {".NOT. QTY = 0", ".NOT."},
      {"MEMO+'a'", "+"},       {"DATE()*2", "*"},       {"1-DATE()", "-"},
      {"DATE()+DATE()", "+"},  {"OK < OK", "<"},        {"NAME = NAME $ OK", "$"},
      {"NAME = NAME $ NAME", "="},  // A = (B $ C): C = L
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf(c.text),
              CompileError(std::string("PARSER:Unvereinbare Typen in Ausdruck \"") + c.op + "\"",
                           std::string("[") + c.text + "]"))
        << c.text;
}

TEST_F(CompilerTest, TypeErrorsNameTheFunction) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"UPPER(1)", "UPPER"},        {"IIF(QTY>1,1,2)", "IIF"},   {"MIN(1,DATE())", "MIN"},
      {"UPPER(MEMO)", "UPPER"},     {"SUBS(1,1,1)", "SUBSTR"},   {"REPL(1,2)", "REPLICATE"},
      {"STR(1,'a')", "STR"},        {"STUFF('a',1,1,1)", "STUFF"}, {"DTOS(NAME)", "DTOS"},
      {"MAX(D, 1)", "MAX"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf(c.text),
              CompileError(std::string("PARSER:Unvereinbare Typen in Funktion \"") + c.name + "\"",
                           std::string("[") + c.text + "]"))
        << c.text;
}

// Excerpts around the last character read. A binary "+" reads the next token before it
// reduces; a prefix operator and the right operand of "^" reduce at once; a syntax error
// lies at the refused token.
TEST_F(CompilerTest, ErrorsAreFramedWhereTheTextWasRead) {
  const std::string a60 = "'" + std::string(60, 'a') + "'";
  const std::string b50 = "'" + std::string(50, 'b') + "'";
  struct Case {
    std::string text;
    std::string message;
    std::string framed;
  } cases[] = {
      // Operator error after character 51: the look-ahead ".AND." is read; both marks.
      {a60 + " + 1 .AND. OK", "PARSER:Unvereinbare Typen in Ausdruck \"+\"",
       "[..." + std::string(40, 'a') + "' + 1 .AND....]"},
      // Prefix minus and "^" reduce without reading " + 1".
      {a60 + " + -'x' + 1", "PARSER:Unvereinbare Typen in Ausdruck \"Unary -\"",
       "[..." + std::string(43, 'a') + "' + -'x'...]"},
      {a60 + " + 2^'x' + 1", "PARSER:Unvereinbare Typen in Ausdruck \"** or ^\"",
       "[..." + std::string(42, 'a') + "' + 2^'x'...]"},
      // Function error at the end of a long text, and before character 51.
      {a60 + " + UPPER(1)", "PARSER:Unvereinbare Typen in Funktion \"UPPER\"",
       "[..." + std::string(39, 'a') + "' + UPPER(1)]"},
      {"UPPER(1) + " + b50, "PARSER:Unvereinbare Typen in Funktion \"UPPER\"",
       "[UPPER(1) + '" + std::string(39, 'b') + "...]"},
      // Syntax error before character 51, and at the end of a long text.
      {"NAME NAME + " + b50, "Syntax error", "[NAME NAME + '" + std::string(38, 'b') + "...]"},
      {a60 + " +", "Syntax error", "[..." + std::string(47, 'a') + "' +]"},
      // Unterminated literal after character 51: framed at the end of the text.
      {a60 + " + 'open", "Syntax error", "[..." + std::string(41, 'a') + "' + 'open]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(c.text), CompileError(c.message, c.framed)) << c.text;
}

TEST_F(CompilerTest, DeepNestingIsRefusedNotOverflowed) {
  const std::string minus = std::string(200, '-') + "1";
  EXPECT_EQ(ErrorOf(minus).rfind("Fehler in dBASE-Ausdruck : Parser_stack_overflow\r\n[...", 0), 0u);
  std::string mixed;
  for (int i = 0; i < 100; ++i) mixed += "+-";
  EXPECT_EQ(ErrorOf(mixed + "1").rfind("Fehler in dBASE-Ausdruck : Parser_stack_overflow\r\n", 0), 0u);
}

TEST_F(CompilerTest, AnEarlierExpressionErrorIsClearedByTheNextCompilation) {
  ErrorOf("NAME +");
  tz::EngineError(351, "x");
  tz::ExprHandle h = tz::AssignExpr("NAME");
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
  tz::FreeExpr(h);
  tz::EngineError(215, "y");
  h = tz::AssignExpr("NAME");
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 215);  // not an expression error: kept
  tz::FreeExpr(h);
}

TEST_F(CompilerTest, HooksCompileFreeAndGiveTheText) {
  tz::InitExprModule();
  ASSERT_TRUE(tz::ExprHooks.ExprCompileHook && tz::ExprHooks.ExprFreeHook &&
              tz::ExprHooks.ExprTextHook);
  tz::ExprHandle h = tz::ExprHooks.ExprCompileHook("UPPER(NAME)");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tz::ExprHooks.ExprTextHook(h), "UPPER(NAME)");
  tz::ExprHandle copy = h;
  tz::ExprHooks.ExprFreeHook(h);
  EXPECT_EQ(h, nullptr);
  // A handle that is no longer (or never was) compiled is left alone.
  tz::ExprHooks.ExprFreeHook(copy);
  EXPECT_NE(copy, nullptr);
  int local = 0;
  tz::ExprHandle foreign = &local;
  tz::ExprHooks.ExprFreeHook(foreign);
  EXPECT_EQ(foreign, &local);
  EXPECT_EQ(tz::ExprHooks.ExprTextHook(foreign), "");
  tz::ExprHandle empty = nullptr;
  tz::ExprHooks.ExprFreeHook(empty);
  EXPECT_EQ(tz::ExprHooks.ExprCompileHook("NAME +"), nullptr);

  // The engine base clears the hooks; the module's start installs them again.
  tz::ClearEngineHooks();
  EXPECT_FALSE(tz::ExprHooks.ExprCompileHook);
  tz::InitExprModule();
  EXPECT_TRUE(tz::ExprHooks.ExprCompileHook);
}

// With error handling on, the error halts; the compiler still frees what it built and
// gives no handle.
TEST_F(CompilerTest, ErrorWithHandlingOnHaltsAndLeavesNothing) {
  tz::SetErrorHandling(true);
  bool handed_out = false;
  const std::string report =
      HaltOf([&] { handed_out = tz::AssignExpr("UPPER(1) + NAME") != nullptr; });
  EXPECT_FALSE(handed_out);
  EXPECT_NE(report.find("PARSER:Unvereinbare Typen in Funktion \"UPPER\""), std::string::npos)
      << report;
}

}  // namespace
