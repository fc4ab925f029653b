// Every input form of the Bearbeiten menu, confirmed with Enter as it was shown: on a project
// whose values lie between the digits the fields show, and on each example project the
// program ships. Confirming changes no value and leaves nothing to save; a value typed is
// kept exactly as typed.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/forms/latin1.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "calc/project_records.h"
#include "tables/forms/vyrwst_form.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/drive_form.h"
#include "ui/forms/edit_commands.h"
#include "ui/forms/geometry_form.h"
#include "ui/forms/measurement_form.h"
#include "ui/forms/profile_forms.h"
#include "ui/forms/quality_form.h"
#include "ui/forms/strength_forms.h"
#include "cad/forms/drawing_names_form.h"

namespace {

using Real = long double;

// What the project file keeps: the inputs and the project's texts.
struct Kept {
  TGearPairData inputs;
  TProjectTexts texts;

  Kept() : inputs(GearPairData), texts(ProjectTexts) {
    inputs.GearResults = {};
    inputs.GearPairResults = {};
  }
  bool operator==(const Kept& o) const { return inputs == o.inputs && texts == o.texts; }
};

// Presses Enter in each of the next `count` modal dialogs, where the user's focus is.
void EnterInDialogs(int count, std::shared_ptr<int> shown) {
  if (count <= 0) return;
  WhenModal([count, shown](QWidget* w) {
    ++*shown;
    EnterInDialogs(count - 1, shown);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Return);
  });
}

struct Command {
  const char* name;
  void (*run)();
  int dialogs;
};

// The load-capacity input asks its choices and the bearing values of method 1 before the
// forms, and at help level 2 every value one by one; each is answered with what it shows.
void QueueStrengthAnswers(ScriptedPromptUi& ui) {
  const auto number = [&ui](Real x) { ui.Queue(Answer::Input(FmtReal(x))); };
  const auto yes_no = [&ui](char c) { ui.Queue(Answer::JaNein(c != 'N')); };
  TGearPairInput& p = GearPairInput;
  TGearInput& g = GearInput;
  ui.Queue(Answer::Choose(StrengthMethod - 1));
  if (StrengthMethod == 1) {
    ui.Queue(Answer::Choose(p.ContactPattern - 1));
    ui.Queue(Answer::Choose(p.BearingArrangement - 1));
    number(p.l);
    number(p.s);
  }
  if (HelpState.HelpLevel < 2) return;
  for (int i = 1; i <= 2; ++i)
    if (g.z[i] > 0) number(g.di[i]);
  for (Real x : {g.RzZ[1], g.RzZ[2], g.RzY[1], g.RzY[2], g.e[1], g.Np[1], g.e[2], g.Np[2]})
    number(x);
  yes_no(p.DoubleHelical);
  for (Real x : {p.nu50, p.KAH, p.KAF}) number(x);
  if (StrengthMethod != 1) return;
  number(p.dsh);
  for (char c : {p.SupportEffect, p.RunningIn, p.HelixCorrection, p.Crowning, p.EndRelief})
    yes_no(c);
}

const Command kCommands[] = {
    {"Abmessungen", EditDimensionsCommand, 1},      {"Antrieb", EditDriveCommand, 1},
    {"Festigkeit", EditStrengthCommand, 0},          {"Bezugsprofil", EditToolProfileCommand, 1},
    {"Qualitaet", EditQualityCommand, 1},            {"Messen", EditMeasurementCommand, 1},
    {"Werkstoff", EditMaterialCommand, 1},           {"Text", EditTextCommand, 1},
};

class UneditedFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InstallStrengthForms();  // as the main window does
    InitGearPairDefaults();
    InitProjectRecords();
    HelpState.HelpLevel = 0;
    NumberFormatSettings.UnitSystem = 0;
    RunFlags.AbortFlag = 0;
  }

  void Load(const std::string& file) {
    const ProjectReadResult r = ReadProjectFile(file);
    ASSERT_EQ(r.status, ProjectReadStatus::Ok) << file;
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0) << file;
  }

  // Each command confirmed unedited: nothing changes and nothing is left to save.
  void ConfirmEveryForm(const std::string& project) {
    for (const Command& c : kCommands) {
      SCOPED_TRACE(project + ", " + c.name);
      const Kept before;
      CurrentProject.ProjectModified = 0;
      if (c.run == EditStrengthCommand) QueueStrengthAnswers(ui_);
      int dialogs = c.dialogs;
      if (c.run == EditStrengthCommand)
        dialogs = HelpState.HelpLevel == 2 ? 0 : StrengthMethod == 1 ? 2 : 1;
      auto shown = std::make_shared<int>(0);
      EnterInDialogs(dialogs, shown);
      c.run();
      EXPECT_EQ(*shown, dialogs);
      EXPECT_EQ(RunFlags.AbortFlag, 0);
      EXPECT_EQ(ui_.Pending(), 0u);
      EXPECT_TRUE(Kept() == before) << "a value changed";
      EXPECT_EQ(CurrentProject.ProjectModified, 0);
      // One field at a time, for a readable failure.
      if (!(Kept() == before)) {
        Diff(before);
      }
    }
  }

  void Diff(const Kept& before) {
    const TGearPairInput& p = before.inputs.GearPairInput;
    const TGearInput& g = before.inputs.GearInput;
    const TMaterialData& m = before.inputs.MaterialData;
    const std::pair<const char*, std::pair<Real, Real>> reals[] = {
        {"alpha_n", {p.alpha_n, GearPairInput.alpha_n}}, {"beta", {p.beta, GearPairInput.beta}},
        {"mn", {p.mn, GearPairInput.mn}},                {"b", {p.b, GearPairInput.b}},
        {"a", {p.a, GearPairInput.a}},                   {"n1", {p.n1, GearPairInput.n1}},
        {"P", {p.P, GearPairInput.P}},                   {"nu50", {p.nu50, GearPairInput.nu50}},
        {"KAH", {p.KAH, GearPairInput.KAH}},             {"KAF", {p.KAF, GearPairInput.KAF}},
        {"dsh", {p.dsh, GearPairInput.dsh}},             {"l", {p.l, GearPairInput.l}},
        {"s", {p.s, GearPairInput.s}},                   {"Aae", {p.Aae, GearPairInput.Aae}},
        {"Aai", {p.Aai, GearPairInput.Aai}}};
    for (const auto& [name, v] : reals)
      EXPECT_EQ(static_cast<double>(v.first), static_cast<double>(v.second)) << name;
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      const std::pair<const char*, std::pair<Real, Real>> gear[] = {
          {"b", {g.b[i], GearInput.b[i]}},           {"x", {g.x[i], GearInput.x[i]}},
          {"c", {g.c[i], GearInput.c[i]}},           {"kmn", {g.kmn[i], GearInput.kmn[i]}},
          {"da", {g.da[i], GearInput.da[i]}},        {"di", {g.di[i], GearInput.di[i]}},
          {"RzZ", {g.RzZ[i], GearInput.RzZ[i]}},     {"RzY", {g.RzY[i], GearInput.RzY[i]}},
          {"Dm", {g.Dm[i], GearInput.Dm[i]}},        {"Asne", {g.Asne[i], GearInput.Asne[i]}},
          {"Asni", {g.Asni[i], GearInput.Asni[i]}},  {"q", {g.q[i], GearInput.q[i]}},
          {"Aq", {g.Aq[i], GearInput.Aq[i]}},        {"haP0", {g.haP0_mn[i], GearInput.haP0_mn[i]}},
          {"hfP0", {g.hfP0_mn[i], GearInput.hfP0_mn[i]}},
          {"HB", {m.HB[i], MaterialData.HB[i]}},     {"rho", {m.rho[i], MaterialData.rho[i]}}};
      for (const auto& [name, v] : gear)
        EXPECT_EQ(static_cast<double>(v.first), static_cast<double>(v.second)) << name;
      EXPECT_EQ(g.ToolPreset[i], GearInput.ToolPreset[i]);
    }
    EXPECT_EQ(p.ContactPattern, GearPairInput.ContactPattern);
    EXPECT_EQ(p.DoubleHelical, GearPairInput.DoubleHelical);
    EXPECT_EQ(p.SupportEffect, GearPairInput.SupportEffect);
    EXPECT_EQ(before.texts.DrawingName[1].str(), ProjectTexts.DrawingName[1].str());
  }

  // The off-digits project (below) under the method, read back from its file.
  void LoadOffDigits(std::uint16_t method);

  ScriptedPromptUi ui_;
  TempDir dir_;
};

std::string ExampleFile(const char* stem) {
  return std::string(VYR1_DATA_BUILD_DIR) + "/" + stem + ".vyr";
}

// The helical example with every value a form shows put between the digits it shows, a
// tool preset the list has no entry of its own for, 'Y' for yes and a drawing name with a
// character the window shows as another one; read back from its file as a user has it.
void OffDigitsProject(const std::string& file, std::uint16_t method) {
  TGearPairInput& p = GearPairInput;
  TGearInput& g = GearInput;
  p.alpha_n = 20.0000123L;
  p.beta = 12.3456789L;
  p.mn = 4.00000123L;
  p.b = 60.123456L;
  g.b[1] = 64.567891L;
  g.b[2] = 60.123456L;
  g.x[1] = 0.351234567L;
  g.x[2] = 0.0512345678L;
  p.n1 = 1234.5L;
  p.P = 75.123456L;
  p.nu50 = 150.123456L;
  p.KAH = 1.2345678L;
  p.KAF = 1.2545678L;
  p.dsh = 60.123456L;
  p.l = 200.123456L;
  p.s = 10.123456L;
  StrengthMethod = method;
  p.ContactPattern = method == 1 ? 3 : 0;
  p.BearingArrangement = 2;
  p.DoubleHelical = 'N';
  p.SupportEffect = 'Y';
  p.RunningIn = 'Y';
  p.AaField = 9;
  p.Aae = 0.0234567L;
  p.Aai = -0.0234567L;
  for (int i = 1; i <= 2; ++i) {
    g.RzZ[i] = 3.1234567L;
    g.RzY[i] = 10.123456L;
    g.e[i] = 1.0000123L;
    g.Dm[i] = 7.0012345L;
    g.q[i] = 0.123456L;
    g.Aq[i] = 0.0123456L;
    MaterialData.SigmaHlim[i] = 1500.12345L;
    MaterialData.SigmaFE[i] = 1000.12345L;
    MaterialData.HB[i] = 740.123456L;
    MaterialData.E[i] = 206000.123L;
    MaterialData.nu[i] = 0.3012345L;
    MaterialData.rho[i] = 7.8512345L;
  }
  g.di[1] = 12.345678L;
  g.TsnSeries[2] = 11;  // deviations typed by hand
  g.Asne[2] = -0.0812345L;
  g.Asni[2] = -0.1512345L;
  g.ToolPreset[1] = 5;  // DIN 867 without protuberance: "andere ..." in the list
  g.ToolPreset[2] = 4;
  g.haP0_mn[2] = 1.2512345L;
  g.hfP0_mn[2] = 1.0012345L;
  g.rhoaP0_mn[2] = 0.2512345L;
  ProjectTexts.DrawingName[1] = "Welle \xE4";  // a sigma in the file's code page
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  ASSERT_TRUE(WriteProjectFile(file));
}

void UneditedFormsTest::LoadOffDigits(std::uint16_t method) {
  ASSERT_NO_FATAL_FAILURE(Load(ExampleFile("SCHRAEG")));
  const std::string file = dir_ / "off.vyr";
  ASSERT_NO_FATAL_FAILURE(OffDigitsProject(file, method));
  InitGearPairDefaults();
  ASSERT_NO_FATAL_FAILURE(Load(file));
}

TEST_F(UneditedFormsTest, ConfirmingEveryFormUneditedKeepsValuesBetweenTheShownDigits) {
  for (const std::uint16_t method : {1, 2}) {
    SCOPED_TRACE(method);
    ASSERT_NO_FATAL_FAILURE(LoadOffDigits(method));
    ASSERT_EQ(GearPairInput.n1, 1234.5L);
    ASSERT_EQ(GearInput.ToolPreset[1], 5);
    ASSERT_EQ(GearPairInput.SupportEffect, 'Y');
    ConfirmEveryForm("off digits");
  }
}

// At help level 2 the load-capacity values are asked one by one; confirming each keeps it.
TEST_F(UneditedFormsTest, ConfirmingEveryQuestionOfTheLoadCapacityKeepsTheValues) {
  for (const std::uint16_t method : {1, 2}) {
    SCOPED_TRACE(method);
    ASSERT_NO_FATAL_FAILURE(LoadOffDigits(method));
    HelpState.HelpLevel = 2;
    const Kept before;
    CurrentProject.ProjectModified = 0;
    QueueStrengthAnswers(ui_);
    EditStrengthCommand();
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_EQ(ui_.Pending(), 0u);
    EXPECT_TRUE(Kept() == before);
    EXPECT_EQ(CurrentProject.ProjectModified, 0);
    if (!(Kept() == before)) {
      Diff(before);
    }
  }
}

// The examples are shipped as their forms store them: no contact pattern under a method
// that asks none.
TEST_F(UneditedFormsTest, ShippedExamplesAreNotModifiedByConfirmingEveryForm) {
  for (const char* stem : {"SCHRAEG", "GERADE", "INNEN"}) {
    InitGearPairDefaults();
    ASSERT_NO_FATAL_FAILURE(Load(ExampleFile(stem)));
    if (StrengthMethod != 1) {
      EXPECT_EQ(GearPairInput.ContactPattern, 0) << stem;
    }
    ConfirmEveryForm(stem);
  }
}

// A value typed into a field is stored as typed, not as the field shows it afterwards, and
// confirming the form again keeps it.
TEST_F(UneditedFormsTest, TypedValuesAreKeptExactly) {
  struct Case {
    const char* form;
    std::function<QLineEdit*(QDialog*)> edit;
    const char* typed;
    Real* datum;
  };
  const Case cases[] = {
      {"Abmessungen",
       [](QDialog* d) { return static_cast<TForm_vyr1geo*>(d)->Edit_beta; }, "12.3456789",
       &GearPairInput.beta},
      {"Antrieb", [](QDialog* d) { return static_cast<TForm_fest3*>(d)->Edit_n; }, "1234.5",
       &GearPairInput.n1},
      {"Antrieb", [](QDialog* d) { return static_cast<TForm_fest3*>(d)->Edit_p; }, "75.123456",
       &GearPairInput.P},
      {"Bezugsprofil",
       [](QDialog* d) { return static_cast<TForm_vyr1prof*>(d)->Edit_hap2; }, "1.2512345",
       &GearInput.haP0_mn[2]},
      {"Qualitaet", [](QDialog* d) { return static_cast<TForm_qual*>(d)->Edit_q1; }, "0.123456",
       &GearInput.q[1]},
      {"Messen", [](QDialog* d) { return static_cast<TForm_messen*>(d)->Edit_dm2; }, "7.0012345",
       &GearInput.Dm[2]},
      {"Werkstoff", [](QDialog* d) { return static_cast<TForm_vyrwst*>(d)->Edit_hb[1]; },
       "740.123456", &MaterialData.HB[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.typed);
    InitGearPairDefaults();
    ASSERT_NO_FATAL_FAILURE(Load(ExampleFile("SCHRAEG")));
    GearInput.ToolPreset[2] = 4;  // the tool's fields open for typing
    CalculateAll();
    const Command* command = nullptr;
    for (const Command& k : kCommands)
      if (std::string(k.name) == c.form) command = &k;
    ASSERT_NE(command, nullptr);
    WhenModal([&c](QWidget* w) {
      QLineEdit* edit = c.edit(static_cast<QDialog*>(w));
      edit->setFocus();
      TypeOver(edit, c.typed);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    command->run();
    const Real typed = StrToRealOrZero(c.typed);
    EXPECT_EQ(*c.datum, typed);
    EXPECT_EQ(CurrentProject.ProjectModified, 1);
    // Shown rounded now, confirmed again: still the typed value, nothing to save.
    CurrentProject.ProjectModified = 0;
    auto shown = std::make_shared<int>(0);
    EnterInDialogs(1, shown);
    command->run();
    EXPECT_EQ(*shown, 1);
    EXPECT_EQ(*c.datum, typed);
    EXPECT_EQ(CurrentProject.ProjectModified, 0);
  }
}

}  // namespace
