// Change documentation: the commands, the printed list and the logic of its two forms.
#include "report/changelog.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/codepage.h"
#include "calc/project_records.h"
#include "report/report_rules.h"
#include "tests/report/report_fixture.h"

namespace {

// What the change form does when it is shown: store these fields, or cancel.
struct FormScript {
  bool ok = true;
  TChangeFormFields fields;
  std::vector<int> shown;               // change numbers the form was opened for
  std::vector<TChangeFormFields> seen;  // what it showed
};
FormScript g_form;

void ScriptedChangeForm(int i) {
  g_form.shown.push_back(i);
  g_form.seen.push_back(ChangeFormFields(i));
  if (g_form.ok)
    StoreChangeForm(i, g_form.fields);
  else
    RunFlags.AbortFlag = 1;
}

class ChangeLogTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    InitProjectRecords();
    LoginUserName = "";
    g_form = {};
    ChangeDocForms = {ScriptedChangeForm, nullptr};
  }
  void TearDown() override {
    ChangeDocForms = {};
    ReportTest::TearDown();
  }

  // The list last shown in the viewer.
  std::vector<std::string> ShownList() {
    EXPECT_FALSE(delivery.calls.empty());
    return delivery.calls.empty() ? std::vector<std::string>{}
                                  : Lines(delivery.calls.back().content);
  }

  static void AddChange(const std::string& text, const std::string& description) {
    const int i = ++ChangeLog.ChangeCount;
    ChangeLog.Changes[i] = {text, "01.02.2003", "ab", description};
  }
};

TEST_F(ChangeLogTest, NewChangeTakesTodayAndTheLoginAndReusesADeletedRecord) {
  LoginUserName = "wunorberg";
  AddChange("Breite", "b 88\nneu");
  EditChanges(3);  // delete: only the count goes
  ASSERT_EQ(ChangeLog.ChangeCount, 0);
  delivery.calls.clear();

  g_form.fields = {"Modul", "07.03.2003", "WUNOR", "mn 6,5"};
  EditChanges(1);
  ASSERT_EQ(g_form.shown, std::vector<int>{1});
  // The form starts from the old text and description with today's date and the initials.
  EXPECT_EQ(g_form.seen[0].Text, "Breite");
  EXPECT_EQ(g_form.seen[0].Description, "b 88\nneu");
  EXPECT_EQ(g_form.seen[0].Date, "07.03.2003");
  EXPECT_EQ(g_form.seen[0].Editor, "wunor");
  EXPECT_EQ(ChangeLog.ChangeCount, 1);
  EXPECT_EQ(ChangeLog.Changes[1].Text, "Modul");
  // The list is shown on the screen afterwards.
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].kind, "viewer");
}

TEST_F(ChangeLogTest, WithoutLoginTheInitialsStayEmpty) {
  EditChanges(1);
  ASSERT_EQ(g_form.seen.size(), 1u);
  EXPECT_EQ(g_form.seen[0].Editor, "");
}

TEST_F(ChangeLogTest, CancelAfterNewLeavesNoChangeAndShowsNoList) {
  AddChange("Breite", "b 88");
  ChangeLog.Changes[2] = {"alt", "02.02.2002", "xy", "alte Beschreibung"};
  g_form.ok = false;
  EditChanges(1);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ChangeLog.ChangeCount, 1);
  EXPECT_EQ(ChangeLog.Changes[2], (TChangeRecord{"alt", "02.02.2002", "xy", "alte Beschreibung"}));
  EXPECT_TRUE(delivery.calls.empty());
}

TEST_F(ChangeLogTest, EleventhChangeIsRefused) {
  for (int i = 1; i <= 10; ++i) AddChange("c" + std::to_string(i), "");
  EditChanges(1);
  EXPECT_EQ(ChangeLog.ChangeCount, 10);
  EXPECT_TRUE(g_form.shown.empty());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Max. Änderungen = 10 !"_l1);
}

TEST_F(ChangeLogTest, ChangeEditsTheLastChangeAndDeleteWithNoneOnlyShowsTheList) {
  EditChanges(2);
  EditChanges(3);
  EXPECT_TRUE(g_form.shown.empty());
  EXPECT_EQ(ChangeLog.ChangeCount, 0);
  EXPECT_EQ(delivery.calls.size(), 2u);

  AddChange("eins", "");
  AddChange("zwei", "");
  g_form.fields = {"zwei b", "07.03.2003", "ab", ""};
  EditChanges(2);
  EXPECT_EQ(g_form.shown, std::vector<int>{2});
  EXPECT_EQ(ChangeLog.Changes[2].Text, "zwei b");
}

TEST_F(ChangeLogTest, MenuOffersTheCommandsWithShowPreselected) {
  AddChange("eins", "");
  ui.Queue(Answer::Choose(2));  // "löschen"
  EditChanges(0);
  ASSERT_FALSE(ui.events.empty());
  EXPECT_EQ(ui.events[0].kind, "choose");
  EXPECT_EQ(ui.events[0].text,
            "Änderungen\nneu\nändern\nlöschen\nanzeigen\nAusdruck\nZeichnungsinfo\nzurück...."_l1);
  EXPECT_EQ(ui.events[0].preselected, 3);
  EXPECT_EQ(ui.events[0].help, 2600);
  EXPECT_EQ(ChangeLog.ChangeCount, 0);

  for (auto answer : {Answer::Choose(6), Answer::Choose(std::nullopt)}) {  // "zurück", Esc
    AddChange("eins", "");
    delivery.calls.clear();
    ui.Queue(answer);
    EditChanges(0);
    EXPECT_EQ(ChangeLog.ChangeCount, 1);
    EXPECT_TRUE(delivery.calls.empty());
    ChangeLog.ChangeCount = 0;
  }
}

TEST_F(ChangeLogTest, ScreenListWithLetteredIndexes) {
  DrawingInfo.DrawnDate = "07.03.2003";
  DrawingInfo.DrawnName = "Meier";
  DrawingInfo.ReplacesText = "Z-4711";
  for (int i = 1; i <= 10; ++i) AddChange("c" + std::to_string(i), "");
  ChangeLog.Changes[1].Description = "erste Zeile\nzweite Zeile";
  EditChanges(4);
  const std::vector<std::string> l = ShownList();
  // No page header on the screen: the list starts with its own lines.
  ASSERT_GE(l.size(), 10u);
  const std::string m(7, ' ');  // the text form's left margin
  EXPECT_EQ(l[0], m);
  EXPECT_EQ(l[1], m + "Erstellungsdatum: 07.03.2003     Erstellt von: Meier");
  EXPECT_EQ(l[2], m);
  EXPECT_EQ(l[3], m + std::string("Ersatz für: Z-4711         "_cp437));
  EXPECT_EQ(l[4], m);
  EXPECT_EQ(l[5], m + std::string("Index   Datum        Bearb.   Änderung            "_cp437));
  EXPECT_EQ(l[6], m + OutDoubleRule());
  EXPECT_EQ(l[7], m + "  a     01.02.2003   ab       c1                  ");
  EXPECT_EQ(l[8], m + " erste Zeile");
  EXPECT_EQ(l[9], m + "zweite Zeile");
  EXPECT_EQ(l[10], m + OutRule());
  EXPECT_EQ(l[7 + 4 + 8 * 3], m + "  j     01.02.2003   ab       c10                 ");
}

TEST_F(ChangeLogTest, NumberedIndexMovesTheTenthLineOneColumnRight) {
  ConfigSettings.ChangeIndexStyle = 1;
  for (int i = 1; i <= 10; ++i) AddChange("c", "");
  EditChanges(4);
  const std::vector<std::string> l = ShownList();
  ASSERT_GE(l.size(), 33u);
  const std::string m(7, ' ');
  EXPECT_EQ(l[5], m + "  1     01.02.2003   ab       c                   ");
  EXPECT_EQ(l[5 + 9 * 3], m + "  10     01.02.2003   ab       c                   ");
}

TEST_F(ChangeLogTest, PrintedListStartsWithThePageHeader) {
  ConfigSettings.TextDevice = kDeviceTextFile;
  ui.Queue(Answer::File((dir_ / "liste.txt").string()));
  EditChanges(5);
  const std::string text = ReadBytes(dir_ / "liste.txt");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("\xC9"), std::string::npos);  // frame of the page header
  EXPECT_NE(text.find("nderungsprotokoll"), std::string::npos);
  EXPECT_LT(text.find("nderungsprotokoll"), text.find("Erstellungsdatum"));
}

TEST_F(ChangeLogTest, ResetClearsEverythingButTodayAsDrawnDate) {
  AddChange("eins", "");
  DrawingInfo.CheckedName = "Meier";
  DrawingInfo.ReplacedByText = "Z-2";
  DrawingInfo.DrawnDate = "01.01.2001";
  ResetChangeDocumentation();
  EXPECT_EQ(ChangeLog.ChangeCount, 0);
  TDrawingInfo expected;
  expected.DrawnDate = "07.03.2003";
  EXPECT_EQ(DrawingInfo, expected);
}

TEST_F(ChangeLogTest, ChangeFormConvertsAndCutsItsFields) {
  ChangeLog.Changes[3] = {"Zähne"_cp437, "1.1.2003", "Mü"_cp437, std::string("a\nß"_cp437)};
  const TChangeFormFields f = ChangeFormFields(3);
  EXPECT_EQ(f.Text, "Zähne"_l1);
  EXPECT_EQ(f.Editor, "Mü"_l1);
  EXPECT_EQ(f.Description, "a\nß"_l1);
  EXPECT_EQ(ChangeFormCaption(3), "Änderung 3"_l1);

  RunFlags.AbortFlag = 1;
  StoreChangeForm(3, {std::string("Größere Zähnezahl am Ritzel"_l1), "07.03.2003 x", "ABCDEFG",
                      std::string(300, 'd')});
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(ChangeLog.Changes[3].Text, "Größere Zähnezahl am"_cp437);
  EXPECT_EQ(ChangeLog.Changes[3].Date, "07.03.2003");
  EXPECT_EQ(ChangeLog.Changes[3].Editor, "ABCDE");
  EXPECT_EQ(ChangeLog.Changes[3].Description.size(), 255u);
}

TEST_F(ChangeLogTest, DrawingInfoFormShowsDatesUnconvertedAndNamesConverted) {
  DrawingInfo.CheckedDate = "7.3.03";
  DrawingInfo.CheckedName = "Müller"_cp437;
  DrawingInfo.ReplacesText = "Z-ä"_cp437;
  const TDrawingInfoFields f = DrawingInfoFields();
  EXPECT_EQ(f.Cells[2][0], "7.3.03");
  EXPECT_EQ(f.Cells[2][1], "Müller"_l1);
  EXPECT_EQ(f.ReplacesText, "Z-ä"_l1);
  EXPECT_EQ(DrawingInfoRowCaption(1, ""), "Bearb.");
  EXPECT_EQ(DrawingInfoRowCaption(4, "Freigabe"), "Freigabe");

  TDrawingInfoFields g = f;
  g.Cells[4] = {"08.03.2003", std::string("Schößler-Lang"_l1)};
  g.ReplacedByText = "Z-12345678901234567";
  StoreDrawingInfo(g);
  EXPECT_EQ(DrawingInfo.CheckedName, "Müller"_cp437);
  EXPECT_EQ(DrawingInfo.ExtraDate, "08.03.2003");
  EXPECT_EQ(DrawingInfo.ExtraName, "Schößler-L"_cp437);
  EXPECT_EQ(DrawingInfo.ReplacedByText, "Z-1234567890123");
}

TEST_F(ChangeLogTest, FormsWithoutWindowsActAsCancelled) {
  ChangeDocForms = {};
  EditChanges(1);
  EXPECT_EQ(ChangeLog.ChangeCount, 0);
  EditChanges(6);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

}  // namespace
