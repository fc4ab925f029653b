/*
 * Checks how dates and numbers pass between text, fields and the engine. The program's settings
 * are turned into the engine's format code, century flag and separators, and these global values
 * then decide how TextToDate and the date fields read and show a text. The order matters: a test
 * sets the century flag and the format before it converts anything. Field tests work on an open
 * dataset in edit state, while the size limits are tried on fields that belong to none.
 */
#include <gtest/gtest.h>

#include "dataset_fixture.h"
#include "dbase-dataset/tz_fields.h"
#include "dbase/tzcalendar.h"
#include "dbase/tzdate.h"

namespace tz_test {
namespace {

using tzds::EConvertError;

class FieldClassTest : public DataSetTest {
 protected:
  // SystemSettings gives access to one shared object, so the defaults are put back here; otherwise
  // the next test would start with the last format tried.
  void TearDown() override {
    tzds::SystemSettings() = tzds::SystemDateSettings{};
    DataSetTest::TearDown();
  }
};

TEST_F(FieldClassTest, ApplySystemDateFormatReadsTheProgramSettings) {
  // For day-first formats the separator picks the code: 5 for a dot, 3 for a dash, 2 for a slash.
  // Four year digits switch the century on. The resulting short format is normalised: single
  // letters are doubled, the weekday is dropped, and the year-first form gets dots even when
  // dashes were given.
  struct {
    const char* format;
    char separator;
    char decimal, thousands;
    int code;
    int century;
    const char* short_format;
  } cases[] = {
      {"dd.MM.yyyy", '.', '.', ',', 5, 1, "dd.MM.yyyy"},
      {"dd-MM-yy", '-', ',', '.', 3, 0, "dd-MM-yy"},
      {"dd/MM/yy", '/', '.', ',', 2, 0, "dd/MM/yy"},
      {"yyyy-MM-dd", '-', '.', ',', 1, 1, "yyyy.MM.dd"},
      {"M/d/yy", '/', '.', ',', 0, 0, "MM/dd/yy"},
      {"ddd d.M.yy", '.', '.', ',', 5, 0, "dd.MM.yy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    tzds::SystemSettings() = {c.format, c.separator, c.decimal, c.thousands};
    tzds::ApplySystemDateFormat();
    EXPECT_EQ(tz::DbfEngineConfig.DateFormat, c.code);
    EXPECT_EQ(tz::DbfEngineConfig.CenturyOn, c.century);
    EXPECT_EQ(tz::DbfEngineConfig.DecimalPoint, c.decimal);
    EXPECT_EQ(tz::DbfEngineConfig.ThousandsSeparator, c.thousands);
    EXPECT_EQ(tz::ShortDateFormat, c.short_format);
  }
  // The defaults are the program's, whatever the process locale says.
  tzds::SystemSettings() = tzds::SystemDateSettings{};
  tzds::ApplySystemDateFormat();
  EXPECT_EQ(tz::DbfEngineConfig.DateFormat, 5);
  EXPECT_EQ(tz::DbfEngineConfig.CenturyOn, 1);
  EXPECT_EQ(tz::DbfEngineConfig.DecimalPoint, '.');
  EXPECT_EQ(tz::DbfEngineConfig.ThousandsSeparator, ',');
}

TEST_F(FieldClassTest, TextToDate) {
  tz::DbfEngineConfig.CenturyOn = 0;
  tz::SetDateFormat(5);
  // The window starts at this year: 56 gives 1956, while 55 falls before it and gives 2055. Years
  // written with four digits bypass it, so 1930 stays 1930.
  tz::DbfEngineState.EpochYear = 1956;
  struct {
    const char* text;
    bool strict;
    const char* dtos;  // nullptr: raises
  } cases[] = {
      {"15.01.30", false, "20300115"},   {"15.01.56", true, "19560115"},
      {"15.01.60", false, "19600115"},   {"1.2.30", true, "20300201"},
      {"15.01.55", true, "20550115"},    {"  15.01.1930", true, "19300115"},
      {"  .  .", true, "        "},      {"", true, "        "},
      {"31.02.20", false, "        "},   {"31.02.20", true, nullptr},
      {"kein Datum", false, "        "}, {"kein Datum", true, nullptr},
      {"1.2.2030", true, "20300201"},    {"1.2.1930", false, "19300201"},
  };
  // An invalid text raises only in strict mode and otherwise gives the empty date, eight blanks as
  // dtos. An empty text is valid in both senses and doesn't raise even when strict.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.dtos == nullptr) {
      EXPECT_THROW(tzds::TextToDate(c.text, c.strict), EConvertError);
    } else {
      EXPECT_EQ(tz::DayNumberToDtos(tzds::TextToDate(c.text, c.strict)), c.dtos);
    }
  }
  tz::SetDateFormat(1);
  EXPECT_EQ(tz::DayNumberToDtos(tzds::TextToDate("60.01.15", false)), "19600115");
  EXPECT_EQ(tz::DayNumberToDtos(tzds::TextToDate("1930.01.15", false)), "19300115");
}

TEST_F(FieldClassTest, DateFieldTexts) {
  tz::DbfEngineConfig.CenturyOn = 1;
  tz::SetDateFormat(5);
  const std::string file = MakeMixed();
  TestDataSet ds("T");
  ds.SetDbfFileName(file);
  ds.Open();
  tzds::TField& born = ds.FieldByName("BORN");
  EXPECT_EQ(born.DisplayText(), "15.01.1930");
  ds.Edit();
  born.SetText("  .  .    ");  // the empty-date text clears it
  EXPECT_TRUE(born.IsNull());
  born.SetText("03.04.1931");
  EXPECT_EQ(born.Text(), "03.04.1931");
  EXPECT_THROW(born.SetText("32.01.2000"), EConvertError);
  // The refused text must leave the earlier value in the field, not clear it.
  EXPECT_EQ(born.Text(), "03.04.1931");
  ds.Post();
  tz::DbfEngineConfig.CenturyOn = 0;
  tz::SetDateFormat(5);
  ds.Edit();
  born.SetText("  .  .");
  EXPECT_TRUE(born.IsNull());
  born.SetText("07.08.40");  // two-digit years take the engine's century window
  // The expected century is worked out from the current window: a start of 1956 gives 2040, since
  // 56 is above 40, and a start of 1930 gives 1940.
  EXPECT_EQ(tz::DayNumberToDtos(static_cast<tzds::TDateField&>(born).AsDate()),
            std::to_string(tz::DbfEngineState.EpochYear % 100 > 40 ? 2040 : 1940) + "0807");
  ds.Post();
  EXPECT_TRUE(halts.empty());
}

TEST_F(FieldClassTest, NumberFieldSizes) {
  tzds::TTzFloatField f("F");
  tzds::TTzIntegerField i("I");
  // 0 and 20 are the ends of the accepted range, and 21 and -1 lie just outside it. The plain
  // float field below refuses 20, so the wider range belongs to the table's own field classes.
  for (int size : {0, 1, 20}) {
    EXPECT_NO_THROW(f.SetSize(size));
    EXPECT_NO_THROW(i.SetSize(size));
  }
  for (int size : {21, -1}) {
    EXPECT_THROW(f.SetSize(size), tzds::EDatasetError);
    EXPECT_THROW(i.SetSize(size), tzds::EDatasetError);
  }
  tzds::TFloatField plain("P");
  EXPECT_THROW(plain.SetSize(20), tzds::EDatasetError);
}

}  // namespace
}  // namespace tz_test
