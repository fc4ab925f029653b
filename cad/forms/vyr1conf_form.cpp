/*
 * Builds a modal dialog in code and carries the drawing settings between its controls and the
 * shared globals GearGraphicsSettings, CadDrawingData and CadOutputState. Showing the dialog
 * copies the globals into the controls; OK parses the text back and writes the globals once the
 * last field has passed its check. Choosing a backlash variant or a centre distance limit merely
 * puts numbers into the edits, so these too reach the globals through OK. The caller can tell OK
 * from Cancel by the dialog result and by RunFlags.AbortFlag.
 */
#include "cad/forms/vyr1conf_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/codepage.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/help.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "cad/cad_settings.h"
#include "cad/gear_graphics_config.h"
#include "calc/drawing_values.h"

TForm_vyr1conf* Form_vyr1conf = nullptr;

namespace {

QString Cp(std::string_view cp437) { return L1(DosToAnsi(cp437)); }
// The reverse of Cp: typed text is turned back into code page 437 before the prompt layer's checks
// see it.
std::string Typed(const QLineEdit* e) { return AnsiToDos(L1Bytes(e->text())); }

QLineEdit* NumberEdit(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(30);
  // Twelve digits show every value the form gives (frame, margins and cursor: 12 pixels).
  e->setMinimumWidth(QFontMetrics(e->font()).horizontalAdvance(QString(12, '0')) + 12);
  return e;
}

}  // namespace

// The widgets are children of the dialog and are deleted with it. Qt's default Tab order follows
// the order in which they are created here, so moving a creation line also moves that control in
// the Tab sequence.
TForm_vyr1conf::TForm_vyr1conf(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_vyr1conf");
  setWindowTitle(L1(DosToAnsi(ProgramIdentity.ProgramTitle.str())));
  auto* grid = new QGridLayout;
  int row = 0;
  // Holds row by reference and advances it, as the row++ of the check boxes does; the grid
  // therefore fills from top to bottom in the order of the statements.
  const auto labelled = [&](std::string_view caption, QWidget* w) {
    grid->addWidget(new QLabel(Cp(caption), this), row, 0);
    grid->addWidget(w, row, 1);
    ++row;
  };
  CheckBox_fussausrundung_zeichnen = new QCheckBox(Cp("Fussausrundung zeichnen ?"), this);
  grid->addWidget(CheckBox_fussausrundung_zeichnen, row++, 0, 1, 2);
  Edit_evolventenpunkte = NumberEdit(this);
  labelled("Anzahl der Punkte für die Evolvente"_cp437, Edit_evolventenpunkte);
  CheckBox_polylinie = new QCheckBox(Cp("Evolvente als Polylinie ?"), this);
  grid->addWidget(CheckBox_polylinie, row++, 0, 1, 2);
  Edit_huellkurven_hohlrad = NumberEdit(this);
  labelled("Anzahl Hüllkurven Hohlrad"_cp437, Edit_huellkurven_hohlrad);
  Edit_huellkurven_stirnrad = NumberEdit(this);
  labelled("Anzahl Hüllkurven Stirnrad"_cp437, Edit_huellkurven_stirnrad);
  Edit_aufloesung = NumberEdit(this);
  labelled("Auflösung Fußausrundung"_cp437, Edit_aufloesung);

  auto* shifts = new QGridLayout;
  shifts->addWidget(new QLabel("Rad 1", this), 0, 2);
  shifts->addWidget(new QLabel("Rad 2", this), 0, 3);
  ComboBox_xee = new QComboBox(this);
  ComboBox_xeh = new QComboBox(this);
  // Runs from 0 to kBacklashVariants inclusive, so that a combo index equals the variant number
  // given to BacklashVariantShift, and index 0 is the free entry.
  for (int v = 0; v <= kBacklashVariants; ++v) {
    ComboBox_xee->addItem(Cp(BacklashVariantName(v)));
    ComboBox_xeh->addItem(Cp(BacklashVariantName(v)));
  }
  Edit_xee1 = NumberEdit(this);
  Edit_xee2 = NumberEdit(this);
  Edit_xeh1 = NumberEdit(this);
  Edit_xeh2 = NumberEdit(this);
  shifts->addWidget(new QLabel(Cp(std::string("Erzeug.Prof.versch.faktor") + " " + "Evolvente" + " xee"), this), 1, 0);
  shifts->addWidget(ComboBox_xee, 1, 1);
  shifts->addWidget(Edit_xee1, 1, 2);
  shifts->addWidget(Edit_xee2, 1, 3);
  shifts->addWidget(new QLabel(Cp(std::string("Erzeug.Prof.versch.faktor") + " " + std::string("Hüllkurven"_cp437) + " xeh"), this), 2, 0);
  shifts->addWidget(ComboBox_xeh, 2, 1);
  shifts->addWidget(Edit_xeh1, 2, 2);
  shifts->addWidget(Edit_xeh2, 2, 3);
  ComboBox_a = new QComboBox(this);
  // ComboBox_aChange works with these positions: 0 free, 1 nominal, 2 largest, 3 smallest.
  // Reordering the texts means changing that handler too.
  for (const char* s : {"a ...", "Nom.", "Max.", "Min."}) ComboBox_a->addItem(s);
  Edit_a = NumberEdit(this);
  shifts->addWidget(new QLabel("Achsabstand a", this), 3, 0);
  shifts->addWidget(ComboBox_a, 3, 1);
  shifts->addWidget(Edit_a, 3, 2);

  CheckBox_durchmesser = new QCheckBox("Durchmesser einzeichnen ?", this);
  Edit_drehwinkel = NumberEdit(this);
  auto* angle = new QHBoxLayout;
  angle->addWidget(new QLabel(Cp(std::string("Drehwinkel") + " " + "Rad" + " 1"), this));
  angle->addWidget(Edit_drehwinkel);
  angle->addWidget(new QLabel(Cp("°"_cp437), this));
  angle->addStretch();
  Edit_drehwinkel->setMaximumWidth(120);

  Button_ok = FormButton(this, "OK");
  Button_cancel = FormButton(this, "Abbrechen");
  Button_help = FormButton(this, "&Hilfetext");
  Button_reset = FormButton(this, "<");
  Button_ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button_ok, Button_cancel, Button_help, Button_reset}) buttons->addWidget(b);

  // This layout belongs to the dialog; addLayout hands it the ownership of the parts, which were
  // created without a parent.
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(shifts);
  top->addWidget(CheckBox_durchmesser);
  top->addLayout(angle);
  top->addLayout(buttons);

  // Hints: the help texts of the matching step questions.
  if (HelpState.HelpLevel > 0) {
    const std::pair<QWidget*, std::uint16_t> hints[] = {
        {CheckBox_fussausrundung_zeichnen, 8380}, {Edit_evolventenpunkte, 8300},
        {CheckBox_polylinie, 8310},               {Edit_huellkurven_hohlrad, 8320},
        {Edit_huellkurven_stirnrad, 8325},        {Edit_aufloesung, 8345},
        {ComboBox_xee, 8330},                     {Edit_xee1, 8340},
        {Edit_xee2, 8340},                        {ComboBox_xeh, 8330},
        {Edit_xeh1, 8340},                        {Edit_xeh2, 8340},
        {ComboBox_a, 8350},                       {Edit_a, 8360}};
    // The flag is put back after the help texts have been fetched, so that building the form
    // leaves it as it was found.
    const std::uint8_t abort = RunFlags.AbortFlag;
    for (const auto& [w, n] : hints) w->setToolTip(L1(GetHelpText(n)));
    RunFlags.AbortFlag = abort;
  }

  connect(Button_ok, &QPushButton::clicked, this, &TForm_vyr1conf::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_vyr1conf::Button_cancelClick);
  connect(Button_reset, &QPushButton::clicked, this, &TForm_vyr1conf::Button_resetClick);
  connect(Button_help, &QPushButton::clicked, this, &TForm_vyr1conf::Button_helpClick);
  // toggled also fires when setChecked changes the box, so the resolution field follows both the
  // user and FillDrawingSettings.
  connect(CheckBox_fussausrundung_zeichnen, &QCheckBox::toggled, this,
          &TForm_vyr1conf::CheckBox_fussausrundung_zeichnenClick);
  // activated fires for a choice by the user, even of the entry already shown, but not for
  // setCurrentIndex. Button_resetClick therefore has to unlock the edits itself.
  connect(ComboBox_xee, &QComboBox::activated, this, &TForm_vyr1conf::ComboBox_xeeChange);
  connect(ComboBox_xeh, &QComboBox::activated, this, &TForm_vyr1conf::ComboBox_xehChange);
  connect(ComboBox_a, &QComboBox::activated, this, &TForm_vyr1conf::ComboBox_aChange);
  CenterOnMainForm(this);
}

// The form is created once and shown again later, so the controls are loaded at each show, before
// the base class handles the event.
void TForm_vyr1conf::showEvent(QShowEvent* event) {
  FillDrawingSettings();
  QDialog::showEvent(event);
}

void TForm_vyr1conf::FillDrawingSettings() {
  const TGearGraphicsSettings& s = GearGraphicsSettings;
  const TCadDrawingData& cad = CadDrawingData;
  CheckBox_fussausrundung_zeichnen->setChecked(s.DrawRootFillet != 0);
  CheckBox_polylinie->setChecked(CadOutputState.PolylineOption != 0);
  Edit_evolventenpunkte->setText(QString::number(s.InvolutePoints));
  Edit_huellkurven_hohlrad->setText(QString::number(s.EnvelopesInternal));
  Edit_huellkurven_stirnrad->setText(QString::number(s.EnvelopesExternal));
  Edit_aufloesung->setText(QString::number(s.FilletResolution));
  // toggled is silent when the state does not change: a new check box starts unchecked, so with
  // the fillet off at the first show setChecked(false) would leave the field enabled without this
  // line.
  Edit_aufloesung->setEnabled(s.DrawRootFillet != 0);
  Edit_xee1->setText(L1(FmtReal6(cad.xee[1])));
  Edit_xee2->setText(L1(FmtReal6(cad.xee[2])));
  Edit_xeh1->setText(L1(FmtReal6(cad.xeh[1])));
  Edit_xeh2->setText(L1(FmtReal6(cad.xeh[2])));
  Edit_a->setText(L1(FmtRealD(3, cad.CadCentreDistance)));
  CheckBox_durchmesser->setChecked(s.DrawingMode == 2);
  Edit_drehwinkel->setText(L1(FmtReal(cad.ToothAngleW1)));
}

// Parses into locals first and copies them to the globals at the end, so a refused field cannot
// leave a mixture of old and new settings. Fields locked by a variant or by the fillet box are
// checked like the others.
bool TForm_vyr1conf::ReadDrawingSettings() {
  // Every field is checked before anything is stored.
  std::int32_t points, internal, external, resolution;
  long double xee1, xee2, xeh1, xeh2, a, angle;
  const long double aNom = GearPairInput.a, mn = GearPairInput.mn;
  const auto integer = [](QLineEdit* e, std::int32_t lo, std::int32_t hi, std::int32_t& v) {
    if (CheckTypedInteger(Typed(e), lo, hi, v)) return true;
    e->setFocus();
    return false;
  };
  const auto real = [](QLineEdit* e, long double lo, long double hi, long double& v) {
    if (CheckTypedReal(Typed(e), lo, hi, v)) return true;
    e->setFocus();
    return false;
  };
  // Serves as a limit for the angle, which is practically unbounded.
  constexpr long double kAny = 1e30L;
  // The chain stops at the first refused field, so one press of OK brings up one message and the
  // locals after that field stay unset; the return keeps them from being read. The centre distance
  // may differ from the nominal one by one module: with a = 100 and mn = 2 the range is 98 to 102.
  if (!integer(Edit_evolventenpunkte, 1, 256, points) ||
      !integer(Edit_huellkurven_hohlrad, 1, 20000, internal) ||
      !integer(Edit_huellkurven_stirnrad, 1, 20000, external) ||
      !integer(Edit_aufloesung, 2, 200, resolution) || !real(Edit_xee1, -3, 3, xee1) ||
      !real(Edit_xee2, -3, 3, xee2) || !real(Edit_xeh1, -3, 3, xeh1) ||
      !real(Edit_xeh2, -3, 3, xeh2) || !real(Edit_a, aNom - mn, aNom + mn, a) ||
      !real(Edit_drehwinkel, -kAny, kAny, angle))
    return false;
  TGearGraphicsSettings& s = GearGraphicsSettings;
  TCadDrawingData& cad = CadDrawingData;
  s.DrawRootFillet = CheckBox_fussausrundung_zeichnen->isChecked();
  CadOutputState.PolylineOption = CheckBox_polylinie->isChecked();
  s.InvolutePoints = points;
  s.EnvelopesInternal = internal;
  s.EnvelopesExternal = external;
  s.FilletResolution = resolution;
  cad.xee[1] = xee1;
  cad.xee[2] = xee2;
  cad.xeh[1] = xeh1;
  cad.xeh[2] = xeh2;
  cad.CadCentreDistance = a;
  // The box stands for mode 2, the value FillDrawingSettings tests; unchecked stores 1, not 0.
  s.DrawingMode = CheckBox_durchmesser->isChecked() ? 2 : 1;
  cad.ToothAngleW1 = angle;
  return true;
}

// The flag is cleared before the fields are checked. A refused field returns without accept, which
// keeps the dialog open for correction.
void TForm_vyr1conf::Button_okClick() {
  RunFlags.AbortFlag = 0;
  if (!ReadDrawingSettings()) return;
  accept();
}

void TForm_vyr1conf::Button_cancelClick() { reject(); }

// QDialog calls this virtual method for Esc and for closing the window as well, so setting the
// flag here covers those ways out together with the Cancel button.
void TForm_vyr1conf::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

// The mean values must be calculated before FillDrawingSettings, which reads them from the shared
// data. The fill reloads the remaining fields too, so typed entries not yet stored by OK are lost.
void TForm_vyr1conf::Button_resetClick() {
  CalcCadMeanValues();
  ComboBox_xee->setCurrentIndex(0);
  ComboBox_xeh->setCurrentIndex(0);
  ComboBox_a->setCurrentIndex(0);
  for (QLineEdit* e : {Edit_xee1, Edit_xee2, Edit_xeh1, Edit_xeh2, Edit_a}) e->setEnabled(true);
  FillDrawingSettings();
}

void TForm_vyr1conf::Button_helpClick() {
  CallDialogHelp(3500, 1);
  // Cleared after the help returns, so that whatever the help left in the flag does not count as
  // cancelling the form.
  RunFlags.AbortFlag = 0;
}

void TForm_vyr1conf::CheckBox_fussausrundung_zeichnenClick() {
  Edit_aufloesung->setEnabled(CheckBox_fussausrundung_zeichnen->isChecked());
}

namespace {

// The first entry frees both edits of the row; a variant fills them and locks them.
void VariantChosen(int index, QLineEdit* gear1, QLineEdit* gear2) {
  // An index of -1, Qt's value for no selection, counts as free too. Going back to the free entry
  // keeps the variant's numbers in the edits as a starting point for typing.
  const bool free = index <= 0;
  gear1->setEnabled(free);
  gear2->setEnabled(free);
  if (free) return;
  // Both gears get the same variant, each with its own shift: index 2 writes xemaxq[1] into the
  // first edit and xemaxq[2] into the second.
  gear1->setText(L1(FmtReal6(BacklashVariantShift(1, index))));
  gear2->setText(L1(FmtReal6(BacklashVariantShift(2, index))));
}

}  // namespace

void TForm_vyr1conf::ComboBox_xeeChange(int index) { VariantChosen(index, Edit_xee1, Edit_xee2); }
void TForm_vyr1conf::ComboBox_xehChange(int index) { VariantChosen(index, Edit_xeh1, Edit_xeh2); }

// Index 0 unlocks the edit and leaves its text alone. Both deviations are added with their own
// sign: a = 100 with Aae = 0.05 and Aai = -0.05 gives 100.05 for index 2 and 99.95 for index 3.
void TForm_vyr1conf::ComboBox_aChange(int index) {
  Edit_a->setEnabled(index <= 0);
  const long double a = GearPairInput.a;
  if (index == 1) Edit_a->setText(L1(FmtRealD(3, a)));
  if (index == 2) Edit_a->setText(L1(FmtRealD(3, a + GearPairInput.Aae)));
  if (index == 3) Edit_a->setText(L1(FmtRealD(3, a + GearPairInput.Aai)));
}
