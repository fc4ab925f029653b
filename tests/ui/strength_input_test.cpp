// The load-capacity input headless: every question in its order with its help number and
// range, the forms scripted, and the calculation that follows.
#include "ui/strength_input.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/tooth_geometry.h"
#include "tests/support/scripted_prompt.h"

namespace {

using Real = long double;

// One question of the sequence and the answer the test gives.
struct Choice {
  // Compared with the first line of the recorded text only; the lines after it are the entries to
  // choose from.
  std::string title;  // Latin-1 as shown
  std::uint16_t help;
  // Number of entries, checked by counting line breaks: a title followed by three entries contains
  // three of them.
  int count;
  int answer;  // 1-based; 0 cancels
};
struct Number {
  std::string text;
  std::uint16_t help;
  // The accepted range. Script provokes a refusal for each number, and Check reads this range back
  // from the message that follows.
  Real min, max;
  std::string answer;  // empty cancels
};
struct YesNo {
  std::string text;
  std::uint16_t help;
  std::optional<bool> answer;  // nullopt cancels
};
// A form leaves no prompt event; FormStub records it in form_order instead. The ok field is not
// read while a script runs: a test that wants a cancelled form must also clear next_form_ok for
// it.
struct Form {
  int which;  // 1 pair and gear data, 2 pinion shaft
  bool ok;
};
using Step = std::variant<Choice, Number, YesNo, Form>;

// Turns a Latin-1 view into a std::string, so that it can be joined with other text and stored in
// a step.
std::string S(std::string_view latin1) { return std::string(latin1); }

// Indexed directly by the form number, 1 or 2, hence three elements.
int form_calls[3];
std::vector<int> form_order;
bool next_form_ok[3] = {true, true, true};

// Stands in for both forms. On OK it stores a value the tests can recognise, KAH 1.75 or dsh 33,
// and clears AbortFlag; on cancel it sets AbortFlag, the signal by which StrengthInput learns that
// the form was left without OK.
void FormStub(int which) {
  ++form_calls[which];
  form_order.push_back(which);
  if (next_form_ok[which]) {
    if (which == 1) GearPairInput.KAH = 1.75L;
    if (which == 2) GearPairInput.dsh = 33;
    RunFlags.AbortFlag = 0;
  } else {
    // The form's picture buttons store what was typed before its Abbrechen.
    GearPairInput.KAF = 2.5L;
    RunFlags.AbortFlag = 1;
  }
}

// Each test starts from the default pair, already calculated, with both forms replaced by
// FormStub. The calculation has to precede the step builders: PairValues and PinionShaft take
// upper limits from GearResults.
class StrengthInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
    InitPrompts();
    Directories.PltDir = VYR1_DATA_BUILD_DIR;  // the pictures of help level 2
    InitConfigSettings();
    InitGearPairModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0) << CalcMessageList.Entries[1];
    // These counters live outside the fixture object, so they do not reset themselves between
    // tests.
    form_calls[1] = form_calls[2] = 0;
    form_order.clear();
    next_form_ok[1] = next_form_ok[2] = true;
    StrengthInputForms.ShowStrengthForm = [] { FormStub(1); };
    StrengthInputForms.ShowPinionShaftForm = [] { FormStub(2); };
  }
  // The hooks are global and outlive the fixture, so they are emptied again for whatever runs
  // next.
  void TearDown() override { StrengthInputForms = {}; }

  // Queues the answers of steps; each number is first answered out of range.
  void Script(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (auto* c = std::get_if<Choice>(&step)) {
        // Steps count entries from 1, the scripted prompt from 0: answer 3 is queued as 2, and
        // answer 0 becomes nullopt, which is Esc.
        ui.Queue(Answer::Choose(c->answer ? std::optional<int>(c->answer - 1) : std::nullopt));
      } else if (auto* n = std::get_if<Number>(&step)) {
        // This first answer must lie outside the range. 1e12 is above every maximum up to 1e11;
        // for a larger maximum the negative value is used, which falls below the minimum instead.
        // An accepted first answer would shift every later answer by one question.
        ui.Queue(Answer::Input(n->max > 1e11L ? "-1e12" : "1e12"));
        ui.Queue(Answer::Input(n->answer.empty() ? std::nullopt
                                                 : std::optional<std::string>(n->answer)));
      } else if (auto* y = std::get_if<YesNo>(&step)) {
        ui.Queue(Answer::JaNein(y->answer));
      }
    }
  }

  // The recorded questions against steps: texts, help numbers and, from the refusal of the
  // first answer, the range of every number.
  void Check(const std::vector<Step>& steps, std::size_t& at) {
    // Returns the next event that is not a beep and moves the position past it. When the events
    // run out it records a failure and returns null, and the callers then leave Check, since
    // comparing further steps would only repeat the same error.
    auto next = [&](const char* kind) -> const PromptEvent* {
      while (at < ui.events.size() && ui.events[at].kind == "beep") ++at;
      if (at >= ui.events.size()) {
        ADD_FAILURE() << "missing " << kind;
        return nullptr;
      }
      const PromptEvent& e = ui.events[at++];
      EXPECT_EQ(e.kind, kind) << e.text;
      return &e;
    };
    int forms_seen[3] = {0, 0, 0};
    std::size_t form_index = 0;
    for (const Step& step : steps) {
      if (auto* c = std::get_if<Choice>(&step)) {
        const PromptEvent* e = next("choose");
        if (!e) return;
        EXPECT_EQ(e->text.substr(0, e->text.find('\n')), c->title);
        EXPECT_EQ(e->help, c->help) << c->title;
        // Every entry starts on a new line below the title, so the line breaks equal the number of
        // entries.
        EXPECT_EQ(std::count(e->text.begin(), e->text.end(), '\n'), c->count) << c->title;
      } else if (auto* n = std::get_if<Number>(&step)) {
        const PromptEvent* e = next("input");
        if (!e) return;
        EXPECT_EQ(e->text, n->text);
        EXPECT_EQ(e->help, n->help) << n->text;
        // A number step takes three events: the question, the refusal of the out-of-range answer
        // with the range in it, and the same question again for the real answer.
        e = next("message");
        if (!e) return;
        EXPECT_EQ(e->text, S("Gültiger Wertebereich: "_l1) + FmtReal(n->min) + " .. " +
                               FmtReal(n->max) + " !")
            << n->text;
        e = next("input");
        if (!e) return;
        EXPECT_EQ(e->text, n->text);
      } else if (auto* y = std::get_if<YesNo>(&step)) {
        const PromptEvent* e = next("janein");
        if (!e) return;
        EXPECT_EQ(e->text, y->text);
        EXPECT_EQ(e->help, y->help) << y->text;
      } else if (auto* f = std::get_if<Form>(&step)) {
        ++forms_seen[f->which];
        // The assertion leaves Check before form_order could be read past its end when fewer forms
        // opened than expected. Forms are compared in order among themselves, not against the
        // prompts between them.
        ASSERT_LT(form_index, form_order.size());
        EXPECT_EQ(form_order[form_index++], f->which);
      }
    }
    // The loop sees only the expected forms; the totals also catch a form that opened once too
    // often or that no step mentions.
    EXPECT_EQ(form_calls[1], forms_seen[1]);
    EXPECT_EQ(form_calls[2], forms_seen[2]);
  }

  // Queues the answers, runs the input once and then compares the recording. A question beyond the
  // listed steps and an answer nobody asked for both fail, so the step list must be exact. Tests
  // that expect boxes or a message list afterwards call Script and Check themselves.
  void Run(const std::vector<Step>& steps) {
    Script(steps);
    StrengthInput();
    std::size_t at = 0;
    Check(steps, at);
    for (; at < ui.events.size(); ++at)
      if (ui.events[at].kind != "beep")
        ADD_FAILURE() << "unexpected " << ui.events[at].kind << ": " << ui.events[at].text;
    EXPECT_EQ(ui.Pending(), 0u);
  }

  ScriptedPromptUi ui;
};

Choice Method(int m) { return {"Berechnungsmethode", 5530, 3, m}; }

// At help level 2 the first two questions appear with pictures and shorter titles; order, help
// numbers, ranges and answers are the same. The answer "-0.01" lies exactly on the minimum of the
// offset and must be accepted.
std::vector<Step> ShaftLayout(bool pictures) {
  return {
      Choice{pictures ? "Kontakttragbild" : "Kontakttragbild nach DIN 3990-1", 5540, 6, 4},
      Choice{pictures ? "Lagerung der Ritzelwelle" : "Lagerung der Ritzelwelle nach DIN 3990",
             5550, 5, 2},
      Number{"Lagerabstand l [mm]", 5560, 0, 100000, "180"},
      Number{"Versatz s  [mm]", 5570, -0.01L, 90, "-0.01"},
  };
}

// The two diameter limits are the root diameters at the moment of the call, so call it after a
// calculation of the pair under test. Without all it gives five steps; with all it gives fourteen,
// adding eight after the diameters and the viscosity after the yes/no question.
std::vector<Step> PairValues(bool all) {
  std::vector<Step> v = {
      Number{S("Innendurchmesser Radkörper  di1  [mm]"_l1), 5580, 0, GearResults.df[1], "0"},
      Number{S("Innendurchmesser Radkörper  di2  [mm]"_l1), 5580, 0, GearResults.df[2], "40"},
  };
  if (all) {
    const Step more[] = {
        Number{"Mittlere Rauhtiefe Flanke RzZ1 [mym]", 5590, 0, 200, "3.5"},
        Number{"Mittlere Rauhtiefe Flanke RzZ2 [mym]", 5590, 0, 200, "4.5"},
        Number{S("Mittlere Rauhtiefe Zahnfuß RzY1  [mym]"_l1), 5590, 0, 200, "11"},
        Number{S("Mittlere Rauhtiefe Zahnfuß RzY2  [mym]"_l1), 5590, 0, 200, "12"},
        Number{"Anzahl der Zahneingriffe je Umdrehung  Rad 1", 5595, 1, 1E10L, "2"},
        Number{"Anzahl der Lastwechsel je Periode Rad 1", 5605, 0, 1E10L, "1E8"},
        Number{"Anzahl der Zahneingriffe je Umdrehung  Rad 2", 5595, 1, 1E10L, "3"},
        Number{"Anzahl der Lastwechsel je Periode Rad 2", 5605, 0, 1E10L, "2E8"},
    };
    v.insert(v.end(), std::begin(more), std::end(more));
  }
  v.push_back(YesNo{S("Doppelschrägverzahnung ?"_l1), 5620, true});
  if (all) v.push_back(Number{S("Ölviskosität bei 50° C  [mm²/s]"_l1), 5615, 20, 500, "220"});
  v.push_back(Number{S("Anwendungsfaktor Grübchentragfähigkeit KA H "_l1), 5600, 0, 100, "1.25"});
  v.push_back(Number{S("Anwendungsfaktor Zahnfußtragfähigkeit KA F "_l1), 5600, 0, 100, "1.5"});
  return v;
}

std::vector<Step> Factors() {
  std::vector<Step> v;
  // Each factor within the range DIN 3990 gives it: the load factors and ZB from 1, Kv from
  // 0.5, the others from 0.01.
  Real min = 0.01L;
  // The lambda captures min by reference, so each assignment below sets the lower limit for the
  // calls after it, until the next assignment. Moving a call across one changes the range it
  // expects.
  auto f = [&](std::string text, std::uint16_t help, const char* value) {
    v.push_back(Number{std::move(text), help, min, 100, value});
  };
  min = 0.5L;
  f("Dynamikfaktor Kv", 5680, "1.1");
  min = 1;
  f(S("Breitenfaktor Flanke KHß"_l1), 5690, "1.2");
  f(S("Breitenfaktor Zahnfuß KFß"_l1), 5700, "1.3");
  f(S("Stirnfaktor Flanke KHà"_l1), 5710, "1.4");  // α of code page 437 shows as à
  f(S("Stirnfaktor Zahnfuß KFà"_l1), 5720, "1.5");
  min = 0.01L;
  f("Zonenfaktor ZH", 5730, "2.4");
  min = 1;
  f("Einzeleingriffsfaktor ZB", 5740, "1.01");
  min = 0.01L;
  f(S("Überdeckungsfaktor Flanke  Z eps."_l1), 5750, "0.9");
  f(S("Schrägenfaktor Flanke Zß"_l1), 5760, "0.98");
  for (int i : {1, 2}) f("Schmierstoffaktor ZL " + std::to_string(i), 5770, i == 1 ? "0.96" : "0.97");
  for (int i : {1, 2}) f("Geschwindigkeitsfaktor Zv " + std::to_string(i), 5775, "0.95");
  for (int i : {1, 2}) f("Rauheitsfaktor ZR " + std::to_string(i), 5785, "0.94");
  for (int i : {1, 2}) f("Werkstoffpaarungsfaktor ZW" + std::to_string(i), 5780, "1");
  for (int i : {1, 2}) f(S("Größenfaktor Flanke ZX"_l1) + std::to_string(i), 5790, "1");
  // Unlike the pairs of factors around it, this loop asks both values of gear 1 before those of
  // gear 2: YF1, YS1, YF2, YS2.
  for (int i : {1, 2}) {
    f("Formfaktor YF" + std::to_string(i), 5800, i == 1 ? "2.6" : "2.2");
    f("Spannungskorrekturfaktor YS" + std::to_string(i), 5810, i == 1 ? "1.6" : "1.8");
  }
  f(S("Schrägenfaktor Zahnfuß Yß"_l1), 5820, "0.9");
  for (int i : {1, 2}) f(S("Relative Stützziffer YdrelT"_l1) + std::to_string(i), 5830, "1");
  for (int i : {1, 2}) f(S("Relativer Oberflächenfaktor YRrelt "_l1) + std::to_string(i), 5840, "1");
  for (int i : {1, 2}) f(S("Größenfaktor Zahnfuß YX"_l1) + std::to_string(i), 5850, "1");
  for (int i : {1, 2}) f("Wechsellastfaktor YA" + std::to_string(i), 5855, i == 1 ? "0.7" : "1");
  return v;
}

// The shaft question appears as two steps: the answer 0 asks for the proposal, so the same
// question comes again and takes the value passed in. That parameter is what the test types the
// second time, not necessarily what the program proposes.
std::vector<Step> PinionShaft(const std::string& proposal) {
  return {
      Number{"Wellendurchmesser des Ritzels dsh1 [mm] (Vorschlag=0)", 5610, 0, GearResults.d[1],
             "0"},
      Number{"Wellendurchmesser des Ritzels dsh1 [mm] (Vorschlag=0)", 5610, 0, GearResults.d[1],
             proposal},
      YesNo{S("Stützwirkung ?"_l1), 5630, true},
      YesNo{S("Einläppen oder Einlauf mit geringer Last ?"_l1), 5660, false},
      YesNo{"Flankenwinkelkorrektur oder einstellbare Lager ?", 5670, true},
      YesNo{"Breitenballigkeit ?", 5650, false},
      YesNo{S("Endrücknahme ? "_l1), 5640, true},
  };
}

// Appends the parts in argument order; the comma fold guarantees left to right, so the result
// follows the order of the questions.
template <typename... Parts>
std::vector<Step> Join(Parts... parts) {
  std::vector<Step> all;
  (all.insert(all.end(), parts.begin(), parts.end()), ...);
  return all;
}

TEST_F(StrengthInputTest, MethodOneAtLevelZeroUsesBothForms) {
  HelpState.HelpLevel = 0;
  // Cleared first, so that the 33 checked at the end can only come from the second form.
  GearPairInput.dsh = 0;
  Run(Join(std::vector<Step>{Method(1)}, ShaftLayout(false),
           std::vector<Step>{Form{1, true}, Form{2, true}}));
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(StrengthMethod, 1);
  EXPECT_EQ(GearPairInput.ContactPattern, 4);
  EXPECT_EQ(GearPairInput.BearingArrangement, 2);
  EXPECT_EQ(GearPairInput.l, 180);
  EXPECT_EQ(GearPairInput.s, -0.01L);
  EXPECT_EQ(GearPairInput.KAH, 1.75L);
  EXPECT_EQ(GearPairInput.dsh, 33);
}

TEST_F(StrengthInputTest, MethodTwoAtLevelZeroAsksOnlyTheMethodAndTheForm) {
  HelpState.HelpLevel = 0;
  // Any value but 0 will do here: method 2 does not ask for the contact pattern, and the test
  // shows that it resets the earlier choice to 0.
  GearPairInput.ContactPattern = 3;
  Run({Method(2), Form{1, true}});
  EXPECT_EQ(StrengthMethod, 2);
  EXPECT_EQ(GearPairInput.ContactPattern, 0);
  // The load capacity follows the form's application factor.
  const TGearResults after = GearResults;
  // A full calculation over the same inputs must not change the results. Had the load capacity
  // been left as it was before the form set KAH to 1.75, the two would differ.
  CalculateAll();
  EXPECT_TRUE(GearResults == after);
}

TEST_F(StrengthInputTest, EnteredFactorsAreAskedOneByOneAtEveryLevel) {
  for (std::uint16_t level : {0, 2}) {
    SCOPED_TRACE(level);
    // Both levels run in one fixture, so the recording is emptied by hand; otherwise Check would
    // start reading at the first round's questions.
    ui.events.clear();
    HelpState.HelpLevel = level;
    Run(Join(std::vector<Step>{Method(3)}, PairValues(false), Factors()));
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_EQ(StrengthMethod, 3);
    EXPECT_EQ(GearInput.di[2], 40);
    EXPECT_EQ(GearPairInput.DoubleHelical, 'J');
    EXPECT_EQ(GearPairInput.KAH, 1.25L);
    EXPECT_EQ(GearPairInput.KAF, 1.5L);
    EXPECT_EQ(StrengthFactors.KHalpha, 1.4L);
    EXPECT_EQ(StrengthFactors.ZL[1], 0.96L);
    EXPECT_EQ(StrengthFactors.YS[2], 1.8L);
    EXPECT_EQ(StrengthFactors.YA[1], 0.7L);
    // The load capacity was calculated from the entered factors, as the full chain does.
    const TGearResults after = GearResults;
    CalculateAll();
    EXPECT_TRUE(GearResults == after);
  }
}

// A Kv below 1 typed for a pair that runs below its resonance is refused: the box names it
// with its range before the message list, which the refusal leads.
TEST_F(StrengthInputTest, AKvBelowOneUnderTheResonanceIsNamedInABox) {
  HelpState.HelpLevel = 0;
  // The case depends on the pair running below its resonance. Kv = 0.9 passes the prompt, whose
  // range starts at 0.5, and is refused only by the rating, which requires at least 1 there.
  ASSERT_LT(GearPairResults.nbez, 1.15L);
  std::vector<Step> steps = Join(std::vector<Step>{Method(3)}, PairValues(false), Factors());
  // The Kv question is found by its help number 5680, so the replacement does not depend on its
  // position among the steps.
  for (Step& step : steps)
    if (auto* n = std::get_if<Number>(&step); n && n->help == 5680) n->answer = "0.9";
  // Run would report the box and the list after the questions as unexpected events, so its parts
  // are called one by one.
  Script(steps);
  ui.Queue(Answer::Choose(std::nullopt));  // Esc in the message list
  StrengthInput();
  std::size_t at = 0;
  Check(steps, at);
  while (at < ui.events.size() && ui.events[at].kind == "beep") ++at;
  // Exactly two events may follow the last question: the box with the range, then the message
  // list.
  ASSERT_EQ(ui.events.size(), at + 2);
  EXPECT_EQ(ui.events[at].kind, "message");
  EXPECT_EQ(ui.events[at].text,
            S("Dynamikfaktor Kv = 0.9 ist unmöglich. Gültiger Wertebereich: 1 .. 100, über der "
              "Resonanz 0.5 .. 100 !"_l1));
  EXPECT_EQ(ui.events[at + 1].kind, "choose");
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  ASSERT_GE(CalcMessageList.Count, 1);
  EXPECT_EQ(CalcMessageList.Entries[1], "Fatal  : Wertebereich Kv !");
  EXPECT_EQ(StrengthFactors.Kv, 0.9L);  // kept to be mended
}

TEST_F(StrengthInputTest, MethodOneAtLevelTwoAsksEveryValueAndProposesTheShaft) {
  HelpState.HelpLevel = 2;
  GearPairInput.dsh = 0;
  // The proposal is the root diameter of the pinion cut to whole millimetres. It is taken before
  // the run from the results the prompt will also see.
  const std::string proposal = FmtReal(std::trunc(GearResults.df[1]));
  Run(Join(std::vector<Step>{Method(1)}, ShaftLayout(true), PairValues(true),
           PinionShaft("40")));
  // The shaft prompt shows the proposal after the 0.
  std::vector<std::string> shown;
  for (const PromptEvent& e : ui.events)
    if (e.help == 5610 && e.kind == "input") shown.push_back(e.caption);
  // Two shaft steps with two prompts each, because the first answer of every number is refused.
  // Elements 0 and 2 are the first prompt of each step, and both must offer the proposal.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], proposal);
  EXPECT_EQ(shown[2], proposal);
  EXPECT_EQ(GearPairInput.dsh, 40);
  EXPECT_EQ(GearInput.RzY[2], 12);
  EXPECT_EQ(GearInput.Np[2], 2E8L);
  EXPECT_EQ(GearInput.e[2], 3);
  EXPECT_EQ(GearPairInput.nu50, 220);
  EXPECT_EQ(GearPairInput.SupportEffect, 'J');
  EXPECT_EQ(GearPairInput.RunningIn, 'N');
  EXPECT_EQ(GearPairInput.EndRelief, 'J');
  // At this level every value is asked by a prompt, so neither form may open.
  EXPECT_EQ(form_calls[1] + form_calls[2], 0);
}

TEST_F(StrengthInputTest, InternalGearTwoGetsNoInnerDiameterQuestion) {
  // The default pair with the wheel made a hub: an internal gear 2 that calculates.
  GearInput.z[2] = -16;
  GearInput.x[2] = -0.52L;
  GearInput.k[2] = 0;  // the external wheel's span count does not fit the hub: a new proposal
  // 0 requests a proposal; the stored centre distance belongs to the external pair and would not
  // suit the internal one.
  GearPairInput.a = 0;
  TipInputMode[1] = TipInputMode[2] = 2;
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  // Set after the calculation, so that the 0 expected at the end shows that the input itself
  // cleared a leftover diameter without asking for it.
  GearInput.di[2] = 12;
  HelpState.HelpLevel = 2;
  std::vector<Step> steps = {Method(3), PairValues(false)[0]};
  const std::vector<Step> rest = PairValues(false);
  // Skips the first two pair values: di1 is already in steps, and di2 must not be asked for an
  // internal gear.
  steps.insert(steps.end(), rest.begin() + 2, rest.end());
  const std::vector<Step> factors = Factors();
  steps.insert(steps.end(), factors.begin(), factors.end());
  Run(steps);
  EXPECT_EQ(GearInput.di[2], 0);
}

// Esc at any step, after a new method and values were answered, leaves the pair as it was
// before the questions: its values, its results (nothing is calculated) and its messages.
TEST_F(StrengthInputTest, CancelAtAnyStepLeavesThePairAsItWas) {
  // The steps up to the one cancelled, which is the last.
  auto cut = [](std::vector<Step> steps, std::size_t last) {
    // last is an index, so last + 1 steps remain: cut(one_forms, 4) keeps the method and the four
    // shaft questions, and the offset is the one cancelled.
    steps.resize(last + 1);
    std::visit(
        [](auto& s) {
          using T = std::decay_t<decltype(s)>;
          // Each kind of step has its own mark for Esc, which Script turns into nullopt. For a
          // form the mark is translated in the loop below, because a form takes no queued answer.
          if constexpr (std::is_same_v<T, Choice>) s.answer = 0;
          if constexpr (std::is_same_v<T, Number>) s.answer = "";
          if constexpr (std::is_same_v<T, YesNo>) s.answer = std::nullopt;
          if constexpr (std::is_same_v<T, Form>) s.ok = false;
        },
        steps.back());
    return steps;
  };
  const std::vector<Step> one_forms = Join(std::vector<Step>{Method(1)}, ShaftLayout(false),
                                           std::vector<Step>{Form{1, true}, Form{2, true}});
  const std::vector<Step> three = Join(std::vector<Step>{Method(3)}, PairValues(false), Factors());
  const std::vector<Step> one_prompts =
      Join(std::vector<Step>{Method(1)}, ShaftLayout(true), PairValues(true), PinionShaft("40"));
  // The level must match the list: one_forms opens forms and fits level 0, one_prompts fits level
  // 2. In three, the method and five pair values come before the factors, so 6 + 18 is the factor
  // with index 18, ZX2. In one_prompts, index 16 is the viscosity: one method, four shaft
  // questions, then the twelfth pair value.
  const struct {
    const char* what;
    std::uint16_t level;
    std::vector<Step> steps;
  } cases[] = {
      {"method", 0, cut(one_forms, 0)},
      {"contact pattern", 0, cut(one_forms, 1)},
      {"offset", 0, cut(one_forms, 4)},
      {"strength form", 0, cut(one_forms, 5)},
      {"pinion shaft form", 0, cut(one_forms, 6)},
      {"method two's form", 0, cut({Method(2), Form{1, true}}, 1)},
      {"application factor", 2, cut(three, 5)},
      {"a factor", 2, cut(three, 6 + 18)},
      {"the last factor", 2, cut(three, three.size() - 1)},
      {"viscosity", 2, cut(one_prompts, 16)},
      {"end relief", 2, cut(one_prompts, one_prompts.size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so each needs the default pair again. It also has to be the
    // pair the step lists were built from, or their diameter limits would no longer match the
    // prompts.
    InitGearPairModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    const TGearPairData before = GearPairData;
    GearResults.SH[1] = -1;  // only a calculation puts a safety back
    ClearCalcMessages();
    // A planted message: if the cancelled input cleared the list or added to it, the count or the
    // text below would differ.
    AddCalcMessage("Warnung: vorher");
    ui.events.clear();
    form_calls[1] = form_calls[2] = 0;
    form_order.clear();
    next_form_ok[1] = next_form_ok[2] = true;
    // Tells FormStub to cancel the form that ends this sequence. Forms earlier in the list still
    // answer OK, so their stored values have to be undone too.
    if (auto* f = std::get_if<Form>(&c.steps.back())) next_form_ok[f->which] = false;
    HelpState.HelpLevel = c.level;
    Run(c.steps);
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_EQ(StrengthMethod, before.StrengthMethod);
    // A cancelled form has already written KAF = 2.5, and earlier steps have changed other inputs,
    // so equality here requires that they were restored, not merely that the questions stopped.
    EXPECT_TRUE(GearPairInput == before.GearPairInput);
    EXPECT_TRUE(GearInput == before.GearInput);
    EXPECT_TRUE(StrengthFactors == before.StrengthFactors);
    EXPECT_EQ(GearResults.SH[1], -1);
    EXPECT_EQ(CalcMessageList.Count, 1);
    EXPECT_EQ(CalcMessageList.Entries[1], "Warnung: vorher");
    EXPECT_EQ(RunFlags.CalcErrorFlag, 0);
  }
}

// The step list ends with the cancelled first form, so the totals in Check also prove that the
// pinion shaft form never opened.
TEST_F(StrengthInputTest, CancelledFormEndsTheQuestions) {
  HelpState.HelpLevel = 0;
  next_form_ok[1] = false;
  Run(Join(std::vector<Step>{Method(1)}, ShaftLayout(false), std::vector<Step>{Form{1, false}}));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(StrengthInputTest, ClutchToothingSkipsTheLoadCapacityButChecksThePair) {
  // The default pair with the wheel made the hub.
  GearInput.z[2] = -16;
  GearInput.x[2] = -0.52L;
  GearInput.k[2] = 0;  // the external wheel's span count does not fit the hub: a new proposal
  GearPairInput.a = 0;
  TipInputMode[1] = TipInputMode[2] = 2;
  CalculateAll();
  // Equal tooth numbers, 16 and -16, add up to 0. This sum is what makes the pair a clutch
  // toothing here, so the test stops if the setup no longer gives it.
  ASSERT_EQ(ToothSum(), 0);
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  // A safety no calculation would leave standing; if it is still there afterwards, the load
  // capacity was not calculated.
  GearResults.SH[1] = -1;
  HelpState.HelpLevel = 0;
  Run({Method(2), Form{1, true}});
  EXPECT_EQ(GearResults.SH[1], -1);  // no load capacity
  // The messages are those of the pair checks alone.
  const TCalcMessageList after = CalcMessageList;
  // Without this, two empty lists would compare equal and the test would pass although no check
  // had run.
  EXPECT_GT(after.Count, 0);
  ClearCalcMessages();
  CheckGearPair();
  EXPECT_EQ(after.Count, CalcMessageList.Count);
  for (int i = 1; i <= after.Count; ++i) EXPECT_EQ(after.Entries[i], CalcMessageList.Entries[i]);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

// Esc at the first question changes nothing, but the pair was already impossible before it. The
// message list must therefore still appear, so two answers are queued, and both the abort and the
// error flag stay set.
TEST_F(StrengthInputTest, FailedGeometryIsListedAgain) {
  GearPairInput.mn = 0;
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 1);
  HelpState.HelpLevel = 0;
  ui.Queue(Answer::Choose(std::nullopt));  // the method
  ui.Queue(Answer::Choose(std::nullopt));  // the message list
  StrengthInput();
  ASSERT_EQ(ui.events.size(), 2u);
  EXPECT_EQ(ui.events[1].text.substr(0, ui.events[1].text.find('\n')),
            "Fehler: Anzeigen mit OK oder Abbruch mit ESC");
  EXPECT_NE(ui.events[1].text.find("Fatal"), std::string::npos) << ui.events[1].text;
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

// A value the strength form stores that makes the rating impossible is named at once, in a
// box with its range before the list and by its own line in the list, and by nothing else:
// no rating computed from it and no measuring check of the pair adds lines about inputs
// the user did not touch.
void (*typed_value)() = nullptr;

TEST_F(StrengthInputTest, AnImpossibleFormValueIsListedByItsOwnMessage) {
  const struct {
    const char* what;
    // Plays the user's typing into the form. The form hook captures nothing, so it reaches the
    // setter of the current case through typed_value, which must be assigned before StrengthInput
    // runs.
    void (*typed)();
    const char* symbol;
  } cases[] = {
      {"flank roughness 0", [] { GearInput.RzZ[1] = 0; }, "RzZ1"},
      {"flank roughness -1", [] { GearInput.RzZ[1] = -1; }, "RzZ1"},
      {"root roughness 2147483647", [] { GearInput.RzY[2] = 2147483647; }, "RzY2"},
      {"viscosity -64", [] { GearPairInput.nu50 = -64; }, "nu50"},
      {"application factor 0", [] { GearPairInput.KAF = 0; }, "KA F"},
      {"application factor 1e18", [] { GearPairInput.KAH = 1e18L; }, "KA H"},
      {"engagements -1", [] { GearInput.e[1] = -1; }, "e1"},
      {"load cycles -5", [] { GearInput.Np[2] = -5; }, "Np2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitGearPairModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    ui.events.clear();
    HelpState.HelpLevel = 0;
    typed_value = c.typed;
    StrengthInputForms.ShowStrengthForm = [] {
      typed_value();
      RunFlags.AbortFlag = 0;
    };
    ui.Queue(Answer::Choose(1));             // DIN 3990 Teil 41
    ui.Queue(Answer::Choose(std::nullopt));  // the message list
    StrengthInput();
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    // The method question, the box and the message list, in this order; a second box would make it
    // four.
    ASSERT_EQ(ui.events.size(), 3u);
    EXPECT_EQ(ui.events[1].kind, "message");
    // The space before and the " = " after the symbol make the whole name match, so that "e1", for
    // instance, is not found inside a longer name.
    EXPECT_NE(ui.events[1].text.find(std::string(" ") + c.symbol + " = "), std::string::npos)
        << ui.events[1].text;
    // The text stops before the umlaut of the word, which keeps the comparison independent of the
    // character encoding.
    EXPECT_NE(ui.events[1].text.find(" ist unm"), std::string::npos) << ui.events[1].text;
    EXPECT_EQ(ui.events[2].kind, "choose");
    // Just one line may be listed, the one for the typed value. More would mean that the rating or
    // the pair checks went on with it.
    EXPECT_EQ(CalcMessageList.Count, 1);
    EXPECT_EQ(CalcMessageList.Entries[1], std::string("Fatal  : Wertebereich ") + c.symbol + " !");
  }
}

}  // namespace
