#include "dbase-dataset/forms/tz_navigator.h"

#include <QAction>
#include <QMessageBox>
#include <QTest>

#include "base/forms/qt_prompt_ui.h"
#include "dbase-dataset/forms/table_model.h"
#include "dbase/record_lock.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/dbase/process_helper.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tzds::NavigateBtn;
using tzds::TTzNavigator;

class NavigatorTest : public FormsTest {
 protected:
  std::vector<NavigateBtn> clicks;
  // Captures the fixture, so the clicks of every navigator wired in one test land in the same
  // list; a test that wires several has to clear it in between.
  void Wire(TTzNavigator& nav, tzds::TDataSet& ds) {
    nav.SetDataSet(&ds);
    nav.OnClick = [this](NavigateBtn b) { clicks.push_back(b); };
  }
};

TEST_F(NavigatorTest, DeleteButtonRestoresADeletedRecordWithoutAQuestion) {
  ScriptedPromptUi ui;  // any question fails the test
  // One mark per record: only record 2 is deleted, which is why a single Next() reaches it.
  const std::string path = MakeNames(3, " * ");
  {
    TestDataSet ds("T");
    ds.SetDbfFileName(path);
    ds.Open();
    TTzNavigator nav;
    Wire(nav, ds);
    // Needed for the second press below, which meets a live record and would otherwise ask.
    nav.ConfirmDelete = false;
    ds.Next();
    ASSERT_TRUE(ds.Deleted());
    nav.Button(tzds::nbDelete)->trigger();
    EXPECT_FALSE(ds.Deleted());
    EXPECT_EQ(ds.GetRecNo(), 2);
    EXPECT_EQ(clicks, std::vector<NavigateBtn>{tzds::nbDelete});
    // Pressed again, it deletes.
    nav.Button(tzds::nbDelete)->trigger();
    EXPECT_TRUE(ds.Deleted());
    // The third press restores record 2 again, so the file must end with no deleted record.
    nav.Button(tzds::nbDelete)->trigger();
    ds.Close();
  }
  EXPECT_EQ(Dbfread(path, "deleted"), "");
  EXPECT_EQ(Dbfread(path, "records"), "r1\nr2\nr3\n");
}

TEST_F(NavigatorTest, AskedQuestionsTakeOnlyCancelAsNo) {
  struct Case {
    // ok is the scripted answer. The third case, for example, starts on a deleted record, answers
    // Cancel and must find it still deleted.
    bool deleted_before, confirm_restore, ok, deleted_after;
    const char* question;
  };
  const Case cases[] = {
      {false, false, false, false, "Datensatz l\xF6schen ?"},
      {false, false, true, true, "Datensatz l\xF6schen ?"},
      {true, true, false, true, "Datensatz restaurieren ?"},
      {true, true, true, false, "Datensatz restaurieren ?"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Traced before n is raised: the first case reports 0 but uses dataset Q1 and file q1.dbf.
    SCOPED_TRACE(n);
    ScriptedPromptUi ui;
    ui.Queue(Answer::OkCancel(c.ok));
    TestDataSet ds("Q" + std::to_string(++n));
    ds.SetDbfFileName(MakeNames(2, c.deleted_before ? "*" : "", "q" + std::to_string(n) + ".dbf"));
    ds.Open();
    TTzNavigator nav;
    clicks.clear();
    Wire(nav, ds);
    nav.ConfirmRestore = c.confirm_restore;
    nav.BtnClick(tzds::nbDelete);
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].kind, "okcancel");
    EXPECT_EQ(ui.events[0].text, c.question);
    EXPECT_EQ(ds.Deleted(), c.deleted_after);
    // OnClick follows also after Cancel.
    EXPECT_EQ(clicks.size(), 1u);
  }
}

TEST_F(NavigatorTest, EscInTheDeleteQuestionDeletesNothing) {
  QtPromptUi qt;
  SetPromptUi(&qt);
  const std::string path = MakeNames(2);
  TestDataSet ds("T");
  ds.SetDbfFileName(path);
  ds.Open();
  TTzNavigator nav;
  Wire(nav, ds);
  // Set up before the trigger, because the modal box holds up the trigger call until it is
  // answered.
  WhenModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8("Datensatz löschen ?"));
    QTest::keyClick(box, Qt::Key_Escape);
  });
  nav.Button(tzds::nbDelete)->trigger();
  // qt is a local object, so the registered pointer is withdrawn before it goes out of scope.
  SetPromptUi(nullptr);
  EXPECT_FALSE(ds.Deleted());
  EXPECT_EQ(clicks.size(), 1u);
  ds.Close();
  EXPECT_EQ(Dbfread(path, "deleted"), "");
}

TEST_F(NavigatorTest, ReadOnlyDatasetDoesNothingAndFiresNoClick) {
  ScriptedPromptUi ui;
  TestDataSet ds("T");
  // Record 1 is deleted and record 2 is not, so the two presses cover both restoring and deleting.
  ds.SetDbfFileName(MakeNames(2, "*"));
  ds.ReadOnly = true;
  ds.Open();
  TTzNavigator nav;
  Wire(nav, ds);
  nav.BtnClick(tzds::nbDelete);
  ds.Next();
  nav.BtnClick(tzds::nbDelete);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(ui.events.empty());
  ds.First();
  EXPECT_TRUE(ds.Deleted());
  EXPECT_FALSE(nav.Button(tzds::nbDelete)->isEnabled());
}

TEST_F(NavigatorTest, RecordLockedByAnotherProcessGivesTheMessageOnceAndTheBarGoesOn) {
  ScriptedPromptUi ui;
  const std::string path = MakeNames(3);
  // The lock has to belong to another process. It is taken on record 1, where the dataset opens,
  // and is held until Release() at the end.
  Child other([&] {
    tz::USE(path, nullptr, 0);
    tz::GO(1);
    return tz::RLock() ? 1 : 0;
  });
  ASSERT_EQ(other.Result(), 1);
  TestDataSet ds("T", false);
  ds.SetDbfFileName(path);
  ds.Open();
  tzds::TTzTableModel model(ds);
  TTzNavigator nav;
  Wire(nav, ds);
  nav.ConfirmDelete = false;
  nav.BtnClick(tzds::nbDelete);
  ASSERT_EQ(ui.Messages(), std::vector<std::string>{"Sperren fehlgeschlagen [Delete]"});
  EXPECT_FALSE(ds.Deleted());
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_TRUE(clicks.empty());
  // Record 2 is not locked, so the same button works there and the message count stays at one.
  nav.BtnClick(tzds::nbNext);
  EXPECT_EQ(ds.GetRecNo(), 2);
  nav.BtnClick(tzds::nbDelete);
  EXPECT_TRUE(ds.Deleted());
  EXPECT_EQ(ui.Messages().size(), 1u);
  other.Release();
}

TEST_F(NavigatorTest, VisibleButtonsAreTheFourMovesOrAllTen) {
  TTzNavigator nav;
  nav.SetVisibleButtons(TTzNavigator::MoveButtons());
  // Relies on the four moves having the enum values 0 to 3.
  for (int i = 0; i < tzds::kNavigateButtons; ++i)
    EXPECT_EQ(nav.Button(static_cast<NavigateBtn>(i))->isVisible(), i < 4) << i;
  nav.SetVisibleButtons(TTzNavigator::AllButtons());
  for (int i = 0; i < tzds::kNavigateButtons; ++i)
    EXPECT_TRUE(nav.Button(static_cast<NavigateBtn>(i))->isVisible()) << i;
}

}  // namespace
}  // namespace tz_test
