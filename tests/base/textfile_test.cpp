#include "base/textfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "base/numfmt.h"
#include "base/shared_state.h"
#include "temp_dir.h"

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
    file = dir / "t.txt";
  }
  void TearDown() override {
    SharedTextFile.Discard();
    InitNumberFormatSettings();
  }
  // Writes the given lines' bytes and opens the file for reading.
  void OpenWith(const std::string& bytes) {
    TempDir::Write(file, bytes);
    SharedTextFile.Assign(file);
    ASSERT_EQ(SharedTextFile.Reset(), 0);
  }
  std::string WriteWith(void (*body)()) {
    SharedTextFile.Assign(file);
    EXPECT_EQ(SharedTextFile.Rewrite(), 0);
    body();
    EXPECT_EQ(SharedTextFile.Close(), 0);
    return TempDir::Read(file);
  }
  TempDir dir;
  std::string file;
};

TEST_F(TextFileTest, RealLinesFollowTheFormatterSettings) {
  struct Case {
    int decimals, mark;
    long double x;
    const char* want;
  } cases[] = {
      {3, 1, 0, "0"},
      {3, 1, -3, "-3"},
      {3, 1, 20, "20.0000000"},
      {1, 2, 20, "20,00000"},
      {3, 1, -2.5L, "-2.5000000"},
      {3, 1, 0.25L, "0.2500000"},
      {3, 2, 1.5L, "1,5000000"},
      {3, 1, -1e-11L, "0"},
  };
  for (const auto& c : cases) {
    NumberFormatSettings.Decimals = c.decimals;
    NumberFormatSettings.DecimalMark = static_cast<std::uint16_t>(c.mark);
    static long double x;
    x = c.x;
    EXPECT_EQ(WriteWith([] { WriteRealLine(x); }), std::string(c.want) + "\n")
        << static_cast<double>(c.x);
  }
}

TEST_F(TextFileTest, EveryKindOfValueWrittenReadsBack) {
  for (int mark : {1, 2}) {
    NumberFormatSettings.DecimalMark = static_cast<std::uint16_t>(mark);
    WriteWith([] {
      WriteLine("Text mit ä");
      WriteStrLine("");
      WriteIntLine(-42);
      WriteRealLine(3.25L);
      WriteRealLine(-7);
      WriteBoolLine(true);
      WriteBoolLine(false);
      WriteFields4("10", "40", "700", "440");
      WriteFields6("a", "b", "", "d", "e", "f");
      WriteText("tail");
    });
    SharedTextFile.Assign(file);
    ASSERT_EQ(SharedTextFile.Reset(), 0);
    std::string s = "x", a, b, c, d;
    std::int32_t i = 0;
    long double x = 0, y = 0;
    bool t = false, f = true;
    ReadLine(s);
    EXPECT_EQ(s, "Text mit ä");
    ReadLine(s);
    EXPECT_EQ(s, "");
    ReadIntLine(i);
    EXPECT_EQ(i, -42);
    ReadExtLine(x);
    EXPECT_EQ(x, 3.25L);
    ReadExtLine(y);
    EXPECT_EQ(y, -7);
    ReadBoolLine(t);
    ReadBoolLine(f);
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    ReadFields4(a, b, c, d);
    EXPECT_EQ(a + "," + b + "," + c + "," + d, "10,40,700,440");
    ReadFields4(a, b, c, d);
    EXPECT_EQ(a + "," + b + "," + c + "," + d, "a,b,,d");
    ReadLine(s);
    EXPECT_EQ(s, "tail");
    EXPECT_TRUE(SharedTextFile.Eof());
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    SharedTextFile.Close();
  }
}

TEST_F(TextFileTest, ReaderRules) {
  OpenWith("1,5\n1.234,5\ntrue\nTRUE \n\nfalse\nJa\n 12\n-1\n70000\nabc\na|b|\nxyz\r\n1e400\n");
  long double x = 9;
  double dx = 9;
  bool b = false;
  std::uint16_t w = 9;
  std::int32_t i = 9;
  ReadExtLine(x);
  EXPECT_EQ(x, 1.5L);
  ReadDoubleLine(dx);
  EXPECT_EQ(dx, 0);  // a second decimal mark: no number
  ReadBoolLine(b);
  EXPECT_TRUE(b);
  ReadBoolLine(b);
  EXPECT_FALSE(b);  // trailing blank
  b = false;
  ReadBoolLineDefTrue(b);
  EXPECT_TRUE(b);  // empty line
  ReadBoolLineDefTrue(b);
  EXPECT_FALSE(b);
  char c = '?';
  ReadCharLine(c);
  EXPECT_EQ(c, 'J');
  ReadIntLine(i);
  EXPECT_EQ(i, 12);
  ReadWordLine(w);
  EXPECT_EQ(w, 0);  // negative
  w = 9;
  ReadWordLine(w);
  EXPECT_EQ(w, 0);  // beyond 16 bits
  ReadIntLine(i);
  EXPECT_EQ(i, 0);
  std::string a = "A", bb = "B", cc = "C", d = "D", s;
  ReadFields4(a, bb, cc, d);  // two fields: nothing changes
  EXPECT_EQ(a + bb + cc + d, "ABCD");
  ReadLine(s);
  EXPECT_EQ(s, "xyz");  // a CR before the LF is dropped
  dx = 9;
  ReadDoubleLine(dx);
  EXPECT_EQ(dx, 0);  // beyond the range of a double: no number, never infinite
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(TextFileTest, ReadingPastTheEndGivesEmptyLinesWithoutError) {
  OpenWith("only\n");
  std::string s;
  std::int32_t i = 5;
  ReadLine(s);
  EXPECT_TRUE(SharedTextFile.Eof());
  ReadLine(s);
  EXPECT_EQ(s, "");
  ReadIntLine(i);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

// A file whose reads fail (a process's memory read from address 0 gives an I/O error):
// asking for the end must not pass the failure off as the end of the file.
TEST_F(TextFileTest, ReadErrorSeenByEofSetsAbortFlag) {
  SharedTextFile.Assign("/proc/self/mem");
  ASSERT_EQ(SharedTextFile.Reset(), 0);
  EXPECT_TRUE(SharedTextFile.Eof());
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  SharedTextFile.Close();
}

TEST_F(TextFileTest, UseWithoutAnOpenFileSetsAbortFlag) {
  SharedTextFile.Assign(file);
  std::string s = "x";
  ReadLine(s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  RunFlags.AbortFlag = 0;
  bool b = true;
  ReadBoolLine(b);  // the failed read leaves the flag as it was
  EXPECT_TRUE(b);
  RunFlags.AbortFlag = 0;
  WriteLine("x");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_NE(SharedTextFile.Reset(), 0);  // no such file
  EXPECT_FALSE(TempDir::Exists(file));
}

TEST_F(TextFileTest, AppendGrowsTheFile) {
  TempDir::Write(file, "one\n");
  SharedTextFile.Assign(file);
  ASSERT_EQ(SharedTextFile.Append(), 0);
  WriteLine("two");
  EXPECT_EQ(SharedTextFile.Close(), 0);
  EXPECT_EQ(TempDir::Read(file), "one\ntwo\n");
}

TEST_F(TextFileTest, FailedOrDiscardedWriteKeepsTheOldFile) {
  TempDir::Write(file, "old\n");
  SharedTextFile.Assign(file);
  ASSERT_EQ(SharedTextFile.Rewrite(), 0);
  WriteLine("new");
  SharedTextFile.Discard();
  EXPECT_EQ(TempDir::Read(file), "old\n");

  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved, small;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(SharedTextFile.Rewrite(), 0);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 20000; ++i) WriteLine("a line of the new file");
  const int err = SharedTextFile.Close();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(err, 0);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(TempDir::Read(file), "old\n");
  EXPECT_EQ(dir.EntryCount(), 1);
}

}  // namespace
