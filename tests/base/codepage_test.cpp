#include "base/codepage.h"

#include <gtest/gtest.h>

#include <string>

TEST(CodePageTest, LiteralsConvertAtCompileTime) {
  static_assert("Prüfmaß"_cp437 == std::string_view("Pr\x81""fma\xE1", 7));
  static_assert("Ä Ö Ü ä ö ü ß"_l1 == std::string_view("\xC4 \xD6 \xDC \xE4 \xF6 \xFC \xDF", 13));
  static_assert("°µ±²"_cp437 == std::string_view("\xF8\xE6\xF1\xFD", 4));
  static_assert("┌─┐│└┘"_cp437 == std::string_view("\xDA\xC4\xBF\xB3\xC0\xD9", 6));
  static_assert("Ж"_cp866 == std::string_view("\x86", 1));
  SUCCEED();
}

// Round trip of every byte through UTF-8 and back, for each table.
TEST(CodePageTest, EveryByteRoundTrips) {
  for (CodePage cp : {CodePage::Cp437, CodePage::Latin1, CodePage::Cp866}) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToBytes(BytesToUtf8(all, cp), cp), all);
  }
}

TEST(CodePageTest, KnownCodePoints) {
  struct Case {
    CodePage cp;
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {CodePage::Cp437, 0x84, "ä"}, {CodePage::Cp437, 0x8E, "Ä"}, {CodePage::Cp437, 0x94, "ö"},
      {CodePage::Cp437, 0x99, "Ö"}, {CodePage::Cp437, 0x9A, "Ü"}, {CodePage::Cp437, 0xE1, "ß"},
      {CodePage::Cp437, 0xF8, "°"}, {CodePage::Cp437, 0xC9, "╔"}, {CodePage::Latin1, 0xB5, "µ"},
      {CodePage::Cp866, 0x80, "А"}, {CodePage::Cp866, 0xFC, "№"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesToUtf8(std::string(1, static_cast<char>(c.byte)), c.cp), c.utf8)
        << static_cast<int>(c.byte);
  }
}

TEST(CodePageTest, UnencodableCharacterBecomesReplacement) {
  EXPECT_EQ(Utf8ToBytes("a€b", CodePage::Latin1), "a?b");
  EXPECT_EQ(Utf8ToBytes("a\xFF" "b", CodePage::Cp437, '_'), "a_b");
}
