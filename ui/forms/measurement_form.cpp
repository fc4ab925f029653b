#include "ui/forms/measurement_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "base/codepage.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/test_dimensions.h"

namespace {

constexpr std::uint16_t kHelp = 9020;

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
  GearInput.Dm[1] = ParseLength(L1Bytes(Edit_dm1->text()));
  GearInput.Dm[2] = ParseLength(L1Bytes(Edit_dm2->text()));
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
