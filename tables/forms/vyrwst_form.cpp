#include "tables/forms/vyrwst_form.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include "base/codepage.h"
#include "base/forms/edit_binding.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "tables/forms/material_db.h"

namespace {

// The lists are code page 437 texts, shown converted.
constexpr std::string_view kMaterialTypes[] = {
    "Baustahl"_cp437,
    "Einsatzstahl"_cp437,
    "Vergütungs- oder Nitrierstahl"_cp437,
    "GGG perlitisch oder bainitisch"_cp437,
    "GGG ferritisch"_cp437,
    "GG"_cp437,
    "GTS (schwarzer Temperguß)"_cp437,
    "andere ..."_cp437};
constexpr std::string_view kHeatTreatments[] = {
    "keine"_cp437,         "verguetet"_cp437,    "einsatzgehaertet"_cp437,
    "induktiv gehaertet"_cp437, "flammgehaertet"_cp437, "gasnitriert"_cp437,
    "badnitriert"_cp437,   "nitrocarburiert"_cp437};

QString Dos(std::string_view cp437) { return QString::fromStdString(BytesToUtf8(cp437, CodePage::Cp437)); }
std::string DosBytes(const QString& s) { return Utf8ToBytes(s.toStdString(), CodePage::Cp437); }

}  // namespace

TForm_vyrwst::TForm_vyrwst(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_vyrwst");
  setWindowTitle(QString::fromUtf8("Werkstoffkennwerte, Härte, Wärmebehandlung"));
  resize(810, 400);
  for (int g = 1; g <= 2; ++g) {
    const QString n = QString::number(g);
    auto* box = new QGroupBox(QString("Werkstoff Rad ") + n, this);
    GroupBox[g] = box;
    box->setGeometry(10 + 400 * (g - 1), 10, 390, 340);
    FormLabel(box, "Werkstoff", 10, 24);
    Edit_name[g] = FormEdit(box, 235, 24, 145);
    Edit_name[g]->setMaxLength(12);
    FormLabel(box, "Werkstoff", 10, 54);
    ComboBox_wstyp[g] = new QComboBox(box);
    ComboBox_wstyp[g]->setGeometry(120, 54, 260, 24);
    for (std::string_view t : kMaterialTypes) ComboBox_wstyp[g]->addItem(Dos(t));
    FormLabel(box, "Wärmebehandlung"_l1, 10, 84);
    ComboBox_warm[g] = new QComboBox(box);
    ComboBox_warm[g]->setGeometry(160, 84, 220, 24);
    for (std::string_view t : kHeatTreatments) ComboBox_warm[g]->addItem(Dos(t));
    FormLabel(box, "Brinellhärte"_l1, 10, 114);
    Edit_hb[g] = FormEdit(box, 235, 114, 80);
    FormLabel(box, "HB", 325, 114);
    FormLabel(box, "Festigkeit Zahnflanke Sigma-Hlim", 10, 144);
    Edit_sighlim[g] = FormEdit(box, 235, 144, 80);
    FormLabel(box, "N/mm²"_l1, 325, 144);
    FormLabel(box, "Zahnfußdauerfestigkeit Sigma-FE"_l1, 10, 174);
    Edit_sigfe[g] = FormEdit(box, 235, 174, 80);
    FormLabel(box, "N/mm²"_l1, 325, 174);
    FormLabel(box, "Elastizitätsmodul E"_l1, 10, 204);
    Edit_e[g] = FormEdit(box, 235, 204, 80);
    FormLabel(box, "N/mm²"_l1, 325, 204);
    FormLabel(box, "Querkontraktionszahl µ"_l1, 10, 234);
    Edit_mue[g] = FormEdit(box, 235, 234, 80);
    FormLabel(box, "Dichte", 10, 264);
    Edit_rho[g] = FormEdit(box, 235, 264, 80);
    FormLabel(box, "kg/dm³"_l1, 325, 264);
    Button_db[g] = FormButton(box, "Werkstoffdatenbank ...", 10, 300, 200);
    Button_db[g]->setObjectName(QString("Button") + n);
    Edit_name[g]->setObjectName("Edit_name" + n);
    Edit_sigfe[g]->setObjectName("Edit_sigfe" + n);
    Edit_sighlim[g]->setObjectName("Edit_sighlim" + n);
    Edit_hb[g]->setObjectName("Edit_hb" + n);
    Edit_e[g]->setObjectName("Edit_e" + n);
    Edit_mue[g]->setObjectName("Edit_mue" + n);
    Edit_rho[g]->setObjectName("Edit_rho" + n);
    ComboBox_wstyp[g]->setObjectName("ComboBox_wstyp" + n);
    ComboBox_warm[g]->setObjectName("ComboBox_warm" + n);
    connect(Button_db[g], &QPushButton::clicked, this, [this, g] { DatabaseClick(g); });
  }
  Button_ok = FormButton(this, "OK", 10, 362, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, 362, 90);
  Button_help = FormButton(this, "&Hilfe", 210, 362, 90);
  Button_2gleich1 = FormButton(this, "Rad 2 = Rad 1", 490, 362, 150);
  Button_1gleich2 = FormButton(this, "Rad 1 = Rad 2", 650, 362, 150);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  connect(Button_ok, &QPushButton::clicked, this, &TForm_vyrwst::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_vyrwst::reject);
  connect(Button_help, &QPushButton::clicked, this, [] {
    CallDialogHelp(9010, 1);
    RunFlags.AbortFlag = 0;
  });
  connect(Button_2gleich1, &QPushButton::clicked, this, [this] { CopyGear(1, 2); });
  connect(Button_1gleich2, &QPushButton::clicked, this, [this] { CopyGear(2, 1); });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TForm_vyrwst::FocusWindowChanged);
  LoadStep();
}

std::vector<EditBinding> TForm_vyrwst::EditBindings(int g) {
  auto& name = MaterialData.MaterialName[g];
  return {{Edit_name[g], [&name] { return Dos(name.str()); },
           [&name](const QString& text) { name = DosBytes(text); }},
          RealEdit(Edit_sigfe[g], MaterialData.SigmaFE[g]),
          RealEdit(Edit_sighlim[g], MaterialData.SigmaHlim[g]),
          RealEdit(Edit_hb[g], MaterialData.HB[g]),
          RealEdit(Edit_e[g], MaterialData.E[g]),
          RealEdit(Edit_mue[g], MaterialData.nu[g]),
          RealEdit(Edit_rho[g], MaterialData.rho[g])};
}

void TForm_vyrwst::LoadStep() {
  for (int g = 1; g <= 2; ++g) {
    FillEdits(EditBindings(g));
    // A value outside its list selects nothing, and OK then keeps it.
    ComboBox_wstyp[g]->setCurrentIndex(MaterialData.MaterialType[g] <= 8
                                           ? MaterialData.MaterialType[g] - 1
                                           : -1);
    ComboBox_warm[g]->setCurrentIndex(MaterialData.HeatTreatment[g] <= 7
                                          ? MaterialData.HeatTreatment[g]
                                          : -1);
  }
}

void TForm_vyrwst::Button_okClick() {
  RunFlags.AbortFlag = 0;
  for (int g = 1; g <= 2; ++g) {
    StoreEdits(EditBindings(g));
    if (const int i = ComboBox_wstyp[g]->currentIndex(); i >= 0)
      MaterialData.MaterialType[g] = static_cast<std::uint16_t>(i + 1);
    if (const int i = ComboBox_warm[g]->currentIndex(); i >= 0)
      MaterialData.HeatTreatment[g] = static_cast<std::uint16_t>(i);
  }
  accept();
}

void TForm_vyrwst::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

void TForm_vyrwst::DatabaseClick(int gear) {
  RunFlags.AbortFlag = 0;
  OpenMaterialDatabase(gear, 1);
  if (RunFlags.AbortFlag == 0) LoadStep();
  RunFlags.AbortFlag = 0;
}

void TForm_vyrwst::CopyGear(int from, int to) {
  Edit_name[to]->setText(Edit_name[from]->text());
  Edit_sigfe[to]->setText(Edit_sigfe[from]->text());
  Edit_sighlim[to]->setText(Edit_sighlim[from]->text());
  Edit_hb[to]->setText(Edit_hb[from]->text());
  Edit_e[to]->setText(Edit_e[from]->text());
  Edit_mue[to]->setText(Edit_mue[from]->text());
  Edit_rho[to]->setText(Edit_rho[from]->text());
  ComboBox_wstyp[to]->setCurrentIndex(ComboBox_wstyp[from]->currentIndex());
  ComboBox_warm[to]->setCurrentIndex(ComboBox_warm[from]->currentIndex());
  MaterialRecNo[to] = MaterialRecNo[from];
}

void TForm_vyrwst::FocusWindowChanged(QWindow* window) {
  QWindow* own = windowHandle();
  if (own == nullptr) return;
  if (window == own) {
    // Back from another window of the program (the table, a message, the help): the gear
    // data may have changed there. Back from another application: nothing changed here.
    if (left_for_own_window_) LoadStep();
    left_for_own_window_ = false;
  } else if (window != nullptr) {
    left_for_own_window_ = true;
  }
}
