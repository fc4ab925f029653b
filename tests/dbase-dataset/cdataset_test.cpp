#include <gtest/gtest.h>

#include "dataset_fixture.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/table_open.h"

namespace tz_test {
namespace {

using tzds::DataSetState;
using tzds::EDatasetError;

class CommandDataSetTest : public DataSetTest {
 protected:
  std::vector<std::string> Names(TestDataSet& ds) {
    std::vector<std::string> out;
    const tzds::Bookmark here = ds.GetBookmark();
    ds.First();
    while (!ds.Eof()) {
      out.push_back(ds.FieldByName("NAME").AsString());
      ds.Next();
    }
    ds.GotoBookmark(here);
    return out;
  }
};

TEST_F(CommandDataSetTest, AppendRecCopiesTheCurrentRecord) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(3));
  ds.Open();
  ds.SetRecNo(2);
  ds.AppendRec();
  EXPECT_EQ(ds.RecCount(), 4);
  EXPECT_EQ(ds.GetRecNo(), 4);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "r2");
  EXPECT_EQ(Names(ds), (std::vector<std::string>{"r1", "r2", "r3", "r2"}));
  EXPECT_TRUE(halts.empty());
}

TEST_F(CommandDataSetTest, AppendRecOnAnEmptyTableAppendsABlankRecord) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(0));
  ds.Open();
  ASSERT_TRUE(ds.IsEmpty());
  ds.AppendRec();
  EXPECT_EQ(ds.RecCount(), 1);
  EXPECT_FALSE(ds.IsEmpty());
  EXPECT_EQ(ds.GetRecNo(), 1);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "");
  EXPECT_TRUE(halts.empty());
}

TEST_F(CommandDataSetTest, AppendFromReturnsToTheRememberedRecord) {
  const std::string source = MakeNames(2, "", "src.dbf");
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(3));
  ds.Open();
  ds.SetRecNo(2);
  ds.AppendFrom(source);
  EXPECT_EQ(ds.RecCount(), 5);
  EXPECT_EQ(ds.GetRecNo(), 2);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "r2");
  // A source that cannot be read: the error stays readable, the dataset stands where it stood.
  tz::SetErrorHandling(false);
  ds.SetRecNo(3);
  ds.AppendFrom(Path("gibtsnicht.dbf"));
  EXPECT_NE(tz::DbfEngineConfig.LastErrorCode, 0);
  EXPECT_EQ(ds.RecCount(), 5);
  EXPECT_EQ(ds.GetRecNo(), 3);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "r3");
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_TRUE(halts.empty());
}

TEST_F(CommandDataSetTest, GoPastTheEndLeavesItsErrorToTheHandler) {
  // Return-and-continue: what the dataset shows once the handler has returned.
  RecordHalts();
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(3));
  ds.Open();
  ds.Go(2);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "r2");
  EXPECT_TRUE(halts.empty());
  ds.Go(7);
  ASSERT_EQ(halts.size(), 1u);
  EXPECT_NE(halts[0].find("Fehler Nr. 212"), std::string::npos) << halts[0];
  // Not resynchronised: the dataset still shows record 2, and moves on from it.
  EXPECT_EQ(ds.GetRecNo(), 2);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "r2");
  tz::DbfEngineConfig.HaltInProgress = 0;
  ds.Next();
  EXPECT_EQ(ds.GetRecNo(), 3);
  EXPECT_EQ(halts.size(), 1u);
}

TEST_F(CommandDataSetTest, SearchFindsOrStays) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(4));
  ds.Open();
  ds.SetRecNo(2);
  std::uint8_t field = 0;
  ds.Search("xyz", field, true);
  EXPECT_EQ(field, 0);
  EXPECT_EQ(ds.GetRecNo(), 2);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "r2");
  ds.Search("R3", field, true);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(ds.GetRecNo(), 3);
  field = 0;
  ds.Search("r1", field, false);  // only after the current record
  EXPECT_EQ(field, 0);
  EXPECT_EQ(ds.GetRecNo(), 3);
  ds.Next();
  EXPECT_EQ(ds.GetRecNo(), 4);
  EXPECT_TRUE(halts.empty());
}

TEST_F(CommandDataSetTest, CommandsPostAPendingEditFirst) {
  const std::string file = MakeNames(4);
  TestDataSet ds("T");
  ds.SetDbfFileName(file);
  ds.Open();
  ds.SetRecNo(1);
  ds.SetFieldText("name", "neu");  // starts editing
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  std::uint8_t field = 0;
  ds.Search("neu", field, true);  // the edit is written before the search sees the file
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(ds.GetRecNo(), 1);
  ds.SetFieldText("NAME", "vier");
  ds.Go(3);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  ds.SetRecNo(1);
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "vier");
  EXPECT_EQ(ds.replaces, 2);
  EXPECT_TRUE(halts.empty());
}

TEST_F(CommandDataSetTest, AFailingPostStopsTheCommand) {
  const std::string file = MakeMixed();
  struct {
    const char* label;
    std::function<void(TestDataSet&)> command;
  } commands[] = {
      {"Go", [](TestDataSet& d) { d.Go(2); }},
      {"Search",
       [](TestDataSet& d) {
         std::uint8_t f = 0;
         d.Search("Zweit", f, true);
       }},
      {"AppendRec", [](TestDataSet& d) { d.AppendRec(); }},
      {"Pack", [](TestDataSet& d) { d.Pack(); }},
      {"Close", [](TestDataSet& d) { d.Close(); }},
  };
  const Bytes before = ReadFileBytes(file);
  TestDataSet ds("T");
  ds.SetDbfFileName(file);
  ds.Open();
  for (const auto& c : commands) {
    SCOPED_TRACE(c.label);
    ds.SetFieldReal("PRICE", 1e12);
    EXPECT_THROW(c.command(ds), EDatasetError);
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(ds.GetRecNo(), 1);
    EXPECT_EQ(ReadFileBytes(file), before);
    ds.Cancel();
  }
  EXPECT_EQ(ds.RecCount(), 2);
  EXPECT_TRUE(halts.empty());
}

TEST_F(CommandDataSetTest, PackAndFieldInformation) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(4, " * *"));
  ds.Open();
  EXPECT_EQ(ds.FieldCount(), 1);
  EXPECT_EQ(ds.Field(1), "NAME");
  EXPECT_EQ(ds.FieldLen(1), 4);
  ds.SetRecNo(3);
  EXPECT_EQ(ds.SField(1), "r3  ");
  EXPECT_TRUE(ds.Pack());
  EXPECT_EQ(ds.RecCount(), 2);
  EXPECT_EQ(Names(ds), (std::vector<std::string>{"r1", "r3"}));
  EXPECT_TRUE(halts.empty());
}

TEST_F(CommandDataSetTest, TypedSettersByNameAndReadOnly) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeMixed());
  ds.Open();
  ds.SetFieldInt("big", 42);
  ds.SetFieldReal("PRICE", 3.14159);
  ds.SetFieldBool("OK", false);
  ds.Post();
  EXPECT_EQ(ds.FieldByName("BIG").AsInteger(), 42);
  EXPECT_DOUBLE_EQ(ds.FieldByName("PRICE").AsFloat(), 3.14);  // rounded as stored
  EXPECT_FALSE(ds.GetBoolField("ok"));
  ds.ReadOnly = true;
  EXPECT_THROW(ds.Edit(), EDatasetError);
  EXPECT_THROW(ds.SetFieldInt("BIG", 1), EDatasetError);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  try {
    ds.FieldByName("BIG").SetAsInteger(1);
    FAIL();
  } catch (const EDatasetError& e) {
    EXPECT_STREQ(e.what(), "Datenmenge weder im Editier- noch im Einf\xfcgemodus");
  }
}

}  // namespace
}  // namespace tz_test
