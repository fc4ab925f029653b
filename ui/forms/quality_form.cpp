/*
 * Edits the quality, tooth thickness deviations and machining allowance of both gears and the
 * deviations of their centre distance. Load() brings GearInput and GearPairInput into the
 * controls, Update() derives deviations from the chosen tolerance fields, and Store() writes the
 * inputs back before a recalculation. While loading_ is set, list changes made by the code do not
 * trigger Update(), so the code calls it once afterwards where needed. Button_aClick() goes
 * further and turns a new centre distance into profile shifts and deviations.
 */
#include "ui/forms/quality_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "base/forms/edit_binding.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/shown_choice.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/tolerance_tables.h"
#include "report/forms/form_help.h"

namespace {

// Index after the ten series 21 to 30; it has to move if BuildGear() changes that list.
constexpr int kManualTolerance = 10;  // "..." of the tolerance lists
// Index after the eight entries js4 to js11.
constexpr int kManualAllowance = 8;   // "..." of the centre-distance list

QComboBox* List(QWidget* parent, int x, int y, const std::vector<std::string>& items) {
  auto* c = new QComboBox(parent);
  c->setGeometry(x, y, 70, 24);
  for (const std::string& item : items) c->addItem(L1(item));
  return c;
}

void Hint(QWidget* w, std::uint16_t help_number) {
  if (HelpState.HelpLevel > 0) w->setToolTip(L1(ReportFormHint(help_number)));
}

// A stored value 1..n selects its item; anything else the nearest one.
void Select(QComboBox* c, long long value) {
  // In a list of 11 items a stored 0 gives -1 and selects index 0, while 15 gives 14 and selects
  // index 10. The list must already hold items, or the upper bound falls below the lower.
  ShowChoice(c, static_cast<int>(std::clamp<long long>(value - 1, 0, c->count() - 1)));
}

// Only an item chosen is stored: a value the nearest item stands for stays as it is.
template <class T>
void StoreIndex(const QComboBox* c, T& field) {
  if (ChoiceMade(c)) field = static_cast<T>(c->currentIndex() + 1);
}

std::vector<std::string> Numbers(int from, int to, std::string_view prefix = {}) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back(std::string(prefix) + IntStr(n));
  return out;
}

}  // namespace

TForm_qual::TForm_qual(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_qual");
  setWindowTitle(L1("Qualität"_l1));
  resize(720, 420);

  GroupBox1 = new QGroupBox(L1(" Rad 1 "), this);
  GroupBox1->setGeometry(10, 10, 345, 290);
  GroupBox2 = new QGroupBox(L1(" Rad 2 "), this);
  GroupBox2->setGeometry(365, 10, 345, 290);
  BuildGear(GroupBox1, 1);
  BuildGear(GroupBox2, 2);

  std::vector<std::string> fields = Numbers(4, 11, "js");
  fields.push_back("...");
  Label_Aa = FormLabel(this, "", 10, 312);
  Label_Aa->setMinimumWidth(220);
  ComboBox_Aa = List(this, 240, 312, fields);
  Edit_Aae = FormEdit(this, 320, 312, 70);
  Edit_Aai = FormEdit(this, 400, 312, 70);
  FormLabel(this, "mm", 475, 312);
  Button_hbtolfeld = FormButton(this, "Hilfebild &Toleranzfeld", 510, 312, 200);
  Button_a = FormButton(this, "Analyse  Asn = f (a)", 10, 345, 200);
  Button_2gleich1 = FormButton(this, "Rad 2 = Rad 1", 220, 345, 130);
  Button_1gleich2 = FormButton(this, "Rad 1 = Rad 2", 360, 345, 130);
  Button_hbq = FormButton(this, "Hilfe&bild q", 510, 345, 200);
  Button_ok = FormButton(this, "OK", 10, 385, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, 385, 90);
  Button_help = FormButton(this, "&Hilfe", 620, 385, 90);
  Button_ok->setDefault(true);
  Hint(ComboBox_Aa, 5060);
  Hint(Label_Aa, 5060);
  Hint(Edit_Aae, 5070);
  Hint(Edit_Aai, 5070);
  Hint(Button_a, 5040);
  CenterOnMainForm(this);

  // The quality lists are left out because Update() does not use them.
  for (QComboBox* c : {ComboBox_tol1, ComboBox_tol2, ComboBox_asn1, ComboBox_asn2, ComboBox_Aa})
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      if (!loading_) Update();
    });
  connect(Button_ok, &QPushButton::clicked, this, [this] {
    RunFlags.AbortFlag = 0;
    Store();
    CalculateAll();
    accept();
  });
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_qual::reject);
  connect(Button_help, &QPushButton::clicked, this, [] { CallDialogHelp(3500, 1); });
  connect(Button_2gleich1, &QPushButton::clicked, this, [this] { Copy(1, 2); });
  connect(Button_1gleich2, &QPushButton::clicked, this, [this] { Copy(2, 1); });
  connect(Button_hbq, &QPushButton::clicked, this, [this] { ShowPicture(5250); });
  connect(Button_hbtolfeld, &QPushButton::clicked, this, [this] { ShowPicture(5220); });
  connect(Button_a, &QPushButton::clicked, this, &TForm_qual::Button_aClick);

  // Load() suppresses the list signals, so Update() has to be called for the enabling and the
  // derived deviations.
  Load();
  Update();
}

void TForm_qual::BuildGear(QGroupBox* box, int i) {
  std::vector<std::string> series = Numbers(21, 30);
  series.push_back("...");
  std::vector<std::string> letters;
  for (int s = 1; s <= 11; ++s) letters.emplace_back(AsneSeriesLetter(s));

  Hint(FormLabel(box, "Verzahnungsqualität"_l1, 10, 20), 5210);
  auto* qual = List(box, 260, 20, Numbers(1, 12));
  Hint(qual, 5210);
  Hint(FormLabel(box, "Zahndickentoleranz Tsn (DIN 3967)"_l1, 10, 50), 5220);
  auto* tol = List(box, 260, 50, series);
  Hint(tol, 5220);
  auto* asn_label = FormLabel(box, "Zahndickenabmaß Asne (DIN 3967)"_l1, 10, 80);
  Hint(asn_label, 5230);
  auto* asn = List(box, 260, 80, letters);
  Hint(asn, 5230);
  Hint(FormLabel(box, "Asne", 10, 110), 5240);
  auto* asne = FormEdit(box, 90, 110, 70);
  FormLabel(box, "mm", 165, 110);
  Hint(FormLabel(box, "Asni", 10, 140), 5240);
  auto* asni = FormEdit(box, 90, 140, 70);
  FormLabel(box, "mm", 165, 140);
  Hint(FormLabel(box, "Bearbeitungszugabe q", 10, 170), 5250);
  auto* q = FormEdit(box, 160, 170, 65);
  FormLabel(box, "+", 230, 170);
  auto* aq = FormEdit(box, 242, 170, 60);
  FormLabel(box, "mm", 307, 170);
  Hint(FormLabel(box, "Zahnkorrektur", 10, 200), 5880);
  auto* korr = FormEdit(box, 10, 225, 325);
  korr->setMaxLength(60);
  auto* d = FormLabel(box, "", 10, 255);
  d->setMinimumWidth(200);

  if (i == 1) {
    ComboBox_qual1 = qual, ComboBox_tol1 = tol, ComboBox_asn1 = asn, Label_asn1 = asn_label;
    Edit_asne1 = asne, Edit_asni1 = asni, Edit_q1 = q, Edit_Aq1 = aq, Edit_zahnkorr1 = korr;
    Label_d1 = d;
  } else {
    ComboBox_qual2 = qual, ComboBox_tol2 = tol, ComboBox_asn2 = asn, Label_asn2 = asn_label;
    Edit_asne2 = asne, Edit_asni2 = asni, Edit_q2 = q, Edit_aq2 = aq, Edit_zahnkorr2 = korr;
    Label_d2 = d;
  }
}

// Filled by position: several members share a type, so a swapped pair would compile and tie a
// field to the wrong value. Any i other than 1 means gear 2.
TForm_qual::Gear TForm_qual::G(int i) const {
  if (i == 1)
    return {ComboBox_qual1, ComboBox_tol1, ComboBox_asn1, Label_asn1, Label_d1,
            Edit_asne1,     Edit_asni1,    Edit_q1,       Edit_Aq1,   Edit_zahnkorr1};
  return {ComboBox_qual2, ComboBox_tol2, ComboBox_asn2, Label_asn2, Label_d2,
          Edit_asne2,     Edit_asni2,    Edit_q2,       Edit_aq2,   Edit_zahnkorr2};
}

std::vector<EditBinding> TForm_qual::EditBindings() {
  std::vector<EditBinding> table;
  for (int i = 1; i <= 2; ++i) {
    const Gear g = G(i);
    // A reference to the entry in the shared GearInput, so the lambdas that capture it stay valid
    // after this loop and function have ended.
    auto& correction = GearInput.ToothCorrection[i];
    table.insert(table.end(),
                 {RealEdit(g.asne, GearInput.Asne[i]), RealEdit(g.asni, GearInput.Asni[i]),
                  RealEdit(g.q, GearInput.q[i]), RealEdit(g.aq, GearInput.Aq[i]),
                  // Kept in the DOS code page of the project file, cut to its 60 characters.
                  {g.korr, [&correction] { return L1(DosToAnsi(correction.str())); },
                   [&correction](const QString& text) {
                     correction = AnsiToDos(L1Bytes(text));
                   }}});
  }
  table.push_back(RealEdit(Edit_Aae, GearPairInput.Aae));
  table.push_back(RealEdit(Edit_Aai, GearPairInput.Aai));
  return table;
}

void TForm_qual::Load() {
  loading_ = true;
  for (int i = 1; i <= 2; ++i) {
    const Gear g = G(i);
    Select(g.qual, GearInput.Quality[i]);
    Select(g.tol, GearInput.TsnSeries[i]);
    Select(g.asn, GearInput.AsneSeries[i]);
    g.d->setText(L1("(d = " + FmtReal(GearResults.d[i]) + ")"));
  }
  Select(ComboBox_Aa, GearPairInput.AaField);
  FillEdits(EditBindings());
  Label_Aa->setText(L1("Achsabstand a = " + FmtReal(GearPairInput.a)));
  loading_ = false;
}

// With "..." chosen the deviations are typed by hand and left alone here; otherwise they are
// locked and recomputed from the tables, which replaces what the fields showed.
void TForm_qual::Update() {
  for (int i = 1; i <= 2; ++i) {
    const Gear g = G(i);
    const int t = g.tol->currentIndex();
    const bool manual = t == kManualTolerance;
    g.asn->setVisible(!manual);
    g.asn_label->setVisible(!manual);
    g.asne->setEnabled(manual);
    g.asni->setEnabled(manual);
    if (manual) continue;
    const Real d = GearResults.d[i];
    // List indices count from 0 and the table numbers from 1.
    const Real u = Din3967UpperDeviation(static_cast<std::uint16_t>(g.asn->currentIndex() + 1), d);
    const Real tol = Din3967Tolerance(static_cast<std::uint16_t>(t + 1), d);
    // The tables' thousandths of a millimetre become millimetres, and both deviations are negated:
    // u = 70 and tol = 50 show -0.07 and -0.12.
    ShowReal(g.asne, -u / 1000);
    ShowReal(g.asni, -(u + tol) / 1000);
  }
  const int j = ComboBox_Aa->currentIndex();
  const bool manual = j == kManualAllowance;
  Edit_Aae->setEnabled(manual);
  Edit_Aai->setEnabled(manual);
  if (manual) return;
  const Real tol = IsoTolerance(static_cast<std::uint16_t>(j + 1), GearPairInput.a);
  // Half the tolerance to each side, in millimetres: 54 gives +0.027 and -0.027.
  ShowReal(Edit_Aae, tol / 2000);
  ShowReal(Edit_Aai, -tol / 2000);
}

void TForm_qual::Store() {
  for (int i = 1; i <= 2; ++i) {
    const Gear g = G(i);
    StoreIndex(g.qual, GearInput.Quality[i]);
    StoreIndex(g.tol, GearInput.TsnSeries[i]);
    StoreIndex(g.asn, GearInput.AsneSeries[i]);
  }
  StoreIndex(ComboBox_Aa, GearPairInput.AaField);
  StoreEdits(EditBindings());
}

// Texts as typed, not values: unsaved typing is copied too.
void TForm_qual::Copy(int from, int to) {
  const Gear f = G(from);
  const Gear t = G(to);
  // Holds back an Update() per list change; the single one at the end then recomputes the target
  // gear's deviations from its own diameter, so copied Asne and Asni remain only under "...".
  loading_ = true;
  const std::pair<QComboBox*, QComboBox*> lists[] = {
      {f.qual, t.qual}, {f.tol, t.tol}, {f.asn, t.asn}};
  for (auto [src, dst] : lists) dst->setCurrentIndex(src->currentIndex());
  const std::pair<QLineEdit*, QLineEdit*> edits[] = {
      {f.asne, t.asne}, {f.asni, t.asni}, {f.q, t.q}, {f.aq, t.aq}, {f.korr, t.korr}};
  for (auto [src, dst] : edits) dst->setText(src->text());
  loading_ = false;
  Update();
}

void TForm_qual::ShowPicture(std::uint16_t help_number) {
  // The form is brought to the front again after the help, and a flag the help left must not read
  // as a cancel.
  CallDialogHelp(help_number, 2);
  raise();
  activateWindow();
  RunFlags.AbortFlag = 0;
}

void TForm_qual::Button_aClick() {
  // Both gears go to "..." first, otherwise Update() would replace the deviations computed below
  // with table values at the next list change.
  loading_ = true;
  ComboBox_tol1->setCurrentIndex(kManualTolerance);
  ComboBox_tol2->setCurrentIndex(kManualTolerance);
  loading_ = false;
  Update();
  // Writes the form into the data, so the analysis starts from what is shown, typing included.
  Store();
  TipInputMode[1] = 3;
  TipInputMode[2] = 3;
  CalculateAll();
  // Copies, because the calculations below may write new results, while the limits found for the
  // old centre distance are still needed.
  const PerGear<Real> xemin = GearResults.xemin;
  const PerGear<Real> xemax = GearResults.xemax;

  InputExtended("Achsabstand a ", GearPairInput.a, -1000000, 1000000);
  if (RunFlags.AbortFlag) return;

  // Must be read before CalcWorkingPressureAngle(), which puts the sum for the new centre distance
  // in its place.
  const Real old_sum = GearPairResults.xSum;
  // Without a sum for the new centre distance the shifts and deviations stay; the
  // recalculation below lists why.
  if (CalcWorkingPressureAngle() && !RunFlags.CalcErrorFlag) {
    // Each gear takes half the change: a sum going from 0.5 to 0.7 adds 0.1 to both shifts.
    const Real step = (GearPairResults.xSum - old_sum) / 2;
    // Turns a difference in profile shift into a thickness deviation: mn = 2 and an angle of 20
    // degrees give about 1.456, so a limit 0.1 below x means about -0.146.
    const Real k = 2 * GearPairInput.mn * std::tan(GearPairResults.alphaRad);
    for (int i = 1; i <= 2; ++i) {
      // Moved first, so that the deviations are measured from the new shift; the limits xemin and
      // xemax themselves stay where they were.
      GearInput.x[i] += step;
      GearInput.Asni[i] = k * (xemin[i] - GearInput.x[i]);
      GearInput.Asne[i] = k * (xemax[i] - GearInput.x[i]);
    }
  }
  CalculateAll();
  Load();
}

void TForm_qual::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}
