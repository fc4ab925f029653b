// Folding of character keys and the search keys of Find.
#include <random>

#include "base/codepage.h"
#include "dbase/engine_str.h"
#include "dbase/tzcalendar.h"
#include "ndx_fixture.h"

namespace tz_test {
namespace {

TEST(NdxKeyTest, NormalizeKeyKeepsTheLength) {
  struct Case {
    std::string text;
    int limit;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"Gr\x81\xE1" "e", 0, "grues"},     // Grüße
      {"\x8ERGER", 0, "aerge"},           // ÄRGER
      {"Ma\xE1", 0, "mas"},               // Maß: no room for the second s
      {"M\x81l", 6, "muel"},              // a short search text grows up to the limit
      {"M\x81ller", 6, "muelle"},
      {"Mueller", 6, "mueller"},          // the limit only bounds expansions
      {"\x99\x9A\x8E", 0, "oeu"},         // capitals fold before they expand
      {"\x99\x9A\x8E", 6, "oeueae"},
      {"x\xC4y", 0, "x\xC4y"},            // Latin-1 Ä is no code page 437 letter
      {"\x82t\xE9", 0, "\x82t\xE9"},      // other high bytes stay
      {std::string(120, 'A'), 0, std::string(100, 'a')},
  };
  for (const auto& c : cases) EXPECT_EQ(tz::NormalizeKey(c.text, c.limit), c.key) << c.text;
}

// Keys fold every letter pair that LOWER and UPPER fold, in the table's code page, so a
// key of an UPPER or LOWER expression is found with either spelling.
TEST(NdxKeyTest, KeysFoldTheLetterPairsOfTheCodePage) {
  struct Case {
    std::string_view upper, lower;
    CodePage cp;
    std::string_view key;
  };
  const Case cases[] = {
      {"CAFÉ"_cp437, "café"_cp437, CodePage::Cp437, "café"_cp437},
      {"ÅSE"_cp437, "åse"_cp437, CodePage::Cp437, "åse"_cp437},
      {"ÆRØ"_l1, "ærø"_l1, CodePage::Latin1, "ærø"_l1},
      {"ÇA"_cp437, "ça"_cp437, CodePage::Cp437, "ça"_cp437},
      {"ÑU"_cp437, "ñu"_cp437, CodePage::Cp437, "ñu"_cp437},
      {"MÜLLER"_cp437, "müller"_cp437, CodePage::Cp437, "muelle"},
      {"ÄRGER"_l1, "ärger"_l1, CodePage::Latin1, "aerge"},
      {"MÁLAGA"_l1, "málaga"_l1, CodePage::Latin1, "málaga"_l1},
      {"STRAßE"_l1, "straße"_l1, CodePage::Latin1, "strass"},
      {"MÜLLER"_l1, "müller"_l1, CodePage::Latin1, "muelle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lower));
    EXPECT_EQ(tz::NormalizeKey(c.upper, 0, c.cp), c.key);
    EXPECT_EQ(tz::NormalizeKey(c.lower, 0, c.cp), c.key);
  }
  // Æ of code page 437 as well (Ø is none of its letters).
  EXPECT_EQ(tz::NormalizeKey("\x92", 0), "\x91");
  // Latin-1 á is the sharp s of code page 437: each table by its own code page.
  EXPECT_EQ(tz::NormalizeKey("M\xE1laga", 7, CodePage::Cp437), "msslaga");
  EXPECT_EQ(tz::NormalizeKey("M\xE1laga", 7, CodePage::Latin1), "m\xE1laga");
}

// Every byte of both code pages: lowered as LOWER lowers it, and a small umlaut or sharp
// s of the page (also one lowered from its capital) written as its two letters, of which
// only the first fits at the last place.
TEST(NdxKeyTest, EveryByteFoldsAsLowerWithItsUmlautWrittenOut) {
  struct Page {
    CodePage cp;
    std::vector<std::pair<unsigned char, std::string>> two;
  };
  const Page pages[] = {
      {CodePage::Cp437, {{0x84, "ae"}, {0x94, "oe"}, {0x81, "ue"}, {0xE1, "ss"}}},
      {CodePage::Latin1, {{0xE4, "ae"}, {0xF6, "oe"}, {0xFC, "ue"}, {0xDF, "ss"}}},
  };
  for (const Page& p : pages) {
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(b);
      const char c = static_cast<char>(b);
      const char lower = tz::LowCaseChar(c, p.cp);
      std::string written(1, lower);
      for (const auto& [small, letters] : p.two)
        if (static_cast<unsigned char>(lower) == small) written = letters;
      EXPECT_EQ(tz::LowerKeyText(std::string(1, c), p.cp), std::string(1, lower));
      EXPECT_EQ(tz::NormalizeKey(std::string{c, 'X'}, 3, p.cp), written + "x");
      EXPECT_EQ(tz::NormalizeKey(std::string(1, c), 0, p.cp), written.substr(0, 1));
    }
  }
}

// The folding spelled out the long way (lower the text, then splice each expansion in and
// cut back to the limit) against the keys built, over texts full of umlauts and limits
// shorter and longer than the text.
std::string SplicedKey(std::string text, int limit, CodePage cp) {
  const bool l1 = cp == CodePage::Latin1;
  const std::pair<unsigned char, const char*> two[] = {{l1 ? 0xE4 : 0x84, "ae"},
                                                       {l1 ? 0xF6 : 0x94, "oe"},
                                                       {l1 ? 0xFC : 0x81, "ue"},
                                                       {l1 ? 0xDF : 0xE1, "ss"}};
  std::string s = text.substr(0, 100);
  for (char& ch : s) ch = tz::LowCaseChar(ch, cp);
  const std::size_t lim = limit <= 0 ? s.size() : static_cast<std::size_t>(limit);
  for (std::size_t i = 0; i < s.size() && i < lim; ++i)
    for (const auto& [small, letters] : two) {
      if (static_cast<unsigned char>(s[i]) != small) continue;
      if (i + 1 == lim) {
        s[i] = letters[0];
      } else {
        s = s.substr(0, i) + letters + s.substr(i + 1);
        if (s.size() > lim) s.resize(lim);
      }
      break;
    }
  return s;
}

TEST(NdxKeyTest, KeysAreTheTextsWithTheirUmlautsSplicedIn) {
  std::mt19937 rng(78);
  const std::string letters = "aZ \x84\x8E\x94\x99\x81\x9A\xE1\xE4\xC4\xF6\xD6\xFC\xDC\xDF\x82\xFF";
  for (int i = 0; i < 5000; ++i) {
    std::string text(rng() % 120, ' ');
    for (char& c : text) c = letters[rng() % letters.size()];
    const int limit = static_cast<int>(rng() % 110) - 2;
    const CodePage cp = i % 2 ? CodePage::Latin1 : CodePage::Cp437;
    ASSERT_EQ(tz::NormalizeKey(text, limit, cp), SplicedKey(text, limit, cp))
        << limit << " " << static_cast<int>(cp) << " " << text;
  }
}

TEST(NdxKeyTest, CharacterKeysCompareUnsigned) {
  const std::uint8_t a[] = {'a', 0xE9}, b[] = {'a', 'z'};
  EXPECT_GT(tz::CompareCharKeys(a, b, 2), 0);
  EXPECT_EQ(tz::CompareCharKeys(a, b, 1), 0);
}

TEST(NdxKeyTest, StoredKeysArePaddedOrCut) {
  EXPECT_EQ(tz::CharExprKey("Ab", 5), "ab   ");
  EXPECT_EQ(tz::CharExprKey("M\x81ller", 4), "muel");
  tz::NdxKeySpec km{'C', 6, true, false, false};
  EXPECT_EQ(tz::KeyMakerKey("Ab", km), "Ab    ");  // no folding
  EXPECT_EQ(tz::KeyMakerKey("Abcdefgh", km), "Abcdef");
  km.Descending = true;
  EXPECT_EQ(tz::KeyMakerKey("A", km), tz::ComplementKey("A     "));
  tz::NdxKeySpec sx{'C', 4, true, true, false};
  EXPECT_EQ(tz::KeyMakerKey("Schmidt", sx), "S530");  // of the whole text
}

class NdxSearchTest : public NdxTest {};

TEST_F(NdxSearchTest, SearchKeys) {
  struct Case {
    tz::NdxKeySpec spec;
    std::string text;
    bool exact;
    std::optional<std::string> key;
  };
  const tz::NdxKeySpec c6{'C', 6, false, false, false};
  const tz::NdxKeySpec num{'N', 8, false, false, false};
  const tz::NdxKeySpec date{'D', 8, false, false, false};
  const tz::NdxKeySpec desc{'C', 5, true, false, true};
  const tz::NdxKeySpec sx{'C', 4, true, true, false};
  const std::vector<Case> cases = {
      {c6, "M\x81l", false, "muel"},
      {c6, "M\x81l", true, "muel  "},
      {c6, "M\x81llerin", false, "muelle"},
      {num, " 12.5 ", false, Dbl(12.5)},
      {num, "-3", false, Dbl(-3)},
      {num, "abc", false, std::nullopt},
      {num, "12abc", false, std::nullopt},
      {num, "", false, std::nullopt},
      {date, " 03/15/26 ", false, Dbl(tz::DateTextToDayNumber("03/15/26"))},
      {date, "", false, Dbl(0)},
      {date, "Montag", false, std::nullopt},
      {desc, "Ab", false, tz::ComplementKey("Ab")},
      {desc, "Ab", true, tz::ComplementKey("Ab   ")},
      {sx, "Schmidt", false, "S530"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tz::PrepareSearchKey(c.text, c.spec, c.exact), c.key);
  }
  EXPECT_EQ(tz::DateTextToDayNumber("03/15/26"), tz::DateToDayNumber(2026, 3, 15));
}

TEST_F(NdxSearchTest, DescendingKeyMakerIndexFoundWithExactFind) {
  OpenTable("adr.dbf", {{"NAME", 'C', 8, 0}}, {" Berta   ", " Anton   ", " Carl    "});
  const tz::KeyMaker name = [](std::uint8_t) {
    return tz::RTrim(std::string_view(
        reinterpret_cast<const char*>(tz::Current()->RecordBuffer.data() + 1), 8));
  };
  // The blank record gives an empty text: its length is not a usable key length.
  tz::MakeIndexWithOptionsCB(Path("d DESCENDING"), name);
  EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 266);
  TakeError();
  const tz::KeyMaker padded = [&](std::uint8_t o) { return name(o) + std::string(8 - name(o).size(), ' '); };
  tz::MakeIndexWithOptionsCB(Path("d DESCENDING"), padded);
  ASSERT_EQ(TakeError(), "");
  const tz::NdxCheck c = tz::VerifyNdxFile(Path("d.ndx"), {true, true});
  ASSERT_TRUE(c.Ok) << c.Problem;
  ASSERT_EQ(c.Entries.size(), 3u);
  // Descending: Carl, Berta, Anton.
  EXPECT_EQ(c.Entries[0].second, 3);
  EXPECT_EQ(c.Entries[2].second, 2);
  const tz::NdxKeySpec spec{'C', 8, true, false, true};
  EXPECT_EQ(tz::PrepareSearchKey("Berta", spec, true), c.Entries[1].first);
  EXPECT_NE(tz::PrepareSearchKey("Berta", spec, false), c.Entries[1].first);
}

}  // namespace
}  // namespace tz_test
