/*
 * Shows a dialog that assembles the command line for an external plotting program. The constructor
 * creates the widgets, connects their signals and only then enters the start values, so those
 * values run through the same handlers as typing does. A change leads to the member
 * BuildPlotCommandLine(), which collects the inputs with Controls(), has the free function of the
 * same name format them, and keeps the result in FormCommandLine and on the panel.
 * ConfigurePlotProgramLine() runs the dialog modally and learns from RunFlags.AbortFlag whether to
 * take the result.
 */
#include "ui/forms/plot_program_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/help.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "report/forms/form_help.h"

namespace {

// Button ids are the positions in items, counted from 0, so reordering a list changes the numbers
// that Controls() reports and the handlers compare with. The button group is returned through
// group and belongs to the box, which deletes it.
QGroupBox* RadioGroup(QWidget* parent, const char* caption, std::initializer_list<const char*> items,
                      QButtonGroup*& group) {
  auto* box = new QGroupBox(L1(caption), parent);
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(box);
  int i = 0;
  for (const char* item : items) {
    auto* b = new QRadioButton(L1(item), box);
    group->addButton(b, i++);
    layout->addWidget(b);
  }
  return box;
}

void Hint(QWidget* w, std::uint16_t help_number) {
  // Help level 0 leaves an empty tooltip. The level is read while the form is built, so a later
  // change of it does not reach an open form.
  w->setToolTip(HelpState.HelpLevel > 0 ? L1(ReportFormHint(help_number)) : QString());
}

}  // namespace

TForm_confkarveno::TForm_confkarveno(QWidget* parent) : QDialog(parent) {
  setWindowTitle("KARVENO");
  auto* grid = new QGridLayout(this);
  const TPlotProgramControls start = DefaultPlotProgramControls(ProgramIdentity.FileStem.str());

  grid->addWidget(new QLabel(L1("KARVENO Programmverzeichnis"), this), 0, 0, 1, 3);
  Edit_karvenoPath = new QLineEdit(this);
  Button_karvenopath = FormButton(this, "...");
  grid->addWidget(Edit_karvenoPath, 1, 0, 1, 3);
  grid->addWidget(Button_karvenopath, 1, 3);

  // Ids run from 0 for HPL to 4 for ART; FormatChosen() depends on Postscript being 1.
  RadioGroup_outcode = RadioGroup(this, "Ausgabeformat",
                                   {"HP-GL Laserjet (HPL)", "Postscript (PS)",
                                    "HP-GL Plotter (PLT)", "HP-GL/2 (PL2)", "Aristo (ART)"},
                                   Outcode);
  // The ids 0, 1 and 2 decide in InterfaceChosen() which of COM, LPT and directory can be edited.
  RadioGroup_d = RadioGroup(this, "Ausgabeschnittstelle", {"seriell", "parallel", "Datei"},
                            Interface);
  grid->addWidget(RadioGroup_outcode, 2, 0, 4, 1);
  grid->addWidget(RadioGroup_d, 2, 1, 4, 1);

  Edit_com = new QLineEdit(this);
  Edit_lpt = new QLineEdit(this);
  Edit_outdir = new QLineEdit(this);
  Button_outDir = FormButton(this, "Dir...");
  grid->addWidget(new QLabel("COM", this), 2, 2);
  grid->addWidget(Edit_com, 2, 3);
  grid->addWidget(new QLabel("LPT", this), 3, 2);
  grid->addWidget(Edit_lpt, 3, 3);
  grid->addWidget(Edit_outdir, 4, 2);
  grid->addWidget(Button_outDir, 4, 3);

  Edit_scale = new QLineEdit(this);
  CheckBox_scale = new QCheckBox(L1(DosToAnsi("Ma\xE1stab anpassen ?")), this);
  CheckBox_rotate = new QCheckBox(L1("Plot um 90 Grad drehen ?"), this);
  Edit_xnull = new QLineEdit(this);
  Edit_ynull = new QLineEdit(this);
  Edit_textbreitenfaktor = new QLineEdit(this);
  ComboBox_psfont = new QComboBox(this);
  ComboBox_psfont->setEditable(true);
  for (auto name : PostScriptFontNames) ComboBox_psfont->addItem(L1(name));
  // The two radio boxes start at row 2 and span four rows, so row 6 is the next free one.
  int row = 6;
  grid->addWidget(new QLabel(L1(DosToAnsi("Ma\xE1stab")), this), row, 0);
  grid->addWidget(Edit_scale, row, 1);
  grid->addWidget(CheckBox_scale, row++, 2, 1, 2);
  grid->addWidget(CheckBox_rotate, row++, 0, 1, 4);
  grid->addWidget(new QLabel(L1("Nullpunktverschiebung in x-Richtung"), this), row, 0, 1, 2);
  grid->addWidget(Edit_xnull, row++, 2, 1, 2);
  grid->addWidget(new QLabel(L1("Nullpunktverschiebung in y-Richtung"), this), row, 0, 1, 2);
  grid->addWidget(Edit_ynull, row++, 2, 1, 2);
  grid->addWidget(new QLabel(L1("Textbreitenfaktor"), this), row, 0, 1, 2);
  grid->addWidget(Edit_textbreitenfaktor, row++, 2, 1, 2);
  grid->addWidget(new QLabel(L1("Postscript-Zeichensatz"), this), row, 0, 1, 2);
  grid->addWidget(ComboBox_psfont, row++, 2, 1, 2);

  Panel_commandline = new QLabel(this);
  Panel_commandline->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel_commandline->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(Panel_commandline, row++, 0, 1, 4);

  auto* buttons = new QHBoxLayout;
  Button_help = FormButton(this, "&Hilfe");
  Button_cancel = FormButton(this, "Abbrechen");
  Button_ok = FormButton(this, "OK");
  Button_ok->setDefault(true);
  buttons->addWidget(Button_help);
  buttons->addStretch();
  buttons->addWidget(Button_cancel);
  buttons->addWidget(Button_ok);
  grid->addLayout(buttons, row, 0, 1, 4);

  Hint(RadioGroup_outcode, 2090);
  // The casts give the braced list one element type; without them its type could not be deduced
  // from a group box and line edits.
  for (QWidget* w : {static_cast<QWidget*>(RadioGroup_d), static_cast<QWidget*>(Edit_com),
                     static_cast<QWidget*>(Edit_lpt)})
    Hint(w, 2120);
  Hint(Edit_scale, 2140);
  Hint(CheckBox_scale, 2140);
  Hint(Edit_outdir, 2130);
  Hint(ComboBox_psfont, 2280);
  Hint(CheckBox_rotate, 2145);
  Hint(Edit_xnull, 2150);
  Hint(Edit_ynull, 2150);
  Hint(Edit_textbreitenfaktor, 2160);
  Hint(Edit_karvenoPath, 2080);

  for (QLineEdit* e : {Edit_karvenoPath, Edit_com, Edit_lpt, Edit_outdir, Edit_scale, Edit_xnull,
                       Edit_ynull, Edit_textbreitenfaktor})
    connect(e, &QLineEdit::textChanged, this, [this] { BuildPlotCommandLine(); });
  connect(ComboBox_psfont, &QComboBox::currentTextChanged, this, [this] { BuildPlotCommandLine(); });
  connect(CheckBox_rotate, &QCheckBox::clicked, this, [this] { BuildPlotCommandLine(); });
  connect(Outcode, &QButtonGroup::idClicked, this, [this] { FormatChosen(); });
  connect(Interface, &QButtonGroup::idClicked, this, [this] { InterfaceChosen(); });
  // Controls() does not read this box: its state reaches the command line only as the scale 0.
  // Unchecking unlocks the field but leaves the 0 in it. The explicit rebuild covers the cases in
  // which the text does not change.
  connect(CheckBox_scale, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) Edit_scale->setText("0");
    Edit_scale->setEnabled(!checked);
    BuildPlotCommandLine();
  });
  connect(Button_karvenopath, &QPushButton::clicked, this, [this] {
    std::string file;
    // Cleared first, so that a flag left from earlier does not count as a cancelled choice and
    // keep the old path.
    RunFlags.AbortFlag = 0;
    ChooseFileDialog(Utf8Bytes(Edit_karvenoPath->text()),
                     "KARVENO for Windows|wkarveno.exe|KARVENO for MS-DOS|karveno.exe", file);
    if (RunFlags.AbortFlag == 0) Edit_karvenoPath->setText(Utf8(file));
    BuildPlotCommandLine();
  });
  connect(Button_outDir, &QPushButton::clicked, this, [this] {
    std::string dir;
    SelectDirectory(Utf8Bytes(Edit_outdir->text()), dir);
    Edit_outdir->setText(Utf8(dir));
  });
  connect(Button_help, &QPushButton::clicked, this, [] { ShowHelp(2055, 1); });
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_confkarveno::reject);
  connect(Button_ok, &QPushButton::clicked, this, [this] {
    // The program chooser may have left the flag set, and ConfigurePlotProgramLine() would then
    // drop the line despite OK.
    RunFlags.AbortFlag = 0;
    accept();
  });

  // Start values go through the change handlers, so the panel shows the default line.
  // Paths are the file system's names, in UTF-8, as is the command line built of them.
  Edit_karvenoPath->setText(Utf8(start.ProgramPath));
  // click() instead of setChecked(), because idClicked is emitted only for clicks; the handlers
  // then also set which fields are enabled. The start values must be valid ids, as button()
  // returns null for others.
  Outcode->button(start.Format)->click();
  Interface->button(start.Interface)->click();
  Edit_com->setText(L1(start.ComPort));
  Edit_lpt->setText(L1(start.LptPort));
  Edit_outdir->setText(Utf8(start.OutDir));
  Edit_scale->setText(L1(start.Scale));
  Edit_xnull->setText(L1(start.OffsetX));
  Edit_ynull->setText(L1(start.OffsetY));
  Edit_textbreitenfaktor->setText(L1(start.TextWidth));
  // Filling the list selected its first font; index -1 and an empty text undo that, so the form
  // starts without a font name.
  ComboBox_psfont->setCurrentIndex(-1);
  ComboBox_psfont->setEditText(QString());
  CenterOnMainForm(this);
}

// Fields that are disabled are read as well. While the constructor enters the path no radio button
// is checked yet, and checkedId() gives -1 for both groups.
TPlotProgramControls TForm_confkarveno::Controls() const {
  TPlotProgramControls c;
  c.ProgramPath = Utf8Bytes(Edit_karvenoPath->text());
  c.Format = Outcode->checkedId();
  c.Interface = Interface->checkedId();
  c.ComPort = L1Bytes(Edit_com->text());
  c.LptPort = L1Bytes(Edit_lpt->text());
  c.OutDir = Utf8Bytes(Edit_outdir->text());
  c.Scale = L1Bytes(Edit_scale->text());
  c.OffsetX = L1Bytes(Edit_xnull->text());
  c.OffsetY = L1Bytes(Edit_ynull->text());
  c.TextWidth = L1Bytes(Edit_textbreitenfaktor->text());
  c.Rotate = CheckBox_rotate->isChecked();
  c.PsFont = L1Bytes(ComboBox_psfont->currentText());
  return c;
}

void TForm_confkarveno::BuildPlotCommandLine() {
  // The :: picks the free function; without it the member would hide it and the call would not
  // compile.
  FormCommandLine = ::BuildPlotCommandLine(Controls());
  Panel_commandline->setText(Utf8(FormCommandLine));
}

void TForm_confkarveno::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

void TForm_confkarveno::FormatChosen() {
  ComboBox_psfont->setEnabled(Outcode->checkedId() == 1);
  BuildPlotCommandLine();
}

void TForm_confkarveno::InterfaceChosen() {
  const int i = Interface->checkedId();
  Edit_com->setEnabled(i == 0);
  Edit_lpt->setEnabled(i == 1);
  Edit_outdir->setEnabled(i == 2);
  Button_outDir->setEnabled(i == 2);
  BuildPlotCommandLine();
}

void ConfigurePlotProgramLine(QWidget* owner, std::string& line) {
  TForm_confkarveno form(owner);
  // Must follow the construction, whose start values have already written a default line into
  // FormCommandLine.
  form.FormCommandLine = line;
  form.exec();
  if (RunFlags.AbortFlag == 0) line = form.FormCommandLine;
}
