// Output devices: choice, preparation, delivery, and what a cancelled or failed report
// leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "base/codepage.h"
#include "base/fileops.h"
#include "report/report_lines.h"
#include "tests/report/report_fixture.h"

namespace {

// Sends one short report to each kind of output device and checks what is left in the files, the
// prompts and the recorded deliveries. A test first sets the global settings and queues the
// answers, since prompts take them while the report runs, then calls Report and looks at ui,
// delivery and the directory. The fixture makes a fresh temporary directory the working directory,
// so a bare name and dir_ / name mean the same file. The line is plain ASCII, so its bytes are
// equal in the report's code page and in Latin-1.
const std::string kLine = "Zahnbreite b = 40 mm";

class OutputTest : public ReportTest {
 protected:
  // One short report; the caller stops when OpenOutput gives up, as reports do.
  void Report(OutputDevice device) {
    InitReport("", "Kopf", "", "", "", 0);
    OpenOutput(device, "bericht");
    // OpenOutput and OpenReportFile tell of a cancel or failure through this flag. Each step is
    // checked, so a report that gave up writes no line and never reaches CloseOutput.
    if (RunFlags.AbortFlag) return;
    OpenReportFile();
    if (RunFlags.AbortFlag) return;
    OutLine(kLine);
    CloseOutput();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
};

TEST_F(OutputTest, DeviceQuestionOffersTheSevenDevicesAndUsesTheChoice) {
  ConfigSettings.AskTextDevice = 1;
  ConfigSettings.TextDevice = 8;  // not among the seven: the first one is preselected
  // Choices count from 0, so 2 is the third entry. The device question comes before the save
  // dialog, and the answers are queued in that order.
  ui.Queue(Answer::Choose(2));    // "Datei"
  ui.Queue(Answer::File((dir_ / "ausgabe.txt").string()));
  Report(kDeviceConfigured);
  ASSERT_GE(ui.events.size(), 2u);
  const PromptEvent& choice = ui.events[0];
  EXPECT_EQ(choice.kind, "choose");
  EXPECT_EQ(choice.text,
            "Ausgabe auf ..\nBildschirm\nTextdrucker\nDatei\nWindows-Drucker\n"
            "externes Textprogramm\nTXT File (Excel, QPRO ...)\n"
            "HTML File (Netscape, Internet Explorer ...)");
  EXPECT_EQ(choice.help, 1050);
  // Also counted from 0: the configured 8 has no entry among 0 to 6, so the question starts on
  // "Bildschirm".
  EXPECT_EQ(choice.preselected, 0);
  EXPECT_EQ(GetOutputDevice(), kDeviceTextFile);
  // Text devices put a left margin of seven blanks before each line; the tab-separated files
  // further down have none.
  EXPECT_EQ(ReadBytes(dir_ / "ausgabe.txt"), "       " + kLine + "\n");
}

TEST_F(OutputTest, CancelledDeviceQuestionWritesNothing) {
  ConfigSettings.AskTextDevice = 1;
  ConfigSettings.TextDevice = 1;
  ui.Queue(Answer::Choose(std::nullopt));
  Report(kDeviceConfigured);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(delivery.calls.empty());
}

TEST_F(OutputTest, ConfiguredDeviceWithoutQuestion) {
  // The fixture leaves AskTextDevice at 0, so device 8 is taken straight from the settings
  // although the question would not offer it. It writes two files, OUTDOS.TXT and the Windows
  // copy.
  ConfigSettings.TextDevice = 8;
  Report(kDeviceConfigured);
  EXPECT_TRUE(ui.events.empty());
  EXPECT_EQ(ReadBytes("OUTDOS.TXT"), "       " + kLine + "\n");
  EXPECT_EQ(ReadBytes("outwin.txt"), "       " + kLine + "\n");
}

TEST_F(OutputTest, AbortFlagOnEntryPreparesNothing) {
  RunFlags.AbortFlag = 1;
  Report(kDeviceScreen);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(GetOutputDevice(), kDeviceScreen);
}

TEST_F(OutputTest, DeviceListOnlyFillsTheTextLines) {
  OpenOutput(kDeviceListOnly, "");
  EXPECT_EQ(TextLineBuffer.TextLines[1], "Bildschirm");
  EXPECT_EQ(TextLineBuffer.TextLines[7], "HTML File (Netscape, Internet Explorer ...)");
  EXPECT_EQ(GetOutputDevice(), kDeviceScreen);  // unchanged
  EXPECT_TRUE(Files().empty());
}

TEST_F(OutputTest, ScreenShowsTheLatin1CopyAndRemovesItsTemporaryFile) {
  Report(kDeviceScreen);
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].kind, "viewer");
  EXPECT_EQ(delivery.calls[0].file, "$OUT1.TMP");
  EXPECT_EQ(delivery.calls[0].latin1_copy, "       " + kLine + "\n");
  // The viewer's file is gone once the report is closed, which is why the recorder reads its bytes
  // during the call. The Windows copy stays.
  EXPECT_EQ(Files(), std::vector<std::string>{"outwin.txt"});
}

TEST_F(OutputTest, TemporaryNamesHeldByOthersAreSkipped) {
  // The name is taken before the report starts, so the report has to move on to number 2 and leave
  // the foreign bytes alone.
  WriteBytes(dir_ / "$OUT1.TMP", "fremd");
  Report(kDeviceScreen);
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].file, "$OUT2.TMP");
  EXPECT_EQ(ReadBytes(dir_ / "$OUT1.TMP"), "fremd");
}

TEST_F(OutputTest, NoFreeTemporaryNameFailsWithAMessage) {
  // With numbers 1 to 11 all taken the search gives up. The check on number 11 below shows that
  // the last name tried is not overwritten as a way out.
  for (int n = 1; n <= 11; ++n) WriteBytes(dir_ / ("$OUT" + std::to_string(n) + ".TMP"), "x");
  Report(kDeviceScreen);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(delivery.calls.empty());
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"file write error"});
  EXPECT_EQ(ReadBytes(dir_ / "$OUT11.TMP"), "x");
}

TEST_F(OutputTest, TextFileAsksForTheNameAndNamesBothFiles) {
  const std::string path = (dir_ / "ergebnis.txt").string();
  // The name is chosen with .dat, but the report is expected under .txt: the device's extension
  // replaces the one the user gave.
  ui.Queue(Answer::File((dir_ / "ergebnis.dat").string()));
  Report(kDeviceTextFile);
  EXPECT_EQ(ui.events[0].kind, "save");
  EXPECT_EQ(ui.events[0].caption, "*.txt|*.txt");
  EXPECT_EQ(ui.events[0].help, 1070);
  EXPECT_EQ(ReadBytes(path), "       " + kLine + "\n");
  EXPECT_EQ(ReadBytes("outwin.txt"), "       " + kLine + "\n");
  EXPECT_EQ(ui.Messages(),
            std::vector<std::string>{path + " und Windows-Datei outwin.txt wurden angelegt.."});
  EXPECT_EQ(CurrentProject.ProjectName, "getriebe");  // given back after the dialog
  // Only the project name returns to its old value. The directory started as /daten/wunor and is
  // now that of the chosen file, with a slash at its end.
  EXPECT_EQ(CurrentProject.ProjectDir, dir_.string() + "/");
  EXPECT_EQ(ProgramIdentity.DataFileExt, "vyr");
}

// The file is written under the name as chosen (UTF-8); the message box shows the name as
// typed.
TEST_F(OutputTest, TextFileWithAnUmlautNameIsNamedAsTyped) {
  const std::string path = (dir_ / "Zahnräder Müller.txt").string();
  ui.Queue(Answer::File(path));
  Report(kDeviceTextFile);
  EXPECT_EQ(ReadBytes(path), "       " + kLine + "\n");
  // The directory is converted too, because the message holds the whole path in Latin-1 while the
  // file system keeps the name in UTF-8.
  EXPECT_EQ(ui.Messages(),
            std::vector<std::string>{Utf8ToBytes(dir_.string(), CodePage::Latin1) +
                                     std::string("/Zahnräder Müller.txt"_l1) +
                                     " und Windows-Datei outwin.txt wurden angelegt.."});
}

TEST_F(OutputTest, AbortedReportLeavesTheExistingFileAsItWas) {
  const std::string path = (dir_ / "alt.txt").string();
  WriteBytes(path, "alter Inhalt\n");
  ui.Queue(Answer::File(path));
  ui.Queue(Answer::Yes());  // overwrite
  // The steps are called one by one here because the flag must be set between OutLine and
  // CloseOutput, a point Report offers no way to reach.
  InitReport("", "", "", "", "", 0);
  OpenOutput(kDeviceTextFile, "");
  OpenReportFile();
  ASSERT_EQ(RunFlags.AbortFlag, 0);
  OutLine("halb geschrieben");
  RunFlags.AbortFlag = 1;  // the report gives up
  CloseOutput();
  // The overwrite was confirmed and a line was written, yet the old bytes are still there: an
  // aborted report must not touch its target before the close has succeeded.
  EXPECT_EQ(ReadBytes(path), "alter Inhalt\n");
  EXPECT_FALSE(Exists("outwin.txt"));
  EXPECT_TRUE(ui.Messages().empty());
  // The overwrite question came once, from the save dialog.
  int questions = 0;
  // The comparison counts as 1 or 0, so this adds up the yes/no prompts among all events.
  for (const auto& e : ui.events) questions += e.kind == "yesno";
  EXPECT_EQ(questions, 1);
}

TEST_F(OutputTest, SystemPrinterPrintsTheReportFile) {
  Report(kDeviceSystemPrinter);
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].kind, "print");
  EXPECT_EQ(delivery.calls[0].content, "       " + kLine + "\n");
  // Unlike the screen device, printing leaves neither the temporary file nor a Windows copy
  // behind.
  EXPECT_TRUE(Files().empty());
}

TEST_F(OutputTest, TextProgramReceivesTheLatin1Copy) {
  ConfigSettings.TextProgram = "/bin/sh";  // any file that opens
  Report(kDeviceTextProgram);
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].kind, "start");
  EXPECT_EQ(delivery.calls[0].file, "/bin/sh");
  EXPECT_EQ(delivery.calls[0].args, std::vector<std::string>{"outwin.txt"});
  EXPECT_EQ(Files(), std::vector<std::string>{"outwin.txt"});
}

TEST_F(OutputTest, MissingTextProgramIsReportedAndTheReportStays) {
  ConfigSettings.TextProgram = "/nicht/da/write.exe";
  Report(kDeviceTextProgram);
  EXPECT_TRUE(delivery.calls.empty());
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"/nicht/da/write.exe not found"});
  // The text is kept under its temporary name, so the finished report is not lost when the program
  // cannot be found.
  EXPECT_EQ(ReadBytes("$OUT1.TMP"), "       " + kLine + "\n");
}

TEST_F(OutputTest, TextProgramThatDoesNotStartIsReported) {
  ConfigSettings.TextProgram = "/bin/sh";
  // The program file exists this time and only the start fails; the user gets the same message as
  // for a missing file.
  delivery.start_succeeds = false;
  Report(kDeviceTextProgram);
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"/bin/sh not found"});
}

TEST_F(OutputTest, TabSeparatedFileIsChosenWhenDevicesAreAsked) {
  ConfigSettings.AskTextDevice = 1;
  ui.Queue(Answer::File((dir_ / "tabelle.txt").string()));
  Report(kDeviceTabFile);
  EXPECT_EQ(ReadBytes(dir_ / "tabelle.txt"), kLine + "\n");
  EXPECT_EQ(ReadBytes("$$1.txt"), kLine + "\n");
}

TEST_F(OutputTest, TabSeparatedCopiesAreNumberedPerReport) {
  Report(kDeviceTabFile);
  Report(kDeviceTabFile);
  // Each report leaves two files with the same number. '$' sorts before the digits, so the names
  // with three signs come first.
  EXPECT_EQ(Files(), (std::vector<std::string>{"$$$1.txt", "$$$2.txt", "$$1.txt", "$$2.txt"}));
  EXPECT_EQ(ReadBytes("$$$2.txt"), kLine + "\n");
  EXPECT_EQ(ReportCopyNumber, 2);
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(OutputTest, BatchTabReportCopiesToTheProjectNameWithoutAnyQuestion) {
  ConfigSettings.AskTextDevice = 1;
  SetPromptUi(nullptr);  // the batch run's prompts answer every question with cancel
  Report(kDeviceBatchTabFile);
  SetPromptUi(&ui);
  // Any question would have been answered with cancel, so a clear flag shows that none stood in
  // the way, even with AskTextDevice set.
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(ReadBytes("getriebe.txt"), kLine + "\n");
  EXPECT_EQ(ReadBytes("$$$1.txt"), kLine + "\n");
}

// The batch report is written to a scratch file first; its header names the file the
// user receives.
TEST_F(OutputTest, BatchTabReportNamesTheDeliveredFileInItsHeader) {
  InitReport("", "Kopf", "", "", "", 0);
  OpenOutput(kDeviceBatchTabFile, "");
  OpenReportFile();
  OutPageHeader(1);
  CloseOutput();
  ASSERT_EQ(RunFlags.AbortFlag, 0);
  std::istringstream report(ReadBytes("getriebe.txt"));
  std::string line;
  std::getline(report, line);
  std::getline(report, line);
  EXPECT_EQ(line, "getriebe.txt");
}

// A final copy that cannot be written says which file and why, and the report fails.
TEST_F(OutputTest, FailedFinalWriteSaysWhichFileAndWhy) {
  // A directory under the target's name makes the last step fail while the scratch file can still
  // be written. It is empty, so a plain remove would delete it; the last check makes sure it
  // survives.
  std::filesystem::create_directory(dir_ / "getriebe.txt");
  Report(kDeviceBatchTabFile);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                               "Fehler bei Zugriff auf Diskette/Platte: getriebe.txt: Is a directory"});
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "getriebe.txt"));
}

// A file the user write-protected is never replaced, whichever way the report goes there.
TEST_F(OutputTest, AWriteProtectedFileIsKeptAndNamed) {
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch tab file" : "text file");
    const std::filesystem::path path = dir_ / "getriebe.txt";
    WriteBytes(path, "geschützt\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // Messages pile up over both turns of the loop, so each turn compares with its own starting
    // count: 0 first, then 1.
    const std::size_t before = ui.Messages().size();
    if (!batch) {
      ui.Queue(Answer::File(path.string()));
      ui.Queue(Answer::Yes());  // overwrite
    }
    Report(batch ? kDeviceBatchTabFile : kDeviceTextFile);
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_EQ(ReadBytes(path), "geschützt\n");
    const auto msgs = ui.Messages();
    ASSERT_EQ(msgs.size(), before + 1);
    // The search text stops just before the umlaut, so the check does not depend on the code page
    // of the message.
    EXPECT_NE(msgs.back().find("getriebe.txt ist schreibgesch"), std::string::npos) << msgs.back();
    std::filesystem::remove(path);
    // A flag left set would make the next OpenOutput prepare nothing, and the batch turn would
    // test no write at all.
    RunFlags.AbortFlag = 0;
  }
}

TEST_F(OutputTest, HtmlWithBrowserWritesToTheTemporaryDirectoryAndStartsIt) {
  ConfigSettings.HtmlBrowserProgram = "/usr/bin/browser";
  // A file left from an earlier run is what brings up the overwrite question; its answer is the
  // only one queued.
  WriteBytes(dir_ / "vyr1.htm", "alt");
  ui.Queue(Answer::Yes());  // replace the previous one
  Report(kDeviceHtmlFile);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "yesno");
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].file, "/usr/bin/browser");
  EXPECT_EQ(delivery.calls[0].args, std::vector<std::string>{"vyr1.htm"});
  EXPECT_NE(ReadBytes("vyr1.htm").find("<br>" + kLine), std::string::npos);
  EXPECT_EQ(ProgramIdentity.DataFileExt, "vyr");
}

TEST_F(OutputTest, HtmlOverwriteRefusedKeepsTheOldFile) {
  ConfigSettings.HtmlBrowserProgram = "/usr/bin/browser";
  WriteBytes(dir_ / "vyr1.htm", "alt");
  ui.Queue(Answer::No());
  Report(kDeviceHtmlFile);
  EXPECT_EQ(ReadBytes("vyr1.htm"), "alt");
  // The extension must be back to the project's own on this early way out too, not just after a
  // finished report.
  EXPECT_EQ(ProgramIdentity.DataFileExt, "vyr");
  EXPECT_TRUE(delivery.calls.empty());
}

TEST_F(OutputTest, MissingPrinterDeviceFailsWithoutCreatingAFile) {
  TextPrinterDevicePrefix = (dir_ / "lp").string();
  Report(kDeviceTextPrinter);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // The device would be lp0, the prefix plus the port number less one. Opening it in a way that
  // creates files would leave an ordinary file of that name here.
  EXPECT_TRUE(Files().empty());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("LPT1"), std::string::npos);
}

TEST_F(OutputTest, TextPrinterGetsTheControlFileFirst) {
  // A pipe stands in for the printer device of port 2.
  TextPrinterDevicePrefix = (dir_ / "lp").string();
  // Port numbers start at 1 and device numbers at 0, so port 2 writes to lp1.
  BlockConfig.PrinterPort = 2;
  const std::string device = (dir_ / "lp1").string();
  ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
  WriteBytes(dir_ / "TEXT.TVP", "\x1B@\x1B(s12H");
  // The reading end is open first, so the report's open never waits; a short report fits
  // into the pipe's buffer.
  const int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // A mark to find again afterwards: printing must give back the file name it found.
  ReportOutputState.FileName = "vorher.txt";
  ui.Queue(Answer::No());  // no pause per page
  Report(kDeviceTextPrinter);
  std::string printed;
  char buf[4096];
  // The pipe keeps the bytes because the reader stayed open. With the report's end closed, read
  // returns 0 once the pipe is empty and the loop ends.
  for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) printed.append(buf, n);
  ::close(reader);
  EXPECT_EQ(printed, "\x1B@\x1B(s12H       " + kLine + "\n");
  EXPECT_EQ(ui.events[0].text, "Pause nach jeder Seite ?");
  EXPECT_EQ(ui.events[0].help, 1060);
  EXPECT_EQ(ReportOutputState.FileName, "vorher.txt");
  EXPECT_EQ(ReportOutputState.PausePerPage, 0);
}

TEST_F(OutputTest, WriteErrorIsReportedAndSetsAbortFlag) {
  // A printer that takes no byte: every write fails as on a full disk.
  TextPrinterDevicePrefix = (dir_ / "lp").string();
  // On Linux every write to /dev/full fails with "no space left", and the link gives it the name
  // of the first port's device.
  std::filesystem::create_symlink("/dev/full", dir_ / "lp0");
  ui.Queue(Answer::No());
  Report(kDeviceTextPrinter);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Fehler bei Zugriff auf Diskette/Platte: " + (dir_ / "lp0").string() +
                                 ": Diskette/Platte voll");
}

TEST_F(OutputTest, CancelledPauseQuestionWritesNothing) {
  TextPrinterDevicePrefix = (dir_ / "lp").string();
  const std::string device = (dir_ / "lp0").string();
  ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
  // "No" means printing without pauses, as in the tests above; only cancel gives up the report.
  ui.Queue(Answer::Cancel());
  Report(kDeviceTextPrinter);  // the pipe is never opened, so nothing waits on it
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // The pipe was made by the test itself, so the report added nothing.
  EXPECT_EQ(Files(), std::vector<std::string>{"lp0"});
}

TEST_F(OutputTest, MessageReportWithoutMessagesSaysSo) {
  PrintMessageReport();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Berechnung erfolgreich ohne Fehlermeldungen"});
  EXPECT_TRUE(Files().empty());
}

TEST_F(OutputTest, MessageReportAfterAFatalErrorShowsTheListOnly) {
  AddCalcMessage("Fatal  : df <=0 !");
  // With the error flag set the messages appear only in a choice list on the screen; no report
  // file is written and nothing is delivered.
  RunFlags.CalcErrorFlag = 1;
  ui.Queue(Answer::Choose(std::nullopt));  // Esc closes the list
  PrintMessageReport();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "choose");
  EXPECT_NE(ui.events[0].text.find("Fatal  : df <=0 !"), std::string::npos);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(delivery.calls.empty());
}

TEST_F(OutputTest, MessageReportIsOneFramedPage) {
  AddCalcMessage("Warnung: Teilkreis klein");
  Report(kDeviceScreen);  // a report before: the message report sets its own header
  // Drops the first report's call, so the count of one below belongs to the message report alone.
  // The message added before that report must still be there for the second.
  delivery.calls.clear();
  PrintMessageReport();
  ASSERT_EQ(delivery.calls.size(), 1u);
  const std::string& text = delivery.calls[0].content;
  EXPECT_NE(text.find("VYR1 V1.0"), std::string::npos);
  EXPECT_NE(text.find("Bl. 1 v. 1"), std::string::npos);
  EXPECT_NE(text.find("Error Messages"), std::string::npos);
  EXPECT_NE(text.find("       Warnung: Teilkreis klein\n"), std::string::npos);
  EXPECT_EQ(text.find("Bl. 2"), std::string::npos);
}

}  // namespace
