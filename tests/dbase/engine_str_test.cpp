/*
 * Checks the engine's text routines: reading and writing numbers, stripping option words from
 * commands, changing case and recoding between code pages, and deleting files. The test class adds
 * nothing to the shared fixture, so each test starts from default settings. What a routine returns
 * often depends on DbfEngineConfig.DecimalPoint, which the number tests set just before the calls
 * that depend on it. The file tests work in the fixture's temporary directory and read the outcome
 * from LastErrorCode, LastErrorMessage and the halts list.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "dbase/engine_str.h"
#include "engine_fixture.h"

namespace {

using tz::DbfEngineConfig;

class EngineStrTest : public tz_test::EngineTest {};

TEST_F(EngineStrTest, CleansNumbersInBothDecimalMarks) {
  struct Case {
    char dp;
    std::string in, out;
  };
  // The decimal mark decides what the other mark means. With ',' the text "$ 1.234,50" loses its
  // dot as a thousands mark and its comma becomes '.', giving "1234.50"; with '.' the roles swap.
  // The cleaned text uses '.' either way, and a text without a digit becomes empty.
  const Case cases[] = {
      {',', "$ 1.234,50", "1234.50"},
      {',', "- ,5", "-0.5"},
      {'.', "1,234.50 EUR", "1234.50"},
      {'.', "12.-", "12"},
      {'.', "  +7", "7"},
      {'.', "-", ""},
      {'.', "abc", ""},
      {'.', ".25", "0.25"},
      {'.', "--3", "-3"},
  };
  for (const Case& c : cases) {
    DbfEngineConfig.DecimalPoint = c.dp;
    std::string s = c.in;
    tz::CleanNumberText(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
  DbfEngineConfig.DecimalPoint = ',';
  EXPECT_DOUBLE_EQ(tz::StrToFloatClean("$ 1.234,50"), 1234.5);
  // The fraction is cut off, not rounded: 1234.99 gives 1234.
  EXPECT_EQ(tz::StrToIntClean("1.234,99"), 1234);
  DbfEngineConfig.DecimalPoint = '.';
  // Numbers too large for the result stop at its limit instead of wrapping round; the 16-bit
  // routine below does the same at both ends.
  EXPECT_EQ(tz::StrToIntClean("99999999999999999999"), INT64_MAX);
  EXPECT_EQ(tz::StrToSmallInt("+40000"), 32767);
  EXPECT_EQ(tz::StrToSmallInt("-40000"), -32768);
  EXPECT_EQ(tz::StrToSmallInt("keine"), 0);
  // The comma is a thousands mark here because the decimal mark is '.' again; blanks around the
  // sign and the trailing letter are skipped.
  EXPECT_EQ(tz::StrToSmallInt(" + 1,234 x"), 1234);
}

TEST_F(EngineStrTest, FormatsNumbersHalfAwayFromZero) {
  // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
  // give 2.67. The expected 2.68 holds the routine to rounding the decimal digits, half away from
  // zero.
  EXPECT_EQ(tz::FloatToText(2.675, 6, 2), "  2.68");
  EXPECT_EQ(tz::FloatToText(-0.125, 0, 2), "-0.13");
  EXPECT_EQ(tz::FloatToText(2.5, 3, 0), "  3");
  // A negative number that rounds to zero loses its sign.
  EXPECT_EQ(tz::FloatToText(-0.004, 0, 2), "0.00");
  EXPECT_EQ(tz::FloatToText(999.995, 0, 2), "1000.00");
  EXPECT_EQ(tz::FloatToText(1e17, 0, 0), "100000000000000000");
  // Infinity has no digits to show; three stars stand in for it, right-aligned to the width of 5
  // like a number.
  EXPECT_EQ(tz::FloatToText(std::numeric_limits<double>::infinity(), 5, 2), "  ***");
  DbfEngineConfig.DecimalPoint = ',';
  EXPECT_EQ(tz::FloatToText(12.5, 7, 2), "  12,50");
  EXPECT_EQ(tz::IntToStrWidth(-42, 5), "  -42");
}

// The extremes of the fixed-point text: the largest and smallest doubles, the most places,
// a carry through every digit, and place counts outside 0..30.
TEST_F(EngineStrTest, FixedTextsAtTheirExtremes) {
  // The largest double has 309 digits before the point. The text carries its 17 significant digits
  // and fills the other 292 with zeros, not with the exact binary expansion.
  const std::string max_whole = tz::FormatFixed(std::numeric_limits<double>::max(), 30);
  EXPECT_EQ(max_whole.size(), 309u + 1 + 30);
  EXPECT_EQ(max_whole.substr(0, 17), "17976931348623157");
  EXPECT_EQ(max_whole.substr(17, 292), std::string(292, '0'));
  EXPECT_EQ(tz::FormatFixed(-std::numeric_limits<double>::max(), 0).size(), 310u);
  EXPECT_EQ(tz::FormatFixed(std::numeric_limits<double>::denorm_min(), 30),
            "0." + std::string(30, '0'));
  // This is exactly half a unit of the 30th place, so it rounds away from zero to a final 1, and
  // the sign stays because a digit is left.
  EXPECT_EQ(tz::FormatFixed(-5e-31, 30), "-0." + std::string(29, '0') + "1");
  EXPECT_EQ(tz::FormatFixed(-0.0, 2), "0.00");
  EXPECT_EQ(tz::FormatFixed(9999.9999, 3), "10000.000");
  EXPECT_EQ(tz::FormatFixed(0.95, 0), "1");
  // Place counts are brought into 0..30: -3 acts as 0, and 40 below acts as 30, which gives the 1
  // and 29 zeros.
  EXPECT_EQ(tz::FormatFixed(1.25, -3), "1");
  EXPECT_EQ(tz::FormatFixed(0.1, 40), "0.1" + std::string(29, '0'));
  EXPECT_EQ(tz::FormatFixed(std::nan(""), 2), "");
}

TEST_F(EngineStrTest, StripsWholeOptionWordsOnly) {
  // The folder name holds " Exclusive" followed by an X. Case is ignored in the match, so only the
  // check for a whole word keeps the path intact.
  std::string cmd = "/d/Alt ExclusiveX/k.dbf EXCLUSIVE";
  EXPECT_TRUE(tz::StripOption(" EXCLUSIVE", cmd));
  EXPECT_EQ(cmd, "/d/Alt ExclusiveX/k.dbf");
  EXPECT_FALSE(tz::StripOption(" EXCLUSIVE", cmd));
  EXPECT_EQ(cmd, "/d/Alt ExclusiveX/k.dbf");

  cmd = "name DESCENDING unique  ";
  EXPECT_TRUE(tz::StripOption(" UNIQUE", cmd));
  EXPECT_EQ(cmd, "name DESCENDING");

  // One call removes every occurrence, here both the one in the middle and the one at the end.
  cmd = "a.dbf linked list exclusive Linked List";
  EXPECT_TRUE(tz::StripOption(" LINKED LIST", cmd));
  EXPECT_EQ(cmd, "a.dbf exclusive");
}

TEST_F(EngineStrTest, TextRoutines) {
  // Matches do not overlap: "aaaa" holds "aa" twice, not three times.
  EXPECT_EQ(tz::CountOccurrences("aa", "aaaa"), 2);
  EXPECT_EQ(tz::CountOccurrences("a", "banana"), 3);
  EXPECT_EQ(tz::CountOccurrences("", "banana"), 0);
  // Trimming takes control characters such as tab and 0x01 as well as blanks.
  EXPECT_EQ(tz::AllTrim("\t x \x01"), "x");
  // Code page 437 pairs; ß (0xE1) and the box and Greek characters keep their bytes.
  const std::string lower = "stra\xE1" "e \x84\x94\x81\x82\x86\x91\x87\xA4 \xC1\xE0\xFC";
  // The literal is split after \xE1 because a hex escape takes in every hex digit that follows,
  // and the next letter E is one.
  const std::string upper = "STRA\xE1" "E \x8E\x99\x9A\x90\x8F\x92\x80\xA5 \xC1\xE0\xFC";
  EXPECT_EQ(tz::UpperCaseStr(lower), upper);
  EXPECT_EQ(tz::LowerCaseStr(upper), lower);
  EXPECT_EQ(tz::UpCaseChar('\x81'), '\x9A');
  EXPECT_EQ(tz::LowCaseChar('\x9A'), '\x81');
  // Positions count from 1: P, r, ü, then the f at 4.
  EXPECT_EQ(tz::PosNoCase("Prüfmaß"_l1, "FMA"), 4);
  EXPECT_EQ(tz::ReplicateChar('*', -1), "");
}

// Texts of a Latin-1 (ANSI) table pair every accented letter; ß, ÿ and the signs keep
// their bytes, and code page 437 rules do not apply to them.
TEST_F(EngineStrTest, CaseOfLatin1Texts) {
  // The two bytes at the end are ä and ü in code page 437 but no letters in Latin-1, so they must
  // come through unchanged.
  const std::string lower(std::string("straße äöüéåæçñáøþ ÿ ÷"_l1) + "\x84\x81");
  const std::string upper(std::string("STRAßE ÄÖÜÉÅÆÇÑÁØÞ ÿ ÷"_l1) + "\x84\x81");
  EXPECT_EQ(tz::UpperCaseStr(lower, CodePage::Latin1), upper);
  EXPECT_EQ(tz::LowerCaseStr(upper, CodePage::Latin1), lower);
  // × sits among the Latin-1 capitals. Adding the usual 0x20 to it would give 0xF7, the division
  // sign.
  EXPECT_EQ(tz::LowCaseChar('\xD7', CodePage::Latin1), '\xD7');  // ×
  EXPECT_EQ(tz::UpCaseChar('\xE1', CodePage::Latin1), '\xC1');
}

// Table texts between the two code pages, and the first character without a counterpart.
TEST_F(EngineStrTest, RecodesTableTexts) {
  std::string t(std::string("Müller Straße ±°"_l1));
  EXPECT_TRUE(tz::RecodeTableText(t, CodePage::Latin1, CodePage::Cp437));
  EXPECT_EQ(t, "Müller Straße ±°"_cp437);
  EXPECT_TRUE(tz::RecodeTableText(t, CodePage::Cp437, CodePage::Latin1));
  EXPECT_EQ(t, "Müller Straße ±°"_l1);
  unsigned char bad = 0;
  std::string box(std::string("a╔b"_cp437));
  // On failure the last argument receives the byte that could not be converted, in the code page
  // of the source text.
  EXPECT_FALSE(tz::RecodeTableText(box, CodePage::Cp437, CodePage::Latin1, &bad));
  EXPECT_EQ(bad, 0xC9);
  std::string sign(std::string("x¤"_l1));
  EXPECT_FALSE(tz::RecodeTableText(sign, CodePage::Latin1, CodePage::Cp437, &bad));
  EXPECT_EQ(bad, 0xA4);
}

TEST_F(EngineStrTest, EraseFiles) {
  for (const char* n : {"a1.tmp", "a2.tmp", "b.dat"}) std::ofstream(Path(n)) << "x";
  tz::EraseFiles(Path("a?.tmp"));
  EXPECT_TRUE(halts.empty());
  EXPECT_FALSE(tz::FileExistsStr(Path("a1.tmp")));
  EXPECT_FALSE(tz::FileExistsStr(Path("a2.tmp")));
  EXPECT_TRUE(tz::FileExistsStr(Path("b.dat")));

  // A pattern that matches nothing sets an error code but does not halt, even with error handling
  // on.
  tz::EraseFiles(Path("*.none"));
  EXPECT_TRUE(halts.empty());
  EXPECT_NE(DbfEngineConfig.LastErrorCode, 0);

  // Naming a single missing file is checked with error handling off, so the code and message can
  // be read afterwards.
  tz::SetErrorHandling(false);
  tz::EraseFiles(Path("gone.dat"));
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 2);
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage,
            std::string("Fehler beim L\xF6schen von ") + Path("gone.dat"));
}

TEST_F(EngineStrTest, DeleteRefusesAFileHeldOpenThroughTheShareLock) {
  std::ofstream(Path("t.dbf")) << "x";
  const int fd = ::open(Path("t.dbf").c_str(), O_RDWR);
  // The braces clear the whole struct, which matters because an F_OFD_SETLK call needs l_pid to be
  // zero.
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = tz::kShareLockOffset;
  fl.l_len = 1;
  // The lock belongs to the open file description, not to the process. It therefore conflicts with
  // a lock tried through another descriptor in this same process, and no second program is needed;
  // closing fd ends it.
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
  EXPECT_EQ(tz::DeleteOneFile(Path("t.dbf")), 5);
  EXPECT_TRUE(tz::FileExistsStr(Path("t.dbf")));
  ::close(fd);
  EXPECT_EQ(tz::DeleteOneFile(Path("t.dbf")), 0);
  EXPECT_FALSE(tz::FileExistsStr(Path("t.dbf")));
}

}  // namespace
