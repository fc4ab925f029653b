#include "dbase-dataset/forms/table_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "base/codepage.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tzds::DataSetState;
using tzds::TTzTableModel;

class TableModelTest : public FormsTest {
 protected:
  static std::vector<int> ModelRecNos(const TTzTableModel& m) {
    std::vector<int> out;
    for (const auto& b : m.Rows()) out.push_back(RecNoOf(b));
    return out;
  }
};

TEST_F(TableModelTest, RowsFollowTheDatasetThroughEditsAppendsDeletesAndPack) {
  TestDataSet ds("T50");
  ds.SetHideDeletedRecs(true);
  std::string deleted(50, ' ');
  deleted[4] = deleted[17] = '*';
  ds.SetDbfFileName(MakeNames(50, deleted));
  ds.Open();
  TTzTableModel m(ds);
  QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
  auto same = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(ModelRecNos(m), Forward(ds));
    EXPECT_EQ(m.rowCount(), static_cast<int>(Forward(ds).size()));
  };
  same("open");
  EXPECT_EQ(m.rowCount(), 48);
  EXPECT_EQ(m.data(m.index(4, 0)).toString(), "r6");

  // An edit through the model, posted by moving to another row.
  ASSERT_TRUE(m.setData(m.index(2, 0), QString::fromUtf8("Äb")));
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  EXPECT_EQ(m.data(m.index(2, 0)).toString(), QString::fromUtf8("Äb"));
  ASSERT_TRUE(m.GotoRow(3));
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(m.data(m.index(2, 0)).toString(), QString::fromUtf8("Äb"));
  same("edit posted");

  // Append: the new record shows as an extra row while inserted, then in its place.
  ds.Append();
  EXPECT_EQ(m.rowCount(), 49);
  EXPECT_EQ(m.CurrentRow(), 48);
  ds.FieldByName("NAME").SetAsString("neu");
  ds.Post();
  same("appended");
  EXPECT_EQ(m.data(m.index(48, 0)).toString(), "neu");
  EXPECT_EQ(m.CurrentRow(), 48);

  // An insert that is cancelled leaves the rows as they were.
  ds.Append();
  ds.Cancel();
  same("insert cancelled");

  // Deleting with deleted records hidden takes the row away.
  ASSERT_TRUE(m.GotoRow(10));
  ds.SetDeleted(true);
  same("deleted");
  EXPECT_EQ(m.rowCount(), 48);

  // Showing deleted records brings them back, marked.
  ds.SetHideDeletedRecs(false);
  same("deleted shown");
  EXPECT_EQ(m.rowCount(), 51);
  EXPECT_TRUE(m.RowDeleted(4));
  EXPECT_FALSE(m.RowDeleted(3));

  ASSERT_TRUE(ds.Pack());
  same("packed");
  EXPECT_EQ(m.rowCount(), 48);
  for (int r = 0; r < m.rowCount(); ++r) EXPECT_FALSE(m.RowDeleted(r)) << r;

  ds.Close();
  EXPECT_EQ(m.rowCount(), 0);
  ds.Open();
  same("reopened");
  EXPECT_TRUE(halts.empty());
}

TEST_F(TableModelTest, ReadingRowsLeavesThePendingEditAndTheActiveRecord) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeNames(20));
  ds.Open();
  TTzTableModel m(ds);
  ASSERT_TRUE(m.GotoRow(7));
  // Painted rows are read by moving only the engine; while the record is edited they come
  // from the cache.
  for (int r = 19; r >= 0; --r) m.data(m.index(r, 0));
  ds.Edit();
  ds.FieldByName("NAME").SetAsString("x8");
  for (int r = 19; r >= 0; --r) m.data(m.index(r, 0));
  EXPECT_EQ(m.data(m.index(7, 0)).toString(), "x8");
  EXPECT_EQ(m.data(m.index(19, 0)).toString(), "r20");
  ds.Post();
  EXPECT_EQ(ds.GetRecNo(), 8);
  EXPECT_EQ(ds.replaces, 1);
  ds.Next();
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "r9");
  EXPECT_EQ(m.data(m.index(7, 0)).toString(), "x8");
  EXPECT_EQ(m.data(m.index(6, 0)).toString(), "r7");
}

TEST_F(TableModelTest, TextsAreCodePage437BothWays) {
  TestDataSet ds("M");
  ds.SetDbfFileName(MakeMixed());
  ds.Open();
  TTzTableModel m(ds);
  EXPECT_EQ(m.data(m.index(0, 0)).toString(), QString::fromUtf8("Mäller"));
  EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "NAME");
  // A typed umlaut is stored as its code page 437 byte.
  ASSERT_TRUE(m.setData(m.index(1, 0), QString::fromUtf8("Größe")));
  ds.Post();
  EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Gr\x94\xe1" "e");
}

TEST_F(TableModelTest, AValueTheFieldCannotTakeIsShownAndLosesNothing) {
  ScriptedPromptUi ui;
  TestDataSet ds("M");
  ds.SetDbfFileName(MakeMixed());
  ds.Open();
  TTzTableModel m(ds);
  const int born = 3;
  ASSERT_EQ(m.headerData(born, Qt::Horizontal).toString(), "BORN");
  const QString before = m.data(m.index(0, born)).toString();
  EXPECT_FALSE(m.setData(m.index(0, born), "45.13.2020"));
  ASSERT_EQ(ui.Messages().size(), 1u);
  ds.Cancel();
  EXPECT_EQ(m.data(m.index(0, born)).toString(), before);
}


// A table's cells are shown and typed in the code page its language-driver byte names: the
// ANSI drivers of other programs hold Latin-1, this program's own and none hold code page 437.
TEST_F(TableModelTest, CellsFollowTheTablesCodePage) {
  struct Case {
    std::uint8_t driver;
    std::string stored;   // "Müller" as the table holds it
    std::string written;  // "Straße" as the edit must store it
  };
  const Case cases[] = {
      {0x57, "M\xFCller", "Stra\xDF" "e"},
      {0x03, "M\xFCller", "Stra\xDF" "e"},
      {0x00, "M\x81ller", "Stra\xE1" "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.driver));
    Bytes table = MakeTable(0x03, {{"NAME", 'C', 6, 0}}, {" " + c.stored, " abcdef"});
    table[29] = c.driver;
    WriteFileBytes(Path("cp.dbf"), table);
    TestDataSet ds("CP");
    ds.SetDbfFileName(Path("cp.dbf"));
    ds.Open();
    TTzTableModel m(ds);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QString::fromUtf8("Müller"));
    ASSERT_TRUE(m.setData(m.index(1, 0), QString::fromUtf8("Straße")));
    ds.Post();
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), QString::fromUtf8("Straße"));
    ds.Close();
    const Bytes after = ReadFileBytes(Path("cp.dbf"));
    const std::string file(after.begin(), after.end());
    EXPECT_NE(file.find(" " + c.written), std::string::npos);
  }
}

}  // namespace
}  // namespace tz_test
