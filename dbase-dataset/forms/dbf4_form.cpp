/*
 * Shows one dBASE table in a grid with a navigator and lets the user search, sort, pack, append,
 * export and print it. Both views and the public methods work on the single dataset tzdbf and so
 * share its cursor and edit state. Guarded turns an ordinary exception into a message and false;
 * RunOnFile also checks the engine's last error code. Handlers that need stored data call
 * PostPending first and stop when it fails, and they ask Halted after engine work because a halt
 * closes the tables. RunFlags.AbortFlag carries cancels and output failures between prompts,
 * output routines and handlers.
 */
#include "dbase-dataset/forms/dbf4_form.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/fileops.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/help.h"
#include "base/prompt_ui.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textfile.h"
#include "dbase-dataset/dataset_error.h"
#include "dbase-dataset/forms/browse_step.h"
#include "dbase-dataset/forms/tz_grid.h"
#include "dbase-dataset/forms/tz_navigator.h"
#include "dbase-dataset/html_table_writer.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_str.h"
#include "dbase/work_area.h"
#include "report/report_delivery.h"
#include "report/report_lines.h"
#include "report/report_output.h"
#include "report/report_state.h"

Tdbf4* BrowseWindow = nullptr;

namespace {

constexpr std::uint16_t kSearchHelp = 2450;
constexpr std::uint16_t kDatabaseHelp = 3210;
constexpr int kSearchLength = 50;
// Only the first seven fields of a wider table are printed. The value must not exceed
// HtmlTableWriter::kColumns, since the print loop indexes arrays of that size.
constexpr int kPrintColumns = 7;
// Longer cell texts are cut to this length before they reach the table writer.
constexpr std::size_t kPrintCellLength = 65;

// Engine and dataset texts are Latin-1; the message boxes take code page 437.
void ShowLatin1(std::string_view text) { ShowMessageBox(AnsiToDos(text)); }

// The engine's text of its last error, or the given one when the engine kept none.
std::string EngineText(std::string_view fallback) {
  std::string t = tz::LastErrorText();
  return t.empty() ? std::string(fallback) : t;
}

std::string BaseName(const std::string& path) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is the
  // name. "/data/kunden.dbf" becomes "kunden", while ".dbf" keeps its leading dot because a dot at
  // position 0 does not count.
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// The text is recoded before it is escaped, because the exported page declares ISO-8859-1.
std::string Html(std::string_view cp437) { return HtmlEscape(DosToAnsi(cp437)); }

}  // namespace

Tdbf4::Tdbf4(QWidget* owner) : QDialog(owner), tzdbf(std::make_unique<tzds::TTzDbf>()) {
  setObjectName("dbf4");
  tzdbf->Name = "tzdbf";
  tzdbf->SetHideDeletedRecs(false);
  tzdbf->ReadOnly = false;
  tzdbf->CreateIndex = tzds::TCreateIndexType::ciNotFound;
  tzdbf->SetExclusive(false);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  MainMenu1->setNativeMenuBar(false);
  // The menu owns the actions it creates, and the widgets below have the dialog as their parent,
  // so none of them is deleted by hand.
  auto item = [this](QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  mi_File = MainMenu1->addMenu("&Datei");
  mi_File->setObjectName("mi_File");
  mi_fileExportHtml = item(mi_File, "mi_fileExportHtml", "Export HTML");
  mi_fileSaveAsDelimited = item(mi_File, "mi_fileSaveAsDelimited", "Save As Delimited");
  mi_fileAppendSeparator = mi_File->addSeparator();
  mi_fileAppenddbf = item(mi_File, "mi_fileAppenddbf", "Append dbf");
  mi_fileAppendDelimited = item(mi_File, "mi_fileAppendDelimited", "Append Delimited");
  N2 = mi_File->addSeparator();
  N2->setObjectName("N2");
  mi_filePrint = item(mi_File, "mi_filePrint", "&Drucken...");
  mi_File->addSeparator();
  mi_fileExit = item(mi_File, "mi_fileExit", "&Beenden       ");
  mi_edit = MainMenu1->addMenu("&Bearbeiten");
  mi_edit->setObjectName("mi_edit");
  mi_editAppend = item(mi_edit, "mi_editAppend", "Append");
  mi_editPack = item(mi_edit, "mi_editPack", QString::fromUtf8("Markierte Datensätze löschen"));
  mi_view = MainMenu1->addMenu("&Ansicht");
  mi_view->setObjectName("mi_view");
  mi_viewSearch = item(mi_view, "mi_viewSearch", "&Suchen");
  mi_viewSearchNext = item(mi_view, "mi_viewSearchNext", "&Weitersuchen");
  mi_Help = MainMenu1->addMenu("&Hilfe");
  mi_Help->setObjectName("mi_Help");
  // The caption stays empty until SetTitles or PrepareTable puts the second title here.
  mi_helpdbf = item(mi_Help, "mi_helpdbf", "");
  mi_helpCommon = item(mi_Help, "mi_helpCommon", "Datenban&k");
  mi_helphilfebild = item(mi_Help, "mi_helphilfebild", "Hilfe&bild");

  auto button = [this](const char* name, const char* caption) {
    QPushButton* b = FormButton(this, caption);
    b->setObjectName(name);
    return b;
  };
  Button_ok = button("Button_ok", "OK");
  Button_ok->setDefault(true);
  Button_cancel = button("Button_cancel", "Abbrechen");
  Button_search = button("Button_search", "&Suchen");
  Button_SearchNext = button("Button_SearchNext", "&Weitersuchen");
  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  // The title labels are never laid out; they stay hidden and hold the texts that Caption,
  // PrepareTable and the print handler read back.
  Label_title1 = label("Label_title1", "");
  Label_title1->hide();
  Label_recno = label("Label_recno", "111/999");
  Label_filename = label("Label_filename", "");
  Label_filename->hide();
  Label_title2 = label("Label_title2", "");
  Label_title2->hide();

  TzNavigator1 = new tzds::TTzNavigator(this);
  TzNavigator1->setObjectName("TzNavigator1");
  TzNavigator1->ConfirmDelete = false;
  TzNavigator1->ConfirmRestore = false;
  TzNavigator1->SetDataSet(tzdbf.get());
  // A new row is typed into at once: the cursor goes to its first cell, not the button.
  TzNavigator1->OnClick = [this](tzds::NavigateBtn b) {
    // The state is tested because an insert may not have come about. TzGrid1 is assigned only
    // further down, which is fine as the lambda reads the member when a button is clicked.
    if (b == tzds::nbInsert && tzdbf->State() == tzds::DataSetState::Insert)
      TzGrid1->EnterFirstCell();
  };

  TzGrid1 = new tzds::TTzGrid(this);
  TzGrid1->setObjectName("TzGrid1");
  QFont title_font("helvetica");
  title_font.setPixelSize(12);
  TzGrid1->horizontalHeader()->setFont(title_font);
  TzGrid1->AutoAppend = true;
  TzGrid1->SetBooleanBox(tzds::TTzBooleanBox::bbCheckBox);
  TzGrid1->FixedColumns = 0;
  TzGrid1->SetDataSet(tzdbf.get());

  // The button and the menu's exit item share one handler, so both store a pending edit before the
  // window closes.
  connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
  connect(mi_fileExit, &QAction::triggered, this, [this] { Button_okClick(); });
  connect(Button_cancel, &QPushButton::clicked, this, [this] { Button_cancelClick(); });
  connect(Button_search, &QPushButton::clicked, this, [this] { Button_searchClick(); });
  connect(mi_viewSearch, &QAction::triggered, this, [this] { Button_searchClick(); });
  connect(Button_SearchNext, &QPushButton::clicked, this, [this] { Button_SearchNextClick(); });
  connect(mi_viewSearchNext, &QAction::triggered, this, [this] { Button_SearchNextClick(); });
  connect(TzGrid1, &QAbstractItemView::clicked, this, [this] { TzGrid1CellClick(); });
  // Keys and the navigator move the cursor as well as a click does.
  connect(TzGrid1->Model(), &tzds::TTzTableModel::ActiveChanged, this,
          [this] { ShowRecordNumber(); });
  connect(TzGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int logical) { TzGrid1TitleClick(logical); });
  connect(mi_fileExportHtml, &QAction::triggered, this, [this] { mi_fileExportHtmlClick(); });
  connect(mi_fileSaveAsDelimited, &QAction::triggered, this,
          [this] { mi_fileSaveAsDelimitedClick(); });
  connect(mi_fileAppenddbf, &QAction::triggered, this, [this] { mi_fileAppenddbfClick(); });
  connect(mi_fileAppendDelimited, &QAction::triggered, this,
          [this] { mi_fileAppendDelimitedClick(); });
  connect(mi_filePrint, &QAction::triggered, this, [this] { mi_filePrintClick(); });
  connect(mi_editAppend, &QAction::triggered, this, [this] { mi_editAppendClick(); });
  connect(mi_editPack, &QAction::triggered, this, [this] { mi_editPackClick(); });
  connect(mi_helpdbf, &QAction::triggered, this, [this] { mi_helpdbfClick(); });
  connect(mi_helpCommon, &QAction::triggered, this, [this] { mi_helpCommonClick(); });
  connect(mi_helphilfebild, &QAction::triggered, this, [this] { mi_helphilfebildClick(); });

  // The default width uses the navigator's size hint, so the navigator must exist by now. Qt holds
  // back the resize event of a hidden widget until it is shown, hence the direct call to
  // PlaceControls.
  resize(DefaultWidth(), 420);
  PlaceControls();
}

// The member tzdbf is destroyed before the QDialog base deletes the child widgets, so grid and
// navigator would otherwise be left with a dangling pointer.
Tdbf4::~Tdbf4() {
  // The views go before the dataset they watch.
  TzGrid1->SetDataSet(nullptr);
  TzNavigator1->SetDataSet(nullptr);
  if (tzdbf->Active()) CloseTable();
  // Cleared only when it points to this window, so destroying another instance leaves the global
  // alone.
  if (BrowseWindow == this) BrowseWindow = nullptr;
}

// ---------------------------------------------------------------- helpers

bool Tdbf4::Guarded(const std::function<void()>& fn) {
  // After a halt the handler finds Halted().
  return RunBrowseStep(fn, ShowLatin1) == StepEnd::Done;
}

// A closed table, or one in neither Edit nor Insert, has nothing to store and counts as success.
// Dropping a blank new record is a success too, since Guarded returns false only for an exception
// or a halt.
bool Tdbf4::PostPending() {
  if (!tzdbf->Active()) return true;
  const tzds::DataSetState s = tzdbf->State();
  if (s != tzds::DataSetState::Edit && s != tzds::DataSetState::Insert) return true;
  return Guarded([this] {
    // A new record the user left blank is dropped, not stored as an empty row.
    if (tzdbf->State() == tzds::DataSetState::Insert) {
      tzdbf->UpdateRecord();
      if (!tzdbf->Modified()) {
        tzdbf->Cancel();
        return;
      }
    }
    tzdbf->Post();
  });
}

// Whatever cannot be shown to be writable counts as read-only: area 0, a number past the end of
// WorkAreas or an empty slot. The area's own flag and file mode are looked at only after these
// tests, which also protect the dereference.
bool Tdbf4::TableReadOnly() const {
  if (tzdbf->ReadOnly) return true;
  const std::uint8_t area = tzdbf->WorkArea();
  if (area == 0 || area >= tz::WorkAreas.size() || !tz::WorkAreas[area]) return true;
  const tz::WorkArea& a = *tz::WorkAreas[area];
  return a.ReadOnly || tz::ModeIsReadOnly(a.FileMode);
}

// On true the caller must return without touching the table. The window is closed through done()
// and not reject(), which would set AbortFlag.
bool Tdbf4::Halted() {
  if (!tz::HaltRequested()) return false;
  // The halt closed every table: the window has nothing left to show.
  if (isVisible()) done(QDialog::Rejected);
  return true;
}

bool Tdbf4::RunOnFile(const std::function<void()>& command) {
  std::string failure;
  {
    // The guard lives in an inner block, so it has ended before the message box opens.
    tzds::ErrorHandlingOff off;
    // Reset first, or an error left by an earlier command would be taken for a failure of this
    // one.
    tz::DbfEngineConfig.LastErrorCode = 0;
    try {
      command();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // With its handling off the engine can fail without an exception, leaving only a code. In both
    // branches the engine's last error text wins, and the code's text or the exception's text is
    // just the fallback.
    if (failure.empty() && tz::DbfEngineConfig.LastErrorCode != 0)
      failure = EngineText(tz::ErrorText(tz::DbfEngineConfig.LastErrorCode));
    else if (!failure.empty())
      failure = EngineText(failure);
  }
  if (failure.empty()) return true;
  ShowLatin1(failure);
  return false;
}

// ---------------------------------------------------------------- public methods

bool Tdbf4::OpenTable(std::string_view file_name) {
  // A table still open would stay the one shown: it goes first, with its sort indexes.
  if (tzdbf->Active()) CloseTable();
  SetBusyCursor();
  const bool ok = Guarded([&] {
    tzdbf->SetDbfFileName(file_name);
    tzdbf->SetActive(true);
  });
  Label_filename->setText(Utf8(file_name));
  SetNormalCursor();
  // A name left from the previous table would be applied to this one when a sort by column title
  // fails and goes back to the earlier index.
  index_files_.clear();
  // Both tests are needed: the open may end without an exception and still leave the dataset
  // inactive.
  return ok && tzdbf->Active();
}

// The titles are Latin-1; the table's name is the file system's, in UTF-8.
QString Tdbf4::Caption() const {
  // With first title "Kunden", second title "Stamm" and the table "/d/k.dbf" the result is "Stamm
  // Kunden  (/d/k.dbf)".
  const std::string first = L1Bytes(Label_title1->text());
  const std::string second = L1Bytes(Label_title2->text());
  return L1(second + "  " + first + "  (") + Utf8(tzdbf->DbfFileName()) + ")";
}

// The same window serves viewing and editing in turn, so each setting is written for both cases;
// nothing may be left over from the mode used before.
void Tdbf4::PrepareTable(int mode) {
  const std::string first = L1Bytes(Label_title1->text());
  const std::string second = L1Bytes(Label_title2->text());
  const bool view = mode == 1;
  setWindowTitle(view ? L1(second + "   " + first) : Caption());
  TzNavigator1->SetVisibleButtons(view ? tzds::TTzNavigator::MoveButtons()
                                       : tzds::TTzNavigator::AllButtons());
  TzGrid1->Editing = !view;
  for (QAction* a : {mi_fileAppenddbf, mi_fileAppendDelimited, mi_fileAppendSeparator,
                     mi_editAppend, mi_editPack})
    a->setVisible(!view);
  mi_edit->menuAction()->setVisible(!view);
  // Viewing hides the records marked as deleted, and every other mode shows them.
  Guarded([&] { tzdbf->SetHideDeletedRecs(view); });
  mi_helpdbf->setText(L1(second));
  // The new set of buttons can change the navigator's size hint and with it the row it fits in.
  PlaceControls();
}

void Tdbf4::ShowTable(int mode) {
  PrepareTable(mode);
  // The dialog result is dropped here. Callers can read the outcome from RunFlags.AbortFlag, which
  // OK leaves at 0 and reject() sets to 1.
  exec();
}

// This does not touch the window title, which PrepareTable builds from the labels, so the titles
// have to be set before ShowTable.
void Tdbf4::SetTitles(std::string_view first, std::string_view second) {
  Label_title1->setText(L1(first));
  Label_title2->setText(L1(second));
  mi_helpdbf->setText(L1(second));
}

void Tdbf4::GoRecord(std::int32_t n) {
  Guarded([&] { tzdbf->Go(n); });
}

void Tdbf4::CloseTable() {
  if (tzdbf->Active() && !PostPending()) {
    // The edit could not be stored (message shown); the table still closes.
    Guarded([this] { tzdbf->Cancel(); });
  }
  Guarded([this] { tzdbf->SetActive(false); });
  SetNormalCursor();
  // The files go only after the table is closed, because the newest one may still be its
  // controlling index.
  DeleteTempIndexes(0);
  index_files_.clear();
}

bool Tdbf4::AppendRecord() {
  if (!tzdbf->Active() || TableReadOnly()) return false;
  // The pending edit needs its record lock, which the append lock would keep out.
  if (!PostPending()) return false;
  bool appended = false;
  Guarded([&] {
    // Without the lock the lambda ends early and appended stays false, which the caller sees as a
    // failed append.
    if (!tzdbf->ALock()) return;
    // Releases the lock on every way out of the lambda, an exception included. RunContained keeps
    // an error of the unlock inside the destructor, where a throw during unwinding would end the
    // program.
    struct Unlock {
      tzds::TTzDbf& ds;
      ~Unlock() {
        tz::RunContained([this] { ds.UnLock(); });
      }
    } unlock{*tzdbf};
    const int before = tzdbf->RecCount();
    tzdbf->AppendRec();
    // The append counts only when no error code is set and the table has grown: with 12 records
    // before, at least 13 must be there afterwards.
    appended = tz::DbfEngineConfig.LastErrorCode == 0 && tzdbf->RecCount() > before;
  });
  return appended;
}

int Tdbf4::CurrentRecNo() {
  // The start value is also the answer for a closed table or a failed read, so 0 is never a usable
  // record number.
  int n = 0;
  Guarded([&] { n = tzdbf->Active() ? tzdbf->GetRecNo() : 0; });
  return n;
}

int Tdbf4::RecordCount() {
  int n = 0;
  Guarded([&] { n = tzdbf->Active() ? tzdbf->RecCount() : 0; });
  return n;
}

bool Tdbf4::PackTable() {
  SetBusyCursor();
  bool packed = false;
  // Guarded catches ordinary errors and halts, so the normal cursor comes back after a failed pack
  // as well.
  Guarded([&] { packed = tzdbf->Pack(); });
  SetNormalCursor();
  return packed;
}

void Tdbf4::SearchRecord(std::string_view text, bool& found, int from_start) {
  // Set first, so that a search ending in an error reads as not found.
  found = false;
  // Typed texts are code page 437; a Latin-1 table is searched in its own letters.
  std::string wanted(text);
  // Only the local copy is recoded; the caller's text stays in code page 437 for messages and for
  // the next search.
  tz::RecodeTableText(wanted, CodePage::Cp437, tzdbf->TextCodePage());
  Guarded([&] {
    // Search reports a hit through this field number, and 0 afterwards means there was none.
    std::uint8_t field = 0;
    tzdbf->Search(wanted, field, from_start == 1);
    found = field != 0;
  });
}

void Tdbf4::MakeIndex(std::string_view key_expression, std::string_view index_file) {
  SetBusyCursor();
  // The name is remembered only when neither an exception nor an error code came up, so
  // index_files_ keeps naming an order that was really built.
  if (Guarded([&] { tzdbf->IndexOn(key_expression, index_file); }) &&
      tz::DbfEngineConfig.LastErrorCode == 0)
    index_files_ = std::string(index_file);
  SetNormalCursor();
}

// TzGrid1TitleClick returns to the index remembered here when its own sort fails.
void Tdbf4::SetIndex(std::string_view index_file) {
  SetBusyCursor();
  if (Guarded([&] { tzdbf->SetIndexTo(index_file); }) && tz::DbfEngineConfig.LastErrorCode == 0)
    index_files_ = std::string(index_file);
  SetNormalCursor();
}

std::string Tdbf4::FieldText(int n) {
  std::string text;
  Guarded([&] { text = tzdbf->SField(n); });
  return text;
}

void Tdbf4::SetFieldText(std::string_view name, std::string_view text) {
  // dBASE field names have at most ten characters, so a longer name is cut to match: "RECHNUNGSNR"
  // addresses the field "RECHNUNGSN". The other setters below do the same.
  Guarded([&] { tzdbf->SetFieldText(name.substr(0, 10), text); });
}

void Tdbf4::SetFieldReal(std::string_view name, double value) {
  Guarded([&] { tzdbf->SetFieldReal(name.substr(0, 10), value); });
}

void Tdbf4::SetFieldInt(std::string_view name, std::int64_t value) {
  Guarded([&] { tzdbf->SetFieldInt(name.substr(0, 10), value); });
}

void Tdbf4::SetFieldBool(std::string_view name, bool value) {
  Guarded([&] { tzdbf->SetFieldBool(name.substr(0, 10), value); });
}

std::string Tdbf4::FieldName(int n) {
  std::string name;
  Guarded([&] {
    // Field numbers start at 1. The range is tested here so that a wrong number gives an empty
    // name and no error message.
    if (n >= 1 && n <= tzdbf->TTzCDataSet::FieldCount()) name = tzdbf->Field(n);
  });
  return name;
}

bool Tdbf4::GetBoolField(std::string_view name) {
  bool b = false;
  Guarded([&] { b = tzdbf->GetBoolField(name); });
  return b;
}

int Tdbf4::FieldCount() {
  int n = 0;
  Guarded([&] { n = tzdbf->Active() ? tzdbf->TTzCDataSet::FieldCount() : 0; });
  return n;
}

// ---------------------------------------------------------------- window events

void Tdbf4::showEvent(QShowEvent* e) {
  CenterOnMainForm(this);
  // Removes the number left from the previous showing. ShowRecordNumber does nothing while the
  // window is hidden, so the label stays empty until the cursor moves or a cell is clicked.
  Label_recno->clear();
  QDialog::showEvent(e);
}

void Tdbf4::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PlaceControls();
}

namespace {

constexpr int kGap = 4;
constexpr int kButtonWidth = 90;
constexpr int kRowHeight = 25;
constexpr int kRecnoWidth = 80;
// The buttons and the record label before the navigator.
constexpr int kNavigatorLeft = kGap + 4 * (kButtonWidth + kGap) + kRecnoWidth + 2 * kGap;

}  // namespace

// The navigator starts at 4 + 4 * 94 + 80 + 8 = 468, to which its own width and a closing gap are
// added; 640 is the lower limit.
int Tdbf4::DefaultWidth() const {
  // Room for the whole navigator (every button shown) beside the buttons.
  return std::max(640, kNavigatorLeft + TzNavigator1->sizeHint().width() + kGap);
}

void Tdbf4::PlaceControls() {
  const int menu_height = MainMenu1->sizeHint().height();
  MainMenu1->setGeometry(0, 0, width(), menu_height);
  const QSize nav = TzNavigator1->sizeHint();
  // Buttons, label and navigator share one height, so a navigator taller than 25 stretches the
  // whole row.
  const int h = std::max(kRowHeight, nav.height());
  int top = menu_height + kGap;
  int x = kGap;
  for (QPushButton* b : {Button_ok, Button_cancel, Button_search, Button_SearchNext}) {
    b->setGeometry(x, top, kButtonWidth, h);
    x += kButtonWidth + kGap;
  }
  Label_recno->setGeometry(x + kGap, top, kRecnoWidth, h);
  // At a window width of 640 a navigator 200 wide needs 468 + 200 + 4 = 672 and moves to a second
  // row, while one 150 wide needs 622 and stays beside the buttons.
  x = kNavigatorLeft;
  // Every shown navigator button stays in sight: on a narrow window the bar takes a row of
  // its own instead of hiding buttons behind its extension.
  if (x + nav.width() + kGap > width()) {
    top += h + kGap;
    x = kGap;
  }
  // The bar stretches to the right edge but never becomes narrower than its size hint.
  TzNavigator1->setGeometry(x, top, std::max(nav.width(), width() - x - kGap), h);
  // The grid fills the client area to its right and bottom edges.
  const int grid_left = 0;
  const int grid_top = top + h + kGap;
  // The lower limit of 1 keeps the grid's size positive when the window is smaller than the rows
  // above it.
  TzGrid1->setGeometry(grid_left, grid_top, std::max(1, width() - grid_left - 1),
                       std::max(1, height() - grid_top - 1));
}

// ---------------------------------------------------------------- handlers

void Tdbf4::Button_okClick() {
  RunFlags.AbortFlag = 0;
  // A cell still being typed in goes to the record first.
  Button_ok->setFocus();
  // A post that fails keeps the window open in edit: the user sees why and decides.
  if (!PostPending()) return;
  if (Halted()) return;
  // Read after the post, because a record still being inserted has no number yet.
  LastDbRecordNo = CurrentRecNo();
  accept();
}

void Tdbf4::Button_cancelClick() { reject(); }

// Cancelling drops a pending edit where OK would post it. After a halt the tables are closed, so
// the dataset is left alone and only the dialog ends.
void Tdbf4::reject() {
  RunFlags.AbortFlag = 1;
  if (tzdbf->Active() && !tz::HaltRequested()) {
    const tzds::DataSetState s = tzdbf->State();
    if (s == tzds::DataSetState::Edit || s == tzds::DataSetState::Insert)
      Guarded([this] { tzdbf->Cancel(); });
  }
  QDialog::reject();
}

void Tdbf4::Button_searchClick() {
  // The search prompt has its own help topic; the previous one is put back at the end on both the
  // cancelled and the searched path.
  const std::uint16_t saved = HelpState.CurrentHelpNumber;
  SetHelpNumber(kSearchHelp);
  RunFlags.AbortFlag = 0;
  // The prompt works on a copy, so cancelling it keeps the last search text for "Weitersuchen".
  std::string text = search_text_;
  InputText("Suchbegriff eingeben", kSearchLength, text);
  if (RunFlags.AbortFlag) {
    // A cancelled prompt must not look like a cancelled browse window to the code that called
    // ShowTable.
    RunFlags.AbortFlag = 0;
  } else {
    search_text_ = text;
    bool found = false;
    SetBusyCursor();
    SearchRecord(search_text_, found, 1);
    SetNormalCursor();
    // Halted comes first: after a halt it closes the window and suppresses a misleading "nicht
    // gefunden".
    if (!Halted() && !found) ShowMessageBox(search_text_ + " " + "nicht gefunden");
  }
  SetHelpNumber(saved);
}

void Tdbf4::Button_SearchNextClick() {
  bool found = false;
  // Continues with the text of the last confirmed search, without asking again.
  SearchRecord(search_text_, found, 0);
  if (!Halted() && !found) ShowMessageBox(search_text_ + " " + "nicht gefunden");
}

void Tdbf4::TzGrid1CellClick() { ShowRecordNumber(); }

void Tdbf4::ShowRecordNumber() {
  // A new record has no number yet, and after a halt there is no table left.
  if (!isVisible() || !tzdbf->Active() || tz::HaltRequested() ||
      tzdbf->State() == tzds::DataSetState::Insert)
    return;
  Label_recno->setText(QString::number(CurrentRecNo()) + "/" + QString::number(RecordCount()));
}

std::string Tdbf4::NewTempIndexName() const {
  // Lower case only: the engine lower-cases index file names.
  static int counter = 0;
  const std::string dir = AddSlash(Directories.TempDir.str());
  for (int tries = 0; tries < 1000; ++tries) {
    const std::string name = dir + "$talvtemp" + std::to_string(::getpid()) + "_" +
                             std::to_string(++counter) + ".ndx";
    // O_EXCL makes the check and the creation one step, so an existing file is never taken over
    // and the empty file reserves the name. Only the owner gets access.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    // A taken name leads to the next number. Other errors, such as a missing directory, would
    // repeat for each name, so the loop ends and the caller gets an empty string.
    if (errno != EEXIST) break;
  }
  return {};
}

void Tdbf4::DeleteTempIndexes(std::size_t keep_last) {
  // New files are added at the back, so the oldest go first: 1 spares the index in use, 0 removes
  // all.
  while (temp_indexes_.size() > keep_last) {
    ::unlink(temp_indexes_.front().c_str());
    temp_indexes_.erase(temp_indexes_.begin());
  }
}

void Tdbf4::TzGrid1TitleClick(int column) {
  if (!tzdbf->Active()) return;
  tzds::TField* f = TzGrid1->FieldAt(column);
  // Memo and logical columns give no useful order.
  if (f == nullptr || f->DataType() == tzds::FieldType::Memo ||
      f->DataType() == tzds::FieldType::Boolean)
    return;
  if (!PostPending()) return;
  // Building and setting an index can move the cursor, so the record is noted here and sought
  // again at the end, in the new order or the restored one.
  LastDbRecordNo = CurrentRecNo();
  const std::string key = f->FieldName();
  const std::string file = NewTempIndexName();
  if (file.empty()) {
    ShowMessageBox("Datei " + AddSlash(Directories.TempDir.str()) +
                   "$talvtemp nicht gefunden oder kein Zugriffsrecht !");
    return;
  }
  // Listed before the build starts, so that CloseTable still deletes the file when a halt ends the
  // sort halfway.
  temp_indexes_.push_back(file);
  SetBusyCursor();
  const bool built = RunOnFile([&] {
    tzdbf->IndexOn(key, file);
    // With handling off a failed IndexOn may only leave a code; setting the unfinished index then
    // has to be skipped.
    if (tz::DbfEngineConfig.LastErrorCode == 0) tzdbf->SetIndexTo(file);
  });
  SetNormalCursor();
  if (Halted()) return;
  if (!built) {
    // Back to the order the table had: the build closed its indexes.
    ::unlink(file.c_str());
    temp_indexes_.pop_back();
    if (!index_files_.empty())
      RunOnFile([this] { tzdbf->SetIndexTo(index_files_); });
    else
      RunOnFile([this] { tzdbf->SetIndexTo(""); });
    if (Halted()) return;
  } else {
    // The earlier sort file is deleted only now that the new index controls the table. Sorting by
    // a second column thus leaves two files for a moment and then one.
    index_files_ = file;
    DeleteTempIndexes(1);
  }
  GoRecord(LastDbRecordNo);
}

void Tdbf4::mi_editAppendClick() {
  // Halted is asked only after a failed append, where it closes the window and takes the place of
  // the message.
  if (!AppendRecord() && !Halted()) ShowMessageBox("Sperren fehlgeschlagen [Insert]");
}

void Tdbf4::mi_editPackClick() {
  if (!tzdbf->Active()) return;
  if (TableReadOnly()) {
    // 0x94 is "ö" in code page 437. The literal is split after it because the following "f" is a
    // hex digit and would be read as part of the escape.
    ShowMessageBox(
        "Packen nicht m\x94glich: die Tabelle ist nur zum Lesen ge\x94" "ffnet.");
    return;
  }
  if (!PostPending()) return;
  const bool packed = PackTable();
  if (Halted()) return;
  if (!packed)
    ShowMessageBox(
        "Packen nicht m\x94glich: die Tabelle ist von einem anderen Programm ge\x94" "ffnet.");
}

void Tdbf4::AppendFromFile(const char* filter, const char* command_name,
                           const std::function<void(const std::string&)>& append) {
  if (!tzdbf->Active()) return;
  const auto chosen = Ui().OpenFileName(tzdbf->DbfFileName(), filter);
  if (!chosen || chosen->empty()) return;
  // The pending edit is stored before the file lock is requested, and only once a file has been
  // chosen, so cancelling the dialog leaves the edit open.
  if (!PostPending()) return;
  const std::string refused = std::string("Sperren fehlgeschlagen [") + command_name + "]";
  if (TableReadOnly()) {
    ShowMessageBox(refused);
    return;
  }
  // Stays false when FLock throws, so an error and a refused lock end in the same way.
  bool locked = false;
  RunOnFile([&] { locked = tzdbf->FLock(); });
  if (Halted()) return;
  if (!locked) {
    ShowMessageBox(refused);
    return;
  }
  RunOnFile([&] { append(*chosen); });
  // Reached after a failed append too, since RunOnFile shows an ordinary error and returns; the
  // file lock is not left behind.
  RunOnFile([this] { tzdbf->UnLock(); });
  Halted();
}

void Tdbf4::mi_fileAppenddbfClick() {
  // The dialog, the post and the lock are handled by AppendFromFile; the lambda runs only while
  // the file lock is held.
  AppendFromFile("*.dbf|*.dbf", "Append dbf",
                 [this](const std::string& file) { tzdbf->AppendFrom(file); });
}

void Tdbf4::mi_fileAppendDelimitedClick() {
  AppendFromFile("*.txt|*.txt", "Append Delimited",
                 [this](const std::string& file) { tzdbf->AppendFromDelimited(file); });
}

void Tdbf4::mi_fileSaveAsDelimitedClick() {
  if (!tzdbf->Active()) return;
  const auto chosen = Ui().SaveFileName("", "txt|*.txt|All files|*.*");
  if (!chosen || chosen->empty()) return;
  if (!PostPending()) return;
  bool locked = false;
  RunOnFile([&] { locked = tzdbf->FLock(); });
  if (Halted()) return;
  RunOnFile([&] { tzdbf->CopyToDelimited(*chosen); });
  // The copy only reads the table and goes ahead without the lock as well, so only a lock that was
  // obtained is released.
  if (locked) RunOnFile([this] { tzdbf->UnLock(); });
  Halted();
}

void Tdbf4::mi_fileExportHtmlClick() {
  if (!tzdbf->Active()) return;
  const std::string table = tzdbf->DbfFileName();
  // Keeps the trailing slash, so "/data/kunden.dbf" suggests "/data/kunden.htm" beside the table.
  const std::string dir = table.substr(0, table.find_last_of('/') + 1);
  auto chosen = Ui().SaveFileName(dir + BaseName(table) + ".htm",
                                  "HTML files|*.HTM;*.HTML|All files|*.*");
  if (!chosen || chosen->empty()) return;
  std::string file = *chosen;
  // The dialog's default extension.
  if (file.substr(file.find_last_of('/') + 1).find('.') == std::string::npos) file += ".htm";
  if (!PostPending()) return;

  // RewriteChecked and WriteChecked report failure through this flag, so an old value must be
  // cleared before the first of them runs.
  RunFlags.AbortFlag = 0;
  SharedTextFile.Assign(file);
  RewriteChecked(SharedTextFile);
  if (RunFlags.AbortFlag) return;
  auto line = [](std::string_view text) {
    WriteChecked(SharedTextFile, std::string(text) + "\n");
  };
  line("<HTML>");
  line("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"
       "<title>" +
       HtmlEscape(Latin1Name(BaseName(file))) + "</title></head>");
  line("<BODY BGCOLOR=\"C0C0C0\">");
  line("<P>" + Html(ProgramIdentity.ProgramName.str() + "V" + ProgramIdentity.VersionText.str()) +
       "</P>");
  // The name is put in upper case while it is still a QString, where letters beyond ASCII are
  // converted too, and only then reduced to Latin-1.
  line("<P>" + HtmlEscape(L1Bytes(Utf8(file).toUpper())) + "</P>");
  line("<P>" + HtmlEscape(TodayStr() + " - " + TimeStr()) + "</P>");
  line("<HR>");
  line("<TABLE BORDER = \"1\" WIDTH= \"100%\">");
  bool read = Guarded([&] {
    const int fields = tzdbf->TTzCDataSet::FieldCount();
    std::string heading = "<TR>";
    for (int i = 1; i <= fields; ++i)
      heading += "<TD><CENTER>" + Html(tzdbf->Field(i)) + "</CENTER></TD>";
    line(heading + "</TR>");
    const int count = tzdbf->RecCount();
    // Records and fields both count from 1. The flag is tested for each record, so a failed write
    // stops the export after the current row.
    for (int r = 1; r <= count && !RunFlags.AbortFlag; ++r) {
      std::string row = "<TR>";
      for (int i = 1; i <= fields; ++i)
        row += "<TD>" + Html(tzdbf->Peek(static_cast<std::uint8_t>(i), r)) + "</TD>";
      line(row + "</TR>");
    }
  });
  if (Halted()) {
    SharedTextFile.Discard();
    return;
  }
  if (!read) {
    // Half a table is no export: the old file stays.
    SharedTextFile.Discard();
    // The message has already been shown by Guarded; the flag tells later code that the export did
    // not finish.
    RunFlags.AbortFlag = 1;
    return;
  }
  line("</TABLE>");
  line("</BODY>");
  line("</HTML>");
  if (RunFlags.AbortFlag) {
    // A write failed and was shown: the old file stays.
    SharedTextFile.Discard();
    return;
  }
  CloseChecked(SharedTextFile);
  // Closing can fail as well, and the viewer is to get only a completed file.
  if (RunFlags.AbortFlag) return;
  const std::string viewer = ConfigSettings.HtmlBrowserProgram;
  if (!viewer.empty() && !Delivery().StartProgram(viewer, {file}))
    ShowError(viewer + " not found");
}

void Tdbf4::mi_filePrintClick() {
  if (!tzdbf->Active()) return;
  if (!PostPending()) return;
  RunFlags.AbortFlag = 0;
  // The window title and the first title are Latin-1 and are recoded to code page 437 for the
  // report.
  InitReport(ProgramIdentity.ProgramName.str() + " V" + ProgramIdentity.VersionText.str(),
             NameInText(tzdbf->DbfFileName()), AnsiToDos(L1Bytes(windowTitle())),
             AnsiToDos(L1Bytes(Label_title1->text())), "", 0);
  // Choosing the device and opening the report file can each set AbortFlag, so both are checked
  // before the page header is written.
  OpenOutput(kDeviceConfigured, CurrentProject.ProjectName);
  if (RunFlags.AbortFlag) return;
  OpenReportFile();
  if (RunFlags.AbortFlag) return;
  OutPageHeader(0);
  OutLine("");
  Guarded([&] {
    const int fields = std::min(kPrintColumns, tzdbf->TTzCDataSet::FieldCount());
    // Starts at zero, so columns beyond the table's fields keep width 0 and an empty heading.
    HtmlTableWriter::Widths widths{};
    std::array<std::string, HtmlTableWriter::kColumns> headings;
    for (int i = 1; i <= fields; ++i) {
      headings[i - 1] = tzdbf->Field(i);
      // One position is added to the field length, so a field of 10 characters gets a column of
      // 11.
      widths[i - 1] = tzdbf->FieldLen(i) + 1;
    }
    HtmlTableWriter::Cells heading_cells;
    for (int i = 0; i < HtmlTableWriter::kColumns; ++i) heading_cells[i] = headings[i];
    HtmlTableWriter writer;
    writer.Init(widths, heading_cells);
    const int count = tzdbf->RecCount();
    for (int r = 1; r <= count && !RunFlags.AbortFlag; ++r) {
      std::array<std::string, HtmlTableWriter::kColumns> texts;
      HtmlTableWriter::Cells cells;
      for (int i = 1; i <= fields; ++i) {
        texts[i - 1] = tzdbf->Peek(static_cast<std::uint8_t>(i), r).substr(0, kPrintCellLength);
        cells[i - 1] = texts[i - 1];
      }
      writer.Row(cells);
    }
  });
  if (Halted()) return;
  // Also reached when a read error or AbortFlag ended the rows early, so the opened output is
  // closed.
  CloseOutput();
}

void Tdbf4::mi_helpdbfClick() {
  CallDialogHelp(HelpState.CurrentHelpNumber, 1);
  // Cleared so that leaving the help is not taken for a cancel by the browse window's caller.
  RunFlags.AbortFlag = 0;
}

void Tdbf4::mi_helpCommonClick() {
  CallDialogHelp(kDatabaseHelp, 1);
  RunFlags.AbortFlag = 0;
}

void Tdbf4::mi_helphilfebildClick() {
  CallDialogHelp(HelpState.CurrentHelpNumber, 2);
  // Brings the browse window back to the front after the help picture.
  raise();
  activateWindow();
  RunFlags.AbortFlag = 0;
}
