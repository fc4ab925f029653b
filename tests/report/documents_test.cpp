// Documents list: starting a document and the logic of its setup form.
#include "report/documents.h"

#include <gtest/gtest.h>

#include "calc/project_records.h"
#include "tests/report/report_fixture.h"

namespace {

class DocumentsTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    InitProjectRecords();
  }
};

TEST_F(DocumentsTest, CommandLineIsProgramBlankFile) {
  EXPECT_EQ(DocumentCommandLine(1), "NOTEPAD.EXE ");
  DocumentList.Documents[5] = {std::string(50, 'p'), std::string(50, 'f')};
  EXPECT_EQ(DocumentCommandLine(5).size(), 101u);
  EXPECT_EQ(DocumentCommandLine(0), "");
}

TEST_F(DocumentsTest, OpenStartsTheProgramWithTheFileAsOneArgument) {
  DocumentList.Documents[2] = {"/usr/bin/libreoffice", "/daten/Zeichnung 4711.ods"};
  OpenDocument(2);
  OpenDocument(1);  // no file: no argument
  ASSERT_EQ(delivery.calls.size(), 2u);
  EXPECT_EQ(delivery.calls[0].kind, "start");
  EXPECT_EQ(delivery.calls[0].file, "/usr/bin/libreoffice");
  EXPECT_EQ(delivery.calls[0].args, std::vector<std::string>{"/daten/Zeichnung 4711.ods"});
  EXPECT_EQ(delivery.calls[1].file, "NOTEPAD.EXE");
  EXPECT_TRUE(delivery.calls[1].args.empty());
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_FALSE(ui.busy);
}

TEST_F(DocumentsTest, AProgramThatDoesNotStartIsReported) {
  delivery.start_succeeds = false;
  DocumentList.Documents[3] = {"fehlt", "a.txt"};
  OpenDocument(3);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Programm kann nicht gestartet werden: fehlt a.txt");

  // An empty program is not even tried.
  delivery.calls.clear();
  DocumentList.Documents[4] = {"", "b.txt"};
  OpenDocument(4);
  EXPECT_TRUE(delivery.calls.empty());
  EXPECT_EQ(ui.Messages().size(), 2u);
}

TEST_F(DocumentsTest, SetupStoresTheEditsWhole) {
  TDocumentSetupFields f = DocumentSetupFields();
  EXPECT_EQ(f.Program[1], "NOTEPAD.EXE");
  const std::string deep = "/daten/" + std::string(143, 'v') + "/";
  f.Program[3] = deep + "bin/tabelle";
  f.File[3] = deep + "Pl\xE4ne.txt";  // as typed: Latin-1, not converted
  f.File[4] = std::string(51, 'f');
  RunFlags.AbortFlag = 1;
  StoreDocumentSetup(f);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(DocumentList.Documents[3].Program, deep + "bin/tabelle");
  EXPECT_EQ(DocumentList.Documents[3].File, deep + "Pl\xE4ne.txt");
  EXPECT_EQ(DocumentList.Documents[4].File, std::string(51, 'f'));
  // What the form shows next time is what was stored, and the document opens that file.
  EXPECT_EQ(DocumentSetupFields().File[3], deep + "Pl\xE4ne.txt");
  OpenDocument(3);
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].file, deep + "bin/tabelle");
  EXPECT_EQ(delivery.calls[0].args, std::vector<std::string>{deep + "Pl\xE4ne.txt"});
}

TEST_F(DocumentsTest, SetupWithoutItsWindowKeepsTheRecords) {
  const TDocumentList before = DocumentList;
  ShowDocumentSetup();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(DocumentList, before);
}

TEST_F(DocumentsTest, NewProjectClearsTheTextLinesButNotTheDocuments) {
  for (int i = 1; i <= 3; ++i) ProjectTexts.TextLine[i] = "Zeile";
  DocumentList.Documents[1].File = "a.txt";
  ResetProjectTexts();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ProjectTexts.TextLine[i], "");
  EXPECT_EQ(DocumentList.Documents[1].File, "a.txt");
}

}  // namespace
