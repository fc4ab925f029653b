/*
 * Leads from the menu answers or the given arguments to one finished CAD output.
 * ManufacturingDrawing settles kind, gear and any further answers in a loop, and DrawKind then
 * opens the output, states its extents, draws the kind and closes it. The kind number ties both
 * together: it is the menu position, the index into the output names and the case of every switch.
 * Prompts read their choices from the shared TextLineBuffer, so its lines must be filled before
 * each ChooseOption, and AbortFlag must be tested after each prompt.
 */
#include "cad/mfg_drawing.h"

#include <cmath>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/explain.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "cad/choose_gear.h"
#include "cad/drawing_state.h"
#include "cad/mfg_tables.h"
#include "cad/mfg_views.h"
#include "cad/title_block.h"
#include "calc/gear_data.h"

namespace {

constexpr std::uint16_t kMenuHelp = 8230;
constexpr std::uint16_t kFlankHelp = 8250;

// The order must follow the kMfg constants, because the chosen position is used directly as the
// kind; the ninth text is the way back, not a drawing.
constexpr std::string_view kMenuTexts[] = {
    "Vorderansicht",
    "Seitenansicht",
    "Seitenansicht (Seitenansicht im Schnitt)",
    "Tabelle Zahnraddaten",
    "Tabelle Prüfmaße",
    "Tabelle Verzahnungstoleranzen",
    "Fertigungszeichnung",
    "Tabelle Zahnraddaten, Prüfmaße",
    "zurück ..",
};
constexpr std::string_view kOutputNames[] = {"VARAD",   "SARAD", "SCHRAD", "TABRAD",
                                             "ZPRUEF",  "ZAHNTOL", "VYR1", "VYR1"};

struct TExtents {
  long double xmin, ymin, xmax, ymax;
};

// Drawing limits for a kind. The outermost circle is the tip circle on an external gear but the
// root circle on an internal one. With r = 50, mn = 2 and b = 20 the front view spans -51 to 51
// both ways, and the side view -2 to 22 by -52 to 52. The tables and the sheet have fixed limits
// that must enclose their layout.
TExtents KindExtents(std::uint16_t kind, std::uint16_t g) {
  const long double r = GearInput.z[g] > 0 ? std::fabs(GearResults.da0[g]) / 2
                                           : std::fabs(GearResults.df[g]) / 2;
  const long double mn = GearPairInput.mn, bp = GearPairInput.b;
  switch (kind) {
    case kMfgFrontView: return {-r - mn / 2, -r - mn / 2, r + mn / 2, r + mn / 2};
    case kMfgSideView:
    case kMfgSection: return {-mn, -r - mn, bp + mn, r + mn};
    case kMfgGearData: return {-10, -10, 130, 150};
    case kMfgTestDimensions: return {-5, 0, 150, 110};
    case kMfgTolerances: return {-10, -10, 225, 180};
    case kMfgSheet: return {-5, -5, 225, 310};
    default: return {-10, -10, 210, 160};
  }
}

void OfferTexts(const std::string_view* texts, int n) {
  for (int i = 0; i < n; ++i) TextLineBuffer.TextLines[i + 1] = Utf8ToBytes(texts[i], CodePage::Cp437);
}

// One complete output of kind for gear g.
CadOutcome DrawKind(std::uint16_t code, std::uint16_t g, std::uint16_t kind,
                    std::uint16_t test_kind) {
  // Kinds count from 1, so kind 5 of gear 2 gives ZPRUEF2; the caller has to keep kind within 1 to
  // 8.
  const std::string name = std::string(kOutputNames[kind - 1]) + IntStr(g);
  const CadOutcome opened = OpenCadOutput(code, name);
  if (opened != CadOutcome::Done || RunFlags.AbortFlag) return CadOutcome::Cancelled;
  SetCadLayer(0);
  const TExtents e = KindExtents(kind, g);
  BeginCadDrawing(e.xmin, e.ymin, e.xmax, e.ymax);
  WriteCadTables(0);
  if (kind == kMfgSheet) {
    // The frame must be defined before the entities begin, because DrawManufacturingSheet inserts
    // it by the name FRAME_1.
    BeginCadBlocks();
    BeginCadBlock("FRAME_1");
    // A block that could not be opened stays empty; the sheet is drawn all the same.
    if (!RunFlags.AbortFlag)
      DrawTitleBlock(ProjectTexts.DrawingName[g].str(), ProjectTexts.DrawingName2[g].str(),
                     ProjectTexts.DrawingNo[g].str());
    EndCadBlock();
    EndCadBlocks();
  }
  BeginCadEntities();
  switch (kind) {
    case kMfgFrontView: DrawGearFrontView(g); break;
    case kMfgSideView: DrawGearSideView(g); break;
    case kMfgSection: DrawGearSection(g); break;
    case kMfgGearData: DrawGearDataTable(g); break;
    case kMfgTestDimensions: DrawTestDimensionTable(g); break;
    case kMfgTolerances: DrawToleranceTable(g); break;
    case kMfgSheet: DrawManufacturingSheet(g); break;
    default: DrawGearDataTestTable(g, test_kind); break;
  }
  EndCadBlocks();
  const CadOutcome closed = CloseCadOutput();
  RestoreCursor();
  return closed;
}

}  // namespace

CadOutcome ManufacturingDrawing(std::uint16_t code, std::uint16_t gear, std::uint16_t kind) {
  // Starting from 0 makes the first menu preselect entry 1; the position is remembered only
  // between the drawings of one call.
  MfgDrawingKind = 0;
  // No drawing from the values of a failed calculation.
  if (RunFlags.CalcErrorFlag) {
    ShowMessageList();
    return CadOutcome::Cancelled;
  }
  const bool menu = kind == 0;
  // The command line cannot choose a test dimension: it gets all three.
  std::uint16_t test_kind = menu ? kTestOverBalls : kTestAll;
  CadOutcome result = CadOutcome::Cancelled;
  for (;;) {
    // A flag left set from before would end the loop at the first test after a prompt.
    RunFlags.AbortFlag = 0;
    if (menu) {
      MfgDrawingKind += 1;
      OfferTexts(kMenuTexts, 9);
      SetHelpContext(kMenuHelp);
      ChooseOption("Fertigungszeichnung", 9, MfgDrawingKind);
      if (RunFlags.AbortFlag || MfgDrawingKind == kMfgBack) return result;
      gear = 1;
      ChooseGear(gear);
      if (RunFlags.AbortFlag) return result;
      const std::uint16_t k = MfgDrawingKind;
      if ((k == kMfgGearData || k == kMfgSheet) && GearPairInput.beta > 0) {
        // The pair's direction is entered for gear 1, whichever gear is drawn.
        for (int i = 0; i < 3; ++i)
          TextLineBuffer.TextLines[i + 1] = std::string(HelixDirectionNames[i]);
        SetHelpContext(kFlankHelp);
        ChooseOption("Flankenrichtung Rad 1", 3, HelixDirection[1]);
        if (RunFlags.AbortFlag) return result;
      }
      if (k == kMfgGearDataTest) {
        constexpr std::string_view kTests[] = {"Diam.Zweikugelmaß", "Diam.Zweirollenmaß",
                                               "Zahnweite"};
        OfferTexts(kTests, 3);
        ChooseOption("Prüfmaße"_cp437, 3, test_kind);
        if (RunFlags.AbortFlag) return result;
      }
    } else {
      MfgDrawingKind = kind;
      if (gear == 0) {
        ChooseGear(gear);
        if (RunFlags.AbortFlag) return result;
      }
    }
    // Guards the lookup in kOutputNames: a given kind above 8 ends here as Cancelled, with no
    // output opened.
    if (MfgDrawingKind < kMfgFrontView || MfgDrawingKind > kMfgGearDataTest) return result;
    result = DrawKind(code, gear, MfgDrawingKind, test_kind);
    // An abort during the output also leaves the menu, while a failure without an abort shows it
    // again.
    if (!menu || RunFlags.AbortFlag) return result;
  }
}
