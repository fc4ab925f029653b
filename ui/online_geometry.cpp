/*
 * Runs two interactive inputs, one for the pair's geometry and one for the tool profile of one
 * gear, as loops that recalculate after each round of entries. A round reads the edited fields
 * into the gear data, runs a calculation pass, writes outputs and fields back as text and hands
 * control to RunOnlineInput, until AbortFlag is set. OnlineInputState carries the texts in both
 * directions, with fields and outputs counted from 1. If no field was edited, a snapshot taken at
 * the start puts the data back.
 */
#include "ui/online_geometry.h"

#include <array>
#include <cmath>
#include <string>

#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/strength.h"
#include "calc/test_dimensions.h"
#include "calc/tooth_geometry.h"
#include "ui/menu_flow.h"
#include "ui/online_input.h"

namespace {

// These counts bound the loops over the label, name and value tables below, so a new field also
// needs its label, its read and its fill at the same index.
constexpr int kGeometryFields = 10;
constexpr int kGeometryOutputs = 11;
constexpr int kProfileFields = 8;
constexpr int kProfileOutputs = 9;

long double Field(int i) { return StrToExtChecked(OnlineInputState.FieldValue[i].str()); }

// The texts a pass showed in the fields: a field whose text differs was edited, and only
// such a field is read back.
using ShownTexts = std::array<std::string, kOnlineMaxFields + 1>;

// Must be taken directly after a fill. It copies the field contents, not the formatter's result,
// so a text shortened by the field compares equal to itself.
ShownTexts ShownFields() {
  ShownTexts shown;
  for (int i = 1; i <= kOnlineMaxFields; ++i) shown[i] = OnlineInputState.FieldValue[i].str();
  return shown;
}

// Comparing texts, not numbers, keeps the digits the display drops: an untouched field never
// replaces its value with the rounded one.
bool Edited(const ShownTexts& shown, int i) { return OnlineInputState.FieldValue[i] != shown[i]; }

// What an online input closed without an entry gives back: the data, its switches and the
// messages as they were when it opened, so that looking changes nothing.
class DataBefore {
 public:
  void Restore() const {
    GearPairData = data_;
    StrengthSwitches = switches_;
    CalcMessageList = messages_;
    RunFlags.CalcErrorFlag = calc_error_;
  }

 private:
  // The initializers copy the globals when the object is constructed, so it has to be declared
  // before the first write to the data.
  TGearPairData data_ = GearPairData;
  TStrengthSwitches switches_ = StrengthSwitches;
  TCalcMessageList messages_ = CalcMessageList;
  std::uint8_t calc_error_ = RunFlags.CalcErrorFlag;
};

void SetLabels(const char* const* labels, int count) {
  for (int i = 1; i <= count; ++i) OnlineInputState.FieldLabel[i] = labels[i - 1];
}

void SetOutputs(const char* const* names, const std::string* values, int count) {
  for (int i = 1; i <= count; ++i) {
    OnlineInputState.OutputName[i] = names[i - 1];
    OnlineInputState.OutputValue[i] = values[i - 1];
  }
}

// The edited fields into the data; false when none was edited.
bool ReadGeometryFields(const ShownTexts& shown) {
  TGearPairInput& in = GearPairInput;
  const auto edited = [&shown](int i) { return Edited(shown, i); };
  if (edited(1)) {
    const long double alpha = Field(1);
    // Tested while in.alpha_n still holds the old angle. With alpha_n 20 and alkP0 20 and 25,
    // entering 22 gives alkP0 22 and 25.
    if (alpha != in.alpha_n) {
      // A chamfer angle that followed the pressure angle keeps following it.
      for (int i = 1; i <= 2; ++i)
        if (GearInput.alkP0[i] == in.alpha_n) GearInput.alkP0[i] = alpha;
    }
    in.alpha_n = alpha;
  }
  if (edited(2)) in.beta = Field(2);
  if (edited(3)) in.mn = Field(3);
  if (edited(4)) GearInput.z[1] = StrToIntOrZero(OnlineInputState.FieldValue[4].str());
  if (edited(5)) GearInput.z[2] = StrToIntOrZero(OnlineInputState.FieldValue[5].str());
  if (edited(6)) {
    const long double b = Field(6);
    // Only a changed value overwrites the widths of both gears, so separate widths survive
    // retyping the same number. Entering 0 asks for the default: mn 2 gives b 30, using the module
    // already read above in this round.
    if (b != in.b) {
      in.b = b == 0 ? 15 * in.mn : b;
      GearInput.b[1] = in.b;
      GearInput.b[2] = in.b;
    }
  }
  if (edited(7)) GearInput.x[1] = Field(7);
  if (edited(8)) in.a = Field(8);
  if (edited(9)) GearInput.c[1] = Field(9);
  if (edited(10)) GearInput.c[2] = Field(10);
  // An edit counts even if the new text means the same number; the caller then keeps the data
  // instead of restoring it.
  for (int i = 1; i <= kGeometryFields; ++i)
    if (edited(i)) return true;
  return false;
}

void CalculateGeometryPass() {
  // Cleared first, because the later steps of this pass are decided by whether this calculation
  // set it.
  RunFlags.CalcErrorFlag = 0;
  ClearCalcMessages();
  ProposeTipValues();
  Unit0();
  // The centre distance is an entry here and x2 follows from it: xSum 0.5 with x1 0.3 gives x2
  // 0.2.
  const bool sumDerived = CalcWorkingPressureAngle();
  if (RunFlags.CalcErrorFlag) AddCalcMessage("Fatal  : Achsabstand !");
  // Without a sum, xSum is stale or meaningless: x2 keeps its value.
  if (sumDerived) GearInput.x[2] = GearPairResults.xSum - GearInput.x[1];
  Unit1();
  if (!RunFlags.CalcErrorFlag) {
    // The tip clearance is the given quantity.
    for (int i = 1; i <= 2; ++i) {
      // The tip of gear i faces the root of gear j, so a = da[i]/2 + c[i] + df[j]/2. With a 100, c
      // 0.5 and df 95, da becomes 104; a da0 of 105 then gives kmn 0.5. Both are set before Unit2
      // and the test dimensions run.
      const int j = 3 - i;
      GearInput.da[i] = 2 * (GearPairInput.a - GearInput.c[i]) - GearResults.df[j];
      GearInput.kmn[i] = (GearResults.da0[i] - GearInput.da[i]) / 2;
    }
  }
  Unit2();
  CalcTestDimensions();
  // A tooth sum of 0, as with z 20 and -20, skips the strength calculation.
  if (ToothSum() != 0) CalculateStrength();
  if (!RunFlags.CalcErrorFlag) CheckGearPair();
}

void SetGeometryOutputs() {
  static const char* const kNames[kGeometryOutputs] = {
      "x2", "da1", "da2", "sat1min", "sat2min", "eps.alpha", "eps.beta", "zA1", "zA2", "zE1",
      "zE2"};
  const std::string values[kGeometryOutputs] = {
      FmtReal6(GearInput.x[2]),          FmtReal6(GearInput.da[1]),
      FmtReal6(GearInput.da[2]),         FmtReal(GearResults.satMin[1]),
      FmtReal(GearResults.satMin[2]),    FmtReal(GearPairResults.epsAlpha),
      FmtReal(GearPairResults.epsBeta),  FmtReal(GearResults.zetaA[1]),
      FmtReal(GearResults.zetaA[2]),     FmtReal(GearResults.zetaF[1]),
      FmtReal(GearResults.zetaF[2])};
  SetOutputs(kNames, values, kGeometryOutputs);
}

// The edited fields into the tool of gear g; false when none was edited.
bool ReadProfileFields(int g, const ShownTexts& shown) {
  // The index is the field number, so the order must match the labels and FillProfileOnlineFields;
  // slot 0 is unused.
  Real* const factors[kProfileFields + 1] = {
      nullptr,                  &GearInput.hfP0_mn[g], &GearInput.haP0_mn[g],
      &GearInput.alkP0[g],      &GearInput.hFfP0_mn[g], &GearInput.alprP0[g],
      &GearInput.prP0_mn[g],    &GearInput.rhoaP0_mn[g], &GearInput.rhofP0_mn[g]};
  bool any = false;
  for (int i = 1; i <= kProfileFields; ++i) {
    if (!Edited(shown, i)) continue;
    *factors[i] = Field(i);
    any = true;
  }
  return any;
}

// Unlike the geometry pass, this one does not itself set x2 from the centre distance or da from
// the tip clearance, and it calls CheckGearPair even after an error.
void CalculateProfilePass() {
  RunFlags.CalcErrorFlag = 0;
  ProposeTipValues();
  Unit0();
  Unit1();
  Unit2();
  CalcTestDimensions();
  if (ToothSum() != 0) CalculateStrength();
  CheckGearPair();
}

void SetProfileOutputs(int g) {
  static const char* const kNames[kProfileOutputs] = {
      "d", "df", "da", "dFa", "sat min", "eps.alfa", "haP0", "hfP0", "hP0"};
  const std::string values[kProfileOutputs] = {
      FmtRealD(2, GearResults.d[g]),    FmtRealD(2, GearResults.df[g]),
      FmtRealD(2, GearInput.da[g]),     FmtRealD(2, GearResults.dFa[g]),
      FmtReal(GearResults.satMin[g]),   FmtReal(GearPairResults.epsAlpha),
      FmtReal(GearResults.haP0[g]),     FmtReal(GearResults.hfP0[g]),
      FmtReal(GearResults.haP0[g] + GearResults.hfP0[g])};
  SetOutputs(kNames, values, kProfileOutputs);
}

}  // namespace

// Rewrites all ten texts, so the caller must renew its ShownTexts afterwards, or reformatted
// values would look like edits.
void FillGeometryOnlineFields() {
  ShortString<9>* v = OnlineInputState.FieldValue;
  v[1] = FmtReal6(GearPairInput.alpha_n);
  v[2] = FmtReal6(GearPairInput.beta);
  v[3] = FmtReal6(GearPairInput.mn);
  v[4] = IntStr(GearInput.z[1]);
  v[5] = IntStr(GearInput.z[2]);
  v[6] = FmtReal6(GearPairInput.b);
  v[7] = FmtReal6(GearInput.x[1]);
  v[8] = FmtRealD(3, GearPairInput.a);
  v[9] = FmtReal6(GearInput.c[1]);
  v[10] = FmtReal6(GearInput.c[2]);
}

void FillProfileOnlineFields(std::uint16_t gear) {
  // Any number other than 2 selects gear 1.
  const int g = gear == 2 ? 2 : 1;
  ShortString<9>* v = OnlineInputState.FieldValue;
  v[1] = FmtReal(GearInput.hfP0_mn[g]);
  v[2] = FmtReal(GearInput.haP0_mn[g]);
  v[3] = FmtReal(GearInput.alkP0[g]);
  v[4] = FmtReal(GearInput.hFfP0_mn[g]);
  v[5] = FmtReal(GearInput.alprP0[g]);
  v[6] = FmtReal(GearInput.prP0_mn[g]);
  v[7] = FmtReal(GearInput.rhoaP0_mn[g]);
  v[8] = FmtReal(GearInput.rhofP0_mn[g]);
}

bool InputGeometryOnline() {
  static const char* const kLabels[kGeometryFields] = {
      "alpha \xF8", "beta  \xF8", "mn   mm", "z1", "z2", "b    mm", "x1", "a    mm", "c1   mm",
      "c2   mm"};
  const DataBefore before;
  bool entered = false;
  int field = 1;
  FillGeometryOnlineFields();
  ShownTexts shown = ShownFields();
  BeginOnlineInput("Geometrie", kGeometryFields, kGeometryOutputs);
  SetLabels(kLabels, kGeometryFields);
  do {
    ResetOnlineErrors();
    if (ReadGeometryFields(shown)) entered = true;
    CalculateGeometryPass();
    SetGeometryOutputs();
    // The loop ends on this flag, so one left by the calculation must not close the input.
    RunFlags.AbortFlag = 0;
    FillGeometryOnlineFields();
    shown = ShownFields();
    bool changed = false;
    // Texts typed in the call that sets AbortFlag are not read, since the loop ends before the
    // next read.
    RunOnlineInput(field, kGeometryOnlineHelp, changed);
  } while (!RunFlags.AbortFlag);
  RunFlags.ErrorBoxesEnabled = 1;
  EndOnlineInput();
  if (!entered) {
    before.Restore();
    return false;
  }
  // Replaces the results of the last pass with those of the full chain that the menu commands use.
  CalculateAll();
  return true;
}

bool InputReferenceProfileOnline(std::uint16_t gear) {
  static const char* const kLabels[kProfileFields] = {
      "hfP0/mn", "haP0/mn", "al.kP0", "hFfP0/mn", "al.prP0", "prP0/mn", "raP0/mn", "rfP0/mn"};
  const int g = gear == 2 ? 2 : 1;
  const DataBefore before;
  bool entered = false;
  BeginOnlineInput("Bezugsprofil", kProfileFields, kProfileOutputs);
  // Already changes the data before anything is entered, which is why the snapshot is taken above.
  GearInput.ToolPreset[g] = 4;  // "andere ..."
  int field = 1;
  FillProfileOnlineFields(static_cast<std::uint16_t>(g));
  ShownTexts shown = ShownFields();
  SetLabels(kLabels, kProfileFields);
  ResetOnlineErrors();
  do {
    if (ReadProfileFields(g, shown)) entered = true;
    // Zero requests a proposal. Once filled in, the radius is no longer 0 and stays when haP0
    // changes later, until 0 is entered again.
    if (GearInput.rhoaP0_mn[g] == 0) {
      // The largest tip radius that still fits the tool tip.
      const long double alpha = GearPairResults.alphaRad;
      // The code takes 90 % of that limit. For 20 degrees, haP0_mn 1.25 and prP0_mn 0 the limit is
      // (0.738 - 0.428) / 0.658 = 0.472, so the radius becomes about 0.425.
      const long double s = std::sin(alpha);
      GearInput.rhoaP0_mn[g] = 0.9L *
                               (kPi / 4 * std::cos(alpha) - GearInput.haP0_mn[g] * s +
                                GearInput.prP0_mn[g]) /
                               (1 - s);
    }
    CalculateProfilePass();
    SetProfileOutputs(g);
    FillProfileOnlineFields(static_cast<std::uint16_t>(g));
    shown = ShownFields();
    if (MenuWindow.RedrawCurrentView) MenuWindow.RedrawCurrentView();
    bool changed = false;
    RunOnlineInput(field, kProfileOnlineHelp, changed);
  } while (!RunFlags.AbortFlag);
  EndOnlineInput();
  // No CalculateAll here: the results of the last pass stand.
  if (entered) return true;
  before.Restore();
  // The picture still shows the last pass, so it is drawn again from the restored data.
  if (MenuWindow.RedrawCurrentView) MenuWindow.RedrawCurrentView();
  return false;
}
