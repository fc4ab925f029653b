/*
 * Checks the text form of display records and the parsed form that the list holds beside it. A
 * record is a code and its fields, separated by semicolons; reals are written by FormatRecordReal
 * and read by ParseRecordReal. TDisplayList gives the same record as text and, through Item, Reals
 * and Text, as parsed values, and the two must agree after each way of filling or cutting the
 * list. Random values come from generators with fixed seeds, so a failing run can be repeated.
 */
#include "cad/display_list.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/cad/parsed_form_check.h"

namespace {

struct RealCase {
  long double v;
  const char* text;
};

const RealCase kReals[] = {
    {0, "0"},
    {36.9L, "36.9"},
    {32, "32"},
    {-36.9L, "-36.9"},
    {16.5L, "16.5"},
    {12345678, "12345678"},
    {123456789, "1.2345679E08"},
    {-123456789, "-1.2345679E08"},
    {99999999.6L, "1E08"},
    {1e8L, "1E08"},
    {0.00001L, "0.00001"},
    {0.00005L, "0.00005"},
    {0.000012345678L, "0.000012345678"},
    {0.000001L, "1E-06"},
    {-0.000001L, "-1E-06"},
    {0.0000099999999999L, "0.00001"},
    {1.5e20L, "1.5E20"},
    {2.5e-123L, "2.5E-123"},
    {1.23456789L, "1.2345679"},
    {0.1L, "0.1"},
    {100, "100"},
    {-0.5L, "-0.5"},
};

void ExpectFormats() {
  for (const auto& c : kReals) EXPECT_EQ(FormatRecordReal(c.v), c.text) << c.text;
}

TEST(DisplayRecordText, RealsInRecordForm) { ExpectFormats(); }

TEST(DisplayRecordText, RealsIgnoreTheLocale) {
  // Copied into a string because the next setlocale call may overwrite the text behind the
  // returned pointer. The locale is set for the whole process and has to be put back at the end;
  // when neither German name is found it has not changed, so the skip needs no restoring.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no German locale";
  ExpectFormats();
  EXPECT_EQ(ParseRecordReal("36.9"), 36.9L);
  std::setlocale(LC_ALL, old.c_str());
}

TEST(DisplayRecordText, ReadBack) {
  for (const auto& c : kReals) {
    const long double back = ParseRecordReal(c.text);
    // Compares text with text, not with the original number: 1.23456789 was written as 1.2345679
    // and reads back as that, but writing it again must not change it further.
    EXPECT_EQ(FormatRecordReal(back), c.text);
  }
  // Spaces around a number and a leading plus are accepted. Text that is no finite number in
  // record form gives 0, among it a decimal comma and 1E5000, which is too large for a long
  // double.
  const struct {
    const char* text;
    long double v;
  } reads[] = {{" 2.5 ", 2.5L}, {"+3", 3},  {"1E-06", 1e-6L}, {"abc", 0},    {"", 0},
               {"1,5", 0},      {"NAN", 0}, {"INF", 0},       {"1E5000", 0}, {"2;3", 0}};
  for (const auto& r : reads) EXPECT_EQ(ParseRecordReal(r.text), r.v) << r.text;
  EXPECT_EQ(ParseRecordInt("16"), 16);
  EXPECT_EQ(ParseRecordInt("x"), 0);
  EXPECT_EQ(ParseRecordInt("99999999999"), 0);
}

TEST(DisplayRecordText, FieldsPerCode) {
  auto r = ParseDisplayRecord("10;1;1;639;479;-1;-1;19;16.5");
  EXPECT_EQ(r.code, 10);
  const long double want[8] = {1, 1, 639, 479, -1, -1, 19, 16.5L};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.v[i], want[i]) << i;

  // In a text record only the first two separators after the code split fields; the rest of the
  // line is the text, semicolons included.
  r = ParseDisplayRecord("6;1.5;2;a;b;c");
  EXPECT_EQ(r.code, 6);
  EXPECT_EQ(r.v[0], 1.5L);
  EXPECT_EQ(r.text, "a;b;c");

  // The height is field 1, the angle field 4; the font between them is skipped.
  r = ParseDisplayRecord("9;3.5;2;7;90");
  EXPECT_EQ(r.v[0], 3.5L);
  EXPECT_EQ(r.v[3], 90);

  r = ParseDisplayRecord("8;16");
  EXPECT_EQ(r.n, 16);
  r = ParseDisplayRecord("12;x");
  EXPECT_EQ(r.n, 0);
  // The last field runs to the line end: a stray ';' there makes it no number.
  r = ParseDisplayRecord("4;1;2;3;4;5");
  EXPECT_EQ(r.v[3], 0);
  // Short records and foreign codes read as zeros.
  r = ParseDisplayRecord("5;1");
  EXPECT_EQ(r.code, 5);
  EXPECT_EQ(r.v[7], 0);
  EXPECT_EQ(ParseDisplayRecord("zz;1").code, 0);
  EXPECT_EQ(ParseDisplayRecord("").code, 0);
}


// The record form by the general formatter, digit for digit: eight significant digits from
// to_chars, then the notation.
std::string ReferenceRecordReal(long double v) {
  // Also covers negative zero, which compares equal to 0 and is therefore written without a sign.
  if (v == 0) return "0";
  char buf[64];
  // Precision 7 means one digit before the point and seven after it, eight in all. The exponent is
  // taken from the rounded result, so 99999999.6 already arrives here with exponent 8.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 7);
  const std::string sci(buf, r.ptr);
  const auto epos = sci.find('e');
  const int exponent = std::stoi(sci.substr(epos + 1));
  std::string digits = sci.substr(0, 1) + sci.substr(2, epos - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exponent < 8 && exponent >= -5) {
    // Only read when the exponent is 0 or more; for smaller ones the conversion may wrap round.
    // Example: 36.9 has digits 369 and exponent 1, so two digits go before the point. For 0.00005
    // the exponent is -5 and four zeros go in front of the 5.
    const auto int_len = static_cast<std::size_t>(exponent + 1);
    if (exponent < 0)
      out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    else if (digits.size() <= int_len)
      out = digits + std::string(int_len - digits.size(), '0');
    else
      out = digits.substr(0, int_len) + "." + digits.substr(int_len);
  } else {
    // One digit, the others behind a point if there are any, then the exponent padded to two
    // digits: 1.5E20, 1E-06, 2.5E-123.
    out = digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + "E" +
          (exponent < 0 ? "-" : "") + (std::abs(exponent) < 10 ? "0" : "") +
          std::to_string(std::abs(exponent));
  }
  return v < 0 ? "-" + out : out;
}

TEST(DisplayRecordText, RealsAsTheGeneralFormatterRoundsThem) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-45, 45);
  std::vector<long double> values = {99999999.5L, 99999998.5L, 12345678.5L, 123456785,
                                     1.00000005L, 9.99999995e-6L, 0.5L, 2.5L, 1e27L, 1e-27L,
                                     1e28L, 1e-28L, 3e-4000L, 1.18e4000L, 1e8L, 1e7L};
  for (int i = 0; i < 50000; ++i) {
    values.push_back(static_cast<long double>(mantissa(rng)) * std::pow(10.0L, exponent(rng)));
    // Halves at the ninth digit and their neighbours.
    const long double half = static_cast<long double>(10000000 + rng() % 90000000) + 0.5L;
    const long double scale = std::pow(10.0L, static_cast<int>(rng() % 30) - 15);
    values.push_back(half * scale);
    values.push_back(std::nextafter(half, 0.0L) * scale);
    values.push_back(std::ldexp(static_cast<long double>(rng() >> 11), -static_cast<int>(rng() % 100)));
  }
  for (long double v : values) {
    ASSERT_EQ(FormatRecordReal(v), ReferenceRecordReal(v)) << static_cast<double>(v);
    ASSERT_EQ(FormatRecordReal(-v), ReferenceRecordReal(-v)) << static_cast<double>(v);
  }
}

TEST(DisplayListParsedForm, ReadsEveryRecordAsItsText) {
  TDisplayList list;
  // Besides ordinary records these have more digits than are ever written, exponents at the edge
  // of long double, blanks, half-written numbers, too many or too few fields and unknown codes.
  // The parsed form has to treat each of them as the text parser does.
  for (const char* r :
       {"4;0;0;36.9;32", "4;1E-06;1.5E20;-0.00001;99999999", "4;-0;1.2345679E08;1E08;0.1",
        "4;12345678;0.12345678;-1.2345678E-12;9.9999999E27", "4;1E28;1E-28;2.5E-123;1E-4940",
        "4;1.2345678901234567890123;12345678901234567890;0.000000000000000000001;7",
        "4; 2.5 ;+3;1,5;abc", "4;1.;.5;1e5;1E+5", "4;NAN;INF;-INF;1E5000", "4;1;2;3;4;5",
        "4;1;2", "4;-;E5;1E;1E-", "4;00012.500;-000;0.0;1E0001", "3;1;2;3;4",
        "6;1.5;2;a;b;c", "6;1", "6;1;2;", "5;1", "7;1;2;3;4;5;6;7;8",
        "10;1;1;639;479;-1;-1;19;16.5", "9;3.5;2;7;90", "8;9", "8; 16", "11;x", "12;",
        "13;250", "99;1;2", "zz;1", ""})
    list.push_back(r);
  ExpectParsedAsText(list);

  // What the recording operations write: 8 significant digits over the whole range.
  std::mt19937_64 rng(62);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-40, 40);
  TDisplayList many;
  for (int i = 0; i < 20000; ++i) {
    std::string r = "4";
    for (int k = 0; k < 4; ++k) {
      const long double v = (rng() & 1 ? -1 : 1) * static_cast<long double>(mantissa(rng)) *
                            std::pow(10.0L, exponent(rng));
      r += ';' + FormatRecordReal(v);
    }
    many.push_back(r);
  }
  ExpectParsedAsText(many);
}

TEST(DisplayListParsedForm, KeptInStepWithTheRecords) {
  TDisplayList list{"8;9", "6;1;2;Rad;2"};
  list.push_back("4;1;2;3;4");
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list.Text(1), "Rad;2");
  EXPECT_EQ(list.Reals(list.Item(2))[3], 4);
  const std::vector<std::string>& text = list;
  EXPECT_EQ(text, (std::vector<std::string>{"8;9", "6;1;2;Rad;2", "4;1;2;3;4"}));

  // Assigning replaces the earlier records and their parsed form together: item 0 is now a circle
  // with three reals.
  list.assign({"3;5;6;7"});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.Item(0).code, dlCircle);
  EXPECT_EQ(list.Reals(list.Item(0))[2], 7);
  list.clear();
  EXPECT_TRUE(list.empty());
  // Added after clear, so this is item 0 again and its reals must be 9;8;7;6, not those of the
  // circle that stood there.
  list.push_back("4;9;8;7;6");
  EXPECT_EQ(list.Reals(list.Item(0))[0], 9);

  // Cut back and grown again, copied, and fed its own records: texts and reals stay in step.
  list.push_back("6;1;2;Welle");
  list.push_back("3;1;2;3");
  list.resize(2);
  list.push_back("4;5;6;7;8");
  list.push_back(list[1]);
  // The list holds four records at this point; growing it to five adds an empty one, which has to
  // have a parsed form too.
  list.resize(5);
  EXPECT_EQ(list, (std::vector<std::string>{"4;9;8;7;6", "6;1;2;Welle", "4;5;6;7;8",
                                            "6;1;2;Welle", ""}));
  EXPECT_EQ(list.Text(3), "Welle");
  EXPECT_EQ(list.Reals(list.Item(2))[0], 5);
  const TDisplayList copy = list;
  EXPECT_EQ(copy, list);
  ExpectParsedAsText(copy);
  ExpectParsedAsText(list);
}

// The recording operations' records of reals over the whole range (digits next to a half,
// numbers far out, no numbers), each code with its count of reals: the list holds the reals
// as the text reads.
TEST(DisplayListParsedForm, RecordsOfRealsReadAsTheirText) {
  std::mt19937_64 rng(19);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-45, 45);
  std::vector<long double> values = {0, -0.0L, 99999999.5L, 12345678.5L, 1.00000005L,
                                     9.99999995e-6L, 0.00001L, 1e27L, 1e-27L, 1e28L, 1e-28L,
                                     3e-4000L, 1.18e4000L, NAN, INFINITY, -INFINITY};
  for (int i = 0; i < 20000; ++i) {
    values.push_back(static_cast<long double>(mantissa(rng)) * std::pow(10.0L, exponent(rng)));
    const long double half = static_cast<long double>(10000000 + rng() % 90000000) + 0.5L;
    const long double scale = std::pow(10.0L, static_cast<int>(rng() % 30) - 15);
    values.push_back(-half * scale);
    values.push_back(std::nextafter(half, 0.0L) * scale);
  }
  TDisplayList list;
  // A window of eight values moves on by three, so a value turns up in different fields and record
  // kinds. The bound keeps v[7] inside the vector.
  for (std::size_t i = 0; i + 8 <= values.size(); i += 3) {
    const long double* v = &values[i];
    // The reals are passed as numbers, but the list must hold what their text says: 1.00000005 has
    // nine digits and may be kept only as the eight-digit number written for it.
    list.AppendReals(dlLine, {v[0], v[1], v[2], v[3]});
    list.AppendReals(dlCircle, {v[4], v[5], v[6]});
    list.AppendReals(dlArc, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    list.AppendReals(dlSolid, {v[7], v[6], v[5], v[4], v[3], v[2], v[1], v[0]});
  }
  ExpectParsedAsText(list);
}

// A list longer than the room it starts with, written by the recording operations: every
// record reads back as DisplayRecord writes it; cut inside a run of lines and grown again,
// the runs are counted anew.
TEST(DisplayListParsedForm, LongListsWrittenInPlace) {
  TDisplayList list;
  std::vector<std::string> want;
  for (int i = 0; i < 270000; ++i) {
    // b changes notation on the way: at i = 50 it is -5E-06, from i = 100 on it is written
    // plainly, as in -0.00002 at i = 200. The fixed 1e30 keeps an exponent in each line record.
    const long double a = i * 0.001L, b = -i * 1e-7L;
    // A text at 7, 1007, 2007 and so on breaks the lines into runs of 999.
    if (i % 1000 == 7) {
      list.AppendText(a, b, "Zahnrad " + std::to_string(i));
      want.push_back(DisplayRecord(dlText, {a, b}) + ";Zahnrad " + std::to_string(i));
    } else {
      list.AppendReals(dlLine, {a, b, a * 3, 1e30L});
      want.push_back(DisplayRecord(dlLine, {a, b, a * 3, 1e30L}));
    }
  }
  EXPECT_EQ(list, want);
  ExpectParsedAsText(list);
  // Cuts the run that starts at 5008, behind the text at 5007, down to 492 lines; the line added
  // next becomes its 493rd.
  list.resize(5500);
  list.AppendReals(dlLine, {1, 2, 3, 4});
  // Fills 5501 to 7008 with empty records, which end that run. The line at 7009 and the one at
  // 7011 are separated by the 8;3 record, so the last one is a run of its own with n = 1.
  list.resize(7009);
  list.AppendReals(dlLine, {1, 2, 3, 4});
  list.push_back("8;3");
  list.AppendReals(dlLine, {5, 6, 7, 8});
  EXPECT_EQ(list.size(), 7012u);
  EXPECT_EQ(list.Item(5008).n, 493);  // 5008 to 5499, and the line after the cut
  EXPECT_EQ(list.Item(7011).n, 1);
  ExpectParsedAsText(list);
}

}  // namespace
