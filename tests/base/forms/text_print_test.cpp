#include "base/forms/text_print.h"

#include <functional>
#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>

#include "base/codepage.h"
#include "base/forms/placement.h"
#include "base/forms/text_viewer.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/support/scripted_prompt.h"

namespace fs = std::filesystem;

namespace {

// Output of a poppler tool; empty when it is missing.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

class TextPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitPrintDefaults();
    SetMainForm(nullptr);
    // Short on purpose: the temporary directory setting holds at most 60 characters.
    const std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() /
           ("tp" + std::to_string(::getpid()) + "_" +
            std::to_string(std::hash<std::string>{}(test_name) % 100000));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  bool PrintToPdf(const fs::path& text, const fs::path& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return PrintTextFileOn(printer, text.string());
  }

  ScriptedPromptUi ui_;
  fs::path dir_;
};

TEST_F(TextPrintTest, FormFeedsAndTheLinesPerPageMakeThePages) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty() ||
      QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "poppler-utils missing (scripts/install-deps installs them)";
  const fs::path text = dir_ / "bericht.txt";
  {
    std::ofstream f(text, std::ios::binary);
    for (int i = 1; i <= 130; ++i) {
      f << "Zeile " << i << (i == 1 ? std::string(" Prüfmaß ±0,02"_cp437) : "") << "\n";
      if (i == 10) f << "\f\n";
    }
  }
  BlockConfig.LinesPerPage = 66;
  const fs::path pdf = dir_ / "bericht.pdf";
  ASSERT_TRUE(PrintToPdf(text, pdf));
  const QString info = RunTool("pdfinfo", {QString::fromStdString(pdf.string())});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  const QStringList starts = {QString::fromUtf8("Zeile 1 Prüfmaß ±0,02"), "Zeile 11", "Zeile 77"};
  const QStringList ends = {"Zeile 10", "Zeile 76", "Zeile 130"};
  for (int page = 1; page <= 3; ++page) {
    const QString n = QString::number(page);
    QStringList lines = RunTool("pdftotext", {"-f", n, "-l", n, "-layout",
                                              QString::fromStdString(pdf.string()), "-"})
                            .split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.trimmed().isEmpty() || l.trimmed() == "\f"; });
    ASSERT_FALSE(lines.isEmpty()) << "page " << page;
    EXPECT_EQ(lines.front().trimmed(), starts[page - 1]) << "page " << page;
    EXPECT_EQ(lines.back().trimmed(), ends[page - 1]) << "page " << page;
  }
  EXPECT_TRUE(ui_.events.empty());
}

TEST_F(TextPrintTest, AMissingFileIsReportedAndNothingPrinted) {
  const fs::path pdf = dir_ / "x.pdf";
  EXPECT_FALSE(PrintToPdf(dir_ / "fehlt.txt", pdf));
  EXPECT_EQ(ui_.Messages(),
            std::vector<std::string>{(dir_ / "fehlt.txt").string() + " not found !"});
  EXPECT_FALSE(fs::exists(pdf));
  // A pending abort prints nothing either.
  std::ofstream(dir_ / "da.txt") << "x\n";
  RunFlags.AbortFlag = 1;
  EXPECT_FALSE(PrintToPdf(dir_ / "da.txt", pdf));
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(TextPrintTest, PrintFontFollowsTheSettings) {
  PrintDefaults.PrintFontName = "Courier";
  PrintDefaults.PrintFontSize = 12;
  PrintDefaults.PrintFontStyle = 5;
  const QFont f = PrintFont();
  EXPECT_EQ(f.family(), "Courier");
  EXPECT_EQ(f.pointSize(), 12);
  EXPECT_TRUE(f.bold());
  EXPECT_FALSE(f.italic());
  EXPECT_TRUE(f.underline());
  EXPECT_FALSE(f.strikeOut());
}

TEST_F(TextPrintTest, ViewerShowsTheLatin1CopyAndKeepsItsPlace) {
  Directories.TempDir = dir_.string();
  ProgramIdentity.ProgramName = "VYR1";
  std::ofstream(dir_ / "outwin.txt", std::ios::binary) << "Pr\xFC"
                                                          "fma\xDF\nZeile 2\n";
  PrintDefaults.TextWindowLeft = 100;
  PrintDefaults.TextWindowTop = 50;
  PrintDefaults.TextWindowWidth = 800;
  PrintDefaults.TextWindowHeight = 600;
  {
    TForm_showtextfile viewer;
    EXPECT_EQ(viewer.pos(), QPoint(100, 50));
    EXPECT_EQ(viewer.size(), QSize(800, 600));
    EXPECT_EQ(viewer.mi_Datei->title(), "&Datei");
    EXPECT_EQ(viewer.mi_dateiExportNotepad->text(), "Export &Notepad");
    EXPECT_EQ(viewer.mi_DateiDrucken->text(), "&Drucken...");
    EXPECT_EQ(viewer.mi_dateiBeenden->text(), "&Beenden       ");
    EXPECT_EQ(viewer.mi_Edit->title(), "&Bearbeiten");
    EXPECT_EQ(viewer.mi_EditMarkAll->text(), QString::fromUtf8("Alles aus&wählen"));
    EXPECT_EQ(viewer.mi_EditCopy->text(), "&Kopieren");
    viewer.show();
    EXPECT_EQ(viewer.Memo1->toPlainText(), QString::fromUtf8("Prüfmaß\nZeile 2\n"));
    EXPECT_EQ(viewer.windowTitle().toStdString(), "VYR1 - " + (dir_ / "outwin.txt").string());
    viewer.move(120, 70);
    viewer.resize(640, 480);
    viewer.mi_dateiBeenden->trigger();
    EXPECT_FALSE(viewer.isVisible());
  }
  EXPECT_EQ(PrintDefaults.TextWindowLeft, 120);
  EXPECT_EQ(PrintDefaults.TextWindowTop, 70);
  EXPECT_EQ(PrintDefaults.TextWindowWidth, 640);
  EXPECT_EQ(PrintDefaults.TextWindowHeight, 480);
  TForm_showtextfile again;
  EXPECT_EQ(again.pos(), QPoint(120, 70));
  EXPECT_TRUE(ui_.events.empty());
}

// Stands in for the desktop's opener of local files.
class FileOpener : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

// "Export &Notepad" hands the shown file to the desktop's editor; without the file it says
// so and hands nothing over.
TEST_F(TextPrintTest, ExportNotepadOpensTheShownFileInTheEditor) {
  Directories.TempDir = dir_.string();
  ProgramIdentity.ProgramTitle = "VYR1";
  FileOpener opener;
  QDesktopServices::setUrlHandler("file", &opener, "Open");
  std::ofstream(dir_ / "outwin.txt") << "Zeile 1\n";
  TForm_showtextfile viewer;
  viewer.show();
  viewer.mi_dateiExportNotepad->trigger();
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), (dir_ / "outwin.txt").string());
  EXPECT_TRUE(ui_.Messages().empty());

  fs::remove(dir_ / "outwin.txt");
  viewer.mi_dateiExportNotepad->trigger();
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(ui_.Messages(),
            (std::vector<std::string>{"Datei " + (dir_ / "outwin.txt").string() +
                                      " kann nicht im Editor ge\xF6"
                                      "ffnet werden !"}));
}

TEST_F(TextPrintTest, ViewerReportsAMissingCopyOnce) {
  Directories.TempDir = dir_.string();
  PrintDefaults.TextWindowWidth = 0;
  TForm_showtextfile viewer;
  EXPECT_EQ(viewer.size(), QSize(630, 460));
  viewer.show();
  viewer.FormActivate();
  EXPECT_EQ(ui_.Messages(),
            std::vector<std::string>{(dir_ / "outwin.txt").string() + " not found !"});
  // Once the copy is there it is read at the next activation.
  std::ofstream(dir_ / "outwin.txt") << "da\n";
  viewer.FormActivate();
  EXPECT_EQ(viewer.Memo1->toPlainText(), "da\n");
  viewer.close();
}

// The temporary directory's name is the file system's (UTF-8): the caption and the
// messages that name the copy show it as typed.
TEST_F(TextPrintTest, ViewerNamesItsCopyAsTyped) {
  const fs::path dir = dir_ / "Büro";
  fs::create_directory(dir);
  Directories.TempDir = dir.string();
  ProgramIdentity.ProgramName = "VYR1";
  const std::string copy = (dir / "outwin.txt").string();
  const std::string latin1 = QString::fromStdString(copy).toLatin1().toStdString();
  TForm_showtextfile viewer;
  viewer.show();
  viewer.FormActivate();
  EXPECT_EQ(viewer.windowTitle(), QString::fromStdString("VYR1 - " + copy));
  viewer.mi_dateiExportNotepad->trigger();
  EXPECT_EQ(ui_.Messages(),
            (std::vector<std::string>{latin1 + " not found !",
                                      "Datei " + latin1 + " kann nicht im Editor ge\xF6"
                                                          "ffnet werden !"}));
  viewer.close();
}

}  // namespace

#include "text_print_test.moc"
