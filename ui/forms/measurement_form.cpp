#include "ui/forms/measurement_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/forms/edit_binding.h"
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

// The teeth spanned as typed (an internal gear's count takes the sign of its z) and the
// ball or pin diameter in the unit shown.
std::vector<EditBinding> TForm_messen::EditBindings() {
  std::vector<EditBinding> table;
  QLineEdit* const k_edits[] = {Edit_k1, Edit_k2};
  for (int i = 1; i <= 2; ++i)
    table.push_back({k_edits[i - 1], [i] { return L1(IntStr(GearInput.k[i])); },
                     [i](const QString& text) { GearInput.k[i] = TypedCount(i, text); }});
  QLineEdit* const dm_edits[] = {Edit_dm1, Edit_dm2};
  for (int i = 1; i <= 2; ++i)
    table.push_back({dm_edits[i - 1], [i] { return L1(FmtLength(GearInput.Dm[i])); },
                     [i](const QString& text) { GearInput.Dm[i] = ParseLength(L1Bytes(text)); }});
  return table;
}

std::int32_t TForm_messen::TypedCount(int i, const QString& text) {
  const std::int32_t k = TypedTeethSpanned(L1Bytes(text));
  return GearInput.z[i] < 0 && k > 0 ? -k : k;
}

void TForm_messen::Load() {
  Button_mm->setText(NumberFormatSettings.UnitSystem == 1 ? "in" : "mm");
  FillEdits(EditBindings());
}

void TForm_messen::Store() { StoreEdits(EditBindings()); }

// What OK would store: the typed value, or the datum of a field left as shown.
bool TForm_messen::Accepted() {
  QLineEdit* const k_edits[] = {Edit_k1, Edit_k2};
  QLineEdit* const dm_edits[] = {Edit_dm1, Edit_dm2};
  for (int i = 1; i <= 2; ++i) {
    QLineEdit* edit = k_edits[i - 1];
    const std::int32_t k = TextEdited(edit) ? TypedTeethSpanned(L1Bytes(edit->text()))
                                            : GearInput.k[i];
    std::string refused = RefusedTeethSpanned(i, k);
    if (refused.empty()) {
      edit = dm_edits[i - 1];
      refused = RefusedBallDiameter(
          i, TextEdited(edit) ? ParseLength(L1Bytes(edit->text())) : GearInput.Dm[i]);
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
  // Shown as proposals: stored with OK where they differ from what was shown before.
  for (const EditBinding& b : EditBindings()) b.edit->setText(b.show());
  GearInput.k = k;
  GearInput.Dm = dm;
}

void TForm_messen::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}
