/*
 * Drives the print dialog from its start values to the PDF it produces, on a virtual screen with a
 * real drawing window that holds one line and one text. The fixture resets the shared settings,
 * draws through GraphDevice and collects prompts in ui; each test then prepares settings or
 * widgets, points the program's printer at a PDF and clicks buttons. Results are read back from
 * the form, RunFlags, the global defaults and the PDF itself, which command-line tools inspect.
 * Settings that feed the start values must be in place before the form is constructed, and the
 * printer must have its file before OK is clicked.
 */
#include "tables/forms/printconf_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <filesystem>

#include "base/forms/prompt_dialogs.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_settings.h"
#include "cad/forms/talvgraf_form.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/cad/virtual_screen.h"
#include "tests/support/scripted_prompt.h"

namespace {

// Gives an empty string when the program cannot start, runs longer than 20 seconds or exits with
// an error, so a caller's check on the text fails instead of reading partial output.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Each help call is packed as number * 10 + mode: 10301 stands for help number 1030 in mode 1.
std::vector<int> g_help;
void RecordHelp(std::uint16_t number, int mode) { g_help.push_back(number * 10 + mode); }

class PrintFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitNumberFormatSettings();
    InitGraphicsDefaults();
    InitPrintDefaults();
    InitConfigSettings();
    InitCadSettings();
    InitGraphicsWindow();
    // Set after the Init calls, so that none of them can replace it.
    GraphicsDefaults.BackgroundColour = 0xFFFFFF;
    screen.Open();
    win = std::make_unique<TFtalvgra>();
    // One more than the largest coordinate each way: the diagonal runs from 0,0 to 640,480
    // inclusive.
    win->resize(641, 481);
    GraphDevice->SetViewPort(0, 0, 0, 0, 1, 1, 0, 0, 640, 480);
    GraphDevice->SetColor(9);
    GraphDevice->Line(0, 0, 640, 480);
    GraphDevice->SetTextStyle(0, 0, 10, 7);  // letters of a usual width
    GraphDevice->OutTextXY("Blatttext", 100, 100);
  }
  void TearDown() override {
    // The window goes while the virtual screen is still open. The program's printer is not part of
    // the fixture, so its file name has to be cleared or the next test would start with a path in
    // this test's directory.
    win.reset();
    screen.Close();
    ProgramPrinter().setOutputFileName({});
  }

  // The program's printer writes into pdf.
  void PrintInto(const std::string& pdf) {
    // PDF output needs no physical printer, so OK can run the whole way through printing on any
    // machine.
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(QString::fromStdString(pdf));
  }

  // Fills the values the dialog starts from for frame kinds 0 and 1. PrintScaleX, PrintOriginX and
  // PrintBorder are left alone: they are what OK writes.
  void Configure(double sx, double sy, int ox, int oy, int border, int orientation) {
    PrintDefaults.ScreendumpScale = sx;
    PrintDefaults.PrintScaleVertical = sy;
    PrintDefaults.ScreendumpOriginX = ox;
    PrintDefaults.ScreendumpOriginY = oy;
    PrintDefaults.ScreendumpBorder = static_cast<std::uint8_t>(border);
    PrintDefaults.PrinterOrientation = static_cast<std::uint16_t>(orientation);
  }

  // An empty string when no button is checked, so the comparison fails without a null access.
  static QString Checked(const QButtonGroup* g) {
    return g->checkedButton() ? g->checkedButton()->text() : QString();
  }

  VirtualScreen screen;
  std::unique_ptr<TFtalvgra> win;
  ScriptedPromptUi ui;
  TempDir dir;
};

TEST_F(PrintFormTest, StartValuesFollowTheSheetFrameKind) {
  struct Case {
    int kind;
    int orientation;  // configured
    int colour_mode;
    QStringList edits;  // scale x, scale y, origin x, origin y
    bool border;
    const char* page;
    const char* shading;
  };
  // Kinds 0 and 1 take over what Configure sets. Kind 2 ignores it: the third row configures
  // orientation 2 and still expects Hochformat with scales 1.9 and 1. The colour mode is followed
  // for every kind.
  const Case cases[] = {
      {0, 1, 1, {"0.75", "0.5", "10", "-20"}, true, "Hochformat", "Monochrom"},
      {1, 2, 2, {"0.75", "0.5", "10", "-20"}, true, "Querformat", "Color / Graustufen"},
      // A drawing with title block: the sheet's own settings, whatever came before.
      {2, 2, 2, {"1.9", "1", "0", "0"}, false, "Hochformat", "Color / Graustufen"},
      {2, 1, 1, {"1.9", "1", "0", "0"}, false, "Hochformat", "Monochrom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Configure(0.75, 0.5, 10, -20, 1, c.orientation);
    // Settings of an earlier printout.
    PrintDefaults.PrintScaleX = 3;
    PrintDefaults.PrintOriginX = 40;
    PrintDefaults.PrintBorder = 1;
    // Starts the printer in landscape, so a portrait case passes only if OK turns it back.
    ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
    PrintDefaults.SheetFrameKind = static_cast<std::uint16_t>(c.kind);
    BlockConfig.WindowsPrintMode = static_cast<std::uint16_t>(c.colour_mode);
    TForm_printconf form;
    EXPECT_EQ(form.windowTitle(), "Ausdruck");
    EXPECT_EQ((QStringList{form.Edit_scalex->text(), form.Edit_scaley->text(),
                           form.Edit_xorigin->text(), form.Edit_yorigin->text()}),
              c.edits);
    EXPECT_EQ(form.CheckBox_umrandung->isChecked(), c.border);
    EXPECT_EQ(Checked(form.RadioGroup_hochquer), c.page);
    EXPECT_EQ(Checked(form.RadioGroup_printmono), c.shading);

    // OK without a change keeps the colour mode and prints the same settings.
    PrintInto(dir / "start.pdf");
    form.Button_ok->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_EQ(BlockConfig.WindowsPrintMode, c.colour_mode);
    EXPECT_EQ(PrintDefaults.PrintScaleX, c.kind == 2 ? 1.9 : 0.75);
    EXPECT_EQ(PrintDefaults.PrintOriginX, c.kind == 2 ? 0 : 10);
    EXPECT_EQ(PrintDefaults.PrintBorder, c.border ? 1 : 0);
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation() == QPageLayout::Landscape,
              QString(c.page) == "Querformat");
  }
  // An unexpected prompt in any of the cases would have left an event here.
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(PrintFormTest, OkPrintsOnePageInTheChosenOrientation) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "poppler-utils missing (scripts/install-deps installs them)";
  struct Case {
    const char* scale;
    int page;  // 0 Hochformat, 1 Querformat
  };
  // Unreadable scales print at 0; huge ones must not overflow the mapping.
  const Case cases[] = {{"1", 1}, {"1", 0}, {"0", 1}, {"1e30", 0}, {"-1e30", 1}, {"abc", 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // A new file for each case, p0.pdf to p5.pdf, so that no earlier printout can satisfy the
    // checks.
    const std::string pdf = dir / ("p" + std::to_string(n++) + ".pdf");
    PrintDefaults.SheetFrameKind = 0;
    TForm_printconf form;
    form.Edit_scalex->setText(c.scale);
    form.Edit_scaley->setText(c.scale);
    form.RadioGroup_hochquer->button(c.page)->setChecked(true);
    PrintInto(pdf);
    form.Button_ok->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(PrintToPrinter, 0);
    const QString info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
    // The line end after the 1 keeps counts such as 10 or 12 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // Wider than high means landscape: an A4 page of 842 x 595 points gives true, which only page
    // 1 may do.
    EXPECT_EQ(size.captured(1).toDouble() > size.captured(2).toDouble(), c.page == 1);
    // The text is looked for at scale 1 only; at 0 or 1e30 it cannot be expected on the page.
    // Without pdftotext just this check drops out, while a missing pdfinfo skips the whole test.
    if (QString(c.scale) == "1" && !QStandardPaths::findExecutable("pdftotext").isEmpty()) {
      EXPECT_TRUE(RunTool("pdftotext", {QString::fromStdString(pdf), "-"}).contains("Blatttext"));
    }
  }
  EXPECT_EQ(PrintDefaults.PrintScaleX, 0.0);  // "abc"
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(PrintFormTest, APrinterThatCannotBeginReportsNoPrint) {
  // The directory does not exist, so the PDF cannot be opened and printing fails at its start. The
  // dialog must report that once and must not create the directory.
  PrintInto(dir / "fehlt/x.pdf");
  TForm_printconf form;
  form.Button_ok->click();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Drucker nicht bereit !"});
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(PrintToPrinter, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "fehlt"));
  // The window still shows its picture.
  EXPECT_EQ(win->Picture().size(), win->size());
}

TEST_F(PrintFormTest, AnpassenShowsTheWholeDrawingBeforePrinting) {
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit);
    // Zoomed anew in each pass, so the outcome depends on the check box alone: unchecked keeps
    // 100,100 to 200,150, checked widens the zoom to the viewport's edges.
    win->SetScale(100, 100, 200, 150);
    TForm_printconf form;
    form.CheckBox_anpassen->setChecked(fit);
    PrintInto(dir / "fit.pdf");
    form.Button_ok->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const std::vector<std::int32_t> zoom = {GraphicsDefaults.ZoomX1, GraphicsDefaults.ZoomY1,
                                            GraphicsDefaults.ZoomX2, GraphicsDefaults.ZoomY2};
    const TViewport& v = Viewport;
    const std::vector<std::int32_t> whole = {v.left, v.top, v.right, v.bottom};
    const std::vector<std::int32_t> zoomed = {100, 100, 200, 150};
    EXPECT_EQ(zoom, fit ? whole : zoomed);
  }
}

TEST_F(PrintFormTest, CancelHelpAndPrinterButton) {
  SetDialogHelpHandler(&RecordHelp);
  g_help.clear();
  PrintInto(dir / "nie.pdf");
  TForm_printconf form;
  EXPECT_TRUE(form.Label_printer->isHidden());
  EXPECT_EQ(form.Button_printer->text(), "Drucker...");
  form.Button_printer->click();
  form.Button_help->click();
  EXPECT_EQ(g_help, std::vector<int>{10301});
  // Neither the printer button nor the help button may close the dialog. QDialog::Rejected is 0 as
  // well, so after Cancel it is AbortFlag that shows the difference.
  EXPECT_EQ(form.result(), 0);
  form.Button_cancel->click();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(std::filesystem::exists(dir / "nie.pdf"));
  EXPECT_TRUE(ui.events.empty());
  // The handler is global; left set, dialogs of later tests would go on recording here.
  SetDialogHelpHandler(nullptr);
}

}  // namespace
