#include "ui/forms/geometry_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/explain.h"
#include "base/forms/edit_binding.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/shown_choice.h"
#include "base/help_picture_list.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "calc/drawing_values.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/tolerance_tables.h"
#include "calc/tooth_geometry.h"
#include "report/forms/form_help.h"
#include "ui/online_geometry.h"
#include "ui/refused_input.h"

namespace {

// Columns: captions, the edits of gear 1 and 2, units, proposal buttons.
constexpr int kCol1 = 230, kCol2 = 345, kUnit = 445, kButtons = 485, kEditW = 95;

QLineEdit* Edit(QWidget* parent, int x, int y, int w = kEditW) { return FormEdit(parent, x, y, w); }

void Hint(QWidget* w, std::uint16_t help_number) { w->setToolTip(L1(ReportFormHint(help_number))); }

void Show(QLineEdit* e, const std::string& text) { e->setText(L1(text)); }
// A value the data already holds: the field counts as not edited.
void ShowStored(QLineEdit* e, const std::string& text) { ShowDatum(e, L1(text)); }

void ClearFlags() {
  RunFlags.AbortFlag = 0;
  RunFlags.CalcErrorFlag = 0;
}

int Mate(int i) { return i == 1 ? 2 : 1; }

// The tip diameter, shortening and clearance of gear i that follow from one of them.
long double TipDiameterOfClearance(int i, long double c) {
  return 2 * (GearPairInput.a - c) - GearResults.df[Mate(i)];
}
long double ShorteningOfDiameter(int i, long double da) { return (GearResults.da0[i] - da) / 2; }
long double ClearanceOfDiameter(int i, long double da) {
  return GearPairInput.a - (da + GearResults.df[Mate(i)]) / 2;
}

}  // namespace

TForm_vyr1geo::TForm_vyr1geo(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_vyr1geo");
  setWindowTitle(L1(DosToAnsi(ProgramIdentity.ProgramName.str()) + " " + "Abmessungen"));
  resize(800, 510);

  Label_rad1 = FormLabel(this, "Rad 1", kCol1, 6);
  Label_rad2 = FormLabel(this, "Rad 2", kCol2, 6);

  // Caption, edits of gear 1 (and 2) and unit, one row each from y = 35.
  struct Row {
    std::string_view caption;
    QLabel** label;
    QLineEdit** edit1;
    QLineEdit** edit2;
    std::string_view unit;
  };
  const Row rows[] = {
      {"Eingriffswinkel alpha", &Label_alpha, &Edit_alpha, nullptr, "°"_l1},
      {"Schrägungswinkel beta"_l1, &Label_beta, &Edit_beta, nullptr, "°"_l1},
      {"Normalmodul mn", &Label_mn, &Edit_mn, nullptr, "mm"},
      {"Zähnezahl z"_l1, &Label_z, &Edit_z1, &Edit_z2, ""},
      {"Zahnbreite b eff.", &Label_b0, &Edit_b0, nullptr, "mm"},
      {"Zahnbreite b", &Label_b, &Edit_b1, &Edit_b2, "mm"},
      {"Achsabstand a", &Label_a, &Edit_a, nullptr, "mm"},
      {"Profilverschiebungsfaktor x", &Label_x, &Edit_x1, &Edit_x2, ""},
  };
  int y = 35;
  for (const Row& r : rows) {
    *r.label = FormLabel(this, r.caption, 10, y);
    *r.edit1 = Edit(this, kCol1, y);
    if (r.edit2) *r.edit2 = Edit(this, kCol2, y);
    if (!r.unit.empty()) FormLabel(this, r.unit, kUnit, y);
    y += 30;
  }
  Button_alpha = FormButton(this, "<", kButtons, 35, 30);
  SpinButton_mn = new QWidget(this);
  SpinButton_mn->setGeometry(kCol1 + kEditW + 1, 95, 16, 24);
  SpinButton_mn_up = new QToolButton(SpinButton_mn);
  SpinButton_mn_up->setArrowType(Qt::UpArrow);
  SpinButton_mn_up->setGeometry(0, 0, 16, 12);
  SpinButton_mn_down = new QToolButton(SpinButton_mn);
  SpinButton_mn_down->setArrowType(Qt::DownArrow);
  SpinButton_mn_down->setGeometry(0, 12, 16, 12);
  Edit_pitch = Edit(this, kButtons, 95, 80);
  FormLabel(this, "1/in", kButtons + 85, 95);
  Button_b0 = FormButton(this, "<", kButtons, 155, 30);
  Button_b12 = FormButton(this, "<", kButtons, 185, 30);
  Button_a0 = FormButton(this, "< x0", kButtons, 215, 60);
  Button_x05 = FormButton(this, "< x05", kButtons, 245, 60);
  Button_xgleit = FormButton(this, "x opt. sliding", kButtons + 65, 245, 115);
  Button_xbiege = FormButton(this, "x opt. stress", kButtons + 185, 245, 115);
  Button_x1min = FormButton(this, "x1 min", kCol1, 275, kEditW);
  Button_x2min = FormButton(this, "x2 min", kCol2, 275, kEditW);
  Button_x1x2 = FormButton(this, "x1<->x2", kButtons, 275, 80);

  Label_flankricht = FormLabel(this, "Flankenrichtung Rad 1", 10, 310);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setGeometry(kCol1, 310, 2 * kEditW + 20, 24);
  for (std::string_view text : {"rechtssteigend"_cp437, "linkssteigend"_cp437, "frei"_cp437})
    ComboBox1->addItem(L1(DosToAnsi(text)));

  // Per gear: the choice of the given tip value beside its three edits.
  for (int i = 1; i <= 2; ++i) {
    auto* frame = new QGroupBox(this);
    frame->setGeometry(10 + 395 * (i - 1), 345, 385, 115);
    auto* group = new QGroupBox(L1(i == 1 ? "Kopfkürzung 1"_l1 : "Kopfkürzung 2"_l1), frame);
    group->setGeometry(8, 6, 140, 102);
    auto* items = new QButtonGroup(this);
    const std::string n = std::to_string(i);
    const std::string captions[] = {"c" + n, "kmn" + n, "da" + n};
    QLineEdit* edits[3];
    for (int k = 0; k < 3; ++k) {
      auto* r = new QRadioButton(L1(captions[k]), group);
      r->setGeometry(12, 22 + 26 * k, 110, 22);
      items->addButton(r, k);
      edits[k] = Edit(frame, 160, 26 + 26 * k);
      FormLabel(frame, "mm", 260, 26 + 26 * k);
    }
    auto* proposal = FormButton(frame, "<", 300, 26, 30);
    if (i == 1) {
      GroupBox1 = frame, RadioGroup1 = group, RadioGroup1_items = items;
      Edit_c1 = edits[0], Edit_kmn1 = edits[1], Edit_da1 = edits[2], Button_c1 = proposal;
    } else {
      GroupBox2 = frame, RadioGroup2 = group, RadioGroup2_items = items;
      Edit_c2 = edits[0], Edit_kmn2 = edits[1], Edit_da2 = edits[2], Button_c2 = proposal;
    }
  }

  Button_ok = FormButton(this, "OK", 10, 475, 80);
  Button_cancel = FormButton(this, "Abbrechen", 95, 475, 90);
  Button_help = FormButton(this, "&Hilfetext", 190, 475, 90);
  Button_hilfebild = FormButton(this, "Hilfe&bild", 285, 475, 90);
  Button_helpc = FormButton(this, "Hilfebild &c, kmn, da", 380, 475, 160);
  Button_online = FormButton(this, "Online", 545, 475, 80);
  Button_rechnen = FormButton(this, "Calc", 630, 475, 80);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  for (int i = 1; i <= 2; ++i) SelectTipItem(i, 0);

  const std::pair<QWidget*, std::uint16_t> hints[] = {
      {Label_alpha, 5080},      {Label_beta, 5090},    {Label_mn, 5100},     {Label_z, 5120},
      {Label_b0, 5130},         {Label_b, 5135},       {Label_a, 5140},      {Label_x, 9040},
      {Label_flankricht, 8250}, {Edit_c1, 5160},       {Edit_c2, 5160},      {GroupBox1, 5160},
      {GroupBox2, 5160},        {Edit_kmn1, 5170},     {Edit_kmn2, 5170},    {Edit_da1, 5180},
      {Edit_da2, 5180},         {Button_xgleit, 5190}, {Button_xbiege, 5195}};
  for (const auto& [widget, number] : hints) Hint(widget, number);

  // Entering and leaving the fields that recalculate: by focus; leaving one recalculates
  // only when its text was edited, so moving through the form changes nothing.
  for (QLineEdit* e : {Edit_a, Edit_x1, Edit_x2, Edit_c1, Edit_c2, Edit_kmn1, Edit_kmn2, Edit_da1,
                       Edit_da2, Edit_pitch})
    e->installEventFilter(this);
  // Connected before the fill, so that the pitch follows the module shown.
  connect(Edit_mn, &QLineEdit::textChanged, this, [this] { Edit_mnChange(); });
  for (int i = 1; i <= 2; ++i)
    connect(TipItems(i), &QButtonGroup::idClicked, this, [this, i] { RadioGroupClick(i); });

  connect(Button_alpha, &QPushButton::clicked, this, [this] { Edit_alpha->setText("20"); });
  connect(SpinButton_mn_up, &QToolButton::clicked, this, [this] { SpinButton_mnClick(1); });
  connect(SpinButton_mn_down, &QToolButton::clicked, this, [this] { SpinButton_mnClick(-1); });
  connect(Button_b0, &QPushButton::clicked, this,
          [this] { Show(Edit_b0, FmtReal(15 * TypedReal(Edit_mn))); });
  connect(Button_b12, &QPushButton::clicked, this, [this] {
    Edit_b1->setText(Edit_b0->text());
    Edit_b2->setText(Edit_b0->text());
  });
  connect(Button_a0, &QPushButton::clicked, this, &TForm_vyr1geo::Button_a0Click);
  connect(Button_x05, &QPushButton::clicked, this, &TForm_vyr1geo::Button_x05Click);
  connect(Button_x1min, &QPushButton::clicked, this, [this] { Button_xminClick(1); });
  connect(Button_x2min, &QPushButton::clicked, this, [this] { Button_xminClick(2); });
  connect(Button_xbiege, &QPushButton::clicked, this, &TForm_vyr1geo::Button_xbiegeClick);
  connect(Button_xgleit, &QPushButton::clicked, this, &TForm_vyr1geo::Button_xgleitClick);
  connect(Button_x1x2, &QPushButton::clicked, this, &TForm_vyr1geo::Button_x1x2Click);
  connect(Button_c1, &QPushButton::clicked, this, [this] { Button_cClick(1); });
  connect(Button_c2, &QPushButton::clicked, this, [this] { Button_cClick(2); });
  connect(Button_rechnen, &QPushButton::clicked, this, &TForm_vyr1geo::Button_rechnenClick);
  connect(Button_online, &QPushButton::clicked, this, &TForm_vyr1geo::Button_onlineClick);
  connect(Button_help, &QPushButton::clicked, this, [] {
    CallDialogHelp(3500, 1);
    RunFlags.AbortFlag = 0;
  });
  connect(Button_hilfebild, &QPushButton::clicked, this, &TForm_vyr1geo::Button_hilfebildClick);
  connect(Button_helpc, &QPushButton::clicked, this, &TForm_vyr1geo::Button_helpcClick);
  connect(Button_ok, &QPushButton::clicked, this, &TForm_vyr1geo::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_vyr1geo::reject);

  FillGeometryForm();
}

// ---- Fields and data -------------------------------------------------------------------

std::vector<EditBinding> TForm_vyr1geo::EditBindings() {
  const RealFormat da_format = [](long double x) { return FmtRealD(3, x); };
  return {RealEdit(Edit_alpha, GearPairInput.alpha_n, FmtReal6),
          RealEdit(Edit_beta, GearPairInput.beta, FmtReal6),
          RealEdit(Edit_mn, GearPairInput.mn, FmtReal6),
          IntEdit(Edit_z1, GearInput.z[1]),
          IntEdit(Edit_z2, GearInput.z[2]),
          RealEdit(Edit_b0, GearPairInput.b),
          RealEdit(Edit_b1, GearInput.b[1]),
          RealEdit(Edit_b2, GearInput.b[2]),
          RealEdit(Edit_a, GearPairInput.a, FmtReal6),
          RealEdit(Edit_x1, GearInput.x[1], FmtReal6),
          RealEdit(Edit_x2, GearInput.x[2], FmtReal6),
          RealEdit(Edit_c1, GearInput.c[1], FmtReal6),
          RealEdit(Edit_kmn1, GearInput.kmn[1], FmtReal6),
          RealEdit(Edit_da1, GearInput.da[1], da_format),
          RealEdit(Edit_c2, GearInput.c[2], FmtReal6),
          RealEdit(Edit_kmn2, GearInput.kmn[2], FmtReal6),
          RealEdit(Edit_da2, GearInput.da[2], da_format)};
}

void TForm_vyr1geo::FillGeometryForm() {
  ShowChoice(ComboBox1, ClampInt(0, 2, HelixDirection[1] - 1));
  for (int i = 1; i <= 2; ++i) {
    ShowChoice(TipItems(i), ClampInt(0, 2, TipInputMode[i] - 1));
    RadioGroupClick(i);
  }
  FillEdits(EditBindings());
}

// A choice is stored only when made: a value the nearest item stands for stays.
void TForm_vyr1geo::ReadGeometryForm() {
  if (ChoiceMade(ComboBox1))
    HelixDirection[1] = static_cast<std::uint16_t>(ComboBox1->currentIndex() + 1);
  for (int i = 1; i <= 2; ++i)
    if (ChoiceMade(TipItems(i)))
      TipInputMode[i] = static_cast<std::uint16_t>(TipItems(i)->checkedId() + 1);
  StoreEdits(EditBindings());
}

// A choice set by code enables its edit as a click does.
void TForm_vyr1geo::SelectTipItem(int i, int item) {
  TipItems(i)->button(item)->setChecked(true);
  RadioGroupClick(i);
}

void TForm_vyr1geo::RadioGroupClick(int i) {
  const int item = TipItems(i)->checkedId();
  Edit_c(i)->setEnabled(item == 0);
  Edit_kmn(i)->setEnabled(item == 1);
  Edit_da(i)->setEnabled(item == 2);
}

// ---- Entering and leaving fields -----------------------------------------------------

// Only a move of the focus inside the form enters or leaves a field: not another window
// coming to the front (help, the form's own close) nor a popup.
bool TForm_vyr1geo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !in_exit_) {
      if (event->type() == QEvent::FocusIn)
        FieldEnter(watched);
      else
        FieldExit(watched);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm_vyr1geo::FieldEnter(QObject* field) {
  if (field == Edit_a || field == Edit_x1) Edit_x2->setEnabled(false);
  if (field == Edit_x2) Edit_a->setEnabled(false);
}

void TForm_vyr1geo::FieldExit(QObject* field) {
  auto* edit = static_cast<QLineEdit*>(field);
  if (!TextEdited(edit)) {
    // Only what entering the field did is undone.
    if (field == Edit_a || field == Edit_x1) Edit_x2->setEnabled(true);
    if (field == Edit_x2) Edit_a->setEnabled(true);
    return;
  }
  in_exit_ = true;
  if (field == Edit_a || field == Edit_x1) Edit_aExit();
  if (field == Edit_x2) Edit_x2Exit();
  for (int i = 1; i <= 2; ++i) {
    if (field == Edit_c(i)) TipFieldExit(i, 0);
    if (field == Edit_kmn(i)) TipFieldExit(i, 1);
    if (field == Edit_da(i)) TipFieldExit(i, 2);
  }
  if (field == Edit_pitch) Edit_pitchExit();
  // Its value is taken: leaving it again without typing recalculates nothing.
  MarkShown(edit);
  in_exit_ = false;
}

// The centre distance fixes the profile-shift sum; gear 2 takes what gear 1 leaves. When
// no sum follows from the centre distance, x2 stays as typed.
void TForm_vyr1geo::Edit_aExit() {
  Edit_x2->setEnabled(true);
  ClearFlags();
  ReadGeometryForm();
  Unit0();
  if (CalcWorkingPressureAngle()) GearInput.x[2] = GearPairResults.xSum - GearInput.x[1];
  FillGeometryForm();
}

// The profile shifts fix the centre distance (also after "< x05").
void TForm_vyr1geo::Edit_x2Exit() {
  ClearFlags();
  ReadGeometryForm();
  Unit0();
  Unit1();
  FillGeometryForm();
  Edit_a->setEnabled(true);
}

// The steps a tip value depends on. False when they failed: then nothing is derived, as
// the results belong to the values before (also when only the input checks failed). The
// main geometry derives the tip values from the diameter, so the exits take the typed
// value from the field.
bool TForm_vyr1geo::TipStepsRan() {
  ClearFlags();
  ReadGeometryForm();
  Unit0();
  Unit1();
  if (RunFlags.AbortFlag || RunFlags.CalcErrorFlag) return false;
  Unit2();
  return true;
}

// Leaving the tip value of gear i that is given (0 clearance, 1 shortening, 2 diameter)
// derives and shows the other two.
void TForm_vyr1geo::TipFieldExit(int i, int given) {
  if (!TipStepsRan()) return;
  Real& c = GearInput.c[i];
  Real& kmn = GearInput.kmn[i];
  Real& da = GearInput.da[i];
  if (given == 0) {
    c = TypedReal(Edit_c(i));
    da = TipDiameterOfClearance(i, c);
  } else if (given == 1) {
    kmn = TypedReal(Edit_kmn(i));
    da = GearResults.da0[i] - 2 * kmn;
  } else {
    da = TypedReal(Edit_da(i));
  }
  if (given != 0) c = ClearanceOfDiameter(i, da);
  if (given != 1) kmn = ShorteningOfDiameter(i, da);
  if (given != 0) ShowStored(Edit_c(i), FmtReal6(c));
  if (given != 1) ShowStored(Edit_kmn(i), FmtReal6(kmn));
  if (given != 2) ShowStored(Edit_da(i), FmtRealD(3, da));
}

void TForm_vyr1geo::Edit_pitchExit() {
  const long double pitch = TypedReal(Edit_pitch);
  if (pitch != 0) Show(Edit_mn, FmtReal6(25.4L / pitch));
}

void TForm_vyr1geo::Edit_mnChange() {
  const long double mn = TypedReal(Edit_mn);
  if (mn != 0) ShowStored(Edit_pitch, FmtReal(25.4L / mn));
}

// ---- Proposals -------------------------------------------------------------------------

void TForm_vyr1geo::SpinButton_mnClick(std::int32_t mode) {
  // A failed field exit may have left AbortFlag set, under which the series gives 0.
  RunFlags.AbortFlag = 0;
  Show(Edit_mn, FmtReal(NextStandardModule(mode, TypedReal(Edit_mn))));
}

void TForm_vyr1geo::Button_a0Click() {
  const long double z_sum = static_cast<long double>(TypedInt(Edit_z1)) + TypedInt(Edit_z2);
  Show(Edit_a,
       FmtReal6(z_sum * (TypedReal(Edit_mn) / 2) / std::cos(DegreeToRad(TypedReal(Edit_beta)))));
  Edit_x1->setText("0");
  Edit_x2->setText("0");
}

void TForm_vyr1geo::Button_x05Click() {
  Edit_x1->setText("0.5");
  Edit_x2->setText("0.5");
  Edit_x2Exit();
}

void TForm_vyr1geo::Button_xminClick(int i) {
  RunFlags.AbortFlag = 0;
  ReadGeometryForm();
  CalculateGeometry();
  if (!RunFlags.AbortFlag) Show(i == 1 ? Edit_x1 : Edit_x2, FmtReal(GearResults.xminUndercut[i]));
}

// The split of the profile-shift sum for balanced root stress.
void TForm_vyr1geo::Button_xbiegeClick() {
  RunFlags.AbortFlag = 0;
  ReadGeometryForm();
  CalculateGeometry();
  if (RunFlags.CalcErrorFlag) return;
  const long double u =
      static_cast<long double>(GearInput.z[2]) / static_cast<long double>(GearInput.z[1]);
  const long double s = GearPairResults.xSum;
  Show(Edit_x1, u == -1 ? std::string("0") : FmtReal6(s / (u + 1) + ((u - 1) / 2) / (u + 1)));
  Show(Edit_x2, FmtReal6(s - TypedReal(Edit_x1)));
}

// The split of the profile-shift sum for equal specific sliding.
void TForm_vyr1geo::Button_xgleitClick() {
  RunFlags.AbortFlag = 0;
  ReadGeometryForm();
  CalculateGeometry();
  const long double s = GearPairResults.xSum;
  const std::optional<long double> x1 = GetXSpezGleit();
  if (!x1) return;
  Show(Edit_x1, FmtReal6(*x1));
  Show(Edit_x2, FmtReal6(s - TypedReal(Edit_x1)));
}

void TForm_vyr1geo::Button_x1x2Click() {
  const QString x1 = Edit_x1->text();
  Edit_x1->setText(Edit_x2->text());
  Edit_x2->setText(x1);
}

// Tip values of gear i from the tip shortening that keeps the working depth, with at
// least 0.12 mn tip clearance.
void TForm_vyr1geo::Button_cClick(int i) {
  ClearFlags();
  ReadGeometryForm();
  Unit0();
  Unit1();
  if (RunFlags.AbortFlag || RunFlags.CalcErrorFlag) return;
  const long double mn = GearPairInput.mn;
  const long double a = GearPairInput.a;
  long double kmn = GearPairResults.mt * static_cast<long double>(ToothSum()) / 2 +
                    (GearInput.x[1] + GearInput.x[2]) * mn - a;
  if (kmn < 0 || std::fabs(kmn) < 0.002L) kmn = 0;
  long double da = GearResults.da0[i] - 2 * kmn;
  long double c = ClearanceOfDiameter(i, da);
  if (c < 0.12L * mn) c = 0.12L * mn;
  da = TipDiameterOfClearance(i, c);
  GearInput.da[i] = da;
  GearInput.kmn[i] = ShorteningOfDiameter(i, da);
  GearInput.c[i] = c;
  Unit0();
  Unit1();
  if (RunFlags.AbortFlag) return;
  Unit2();
  ShowStored(Edit_kmn(i), FmtReal(GearInput.kmn[i]));
  ShowStored(Edit_c(i), FmtReal(GearInput.c[i]));
  ShowStored(Edit_da(i), FmtRealD(3, GearInput.da[i]));
}

// ---- Other buttons ---------------------------------------------------------------------

void TForm_vyr1geo::Button_rechnenClick() {
  ReadGeometryForm();
  CalculateAll();
  SayRefusedInput();
  ShowMessageListOnRequest();
}

// The online input gives the tip clearance and derives the rest from it; the form then
// shows the clearance as the given value (stored with OK). Closed without an entry, it
// changed nothing and the form stays as it was.
void TForm_vyr1geo::Button_onlineClick() {
  if (InputGeometryOnline()) {
    FillGeometryForm();
    for (int i = 1; i <= 2; ++i) SelectTipItem(i, 0);
  }
  raise();
  activateWindow();
}

void TForm_vyr1geo::Button_hilfebildClick() {
  ReadGeometryForm();
  ShowHelpPicture();
  raise();
  activateWindow();
  RunFlags.AbortFlag = 0;
}

void TForm_vyr1geo::Button_helpcClick() {
  CallDialogHelp(5160, 2);
  RunFlags.AbortFlag = 0;
  raise();
  activateWindow();
}

void TForm_vyr1geo::Button_okClick() {
  RunFlags.AbortFlag = 0;
  ReadGeometryForm();
  CalculateAll();
  accept();
}

void TForm_vyr1geo::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}
