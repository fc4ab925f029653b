#include "ui/forms/measurement_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/input_ranges.h"
#include "calc/test_dimensions.h"

namespace {

constexpr std::uint16_t kHelp = 9020;

constexpr std::string_view kRange = " ist unmöglich. Gültiger Wertebereich: "_cp437;

// Refuses, with a message naming it, a typed value no measurement can have; "" when the
// value can be stored. 0 lets the calculation choose.
std::string RefusedTeethSpanned(int i, std::int32_t k) {
  const long long z = GearInput.z[i];
  const long long n = std::llabs(z);
  // An internal gear's count may be typed without its sign.
  const long long along = z < 0 ? std::llabs(k) : k;
  if (k == 0 || (along >= 1 && along < n)) return {};
  const std::string range =
      z < 0 ? std::to_string(1 - n) + " .. -1" : "1 .. " + std::to_string(n - 1);
  return "Messzaehnezahl k" + IntStr(i) + " = " + IntStr(k) + std::string(kRange) + range +
         " (0 = Vorschlag) !";
}

// The range of the table, shown in the unit the form shows.
std::string RefusedBallDiameter(int i, long double dm) {
  const TInputRange& r = *RangeOf(&GearInput.Dm[i]);
  if (dm >= r.min && dm <= r.max) return {};
  return "Kugel-und Rollendurchmesser DM" + IntStr(i) + " = " + FmtLength(dm) +
         std::string(kRange) + FmtLength(r.min) + " .. " + FmtLength(r.max) + " (0 = Vorschlag) !";
}

}  // namespace

std::int32_t TypedTeethSpanned(std::string_view text) {
  const long double v = StrToRealOrZero(text);
  // A count far outside 32 bits is no count: it lets the calculation choose like bad text.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<std::int32_t>::max()) return 0;
  return RoundToInt32(v);
}

TForm_messen::TForm_messen(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_messen");
  setWindowTitle("Messzaehnezahl, Kugel-und Rollendurchmesser");
  resize(470, 170);
  FormLabel(this, "Rad 1", 240, 8);
  FormLabel(this, "Rad 2", 340, 8);
  FormLabel(this, "Messzaehnezahl k", 10, 34);
  FormLabel(this, "Kugel-und Rollendurchmesser DM", 10, 64);
  Edit_k1 = FormEdit(this, 240, 34, 90);
  Edit_k2 = FormEdit(this, 340, 34, 90);
  Edit_dm1 = FormEdit(this, 240, 64, 90);
  Edit_dm2 = FormEdit(this, 340, 64, 90);
  Button_mm = FormButton(this, "mm", 435, 64, 30);
  Button_din = FormButton(this, "Vorschlag nach DIN 3960", 240, 96, 190);
  Button_ok = FormButton(this, "OK", 10, 135, 80);
  Button_cancel = FormButton(this, "Abbrechen", 100, 135, 80);
  Button_help = FormButton(this, "&Hilfe", 280, 135, 80);
  Button_hilfebild = FormButton(this, "Hilfe&bild", 370, 135, 90);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  connect(Button_ok, &QPushButton::clicked, this, [this] {
    if (!Accepted()) return;
    RunFlags.AbortFlag = 0;
    Store();
    accept();
  });
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_messen::reject);
  connect(Button_help, &QPushButton::clicked, this, [] {
    CallDialogHelp(kHelp, 1);
    RunFlags.AbortFlag = 0;
  });
  connect(Button_hilfebild, &QPushButton::clicked, this, [this] {
    Store();
    CallDialogHelp(kHelp, 2);
    RunFlags.AbortFlag = 0;
    raise();
    activateWindow();
  });
  connect(Button_mm, &QPushButton::clicked, this, &TForm_messen::Button_mmClick);
  connect(Button_din, &QPushButton::clicked, this, &TForm_messen::Button_dinClick);
  Load();
}

void TForm_messen::Load() {
  Button_mm->setText(NumberFormatSettings.UnitSystem == 1 ? "in" : "mm");
  Edit_k1->setText(L1(IntStr(GearInput.k[1])));
  Edit_k2->setText(L1(IntStr(GearInput.k[2])));
  Edit_dm1->setText(L1(FmtLength(GearInput.Dm[1])));
  Edit_dm2->setText(L1(FmtLength(GearInput.Dm[2])));
}

void TForm_messen::Store() {
  GearInput.k[1] = TypedTeethSpanned(L1Bytes(Edit_k1->text()));
  GearInput.k[2] = TypedTeethSpanned(L1Bytes(Edit_k2->text()));
  // An internal gear's count carries the sign of its z.
  for (int i = 1; i <= 2; ++i)
    if (GearInput.z[i] < 0 && GearInput.k[i] > 0) GearInput.k[i] = -GearInput.k[i];
  GearInput.Dm[1] = ParseLength(L1Bytes(Edit_dm1->text()));
  GearInput.Dm[2] = ParseLength(L1Bytes(Edit_dm2->text()));
}

bool TForm_messen::Accepted() {
  QLineEdit* const k_edits[] = {Edit_k1, Edit_k2};
  QLineEdit* const dm_edits[] = {Edit_dm1, Edit_dm2};
  for (int i = 1; i <= 2; ++i) {
    QLineEdit* edit = k_edits[i - 1];
    std::string refused = RefusedTeethSpanned(i, TypedTeethSpanned(L1Bytes(edit->text())));
    if (refused.empty()) {
      edit = dm_edits[i - 1];
      refused = RefusedBallDiameter(i, ParseLength(L1Bytes(edit->text())));
    }
    if (!refused.empty()) {
      ShowErrorBox(refused);
      edit->setFocus();
      edit->selectAll();
      return false;
    }
  }
  return true;
}

void TForm_messen::Button_mmClick() {
  Store();
  NumberFormatSettings.UnitSystem = NumberFormatSettings.UnitSystem == 1 ? 0 : 1;
  Load();
}

void TForm_messen::Button_dinClick() {
  // The proposals are shown only; the gear data keep their values until OK.
  PerGear<std::int32_t> k = GearInput.k;
  PerGear<Real> dm = GearInput.Dm;
  for (int i = 1; i <= 2; ++i) {
    GearInput.k[i] = 0;
    CalcSpanWidth(i, GearInput.x[i]);
    GearInput.Dm[i] = 0;
    GearInput.Dm[i] = DmMess(GearInput.z[i], GearPairResults.betaRad, GearPairResults.alphaRad,
                             GearResults.xemin[i], GearPairInput.mn);
  }
  Load();
  GearInput.k = k;
  GearInput.Dm = dm;
}

void TForm_messen::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}
