/*
 * Builds the settings dialog, with one page per topic, and the small colour list it opens for grid
 * cells. The page builders only create controls; Bindings() pairs most of them with the global
 * settings, and LoadSettingsControls and StoreSettingsControls run that one table in opposite
 * directions. Window size, fonts and background colour are handled beside the table. OK stores
 * into the shared settings, and the save button also calls WriteConfig; import reads a
 * configuration and then fills the controls again. RunFlags.AbortFlag carries the cancel of
 * sub-dialogs and is therefore cleared before each of them. TextLineBuffer is shared scratch
 * space, used in turn for colour names and device names, so whoever needs a list later must copy
 * or refill it.
 */
#include "ui/forms/settings_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "base/codepage.h"
#include "base/config.h"
#include "base/fileops.h"
#include "base/forms/control_binding.h"
#include "base/forms/edit_binding.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/radio_group.h"
#include "base/help.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/prompt_ui.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textprint.h"
#include "cad/cad_settings.h"
#include "cad/dxf_writer.h"
#include "cad/forms/talvgraf_form.h"
#include "report/forms/form_help.h"
#include "report/report_output.h"
#include "ui/forms/main_window_host.h"
#include "ui/forms/plot_program_form.h"

namespace {

// Code page 437 text for the screen.
QString Dos(std::string_view s) { return L1(DosToAnsi(s)); }
// Gives the field's Latin-1 bytes, which suits numbers and font names. Paths and command lines go
// through Utf8Bytes instead, because they must keep characters outside Latin-1.
std::string Text(const QLineEdit* e) { return L1Bytes(e->text()); }
std::string Text(const QLabel* l) { return L1Bytes(l->text()); }

QString Real(long double x) { return L1(FmtReal(x)); }
QString Int(long long x) { return QString::number(x); }

// Makes the small "<" button that puts a start value back into a field. The action only changes
// the control; the setting follows when the form is stored. The parent passed in is also the
// connection's context, so the action cannot run after that object is gone. Callers here pass the
// form, and the layout later moves the button into its page.
QPushButton* Reset(QWidget* parent, std::function<void()> act) {
  auto* b = FormButton(parent, "<");
  b->setFixedWidth(28);
  QObject::connect(b, &QPushButton::clicked, parent, std::move(act));
  return b;
}

// The range is a hard limit: QSpinBox pulls both typed and programmatically set values into
// lo..hi.
QSpinBox* Spin(QWidget* parent, int lo, int hi) {
  auto* s = new QSpinBox(parent);
  s->setRange(lo, hi);
  return s;
}

// The help level is read while the form is being built, so a level changed on the settings page
// shows its effect on the tooltips only when the form is opened again.
void Hint(QWidget* w, std::uint16_t help_number) {
  if (HelpState.HelpLevel > 0) w->setToolTip(L1(ReportFormHint(help_number)));
}

// The caption takes Alt+H, so a second help button on the same page needs a letter of its own, as
// the CAD page shows.
QPushButton* HelpButton(QWidget* parent, std::uint16_t help_number) {
  auto* b = FormButton(parent, "&Hilfe");
  QObject::connect(b, &QPushButton::clicked, parent, [help_number] { ShowHelp(help_number, 1); });
  return b;
}


// The index is the colour number, 1..16; entry 0 only keeps the numbers and indexes equal. The
// bytes are code page 437, so the names must pass through Dos() or DosToAnsi before they reach a
// control.
constexpr std::array<const char*, 17> kColourNames = {
    "",          "rot",         "gelb",        "gr\x81n",       "cyan",     "blau",
    "magenta",   "wei\xE1",     "dunkel blau", "dunkel gr\x81n", "dunkel cyan",
    "dunkel rot", "dunkel magenta", "braun",   "hell grau",     "dunkel grau", "schwarz"};

// Rows 1..5 of the layer grid stand for layers 5..1.
struct LayerRow {
  // Shown through L1, not Dos(), so a text with umlauts here would need Latin-1 bytes, unlike the
  // colour names above.
  const char* Use;
  const char* Name;
  int Colour;
  int Width;
};
// Start values that the "<" buttons beside the layer grid write back. Entry 0 stands for the
// header row, so a grid row indexes the table directly: row 1 has the name "5" because it is layer
// 5, and row 5 has the name "1".
constexpr std::array<LayerRow, 6> kLayerRows = {{{"", "", 0, 0},
                                                 {"Ausgezogene  Linie   0.50 mm", "5", 1, 3},
                                                 {"Ausgezogene  Linie   0.35 mm", "4", 3, 2},
                                                 {"Ausgezogene  Linie   0.25 mm", "3", 2, 1},
                                                 {"Gestrichelte Linie   0.25 mm", "2", 2, 1},
                                                 {"Mittellinie          0.25 mm", "1", 2, 1}}};

}  // namespace

void FillColourNames() {
  for (int n = 1; n <= 16; ++n) TextLineBuffer.TextLines[static_cast<std::size_t>(n)] = kColourNames[static_cast<std::size_t>(n)];
}

// --- Colour picker ----------------------------------------------------------------------

TForm_selectcolor::TForm_selectcolor(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Select Color");
  auto* layout = new QVBoxLayout(this);
  ListBox_colors = new QListWidget(this);
  // Item n - 1 belongs to colour n: with the names filled in, the first item reads "1 (rot)" at
  // row 0. PickColour relies on this shift in both directions.
  for (int n = 1; n <= 16; ++n)
    ListBox_colors->addItem(QString::number(n) + " (" +
                            Dos(TextLineBuffer.TextLines[static_cast<std::size_t>(n)].str()) + ")");
  layout->addWidget(ListBox_colors);
  auto* buttons = new QHBoxLayout;
  Button_ok = FormButton(this, "OK");
  Button_ok->setDefault(true);
  Button_cancel = FormButton(this, "Abbrechen");
  buttons->addStretch();
  buttons->addWidget(Button_ok);
  buttons->addWidget(Button_cancel);
  layout->addLayout(buttons);
  connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
  // Connects to this class's own reject(), the same virtual that QDialog calls for Esc and the
  // window's close button, so all three ways out set the flag.
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_selectcolor::reject);
}

// PickColour ignores the result of exec() and looks at AbortFlag, so the flag must be set here
// before the dialog closes.
void TForm_selectcolor::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

// --- Settings form: construction ---------------------------------------------------------

Tconfig::Tconfig(QWidget* parent, TMainWindowHost* main) : QDialog(parent), main_(main) {
  // The order of the steps below counts. The device names must be collected before
  // BuildPrintoutTab puts them into its list, the pages must exist before the colour grid gets its
  // labels, and LoadSettingsControls comes last because the binding table points at controls of
  // every page.
  setWindowTitle(L1(ProgramIdentity.ProgramName.str() + " " + "Konfiguration"));
  FillColourNames();
  // The colour grid describes each layer by its colour's name as it is now; take it before
  // the device list reuses the text lines.
  std::array<std::string, 17> colour_names;
  for (int n = 1; n <= 16; ++n) colour_names[static_cast<std::size_t>(n)] = TextLineBuffer.TextLines[static_cast<std::size_t>(n)].str();
  // Leaves the device names in the shared text lines, from where the loop below copies them in
  // ANSI form. The copy has to stay with the form because FillColourNames writes over the same
  // lines whenever a colour is picked.
  OpenOutput(90, "");
  for (int i = 1; i <= kDeviceChoiceCount; ++i)
    device_names_.push_back(DosToAnsi(TextLineBuffer.TextLines[static_cast<std::size_t>(i)].str()));

  auto* layout = new QVBoxLayout(this);
  Pagecontrol1 = new QTabWidget(this);
  Pagecontrol1->setUsesScrollButtons(false);  // every tab's caption in sight
  layout->addWidget(Pagecontrol1);
  // Page numbers follow from the order of these calls. The form opens on index 1, the graphics
  // page, and StoreSettingsControls jumps to index 2, the CAD page, when a layer name is refused;
  // a tab inserted before them means changing both numbers.
  Pagecontrol1->addTab(BuildDirectoriesTab(), "Directories");
  Pagecontrol1->addTab(BuildGraphicsTab(), "Grafik");
  Pagecontrol1->addTab(BuildCadTab(), "CAD");
  Pagecontrol1->addTab(BuildColourTab(), "Farbe");
  Pagecontrol1->addTab(BuildPrinterTab(), "Drucker");
  Pagecontrol1->addTab(BuildPrintoutTab(), "Ausdruck");
  Pagecontrol1->addTab(BuildSettingsTab(), "Einstellungen");
  Pagecontrol1->addTab(BuildPlotProgramTab(), "KARVENO");
  Pagecontrol1->addTab(BuildExternTab(), "Extern");
  Pagecontrol1->setCurrentIndex(1);

  // Grid rows 1..16 describe layers 16..31. Row 3 gives layer 18, and if that layer has colour 2
  // the label ends in "Layer 18 (gelb)". The labels are written once, so picking another colour
  // changes the number cell but not the name in brackets.
  for (int r = 1; r <= 16; ++r) {
    const auto layer = r + 15;
    const auto colour = CadSettings.HighLayerColour[static_cast<std::size_t>(layer)];
    // A colour number outside 1..16 would index past the names, so it gets empty brackets instead.
    const std::string name = colour >= 1 && colour <= 16 ? colour_names[static_cast<std::size_t>(colour)] : std::string();
    SetGridCellText(StringGrid_color, r, 0,
            Dos("Farbe f\x81r Layer " + std::to_string(layer) + " (" + name + ")"));
  }

  auto* buttons = new QHBoxLayout;
  Button_import = FormButton(this, "Import..");
  Button_save = FormButton(this, "&Speichern");
  Button_cancel = FormButton(this, "Abbrechen");
  Button_ok = FormButton(this, "OK");
  Button_ok->setDefault(true);
  buttons->addWidget(Button_import);
  buttons->addStretch();
  buttons->addWidget(Button_save);
  buttons->addWidget(Button_cancel);
  buttons->addWidget(Button_ok);
  layout->addLayout(buttons);
  // A refused layer name keeps the form open. OK changes the settings in memory only; writing the
  // configuration is left to the save button.
  connect(Button_ok, &QPushButton::clicked, this, [this] {
    if (StoreSettingsControls()) accept();
  });
  connect(Button_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_save, &QPushButton::clicked, this, [this] {
    // A file choice or import cancelled earlier must not make the write skip silently.
    RunFlags.AbortFlag = 0;
    if (!StoreSettingsControls()) return;
    WriteConfig();
    accept();
  });
  connect(Button_import, &QPushButton::clicked, this, [this] { Import(); });

  CenterOnMainForm(this);
  move(x(), y() - 10);
  // Also called by Import, so it must set every control it shows and not count on their being
  // fresh.
  LoadSettingsControls();
}

QWidget* Tconfig::BuildDirectoriesTab() {
  auto* tab = new QWidget;
  auto* outer = new QVBoxLayout(tab);
  auto* box = new QGroupBox("Directories", tab);
  outer->addWidget(box);
  auto* grid = new QGridLayout(box);
  // Holds the address of the form's member pointer, so that the loop below can create the edit and
  // hand it to the member in one step.
  struct Row {
    QLineEdit** edit;
    const char* label;
    std::uint16_t hint;
  };
  // A new directory needs a row here and a NameEdit entry in EditBindings; without the second, the
  // field would be shown but neither filled nor stored.
  const Row rows[] = {
      {&Edit_dirdbf, "Verzeichnis f\x81r Datenbank-Files (dbf)", 1600},
      {&Edit_dirplt, "Hilfebilder(plt), Hilfetext(hlp), Demoskript(dem)", 1590},
      {&Edit_dirtemp, "Tempor\x84res Verzeichnis (z.B. c:\\temp\\)", 1610},
      {&Edit_dirdata, "Data Verzeichnis", 1615},
      {&Edit_dircad, "CAD Verzeichnis", 1570},
      {&Edit_direxe, "TALVORN-Programm-Directory", 1830},
      {&Edit_diredi, "EDI Verzeichnis", 1595},
  };
  int r = 0;
  for (const Row& row : rows) {
    QLineEdit* e = *row.edit = new QLineEdit(box);
    Hint(e, row.hint);
    auto* b = FormButton(box, "...");
    b->setFixedWidth(28);
    DirButtons.push_back(b);
    // Each handler keeps its own copy of the edit pointer, since e changes with every pass of the
    // loop. The path travels as UTF-8 both ways, matching the NameEdit bindings of these fields.
    connect(b, &QPushButton::clicked, this, [e] {
      std::string dir;
      SelectDirectory(Utf8Bytes(e->text()), dir);
      e->setText(Utf8(dir));
    });
    grid->addWidget(new QLabel(Dos(row.label), box), r, 0);
    grid->addWidget(e, r, 1);
    // The row number steps on only with the last cell of the row. After the seven entries r is 7,
    // which is where the working directory goes.
    grid->addWidget(b, r++, 2);
  }
  Edit_dirworking = new QLineEdit(box);
  // This field has no binding, so it stays display only.
  Edit_dirworking->setEnabled(false);
  Hint(Edit_dirworking, 1605);
  auto* help = FormButton(box, "?");
  help->setFixedWidth(28);
  connect(help, &QPushButton::clicked, this, [] { ShowHelp(1605, 1); });
  grid->addWidget(new QLabel("Arbeitsverzeichnis", box), r, 0);
  grid->addWidget(Edit_dirworking, r, 1);
  grid->addWidget(help, r, 2);
  outer->addStretch();
  return tab;
}

QWidget* Tconfig::BuildGraphicsTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  grid->addWidget(RadioGroup(tab, "Farbgrafik", {"color", "monochrom"}, RadioGroup_bildschirmgrafik),
                  0, 0);
  Hint(RadioGroup_bildschirmgrafik->button(0)->parentWidget(), 1670);

  auto* size = new QGroupBox("Fenstergroesse", tab);
  auto* sg = new QGridLayout(size);
  Edit_x = new QLineEdit(size);
  Edit_y = new QLineEdit(size);
  // Leaving either field resizes the main window at once; eventFilter watches for the loss of
  // focus.
  Edit_x->installEventFilter(this);
  Edit_y->installEventFilter(this);
  Button_aufloesung = FormButton(size, "<");
  Button_aufloesung->setFixedWidth(28);
  sg->addWidget(new QLabel("x", size), 0, 0);
  sg->addWidget(Edit_x, 0, 1);
  sg->addWidget(new QLabel("y", size), 1, 0);
  sg->addWidget(Edit_y, 1, 1);
  sg->addWidget(Button_aufloesung, 0, 2);
  Hint(size, 1710);
  grid->addWidget(size, 0, 1);
  // Proposes the largest drawing surface that still fits the screen. Surface width less frame
  // width is minus the space that the window's borders and bars take: with a 1920 screen, a
  // surface of 1000 and a frame of 1016 the field gets 1904. The height is reduced by another 30.
  connect(Button_aufloesung, &QPushButton::clicked, this, [this] {
    if (!main_) return;
    const TFtalvgra* surface = main_->Surface();
    const QWidget* window = surface->window();
    Edit_x->setText(Int(ScreenSize.Width + surface->width() - window->frameGeometry().width()));
    Edit_y->setText(
        Int(ScreenSize.Height + surface->height() - window->frameGeometry().height() - 30));
    // Setting the texts from here causes no loss of focus, so the size has to be applied
    // explicitly.
    ApplyMainWindowSize();
  });

  auto* text = new QGroupBox(tab);
  auto* tg = new QGridLayout(text);
  Edit_font = new QLineEdit(text);
  Button_font = FormButton(text, "Font...");
  Label_hstyle = new QLabel(text);
  tg->addWidget(Edit_font, 0, 0, 1, 2);
  tg->addWidget(Button_font, 0, 2);
  tg->addWidget(Label_hstyle, 0, 3);
  Edit_textbreitenfaktor = new QLineEdit(text);
  Edit_texthoehenfaktor = new QLineEdit(text);
  Hint(Edit_textbreitenfaktor, 1730);
  Hint(Edit_texthoehenfaktor, 1730);
  tg->addWidget(new QLabel("Textbreitenfaktor", text), 1, 0);
  tg->addWidget(Edit_textbreitenfaktor, 1, 1);
  tg->addWidget(Reset(this, [this] { Edit_textbreitenfaktor->setText("0.8"); }), 1, 2);
  tg->addWidget(new QLabel(Dos("Texth\x94henfaktor"), text), 2, 0);
  tg->addWidget(Edit_texthoehenfaktor, 2, 1);
  tg->addWidget(Reset(this, [this] { Edit_texthoehenfaktor->setText("1"); }), 2, 2);
  grid->addWidget(text, 1, 0, 1, 2);
  connect(Button_font, &QPushButton::clicked, this, [this] {
    // This page has no field for the font size, so the dialog starts with 10 and only the name and
    // the style are taken back.
    FontChoice start{Text(Edit_font), 10, StrToIntOrZero(Text(Label_hstyle))};
    // Brings the number to the same form in which StoreSettingsControls will save it.
    start.Style = FontStyleToInt(IntToFontStyle(start.Style));
    // A cancelled dialog returns no value, and start then stands in, so name and style stay as
    // they were.
    const FontChoice f = Ui().ChooseFont(start).value_or(start);
    Edit_font->setText(L1(f.Name));
    Label_hstyle->setText(Int(f.Style));
  });

  Button_hintergrundfarbe = FormButton(tab, "Hintergrundfarbe...");
  Panel_colour = new QLabel(Int(ScreenSize.Width) + " x " + Int(ScreenSize.Height), tab);
  Panel_colour->setAlignment(Qt::AlignCenter);
  // Without this the label would not paint its background, and the palette colour set in
  // ShowBackgroundColour would not be seen.
  Panel_colour->setAutoFillBackground(true);
  Panel_colour->setMinimumHeight(30);
  grid->addWidget(Button_hintergrundfarbe, 2, 0);
  grid->addWidget(Panel_colour, 2, 1);
  connect(Button_hintergrundfarbe, &QPushButton::clicked, this, [this] { ChooseBackgroundColour(); });

  auto* zoom = new QGroupBox("Zoom", tab);
  auto* zg = new QGridLayout(zoom);
  Edit_zoomfaktor = new QLineEdit(zoom);
  Edit_panfaktor = new QLineEdit(zoom);
  Hint(Edit_zoomfaktor, 1800);
  Hint(Edit_panfaktor, 1810);
  zg->addWidget(new QLabel("Zoomfaktor", zoom), 0, 0);
  zg->addWidget(Edit_zoomfaktor, 0, 1);
  zg->addWidget(Reset(this, [this] { Edit_zoomfaktor->setText("1.02"); }), 0, 2);
  zg->addWidget(new QLabel("Pan-Faktor", zoom), 1, 0);
  zg->addWidget(Edit_panfaktor, 1, 1);
  zg->addWidget(Reset(this, [this] { Edit_panfaktor->setText("0.02"); }), 1, 2);
  grid->addWidget(zoom, 3, 0);

  auto* misc = new QGroupBox(tab);
  auto* mg = new QGridLayout(misc);
  CheckBox_umrandung = new QCheckBox("Umrandung", misc);
  mg->addWidget(CheckBox_umrandung, 0, 0, 1, 3);
  SpinEdit_dialogfenster = Spin(misc, 30, 300);
  Hint(SpinEdit_dialogfenster, 1725);
  // The setting's start value.
  Button_dialogfenster = Reset(this, [this] { SpinEdit_dialogfenster->setValue(100); });
  // The literal is split before "e" because a hex escape takes as many hex digits as follow:
  // written in one piece, \xE1e would be read as a single, too large character code.
  mg->addWidget(new QLabel(Dos("Dialogfenster Gr\x94\xE1" "e"), misc), 1, 0);
  mg->addWidget(SpinEdit_dialogfenster, 1, 1);
  mg->addWidget(new QLabel("%", misc), 1, 2);
  mg->addWidget(Button_dialogfenster, 1, 3);
  grid->addWidget(misc, 3, 1);

  auto* view = new QGroupBox(tab);
  auto* vg = new QGridLayout(view);
  CheckBox_3dxyz = new QCheckBox("3D Edit x,y,z", view);
  Edit_3dx = new QLineEdit(view);
  Edit_3dy = new QLineEdit(view);
  Edit_3dz = new QLineEdit(view);
  vg->addWidget(CheckBox_3dxyz, 0, 0, 1, 6);
  // 0xF8 is the degree sign in code page 437. The bindings convert these three fields to radians.
  vg->addWidget(new QLabel(Dos("x \xF8"), view), 1, 0);
  vg->addWidget(Edit_3dx, 1, 1);
  vg->addWidget(new QLabel(Dos("y \xF8"), view), 1, 2);
  vg->addWidget(Edit_3dy, 1, 3);
  vg->addWidget(new QLabel(Dos("z \xF8"), view), 1, 4);
  vg->addWidget(Edit_3dz, 1, 5);
  grid->addWidget(view, 4, 0, 1, 2);
  grid->addWidget(HelpButton(tab, 1940), 5, 1, Qt::AlignRight);
  return tab;
}

QWidget* Tconfig::BuildCadTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  Edit_cadfont = new QLineEdit(tab);
  Edit_cadtextbreite = new QLineEdit(tab);
  Edit_cadtextwinkel = new QLineEdit(tab);
  Edit_freigabefeld = new QLineEdit(tab);
  SpinEdit_dxfdec = Spin(tab, 3, 16);
  CheckBox_diagrammgrenzen = new QCheckBox("Diagrammgrenzen abfragen", tab);
  Hint(Edit_cadfont, 1720);
  Hint(Edit_cadtextbreite, 1730);
  Hint(Edit_cadtextwinkel, 1740);
  Hint(CheckBox_diagrammgrenzen, 1960);
  Hint(SpinEdit_dxfdec, 1980);
  grid->addWidget(new QLabel("Textstil", tab), 0, 0);
  grid->addWidget(Edit_cadfont, 0, 1);
  grid->addWidget(new QLabel("Textbreitenfaktor", tab), 1, 0);
  grid->addWidget(Edit_cadtextbreite, 1, 1);
  grid->addWidget(Reset(this, [this] { Edit_cadtextbreite->setText("1"); }), 1, 2);
  grid->addWidget(new QLabel("Textwinkel", tab), 2, 0);
  grid->addWidget(Edit_cadtextwinkel, 2, 1);
  grid->addWidget(Reset(this, [this] { Edit_cadtextwinkel->setText("0"); }), 2, 2);
  grid->addWidget(new QLabel("Freigabefeld", tab), 3, 0);
  grid->addWidget(Edit_freigabefeld, 3, 1);
  grid->addWidget(Reset(this, [this] { Edit_freigabefeld->setText("Frei"); }), 3, 2);
  grid->addWidget(new QLabel("Anzahl der Dezimalstellen DXF, TXT", tab), 4, 0);
  grid->addWidget(SpinEdit_dxfdec, 4, 1);
  grid->addWidget(Reset(this, [this] { SpinEdit_dxfdec->setValue(6); }), 4, 2);
  grid->addWidget(CheckBox_diagrammgrenzen, 5, 0, 1, 2);
  grid->addWidget(RadioGroup(tab, "Text Type", {"OEM (ASCII)", "ANSI", Dos("\x8E->Ae, \xE1->ss...")},
                             radiogroupcadtexttyp),
                  0, 3, 3, 1);
  grid->addWidget(RadioGroup(tab, "Index", {"a,b,c...", "1,2,3..."}, RadioGroup_index), 3, 3, 3, 1);

  // One header row and five layer rows; the columns are usage, name, colour and line width.
  // Bindings and StoreSettingsControls address the cells by these numbers.
  StringGrid_layer = new QTableWidget(6, 4, tab);
  StringGrid_layer->horizontalHeader()->hide();
  StringGrid_layer->verticalHeader()->hide();
  SetGridCellText(StringGrid_layer, 0, 1, "Layer");
  SetGridCellText(StringGrid_layer, 0, 2, "Farbe");
  SetGridCellText(StringGrid_layer, 0, 3, Dos("Strichst\x84rke"));
  // With only the enabled flag set, a cell can be neither edited nor selected. The header row and
  // the usage column are fixed text.
  for (int c = 0; c < 4; ++c) GridCell(StringGrid_layer, 0, c)->setFlags(Qt::ItemIsEnabled);
  auto* rows = new QVBoxLayout;
  for (int r = 1; r <= 5; ++r) {
    SetGridCellText(StringGrid_layer, r, 0, L1(kLayerRows[static_cast<std::size_t>(r)].Use));
    GridCell(StringGrid_layer, r, 0)->setFlags(Qt::ItemIsEnabled);
    // The row is captured by value, so each button restores its own layer: the button of row 2
    // writes "4", 3 and 2. The array is indexed by grid row, which leaves element 0 unused.
    Button_layer[static_cast<std::size_t>(r)] = Reset(this, [this, r] {
      const LayerRow& row = kLayerRows[static_cast<std::size_t>(r)];
      SetGridCellText(StringGrid_layer, r, 1, row.Name);
      SetGridCellText(StringGrid_layer, r, 2, Int(row.Colour));
      SetGridCellText(StringGrid_layer, r, 3, Int(row.Width));
    });
    rows->addWidget(Button_layer[static_cast<std::size_t>(r)]);
  }
  // At this point only the captions and the usage texts are in the grid, so the widths fit those
  // and not the values loaded later.
  StringGrid_layer->resizeColumnsToContents();
  grid->addWidget(StringGrid_layer, 6, 0, 1, 3);
  grid->addLayout(rows, 6, 3);
  Button_selectlayercolor = FormButton(tab, "Farbe...");
  CheckBox_layermonochrom = new QCheckBox("Layer Monochrom ?", tab);
  Hint(CheckBox_layermonochrom, 1585);
  grid->addWidget(Button_selectlayercolor, 7, 0);
  grid->addWidget(CheckBox_layermonochrom, 7, 1);
  grid->addWidget(HelpButton(tab, 1910), 7, 2);
  // Its own letter beside the layers' help button.
  QPushButton* cad_help = HelpButton(tab, 1920);
  cad_help->setText(L1("H&ilfe"));
  grid->addWidget(cad_help, 7, 3);
  // Column 2 is the colour. PickColour takes the current row, whichever column of this grid is
  // current.
  connect(Button_selectlayercolor, &QPushButton::clicked, this,
          [this] { PickColour(StringGrid_layer, 2); });
  return tab;
}

QWidget* Tconfig::BuildColourTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  // Row 0 is the header and rows 1..16 stand for layers 16..31. Column 0 gets its text in the
  // constructor, once the colour names are known.
  StringGrid_color = new QTableWidget(17, 3, tab);
  StringGrid_color->horizontalHeader()->hide();
  StringGrid_color->verticalHeader()->hide();
  SetGridCellText(StringGrid_color, 0, 1, "Farbe");
  SetGridCellText(StringGrid_color, 0, 2, Dos("Strichst\x84rke"));
  for (int c = 0; c < 3; ++c) GridCell(StringGrid_color, 0, c)->setFlags(Qt::ItemIsEnabled);
  for (int r = 1; r <= 16; ++r) GridCell(StringGrid_color, r, 0)->setFlags(Qt::ItemIsEnabled);
  StringGrid_color->setColumnWidth(0, 260);
  grid->addWidget(StringGrid_color, 0, 0, 1, 5);
  Button_selectcolor = FormButton(tab, "Farbe...");
  grid->addWidget(Button_selectcolor, 1, 0);
  for (int i = 0; i < 3; ++i) {
    auto* b = Button_dick[static_cast<std::size_t>(i)] =
        FormButton(tab, DosToAnsi("Strichst\x84rke=" + std::to_string(i + 1)));
    const QString value = Int(i + 1);
    // Sets one line width for the whole grid: the third button writes "3" into column 2 of rows
    // 1..16. Single rows can still be changed afterwards.
    connect(b, &QPushButton::clicked, this, [this, value] {
      for (int r = 1; r <= 16; ++r) SetGridCellText(StringGrid_color, r, 2, value);
    });
    grid->addWidget(b, 1, i + 1);
  }
  grid->addWidget(HelpButton(tab, 1555), 1, 4);
  connect(Button_selectcolor, &QPushButton::clicked, this,
          [this] { PickColour(StringGrid_color, 1); });
  // A double click on any cell arrives here; PickColour itself drops those outside the colour
  // column.
  connect(StringGrid_color, &QTableWidget::cellDoubleClicked, this,
          [this] { PickColour(StringGrid_color, 1); });
  return tab;
}

QWidget* Tconfig::BuildPrinterTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  Edit_printscale = new QLineEdit(tab);
  Edit_printscaley = new QLineEdit(tab);
  grid->addWidget(new QLabel(Dos("Ma\xE1stab x"), tab), 0, 0);
  grid->addWidget(Edit_printscale, 0, 1);
  grid->addWidget(Reset(this, [this] { Edit_printscale->setText("1.0"); }), 0, 2);
  grid->addWidget(new QLabel(Dos("Ma\xE1stab y"), tab), 1, 0);
  grid->addWidget(Edit_printscaley, 1, 1);
  // The vertical scale goes back to whatever the horizontal field holds now, not to a fixed
  // number, which makes the two scales equal.
  grid->addWidget(Reset(this, [this] { Edit_printscaley->setText(Edit_printscale->text()); }), 1,
                  2);
  auto* origin = new QGroupBox("Ursprung", tab);
  auto* og = new QGridLayout(origin);
  Edit_printxorigin = new QLineEdit(origin);
  Edit_printyorigin = new QLineEdit(origin);
  og->addWidget(new QLabel("x", origin), 0, 0);
  og->addWidget(Edit_printxorigin, 0, 1);
  og->addWidget(Reset(this, [this] { Edit_printxorigin->setText("0"); }), 0, 2);
  og->addWidget(new QLabel("y", origin), 1, 0);
  og->addWidget(Edit_printyorigin, 1, 1);
  og->addWidget(Reset(this, [this] { Edit_printyorigin->setText("0"); }), 1, 2);
  grid->addWidget(origin, 2, 0, 1, 3);
  grid->addWidget(
      RadioGroup(tab, "Schattierung", {"Monochrom", "Color / Graustufen"}, RadioGroup_printmono), 0,
      3, 2, 1);
  grid->addWidget(RadioGroup(tab, "Ausdruck", {"Hochformat", "Querformat"}, RadioGroup_orientation),
                  2, 3);
  // Loaded and stored although the toolkit's print dialog is always offered.
  CheckBox_printerDialogbox = new QCheckBox("Ausgabeformat abfragen", tab);
  // The box belongs to no layout, so if it were visible it would lie over the top left corner of
  // the page.
  CheckBox_printerDialogbox->setVisible(false);
  grid->addWidget(HelpButton(tab, 1935), 3, 3);
  grid->setRowStretch(4, 1);
  return tab;
}

QWidget* Tconfig::BuildPrintoutTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  grid->addWidget(RadioGroup(tab, Dos("Druckerschnittstelle f\x81r Textausdruck"),
                             {"LPT1", "LPT2", "LPT3", "LPT4"}, RadioGroup_lpt),
                  0, 0);
  grid->addWidget(RadioGroup(tab, "Form der Trennzeilen im Ausdruck",
                             {"Trennlinien  ---- ====  ****",
                              Dos("Trennlinien  \xC4\xC4\xC4\xC4 \xCD\xCD\xCD\xCD  "),
                              "Leerzeichen und Leerzeilen", "komprimiert, ohne Trennzeilen"},
                             RadioGroup_trenn),
                  0, 1);
  auto* lines = new QGridLayout;
  SpinEdit_linesperpage = Spin(tab, 1, 999);
  SpinEdit_spacelines = Spin(tab, 0, 30);
  lines->addWidget(new QLabel("Max. Anzahl Zeilen/Seite auf dem Ausdruck", tab), 0, 0);
  lines->addWidget(SpinEdit_linesperpage, 0, 1);
  lines->addWidget(new QLabel("Leerzeilen am Seitenanfang", tab), 1, 0);
  lines->addWidget(SpinEdit_spacelines, 1, 1);
  grid->addLayout(lines, 1, 0, 1, 2);
  grid->addWidget(RadioGroup(tab, "Datum", {"DD.MM.YYYY", "MM/DD/YYYY", "YYYY/MM/DD", "DD/MM/YYY"},
                             RadioGroup_date),
                  2, 0);
  auto* device = new QGroupBox("Ausgabeformat", tab);
  auto* dg = new QVBoxLayout(device);
  ComboBox_ausdruckdefault = new QComboBox(device);
  // The names are already in ANSI form. The binding later finds the chosen device by comparing
  // this text with device_names_, so an item must show its name unchanged.
  for (const std::string& name : device_names_) ComboBox_ausdruckdefault->addItem(L1(name));
  CheckBox_ausdruckshowdialog = new QCheckBox("Ausgabeformat abfragen", device);
  dg->addWidget(ComboBox_ausdruckdefault);
  dg->addWidget(CheckBox_ausdruckshowdialog);
  grid->addWidget(device, 2, 1);

  auto* window = new QGroupBox("Textfenster", tab);
  auto* wg = new QGridLayout(window);
  Edit_left = new QLineEdit(window);
  Edit_top = new QLineEdit(window);
  Edit_width = new QLineEdit(window);
  Edit_height = new QLineEdit(window);
  // The result depends on fields of other parts of the form, the window size and the print font,
  // and not on the stored settings.
  Button_Textwindow = Reset(this, [this] { ResetTextWindow(); });
  wg->addWidget(new QLabel("links", window), 0, 0);
  wg->addWidget(Edit_left, 0, 1);
  wg->addWidget(new QLabel("oben", window), 0, 2);
  wg->addWidget(Edit_top, 0, 3);
  wg->addWidget(new QLabel("Breite", window), 1, 0);
  wg->addWidget(Edit_width, 1, 1);
  wg->addWidget(new QLabel(Dos("H\x94he"), window), 1, 2);
  wg->addWidget(Edit_height, 1, 3);
  wg->addWidget(Button_Textwindow, 0, 4);
  grid->addWidget(window, 3, 0);
  grid->addWidget(RadioGroup(tab, "Einheit", {"Metrisch", "Englisch"}, RadioGroup_unit), 3, 1);
  grid->addWidget(RadioGroup(tab, "Textausdruck", {"mit Kopf", "Kopf nur 1.Seite"}, RadioGroup_ff),
                  4, 0);
  auto* font = new QGridLayout;
  // These three labels are the only place where a chosen print font is kept until the form is
  // stored. StoreSettingsControls reads them back, so they must hold nothing but the bare name and
  // the bare numbers.
  Label_courier = new QLabel(tab);
  Label_couriersize = new QLabel(tab);
  Label_courierstyle = new QLabel(tab);
  Button_textfont = FormButton(tab, "Font..");
  font->addWidget(Label_courier, 0, 0);
  font->addWidget(new QLabel("h =", tab), 0, 1);
  font->addWidget(Label_couriersize, 0, 2);
  font->addWidget(new QLabel("Style:", tab), 0, 3);
  font->addWidget(Label_courierstyle, 0, 4);
  font->addWidget(Button_textfont, 1, 0);
  font->addWidget(HelpButton(tab, 1930), 1, 4);
  grid->addLayout(font, 4, 1);
  connect(Button_textfont, &QPushButton::clicked, this, [this] {
    FontChoice start{Text(Label_courier), StrToIntOrZero(Text(Label_couriersize)),
                     StrToIntOrZero(Text(Label_courierstyle))};
    start.Style = FontStyleToInt(IntToFontStyle(start.Style));
    // Cancelling gives start back, so the labels keep the font they showed.
    const FontChoice f = Ui().ChooseFont(start).value_or(start);
    Label_courier->setText(L1(f.Name));
    Label_couriersize->setText(Int(f.Size));
    Label_courierstyle->setText(Int(f.Style));
  });
  return tab;
}

QWidget* Tconfig::BuildSettingsTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  auto* help = RadioGroup(tab, "Hilfegrad",
                          {"0 : Keine Info nach Eingabe", "1 : Normale Einstellung",
                           "2 : Erweiterte Hilfe, Einzeleingabe"},
                          RadioGroup_hilfegrad);
  Hint(help, 1580);
  grid->addWidget(help, 0, 0, 1, 2);
  CheckBox_usereingabe = new QCheckBox("Usereingabe\nbei Programmstart", tab);
  Hint(CheckBox_usereingabe, 1500);
  grid->addWidget(CheckBox_usereingabe, 0, 2);
  auto* mark = RadioGroup(tab, "Dezimalzeichen", {"x.xx", "x,xx"}, RadioGroup_punktkomma);
  Hint(mark, 1755);
  grid->addWidget(mark, 1, 0);
  grid->addWidget(RadioGroup(tab, "Dezimalzeichen Excel", {"English x.xx", "German x,xx"},
                             RadioGroup_ExcelDot),
                  1, 1);
  // Narrower than the 3..16 allowed for the DXF decimals on the CAD page; the two are separate
  // settings.
  SpinEdit_dezimalstellen = Spin(tab, 3, 6);
  Hint(SpinEdit_dezimalstellen, 1750);
  grid->addWidget(new QLabel("Anzahl der Dezimalstellen", tab), 2, 0);
  grid->addWidget(SpinEdit_dezimalstellen, 2, 1);
  CheckBox_archivmode = new QCheckBox("Archivierungsmodus ?", tab);
  Hint(CheckBox_archivmode, 2530);
  grid->addWidget(CheckBox_archivmode, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  return tab;
}

QWidget* Tconfig::BuildPlotProgramTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(new QLabel("KARVENO Command Lines", tab));
  // The list is the working copy of the command lines. Both buttons and the double click change
  // its items, and the settings receive them only through the binding when the form is stored.
  ListBox_karveno = new QListWidget(tab);
  layout->addWidget(ListBox_karveno);
  auto* buttons = new QHBoxLayout;
  Button_confkarveno = FormButton(tab, "Config");
  Button_editkarvenocommandline = FormButton(tab, "Edit");
  buttons->addWidget(Button_confkarveno);
  buttons->addWidget(Button_editkarvenocommandline);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(Button_confkarveno, &QPushButton::clicked, this, [this] { ShowPlotProgramForm(); });
  connect(ListBox_karveno, &QListWidget::itemDoubleClicked, this,
          [this] { ShowPlotProgramForm(); });
  connect(Button_editkarvenocommandline, &QPushButton::clicked, this,
          [this] { EditPlotProgramLine(); });
  return tab;
}

QWidget* Tconfig::BuildExternTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  // Creates the edit for the member passed by reference, together with its "..." button, and
  // returns the row as a layout. The index i is the button's place in ExternButtons, so each call
  // needs a different one.
  auto row = [this, tab](QLineEdit*& edit, std::size_t i) {
    auto* h = new QHBoxLayout;
    edit = new QLineEdit(tab);
    auto* b = ExternButtons[i] = FormButton(tab, "...");
    b->setFixedWidth(28);
    // The handler runs long after this helper has returned, so it gets a copy of the pointer and
    // not the reference parameter.
    QLineEdit* e = edit;
    connect(b, &QPushButton::clicked, this, [e] {
      // Programs on this system carry no ".exe": the user may type any name.
      std::string file;
      ChooseFileDialog(Utf8Bytes(e->text()), "*.exe", file);
      e->setText(Utf8(file));
    });
    h->addWidget(edit);
    h->addWidget(b);
    return h;
  };
  auto* db = new QGroupBox("externe Datenbank", tab);
  auto* dg = new QVBoxLayout(db);
  CheckBox_externdb = new QCheckBox("externe Datenbank ?", db);
  Hint(CheckBox_externdb, 2510);
  dg->addWidget(CheckBox_externdb);
  auto* label = new QLabel("externe Datenbank", db);
  Hint(label, 2520);
  dg->addWidget(label);
  dg->addLayout(row(Edit_externdb, 0));
  layout->addWidget(db);
  // Keeps the field in step with clicks. The signal comes only when the state changes, which is
  // why LoadSettingsControls sets the enabled state itself as well.
  connect(CheckBox_externdb, &QCheckBox::toggled, this,
          [this](bool on) { Edit_externdb->setEnabled(on); });
  auto* txt = new QGroupBox("Textprogramm", tab);
  Hint(txt, 2500);
  auto* tg = new QVBoxLayout(txt);
  tg->addWidget(new QLabel("Textprogramm", txt));
  tg->addLayout(row(Edit_externtxt, 1));
  tg->addWidget(new QLabel("HTML Browser", txt));
  tg->addLayout(row(Edit_externhtml, 2));
  layout->addWidget(txt);
  layout->addStretch();
  return tab;
}

// --- Load and store ----------------------------------------------------------------------

std::vector<EditBinding> Tconfig::EditBindings() {
  // Factors that must not be 0: an empty or unreadable field stores 1.
  const auto factor = [](QLineEdit* e, long double& value) {
    // Takes the display half from RealEdit and replaces only the store half. The lambda's
    // reference leads to the setting itself, not to the parameter, so it stays valid after this
    // helper returns.
    EditBinding b = RealEdit(e, value);
    b.store = [&value](const QString& text) {
      value = StrToRealOrZero(L1Bytes(text));
      if (value == 0) value = 1.0L;
    };
    return b;
  };
  // The view angles are kept in radians and typed in degrees.
  const auto degrees = [](QLineEdit* e, long double& radians) {
    // A stored value of pi/2 is shown as 90, and 90 typed in goes back as pi/2. An unreadable text
    // counts as 0 degrees.
    return EditBinding{e, [&radians] { return Real(RadToDegree(radians)); },
                       [&radians](const QString& text) {
                         radians = DegreeToRad(StrToRealOrZero(L1Bytes(text)));
                       }};
  };
  std::string& row4 = CadSettings.Row4Label;
  // One entry per edit serves both loading and storing. The entries hold the edit pointers as they
  // are now, so the table can be made only after all pages are built.
  return {
      NameEdit(Edit_dirdbf, Directories.DbfDir),
      NameEdit(Edit_dirplt, Directories.PltDir),
      NameEdit(Edit_dirtemp, Directories.TempDir),
      NameEdit(Edit_dirdata, Directories.DefaultDataDir),
      NameEdit(Edit_dircad, Directories.CadDir),
      NameEdit(Edit_direxe, Directories.ProgramDir),
      NameEdit(Edit_diredi, Directories.EdiDir),
      TextEdit(Edit_font, GraphicsDefaults.GraphicsTextStyle),
      factor(Edit_textbreitenfaktor, GraphicsDefaults.GraphicsTextWidthFactor),
      factor(Edit_texthoehenfaktor, GraphicsDefaults.TextHeightFactor),
      factor(Edit_zoomfaktor, GraphicsDefaults.ZoomFactor),
      RealEdit(Edit_panfaktor, GraphicsDefaults.PanFactor),
      degrees(Edit_3dx, ViewSettings.DefaultViewAngles[0]),
      degrees(Edit_3dy, ViewSettings.DefaultViewAngles[1]),
      degrees(Edit_3dz, ViewSettings.DefaultViewAngles[2]),
      TextEdit(Edit_cadfont, CadSettings.TextStyleName),
      RealEdit(Edit_cadtextbreite, CadSettings.TextWidthFactor),
      RealEdit(Edit_cadtextwinkel, CadSettings.ObliqueAngle),
      // Kept in the DOS code page.
      {Edit_freigabefeld, [&row4] { return Dos(row4); },
       [&row4](const QString& text) { row4 = AnsiToDos(L1Bytes(text)); }},
      RealEdit(Edit_printscale, PrintDefaults.ScreendumpScale),
      RealEdit(Edit_printscaley, PrintDefaults.PrintScaleVertical),
      IntEdit(Edit_printxorigin, PrintDefaults.ScreendumpOriginX),
      IntEdit(Edit_printyorigin, PrintDefaults.ScreendumpOriginY),
      IntEdit(Edit_left, PrintDefaults.TextWindowLeft),
      IntEdit(Edit_top, PrintDefaults.TextWindowTop),
      IntEdit(Edit_width, PrintDefaults.TextWindowWidth),
      IntEdit(Edit_height, PrintDefaults.TextWindowHeight),
      NameEdit(Edit_externdb, ConfigSettings.DatabaseEditorProgram),
      NameEdit(Edit_externtxt, ConfigSettings.TextProgram),
      NameEdit(Edit_externhtml, ConfigSettings.HtmlBrowserProgram),
  };
}

// The table is made anew for each load or store and refers to controls and members of this form,
// so it must not be kept longer than the form. A setting added here is handled in both directions
// without touching LoadSettingsControls or StoreSettingsControls.
std::vector<ControlBinding> Tconfig::Bindings() {
  std::vector<ControlBinding> table;
  for (EditBinding& e : EditBindings()) table.push_back(Bound(std::move(e)));
  const auto add = [&table](std::initializer_list<ControlBinding> bindings) {
    table.insert(table.end(), bindings);
  };

  // Grafik: the item "color" stands for the flag set.
  std::uint8_t& colour = BlockConfig.ColourGraphics;
  QButtonGroup* screen = RadioGroup_bildschirmgrafik;
  // The border of the screen dump is the printout's border too.
  QCheckBox* border = CheckBox_umrandung;
  // A scale of 0 would shrink every form away.
  QSpinBox* scale = SpinEdit_dialogfenster;
  // The item order is the reverse of the flag: a set flag shows item 0, "color", and a cleared one
  // item 1.
  add({{[screen, &colour] { ShowItem(screen, colour ? 0 : 1); },
        [screen, &colour] {
          // checkedId() is -1 when no button is checked; the flag then keeps its value instead of
          // turning to monochrome.
          if (screen->checkedId() >= 0) colour = screen->checkedId() == 0 ? 1 : 0;
        }},
       {[border] { border->setChecked(PrintDefaults.ScreendumpBorder != 0); },
        [border] {
          PrintDefaults.ScreendumpBorder = border->isChecked() ? 1 : 0;
          PrintDefaults.PrintBorder = PrintDefaults.ScreendumpBorder;
        }},
       {[scale] { scale->setValue(ConfigSettings.InputWindowScale); },
        [scale] { ConfigSettings.InputWindowScale = scale->value() == 0 ? 100 : scale->value(); }},
       CheckFlag(CheckBox_3dxyz, ViewSettings.Edit3DAngles)});

  // CAD: grid rows 1..5 stand for layers 5..1.
  add({CheckFlag(CheckBox_diagrammgrenzen, ConfigSettings.EnterDiagramLimits),
       SpinValue(SpinEdit_dxfdec, CadSettings.Decimals),
       RadioItem(radiogroupcadtexttyp, NumberFormatSettings.CadTextMode, 1),
       RadioItem(RadioGroup_index, ConfigSettings.ChangeIndexStyle)});
  for (int r = 1; r <= 5; ++r) {
    // Row 1 is layer 5 and row 5 is layer 1. The error text in StoreSettingsControls uses the same
    // 6 - r.
    const auto layer = static_cast<std::size_t>(6 - r);
    add({GridText(StringGrid_layer, r, 1, CadSettings.LayerName[layer]),
         GridInt(StringGrid_layer, r, 2, CadSettings.LayerColour[layer]),
         GridInt(StringGrid_layer, r, 3, CadSettings.LayerWidth[layer])});
  }
  add({CheckFlag(CheckBox_layermonochrom, CadSettings.MonochromeLayers)});

  // Farbe: rows 1..16 stand for layers 16..31.
  for (int r = 1; r <= 16; ++r) {
    // Row 1 is layer 16 and row 16 is layer 31, the same shift as for the labels made in the
    // constructor.
    const auto layer = static_cast<std::size_t>(r + 15);
    add({GridInt(StringGrid_color, r, 1, CadSettings.HighLayerColour[layer]),
         GridInt(StringGrid_color, r, 2, CadSettings.HighLayerWidth[layer])});
  }

  // Drucker
  add({RadioItem(RadioGroup_printmono, BlockConfig.WindowsPrintMode, 1),
       RadioItem(RadioGroup_orientation, PrintDefaults.PrinterOrientation, 1),
       CheckFlag(CheckBox_printerDialogbox, PrintDefaults.PrintDialogBox)});

  // Ausdruck: the device by its name, as the names were when the form opened (the colour
  // picker reuses the text lines).
  QComboBox* device = ComboBox_ausdruckdefault;
  // A reference to the form's own list and not to the text lines, whose contents may be colour
  // names by the time the form is stored.
  const std::vector<std::string>& names = device_names_;
  add({RadioItem(RadioGroup_lpt, BlockConfig.PrinterPort, 1),
       RadioItem(RadioGroup_trenn, BlockConfig.TextPrintMode, 1),
       SpinValue(SpinEdit_linesperpage, BlockConfig.LinesPerPage),
       SpinValue(SpinEdit_spacelines, ConfigSettings.HeaderSpaceLines),
       RadioItem(RadioGroup_date, NumberFormatSettings.DateCode, 1),
       {[device, &names] {
          const int n = ConfigSettings.TextDevice;
          // Devices count from 1 and combo items from 0, so device 3 selects item 2. A number
          // outside the list selects nothing.
          device->setCurrentIndex(n >= 1 && n <= static_cast<int>(names.size()) ? n - 1 : -1);
        },
        [device, &names] {
          const std::string chosen = L1Bytes(device->currentText());
          // The position of the matching name plus one becomes the device number. Without a match,
          // as when nothing is selected, the setting keeps its value; of two equal names the later
          // one would count.
          for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == chosen) ConfigSettings.TextDevice = static_cast<std::uint16_t>(i + 1);
        }},
       CheckFlag(CheckBox_ausdruckshowdialog, ConfigSettings.AskTextDevice),
       RadioItem(RadioGroup_unit, NumberFormatSettings.UnitSystem),
       RadioItem(RadioGroup_ff, ConfigSettings.PrintHeaderMode, 1)});

  // Einstellungen
  add({RadioItem(RadioGroup_hilfegrad, HelpState.HelpLevel),
       CheckFlag(CheckBox_usereingabe, ConfigSettings.EnterPassword),
       RadioItem(RadioGroup_punktkomma, NumberFormatSettings.DecimalMark, 1),
       RadioItem(RadioGroup_ExcelDot, NumberFormatSettings.TableDecimalMark, 1),
       SpinValue(SpinEdit_dezimalstellen, NumberFormatSettings.Decimals),
       CheckFlag(CheckBox_archivmode, BlockConfig.ArchiveFlag)});

  // KARVENO: the command lines in their slots.
  QListWidget* lines = ListBox_karveno;
  add({{[lines] {
          // Loading can happen twice in one session, at the start and after an import, so old
          // items go first or the lines would pile up.
          lines->clear();
          for (std::size_t i = 1; i <= TCadSettings::kPlotCommandSlots; ++i)
            lines->addItem(Utf8(CadSettings.PlotCommandLines[i].str()));
        },
        [lines] {
          // Slots count from 1 and list items from 0: item 0 goes back to slot 1, just as it was
          // loaded. Both limits are tested so that neither a short nor a long list leads outside.
          for (int i = 0; i < lines->count() && i < TCadSettings::kPlotCommandSlots; ++i)
            CadSettings.PlotCommandLines[static_cast<std::size_t>(i + 1)] =
                Utf8Bytes(lines->item(i)->text());
        }}});

  // Extern: the external database editor is mode 2, the program's own mode 1.
  QCheckBox* extern_db = CheckBox_externdb;
  add({{[extern_db] { extern_db->setChecked(ConfigSettings.DatabaseMode == 2); },
        [extern_db] { ConfigSettings.DatabaseMode = extern_db->isChecked() ? 2 : 1; }}});
  return table;
}

void Tconfig::LoadSettingsControls() {
  // Covers everything in the table; what follows needs a conversion or has no edit of its own.
  ShowControls(Bindings());
  // Shown only: the working directory is where the program started.
  Edit_dirworking->setText(Utf8(Directories.WorkingDir));
  // The setting holds the highest pixel index, one less than the size: 1023 is shown as 1024.
  // StoreSettingsControls takes the one off again.
  Edit_x->setText(Int(BlockConfig.ResolutionHorizontal + 1));
  Edit_y->setText(Int(BlockConfig.ResolutionVertical + 1));
  Label_hstyle->setText(Int(GraphicsDefaults.GraphicsFontStyle));
  ShowBackgroundColour();
  Label_courier->setText(L1(PrintDefaults.PrintFontName.str()));
  Label_couriersize->setText(Int(PrintDefaults.PrintFontSize));
  Label_courierstyle->setText(Int(PrintDefaults.PrintFontStyle));
  // If the box was already in the state being loaded, no toggled signal came, and a fresh field
  // would stay enabled although the external database is off. Setting it here covers that case.
  Edit_externdb->setEnabled(CheckBox_externdb->isChecked());
}

// Checks all five layer names before writing anything, so a false result means the settings are
// untouched and the caller must leave the form open. After the check every step runs through, and
// the result is true.
bool Tconfig::StoreSettingsControls() {
  // A layer name the DXF writer would refuse never reaches the configuration.
  for (int r = 1; r <= 5; ++r) {
    const std::string name = L1Bytes(GridCellText(StringGrid_layer, r, 1)).substr(0, 32);
    if (IsValidDxfLayerName(name)) continue;
    // Brings the CAD page to the front and the refused cell into focus before the message appears,
    // so that the user returns straight to the name to be changed.
    Pagecontrol1->setCurrentIndex(2);
    StringGrid_layer->setCurrentCell(r, 1);
    ShowErrorBox("Layername in DXF nicht erlaubt (Layer " + std::to_string(6 - r) + "): \"" +
                 name + "\"");
    return false;
  }

  StoreControls(Bindings());

  // The window size: an empty field, 0 or 1 give the screen less this form's frame.
  std::int32_t h = ClampInt(0, 5000, StrToIntOrZero(Text(Edit_x)) - 1);
  std::int32_t v = ClampInt(0, 5000, StrToIntOrZero(Text(Edit_y)) - 1);
  // The form's width less its frame width is minus the borders: a 1920 screen and 16 pixels of
  // border give 1904. The typed size 1 also ends here, since 1 - 1 is 0.
  if (h == 0) h = ScreenSize.Width + width() - frameGeometry().width();
  if (v == 0) v = ScreenSize.Height + height() - frameGeometry().height();
  // The value from the screen has not been through the first limit, so it is limited again before
  // it is narrowed to 16 bits.
  BlockConfig.ResolutionHorizontal = static_cast<std::uint16_t>(ClampInt(0, 5000, h));
  BlockConfig.ResolutionVertical = static_cast<std::uint16_t>(ClampInt(0, 5000, v));
  // Comes after both sizes are written, so the main window is placed with the new ones in the
  // settings. Without a main window the sizes are only stored.
  if (main_) {
    main_->PlaceMainWindow();
    main_->Surface()->ClearViewPort();
  }

  // The fonts as their choices left them.
  GraphicsDefaults.GraphicsFontStyle = static_cast<std::uint16_t>(
      FontStyleToInt(IntToFontStyle(StrToIntOrZero(Text(Label_hstyle)))));
  PrintDefaults.PrintFontName = Text(Label_courier);
  // Limited before narrowing: 70000 becomes 65535, where a plain cast would wrap round to 4464.
  PrintDefaults.PrintFontSize = static_cast<std::uint16_t>(ClampInt(0, 65535, StrToIntOrZero(Text(Label_couriersize))));
  PrintDefaults.PrintFontStyle = static_cast<std::uint16_t>(
      FontStyleToInt(IntToFontStyle(StrToIntOrZero(Text(Label_courierstyle)))));
  return true;
}

// --- Buttons that act at once ------------------------------------------------------------

void Tconfig::ResizeMainSurface(int width, int height) {
  // Gives the drawing surface the wanted size by changing the window around it by the same
  // difference, so that menus and borders keep their space. A window of 1040 with a surface of
  // 1000 becomes 840 for a wanted width of 800.
  if (!main_) return;
  TFtalvgra* surface = main_->Surface();
  QWidget* window = surface->window();
  // Uses the surface's old size, so it must come before the surface itself is resized; afterwards
  // the difference would be lost.
  window->resize(window->width() + width - surface->width(),
                 window->height() + height - surface->height());
  surface->resize(width, height);
  surface->ClearViewPort();
}

void Tconfig::ApplyMainWindowSize() {
  if (!main_) return;
  const int x = StrToIntOrZero(Text(Edit_x));
  const int y = StrToIntOrZero(Text(Edit_y));
  const TFtalvgra* surface = main_->Surface();
  // Unlike storing, an empty field, 0 or a negative number keeps the current size here and does
  // not fall back to the screen. The limits 1..5001 match the stored 0..5000, which is one less.
  ResizeMainSurface(x > 0 ? ClampInt(1, 5001, x) : surface->width(),
                    y > 0 ? ClampInt(1, 5001, y) : surface->height());
}

bool Tconfig::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == Edit_x || watched == Edit_y))
    ApplyMainWindowSize();
  // The event is passed on and not swallowed, so the field still gets its normal handling of the
  // lost focus.
  return QDialog::eventFilter(watched, event);
}

void Tconfig::ShowBackgroundColour() {
  const std::int32_t c = GraphicsDefaults.BackgroundColour;
  QPalette pal = Panel_colour->palette();
  // The colour number has red in the lowest byte, then green, then blue: 0x0000FF is pure red. A
  // negative number means that no colour has been chosen, and the sample then shows the form's own
  // background.
  pal.setColor(QPalette::Window, c >= 0 ? QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)
                                        : palette().color(QPalette::Window));
  Panel_colour->setPalette(pal);
}

void Tconfig::ChooseBackgroundColour() {
  const std::int32_t c = GraphicsDefaults.BackgroundColour;
  // Without a chosen colour the dialog starts from white. The mask keeps the three colour bytes,
  // so the stored number is never negative and cannot be mistaken for "none chosen". The choice
  // goes straight into the setting and does not wait for the form to be stored.
  if (auto chosen = Ui().ChooseColour(c >= 0 ? static_cast<std::uint32_t>(c) : 0xFFFFFFu))
    GraphicsDefaults.BackgroundColour = static_cast<std::int32_t>(*chosen & 0xFFFFFFu);
  ShowBackgroundColour();
}

void Tconfig::ResetTextWindow() {
  Edit_left->setText("10");
  Edit_top->setText("40");
  // A typed window width of up to 640, or an empty field, gives the fixed width 620.
  if (StrToIntOrZero(Text(Edit_x)) < 641) {
    Edit_width->setText("620");
  } else {
    // The width grows with the print font, 70 per unit of font size: size 10 gives 700 and size 12
    // gives 840. A missing size would give 0, so 700 is used instead.
    const long long w = std::llround(StrToIntOrZero(Text(Label_couriersize)) * 700.0 / 10.0);
    Edit_width->setText(Int(w == 0 ? 700 : w));
  }
  Edit_height->setText(Int(StrToIntOrZero(Text(Edit_y)) - 20));
}

void Tconfig::PickColour(QTableWidget* grid, int column) {
  // In the colour grid the picker opens only from the colour cell, so a double click on the label
  // or the width does nothing. The layer grid is reached through its button alone, and there the
  // column does not matter.
  if (grid->currentColumn() != column && grid == StringGrid_color) return;
  const int row = grid->currentRow();
  // Row 0 is the header, and -1 means that no cell is current.
  if (row < 1) return;
  // The text lines may hold the device names, as they do after the constructor, so the colour
  // names are put back before the picker reads them.
  FillColourNames();
  TForm_selectcolor picker(this);
  // Colour 3 selects row 2. An empty or unreadable cell gives -1, which leaves the list without a
  // current row.
  picker.ListBox_colors->setCurrentRow(StrToIntOrZero(L1Bytes(GridCellText(grid, row, column))) - 1);
  // A file choice cancelled earlier must not read as a cancelled pick.
  RunFlags.AbortFlag = 0;
  picker.exec();
  if (RunFlags.AbortFlag == 0) {
    // The list's current row is not a choice: focus alone makes the first row current.
    const QList<QListWidgetItem*> selected = picker.ListBox_colors->selectedItems();
    const int chosen = selected.isEmpty() ? -1 : picker.ListBox_colors->row(selected.first());
    // Converts the row back to the colour number, so row 2 writes 3. OK without a selection leaves
    // the cell as it was.
    if (chosen >= 0 && chosen < 16) SetGridCellText(grid, row, column, Int(chosen + 1));
  }
  RunFlags.AbortFlag = 0;
}

void Tconfig::ShowPlotProgramForm() {
  RunFlags.AbortFlag = 0;
  int row = ListBox_karveno->currentRow();
  // Works on the first five lines only; with no line current it falls back to the first one and
  // marks it, so the user sees which line is being edited.
  if (row < 0 || row > 4) {
    row = 0;
    ListBox_karveno->setCurrentRow(0);
  }
  QListWidgetItem* item = ListBox_karveno->item(row);
  if (!item) return;
  std::string line = Utf8Bytes(item->text());
  // The form edits the local copy and reports a cancel through AbortFlag. The list item is changed
  // only if the flag is still 0.
  ConfigurePlotProgramLine(this, line);
  if (RunFlags.AbortFlag == 0) item->setText(Utf8(line));
}

void Tconfig::EditPlotProgramLine() {
  RunFlags.AbortFlag = 0;
  const int row = ListBox_karveno->currentRow();
  // Unlike the config button, this one does nothing when no line is current.
  if (row < 0 || row > 4) return;
  QListWidgetItem* item = ListBox_karveno->item(row);
  // The line's paths are the file system's (UTF-8); the prompt edits code page 437.
  std::string line = NameInText(Utf8Bytes(item->text()));
  InputText("KARVENO Command Line", -1, line);  // its paths are never cut
  // Reverses the conversion made before the prompt, so the item holds UTF-8 text again, as the
  // binding expects when it stores the line.
  if (RunFlags.AbortFlag == 0) item->setText(Utf8(BytesToUtf8(line, CodePage::Cp437)));
}

void Tconfig::Import() {
  RunFlags.AbortFlag = 0;
  // ReadConfig takes no argument: the chosen file reaches it through the global program path and
  // file stem. Both are saved here and put back at the end, so that the import does not change the
  // program's own names for anything that runs later.
  const std::string program_path = Directories.ProgramPath;
  const std::string stem = ProgramIdentity.FileStem.str();
  std::string dir = program_path;
  // dir goes in as the start directory and is taken afterwards as the directory of the chosen
  // file; a cancel is seen from AbortFlag.
  const std::string name = OpenFileDialog(dir, "*.cfg|*.cfg");
  if (RunFlags.AbortFlag == 0) {
    Directories.ProgramPath = dir;
    ProgramIdentity.FileStem = name;
    // The imported values replace the shared settings at once, and the controls must be loaded
    // again, or the next store would write the old contents of the fields over them.
    ReadConfig();
    LoadSettingsControls();
  }
  // Runs after a cancelled choice too, where it changes nothing.
  Directories.ProgramPath = program_path;
  ProgramIdentity.FileStem = stem;
}

void ShowSettingsForm(TMainWindowHost* main) {
  {
    // Without a main window the form has no parent, and its buttons for the window size do
    // nothing. The inner block ends the form's life before the background is painted.
    Tconfig form(main ? main->Surface()->window() : nullptr, main);
    form.exec();
  }
  // Applied however the form was closed, because the background colour and an import change the
  // settings without waiting for OK.
  if (main) ApplyBackgroundColour(main->Surface());
}
