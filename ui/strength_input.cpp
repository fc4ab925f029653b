#include "ui/strength_input.h"

#include <cmath>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/explain.h"
#include "base/fileops.h"
#include "base/help_picture.h"
#include "base/prompt_ui.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "cad/graph_device.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/input_ranges.h"
#include "calc/strength.h"
#include "calc/tooth_geometry.h"
#include "ui/refused_input.h"

TStrengthInputForms StrengthInputForms;

namespace {

using Real = long double;

bool Aborted() { return RunFlags.AbortFlag != 0; }

bool AskNumber(std::uint16_t help, std::string_view prompt, Real& value, Real min, Real max) {
  SetHelpContext(help);
  InputExtended(prompt, value, min, max);
  return !Aborted();
}

bool AskYes(std::uint16_t help, std::string_view prompt, char& answer) {
  SetHelpContext(help);
  AskJaNein(prompt, answer);
  return !Aborted();
}

std::string Numbered(std::string_view text, int i) { return std::string(text) + std::to_string(i); }

void SetOptionLines(std::initializer_list<std::string_view> lines) {
  int k = 1;
  for (std::string_view line : lines) TextLineBuffer.TextLines[k++] = std::string(line);
}

void ShowForm(void (*show)()) {
  if (show)
    show();
  else
    RunFlags.AbortFlag = 1;
}

// A choice among pictures: asked beside them, not over them, whether they come with it or
// from its picture button.
void ChooseAmongPictures(std::string_view title, int count, std::uint16_t& choice) {
  Ui().BesidePicture(true);
  ChooseOption(title, count, choice);
  Ui().BesidePicture(false);
}

// Contact pattern, bearing arrangement, bearing distance and offset (method 1).
bool AskShaftLayout() {
  SetOptionLines({"Bild a", "Bild b", "Bild c", "Bild d", "Bild e", "Bild f"});
  const bool pictures = HelpState.HelpLevel > 1;
  SetHelpContext(5540);
  if (pictures)
    ShowPlmPicture("Kontakttragbild", "TRAGBILD", GearPairInput.ContactPattern, 6);
  else
    ChooseAmongPictures("Kontakttragbild nach DIN 3990-1", 6, GearPairInput.ContactPattern);
  if (Aborted()) return false;
  SetHelpContext(5550);
  if (pictures)
    ShowPlmPicture("Lagerung der Ritzelwelle", "LAGERUNG", GearPairInput.BearingArrangement, 5);
  else
    ChooseAmongPictures("Lagerung der Ritzelwelle nach DIN 3990", 5,
                        GearPairInput.BearingArrangement);
  if (Aborted()) return false;
  RestoreCursor();
  return AskNumber(5560, "Lagerabstand l [mm]", GearPairInput.l, 0, 100000) &&
         AskNumber(5570, "Versatz s  [mm]", GearPairInput.s, -0.01L, GearPairInput.l / 2);
}

// One prompt per value (help level 2, or the method of entered factors).
bool AskPairValues(std::uint16_t method) {
  for (int i = 1; i <= 2; ++i) {
    if (GearInput.z[i] > 0) {
      const std::string prompt =
          Numbered("Innendurchmesser Radkörper  di"_cp437, i) + "  [mm]";
      if (!AskNumber(5580, prompt, GearInput.di[i], 0, GearResults.df[i])) return false;
    } else {
      GearInput.di[i] = 0;
    }
  }
  if (method != 3) {
    if (!AskNumber(5590, "Mittlere Rauhtiefe Flanke RzZ1 [mym]", GearInput.RzZ[1], 0, 200) ||
        !AskNumber(5590, "Mittlere Rauhtiefe Flanke RzZ2 [mym]", GearInput.RzZ[2], 0, 200) ||
        !AskNumber(5590, "Mittlere Rauhtiefe Zahnfuß RzY1  [mym]"_cp437, GearInput.RzY[1], 0, 200) ||
        !AskNumber(5590, "Mittlere Rauhtiefe Zahnfuß RzY2  [mym]"_cp437, GearInput.RzY[2], 0, 200))
      return false;
    for (int i = 1; i <= 2; ++i) {
      if (!AskNumber(5595, Numbered("Anzahl der Zahneingriffe je Umdrehung  Rad ", i),
                     GearInput.e[i], 1, 1E10L) ||
          !AskNumber(5605, Numbered("Anzahl der Lastwechsel je Periode Rad ", i), GearInput.Np[i],
                     0, 1E10L))
        return false;
    }
  }
  if (!AskYes(5620, "Doppelschrägverzahnung ?"_cp437, GearPairInput.DoubleHelical)) return false;
  if (method != 3 &&
      !AskNumber(5615, "Ölviskosität bei 50° C  [mm²/s]"_cp437, GearPairInput.nu50, 20, 500))
    return false;
  return AskNumber(5600, "Anwendungsfaktor Grübchentragfähigkeit KA H "_cp437, GearPairInput.KAH,
                   0, 100) &&
         AskNumber(5600, "Anwendungsfaktor Zahnfußtragfähigkeit KA F "_cp437, GearPairInput.KAF, 0,
                   100);
}

// Shaft diameter and flank options at help level 2 (method 1).
bool AskPinionShaft() {
  do {
    // 0 stands for the proposal: the pinion's root diameter in whole millimetres.
    if (GearPairInput.dsh == 0) GearPairInput.dsh = std::trunc(GearResults.df[1]);
    if (!AskNumber(5610, "Wellendurchmesser des Ritzels dsh1 [mm] (Vorschlag=0)",
                   GearPairInput.dsh, 0, GearResults.d[1]))
      return false;
  } while (GearPairInput.dsh <= 0);
  return AskYes(5630, "Stützwirkung ?"_cp437, GearPairInput.SupportEffect) &&
         AskYes(5660, "Einläppen oder Einlauf mit geringer Last ?"_cp437, GearPairInput.RunningIn) &&
         AskYes(5670, "Flankenwinkelkorrektur oder einstellbare Lager ?", GearPairInput.HelixCorrection) &&
         AskYes(5650, "Breitenballigkeit ?", GearPairInput.Crowning) &&
         AskYes(5640, "Endrücknahme ? "_cp437, GearPairInput.EndRelief);
}

// A factor entered by hand, asked within the one range it has (calc/input_ranges.h).
bool AskFactor(std::uint16_t help, std::string_view prompt, Real& value) {
  const TInputRange& r = *RangeOf(&value);
  return AskNumber(help, prompt, value, r.min, r.max);
}

bool AskFactors() {
  TStrengthFactors& f = StrengthFactors;
  struct Single {
    std::uint16_t help;
    std::string_view prompt;
    Real* value;
  };
  const Single pair[] = {
      {5680, "Dynamikfaktor Kv", &f.Kv},
      {5690, "Breitenfaktor Flanke KHß"_cp437, &f.KHbeta},
      {5700, "Breitenfaktor Zahnfuß KFß"_cp437, &f.KFbeta},
      {5710, "Stirnfaktor Flanke KHα"_cp437, &f.KHalpha},
      {5720, "Stirnfaktor Zahnfuß KFα"_cp437, &f.KFalpha},
      {5730, "Zonenfaktor ZH", &f.ZH},
      {5740, "Einzeleingriffsfaktor ZB", &f.ZB},
      {5750, "Überdeckungsfaktor Flanke  Z eps."_cp437, &f.Zeps},
      {5760, "Schrägenfaktor Flanke Zß"_cp437, &f.Zbeta},
  };
  for (const Single& s : pair)
    if (!AskFactor(s.help, s.prompt, *s.value)) return false;
  struct PerGearFactor {
    std::uint16_t help;
    std::string_view prompt;  // the gear number follows
    PerGear<Real>* value;
  };
  auto ask_both = [](const PerGearFactor& g) {
    for (int i = 1; i <= 2; ++i)
      if (!AskFactor(g.help, Numbered(g.prompt, i), (*g.value)[i])) return false;
    return true;
  };
  const PerGearFactor flank[] = {
      {5770, "Schmierstoffaktor ZL ", &f.ZL},
      {5775, "Geschwindigkeitsfaktor Zv ", &f.Zv},
      {5785, "Rauheitsfaktor ZR ", &f.ZR},
      {5780, "Werkstoffpaarungsfaktor ZW", &f.ZW},
      {5790, "Größenfaktor Flanke ZX"_cp437, &f.ZX},
  };
  for (const PerGearFactor& g : flank)
    if (!ask_both(g)) return false;
  for (int i = 1; i <= 2; ++i)
    if (!AskFactor(5800, Numbered("Formfaktor YF", i), f.YF[i]) ||
        !AskFactor(5810, Numbered("Spannungskorrekturfaktor YS", i), f.YS[i]))
      return false;
  if (!AskFactor(5820, "Schrägenfaktor Zahnfuß Yß"_cp437, f.Ybeta)) return false;
  const PerGearFactor root[] = {
      {5830, "Relative Stützziffer YdrelT"_cp437, &f.YdrelT},
      {5840, "Relativer Oberflächenfaktor YRrelt "_cp437, &f.YRrelT},
      {5850, "Größenfaktor Zahnfuß YX"_cp437, &f.YX},
      {5855, "Wechsellastfaktor YA", &f.YA},
  };
  for (const PerGearFactor& g : root)
    if (!ask_both(g)) return false;
  return true;
}

void RunSequence() {
  SetOptionLines({"DIN 3990 Teil 1", "DIN 3990 Teil 41 (Fahrzeuggetriebe)", "Eingabe der Faktoren"});
  SetHelpContext(5530);
  ChooseOption("Berechnungsmethode", 3, StrengthMethod);
  if (Aborted()) return;
  const std::uint16_t method = StrengthMethod;
  if (method == 1) {
    if (!AskShaftLayout()) return;
  } else {
    GearPairInput.ContactPattern = 0;
  }
  if (HelpState.HelpLevel < 2 && method != 3) {
    ShowForm(StrengthInputForms.ShowStrengthForm);
    if (Aborted()) return;
  } else if (!AskPairValues(method)) {
    return;
  }
  if (method == 1) {
    if (HelpState.HelpLevel < 2) {
      ShowForm(StrengthInputForms.ShowPinionShaftForm);
      if (Aborted()) return;
    } else if (!AskPinionShaft()) {
      return;
    }
  }
  if (method == 3) AskFactors();
}

}  // namespace

void ShowPlmPicture(std::string_view title, std::string_view name, std::uint16_t& choice,
                    int count) {
  if (GraphDevice) {
    GraphDevice->ClearDevice();
    GraphDevice->Header(0, 0, 160, 120);
  }
  PlotHpglFile(AddSlash(Directories.PltDir.str()) + std::string(name) + ".PLM");
  RunFlags.AbortFlag = 0;
  if (GraphDevice) GraphDevice->SetColor(15);
  ChooseAmongPictures(title, count, choice);
}

void StrengthInput() {
  // Esc at any step leaves the pair as it was before the questions: values, results and
  // messages alike.
  const TGearPairData before = GearPairData;
  const TCalcMessageList messages = CalcMessageList;
  // A failed geometry is listed again by the full calculation at the end: the questions
  // start by emptying the message list, which would hide it.
  const std::uint8_t geometry_failed = RunFlags.CalcErrorFlag;
  ClearCalcMessages();
  RunFlags.AbortFlag = 0;
  RunSequence();
  const std::uint8_t cancelled = RunFlags.AbortFlag;
  if (cancelled) {
    GearPairData = before;
    CalcMessageList = messages;
    RunFlags.CalcErrorFlag = geometry_failed;
    // A failed pair is listed as after any load-capacity input.
    if (RunFlags.CalcErrorFlag) ShowMessageList();
    RunFlags.AbortFlag = 1;
    return;
  }
  if (geometry_failed) {
    CalculateAll();
  } else if (const std::optional<TRangeViolation> v = FirstInputOutOfRange(GearPairData)) {
    // What the questions and forms took is confirmed here, against the one range of each,
    // before anything is computed from it: the refused value is listed first and alone.
    AddRangeFatal(*v);
  } else {
    if (ToothSum() != 0) CalculateStrength();
    // A refused strength value is listed alone: the pair checks' measuring proposals would
    // only answer the pending flag with fatal lines about inputs the user did not touch.
    if (!RunFlags.CalcErrorFlag) CheckGearPair();
  }
  if (RunFlags.CalcErrorFlag) {
    SayRefusedInput();
    ShowMessageList();
  }
  // The calculation and the list leave AbortFlag as they please: the questions were
  // answered.
  RunFlags.AbortFlag = 0;
}
