/*
 * Runs the tooth-form menu and draws the chosen picture to the screen or a CAD file.
 * ToothFormDrawing gathers item, gear and answers, then DrawPicture works in a fixed order: open,
 * extents, layer tables, blocks, entities, close. Blocks defines the named shapes and Entities
 * places them, so their two switches must agree for an item. The functions share state:
 * CadDrawingData holds the geometry of one profile shift at a time, normally xee and briefly xeh
 * for envelopes, and AbortFlag carries a cancel back to the callers.
 */
#include "cad/tooth_form_drawing.h"

#include <array>
#include <vector>
#include <cmath>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/explain.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/choose_gear.h"
#include "cad/drawing_state.h"
#include "cad/gear_graphics_config.h"
#include "cad/gear_pictures.h"
#include "cad/tooth_form.h"
#include "calc/drawing_values.h"
#include "calc/gear_data.h"

namespace {

constexpr std::uint16_t kHelpMenu = 8270;
constexpr std::uint16_t kHelpPlanetCount = 8280;
constexpr std::uint16_t kHelpConstellation = 8285;
constexpr std::uint16_t kHelpWarning = 8290;
constexpr std::uint16_t kHelpOutput = 8260;
constexpr std::uint16_t kHelpRotation = 8370;

// The order is that of ToothFormItems: entry n is shown as menu line n + 1, and the chosen line
// number is used directly as the item.
constexpr std::array<std::string_view, 10> kMenuTexts = {
    "Zahn (Evolvente)",
    "Zahnlücke (Evolvente)"_cp437,
    "Zahnlücke (Hüllkurve und Evolvente)"_cp437,
    "Zahnrad (aus Evolventen)",
    "Zahnrad (aus Hüllkurven und Evolventen)"_cp437,
    "Abwälzwerkzeug"_cp437,
    "Bild vom Zahneingriff",
    "Planetengetriebe bzw. Radpaar",
    "Config",
    "zurück .."_cp437,
};

bool Aborted() { return RunFlags.AbortFlag != 0; }
Real Mn() { return GearPairInput.mn; }
bool Internal2() { return GearInput.z[2] < 0; }
// A reference into the shared data, so the angle typed for one picture is still there for the next
// one and for RedrawCurrentView.
Real& RotationAngle() { return CadDrawingData.ToothAngleW1; }

// Overwrites the shared drawing geometry. Code that switches to xeh must switch back to xee before
// drawing involutes.
void DrawingValues(const PerGear<Real>& xe) { CalcDrawingGeometry(xe); }

// "fortfahren ..." or "abbrechen ..."; false (AbortFlag set) for the second or Esc.
bool ConfirmDrawingWarning(std::string_view warning) {
  TextLineBuffer.TextLines[1] = "fortfahren ...";
  TextLineBuffer.TextLines[2] = "abbrechen ...";
  std::uint16_t choice = 1;
  ChooseOption(warning, 2, choice);
  // A chosen "abbrechen" becomes the same flag as Esc, so callers have one condition to test.
  if (!Aborted() && choice == 2) RunFlags.AbortFlag = 1;
  return !Aborted();
}

// Where the involute cannot tell the whole tooth, in the order they are asked.
std::vector<std::string_view> InvoluteWarnings(int gear) {
  std::vector<std::string_view> w;
  if (GearResults.prP0[gear] != 0)
    w.push_back("Protuberanzprofil !  Darstellung nur als Hüllkurve möglich"_cp437);
  if (GearInput.alkP0[gear] != GearPairInput.alpha_n)
    w.push_back("Kantenbrechflanke !  Darstellung nur als Hüllkurve möglich"_cp437);
  // True when the base circle is at or above the end of the tool rounding; internal gears (z < 0)
  // never get this warning.
  if (InvoluteStartsAtBaseCircle(gear))
    w.push_back("Unterschnitt !  Darstellung nur teilweise möglich"_cp437);
  return w;
}

// The drawings that only show involutes warn where the involute cannot tell the whole tooth.
bool ConfirmInvoluteWarnings(int gear) {
  SetHelpContext(kHelpWarning);
  for (std::string_view warning : InvoluteWarnings(gear))
    if (!ConfirmDrawingWarning(warning)) return false;
  return true;
}

void ChooseConstellation() {
  SetHelpContext(kHelpConstellation);
  const std::string teeth = std::string(1, ' ').append("Zähne"_cp437);
  auto line = [&](std::int32_t sun, std::int32_t planets) {
    return "Sonnenrad =" + IntStrR(sun, 4) + teeth + ", " + std::string("Planetenräder"_cp437) +
           " =" + IntStrR(planets, 4) + teeth;
  };
  TextLineBuffer.TextLines[1] = line(GearInput.z[2], GearInput.z[1]);
  TextLineBuffer.TextLines[2] = line(GearInput.z[1], GearInput.z[2]);
  // The choice goes straight into the settings, where Entities reads it: 1 is the line with gear 2
  // as sun, 2 the one with gear 1.
  ChooseOption("Konstellation wählen"_cp437, 2, GearGraphicsSettings.Constellation);
}

// Items up to the tool show one gear and carry its number, so item 4 with gear 2 gives "ZRADE2";
// the mesh gives plain "EINGR". Menu entries without a picture give an empty name.
std::string OutputName(std::uint16_t item, int gear) {
  static constexpr std::array<std::string_view, 8> kNames = {"ZAHN",  "ZLUCK", "ZHULL", "ZRADE",
                                                             "ZRADH", "WERKZ", "EINGR", "ZPLANET"};
  if (item < kItemTooth || item > kItemGearPair) return "";
  std::string name(kNames[item - 1]);
  if (item <= kItemTool) name += std::to_string(gear);
  return name;
}

void Extents(std::uint16_t item, int gear, std::uint16_t direct, const TMeshWindow& w) {
  const TGearResults& g = GearResults;
  const Real mn = Mn();
  const Real d = g.d[gear];
  // Whole internal gears are framed by their root circle, which lies outside.
  auto internal = [&] {
    // Diameters of an internal gear are negative, which is why r - mn is the lower left corner: df
    // = -125 and mn = 2 give -64.5 to 64.5.
    const Real r = g.df[2] / 2;
    BeginCadDrawing(r - mn, r - mn, -r + mn, -r + mn);
  };
  switch (item) {
    case kItemTooth:
      BeginCadDrawing(-3 * mn, d / 2 - 2 * mn, 3 * mn, d / 2 + 2 * mn);
      break;
    case kItemGap:
      BeginCadDrawing(Real(-3.5) * mn, d / 2 - 2 * mn, Real(3.5) * mn, d / 2 + 2 * mn);
      break;
    case kItemGapEnvelope:
      // The top margin is larger than for the plain gap because the rack's body reaches outwards
      // beyond the tooth tips. With d = 100 and mn = 2 the window runs from y = 46 to 57.
      BeginCadDrawing(Real(-3.5) * mn, d / 2 - 2 * mn, Real(3.5) * mn, d / 2 + Real(3.5) * mn);
      break;
    case kItemGear:
    case kItemGearEnvelope:
      if (gear == 2 && Internal2()) {
        internal();
      } else {
        const Real r = g.da0[gear] / 2 + Real(1.5) * mn;
        BeginCadDrawing(-r, -r, r, r);
      }
      break;
    case kItemTool:
      BeginCadDrawing(-2 * mn, -2 * mn, 2 * mn, 2 * mn);
      break;
    case kItemMesh:
      BeginCadDrawing(-w.W - Real(0.1) * mn, w.yb - Real(9.5) / 22 * w.W - Real(0.1) * mn,
                      w.W + Real(0.1) * mn, w.yt + Real(0.1) * mn);
      break;
    case kItemGearPair:
      // The caller that opened the output has its own extents, which must not be replaced here.
      if (direct == kDirectOpened) break;
      if (Internal2()) {
        internal();
      } else {
        const Real r = g.da0[2] / 2 + g.da0[1] + mn;
        BeginCadDrawing(-r, -r, r, r);
      }
      break;
    default:
      break;
  }
}

// Whatever draw emits between the two calls belongs to the named block. It is a plain function
// pointer, so lambdas passed here cannot capture; they fix the extra arguments instead.
void DefineBlock(const std::string& name, void (*draw)(int), int gear) {
  BeginCadBlock(name);
  draw(gear);
  EndCadBlock();
}

void ToothBlock(int gear) { DefineBlock("EVOLV" + std::to_string(gear), DrawToothOutline, gear); }
void GearBlock(int gear) {
  DefineBlock("RAD" + std::to_string(gear), [](int i) { InsertGearTeeth(i, false); }, gear);
}
// The tool is drawn at the generating profile shift of the envelopes; the tooth that
// follows at the drawn one.
void EnvelopeBlocks(int gear) {
  DrawingValues(CadDrawingData.xeh);
  // Transverse section, to match the gear's end view, and without annotation, since axis and texts
  // would be repeated at each rolled position.
  DefineBlock("WERKZS" + std::to_string(gear), [](int i) { DrawToolProfile(i, true, 0); }, gear);
  // DrawRolledTool inserts WERKZS, so that block has to be defined first. For an internal gear it
  // returns at once and this block stays empty.
  DefineBlock("ZAHN" + std::to_string(gear), DrawRolledTool, gear);
  DrawingValues(CadDrawingData.xee);
}

// Blocks are defined from the inside out, the tooth before the gear built from it. The single
// tooth and the tool need none, as Entities draws them directly.
void Blocks(std::uint16_t item, int gear) {
  switch (item) {
    case kItemGap:
    case kItemGear:
      ToothBlock(gear);
      break;
    case kItemGapEnvelope:
      EnvelopeBlocks(gear);
      ToothBlock(gear);
      break;
    case kItemGearEnvelope:
      EnvelopeBlocks(gear);
      ToothBlock(gear);
      // The envelope of an internal gear comes from the pinion, not the rack:
      // DrawInternalGearGenerated inserts RAD1 at its rolled positions.
      if (gear == 2 && Internal2()) {
        ToothBlock(1);
        GearBlock(1);
      }
      break;
    case kItemMesh:
      ToothBlock(1);
      ToothBlock(2);
      break;
    case kItemGearPair:
      ToothBlock(1);
      ToothBlock(2);
      GearBlock(1);
      GearBlock(2);
      break;
    default:
      break;
  }
}

bool ShowsDiameters() { return GearGraphicsSettings.DrawingMode == 2; }

void GapEntities(int gear) {
  const std::string tooth = "EVOLV" + std::to_string(gear);
  // Half the angular pitch. The tooth block is symmetrical about the vertical axis, so z = 20 puts
  // one tooth at +9° and one at -9° with the gap centred between them. A negative z merely swaps
  // the two.
  const Real half = Real(180) / GearInput.z[gear];
  SetCadLayer(0);
  InsertCadBlock(tooth, 0, 0, static_cast<double>(half), 1, 1);
  InsertCadBlock(tooth, 0, 0, static_cast<double>(-half), 1, 1);
  if (ShowsDiameters()) DrawDiameterCircles(gear, 90, 0, 0);
}

void Entities(std::uint16_t item, int gear, const TMeshWindow& w) {
  const Real a = CadDrawingData.CadCentreDistance;
  switch (item) {
    case kItemTooth:
      DrawToothOutline(gear);
      if (ShowsDiameters()) DrawDiameterCircles(gear, 90, 0, 0);
      break;
    case kItemGap:
      GapEntities(gear);
      break;
    case kItemGapEnvelope:
      // The rolled rack is placed directly here, at the generating shift; xee must be back before
      // GapEntities draws the involutes and diameters.
      DrawingValues(CadDrawingData.xeh);
      DrawRolledTool(gear);
      DrawingValues(CadDrawingData.xee);
      GapEntities(gear);
      break;
    case kItemGear:
      InsertGearTeeth(gear, false);
      if (ShowsDiameters()) DrawDiameterLegend(gear, 0, 0);
      break;
    case kItemGearEnvelope:
      if (gear == 2 && Internal2())
        DrawInternalGearGenerated();
      else
        InsertGearTeeth(gear, true);
      if (ShowsDiameters()) DrawDiameterLegend(gear, 0, 0);
      break;
    case kItemTool:
      // Unlike the block for the envelopes, this is the normal section, with axis, datum line and
      // texts.
      DrawToolProfile(gear, false, 1);
      break;
    case kItemMesh:
      DrawMeshPicture(true, w, RotationAngle());
      break;
    case kItemGearPair: {
      const int planets = CadDrawingData.PlanetCount;
      // An internal pair takes the first arrangement whatever the stored choice, since
      // ChooseConstellation is not asked for it.
      if (GearGraphicsSettings.Constellation == 1 || Internal2()) {
        DrawGearPairPicture(planets, 1, RotationAngle());
        if (ShowsDiameters()) DrawDiameterLegend(1, 0, -a);
      } else {
        DrawGearPairPicture(planets, 2, RotationAngle());
        if (ShowsDiameters()) {
          DrawDiameterLegend(2, 0, -a);
          DrawDiameterLegend(1, 0, 0);
        }
      }
      break;
    }
    default:
      break;
  }
}

// One picture into an open output (or one the caller opened): extents, tables, blocks,
// entities, close.
void DrawPicture(std::uint16_t code, std::uint16_t item, int gear, std::uint16_t direct,
                 const TMeshWindow& w) {
  SetHelpContext(kHelpOutput);
  if (direct != kDirectOpened && OpenCadOutput(code, OutputName(item, gear)) != CadOutcome::Done)
    return;
  if (Aborted()) return;
  Extents(item, gear, direct, w);
  SetCadLayer(0);
  WriteCadTables(GearGraphicsSettings.DrawingMode == 2 ? kDxfLayerTableFull : kDxfLayerTableSmall);
  BeginCadBlocks();
  Blocks(item, gear);
  // No question is asked while blocks are written, so a flag set by now is reported as a write
  // failure. The output still has to be closed and the cursor restored.
  if (Aborted()) {
    CloseCadOutput();
    RestoreCursor();
    ShowError("file write error  -  temporary path !");
    return;
  }
  EndCadBlocks();
  BeginCadEntities();
  Entities(item, gear, w);
  // The same call that ended the block section also ends the entity section.
  EndCadBlocks();
  CloseCadOutput();
  RestoreCursor();
}

}  // namespace

void ToothFormDrawing(std::uint16_t code, std::uint16_t gear_in, std::uint16_t item,
                      std::uint16_t direct) {
  if (RunFlags.CalcErrorFlag) {
    ShowMessageList();
    return;
  }
  std::uint16_t gear = gear_in == 1 || gear_in == 2 ? gear_in : 1;
  const bool interactive = direct == kInteractive;
  ToothFormItem = 1;
  for (bool first = true;; first = false) {
    // Preselects the entry after the last one drawn: after the tooth (1) the menu offers the gap
    // (2).
    if (!first) ++ToothFormItem;
    DrawingValues(CadDrawingData.xee);
    for (std::size_t n = 0; n < kMenuTexts.size(); ++n)
      TextLineBuffer.TextLines[n + 1] = std::string(kMenuTexts[n]);
    SetHelpContext(kHelpMenu);
    if (item == 0)
      ChooseOption("Zahnformzeichnung", static_cast<int>(kMenuTexts.size()), ToothFormItem);
    else
      ToothFormItem = item;
    if (Aborted() || ToothFormItem == kItemBack) return;
    if (ToothFormItem == kItemConfig && RunFlags.DemoTourRunning) return;

    if (ToothFormItem == kItemGearPair && interactive) {
      SetHelpContext(kHelpPlanetCount);
      InputInteger("Anzahl der Planetenräder"_cp437, CadDrawingData.PlanetCount, 1, 100);
      if (Aborted()) return;
    }
    // The configuration may change what the geometry depends on, so it is computed again before
    // the menu returns.
    if (ToothFormItem == kItemConfig) {
      ConfigureGearGraphics();
      DrawingValues(CadDrawingData.xee);
    }
    // These entries concern both gears, so no gear is asked for.
    if (ToothFormItem == kItemMesh || ToothFormItem == kItemGearPair ||
        ToothFormItem == kItemConfig) {
      gear = 2;
    } else if (interactive) {
      ChooseGear(gear);
      if (Aborted()) return;
    }
    // A rack cannot roll inside an internal gear: the gap with envelope becomes the whole
    // generated gear (3 turns into 5), and the tool picture is refused.
    if (GearInput.z[gear] < 0) {
      if (ToothFormItem == kItemGapEnvelope) ToothFormItem = kItemGearEnvelope;
      if (ToothFormItem == kItemTool) {
        ShowMessageBox("Hüllkurvendarstellung durch Definition des Schneidrades als Rad1"_cp437);
        return;
      }
    }
    // Taken after the substitution above, so the warnings, questions and drawing below all see the
    // item really drawn.
    const std::uint16_t drawn = ToothFormItem;
    const bool involutes_only = drawn == kItemTooth || drawn == kItemGap || drawn == kItemGear;
    if (interactive && involutes_only && !ConfirmInvoluteWarnings(gear)) return;
    // A batch export asks nobody, but its user still learns what the drawing lacks.
    if (!interactive && involutes_only && BatchCadExport)
      for (std::string_view warning : InvoluteWarnings(gear)) ShowMessageBox(warning);
    if (interactive && drawn == kItemGearPair && !Internal2()) {
      ChooseConstellation();
      if (Aborted()) return;
    }
    if (interactive && (drawn == kItemMesh || drawn == kItemGearPair)) {
      SetHelpContext(kHelpRotation);
      InputExtended("Drehwinkel Rad1 [°]"_cp437, RotationAngle(), -180, 180);
      if (Aborted()) return;
    }

    // The meshing window belongs to every picture; only the meshing picture shows it.
    const TMeshWindow window = MeshWindow();
    // Config draws nothing; an interactive call goes back to the menu.
    if (drawn != kItemConfig) DrawPicture(code, drawn, gear, direct, window);
    if (Aborted() || !interactive) return;
  }
}

void RedrawCurrentView() {
  if (HelpState.HelpLevel == 0 || RunFlags.DemoTourRunning) return;
  // The gear argument has no effect, as the mesh picture sets gear 2 itself. Nothing is asked, so
  // the stored rotation angle is used.
  ToothFormDrawing(kCadScreen, 1, kItemMesh, kDirect);
}
