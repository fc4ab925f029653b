#include "dbase/tzutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tz {
namespace {

TEST(TzUtilTest, ZeroPad) {
  struct Case {
    std::uint16_t value;
    int width;
    const char* expected;
  } cases[] = {
      {7, 3, "007"}, {1234, 2, "1234"}, {0, 4, "0000"}, {65535, 8, "00065535"}, {5, 0, "5"}};
  for (const auto& c : cases) EXPECT_EQ(ZeroPad(c.value, c.width), c.expected) << c.value;
}

TEST(TzUtilTest, ZeroTerminatedTexts) {
  char buf[16];
  std::memset(buf, 'x', sizeof buf);
  StringToZStr(buf, "ABC");
  EXPECT_EQ(ZStrLen(buf), 3u);
  EXPECT_EQ(buf[3], '\0');
  EXPECT_EQ(buf[4], 'x');

  char dst[16];
  char* end = ZStrCopy(dst, buf);
  EXPECT_EQ(end, dst + 3);
  EXPECT_EQ(*end, '\0');
  // Copies can be chained through the returned end.
  ZStrCopy(end, "DE");
  EXPECT_STREQ(dst, "ABCDE");

  EXPECT_EQ(ZStrToString(dst, 3), "ABC");
  EXPECT_EQ(ZStrToString(dst, 255), "ABCDE");
  EXPECT_EQ(ZStrToString("", 5), "");
  EXPECT_EQ(PtrAdd(dst, 2), dst + 2);
}

TEST(TzUtilTest, CompareBytesIsUnsigned) {
  EXPECT_EQ(CompareBytes("ABC", "ABD", 2), 0);
  EXPECT_EQ(CompareBytes("ABC", "ABD", 3), 'C' - 'D');
  EXPECT_EQ(CompareBytes("\xE4", "a", 1), 0xE4 - 'a');  // high bytes sort after ASCII
  EXPECT_EQ(CompareBytes("a", "b", 0), 0);
}

TEST(TzUtilTest, ReverseAndSwapBlocks) {
  char s[] = "ABCDE";
  ReverseBytes(s, 5);
  EXPECT_STREQ(s, "EDCBA");
  ReverseBytes(s, 0);
  EXPECT_STREQ(s, "EDCBA");

  struct Case {
    const char* before;
    std::uint16_t first, second;
    const char* after;
  } cases[] = {
      {"ABCdefg", 3, 4, "defgABC"},
      {"AB", 1, 1, "BA"},
      {"ABCDx", 4, 0, "ABCDx"},  // an empty block changes nothing
      {"ABCDx", 0, 4, "ABCDx"},
      {"ABCDEFx", 2, 4, "CDEFABx"},  // bytes after the two blocks stay
  };
  for (const auto& c : cases) {
    std::string t = c.before;
    SwapBlocks(t.data(), c.first, c.second);
    EXPECT_EQ(t, c.after) << c.before;
  }
}

TEST(TzUtilTest, UpperCaseAsciiLeavesOtherBytes) {
  EXPECT_EQ(UpperCaseAscii("abz AZ 09 \xE4\xF6"), "ABZ AZ 09 \xE4\xF6");
  EXPECT_EQ(UpperCaseAscii(std::string(300, 'a')), std::string(255, 'A'));
  EXPECT_TRUE(IsUpperLetter('A'));
  EXPECT_TRUE(IsUpperLetter('Z'));
  EXPECT_FALSE(IsUpperLetter('a'));
  EXPECT_FALSE(IsUpperLetter('\xC4'));
}

}  // namespace
}  // namespace tz
