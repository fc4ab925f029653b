// The browse window's menu commands offscreen: HTML export (read back with an HTML5 parser),
// print (golden), pack, the appends and the delimited export, help; and what they do while
// another process has the table open or holds a lock.
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QString>
#include <QPushButton>
#include <csignal>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/codepage.h"
#include "base/forms/prompt_dialogs.h"
#include "base/help.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/memo_file.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_module.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "dbase/record_lock.h"
#include "report/report_output.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/dbase/process_helper.h"
#include "tests/report/report_fixture.h"

namespace tz_test {
namespace {

using tzds::DataSetState;

// SetUp moves the working directory into the test's own directory, so golden files are reached
// through the source directory and not by a relative path.
const std::string kGoldenDir = std::string(VYR1_SOURCE_DIR) + "/tests/report/golden/";

// The help handler is a plain function and has no fixture to write to, so its calls are collected
// here as number and mode. The list outlives a test, so a test that reads it clears it first.
std::vector<std::pair<std::uint16_t, int>> g_help_calls;
void RecordHelp(std::uint16_t n, int mode) { g_help_calls.emplace_back(n, mode); }

class BrowseCommandsTest : public FormsTest {
 protected:
  // The base SetUp runs first because dir is used below. The old working directory is saved before
  // the change, since TearDown returns to it and the print test leaves its actual output there.
  void SetUp() override {
    FormsTest::SetUp();
    tz::InitExprModule();
    tz::IndexInit();
    tz::InitMemoModule();
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    InitReportProgram();
    ConfigSettings.HtmlBrowserProgram = "";
  }
  // The handler is cleared here so that RecordHelp does not stay installed for a later test. The
  // working directory goes back before the base TearDown runs.
  void TearDown() override {
    SetDialogHelpHandler(nullptr);
    std::filesystem::current_path(old_cwd_);
    tz::IndexDone();
    tz::FreeAllExpressions();
    FormsTest::TearDown();
  }

  // NAME C(8), TEXT C(8), NUM N(6,2): "M\x81ller"/"a&b<c>"/1.5, "Zweit"/""/-2 (deleted).
  std::string MakeExportable() {
    // Each record is 23 bytes: the deletion mark (blank or '*'), then 8 + 8 + 6 characters padded
    // to the field widths. Byte 0x81 is the u umlaut in code page 437, so the exports can be
    // checked for converting it or keeping it.
    WriteFileBytes(Path("ex.dbf"),
                   MakeTable(0x03, {{"NAME", 'C', 8, 0}, {"TEXT", 'C', 8, 0}, {"NUM", 'N', 6, 2}},
                             {" M\x81ller  a&b<c>    1.50", "*Zweit            -2.00"}));
    return Path("ex.dbf");
  }

  // Another process holding the record lock of record n, or only the table open.
  static std::unique_ptr<Child> OpenElsewhere(const std::string& path, int lock_record) {
    // The child reports 1 once it holds what was asked for, and 0 when the open or the lock
    // failed; lock_record 0 means no lock. Callers check Result() before they act, or the window
    // could run before the table is held. The returned pointer must live as long as the table is
    // to be held.
    return std::make_unique<Child>([path, lock_record] {
      tz::Select(1);
      tz::USE(path + " ALIAS HOLDER", nullptr, 0);
      if (tz::DbfEngineConfig.LastErrorCode != 0) return 0;
      if (lock_record == 0) return 1;
      tz::GO(lock_record);
      return tz::RLock() ? 1 : 0;
    });
  }

  // Rows of the HTML file as an HTML5 parser reads them with its declared character set:
  // first line "<encoding> <parse errors>", then one line of '|'-joined cells per row (UTF-8).
  static std::string ParseHtml(const std::string& path) {
    // The file is read as bytes so that the parser takes the encoding from the meta tag. The
    // export writes no doctype, so those two errors are not counted. Cell text is not stripped, so
    // the padding of the fields shows in the result. The path stands in single quotes in the shell
    // command and must not contain one.
    const std::string cmd =
        "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c \"import html5lib,sys\n"
        "p=html5lib.HTMLParser(namespaceHTMLElements=False)\n"
        "d=p.parse(open(sys.argv[1],'rb').read())\n"
        "ok=('expected-doctype-but-got-start-tag','expected-doctype-but-got-chars')\n"
        "print(p.documentEncoding, len([e for e in p.errors if e[1] not in ok]))\n"
        "for tr in d.iter('tr'): print('|'.join(''.join(td.itertext()) for td in "
        "tr.findall('td')))\" '" +
        path + "'";
    return CommandOutput(cmd);
  }

  std::filesystem::path old_cwd_;
  // Answers are queued before the command that asks for them. Events pile up over a whole test, so
  // tests with several steps clear them or count on the earlier steps having shown no message.
  ScriptedPromptUi ui;
  RecordingDelivery delivery;
};

TEST_F(BrowseCommandsTest, HtmlExportHasEveryRecordAndStartsTheViewer) {
  ConfigSettings.HtmlBrowserProgram = "/usr/bin/browser";
  const std::string path = MakeExportable();
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(1);  // deleted records hidden in the grid, exported all the same
  // The name is given without an extension; the export adds it, as the reads of aus.htm below
  // show.
  ui.Queue(Answer::File(Path("aus")));
  w.mi_fileExportHtml->trigger();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "save");
  EXPECT_EQ(ui.events[0].caption, "HTML files|*.HTM;*.HTML|All files|*.*");
  EXPECT_EQ(ui.events[0].text, Path("ex.htm"));
  const std::string html = ReadBytes(Path("aus.htm"));
  // The file line in the header shows the full path in capitals. Upper-casing byte by byte is
  // enough here as long as the path is ASCII; the umlaut test below goes through QString instead.
  const std::string upper = [&] {
    std::string s = Path("aus.htm");
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }();
  // The part before the first row is compared byte for byte, the rows below by what a parser makes
  // of them.
  EXPECT_EQ(html.substr(0, html.find("<TR>")),
            "<HTML>\n"
            "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"
            "<title>aus</title></head>\n"
            "<BODY BGCOLOR=\"C0C0C0\">\n"
            "<P>VYR1V1.0</P>\n"
            "<P>" + upper + "</P>\n"
            "<P>07.03.2003 - 9:05</P>\n"
            "<HR>\n"
            "<TABLE BORDER = \"1\" WIDTH= \"100%\">\n");
  // HTML parsers read the label ISO-8859-1 as windows-1252, hence the name. The umlaut shows that
  // the text was converted from code page 437, and a&b<c> coming back whole with 0 errors shows
  // that the markup characters were escaped.
  EXPECT_EQ(ParseHtml(Path("aus.htm")),
            "windows-1252 0\n"
            "NAME|TEXT|NUM\n"
            "Müller  |a&b<c>  |  1.50\n"
            "Zweit   |        | -2.00\n");
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].kind, "start");
  EXPECT_EQ(delivery.calls[0].file, "/usr/bin/browser");
  EXPECT_EQ(delivery.calls[0].args, std::vector<std::string>{Path("aus.htm")});
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);

  // A viewer that does not start is shown.
  delivery.start_succeeds = false;
  ui.Queue(Answer::File(Path("aus.htm")));
  w.mi_fileExportHtml->trigger();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"/usr/bin/browser not found"});
  w.CloseTable();
}

// The write is made to fail halfway by a limit on the file size. The header alone is longer than
// 200 bytes, so the export cannot finish, and the file already there must keep its content.
TEST_F(BrowseCommandsTest, AFailedHtmlExportLeavesTheOldFile) {
  const std::string path = MakeExportable();
  WriteBytes(Path("alt.htm"), "alt\n");
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  ui.Queue(Answer::File(Path("alt.htm")));
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the export can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved, small;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  small = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  w.mi_fileExportHtml->trigger();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and signal handler are both back before the checks, so nothing written from here on runs
  // into the limit.
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(ReadBytes(Path("alt.htm")), "alt\n");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Diskette/Platte voll"});
  // The viewer must not be started on an export that failed.
  EXPECT_TRUE(delivery.calls.empty());
  w.CloseTable();
}

// A table in a directory whose name has umlauts (the file system holds it in UTF-8): the
// window's caption, the printed list's header and the HTML export's title and file line
// show the name as typed, each in its own code page.
TEST_F(BrowseCommandsTest, TheTablesNameShowsAsTypedWhereverItIsShown) {
  std::filesystem::create_directory(dir / "Büro");
  WriteFileBytes(Path("Büro/t.dbf"), MakeTable(0x03, {{"NAME", 'C', 8, 0}}, {" Zahnrad "}));
  ConfigSettings.TextDevice = kDeviceScreen;
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable("Büro/t.dbf"));  // short enough for the printed header's lines
  const std::string table = w.tzdbf->DbfFileName();
  ASSERT_NE(table.find("Büro/t.dbf"), std::string::npos);
  w.SetTitles("Tabelle", "Werkstoffe");
  w.PrepareTable(2);
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Werkstoffe  Tabelle  (" + table + ")"));

  w.mi_filePrint->trigger();
  ASSERT_EQ(delivery.calls.size(), 1u);
  const auto header = Lines(delivery.calls[0].content);
  // Header lines 2 and 3: the table's name and the window's caption, in code page 437.
  const auto shown = [&](const std::string& utf8) {
    // The printed text is in code page 437, so the UTF-8 name is converted before it is searched
    // for.
    const std::string text = Utf8ToBytes(utf8, CodePage::Cp437);
    return std::count_if(header.begin(), header.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(shown(table), 2);  // alone, and inside the caption
  EXPECT_EQ(shown("Werkstoffe  Tabelle  (" + table), 1);

  ui.Queue(Answer::File(Path("Büro/Übersicht")));
  w.mi_fileExportHtml->trigger();
  const std::string html = ReadBytes(Path("Büro/Übersicht.htm"));
  // QString raises the umlauts too, which a bytewise toupper on UTF-8 would not do. The result is
  // turned into Latin-1, the character set the export declares.
  const std::string upper = QString::fromUtf8(Path("Büro/Übersicht.htm")).toUpper().toLatin1().toStdString();
  EXPECT_NE(html.find(std::string("<title>Übersicht</title>"_l1)), std::string::npos) << html;
  EXPECT_NE(html.find("<P>" + upper + "</P>"), std::string::npos) << html;
  // Checks the expected text itself: had the umlauts stayed small in it, the comparison above
  // would look for the wrong line.
  EXPECT_NE(upper.find("/BÜRO/ÜBERSICHT.HTM"_l1), std::string::npos);
  EXPECT_EQ(ParseHtml(Path("Büro/Übersicht.htm")), "windows-1252 0\nNAME\nZahnrad \n");
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  w.CloseTable();
}

// Nine fields print as the first seven columns, every record (deleted ones too), on the
// text device.
TEST_F(BrowseCommandsTest, PrintShowsTheFirstSevenColumns) {
  std::vector<HandField> fields;
  for (int i = 1; i <= 9; ++i) fields.push_back({"F" + std::to_string(i), 'C', i == 1 ? 8 : 3, 0});
  ProgramIdentity.DataFileExt = "vyr";
  // The first field takes 8 bytes and the other eight 3 each. The literal is split after \xe1
  // because the following e would otherwise be read as a further hex digit.
  WriteFileBytes(Path("neun.dbf"),
                 MakeTable(0x03, fields,
                           {" Gr\x94\xe1" "e   a1 a2 a3 a4 a5 a6 a7 a8 ",
                            "*zweite  b1 b2 b3 b4 b5 b6 b7 b8 "}));
  ConfigSettings.TextDevice = kDeviceScreen;
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable("neun.dbf"));
  w.SetTitles("Tabelle", "Neun Felder");
  w.PrepareTable(1);
  w.mi_filePrint->trigger();
  ASSERT_EQ(delivery.calls.size(), 1u);
  const std::string normal = delivery.calls[0].content;
  const std::string expected = ReadBytes(kGoldenDir + "browse_print.txt");
  EXPECT_EQ(normal, expected);
  // On a mismatch the actual text goes to the directory the test was started from, where it can be
  // compared with the golden file.
  if (normal != expected) WriteBytes(old_cwd_ / "actual-browse_print.txt", normal);
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  w.CloseTable();
}

// The same table goes through three tries: opened read-only, open in another process too, and
// alone. The marks " * *" delete records 2 and 4, so only the last try brings the count from 4 to
// 2 and leaves r1 and r3.
TEST_F(BrowseCommandsTest, PackRemovesMarkedRecordsOrSaysWhyNot) {
  const std::string path = MakeNames(4, " * *");
  {
    Tdbf4 w;
    w.tzdbf->ReadOnly = true;
    ASSERT_TRUE(w.OpenTable(path));
    w.PrepareTable(2);
    w.mi_editPack->trigger();
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(w.RecordCount(), 4);
    w.CloseTable();
  }
  ui.events.clear();
  {
    auto other = OpenElsewhere(path, 0);
    ASSERT_EQ(other->Result(), 1);
    const auto before = ReadFileBytes(path);
    Tdbf4 w;
    ASSERT_TRUE(w.OpenTable(path));
    w.PrepareTable(2);
    w.mi_editPack->trigger();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{
                  "Packen nicht m\xf6glich: die Tabelle ist von einem anderen Programm ge\xf6" "ffnet."});
    EXPECT_EQ(w.RecordCount(), 4);
    w.CloseTable();
    // Compared after CloseTable, so that closing the window is also shown to have written nothing.
    EXPECT_EQ(ReadFileBytes(path), before);
  }
  ui.events.clear();
  // The other process went out of scope with the block above, so the table is free for this pack.
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(2);
  w.mi_editPack->trigger();
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  EXPECT_EQ(w.RecordCount(), 2);
  w.CloseTable();
  EXPECT_EQ(Dbfread(path, "records"), "r1\nr3\n");
  EXPECT_TRUE(halts.empty());
}

TEST_F(BrowseCommandsTest, AppendDbfAndDelimitedAddTheRecords) {
  const std::string path = MakeNames(2);
  MakeNames(3, "", "more.dbf");
  WriteBytes(Path("more.txt"), "\"t1\"\n\"t2\"\n");
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(2);
  // The cursor is put on record 2 so that the check below can tell that the append left it there
  // and did not move it to a new record.
  w.GoRecord(2);
  ui.Queue(Answer::File(Path("more.dbf")));
  w.mi_fileAppenddbf->trigger();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "open");
  EXPECT_EQ(ui.events[0].caption, "*.dbf|*.dbf");
  EXPECT_EQ(w.RecordCount(), 5);
  EXPECT_EQ(w.CurrentRecNo(), 2);
  ui.Queue(Answer::File(Path("more.txt")));
  w.mi_fileAppendDelimited->trigger();
  EXPECT_EQ(ui.events.back().caption, "*.txt|*.txt");
  EXPECT_EQ(w.RecordCount(), 7);
  // Cancelled choices do nothing.
  ui.Queue(Answer::File(std::nullopt));
  w.mi_fileAppenddbf->trigger();
  EXPECT_EQ(w.RecordCount(), 7);
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  w.CloseTable();
  // Appended records follow the old ones in file order: 2 + 3 from the table, then 2 from the text
  // file, 7 in all.
  EXPECT_EQ(Dbfread(path, "records"), "r1\nr2\nr1\nr2\nr3\nt1\nt2\n");
  EXPECT_TRUE(halts.empty());
}

// A file that is no table (or missing) gives the engine's message and the program goes on.
TEST_F(BrowseCommandsTest, AWrongFileForAnAppendIsAMessageNotAHalt) {
  const std::string path = MakeNames(2);
  WriteBytes(Path("kein.dbf"), "kein dBASE\n");
  // Error handling is on beforehand, and the check at the end wants it still on, so a failed
  // append must not leave the setting changed.
  tz::SetErrorHandling(true);
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(2);
  const auto before = ReadFileBytes(path);
  for (const char* name : {"kein.dbf", "fehlt.dbf"}) {
    SCOPED_TRACE(name);
    ui.events.clear();
    ui.Queue(Answer::File(Path(name)));
    w.mi_fileAppenddbf->trigger();
    EXPECT_EQ(ui.Messages().size(), 1u);
  }
  ui.events.clear();
  ui.Queue(Answer::File(Path("fehlt.txt")));
  w.mi_fileAppendDelimited->trigger();
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_TRUE(halts.empty());
  EXPECT_TRUE(tz::DbfEngineConfig.ErrorHandlingOn);
  EXPECT_EQ(w.RecordCount(), 2);
  w.CloseTable();
  // The whole file is compared, so a header rewritten by a failed append would show as well.
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(BrowseCommandsTest, SaveAsDelimitedWritesTheRecords) {
  const std::string path = MakeExportable();
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  ui.Queue(Answer::File(Path("aus.txt")));
  w.mi_fileSaveAsDelimited->trigger();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "save");
  EXPECT_EQ(ui.events[0].caption, "txt|*.txt|All files|*.*");
  const std::string text = ReadBytes(Path("aus.txt"));
  // The text keeps the table's code page (0x81 stays) and loses its padding, and numbers stand
  // without quotes or leading blanks. The deleted record is written too, and a 0x1A byte ends the
  // file.
  EXPECT_EQ(text, "\"M\x81ller\",\"a&b<c>\",1.50\n\"Zweit\",\"\",-2.00\n\x1a");
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  w.CloseTable();
}

TEST_F(BrowseCommandsTest, HelpItemsCallTheHelpWithTheirNumbers) {
  g_help_calls.clear();
  SetDialogHelpHandler(&RecordHelp);
  SetHelpNumber(3001);
  Tdbf4 w;
  w.SetTitles("Tabelle", "Werkstoff");
  for (QAction* a : {w.mi_helpdbf, w.mi_helpCommon, w.mi_helphilfebild}) {
    // Set to 1 before each item, so that the 0 found afterwards must come from the item itself.
    RunFlags.AbortFlag = 1;
    a->trigger();
    EXPECT_EQ(RunFlags.AbortFlag, 0);
  }
  // The first and third items pass on the help number set above, with modes 1 and 2; the middle
  // one has its own number, 3210.
  EXPECT_EQ(g_help_calls, (std::vector<std::pair<std::uint16_t, int>>{{3001, 1}, {3210, 1}, {3001, 2}}));
  EXPECT_EQ(w.mi_helpdbf->text(), "Werkstoff");
  EXPECT_EQ(w.mi_helpCommon->text(), "Datenban&k");
  EXPECT_EQ(w.mi_helphilfebild->text(), "Hilfe&bild");
}

// While another process holds a record lock: OK after an edit of that record shows the
// message and stays open in edit; "Append dbf" cannot lock the table. The file is untouched.
TEST_F(BrowseCommandsTest, ALockHeldElsewhereKeepsTheWindowOpenAndTheTableUnchanged) {
  const std::string path = MakeNames(3);
  MakeNames(2, "", "more.dbf");
  auto holder = OpenElsewhere(path, 2);
  ASSERT_EQ(holder->Result(), 1);
  const auto before = ReadFileBytes(path);
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(2);
  // The table has 3 records, so a 9 still there after OK shows that no record was chosen.
  LastDbRecordNo = 9;
  w.GoRecord(2);
  w.SetFieldText("NAME", "neu");
  // The value is neither Accepted nor Rejected, so finding it again after the click shows that OK
  // did not end the dialog.
  w.setResult(-1);
  w.Button_ok->click();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Sperren fehlgeschlagen [Post]"});
  EXPECT_EQ(w.result(), -1);
  EXPECT_EQ(w.tzdbf->State(), DataSetState::Edit);
  EXPECT_EQ(LastDbRecordNo, 9);

  // The pending edit is dropped first, so that the append below starts from Browse and its message
  // is about the table lock alone.
  w.Button_cancel->click();
  EXPECT_EQ(w.tzdbf->State(), DataSetState::Browse);
  ui.events.clear();
  ui.Queue(Answer::File(Path("more.dbf")));
  w.mi_fileAppenddbf->trigger();
  // A lock on one record held elsewhere is enough to keep the whole table from being locked, so
  // none of the 2 records is added.
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Sperren fehlgeschlagen [Append dbf]"});
  EXPECT_EQ(w.RecordCount(), 3);
  w.CloseTable();
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_TRUE(halts.empty());
}

// A table opened read-only and shared takes no locks; sorting it still works.
TEST_F(BrowseCommandsTest, ATableOpenReadOnlyAndSharedStillSorts) {
  const std::string path = MakeNames(3);
  auto other = OpenElsewhere(path, 0);
  ASSERT_EQ(other->Result(), 1);
  Tdbf4 w;
  // Set before OpenTable, as the table is to be opened in this mode.
  w.tzdbf->ReadOnly = true;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(2);
  w.GoRecord(2);
  w.TzGrid1TitleClick(0);
  EXPECT_EQ(w.CurrentRecNo(), 2);
  // The streamed message is evaluated only when the check fails, so an empty list is not indexed.
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0];
  // One temporary index shows that the title click did build an order and did not just leave the
  // rows as they were.
  EXPECT_EQ(w.TempIndexes().size(), 1u);
  w.CloseTable();
  EXPECT_TRUE(halts.empty());
}

}  // namespace
}  // namespace tz_test
