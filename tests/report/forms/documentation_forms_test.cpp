// The change, drawing-information and document-setup windows, offscreen.
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/forms/prompt_dialogs.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "cad/cad_settings.h"
#include "calc/project_records.h"
#include "report/changelog.h"
#include "report/documents.h"
#include "report/forms/change_forms.h"
#include "report/forms/documents_form.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/support/scripted_prompt.h"

namespace {

std::string Bytes(const QString& s) { return s.toLatin1().toStdString(); }

class DocumentationFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    SetLocalClock([] { return TLocalClockReading{2003, 3, 7, 9, 5, 30, 0}; });
    InitSharedState();
    InitPrompts();
    InitProjectRecords();
    CadSettings.Row4Label = "Freigabe";
  }
  void TearDown() override {
    ChangeDocForms = {};
    DocumentForms = {};
    InitDateTime();
  }
  ScriptedPromptUi ui;
};

TEST_F(DocumentationFormsTest, ChangeFormShowsTheRecordAndOkStoresTheEdits) {
  ChangeLog.Changes[2] = {"Zähne"_cp437, "01.02.2003", "ab", "erste\nzweite"};
  TForm_EinAend form(2);
  EXPECT_EQ(Bytes(form.windowTitle()), "Änderung 2"_l1);
  EXPECT_EQ(Bytes(form.Edit_aenderung->text()), "Zähne"_l1);
  EXPECT_EQ(form.Memo_beschreibung->toPlainText(), "erste\nzweite");
  EXPECT_EQ(form.Button_datum->text(), "<07.03.2003");
  EXPECT_EQ(form.Edit_aenderung->maxLength(), 20);
  EXPECT_EQ(form.Edit_bearbeiter->maxLength(), 5);
  EXPECT_TRUE(form.Button_ok->isDefault());

  form.Edit_datum->clear();
  QTest::mouseClick(form.Button_datum, Qt::LeftButton);
  EXPECT_EQ(form.Edit_datum->text(), "07.03.2003");
  form.Edit_aenderung->setText(QString::fromUtf8("Größer"));
  form.Memo_beschreibung->setPlainText("a\nb");
  RunFlags.AbortFlag = 1;
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(ChangeLog.Changes[2], (TChangeRecord{"Größer"_cp437, "07.03.2003", "ab", "a\nb"}));
}

TEST_F(DocumentationFormsTest, ChangeFormCancelStoresNothing) {
  ChangeLog.Changes[1] = {"alt", "01.02.2003", "ab", ""};
  TForm_EinAend form(1);
  form.Edit_aenderung->setText("neu");
  QTest::mouseClick(form.Button_cancel, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ChangeLog.Changes[1].Text, "alt");
}

TEST_F(DocumentationFormsTest, NewChangeThroughTheInstalledFormAndEsc) {
  InstallChangeForms();
  LoginUserName = "wunor";
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_EinAend*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Edit_bearbeiter->text(), "wunor");
    QTest::keyClick(form, Qt::Key_Escape);
  });
  EditChanges(1);
  EXPECT_EQ(ChangeLog.ChangeCount, 0);  // cancelled: no empty change
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  LoginUserName = "";
}

TEST_F(DocumentationFormsTest, DrawingInfoGridAndTodayButtons) {
  DrawingInfo.CheckedName = "Müller"_cp437;
  DrawingInfo.ReplacesText = "Z-1";
  TForm_zeichInfo form;
  EXPECT_EQ(form.windowTitle(), "Zeichnungsinfo");
  QTableWidget* g = form.StringGrid1;
  ASSERT_EQ(g->rowCount(), 4);
  ASSERT_EQ(g->columnCount(), 2);
  EXPECT_EQ(g->horizontalHeaderItem(0)->text(), "Datum");
  EXPECT_EQ(g->verticalHeaderItem(1)->text(), "Gepr.");
  EXPECT_EQ(g->verticalHeaderItem(3)->text(), "Freigabe");
  EXPECT_EQ(g->item(0, 0)->text(), "07.03.2003");  // drawn date, today at start
  EXPECT_EQ(g->item(1, 1)->text(), QString::fromUtf8("Müller"));
  EXPECT_EQ(g->item(3, 0)->text(), "");
  EXPECT_EQ(form.Button4->text(), "< 07.03.2003");
  EXPECT_EQ(form.Edit_ersatzfuer->text(), "Z-1");

  QTest::mouseClick(form.Button4, Qt::LeftButton);
  EXPECT_EQ(g->item(3, 0)->text(), "07.03.2003");
  g->item(3, 1)->setText(QString::fromUtf8("Schößler"));
  form.Edit_ersetztdurch->setText("Z-2");
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  EXPECT_EQ(DrawingInfo.ExtraDate, "07.03.2003");
  EXPECT_EQ(DrawingInfo.ExtraName, "Schößler"_cp437);
  EXPECT_EQ(DrawingInfo.ReplacedByText, "Z-2");
  EXPECT_EQ(DrawingInfo.CheckedName, "Müller"_cp437);
}

// The grid's rows fill it: no empty band of the grid's background below the last row or
// beside the last column, and each today button stands beside its row.
TEST_F(DocumentationFormsTest, DrawingInfoGridIsAsLargeAsItsCells) {
  TForm_zeichInfo form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTableWidget* g = form.StringGrid1;
  const QWidget* cells = g->viewport();
  const int last = g->rowCount() - 1;
  EXPECT_NEAR(g->rowViewportPosition(last) + g->rowHeight(last), cells->height(), 1);
  const int right = g->columnCount() - 1;
  EXPECT_NEAR(g->columnViewportPosition(right) + g->columnWidth(right), cells->width(), 1);
  QPushButton* today[] = {form.Button1, form.Button2, form.Button3, form.Button4};
  for (int row = 0; row <= last; ++row) {
    const int middle = cells->mapTo(&form, QPoint(0, g->rowViewportPosition(row))).y() +
                       g->rowHeight(row) / 2;
    EXPECT_NEAR(today[row]->geometry().center().y(), middle, 2) << row;
  }
}

TEST_F(DocumentationFormsTest, DrawingInfoCancelKeepsTheData) {
  const TDrawingInfo before = DrawingInfo;
  TForm_zeichInfo form;
  form.Edit_ersatzfuer->setText("anders");
  form.StringGrid1->item(0, 1)->setText("x");
  QTest::mouseClick(form.Button_cancel, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(DrawingInfo, before);
}

TEST_F(DocumentationFormsTest, DocumentSetupShowsStoresAndCancels) {
  DocumentList.Documents[4] = {"/usr/bin/gnumeric", "/daten/liste.gnumeric"};
  InstallDocumentForms();
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_confDoku*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Document Setup");
    EXPECT_EQ(form->GroupBox[4]->title(), " Document 4 ");
    EXPECT_EQ(form->Label_file[2]->text(), "File 2");
    EXPECT_EQ(form->Edit_prog[4]->text(), "/usr/bin/gnumeric");
    EXPECT_EQ(form->Edit_prog[1]->text(), "NOTEPAD.EXE");
    form->Edit_file[1]->setText("/daten/a.txt");
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
  });
  RunFlags.AbortFlag = 1;
  ShowDocumentSetup();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(DocumentList.Documents[1].File, "/daten/a.txt");
  EXPECT_EQ(DocumentList.Documents[4].Program, "/usr/bin/gnumeric");

  const TDocumentList before = DocumentList;
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_confDoku*>(w);
    ASSERT_NE(form, nullptr);
    form->Edit_file[1]->setText("anders");
    form->close();  // the title-bar close button acts as Esc
  });
  ShowDocumentSetup();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(DocumentList, before);
}

TEST_F(DocumentationFormsTest, CancelledFileDialogLeavesTheTextAndOkStoresWhatIsShown) {
  DocumentList.Documents[2].File = "/daten/alt.txt";
  TForm_confDoku form;
  form.show();
  ui.Queue(Answer::File(std::nullopt));
  QTest::mouseClick(form.Button_file[2], Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(form.Edit_file[2]->text(), "/daten/alt.txt");
  ui.Queue(Answer::File("/daten/neu.txt"));
  QTest::mouseClick(form.Button_prog[3], Qt::LeftButton);
  EXPECT_EQ(form.Edit_prog[3]->text(), "/daten/neu.txt");
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(DocumentList.Documents[2].File, "/daten/alt.txt");
  EXPECT_EQ(DocumentList.Documents[3].Program, "/daten/neu.txt");
}

TEST_F(DocumentationFormsTest, DocumentSetupKeepsWholePathsShownChosenAndTyped) {
  const std::string deep = "/daten/Baureihe 7.2/" + std::string(130, 'v') + "/";
  DocumentList.Documents[1] = {deep + "bin/tabelle", deep + "liste.ods"};
  TForm_confDoku form;
  form.show();
  EXPECT_EQ(Bytes(form.Edit_prog[1]->text()), deep + "bin/tabelle");
  EXPECT_EQ(Bytes(form.Edit_file[1]->text()), deep + "liste.ods");
  ui.Queue(Answer::File(deep + "gewaehlt.txt"));
  QTest::mouseClick(form.Button_file[2], Qt::LeftButton);
  form.Edit_file[3]->clear();
  QTest::keyClicks(form.Edit_file[3], QString::fromLatin1((deep + "getippt.txt").c_str()));
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(DocumentList.Documents[1].Program, deep + "bin/tabelle");
  EXPECT_EQ(DocumentList.Documents[1].File, deep + "liste.ods");
  EXPECT_EQ(DocumentList.Documents[2].File, deep + "gewaehlt.txt");
  EXPECT_EQ(DocumentList.Documents[3].File, deep + "getippt.txt");
}

std::vector<std::pair<int, int>> g_help_calls;

TEST_F(DocumentationFormsTest, HelpButtonsAskForTheirHelpTexts) {
  g_help_calls.clear();
  SetDialogHelpHandler([](std::uint16_t n, int mode) { g_help_calls.emplace_back(n, mode); });
  TForm_EinAend change(1);
  TForm_zeichInfo info;
  TForm_confDoku docs;
  QTest::mouseClick(change.Button_help, Qt::LeftButton);
  QTest::mouseClick(info.Button_help, Qt::LeftButton);
  QTest::mouseClick(docs.Button_help, Qt::LeftButton);
  SetDialogHelpHandler(nullptr);
  EXPECT_EQ(g_help_calls, (std::vector<std::pair<int, int>>{{3000, 1}, {3010, 1}, {2730, 1}}));
  EXPECT_EQ(docs.Button_help->text(), "&Hilfetext");
  EXPECT_EQ(change.Button_help->text(), "&Hilfe");
}

}  // namespace
