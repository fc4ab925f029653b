// The model, grid and navigator over the file dataset: index order, locks held by another
// process, and deletion marks as another reader sees them.
#include <QAbstractItemModelTester>
#include <QKeyEvent>

#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/memo_file.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_module.h"
#include "dbase-dataset/tz_file_dataset.h"
#include "dbase-dataset/forms/table_model.h"
#include "dbase-dataset/forms/tz_grid.h"
#include "dbase-dataset/forms/tz_navigator.h"
#include "dbase/record_lock.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/dbase/process_helper.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tzds::DataSetState;

class FileTable : public tzds::TTzDbf {
 public:
  FileTable(const std::string& path, bool hide_deleted) {
    Name = "T";
    SetHideDeletedRecs(hide_deleted);
    SetDbfFileName(path);
    Open();
  }
  ~FileTable() override {
    // A destructor is implicitly noexcept, so an exception from Close that got out of here would
    // end the whole test run instead of failing one test.
    try {
      Close();
    } catch (...) {
    }
  }
};

// The expression module is set up before the index module, and both come down in the reverse
// order, ahead of the base fixture's own teardown.
class FileFormsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    tz::InitExprModule();
    tz::IndexInit();
  }
  void TearDown() override {
    tz::IndexDone();
    tz::FreeAllExpressions();
    FormsTest::TearDown();
  }
  // Another process holding the record lock of record n of the table.
  static std::unique_ptr<Child> HoldRecord(const std::string& path, int n) {
    // The path is captured by copy because the closure goes into the returned Child and must not
    // depend on the caller's string. A result of 1 means the table opened and the lock was
    // obtained; a failed open and a refused lock both give 0.
    return std::make_unique<Child>([path, n] {
      tz::Select(1);
      tz::USE(path + " ALIAS HOLDER", nullptr, 0);
      if (tz::DbfEngineConfig.LastErrorCode != 0) return 0;
      tz::GO(n);
      return tz::RLock() ? 1 : 0;
    });
  }
  // Turns the model's row bookmarks into record numbers, so that the row order can be compared
  // with what Forward gives for the dataset. RecNoOf yields 0 for a bookmark that is not four
  // bytes long.
  static std::vector<int> ModelRecNos(const tzds::TTzTableModel& m) {
    std::vector<int> out;
    for (const auto& b : m.Rows()) out.push_back(RecNoOf(b));
    return out;
  }
};

TEST_F(FileFormsTest, RowsFollowTheControllingIndex) {
  std::string deleted(50, ' ');
  // Positions count from 0, so the marks fall on records 10 and 31, and 48 of the 50 rows remain.
  deleted[9] = deleted[30] = '*';
  FileTable ds(MakeNames(50, deleted), true);
  tzds::TTzTableModel m(ds);
  // Stays attached to the model for the whole test, so an index change or a post that breaks Qt's
  // rules for model signals stops the run at that moment.
  QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(ModelRecNos(m), Forward(ds));
  EXPECT_EQ(m.rowCount(), 48);

  ds.IndexOn("NAME", Path("name.ndx"));
  ASSERT_EQ(tz::DbfEngineConfig.LastErrorCode, 0);
  EXPECT_FALSE(ds.IsSequenced());
  EXPECT_EQ(ModelRecNos(m), Forward(ds));
  // Key order: "r1", "r10" (deleted, hidden), "r11", ...
  EXPECT_EQ(m.data(m.index(0, 0)).toString(), "r1");
  EXPECT_EQ(m.data(m.index(1, 0)).toString(), "r11");
  EXPECT_EQ(m.data(m.index(47, 0)).toString(), "r9");

  // A key changed through the model moves its row once posted.
  ASSERT_TRUE(m.setData(m.index(0, 0), "z1"));
  ds.Post();
  EXPECT_EQ(ModelRecNos(m), Forward(ds));
  // "z1" sorts after "r9", so the edited row goes from the first place to the last, row 47.
  EXPECT_EQ(m.data(m.index(47, 0)).toString(), "z1");

  ds.SetIndexTo("");
  EXPECT_EQ(ModelRecNos(m), Forward(ds));
  EXPECT_EQ(m.data(m.index(0, 0)).toString(), "z1");
  EXPECT_EQ(m.data(m.index(1, 0)).toString(), "r2");
  EXPECT_TRUE(halts.empty());
}

TEST_F(FileFormsTest, MemoCellsShowOnlyWhetherTheMemoIsEmptyAndAreNotEdited) {
  tz::InitMemoModule();
  tzds::TTzDbf ds;
  ds.Name = "T";
  ds.SetDbfFileName(Path("memo.dbf"));
  ds.DbfFields = {"NAME, C, 10, 0", "NOTE, M, 10, 0"};
  ds.Open();
  for (const char* text : {"eins", ""}) {
    ds.Append();
    ds.FieldByName("NAME").SetAsString("n");
    if (*text != '\0') {
      // Of the two texts only "eins" reaches this branch, and 4 is its length. The second record
      // opens no stream, so its memo stays empty.
      auto s = ds.CreateBlobStream(ds.FieldByName("NOTE"), tzds::BlobStreamMode::Write);
      s->Write(text, 4);
    }
    ds.Post();
  }
  tzds::TTzTableModel m(ds);
  ASSERT_EQ(m.rowCount(), 2);
  // Upper case stands for a memo with content, lower case for an empty one.
  EXPECT_EQ(m.data(m.index(0, 1)).toString(), "(MEMO)");
  EXPECT_EQ(m.data(m.index(1, 1)).toString(), "(memo)");
  EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m.setData(m.index(0, 1), "neu"));
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  ds.Close();
}

TEST_F(FileFormsTest, NavigatorTogglesMarksThatAnotherReaderSees) {
  ScriptedPromptUi ui;
  const std::string path = MakeNames(3);
  {
    // Deleted records stay visible here, so record 2 keeps its place once marked and can be
    // reached again for the restore.
    FileTable ds(path, false);
    tzds::TTzNavigator nav;
    nav.SetDataSet(&ds);
    nav.ConfirmDelete = false;
    ds.SetRecNo(2);
    nav.BtnClick(tzds::nbDelete);
    EXPECT_TRUE(ds.Deleted());
  }
  EXPECT_EQ(Dbfread(path, "deleted"), "r2\n");
  {
    FileTable ds(path, false);
    tzds::TTzNavigator nav;
    nav.SetDataSet(&ds);
    ds.SetRecNo(2);
    nav.BtnClick(tzds::nbDelete);  // restores without a question
    EXPECT_FALSE(ds.Deleted());
  }
  EXPECT_EQ(Dbfread(path, "deleted"), "");
  EXPECT_EQ(Dbfread(path, "records"), "r1\nr2\nr3\n");
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(FileFormsTest, ALockHeldByAnotherProcessIsShownOnceAndTheGridGoesOn) {
  ScriptedPromptUi ui;
  const std::string path = MakeLogical(3);
  auto holder = HoldRecord(path, 1);
  // The lock has to be in place before the grid and navigator work on the table, or the messages
  // expected below would not appear.
  ASSERT_EQ(holder->Result(), 1);
  {
    FileTable ds(path, false);
    tzds::TTzGrid g;
    g.SetDataSet(&ds);
    g.resize(400, 200);
    g.show();
    QApplication::processEvents();
    tzds::TTzNavigator nav;
    nav.SetDataSet(&ds);
    nav.ConfirmDelete = false;

    // Delete on the locked record: the message once, nothing deleted.
    nav.BtnClick(tzds::nbDelete);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Sperren fehlgeschlagen [Delete]"});
    EXPECT_FALSE(ds.Deleted());

    // A toggled cell whose post fails stays in edit on its row, with the message once.
    g.setCurrentIndex(g.Model()->index(0, 1));
    // The toggle succeeds despite the foreign lock and shows no message; this edit needs the lock
    // only when the move to row 1 posts it.
    ASSERT_TRUE(g.ToggleLogical(g.Model()->index(0, 1)));
    g.setCurrentIndex(g.Model()->index(1, 1));
    EXPECT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages().back(), "Sperren fehlgeschlagen [Post]");
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(ds.GetRecNo(), 1);
    EXPECT_EQ(g.currentIndex().row(), 0);

    // Esc drops the edit; the grid goes on to the other rows and writes there.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&g, &esc);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    // With the edit dropped there is nothing left to post, so the same move that failed before now
    // succeeds.
    g.setCurrentIndex(g.Model()->index(1, 1));
    EXPECT_EQ(ds.GetRecNo(), 2);
    ASSERT_TRUE(g.ToggleLogical(g.Model()->index(1, 1)));
    ds.Post();
    nav.BtnClick(tzds::nbDelete);
    EXPECT_TRUE(ds.Deleted());
    EXPECT_EQ(ui.Messages().size(), 2u);
  }
  holder->Release();
  EXPECT_EQ(Dbfread(path, "deleted"), "n2\n");
  // Header of 97 bytes, records of 8: the locked record is unchanged, the other written.
  const Bytes b = ReadFileBytes(path);
  // 97 is 32 bytes of header, two field descriptors of 32 and one terminator; 8 is the deletion
  // mark, six characters of NAME and one of OK. The two records compared need 16 bytes.
  ASSERT_GE(b.size(), 97u + 16u);
  EXPECT_EQ(std::string(b.begin() + 97, b.begin() + 105), " n1    T");
  EXPECT_EQ(std::string(b.begin() + 105, b.begin() + 113), "*n2    T");
}

}  // namespace
}  // namespace tz_test
