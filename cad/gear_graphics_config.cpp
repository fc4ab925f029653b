/*
 * Asks for the settings of the gear graphics in a text menu and supplies the profile shift and the
 * name of each backlash variant. A question puts its lines into the shared TextLineBuffer, sets
 * the help context and calls a prompt, which reports Esc through RunFlags.AbortFlag. The submenus
 * return false after Esc, and that ends the menu loop. Answers go straight into
 * GearGraphicsSettings, CadOutputState and CadDrawingData, so those given before an Esc remain;
 * the drawing geometry is recalculated when the menu is left by its last entry.
 */
#include "cad/gear_graphics_config.h"

#include <array>
#include <string_view>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "cad/cad_settings.h"
#include "calc/drawing_values.h"

namespace {

// The position is the variant number: it must match kVariantLines and the cases of
// BacklashVariantShift.
constexpr std::array<std::string_view, kBacklashVariants + 1> kVariantNames = {
    "xe ...",
    "Mittleres Flankenspiel vorb.",
    "Min.theor.Flankenspiel vorb.",
    "Max.theor.Flankenspiel vorb.",
    "Mittleres Flankenspiel fertig",
    "Min.theor.Flankenspiel fertig",
    "Max.theor.Flankenspiel fertig"};

// The step dialog's opening of each variant's line (the value and ")" follow).
constexpr std::array<std::string_view, kBacklashVariants + 1> kVariantLines = {
    "",
    "Mittleres Flankenspiel vorb. (xe = ",
    "Min.theor.Flankenspiel vorb. (xe= ",
    "Max.theor.Flankenspiel vorb. (xe = ",
    "Mittleres Flankenspiel fertig (xe = ",
    "Min.theor.Flankenspiel fertig (xe= ",
    "Max.theor.Flankenspiel fertig (xe = "};

bool Aborted() { return RunFlags.AbortFlag != 0; }

// TextLines is filled from index 1, because n is raised before the write; ChooseOption's answers
// count from 1 in the same way. Lines of an earlier question are overwritten, so this has to run
// before each choice.
void SetLines(std::initializer_list<std::string_view> lines) {
  std::uint16_t n = 0;
  for (std::string_view l : lines) TextLineBuffer.TextLines[++n] = l;
  TextLineBuffer.TextLineCount = n;
}

// The variant choice for one gear and one shift; false after Esc.
bool ChooseShift(int gear, std::string_view what, Real& xe) {
  for (int v = 1; v <= kBacklashVariants; ++v)
    TextLineBuffer.TextLines[v] =
        std::string(kVariantLines[v]) + FmtReal(BacklashVariantShift(gear, v)) + ")";
  TextLineBuffer.TextLines[7] = std::string(kVariantNames[0]);
  TextLineBuffer.TextLineCount = 7;
  std::uint16_t choice = 7;
  SetHelpContext(8330);
  ChooseOption(std::string("Erzeug.prof.versch.f. ") + std::string(what) + " Rad " +
                   std::to_string(gear),
               7, choice);
  if (Aborted()) return false;
  if (choice >= 1 && choice <= kBacklashVariants) {
    xe = BacklashVariantShift(gear, choice);
    return true;
  }
  SetHelpContext(8340);
  InputExtended(std::string("Erzeug.prof.versch.f. ") + std::string(what) + " xe Rad " +
                    std::to_string(gear),
                xe, -3, 3);
  return !Aborted();
}

bool Accuracy() {
  TGearGraphicsSettings& s = GearGraphicsSettings;
  SetHelpContext(8300);
  InputInteger("Anzahl der Punkte für die Evolvente"_cp437, s.InvolutePoints, 1, 256);
  if (Aborted()) return false;
  SetLines({"Linie", "Polylinie"});
  // The menu counts from 1, the option is off or on: 1 is the line, 2 the polyline. The answer is
  // converted back after the Esc check, so Esc leaves the option unchanged.
  std::uint16_t element = CadOutputState.PolylineOption ? 2 : 1;
  SetHelpContext(8310);
  ChooseOption("Zeichnungselement für Evolvente"_cp437, 2, element);
  if (Aborted()) return false;
  CadOutputState.PolylineOption = element == 2;
  SetHelpContext(8320);
  InputInteger("Anzahl Hüllkurven beim Darstellen von Hohlrädern"_cp437, s.EnvelopesInternal, 1,
               20000);
  if (Aborted()) return false;
  SetHelpContext(8325);
  InputInteger("Anzahl Hüllkurven beim Darstellen von Stirnrädern"_cp437, s.EnvelopesExternal, 1,
               20000);
  if (Aborted()) return false;
  bool fillet = s.DrawRootFillet != 0;
  SetHelpContext(8380);
  AskJaNeinBool("Fussausrundung zeichnen ?", fillet);
  if (Aborted()) return false;
  s.DrawRootFillet = fillet;
  SetHelpContext(8345);
  InputInteger("Auflösung Fußausrundung"_cp437, s.FilletResolution, 2, 200);
  return !Aborted();
}

// Four choices in a row: xee for gears 1 and 2, then xeh for gears 1 and 2. Unlike in the form,
// the two gears may take different variants.
bool ProfileShifts() {
  TCadDrawingData& cad = CadDrawingData;
  for (int gear = 1; gear <= 2; ++gear)
    if (!ChooseShift(gear, "Evolvente", cad.xee[gear])) return false;
  for (int gear = 1; gear <= 2; ++gear)
    if (!ChooseShift(gear, "Hüllkurven"_cp437, cad.xeh[gear])) return false;
  return true;
}

bool CentreDistance() {
  const Real a = GearPairInput.a;
  // The deviations are added with their sign: a = 100, Aae = 0.05 and Aai = -0.05 offer 100,
  // 100.05 and 99.95.
  const Real aMax = a + GearPairInput.Aae, aMin = a + GearPairInput.Aai;
  const std::string nominal = "Nenn-Achsabstand  a = " + FmtRealD(3, a);
  const std::string largest = std::string("größter Achsabstand  a = "_cp437) + FmtRealD(3, aMax);
  const std::string smallest = "kleinster Achsabstand  a = " + FmtRealD(3, aMin);
  SetLines({nominal, largest, smallest, "Achsabstand eingeben"});
  std::uint16_t choice = 1;
  SetHelpContext(8350);
  ChooseOption("Achsabstand für CAD-Darstellung"_cp437, 4, choice);
  if (Aborted()) return false;
  Real& target = CadDrawingData.CadCentreDistance;
  switch (choice) {
    case 1: target = a; break;
    case 2: target = aMax; break;
    case 3: target = aMin; break;
    default:
      SetHelpContext(8360);
      InputExtended("Achsabstand für CAD-Darstellung"_cp437, target, a - GearPairInput.mn,
                    a + GearPairInput.mn);
  }
  return !Aborted();
}

bool AuxiliaryLines() {
  SetLines({"nur Zahnform ohne Hilfslinien", "mit allen wichtigen Durchmessern"});
  std::uint16_t mode = GearGraphicsSettings.DrawingMode;
  ChooseOption("Darstellung der Zeichnungen", 2, mode);
  if (Aborted()) return false;
  GearGraphicsSettings.DrawingMode = mode;
  return true;
}

}  // namespace

// Variants 1 to 3 read the xeminq/xemaxq pair, 4 to 6 the xemin/xemax pair. With xemin = 0.1 and
// xemax = 0.2, variant 4 gives 0.15, variant 5 gives 0.2 and variant 6 gives 0.1. Other numbers,
// the free entry 0 included, give 0.
Real BacklashVariantShift(int gear, int variant) {
  const TGearResults& r = GearResults;
  switch (variant) {
    case 1: return (r.xeminq[gear] + r.xemaxq[gear]) / 2;
    case 2: return r.xemaxq[gear];
    case 3: return r.xeminq[gear];
    case 4: return (r.xemin[gear] + r.xemax[gear]) / 2;
    case 5: return r.xemax[gear];
    case 6: return r.xemin[gear];
    default: return 0;
  }
}

std::string BacklashVariantName(int variant) {
  if (variant < 0 || variant > kBacklashVariants) return {};
  return std::string(kVariantNames[static_cast<std::size_t>(variant)]);
}

void ConfigureGearGraphics() {
  // Kept outside the loop, so the menu comes back with the entry chosen last. The lines are set
  // anew in each pass because the submenus overwrite the shared buffer.
  std::uint16_t entry = 1;
  for (;;) {
    SetLines({"Genauigkeit Evolvente und Hüllkurven"_cp437,
              "Erzeugungs-Profilverschiebungsfaktoren", "Achsabstand",
              "Anzeige von Hilfslinien (dw,df,da usw.)", "zurück"_cp437});
    SetHelpContext(8275);
    ChooseOption("Konfiguration Zahnradgrafik", 5, entry);
    if (Aborted()) {
      RunFlags.AbortFlag = 0;
      return;
    }
    bool done = true;
    switch (entry) {
      case 1: done = Accuracy(); break;
      case 2: done = ProfileShifts(); break;
      case 3: done = CentreDistance(); break;
      case 4: done = AuxiliaryLines(); break;
      default: {
        // A copy of its own, independent of CadDrawingData while the geometry is calculated.
        const PerGear<Real> xee = CadDrawingData.xee;
        CalcDrawingGeometry(xee);
        return;
      }
    }
    if (!done) return;
  }
}
