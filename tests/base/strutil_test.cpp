#include "base/strutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/shared_state.h"

namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(StrUtilTest, WidthsAndCuts) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {PadRight("abc", 5), "abc  "},    {PadRight("abcdef", 3), "abc"},
      {PadRight("abc", -1), ""},        {PadLeft("abc", 5), "  abc"},
      {PadLeft("abcdef", 3), "abc"},    {LeftChars("abc", 5), "abc"},
      {LeftChars("abc", 2), "ab"},      {RightChars("abc", 5), "abc"},
      {RightChars("abcd", 2), "cd"},    {RightChars("abc", 0), ""},
      {TrimBlanks("   "), ""},          {TrimBlanks("  a b  "), "a b"},
      {RemoveBlanks(" a b c "), "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Each trim cuts its own set of blanks and nothing else, on its own side.
TEST(StrUtilTest, TrimsCutOnlyTheirBlanks) {
  const std::string low = "\t\r\x01 ";  // tab, carriage return, a control byte, blank
  struct Case {
    std::string got, want;
  } cases[] = {
      {TrimBlanks("\t a \t"), "\t a \t"},
      {TrimBlanks(" \xA0" "a" "\xA0 "), "\xA0" "a" "\xA0"},
      {TrimRightBlanks("  a b  "), "  a b"},
      {TrimRightBlanks("a \t"), "a \t"},
      {TrimRightBlanks("   "), ""},
      {std::string(TrimSpaceAndControls(low + "a b" + low)), "a b"},
      {std::string(TrimSpaceAndControls(low)), ""},
      {std::string(TrimSpaceAndControls("!a!")), "!a!"},  // '!' is byte 33
      {std::string(TrimSpaceAndControls("\xFF" "a" "\xFF")), "\xFF" "a" "\xFF"},
      {std::string(TrimLeftSpaceAndControls(low + "a" + low)), "a" + low},
      {std::string(TrimRightSpaceAndControls(low + "a" + low)), low + "a"},
      {std::string(TrimOf(" \ta\t ", " \t")), "a"},
      {std::string(TrimOf(" \ta\r", " \t")), "a\r"},
      {std::string(TrimLeftOf("xxaxx", "x")), "axx"},
      {std::string(TrimRightOf("xxaxx", "x")), "xxa"},
      {std::string(TrimRightOf("xx", "x")), ""},
      {std::string(TrimOf("", " ")), ""},
      {std::string(TrimLineField(" \t1.5 \t\r")), "1.5"},
      {std::string(TrimLineField("a b \r\t ")), "a b"},
      {std::string(TrimLineField("\ra\r")), "\ra"},  // a CR in front is no line end
      {std::string(TrimLineField("a\n")), "a\n"},
      {std::string(TrimLineField(" \t\r")), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // A NUL is a control byte too.
  EXPECT_EQ(TrimSpaceAndControls(std::string_view("\0a\0", 3)), "a");
}

TEST(StrUtilTest, CaseChangeTouchesAsciiLettersOnly) {
  EXPECT_EQ(UpperStr("abz \x84\xE4"
                     "1"),
            "ABZ \x84\xE4"
            "1");
  EXPECT_EQ(LowerStr("ABZ \x8E\xC4"
                     "1"),
            "abz \x8E\xC4"
            "1");
}

TEST(StrUtilTest, LastPosFindsOverlappingOccurrences) {
  EXPECT_EQ(LastPos("aa", "aaa"), 2);
  EXPECT_EQ(LastPos("/", "/x/y/z.txt"), 5);
  EXPECT_EQ(LastPos("q", "abc"), 0);
  EXPECT_EQ(LastPos("abcd", "abc"), 0);
}

TEST(StrUtilTest, ReplaceAndDeleteInPlace) {
  std::string s = "a.b.c";
  ReplaceChar('.', ',', s);
  EXPECT_EQ(s, "a,b,c");
  ReplaceChar(',', ',', s);
  EXPECT_EQ(s, "a,b,c");
  s = " x y ";
  DeleteBlanks(s);
  EXPECT_EQ(s, "xy");
}

TEST(StrUtilTest, YesNoCharacters) {
  EXPECT_TRUE(IsYesChar('J'));
  EXPECT_TRUE(IsYesChar('Y'));
  EXPECT_FALSE(IsYesChar('j'));
  EXPECT_FALSE(IsYesChar('N'));
  EXPECT_EQ(YesNoChar(true), 'J');
  EXPECT_EQ(YesNoChar(false), 'N');
}

class WrapTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedState(); }
  int longest = -1, count = -1;
};

TEST_F(WrapTest, TextWithoutSeparatorIsCutAtTheWidth) {
  const std::string s(100, 'x');
  WrapToLines(s, ' ', 64, longest, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(longest, 64);
  EXPECT_EQ(WrapLineBuffer.Lines[1], std::string(64, 'x'));
  EXPECT_EQ(WrapLineBuffer.Lines[2], std::string(36, 'x'));
}

TEST_F(WrapTest, BreaksAfterTheLastSeparatorBeforeTheWidth) {
  WrapToLines("ab cd ef gh", ' ', 7, longest, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(WrapLineBuffer.Lines[1], "ab cd ");
  EXPECT_EQ(WrapLineBuffer.Lines[2], "ef gh");  // the rest fits: no further search
  EXPECT_EQ(longest, 6);
  EXPECT_EQ(WrapLineBuffer.Lines[3], std::string(64, ' '));  // untouched slot
}

TEST_F(WrapTest, SeparatorAtTheWidthItselfIsNotSearched) {
  std::string s(63, 'a');
  s += ',';
  s += std::string(10, 'b');
  WrapToLines(s, ',', 64, longest, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(WrapLineBuffer.Lines[1], std::string(63, 'a') + ",");
  EXPECT_EQ(WrapLineBuffer.Lines[2], std::string(10, 'b'));
}

TEST_F(WrapTest, ShortAndEmptyTexts) {
  WrapToLines("abc", ' ', 64, longest, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(longest, 3);
  WrapToLines("", ' ', 64, longest, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(longest, 1);
  EXPECT_EQ(WrapLineBuffer.Lines[1], "");
}

TEST_F(WrapTest, WidthBelowOneCountsAsOne) {
  for (int w : {0, -5}) {
    WrapToLines("abc", ' ', w, longest, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(longest, 1);
    EXPECT_EQ(WrapLineBuffer.Lines[3], "c");
  }
}

TEST_F(WrapTest, LongTextGetsMoreThanFiveLines) {
  std::string s;
  for (int i = 0; i < 40; ++i) s += "P" + std::to_string(i) + ",";  // IGES-like parameters
  WrapToLines(s, ',', 10, longest, count);
  ASSERT_GT(count, 5);
  ASSERT_GE(WrapLineBuffer.Lines.size(), static_cast<std::size_t>(count + 1));
  std::string joined;
  for (int i = 1; i <= count; ++i) {
    EXPECT_LE(WrapLineBuffer.Lines[i].size(), 10u);
    joined += WrapLineBuffer.Lines[i].str();
  }
  EXPECT_EQ(joined, s);
}

// The conversion tables, checked against an independent code page 437 / Latin-1 codec
// (tests/base/data/cp437_latin1.txt, made with Python's codecs).
class CodePageTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(std::string(VYR1_TEST_DIR) + "/data/cp437_latin1.txt");
    ASSERT_TRUE(in) << "fixture missing";
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream f(line);
      std::string b, u, l;
      f >> b >> u >> l;
      if (l != "--") latin1_of_cp437[std::stoi(b, nullptr, 16)] = std::stoi(l, nullptr, 16);
    }
    ASSERT_EQ(latin1_of_cp437.size(), 53u);  // sanity of the fixture
  }
  static inline std::map<int, int> latin1_of_cp437;

  // The letters the program converts, by their code page 437 byte.
  const std::set<int> dos_letters{0x81, 0x82, 0x84, 0x86, 0x8E, 0x8F, 0x94, 0x99, 0x9A, 0xA0,
                                  0xA1, 0xA2, 0xA3, 0xA4, 0xE1, 0xE6, 0xF1, 0xF8, 0xFD};
  const std::set<int> to_bar{0xB3, 0xB4, 0xB5, 0xB6, 0xB9, 0xBA, 0xC3,
                             0xC5, 0xC6, 0xC7, 0xCC, 0xD1, 0xD7};
  const std::set<int> to_plus{0xB8, 0xBB, 0xBC, 0xBE, 0xBF, 0xC0, 0xC8,
                              0xC9, 0xCE, 0xD3, 0xD6, 0xD9, 0xDA};
  const std::set<int> to_minus{0xC4, 0xCD};
  // Latin-1 letters converted back: all of the above but å, Å, í and ú.
  const std::set<int> ansi_letters{0xB0, 0xB1, 0xB2, 0xB5, 0xC4, 0xD6, 0xDC, 0xDF,
                                   0xE1, 0xE4, 0xE9, 0xF1, 0xF3, 0xF6, 0xFC};
};

TEST_F(CodePageTablesTest, DosToAnsiLettersAgreeWithTheCodecAndOtherBytesStay) {
  for (int b = 0; b < 256; ++b) {
    const std::string got = DosToAnsi(Byte(b));
    ASSERT_EQ(got.size(), 1u);
    const int g = static_cast<unsigned char>(got[0]);
    if (dos_letters.count(b)) {
      ASSERT_TRUE(latin1_of_cp437.count(b)) << b;
      EXPECT_EQ(g, latin1_of_cp437[b]) << "byte " << b;
    } else if (to_bar.count(b)) {
      EXPECT_EQ(g, 0xA6) << b;
    } else if (to_plus.count(b)) {
      EXPECT_EQ(g, '+') << b;
    } else if (to_minus.count(b)) {
      EXPECT_EQ(g, '-') << b;
    } else {
      EXPECT_EQ(g, b) << "byte " << b << " must stay unchanged";
    }
  }
  EXPECT_EQ(DosToAnsi("a|b"), "a|b");
}

TEST_F(CodePageTablesTest, AnsiToDosLettersAgreeWithTheCodecAndOtherBytesStay) {
  std::map<int, int> cp437_of_latin1;
  for (auto [dos, l1] : latin1_of_cp437) cp437_of_latin1.emplace(l1, dos);
  for (int b = 0; b < 256; ++b) {
    const int g = static_cast<unsigned char>(AnsiToDos(Byte(b))[0]);
    if (ansi_letters.count(b))
      EXPECT_EQ(g, cp437_of_latin1.at(b)) << "byte " << b;
    else
      EXPECT_EQ(g, b) << "byte " << b << " must stay unchanged";
  }
}

TEST_F(CodePageTablesTest, RoundTripRestoresTheConvertedLettersOnly) {
  const std::string text("äöüÄÖÜßéáóñ°±²µ"_cp437);
  EXPECT_EQ(AnsiToDos(DosToAnsi(text)), text);
  for (std::string_view lost : {"å"_cp437, "Å"_cp437, "í"_cp437, "ú"_cp437, "┌"_cp437})
    EXPECT_NE(AnsiToDos(DosToAnsi(lost)), lost);
}

TEST(StrUtilTest, DosToAsciiTransliteration) {
  EXPECT_EQ(DosToAscii("Prüfmaß ±0.02 mm, 20° µm² ÄÖÜäöéáúñ ═─"_cp437),
            "Pruefmass +/-0.02 mm, 20deg um2 AeOeUeaeoeeaun --");
  for (int b = 0; b < 256; ++b) {
    static const std::set<int> listed{0x81, 0x82, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xA0, 0xA3,
                                      0xA4, 0xC4, 0xCD, 0xE1, 0xE6, 0xF1, 0xF8, 0xFD};
    if (!listed.count(b)) {
      EXPECT_EQ(DosToAscii(Byte(b)), Byte(b)) << b;
    }
  }
}

TEST(StrUtilTest, ConvertCadTextByMode) {
  const std::string text("d = 20 ±0.1"_cp437);
  EXPECT_EQ(ConvertCadText(text, 1), text);
  EXPECT_EQ(ConvertCadText(text, 2), std::string("d = 20 ±0.1"_l1));
  EXPECT_EQ(ConvertCadText(text, 3), "d = 20 +/-0.1");
  EXPECT_EQ(ConvertCadText(text, 7), text);
  InitNumberFormatSettings();
  // The start value writes Latin-1, which other programs read unasked.
  EXPECT_EQ(ConvertCadText(text), std::string("d = 20 ±0.1"_l1));
  NumberFormatSettings.CadTextMode = 3;
  EXPECT_EQ(ConvertCadText(text), "d = 20 +/-0.1");
  InitNumberFormatSettings();
}

}  // namespace
