// The browse window offscreen: the mode matrix, OK and Abbrechen with a pending edit, the
// search, sorting by a column title, and the public methods other windows build on.
#include "dbase-dataset/forms/dbf4_form.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <QAction>
#include <QGroupBox>
#include <QRadioButton>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <csignal>
#include <filesystem>

#include "base/forms/prompt_dialogs.h"
#include "base/forms/qt_prompt_ui.h"
#include "base/help.h"
#include "base/shared_state.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/memo_file.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_module.h"
#include "dbase-dataset/forms/table_model.h"
#include "dbase-dataset/forms/tz_grid.h"
#include "dbase-dataset/forms/tz_navigator.h"
#include "dbase-dataset/tz_file_dataset.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tzds::DataSetState;

class BrowseTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    tz::InitExprModule();
    tz::IndexInit();
    tz::InitMemoModule();
    InitSharedState();
    // A short name: the directory setting holds 60 characters.
    char temp[] = "/tmp/tzbXXXXXX";
    ASSERT_NE(::mkdtemp(temp), nullptr);
    temp_dir_ = temp;
    Directories.TempDir = temp_dir_.string();
    LastDbRecordNo = 1;
  }
  void TearDown() override {
    std::filesystem::remove_all(temp_dir_);
    tz::IndexDone();
    tz::FreeAllExpressions();
    FormsTest::TearDown();
  }

  // NAME C(6), NUM N(4,0), OK L: b/3/T, c/1/F, a/2/T, *d/4/F (the last one deleted).
  std::string MakeSortable(const std::string& file = "s.dbf") {
    WriteFileBytes(Path(file),
                   MakeTable(0x03, {{"NAME", 'C', 6, 0}, {"NUM", 'N', 4, 0}, {"OK", 'L', 1, 0}},
                             {" b        3T", " c        1F", " a        2T", "*d        4F"}));
    return Path(file);
  }

  // Record numbers in the grid's row order.
  static std::vector<int> Rows(Tdbf4& w) {
    std::vector<int> out;
    for (const auto& b : w.TzGrid1->Model()->Rows()) out.push_back(RecNoOf(b));
    return out;
  }

  std::vector<std::string> TempFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(temp_dir_))
      if (e.path().filename().string().rfind("$talvtemp", 0) == 0)
        out.push_back(e.path().filename().string());
    return out;
  }

  std::filesystem::path temp_dir_;
};

TEST_F(BrowseTest, ModeMatrix) {
  ScriptedPromptUi ui;
  const std::string path = MakeSortable();
  struct Case {
    int mode;
    std::string caption;
    int buttons;
    bool editing, appends;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {1, "Werkstoffe   Tabelle", 4, false, false, {1, 2, 3}},
      {2, "Werkstoffe  Tabelle  (" + path + ")", 10, true, true, {1, 2, 3, 4}},
      {0, "Werkstoffe  Tabelle  (" + path + ")", 10, true, true, {1, 2, 3, 4}},
      {1, "Werkstoffe   Tabelle", 4, false, false, {1, 2, 3}},
  };
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.SetTitles("Tabelle", "Werkstoffe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    w.PrepareTable(c.mode);
    EXPECT_EQ(w.windowTitle().toStdString(), c.caption);
    int shown = 0;
    for (int b = 0; b < tzds::kNavigateButtons; ++b)
      shown += w.TzNavigator1->Button(static_cast<tzds::NavigateBtn>(b))->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, c.buttons);
    EXPECT_EQ(w.TzGrid1->Editing, c.editing);
    EXPECT_EQ(w.TzGrid1->CanEditCell(0), c.editing);
    for (QAction* a : {w.mi_fileAppenddbf, w.mi_fileAppendDelimited, w.mi_fileAppendSeparator,
                       w.mi_edit->menuAction(), w.mi_editAppend, w.mi_editPack})
      EXPECT_EQ(a->isVisible(), c.appends) << a->objectName().toStdString();
    EXPECT_TRUE(w.mi_fileExportHtml->isVisible());
    EXPECT_EQ(w.mi_helpdbf->text(), "Werkstoffe");
    EXPECT_EQ(Rows(w), c.rows);
  }
  EXPECT_EQ(w.Label_title1->text(), "Tabelle");
  EXPECT_FALSE(w.Label_title1->isVisibleTo(&w));
  EXPECT_EQ(w.Label_filename->text().toStdString(), path);
  EXPECT_EQ(w.Button_ok->text(), "OK");
  EXPECT_TRUE(w.Button_ok->isDefault());
  EXPECT_EQ(w.mi_fileExit->text(), "&Beenden       ");
  EXPECT_EQ(w.mi_editPack->text(), QString::fromUtf8("Markierte Datensätze löschen"));
  w.CloseTable();
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  EXPECT_TRUE(halts.empty());
}

TEST_F(BrowseTest, OkPostsThePendingEditAndChoosesTheRecord) {
  ScriptedPromptUi ui;
  const std::string path = MakeNames(3);
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(2);
  w.GoRecord(2);
  w.SetFieldText("NAME", "neu");
  ASSERT_EQ(w.tzdbf->State(), DataSetState::Edit);
  RunFlags.AbortFlag = 1;
  w.Button_ok->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(LastDbRecordNo, 2);
  EXPECT_EQ(w.tzdbf->State(), DataSetState::Browse);
  w.CloseTable();
  EXPECT_EQ(Dbfread(path, "records"), "r1\nneu\nr3\n");
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
}

TEST_F(BrowseTest, AbbrechenDropsThePendingEditAndKeepsTheChoice) {
  ScriptedPromptUi ui;
  const std::string path = MakeNames(3);
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(2);
  LastDbRecordNo = 7;
  w.GoRecord(3);
  w.SetFieldText("NAME", "neu");
  w.Button_cancel->click();
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(LastDbRecordNo, 7);
  EXPECT_EQ(w.tzdbf->State(), DataSetState::Browse);
  w.CloseTable();
  EXPECT_EQ(Dbfread(path, "records"), "r1\nr2\nr3\n");
}

TEST_F(BrowseTest, CloseTablePostsAPendingEdit) {
  const std::string path = MakeNames(2);
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.GoRecord(1);
  w.SetFieldText("NAME", "x1");
  w.CloseTable();
  EXPECT_FALSE(w.tzdbf->Active());
  EXPECT_EQ(Dbfread(path, "records"), "x1\nr2\n");
}

TEST_F(BrowseTest, ShowTableIsModalAndOkChoosesTheCurrentRecord) {
  ScriptedPromptUi ui;
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(MakeNames(4)));
  w.SetTitles("eins", "zwei");
  w.GoRecord(3);
  bool shown = false;
  WhenModal([&](QWidget* m) {
    shown = m == &w;
    EXPECT_TRUE(w.Label_recno->text().isEmpty());
    static_cast<Tdbf4*>(m)->Button_ok->click();
  });
  w.ShowTable(1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(LastDbRecordNo, 3);
  w.CloseTable();
}

TEST_F(BrowseTest, EachShowingChoosesTheRecordItWasSentTo) {
  ScriptedPromptUi ui;
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(MakeNames(6)));
  for (const int n : {1, 5, 2, 6, 6, 3}) {
    w.GoRecord(n);
    WhenModal([](QWidget* m) { static_cast<Tdbf4*>(m)->Button_ok->click(); });
    w.ShowTable(1);
    EXPECT_EQ(LastDbRecordNo, n);
  }
  w.CloseTable();
}

TEST_F(BrowseTest, PublicMethodsReachTheTable) {
  ScriptedPromptUi ui;
  const std::string path = MakeMixed();
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  EXPECT_EQ(w.FieldCount(), 6);
  EXPECT_EQ(w.RecordCount(), 2);
  EXPECT_EQ(w.FieldName(1), "NAME");
  EXPECT_EQ(w.FieldName(6), "OK");
  EXPECT_EQ(w.FieldName(0), "");
  EXPECT_EQ(w.FieldName(7), "");
  w.GoRecord(1);
  EXPECT_EQ(w.CurrentRecNo(), 1);
  EXPECT_EQ(w.FieldText(1), "M\x84ller");
  EXPECT_TRUE(w.GetBoolField("OK"));
  w.GoRecord(2);
  EXPECT_FALSE(w.GetBoolField("OK"));
  w.SetFieldReal("PRICE", 3.25);
  w.SetFieldInt("BIG", 42);
  w.SetFieldBool("OK", true);
  w.SetFieldText("NAME", "Neu");
  EXPECT_TRUE(w.AppendRecord());
  EXPECT_EQ(w.RecordCount(), 3);
  EXPECT_EQ(w.CurrentRecNo(), 3);
  EXPECT_EQ(w.FieldText(1), "Neu   ");
  EXPECT_EQ(w.FieldText(2), "                42");
  EXPECT_EQ(w.FieldText(3), "      3.25");
  EXPECT_TRUE(w.GetBoolField("OK"));
  bool found = false;
  w.SearchRecord("ZWEIT", found, 1);
  EXPECT_FALSE(found);  // "Zweit" was renamed
  w.SearchRecord("neu", found, 1);
  EXPECT_TRUE(found);
  EXPECT_EQ(w.CurrentRecNo(), 2);
  w.SearchRecord("neu", found, 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(w.CurrentRecNo(), 3);
  EXPECT_EQ(w.LastError(), 0);
  w.CloseTable();
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  EXPECT_TRUE(halts.empty());
}

TEST_F(BrowseTest, AppendRecordAppendsNothingOnATableOpenReadOnly) {
  ScriptedPromptUi ui;
  const std::string path = MakeNames(2);
  Tdbf4 w;
  w.tzdbf->ReadOnly = true;
  ASSERT_TRUE(w.OpenTable(path));
  const auto before = ReadFileBytes(path);
  EXPECT_FALSE(w.AppendRecord());
  w.PrepareTable(2);
  w.mi_editAppend->trigger();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Sperren fehlgeschlagen [Insert]"});
  w.CloseTable();
  EXPECT_EQ(ReadFileBytes(path), before);
}

// A typed search text (code page 437) finds its umlauts in a table of either code page.
TEST_F(BrowseTest, SearchFindsUmlautsInTablesOfEitherCodePage) {
  ScriptedPromptUi ui;
  const struct {
    std::uint8_t driver;
    std::string stored;
  } cases[] = {{0x57, "M\xFCller"}, {0x01, "M\x81ller"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.driver));
    Bytes table = MakeTable(0x03, {{"NAME", 'C', 8, 0}}, {" Meier   ", " " + c.stored + "  "});
    table[29] = c.driver;
    WriteFileBytes(Path("cp.dbf"), table);
    Tdbf4 w;
    ASSERT_TRUE(w.OpenTable(Path("cp.dbf")));
    bool found = false;
    w.SearchRecord("m\x81ller", found, 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(w.CurrentRecNo(), 2);
    w.CloseTable();
  }
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
}

// Search: found, not found, cancelled; help 2450 while the text is asked, then the old one.
TEST_F(BrowseTest, Search) {
  ScriptedPromptUi ui;
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(MakeNames(5)));
  w.PrepareTable(1);
  SetHelpNumber(77);
  struct Case {
    std::optional<std::string> typed;
    int recno;
    std::vector<std::string> messages;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"r4", 4, {}, "r4"},
      {"zz", 4, {"zz nicht gefunden"}, "zz"},
      {std::nullopt, 4, {}, "zz"},
      {"r", 1, {}, "r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("(cancel)"));
    ui.events.clear();
    ui.Queue(Answer::Input(c.typed));
    RunFlags.AbortFlag = 0;
    w.Button_search->click();
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events[0].kind, "input");
    EXPECT_EQ(ui.events[0].text, "Suchbegriff eingeben");
    EXPECT_EQ(ui.events[0].help, 2450);
    EXPECT_EQ(HelpState.CurrentHelpNumber, 77);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_EQ(w.CurrentRecNo(), c.recno);
    EXPECT_EQ(ui.Messages(), c.messages);
    EXPECT_EQ(w.SearchText(), c.kept);
  }
  // Weitersuchen goes on after the current record.
  ui.events.clear();
  w.Button_SearchNext->click();
  EXPECT_EQ(w.CurrentRecNo(), 2);
  w.GoRecord(5);
  w.Button_SearchNext->click();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"r nicht gefunden"});
  EXPECT_EQ(w.CurrentRecNo(), 5);
  w.CloseTable();
}

TEST_F(BrowseTest, TitleClicksSortByTheColumnsOwnFieldAndKeepTheRecord) {
  ScriptedPromptUi ui;
  const std::string path = MakeSortable();
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(path));
  w.PrepareTable(2);
  w.GoRecord(3);
  EXPECT_EQ(Rows(w), (std::vector<int>{1, 2, 3, 4}));

  w.TzGrid1TitleClick(1);  // NUM
  EXPECT_EQ(Rows(w), (std::vector<int>{2, 3, 1, 4}));
  EXPECT_EQ(w.CurrentRecNo(), 3);
  EXPECT_EQ(LastDbRecordNo, 3);
  w.TzGrid1TitleClick(1);
  EXPECT_EQ(Rows(w), (std::vector<int>{2, 3, 1, 4}));
  EXPECT_EQ(w.CurrentRecNo(), 3);
  EXPECT_EQ(TempFiles().size(), 1u);

  // After a column move the click still sorts by the field under the title.
  w.TzGrid1->horizontalHeader()->moveSection(0, 2);
  const int name_column = w.TzGrid1->horizontalHeader()->logicalIndex(2);
  ASSERT_EQ(w.TzGrid1->FieldAt(name_column)->FieldName(), "NAME");
  emit w.TzGrid1->horizontalHeader()->sectionClicked(name_column);
  EXPECT_EQ(Rows(w), (std::vector<int>{3, 1, 2, 4}));
  EXPECT_EQ(w.CurrentRecNo(), 3);
  EXPECT_EQ(TempFiles().size(), 1u);

  w.CloseTable();
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  EXPECT_TRUE(halts.empty());
}

TEST_F(BrowseTest, OpeningAnotherTableClosesTheOneStillOpen) {
  ScriptedPromptUi ui;
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(MakeSortable()));
  w.TzGrid1TitleClick(1);
  EXPECT_EQ(TempFiles().size(), 1u);
  ASSERT_TRUE(w.OpenTable(MakeNames(2)));
  EXPECT_EQ(w.RecordCount(), 2);
  EXPECT_EQ(w.FieldName(1), "NAME");
  EXPECT_EQ(w.FieldCount(), 1);
  EXPECT_TRUE(TempFiles().empty());
  w.CloseTable();
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
}

TEST_F(BrowseTest, TitleClicksOnMemoAndLogicalColumnsBuildNothing) {
  ScriptedPromptUi ui;
  Tdbf4 w;
  w.tzdbf->DbfFields = {"NAME, C, 10, 0", "OK, L, 1, 0", "NOTE, M, 10, 0"};
  ASSERT_TRUE(w.OpenTable(Path("memo.dbf")));
  w.PrepareTable(2);
  for (const char* name : {"b", "a"}) {
    w.tzdbf->Append();
    w.SetFieldText("NAME", name);
    w.tzdbf->Post();
  }
  for (int column : {1, 2}) {
    w.TzGrid1TitleClick(column);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(Rows(w), (std::vector<int>{1, 2}));
  }
  w.TzGrid1TitleClick(0);
  EXPECT_EQ(Rows(w), (std::vector<int>{2, 1}));
  w.CloseTable();
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
}

// A build that cannot be written shows the engine's text; the order stays the one before.
TEST_F(BrowseTest, AFailedSortShowsTheEnginesTextAndKeepsTheOrder) {
  ScriptedPromptUi ui;
  std::vector<std::string> recs;
  for (int i = 0; i < 300; ++i) {
    char rec[32];
    std::snprintf(rec, sizeof rec, " %-6d%4d", i, 300 - i);
    recs.push_back(rec);
  }
  WriteFileBytes(Path("big.dbf"), MakeTable(0x03, {{"NAME", 'C', 6, 0}, {"NUM", 'N', 4, 0}}, recs));
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(Path("big.dbf")));
  w.PrepareTable(2);
  w.TzGrid1TitleClick(1);  // NUM: the records backwards
  ASSERT_EQ(Rows(w).front(), 300);
  w.GoRecord(5);

  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved, small;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  small = saved;
  small.rlim_cur = 2048;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  w.TzGrid1TitleClick(0);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].rfind("Fehler Nr. ", 0), 0u) << ui.Messages()[0];
  EXPECT_EQ(Rows(w).front(), 300);
  EXPECT_EQ(w.CurrentRecNo(), 5);
  EXPECT_EQ(TempFiles().size(), 1u);
  EXPECT_TRUE(halts.empty());
  w.CloseTable();
  EXPECT_TRUE(TempFiles().empty());
}

// After the engine's halt (its box shown, every table closed) a handler goes no further and
// the window closes; nothing else is shown, also when the table is closed afterwards.
TEST_F(BrowseTest, AHaltEndsTheHandlerAndClosesTheWindow) {
  ScriptedPromptUi ui;
  tz::SetErrorHandling(true);
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(MakeNames(3)));
  WhenModal([&](QWidget*) {
    w.GoRecord(99);
    ASSERT_TRUE(tz::HaltRequested());
    w.Button_SearchNext->click();
  });
  w.ShowTable(2);
  EXPECT_FALSE(w.isVisible());
  w.CloseTable();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "Programm angehalten.");
}

// ---------------------------------------------------------------- what the user sees

// Shows the window at its default size and lets its layout settle.
void ShowSettled(Tdbf4& w) {
  w.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool RowInView(tzds::TTzGrid& g) {
  const QModelIndex cur = g.currentIndex();
  return cur.isValid() && g.viewport()->rect().contains(g.visualRect(cur));
}

// Every shown navigator button lies whole inside the bar and the window, none behind the
// bar's extension, each with a hint of its own; the bar does not cover the other buttons.
TEST_F(BrowseTest, EveryNavigatorButtonShowsWithItsHintAtTheDefaultSize) {
  ScriptedPromptUi ui;
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(MakeSortable()));
  for (const int mode : {2, 1}) {
    SCOPED_TRACE(mode);
    w.PrepareTable(mode);
    ShowSettled(w);
    tzds::TTzNavigator& nav = *w.TzNavigator1;
    EXPECT_TRUE(w.rect().contains(nav.geometry()));
    for (QWidget* other : {static_cast<QWidget*>(w.Button_SearchNext), static_cast<QWidget*>(w.Label_recno)})
      EXPECT_FALSE(nav.geometry().intersects(other->geometry())) << other->objectName().toStdString();
    QStringList hints;
    int shown = 0;
    for (int b = 0; b < tzds::kNavigateButtons; ++b) {
      QAction* a = nav.Button(static_cast<tzds::NavigateBtn>(b));
      if (!a->isVisible()) continue;
      ++shown;
      SCOPED_TRACE(a->objectName().toStdString());
      QWidget* face = nav.widgetForAction(a);
      ASSERT_NE(face, nullptr);
      EXPECT_TRUE(face->isVisible());
      EXPECT_TRUE(nav.rect().contains(face->geometry()))
          << face->geometry().x() << "+" << face->geometry().width() << " in " << nav.width();
      EXPECT_FALSE(a->toolTip().isEmpty());
      hints << a->toolTip();
    }
    EXPECT_EQ(shown, mode == 1 ? 4 : 10);
    hints.removeDuplicates();
    EXPECT_EQ(hints.size(), shown);
    for (auto* ext : nav.findChildren<QToolButton*>("qt_toolbar_ext_button"))
      EXPECT_FALSE(ext->isVisible());
    w.hide();
  }
  w.CloseTable();
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
}

// Columns as wide as their titles and texts: no title is cut, a short text shows whole, a
// long one stops at the limit; scrolled to the right the last column shows whole. The
// widths stay when a record is appended.
TEST_F(BrowseTest, ColumnsAreAsWideAsTheirTitlesAndTexts) {
  ScriptedPromptUi ui;
  const std::string remark(70, 'M');
  auto pad = [](std::string t, std::size_t n) {
    t.resize(n, ' ');
    return t;
  };
  WriteFileBytes(
      Path("w.dbf"),
      MakeTable(0x03,
                {{"NAME", 'C', 25, 0}, {"WSTYPTEXT", 'C', 25, 0}, {"HB", 'N', 4, 0},
                 {"OK", 'L', 1, 0}, {"BEMERKUNG", 'C', 70, 0}, {"WSTNR", 'C', 9, 0}},
                {" " + pad("Zeichnung mit Schriftfeld", 25) + pad("Verg\x81tungsstahl", 25) +
                     " 200T" + remark + "1.0503   ",
                 " " + pad("C45", 25) + pad("Baustahl", 25) + " 120F" + pad("kurz", 70) +
                     "1.0037   "}));
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(Path("w.dbf")));
  w.PrepareTable(2);
  ShowSettled(w);
  tzds::TTzGrid& g = *w.TzGrid1;
  const QFontMetrics titles(g.horizontalHeader()->font());
  const QFontMetrics cells(g.font());
  const struct {
    int column;
    QString text;  // the widest text of the column, shown whole
  } whole[] = {{0, "Zeichnung mit Schriftfeld"}, {1, QString::fromUtf8("Vergütungsstahl")},
               {2, "200"}, {5, "1.0503"}};
  for (const auto& c : whole) {
    SCOPED_TRACE(c.text.toStdString());
    // The text is drawn 2 pixels in and ends 3 before the edge and the grid line.
    EXPECT_GE(g.columnWidth(c.column) - 6, cells.horizontalAdvance(c.text));
  }
  for (int c = 0; c < g.model()->columnCount(); ++c) {
    const QString title = g.model()->headerData(c, Qt::Horizontal).toString();
    SCOPED_TRACE(title.toStdString());
    EXPECT_GT(g.columnWidth(c), titles.horizontalAdvance(title));
  }
  EXPECT_EQ(g.columnWidth(4), g.FitLimit());
  EXPECT_LT(g.columnWidth(4), cells.horizontalAdvance(QString::fromStdString(remark)));

  g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
  QApplication::processEvents();
  const int last = g.model()->columnCount() - 1;
  EXPECT_GE(g.columnViewportPosition(last), 0);
  EXPECT_LE(g.columnViewportPosition(last) + g.columnWidth(last), g.viewport()->width());

  std::vector<int> widths;
  for (int c = 0; c <= last; ++c) widths.push_back(g.columnWidth(c));
  g.setColumnWidth(1, widths[1] + 40);  // widened by hand
  widths[1] += 40;
  w.mi_editAppend->trigger();
  ASSERT_EQ(w.RecordCount(), 3);
  for (int c = 0; c <= last; ++c) EXPECT_EQ(g.columnWidth(c), widths[c]) << c;
  w.hide();
  w.CloseTable();
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
}

// The current row is always in view: after Last, First, Append, Insert and a search, on
// showing and after a shrink; at the last record the scroll bar is at its end.
TEST_F(BrowseTest, TheCurrentRowStaysInView) {
  ScriptedPromptUi ui;
  Tdbf4 w;
  ASSERT_TRUE(w.OpenTable(MakeNames(60)));
  w.PrepareTable(2);
  w.GoRecord(60);
  ShowSettled(w);
  tzds::TTzGrid& g = *w.TzGrid1;
  QScrollBar& bar = *g.verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0);
  EXPECT_TRUE(RowInView(g)) << "on showing";
  EXPECT_EQ(bar.value(), bar.maximum()) << "on showing";
  struct Step {
    const char* what;
    std::function<void()> act;
    int recno;        // 0: the inserted row
    bool at_end;      // the scroll bar at its maximum
  };
  auto press = [&](tzds::NavigateBtn b) { return [&w, b] { w.TzNavigator1->Button(b)->trigger(); }; };
  const std::vector<Step> steps = {
      {"First", press(tzds::nbFirst), 1, false},
      {"Last", press(tzds::nbLast), 60, true},
      {"First", press(tzds::nbFirst), 1, false},
      {"Append", [&] { w.mi_editAppend->trigger(); }, 61, true},
      {"First", press(tzds::nbFirst), 1, false},
      {"Insert", press(tzds::nbInsert), 0, true},
      {"Cancel", press(tzds::nbCancel), 61, true},
      {"GoRecord", [&] { w.GoRecord(30); }, 30, false},
      {"shrunk", [&] { w.resize(w.width(), w.height() - 150); }, 30, false},
      {"Next", press(tzds::nbNext), 31, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    QApplication::processEvents();
    if (s.recno != 0) {
      EXPECT_EQ(w.CurrentRecNo(), s.recno);
    }
    EXPECT_EQ(g.currentIndex().row(), g.Model()->CurrentRow());
    EXPECT_TRUE(RowInView(g)) << "row " << g.currentIndex().row() << " at " << g.visualRect(g.currentIndex()).y()
                              << " in " << g.viewport()->height();
    if (s.at_end) {
      EXPECT_EQ(bar.value(), bar.maximum());
    }
  }
  w.hide();
  w.CloseTable();
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
}

// "+" clicked with the mouse puts the cursor into the new row's first cell: what is typed
// goes there, Enter ends the cell and Enter again is OK; a new row left blank is not stored.
TEST_F(BrowseTest, PlusEntersTheNewRowAndABlankOneIsNotStored) {
  const struct {
    const char* keys;  // '\r' is Enter
    const char* records;
  } cases[] = {{"neu\r\r", "r1\nr2\nneu\n"}, {"\r", "r1\nr2\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedPromptUi ui;
    const std::string path = MakeNames(2);
    Tdbf4 w;
    ASSERT_TRUE(w.OpenTable(path));
    w.PrepareTable(2);
    ShowSettled(w);
    w.activateWindow();
    w.Button_ok->setFocus();
    QApplication::processEvents();
    QWidget* plus = w.TzNavigator1->widgetForAction(w.TzNavigator1->Button(tzds::nbInsert));
    ASSERT_NE(plus, nullptr);
    QTest::mouseClick(plus, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(w.tzdbf->State(), DataSetState::Insert);
    tzds::TTzGrid& g = *w.TzGrid1;
    EXPECT_EQ(QApplication::focusWidget(), &g);
    EXPECT_EQ(g.currentIndex().row(), g.Model()->CurrentRow());
    EXPECT_EQ(g.currentIndex().column(), 0);
    // Each key goes where the focus is at that moment, as from the keyboard.
    for (const char* k = c.keys; *k != 0; ++k) {
      if (*k == '\r')
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else
        QTest::keyClick(QApplication::focusWidget(), *k);
      QApplication::processEvents();
    }
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.tzdbf->State(), DataSetState::Browse);
    w.CloseTable();
    EXPECT_EQ(Dbfread(path, "records"), c.records);
    EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  }
}

// The record indicator names the record the cursor is on, however the cursor got there.
TEST_F(BrowseTest, TheRecordIndicatorShowsTheCursorsRecord) {
  const struct {
    const char* label;
    std::function<void(Tdbf4&)> move;  // from record 1 to record 2
  } cases[] = {
      {"click", [](Tdbf4& w) {
         tzds::TTzGrid& g = *w.TzGrid1;
         QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                           g.visualRect(g.Model()->index(1, 0)).center());
       }},
      {"Down", [](Tdbf4& w) {
         tzds::TTzGrid& g = *w.TzGrid1;
         QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                           g.visualRect(g.Model()->index(0, 0)).center());
         QTest::keyClick(&g, Qt::Key_Down);
       }},
      {"navigator", [](Tdbf4& w) {
         tzds::TTzGrid& g = *w.TzGrid1;
         QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                           g.visualRect(g.Model()->index(0, 0)).center());
         w.TzNavigator1->Button(tzds::nbNext)->trigger();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedPromptUi ui;
    Tdbf4 w;
    ASSERT_TRUE(w.OpenTable(MakeNames(41)));
    w.PrepareTable(2);
    w.GoRecord(1);
    ShowSettled(w);
    c.move(w);
    QApplication::processEvents();
    EXPECT_EQ(w.CurrentRecNo(), 2);
    EXPECT_EQ(w.TzGrid1->currentIndex().row(), 1);
    EXPECT_EQ(w.Label_recno->text(), "2/41");
    w.hide();
    w.CloseTable();
    EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
  }
}

// The question a post asks about another program's change, as the window program shows
// it: every line of it lies inside the box, above the choice, with "Nein" preselected.
TEST_F(BrowseTest, TheQuestionAboutAnotherProgramsChangeShowsWhole) {
  QtPromptUi dialogs;
  SetPromptUi(&dialogs);
  bool seen = false;
  WhenModal([&](QWidget* m) {
    auto* d = qobject_cast<Tin_janeindialog*>(m);
    if (d == nullptr) {
      ADD_FAILURE() << "not the Ja/Nein box";
      m->close();
      return;
    }
    seen = true;
    QLabel& l = *d->Label1;
    const QFontMetrics fm(l.font());
    // Several lines, each of them whole inside the label.
    const QRect needed = fm.boundingRect(QRect(0, 0, l.width(), 10000), Qt::TextWordWrap, l.text());
    EXPECT_GT(needed.height(), 2 * fm.lineSpacing());
    EXPECT_GE(l.height(), needed.height());
    EXPECT_GE(l.height(), l.heightForWidth(l.width()));
    EXPECT_TRUE(d->rect().contains(l.geometry()));
    EXPECT_LE(l.geometry().bottom(), d->RadioGroup_janein->geometry().top());
    for (QWidget* b : std::initializer_list<QWidget*>{d->RadioGroup_janein, d->button_ok, d->button_cancel})
      EXPECT_TRUE(d->rect().contains(b->geometry())) << b->objectName().toStdString();
    EXPECT_TRUE(d->Nein->isChecked());
    QTest::keyClick(d, Qt::Key_Return);
  });
  const std::optional<bool> answer = Ui().AskJaNein(tzds::kChangedElsewhereQuestion, false);
  SetPromptUi(nullptr);
  EXPECT_TRUE(seen);
  EXPECT_EQ(answer, std::optional<bool>(false));
}

// Material records as the window shows them: NAME C(8), SIGHLIM N(6,0); SIGHLIM 380 in
// records 4 and 5.
std::string MakeMaterials(const std::string& path) {
  std::vector<std::string> records;
  for (const auto& [name, sighlim] : std::vector<std::pair<std::string, std::string>>{
           {"16MnCr5", "1500"}, {"42CrMo4", "740"}, {"GG25", "360"}, {"C45", "380"}, {"Ck45", "380"}})
    records.push_back(" " + name + std::string(8 - name.size(), ' ') +
                      std::string(6 - sighlim.size(), ' ') + sighlim);
  WriteFileBytes(path, MakeTable(0x03, {{"NAME", 'C', 8, 0}, {"SIGHLIM", 'N', 6, 0}}, records));
  return path;
}

// Another program, a process of its own, posts text into a field of a record through its
// own dataset on the table.
int OtherProgramPosts(const std::string& path, int record, const char* field, const char* text) {
  const std::string cmd = std::string(VYR1_DATASET_PEER_TOOL) + " post '" + path + "' " +
                          std::to_string(record) + " " + field + " " + text;
  return std::system(cmd.c_str());
}

// SIGHLIM of a record as python3-dbfread reads the file.
std::string SighlimRead(const std::string& path, int record) {
  const std::string cmd = "/usr/bin/python3 -c \"import dbfread,sys\n"
                          "t=list(dbfread.DBF(sys.argv[1]))\n"
                          "print(t[int(sys.argv[2])-1]['SIGHLIM'])\" '" +
                          path + "' " + std::to_string(record);
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[128];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

// The post asked once, about the other program's change, with "Nein" preselected, and said
// nothing else.
void ExpectAskedOnceAboutTheOtherProgramsChange(const ScriptedPromptUi& ui) {
  std::vector<std::string> asked;
  for (const PromptEvent& e : ui.events) {
    if (e.kind != "janein") continue;
    asked.push_back(e.text);
    EXPECT_EQ(e.preselected, 0);  // Nein
  }
  EXPECT_EQ(asked, std::vector<std::string>{std::string(tzds::kChangedElsewhereQuestion)});
  EXPECT_EQ(ui.Pending(), 0u);
  EXPECT_TRUE(ui.Messages().empty()) << Joined(ui);
}

// Two programs on one record: the other program posts 555 into SIGHLIM of record 4, which
// this window showed with 380, while the user here types 777 into that cell and keeps it
// open, before the user begins to type, or after the user confirmed the cell. Each time the
// post here asks ("Nein" preselected): Ja writes 777, Nein keeps the other program's 555.
TEST_F(BrowseTest, APostOverARowAnotherProgramChangedSinceItWasShownAsks) {
  enum class Other { WhileTyping, BeforeTyping, AfterTheConfirmedCell };
  const struct {
    const char* label;
    Other when;
    bool ja;
    const char* stored;
  } cases[] = {
      {"while typing, Ja", Other::WhileTyping, true, "777"},
      {"while typing, Nein", Other::WhileTyping, false, "555"},
      {"before typing, Ja", Other::BeforeTyping, true, "777"},
      {"before typing, Nein", Other::BeforeTyping, false, "555"},
      {"after the confirmed cell, Nein", Other::AfterTheConfirmedCell, false, "555"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = MakeMaterials(Path("vyrwst.dbf"));
    ScriptedPromptUi ui;
    ui.Queue(Answer::JaNein(c.ja));
    Tdbf4 w;
    ASSERT_TRUE(w.OpenTable(path));
    w.PrepareTable(2);
    ShowSettled(w);
    tzds::TTzGrid& g = *w.TzGrid1;
    g.setFocus();
    g.setCurrentIndex(g.Model()->index(3, 1));
    QApplication::processEvents();
    ASSERT_EQ(w.CurrentRecNo(), 4);
    ASSERT_EQ(g.Model()->CellText(3, 1), "380");
    auto key = [](Qt::Key k, char text = 0) {
      if (text != 0)
        QTest::keyClick(QApplication::focusWidget(), text);
      else
        QTest::keyClick(QApplication::focusWidget(), k);
      QApplication::processEvents();
    };
    auto other_posts = [&] {
      ASSERT_EQ(OtherProgramPosts(path, 4, "SIGHLIM", "555"), 0);
      ASSERT_EQ(SighlimRead(path, 4), "555\n");
    };
    if (c.when == Other::BeforeTyping) other_posts();
    for (const char ch : std::string("777")) key(Qt::Key_unknown, ch);
    if (c.when == Other::WhileTyping) other_posts();
    key(Qt::Key_Return);
    if (c.when == Other::AfterTheConfirmedCell) other_posts();
    key(Qt::Key_Down);
    EXPECT_EQ(w.tzdbf->State(), DataSetState::Browse);
    EXPECT_EQ(w.CurrentRecNo(), 5);
    ExpectAskedOnceAboutTheOtherProgramsChange(ui);
    w.hide();
    w.CloseTable();
    EXPECT_EQ(SighlimRead(path, 4), std::string(c.stored) + "\n");
    EXPECT_EQ(SighlimRead(path, 5), "380\n");
  }
}

// A click on a yes/no cell while a cell of another row is typed into (still open, or
// confirmed and not yet posted): the click's move posts that row first, which reads every
// row again; the toggle still begins from the row as it was shown. The row shows n3 with OK yes;
// another program, a process of its own, sets OK to no or NAME to x3 meanwhile. The post asks
// ("Nein" preselected): Ja writes the toggled no, Nein keeps the other program's record.
TEST_F(BrowseTest, AToggleAfterAnotherRowsPostBeginsFromTheRowAsShown) {
  const struct {
    const char* label;
    const char* field;
    const char* text;
    bool confirmed;
    bool ja;
    const char* stored;
  } cases[] = {
      {"OK set to no elsewhere, Ja", "OK", "F", false, true, "n3|False\n"},
      {"OK set to no elsewhere, cell confirmed, Ja", "OK", "F", true, true, "n3|False\n"},
      {"NAME set elsewhere, Ja", "NAME", "x3", false, true, "x3|False\n"},
      {"NAME set elsewhere, cell confirmed, Nein", "NAME", "x3", true, false, "x3|True\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = MakeLogical(4);
    auto read = [&](int record) {
      return CommandOutput(
          "/usr/bin/python3 -c \"import dbfread,sys\n"
          "r=list(dbfread.DBF(sys.argv[1]))[int(sys.argv[2])-1]\n"
          "print(r['NAME'].strip()+'|'+str(r['OK']))\" '" +
          path + "' " + std::to_string(record));
    };
    ScriptedPromptUi ui;
    ui.Queue(Answer::JaNein(c.ja));
    Tdbf4 w;
    ASSERT_TRUE(w.OpenTable(path));
    w.PrepareTable(2);
    ShowSettled(w);
    tzds::TTzGrid& g = *w.TzGrid1;
    ASSERT_TRUE(g.IsLogical(1));
    ASSERT_TRUE(g.LogicalTrue(2, 1));
    g.setFocus();
    g.setCurrentIndex(g.Model()->index(0, 0));
    QApplication::processEvents();
    for (const char ch : std::string("neu")) {
      QTest::keyClick(QApplication::focusWidget(), ch);
      QApplication::processEvents();
    }
    if (c.confirmed) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QApplication::processEvents();
      ASSERT_EQ(w.tzdbf->State(), DataSetState::Edit);
      ASSERT_EQ(w.CurrentRecNo(), 1);
    }
    ASSERT_EQ(OtherProgramPosts(path, 3, c.field, c.text), 0);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                      g.visualRect(g.Model()->index(2, 1)).center());
    QApplication::processEvents();
    EXPECT_EQ(w.CurrentRecNo(), 3);
    EXPECT_EQ(read(1), "neu|True\n");
    w.hide();
    w.CloseTable();
    ExpectAskedOnceAboutTheOtherProgramsChange(ui);
    EXPECT_EQ(read(3), c.stored);
    EXPECT_EQ(read(1), "neu|True\n");
  }
}

}  // namespace
}  // namespace tz_test
