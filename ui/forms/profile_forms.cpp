/*
 * Edits the tool factors of both gears in the shared GearInput, through two dialogs. In
 * TForm_vyr1prof, FillProfileForm() copies the data into the fields and ReadProfileForm() copies
 * them back, both over the table from EditBindings(); the preset boxes and the copy buttons change
 * only the controls. TForm_komplement and the online input write GearInput themselves, so the
 * first form must be refilled after them. Recalculation works on GearInput, which is why values
 * are stored before CalculateAll() runs.
 */
#include "ui/forms/profile_forms.h"

#include <QComboBox>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/codepage.h"
#include "base/forms/edit_binding.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/shown_choice.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "ui/online_geometry.h"

namespace {

// Index of the entry after the three presets, so it must equal the size of kPresets. The stored
// ToolPreset is the index plus 1, which makes this entry 4.
constexpr int kOtherProfile = 3;  // "andere ..."

// Texts, because they go into the edits as they stand. Here alpr comes before pr, while Edits()
// has them the other way round.
struct PresetEntry {
  std::string_view caption;
  const char *ha, *hf, *rhoa, *alpr, *pr;
};
// The position is part of the stored data: a chosen entry is saved as its index plus 1, so
// inserting or reordering entries changes what existing values select.
const PresetEntry kPresets[] = {
    {"DIN 867  haP0/mn=1.25  raP0/mn=0.25  hfP0/mn=1"_l1, "1.25", "1.0", "0.25", "0", "0"},
    {"DIN 867  haP0/mn=1.25  raP0/mn=0.375  hfP0/mn=1"_l1, "1.25", "1.0", "0.375", "0", "0"},
    {"Protuberanz haP0/mn=1.4  raP0/mn=0.4  pr/mn= 0.02  al.pr=6° hfP0/mn=1"_l1, "1.4", "1.0",
     "0.4", "6", "0.02"},
};

// The eight tool factors of gear i, in the order of TForm_vyr1prof::Edits.
std::array<Real*, 8> Factors(int i) {
  // Pointers into GearInput, not copies: EditBindings() ties the edits to the data through them.
  TGearInput& g = GearInput;
  return {&g.haP0_mn[i], &g.hfP0_mn[i],  &g.rhoaP0_mn[i], &g.rhofP0_mn[i],
          &g.prP0_mn[i], &g.alprP0[i],  &g.hFfP0_mn[i],  &g.alkP0[i]};
}

}  // namespace

// ---- Tool reference profile --------------------------------------------------------------

TForm_vyr1prof::TForm_vyr1prof(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_vyr1prof");
  setWindowTitle("ABMESSUNGEN DES VERZAHNUNGSWERKZEUGS");

  // The gears' groups one above the other, so that the preset box shows its longest entry
  // whole with the buttons beside it.
  int group_right = 0;
  for (int i = 1; i <= 2; ++i) {
    auto* box = new QGroupBox(L1(i == 1 ? " Rad 1 " : " Rad 2 "), this);
    auto* combo = new QComboBox(box);
    for (const PresetEntry& p : kPresets) combo->addItem(L1(p.caption));
    combo->addItem("andere ...");
    // At the minimum width of 395, x is 415 and the group box 755 wide; its right edge is 764, and
    // the form keeps its width of 860. Longer captions widen the box and in the end the form.
    const int combo_width = std::max(395, combo->sizeHint().width());
    combo->setGeometry(10, 22, combo_width, 24);
    const int x = combo_width + 20;
    auto* online = FormButton(box, "Online", x, 22, 90);
    auto* db = FormButton(box, "Datenbank", x + 100, 22, 110);
    auto* append = FormButton(box, "Append DBF", x + 220, 22, 110);
    box->setGeometry(10, 5 + (i - 1) * 60, x + 340, 56);
    group_right = box->geometry().right();
    // "Datenbank" and "Append DBF" only follow the fields' enabling: this version has no
    // table of tool profiles to choose from or append to.
    (i == 1 ? GroupBox1 : GroupBox2) = box;
    (i == 1 ? ComboBox1 : ComboBox2) = combo;
    (i == 1 ? Button_online1 : Button_online2) = online;
    (i == 1 ? Button_db1 : Button_db2) = db;
    (i == 1 ? Button_append1 : Button_append2) = append;
  }

  // Double pointers, because the members are still null here and the loop below creates the edits
  // and stores them through these.
  struct Row {
    std::string_view caption, unit;
    QLineEdit **edit1, **edit2;
  };
  const Row rows[] = {
      {"Kopfhöhenfakt. Werkzeug haP0/mn"_l1, "", &Edit_hap1, &Edit_hap2},
      {"Fußhöhenfaktor Werkzeug hfP0/mn"_l1, "", &Edit_hfp1, &Edit_hfp2},
      {"Kopfrundungsradius Werkzeug raP0/mn"_l1, "", &Edit_rhoap1, &Edit_rhoap2},
      {"Fußausrundungsradius Werkzeug rfP0/mn"_l1, "", &Edit_rhofp1, &Edit_rhofp2},
      {"Protuberanzfaktor prP0/mn"_l1, "", &Edit_prp1, &Edit_prp2},
      {"Protuberanzwinkel al.prP0"_l1, "°"_l1, &Edit_alprp1, &Edit_alprp2},
      {"Höhe der Kantenbrechflanke hFfP0/mn"_l1, "", &Edit_hffp1, &Edit_hffp2},
      {"Kantenbrechflanken-Prof.wink.  al.kP0"_l1, "°"_l1, &Edit_alkp1, &Edit_alkp2},
  };
  int y = 130;
  for (const Row& r : rows) {
    FormLabel(this, r.caption, 10, y);
    *r.edit1 = FormEdit(this, 330, y, 80);
    *r.edit2 = FormEdit(this, 545, y, 80);
    if (!r.unit.empty()) {
      FormLabel(this, r.unit, 415, y);
      FormLabel(this, r.unit, 630, y);
    }
    y += 30;
  }

  Button_2gleich1 = FormButton(this, "Rad 2 = Rad 1", 330, y + 5, 120);
  Button_1gleich2 = FormButton(this, "Rad 1 = Rad 2", 460, y + 5, 120);
  Button_komplement = FormButton(this, "komplement", 590, y + 5, 120);
  Button_ok = FormButton(this, "OK", 10, y + 45, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, y + 45, 90);
  Button_help = FormButton(this, "&Hilfetext", 650, y + 45, 95);
  Button_hilfebild = FormButton(this, "Hilfe&bild", 755, y + 45, 95);
  Button_ok->setDefault(true);
  resize(std::max(860, group_right + 11), y + 80);
  CenterOnMainForm(this);
  Button_db1->setEnabled(false);
  Button_db2->setEnabled(false);
  Button_append1->setEnabled(false);
  Button_append2->setEnabled(false);

  // Connected before the first FillProfileForm(), so filling_ has to keep that call from running
  // the preset fill.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBoxChange(1); });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBoxChange(2); });
  connect(Button_2gleich1, &QPushButton::clicked, this, [this] { CopyGear(1, 2); });
  connect(Button_1gleich2, &QPushButton::clicked, this, [this] { CopyGear(2, 1); });
  connect(Button_komplement, &QPushButton::clicked, this, &TForm_vyr1prof::Button_komplementClick);
  connect(Button_online1, &QPushButton::clicked, this, [this] { ButtonOnlineClick(1); });
  connect(Button_online2, &QPushButton::clicked, this, [this] { ButtonOnlineClick(2); });
  connect(Button_ok, &QPushButton::clicked, this, [this] {
    RunFlags.AbortFlag = 0;
    ReadProfileForm();
    CalculateAll();
    accept();
  });
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_vyr1prof::reject);
  connect(Button_help, &QPushButton::clicked, this, [] {
    CallDialogHelp(5400, 1);
    RunFlags.AbortFlag = 0;
  });
  connect(Button_hilfebild, &QPushButton::clicked, this, [this] {
    ReadProfileForm();
    CallDialogHelp(5400, 2);
    RunFlags.AbortFlag = 0;
    raise();
    activateWindow();
  });

  FillProfileForm();
}

std::array<QLineEdit*, 8> TForm_vyr1prof::Edits(int i) const {
  if (i == 1)
    return {Edit_hap1, Edit_hfp1, Edit_rhoap1, Edit_rhofp1,
            Edit_prp1, Edit_alprp1, Edit_hffp1, Edit_alkp1};
  return {Edit_hap2, Edit_hfp2, Edit_rhoap2, Edit_rhofp2,
          Edit_prp2, Edit_alprp2, Edit_hffp2, Edit_alkp2};
}

// Pairs Edits(i) and Factors(i) by position, so both must keep the same order. The table has 16
// entries and is built anew at each call.
std::vector<EditBinding> TForm_vyr1prof::EditBindings() {
  std::vector<EditBinding> table;
  for (int i = 1; i <= 2; ++i) {
    const std::array<Real*, 8> factors = Factors(i);
    const std::array<QLineEdit*, 8> edits = Edits(i);
    for (std::size_t n = 0; n < edits.size(); ++n) table.push_back(RealEdit(edits[n], *factors[n]));
  }
  return table;
}

void TForm_vyr1prof::FillProfileForm() {
  filling_ = true;
  // A preset of 0 (none stored) and those the calculation knows beyond the four entries
  // show as "andere ..." and stay as they are unless another entry is chosen.
  for (int i = 1; i <= 2; ++i) {
    // Preset 2 shows index 1; 0 becomes 4 and shows index 3; a 7 gives 6 and is clamped to 3.
    const int preset = GearInput.ToolPreset[i] == 0 ? 4 : GearInput.ToolPreset[i];
    ShowChoice(Box(i), ClampInt(0, kOtherProfile, preset - 1));
  }
  FillEdits(EditBindings());
  filling_ = false;
  // Needed here because ComboBoxChange() returns early while filling_ is set.
  UpdateProfileEnabling();
}

void TForm_vyr1prof::ReadProfileForm() {
  // The preset is written only for a box in which a choice was made, so a number the box cannot
  // show survives OK.
  for (int i = 1; i <= 2; ++i)
    if (ChoiceMade(Box(i)))
      GearInput.ToolPreset[i] = static_cast<std::uint16_t>(Box(i)->currentIndex() + 1);
  StoreEdits(EditBindings());
}

void TForm_vyr1prof::UpdateProfileEnabling() {
  for (int i = 1; i <= 2; ++i) {
    const bool other = Box(i)->currentIndex() == kOtherProfile;
    for (QLineEdit* e : Edits(i)) e->setEnabled(other);
    (i == 1 ? Button_online1 : Button_online2)->setEnabled(other);
    (i == 1 ? Button_db1 : Button_db2)->setEnabled(other);
    (i == 1 ? Button_append1 : Button_append2)->setEnabled(other);
  }
}

void TForm_vyr1prof::ComboBoxChange(int i) {
  if (filling_) return;
  const int index = Box(i)->currentIndex();
  // "andere ..." leaves the texts as they are, as a start for typing. The third preset, for
  // example, gives 1.4, 1.0, 0.4, 0, 0.02, 6 and 1, followed by alpha_n in the last field.
  // GearInput is not touched until ReadProfileForm().
  if (index >= 0 && index < kOtherProfile) {
    const PresetEntry& p = kPresets[index];
    const std::array<QLineEdit*, 8> e = Edits(i);
    e[0]->setText(p.ha);
    e[1]->setText(p.hf);
    e[2]->setText(p.rhoa);
    e[3]->setText("0");
    e[4]->setText(p.pr);
    e[5]->setText(p.alpr);
    e[6]->setText("1");
    ShowReal(e[7], GearPairInput.alpha_n);
  }
  UpdateProfileEnabling();
}

void TForm_vyr1prof::CopyGear(int from, int to) {
  // Under filling_ the new index does not pull in preset values; the texts are copied from the
  // other gear instead, typing not yet stored included.
  filling_ = true;
  Box(to)->setCurrentIndex(Box(from)->currentIndex());
  filling_ = false;
  const std::array<QLineEdit*, 8> src = Edits(from);
  const std::array<QLineEdit*, 8> dst = Edits(to);
  for (std::size_t n = 0; n < src.size(); ++n) dst[n]->setText(src[n]->text());
  UpdateProfileEnabling();
}

// The online input writes the data at every entry; the form shows where it ended. Closed
// without an entry, it changed nothing and the form stays as it was.
void TForm_vyr1prof::ButtonOnlineClick(int i) {
  const bool entered = InputReferenceProfileOnline(static_cast<std::uint16_t>(i));
  raise();
  activateWindow();
  if (entered) FillProfileForm();
  RunFlags.AbortFlag = 0;
}

void TForm_vyr1prof::Button_komplementClick() {
  TForm_komplement form(this);
  // Cancelled, the fields here keep their typing. After OK the complement form has already stored
  // and recalculated, and the refill replaces whatever was typed here but not stored.
  if (form.exec() == QDialog::Rejected) return;
  FillProfileForm();
  RunFlags.AbortFlag = 0;
}

void TForm_vyr1prof::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

// ---- Complementary tool ------------------------------------------------------------------

TForm_komplement::TForm_komplement(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_komplement");
  setWindowTitle(L1(DosToAnsi(ProgramIdentity.ProgramName.str())));
  resize(430, 200);
  FormLabel(this, "Kopfhöhenfakt. Werkzeug haP01/mn"_l1, 10, 10);
  FormLabel(this, "Fußhöhenfaktor Werkzeug hfP01/mn"_l1, 10, 40);
  FormLabel(this, "Kopfspielfaktor c/mn"_l1, 10, 70);
  Edit_ha1 = FormEdit(this, 260, 10, 80);
  Edit_hf1 = FormEdit(this, 260, 40, 80);
  Edit_c = FormEdit(this, 260, 70, 80);
  Label_ha2 = FormLabel(this, "", 10, 100);
  Label_ha2->setMinimumWidth(250);
  Label_hf2 = FormLabel(this, "", 10, 125);
  Label_hf2->setMinimumWidth(250);
  Button_ok = FormButton(this, "OK", 10, 165, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, 165, 90);
  Button_help = FormButton(this, "&Hilfetext", 330, 165, 90);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  for (QLineEdit* e : {Edit_ha1, Edit_hf1, Edit_c})
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateComplementLabels(); });
  connect(Button_ok, &QPushButton::clicked, this, &TForm_komplement::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_komplement::reject);
  connect(Button_help, &QPushButton::clicked, this, [] {
    CallDialogHelp(5125, 1);
    RunFlags.AbortFlag = 0;
  });

  ShowDatum(Edit_ha1, L1(FmtReal(GearInput.haP0_mn[1])));
  ShowDatum(Edit_hf1, L1(FmtReal(GearInput.hfP0_mn[1])));
  // The clearance factor implied by the stored tools: 1.25 for gear 1's haP0 and 1.0 for gear 2's
  // hfP0 give 0.25.
  ShowDatum(Edit_c, L1(FmtReal(GearInput.haP0_mn[1] - GearInput.hfP0_mn[2])));
  UpdateComplementLabels();
}

// The factors the edits stand for: as typed, or exactly the stored ones they show.
TForm_komplement::Factors TForm_komplement::Typed() const {
  // An untouched field counts as the stored number rather than its formatted text, so formatting
  // loses no digits.
  const auto value = [](const QLineEdit* e, long double datum) {
    return TextEdited(e) ? TypedReal(e) : datum;
  };
  return {value(Edit_ha1, GearInput.haP0_mn[1]), value(Edit_hf1, GearInput.hfP0_mn[1]),
          value(Edit_c, GearInput.haP0_mn[1] - GearInput.hfP0_mn[2])};
}

void TForm_komplement::UpdateComplementLabels() {
  const auto [ha1, hf1, c] = Typed();
  Label_ha2->setText(L1("haP02/mn = " + FmtReal(hf1 + c)));
  Label_hf2->setText(L1("hfP02/mn = " + FmtReal(ha1 - c)));
}

void TForm_komplement::Button_okClick() {
  // Taken before the first write, because untouched fields get their values from the GearInput
  // entries overwritten below.
  const auto [ha1, hf1, c] = Typed();
  GearInput.ToolPreset[1] = 4;
  GearInput.ToolPreset[2] = 4;
  GearInput.haP0_mn[1] = ha1;
  GearInput.hfP0_mn[1] = hf1;
  GearInput.haP0_mn[2] = hf1 + c;
  GearInput.hfP0_mn[2] = ha1 - c;
  for (int i = 1; i <= 2; ++i) {
    // Apart from rounding both tools have the same height, since c cancels out in gear 2's sum.
    // With hfP0 = 1 and haP0 = 1.4 the height is 2.4 and the shift 1 - 2.25 / 2.4 = 0.0625; with
    // haP0 = 1.25 the shift is 0.
    const Real height = GearInput.hfP0_mn[i] + GearInput.haP0_mn[i];
    // A tool without height gives no shift: the gear keeps its own.
    if (height != 0) GearInput.x[i] = 1 - 2.25L * GearInput.hfP0_mn[i] / height;
  }
  // Has to run between the two loops: it works with the new factors and shifts, and the next loop
  // takes da0 and df from GearResults.
  CalculateGeometry();
  for (int i = 1; i <= 2; ++i) {
    const int j = 3 - i;
    GearInput.rhoaP0_mn[i] = c;
    GearInput.kmn[i] = 0;
    GearInput.da[i] = GearResults.da0[i];
    // Clearance between this gear's tip circle and the root circle of the other gear j: a = 100,
    // da = 110 and df = 85 leave 100 - 97.5 = 2.5.
    GearInput.c[i] = GearPairInput.a - (GearInput.da[i] + GearResults.df[j]) / 2;
  }
  CalculateAll();
  accept();
}

void TForm_komplement::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}
