// The dimensions form offscreen on the example pair (16/58, mn 6.5, beta 9), driven through
// its widgets; fields are left by moving the focus, as the user does.
#include "ui/forms/geometry_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/forms/latin1.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/tolerance_tables.h"
#include "report/forms/form_help.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/edit_commands.h"
#include "ui/menu_flow.h"
#include "ui/online_input.h"

namespace {

using Real = long double;
constexpr Real kDeg = 3.14159265358979323846264338327950288L / 180;

Real Inv(Real a) { return std::tan(a) - a; }

// The pair's gear formulas, independent of the calculation.
struct PairFormulas {
  Real alpha_n = GearPairInput.alpha_n * kDeg;
  Real beta = GearPairInput.beta * kDeg;
  Real mn = GearPairInput.mn;
  Real z_sum = static_cast<Real>(GearInput.z[1]) + GearInput.z[2];
  Real alpha_t = std::atan(std::tan(alpha_n) / std::cos(beta));
  Real a0 = z_sum * mn / (2 * std::cos(beta));

  // Profile-shift sum that belongs to the centre distance a.
  Real XSum(Real a) const {
    const Real alpha_wt = std::acos(a0 * std::cos(alpha_t) / a);
    return z_sum * (Inv(alpha_wt) - Inv(alpha_t)) / (2 * std::tan(alpha_n));
  }
  // Centre distance that belongs to the profile-shift sum (bisection on the involute).
  Real CentreDistance(Real x_sum) const {
    const Real inv_wt = 2 * std::tan(alpha_n) * x_sum / z_sum + Inv(alpha_t);
    Real lo = 0.01L, hi = 1.5L;
    for (int k = 0; k < 200; ++k) ((Inv((lo + hi) / 2) < inv_wt) ? lo : hi) = (lo + hi) / 2;
    return a0 * std::cos(alpha_t) / std::cos((lo + hi) / 2);
  }
};

QString Q(const std::string& s) { return L1(s); }
double Shown(const QLineEdit* e) {
  return static_cast<double>(StrToRealOrZero(L1Bytes(e->text())));
}

class GeometryFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitGearPairDefaults();
    ClearCalcMessages();
    RunFlags.AbortFlag = 0;
  }
  void TearDown() override { ReportFormHelp.HelpHint = nullptr; }

  TForm_vyr1geo& Open() {
    form_ = std::make_unique<TForm_vyr1geo>();
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return *form_;
  }

  // Into the field, the text typed over the old one; the focus stays in the field.
  static void Type(QLineEdit* edit, const char* text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_TRUE(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Leaves the field that has the focus by clicking into another one.
  void Leave() { QTest::mouseClick(form_->Edit_alpha, Qt::LeftButton); }

  std::unique_ptr<TForm_vyr1geo> form_;
};

TEST_F(GeometryFormTest, OpensWithTheDataAndTheTipChoices) {
  TipInputMode[1] = 2;
  TipInputMode[2] = 3;
  HelixDirection[1] = 2;
  TForm_vyr1geo& f = Open();
  EXPECT_EQ(f.windowTitle(), Q(ProgramIdentity.ProgramName.str() + " Abmessungen"));
  EXPECT_EQ(f.Edit_alpha->text(), "20");
  EXPECT_EQ(f.Edit_mn->text(), "6.5");
  EXPECT_EQ(f.Edit_pitch->text(), "3.908");
  EXPECT_EQ(f.Edit_z2->text(), "58");
  EXPECT_EQ(f.Edit_a->text(), "250");
  EXPECT_EQ(f.Edit_x2->text(), "0.57");
  EXPECT_EQ(f.ComboBox1->currentText(), "linkssteigend");
  EXPECT_EQ(f.ComboBox1->count(), 3);
  EXPECT_EQ(f.RadioGroup1->title(), QString::fromUtf8("Kopfkürzung 1"));
  EXPECT_EQ(f.Label_z->text(), QString::fromUtf8("Zähnezahl z"));
  EXPECT_EQ(f.Edit_da1->text(), Q(FmtRealD(3, GearInput.da[1])));
  // Exactly one tip value per gear is open for input, also after a click.
  EXPECT_EQ(f.RadioGroup1_items->checkedId(), 1);
  EXPECT_FALSE(f.Edit_c1->isEnabled());
  EXPECT_TRUE(f.Edit_kmn1->isEnabled());
  EXPECT_FALSE(f.Edit_da1->isEnabled());
  EXPECT_FALSE(f.Edit_c2->isEnabled());
  EXPECT_FALSE(f.Edit_kmn2->isEnabled());
  EXPECT_TRUE(f.Edit_da2->isEnabled());
  f.RadioGroup2_items->button(0)->click();
  EXPECT_TRUE(f.Edit_c2->isEnabled());
  EXPECT_FALSE(f.Edit_da2->isEnabled());
}

TEST_F(GeometryFormTest, HintsAtEveryHelpLevel) {
  ReportFormHelp.HelpHint = [](std::uint16_t n) { return "Hilfe " + std::to_string(n); };
  HelpState.HelpLevel = 0;
  TForm_vyr1geo& f = Open();
  EXPECT_EQ(f.Label_alpha->toolTip(), "Hilfe 5080");
  EXPECT_EQ(f.Label_x->toolTip(), "Hilfe 9040");
  EXPECT_EQ(f.GroupBox2->toolTip(), "Hilfe 5160");
  EXPECT_EQ(f.Edit_da1->toolTip(), "Hilfe 5180");
  EXPECT_EQ(f.Button_xbiege->toolTip(), "Hilfe 5195");
  HelpState.HelpLevel = 1;
}

Real NextModuleAbove(Real m, int direction) {
  Real found = 0;
  for (int k = 1; k <= kStandardModuleCount; ++k) {
    const Real s = StandardModule(k);
    if (direction > 0 && s > m && found == 0) found = s;
    if (direction < 0 && s < m) found = s;
  }
  return found;
}

// Single actions and the texts they leave.
TEST_F(GeometryFormTest, ProposalsAndButtons) {
  struct Case {
    const char* what;
    std::function<void()> data;  // changes of the example pair before the form opens
    std::function<void(TForm_vyr1geo&)> act;
    std::function<QLineEdit*(TForm_vyr1geo&)> edit;
    std::function<std::string()> expected;
  };
  const Real a_x0 = 74 * 3.25L / std::cos(9 * kDeg);
  auto none = [] {};
  auto clutch = [] {
    GearInput.z[2] = -16;
    GearInput.x[2] = -0.52L;
    GearPairInput.a = 0;
    TipInputMode[1] = TipInputMode[2] = 2;
  };
  const Case cases[] = {
      {"face width", none, [](auto& f) { QTest::mouseClick(f.Button_b0, Qt::LeftButton); },
       [](auto& f) { return f.Edit_b0; }, [] { return std::string("97.5"); }},
      {"face widths of both gears", none,
       [](auto& f) {
         f.Edit_b0->setText("91");
         QTest::mouseClick(f.Button_b12, Qt::LeftButton);
       },
       [](auto& f) { return f.Edit_b2; }, [] { return std::string("91"); }},
      {"module up", none, [](auto& f) { QTest::mouseClick(f.SpinButton_mn_up, Qt::LeftButton); },
       [](auto& f) { return f.Edit_mn; }, [] { return FmtReal(NextModuleAbove(6.5L, 1)); }},
      {"module down", none,
       [](auto& f) { QTest::mouseClick(f.SpinButton_mn_down, Qt::LeftButton); },
       [](auto& f) { return f.Edit_mn; }, [] { return FmtReal(NextModuleAbove(6.5L, -1)); }},
      {"pitch follows the module", none, [](auto& f) { f.Edit_mn->setText("5"); },
       [](auto& f) { return f.Edit_pitch; }, [] { return std::string("5.08"); }},
      {"pressure angle", [] { GearPairInput.alpha_n = 17.5L; },
       [](auto& f) { QTest::mouseClick(f.Button_alpha, Qt::LeftButton); },
       [](auto& f) { return f.Edit_alpha; }, [] { return std::string("20"); }},
      {"zero-shift centre distance", none,
       [](auto& f) { QTest::mouseClick(f.Button_a0, Qt::LeftButton); },
       [](auto& f) { return f.Edit_a; }, [a_x0] { return FmtReal6(a_x0); }},
      {"zero-shift x1", none, [](auto& f) { QTest::mouseClick(f.Button_a0, Qt::LeftButton); },
       [](auto& f) { return f.Edit_x1; }, [] { return std::string("0"); }},
      {"zero-shift x2", none, [](auto& f) { QTest::mouseClick(f.Button_a0, Qt::LeftButton); },
       [](auto& f) { return f.Edit_x2; }, [] { return std::string("0"); }},
      {"exchange", none, [](auto& f) { QTest::mouseClick(f.Button_x1x2, Qt::LeftButton); },
       [](auto& f) { return f.Edit_x1; }, [] { return std::string("0.57"); }},
      {"x opt. stress on a clutch pair", clutch,
       [](auto& f) { QTest::mouseClick(f.Button_xbiege, Qt::LeftButton); },
       [](auto& f) { return f.Edit_x1; }, [] { return std::string("0"); }},
  };
  for (const Case& c : cases) {
    InitGearPairDefaults();
    c.data();
    TForm_vyr1geo& f = Open();
    c.act(f);
    EXPECT_EQ(c.edit(f)->text(), Q(c.expected())) << c.what;
  }
}

TEST_F(GeometryFormTest, PitchEntryGivesTheModule) {
  TForm_vyr1geo& f = Open();
  Type(f.Edit_pitch, "4");
  Leave();
  EXPECT_EQ(f.Edit_mn->text(), "6.35");
  EXPECT_EQ(f.Edit_pitch->text(), "4");
}

// A field exit whose geometry failed leaves AbortFlag set; the module series still answers.
TEST_F(GeometryFormTest, ModuleUpAfterAFailedExit) {
  TForm_vyr1geo& f = Open();
  Type(f.Edit_x2, "200000");  // beyond every working pressure angle
  Leave();
  ASSERT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(CalcMessageList.Entries[CalcMessageList.Count], "Fatal  : alpha wt !");
  QTest::mouseClick(f.SpinButton_mn_up, Qt::LeftButton);
  EXPECT_EQ(f.Edit_mn->text(), Q(FmtReal(NextModuleAbove(6.5L, 1))));
}

TEST_F(GeometryFormTest, CentreDistanceAndProfileShiftsFixEachOther) {
  GearInput.x[2] = 0.1L;
  TForm_vyr1geo& f = Open();
  const PairFormulas pair;

  Type(f.Edit_a, "250");
  EXPECT_FALSE(f.Edit_x2->isEnabled());
  Leave();
  EXPECT_TRUE(f.Edit_x2->isEnabled());
  EXPECT_EQ(f.Edit_x2->text(), Q(FmtReal6(pair.XSum(250) - 0.52L)));
  EXPECT_NEAR(static_cast<double>(GearInput.x[2]), static_cast<double>(pair.XSum(250) - 0.52L),
              1e-9);

  Type(f.Edit_x2, "0.2");
  EXPECT_FALSE(f.Edit_a->isEnabled());
  Leave();
  EXPECT_TRUE(f.Edit_a->isEnabled());
  // The calculation solves the involute to 1e-7, a few 0.1 µm in the centre distance.
  EXPECT_NEAR(Shown(f.Edit_a), static_cast<double>(pair.CentreDistance(0.72L)), 5e-4);

  // x1 counts like the centre distance: x2 takes the rest of the sum. The centre distance
  // was not typed, so it is the one the data holds, not its rounded text.
  const Real a = GearPairInput.a;
  ASSERT_NE(Q(FmtRealD(7, a)), f.Edit_a->text());
  Type(f.Edit_x1, "0.3");
  Leave();
  EXPECT_EQ(GearPairInput.a, a);
  EXPECT_EQ(f.Edit_x2->text(), Q(FmtReal6(pair.XSum(a) - 0.3L)));

  QTest::mouseClick(f.Button_x05, Qt::LeftButton);
  EXPECT_EQ(f.Edit_x1->text(), "0.5");
  EXPECT_EQ(f.Edit_x2->text(), "0.5");
  EXPECT_NEAR(Shown(f.Edit_a), static_cast<double>(pair.CentreDistance(1)), 5e-4);
}

// No sum follows from the centre distance without a valid module, or for a centre distance
// below the base circles' reach (no working pressure angle): x2 stays.
TEST_F(GeometryFormTest, CentreDistanceWithoutASumKeepsX2) {
  struct Case {
    const char* mn;
    const char* a;
  };
  for (const Case c : {Case{"0", "240"}, Case{"6.5", "220"}}) {
    InitGearPairDefaults();
    TForm_vyr1geo& f = Open();
    f.Edit_mn->setText(c.mn);
    Type(f.Edit_a, c.a);
    Leave();
    EXPECT_EQ(f.Edit_x2->text(), "0.57") << c.a;
    EXPECT_EQ(GearInput.x[2], 0.57L) << c.a;
    EXPECT_TRUE(f.Edit_x2->isEnabled());
  }
}

TEST_F(GeometryFormTest, SlidingSplitKeepsTheTextsWhenNoBalanceIsFound) {
  TForm_vyr1geo& f = Open();
  f.Edit_x1->setText("0.3");
  f.Edit_x2->setText("0.4");
  f.Edit_z1->setText("1");  // refused by the input checks
  QTest::mouseClick(f.Button_xgleit, Qt::LeftButton);
  EXPECT_EQ(f.Edit_x1->text(), "0.3");
  EXPECT_EQ(f.Edit_x2->text(), "0.4");
}

TEST_F(GeometryFormTest, SlidingSplitOfTheExamplePair) {
  TForm_vyr1geo& f = Open();
  QTest::mouseClick(f.Button_xgleit, Qt::LeftButton);
  const Real x1 = StrToRealOrZero(L1Bytes(f.Edit_x1->text()));
  const Real x2 = StrToRealOrZero(L1Bytes(f.Edit_x2->text()));
  EXPECT_NE(f.Edit_x1->text(), "0.52");
  EXPECT_NEAR(static_cast<double>(x1 + x2), static_cast<double>(PairFormulas().XSum(250)), 2e-5);
}

TEST_F(GeometryFormTest, StressSplitOfTheExamplePair) {
  TForm_vyr1geo& f = Open();
  QTest::mouseClick(f.Button_xbiege, Qt::LeftButton);
  const Real u = 58.0L / 16, s = PairFormulas().XSum(250);
  const std::string x1 = FmtReal6(s / (u + 1) + ((u - 1) / 2) / (u + 1));
  EXPECT_EQ(f.Edit_x1->text(), Q(x1));
  EXPECT_EQ(f.Edit_x2->text(), Q(FmtReal6(s - StrToRealOrZero(x1))));
}

// What the tip proposal of gear 1 gives, from the results of the first geometry steps.
struct TipProposal {
  Real raw_kmn, raw_c, c, da, kmn;
};
TipProposal ExpectedTipProposal() {
  const TGearPairData kept = GearPairData;
  Unit0();
  Unit1();
  const Real mn = GearPairInput.mn, a = GearPairInput.a;
  const Real da0 = GearResults.da0[1], df2 = GearResults.df[2];
  TipProposal p;
  p.raw_kmn = GearPairResults.mt * 74 / 2 + (GearInput.x[1] + GearInput.x[2]) * mn - a;
  const Real kmn = p.raw_kmn < 0.002L ? 0 : p.raw_kmn;
  p.raw_c = a - (da0 - 2 * kmn + df2) / 2;
  p.c = p.raw_c < 0.12L * mn ? 0.12L * mn : p.raw_c;
  p.da = 2 * (a - p.c) - df2;
  p.kmn = (da0 - p.da) / 2;
  GearPairData = kept;
  ClearCalcMessages();
  return p;
}

TEST_F(GeometryFormTest, TipProposalKeepsTheMinimumClearance) {
  GearInput.ToolPreset[1] = 4;
  GearInput.hfP0_mn[1] = 1.2L;  // a deep tool root leaves little clearance at the mate's tip
  const TipProposal p = ExpectedTipProposal();
  ASSERT_LT(p.raw_c, 0.12L * 6.5L);
  ASSERT_GT(p.raw_kmn, 0.002L);
  TForm_vyr1geo& f = Open();
  QTest::mouseClick(f.Button_c1, Qt::LeftButton);
  EXPECT_EQ(f.Edit_c1->text(), "0.78");
  EXPECT_NEAR(static_cast<double>(GearInput.c[1]), 0.78, 1e-12);
  EXPECT_EQ(f.Edit_da1->text(), Q(FmtRealD(3, p.da)));
  EXPECT_EQ(f.Edit_kmn1->text(), Q(FmtReal(p.kmn)));
  EXPECT_NEAR(static_cast<double>(GearInput.da[1]), static_cast<double>(p.da), 1e-9);
}

TEST_F(GeometryFormTest, TipProposalDropsATinyShortening) {
  // A profile-shift sum whose tip shortening is between 0.001 and 0.002.
  Real lo = 0, hi = 0.5L;
  for (int k = 0; k < 60; ++k) {
    GearInput.x[1] = (lo + hi) / 2;
    GearInput.x[2] = 0;
    (ExpectedTipProposal().raw_kmn < 0.0015L ? lo : hi) = (lo + hi) / 2;
  }
  GearInput.x[1] = StrToRealOrZero(FmtReal6((lo + hi) / 2));
  const TipProposal p = ExpectedTipProposal();
  ASSERT_GT(p.raw_kmn, 0.001L);
  ASSERT_LT(p.raw_kmn, 0.002L);
  ASSERT_GT(p.raw_c, 0.12L * 6.5L);
  TForm_vyr1geo& f = Open();
  QTest::mouseClick(f.Button_c1, Qt::LeftButton);
  EXPECT_EQ(f.Edit_kmn1->text(), "0");
  EXPECT_EQ(f.Edit_c1->text(), Q(FmtReal(p.c)));
  EXPECT_EQ(f.Edit_da1->text(), Q(FmtRealD(3, p.da)));
}

// Leaving a tip value derives the other two of that gear from the first geometry steps.
TEST_F(GeometryFormTest, TipFieldExits) {
  struct Case {
    int item;
    const char* typed;
  };
  for (const Case c : {Case{0, "1.5"}, Case{1, "0.4"}, Case{2, "120"}}) {
    InitGearPairDefaults();
    TipInputMode[2] = static_cast<std::uint16_t>(c.item + 1);
    TForm_vyr1geo& f = Open();
    QLineEdit* edits[] = {f.Edit_c2, f.Edit_kmn2, f.Edit_da2};
    Type(edits[c.item], c.typed);
    Leave();
    // The results the exit worked with, from the inputs it stored.
    const TGearPairData kept = GearPairData;
    Unit0();
    Unit1();
    const Real a = GearPairInput.a, da0 = GearResults.da0[2], df1 = GearResults.df[1];
    GearPairData = kept;
    const Real typed = std::stold(c.typed);
    const Real da = c.item == 0 ? 2 * (a - typed) - df1 : c.item == 1 ? da0 - 2 * typed : typed;
    const std::string shown[] = {FmtReal6(a - (da + df1) / 2), FmtReal6((da0 - da) / 2),
                                 FmtRealD(3, da)};
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(edits[k]->text(), k == c.item ? QString(c.typed) : Q(shown[k])) << c.item << k;
  }
}

// "Calc" stores the fields, calculates and lists the messages; the form stays open.
TEST_F(GeometryFormTest, CalcShowsTheMessages) {
  ScriptedPromptUi ui;
  TForm_vyr1geo& f = Open();
  f.Edit_z1->setText("17");
  f.Edit_mn->setText("0");
  ui.Queue(Answer::Choose(std::nullopt));
  QTest::mouseClick(f.Button_rechnen, Qt::LeftButton);
  EXPECT_EQ(GearInput.z[1], 17);
  // The module outside its range is named with its range first, then listed alone.
  ASSERT_EQ(ui.events.size(), 2u);
  EXPECT_EQ(ui.events[0].kind, "message");
  EXPECT_EQ(ui.events[0].text,
            "Normalmodul mn = 0 ist unm\xF6glich. G\xFCltiger Wertebereich: 0.001 .. 100000 !");
  EXPECT_EQ(ui.events[1].kind, "choose");
  EXPECT_NE(ui.events[1].text.find("Fatal  : Wertebereich mn !"), std::string::npos)
      << ui.events[1].text;
  EXPECT_TRUE(f.isVisible());
}

// "Online" runs the online geometry input on the data; the form then shows its result with
// the tip clearance as the given value.
TEST_F(GeometryFormTest, OnlineInputAndBack) {
  TipInputMode[1] = 3;
  TipInputMode[2] = 2;
  int runs = 0;
  SetOnlineRunner([&runs](int field, std::uint16_t) {
    if (++runs == 1) {
      OnlineInputState.FieldValue[5] = "57";  // z2, confirmed
      RunFlags.AbortFlag = 0;
    } else {
      RunFlags.AbortFlag = 1;  // closed
    }
    return field;
  });
  TForm_vyr1geo& f = Open();
  QTest::mouseClick(f.Button_online, Qt::LeftButton);
  SetOnlineRunner(nullptr);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(GearInput.z[2], 57);
  EXPECT_EQ(f.Edit_z2->text(), "57");
  EXPECT_EQ(f.Edit_a->text(), Q(FmtReal6(GearPairInput.a)));
  EXPECT_EQ(f.Edit_c1->text(), Q(FmtReal6(GearInput.c[1])));
  for (QButtonGroup* items : {f.RadioGroup1_items, f.RadioGroup2_items})
    EXPECT_EQ(items->checkedId(), 0);
  EXPECT_TRUE(f.Edit_c2->isEnabled());
  EXPECT_FALSE(f.Edit_kmn2->isEnabled());
  EXPECT_TRUE(f.isVisible());
}

// With inputs the checks refuse, the results still belong to the pair before: a tip exit
// or proposal then derives nothing, in the fields or in the data.
TEST_F(GeometryFormTest, TipValuesStayWhenTheInputChecksFail) {
  TipInputMode[2] = 1;
  TForm_vyr1geo& f = Open();
  const QString da1 = f.Edit_da1->text(), kmn1 = f.Edit_kmn1->text();
  const QString da2 = f.Edit_da2->text(), kmn2 = f.Edit_kmn2->text();
  f.Edit_b0->setText("0");
  Type(f.Edit_c2, "2.5");
  Leave();
  EXPECT_EQ(CalcMessageList.Entries[1], "Fatal  : b <= 0!");
  EXPECT_EQ(f.Edit_da2->text(), da2);
  EXPECT_EQ(f.Edit_kmn2->text(), kmn2);
  const TGearPairData after_exit = GearPairData;
  QTest::mouseClick(f.Button_c1, Qt::LeftButton);
  EXPECT_EQ(f.Edit_da1->text(), da1);
  EXPECT_EQ(f.Edit_kmn1->text(), kmn1);
  EXPECT_TRUE(GearPairData.GearInput == after_exit.GearInput);
}

// OK stores what the fields show and calculates, as setting the values by hand does.
TEST_F(GeometryFormTest, OkStoresTheFieldsAndCalculates) {
  TForm_vyr1geo& f = Open();
  f.Edit_alpha->setText("20.5");
  f.Edit_beta->setText("10");
  f.Edit_z2->setText("57");
  f.Edit_b1->setText("80");
  f.ComboBox1->setCurrentIndex(1);
  f.RadioGroup2_items->button(1)->click();
  f.Edit_kmn2->setText("0.3");
  auto value = [](QLineEdit* e) { return StrToRealOrZero(L1Bytes(e->text())); };
  TGearPairData expected = GearPairData;
  {
    TGearPairData& d = expected;
    d.GearPairInput.alpha_n = 20.5L;
    d.GearPairInput.beta = 10;
    d.GearInput.z[2] = 57;
    d.GearInput.b[1] = 80;
    d.GearPairInput.b = value(f.Edit_b0);
    d.GearInput.b[2] = value(f.Edit_b2);
    d.GearPairInput.mn = value(f.Edit_mn);
    d.GearPairInput.a = value(f.Edit_a);
    d.GearInput.x[1] = value(f.Edit_x1);
    d.GearInput.x[2] = value(f.Edit_x2);
    d.HelixDirection[1] = 2;
    d.TipInputMode[2] = 2;
    d.GearInput.c[1] = value(f.Edit_c1);
    d.GearInput.kmn[1] = value(f.Edit_kmn1);
    d.GearInput.da[1] = value(f.Edit_da1);
    d.GearInput.c[2] = value(f.Edit_c2);
    d.GearInput.kmn[2] = 0.3L;
    d.GearInput.da[2] = value(f.Edit_da2);
  }
  RunFlags.AbortFlag = 1;
  QTest::mouseClick(f.Button_ok, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_FALSE(f.isVisible());
  const TGearPairData got = GearPairData;
  GearPairData = expected;
  CalculateAll();
  EXPECT_TRUE(got == GearPairData);
  EXPECT_EQ(got.GearInput.z[2], 57);
  EXPECT_EQ(got.TipInputMode[2], 2);
}

// "Abbrechen" is a click: the centre-distance field is left first and its exit writes.
TEST_F(GeometryFormTest, CancelByClickKeepsWhatTheExitWrote) {
  TForm_vyr1geo& f = Open();
  const Real da0_before = GearResults.da0[1];
  Type(f.Edit_a, "252");
  QTest::mouseClick(f.Button_cancel, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(GearPairInput.a, 252);
  EXPECT_EQ(GearInput.x[1], 0.52L);
  EXPECT_NEAR(static_cast<double>(GearInput.x[2]),
              static_cast<double>(PairFormulas().XSum(252) - 0.52L), 1e-9);
  EXPECT_EQ(GearResults.da0[1], da0_before);  // no calculation
}

// Esc leaves no field: the typed centre distance is not taken, nothing is written.
TEST_F(GeometryFormTest, EscWithTheFocusInAFieldWritesNothing) {
  const TGearPairData before = GearPairData;
  TForm_vyr1geo& f = Open();
  Type(f.Edit_a, "260");
  QTest::keyClick(f.Edit_a, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(GearPairData == before);
}

TEST_F(GeometryFormTest, CloseButtonWritesNothing) {
  const TGearPairData before = GearPairData;
  TForm_vyr1geo& f = Open();
  Type(f.Edit_a, "260");
  f.close();
  QApplication::processEvents();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(GearPairData == before);
}

// The menu command: OK calculates and shows the messages' count in the error item; a cancel
// after a field exit wrote still recalculates and marks the project changed, a cancel
// without one leaves the project as it was.
TEST_F(GeometryFormTest, MenuCommand) {
  std::string item;
  MenuWindow.SetErrorItem = [&item](const std::string& caption, bool) { item = caption; };
  enum Act { kOkWithRefusedInput, kCancelAfterExit, kCancelOnly };
  for (const Act act : {kOkWithRefusedInput, kCancelAfterExit, kCancelOnly}) {
    InitGearPairDefaults();
    CalculateAll();
    item.clear();
    CurrentProject.ProjectModified = 0;
    WhenModal([act](QWidget* w) {
      auto* form = qobject_cast<TForm_vyr1geo*>(w);
      ASSERT_NE(form, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(form));
      if (act == kOkWithRefusedInput) form->Edit_z1->setText("1");
      if (act == kCancelAfterExit) Type(form->Edit_a, "252");
      QTest::mouseClick(act == kOkWithRefusedInput ? form->Button_ok : form->Button_cancel,
                        Qt::LeftButton);
    });
    EditDimensionsCommand();
    EXPECT_EQ(RunFlags.AbortFlag, act == kOkWithRefusedInput ? 0 : 1) << act;
    EXPECT_EQ(CurrentProject.ProjectModified, act == kCancelOnly ? 0 : 1) << act;
    if (act == kOkWithRefusedInput) {
      EXPECT_EQ(GearInput.z[1], 1);
      EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
      EXPECT_EQ(item, "&Fehlermeldungen (" + std::to_string(CalcMessageList.Count) + ")");
    }
    // The recalculation keeps the centre distance: the shifts were made for it.
    if (act == kCancelAfterExit) {
      EXPECT_NEAR(static_cast<double>(GearPairInput.a), 252, 1e-3);
    }
  }
  MenuWindow.SetErrorItem = nullptr;
}

// Looking is no entry: moving through every field with Tab, or an online input closed at
// once, changes no value, whether the form then ends with OK or Abbrechen, and leaves
// nothing to save. The pair is one as a stored project holds it: its centre distance
// and tip values have more digits than the fields show, its tip diameters are given.
TEST_F(GeometryFormTest, LookingWithoutTypingChangesNothing) {
  enum Look { kTabbing, kOnlineClosed };
  const struct {
    Look look;
    bool ok;
  } cases[] = {{kTabbing, false}, {kTabbing, true}, {kOnlineClosed, false}, {kOnlineClosed, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "look " << c.look << " ok " << c.ok);
    InitGearPairDefaults();
    GearInput.x[2] = 0.05L;
    CalculateAll();
    TipInputMode[1] = TipInputMode[2] = 3;  // the diameters just calculated, given
    CalculateAll();
    ASSERT_NE(FmtReal6(GearPairInput.a), FmtRealD(7, GearPairInput.a));
    const TGearPairData before = GearPairData;
    CurrentProject.ProjectModified = 0;
    SetOnlineRunner([](int field, std::uint16_t) {
      RunFlags.AbortFlag = 1;  // closed without an entry
      return field;
    });
    WhenModal([&c](QWidget* w) {
      auto* form = qobject_cast<TForm_vyr1geo*>(w);
      ASSERT_NE(form, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(form));
      if (c.look == kTabbing) {
        form->Edit_alpha->setFocus(Qt::TabFocusReason);
        for (int k = 0; k < 40; ++k) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      } else {
        QTest::mouseClick(form->Button_online, Qt::LeftButton);
        for (QButtonGroup* items : {form->RadioGroup1_items, form->RadioGroup2_items})
          EXPECT_EQ(items->checkedId(), 2);
      }
      QTest::mouseClick(c.ok ? form->Button_ok : form->Button_cancel, Qt::LeftButton);
    });
    EditDimensionsCommand();
    SetOnlineRunner(nullptr);
    EXPECT_EQ(RunFlags.AbortFlag, c.ok ? 0 : 1);
    EXPECT_EQ(CurrentProject.ProjectModified, 0);
    EXPECT_EQ(GearInput.x[2], before.GearInput.x[2]);
    EXPECT_EQ(GearPairInput.a, before.GearPairInput.a);
    EXPECT_EQ(GearInput.da[2], before.GearInput.da[2]);
    EXPECT_TRUE(TipInputMode == before.TipInputMode);
    EXPECT_TRUE(GearPairData.GearPairInput == before.GearPairInput);
    EXPECT_TRUE(GearPairData.GearInput == before.GearInput);
    EXPECT_TRUE(GearPairData.HelixDirection == before.HelixDirection);
    EXPECT_TRUE(GearPairData.GearResults == before.GearResults);
    EXPECT_TRUE(GearPairData.GearPairResults == before.GearPairResults);
    EXPECT_TRUE(GearPairData.TestDimensions == before.TestDimensions);
    EXPECT_TRUE(GearPairData.CadDrawingData == before.CadDrawingData);
    EXPECT_TRUE(GearPairData == before);
  }
}

// A field that was typed into and left is taken once: leaving it again without typing
// recalculates nothing, and a button's proposal counts as typed.
TEST_F(GeometryFormTest, OnlyEditedFieldsRecalculateWhenLeft) {
  CalculateAll();
  TForm_vyr1geo& f = Open();
  Type(f.Edit_x1, "0.3");
  Leave();
  const TGearPairData after_entry = GearPairData;
  for (QLineEdit* e : {f.Edit_x1, f.Edit_a, f.Edit_x2, f.Edit_pitch, f.Edit_c1, f.Edit_c2}) {
    QTest::mouseClick(e, Qt::LeftButton);
    Leave();
  }
  EXPECT_TRUE(GearPairData == after_entry);
  EXPECT_EQ(f.Edit_mn->text(), "6.5");  // the pitch field was not typed into
  QTest::mouseClick(f.Button_a0, Qt::LeftButton);
  QTest::mouseClick(f.Edit_a, Qt::LeftButton);
  Leave();
  EXPECT_EQ(FmtReal6(GearPairInput.a), L1Bytes(f.Edit_a->text()));
  EXPECT_NE(GearPairInput.a, after_entry.GearPairInput.a);
}

}  // namespace
