#include "dbase-index/tzkeyutil.h"

#include <gtest/gtest.h>

#include <limits>

namespace tz {
namespace {

// Reference codes of the American Soundex (US National Archives, "The Soundex Indexing
// System"): H and W separate equal codes here, as the engine's rule says.
TEST(SoundexTest, KnownCodes) {
  struct Case {
    const char* text;
    const char* key;
  } cases[] = {
      {"PFISTER", "P236"}, {"Tymczak", "T522"},    {"Ashcraft", "A226"}, {"Lee", "L000"},
      {"toot", "T300"},    {"1AB", "1100"},        {"Robert", "R163"},   {"Rupert", "R163"},
      {"Rubin", "R150"},   {"Washington", "W252"}, {"Jackson", "J250"},  {"Gutierrez", "G362"},
      {"O'Hara", "O600"},  {"van Dyke", "V532"},   {"", "0000"},         {"a", "A000"},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundexKey(c.text), c.key) << c.text;
}

TEST(SoundexTest, OnlyFirstHundredCharactersCount) {
  std::string text = "A" + std::string(99, 'a') + "BCD";
  EXPECT_EQ(SoundexKey(text), "A000");
}

TEST(CompareNumKeysTest, Order) {
  EXPECT_EQ(CompareNumKeys(2451545.0, 2451545.0), 0);
  EXPECT_EQ(CompareNumKeys(2451546.0, 2451545.0), 1);
  EXPECT_EQ(CompareNumKeys(-1.5, 0.0), -1);
  EXPECT_EQ(CompareNumKeys(0.0, -0.0), 0);
}

}  // namespace
}  // namespace tz
