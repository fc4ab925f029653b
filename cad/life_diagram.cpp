#include "cad/life_diagram.h"

#include <cmath>
#include <string_view>

#include "base/explain.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/strength.h"
#include "cad/cad_output.h"
#include "cad/diagram.h"

namespace {

struct Curve {
  std::int32_t layer;
  std::int32_t marker;
  std::string_view life_prefix, safety_prefix, failure;
};

// Curves 1..4: root of gear 1 and 2, flank of gear 1 and 2.
constexpr Curve kCurves[5] = {{},
                              {19, 1, "tF1=", "SF1=", "Bruch !"},
                              {21, 2, "tF2=", "SF2=", "Bruch !"},
                              {17, 3, "tH1=", "SH1=", "Pitting"},
                              {18, 4, "tH2=", "SH2=", "Pitting"}};
// Segments go in this order at every step.
constexpr int kDrawOrder[4] = {1, 3, 2, 4};

// Torque steps of one curve sweep beyond this are not taken (a sweep needs 118 at most).
constexpr int kMaxSweepSteps = 1000;

long double Life(int curve) {
  return curve <= 2 ? GearResults.tF[curve] : GearResults.tH1[curve - 2];
}

long double Safety(int curve) {
  return curve <= 2 ? GearResults.SF[curve] : GearResults.SH[curve - 2];
}

// The load capacity at torque t1 of gear 1 (through the power).
void RateAtTorque(long double t1) {
  GearPairInput.P = t1 * 2 * kPi * GearPairInput.n1 / 60 / 1000;
  CalculateStrength();
}

// Sweeps the torque from start by factor up to the first step beyond t_max, drawing each
// curve's segment from the previous step with draw(curve, Tp, previous value, T1).
template <class Value, class Draw>
void Sweep(long double start, long double factor, long double t_max, Value value, Draw draw) {
  // A torque that does not grow would never reach the end.
  if (!(t_max > 0) || !std::isfinite(t_max)) return;
  long double t1 = start;
  RateAtTorque(t1);
  for (int step = 0; step < kMaxSweepSteps; ++step) {
    const long double tp = t1;
    long double previous[5];
    for (int c = 1; c <= 4; ++c) previous[c] = value(c);
    t1 *= factor;
    RateAtTorque(t1);
    for (int c : kDrawOrder) {
      SetCadLayer(kCurves[c].layer);
      draw(c, tp, previous[c], t1);
    }
    if (t1 > t_max) break;
  }
}

// What a diagram changes and gives back: the pair with power, torque and results, and the
// messages of the operating point.
struct OperatingPoint {
  TGearPairData data = GearPairData;
  TCalcMessageList messages = CalcMessageList;

  // A recalculation would not give the same bits again (the geometry writes the working
  // centre distance back into the inputs), so the kept state comes back as it was.
  void Restore() const {
    GearPairData = data;
    CalcMessageList = messages;
    RunFlags.CalcErrorFlag = 0;
    RunFlags.AbortFlag = 0;
  }
};

}  // namespace

long double LifeDiagramTorqueRange() {
  long double t1 = GearResults.T[1];
  for (int step = 1; step <= 101; ++step) {
    t1 *= 1.2L;
    RateAtTorque(t1);
    if (GearResults.SH[1] < 0.6L || GearResults.SH[2] < 0.6L || GearResults.SF[1] < 0.4L ||
        GearResults.SF[2] < 0.4L)
      break;
  }
  return t1;
}

std::string FormatLifeValue(int curve, long double life, long double safety) {
  if (life == 0 && safety > 1) return "dauerfest";
  if (life == 0 && safety < 1) return std::string(kCurves[curve <= 2 ? 1 : 3].failure);
  return FmtReal(life) + "h";
}

void DrawLifeCurves(long double t_max) {
  Sweep(t_max / 10, 1.02L, t_max, Life, [](int c, long double tp, long double a, long double t1) {
    const long double b = Life(c);
    // A life turning finite enters from above the window.
    if (a == 0 && b > 0)
      DrawDiagramMarkedLine(kCurves[c].marker, tp, 1e12L, t1, b);
    else if (a > 0)
      DrawDiagramMarkedLine(kCurves[c].marker, tp, a, t1, b);
  });
}

void DrawSafetyCurves(long double t_max) {
  Sweep(t_max / 25, 1.1L, t_max, Safety, [](int c, long double tp, long double a, long double t1) {
    DrawDiagramMarkedLine(kCurves[c].marker, tp, a, t1, Safety(c));
  });
}

void WriteLifeLegend(long double t1) {
  SetCadCursor(100, 100);
  for (int c = 1; c <= 4; ++c) {
    SetCadLayer(kCurves[c].layer);
    DrawDiagramLegendLine(
        std::string(kCurves[c].life_prefix) + FormatLifeValue(c, Life(c), Safety(c)),
        kCurves[c].marker);
  }
  SetCadLayer(16);
  DrawCadTextLine(" ");
  DrawCadTextLine("T1 =" + FmtReal(t1) + "Nm");
  DrawCadTextLine("n1 =" + FmtReal(GearPairInput.n1) + "/min");
}

void WriteSafetyLegend(long double t1) {
  SetCadCursor(110, 100);
  for (int c = 1; c <= 4; ++c) {
    SetCadLayer(kCurves[c].layer);
    DrawDiagramLegendLine(std::string(kCurves[c].safety_prefix) + RealToStr(2, 2, Safety(c)),
                          kCurves[c].marker);
  }
  SetCadLayer(16);
  DrawCadTextLine(" ");
  DrawCadTextLine("T1 =" + FmtReal(t1) + "Nm");
}

CadOutcome ShowLifeDiagram(std::uint16_t kind, std::uint16_t code) {
  if (RunFlags.CalcErrorFlag) {
    ShowMessageList();
    return CadOutcome::Cancelled;
  }
  if (kind == kLifeDiagramAsk) {
    TextLineBuffer.TextLines[1] = "Lebensdauer";
    TextLineBuffer.TextLines[2] = "Sicherheit";
    SetHelpContext(0);
    kind = kServiceLifeDiagram;
    RunFlags.AbortFlag = 0;
    ChooseOption("Diagramm", 2, kind);
    if (RunFlags.AbortFlag) return CadOutcome::Cancelled;
  }
  if (kind != kServiceLifeDiagram && kind != kSafetyDiagram) return CadOutcome::Cancelled;
  const bool life = kind == kServiceLifeDiagram;

  const OperatingPoint operating_point;
  const long double p0 = GearPairInput.P;
  const long double t0 = GearResults.T[1];
  const long double n1 = GearPairInput.n1;
  // Hours gear 1 needs for 2e7 revolutions.
  const long double t_end = n1 > 0 ? 2e7L / (60 * n1) : 0;

  const long double t_max = LifeDiagramTorqueRange();

  const CadOutcome opened = OpenCadOutput(code, life ? "VYRLIFET" : "VYRSICH");
  if (opened != CadOutcome::Done || RunFlags.AbortFlag) {
    ResetDiagramWindow();
    operating_point.Restore();
    return opened == CadOutcome::Done ? CadOutcome::Cancelled : opened;
  }
  BeginCadDrawing(0, 0, 160, 120);
  WriteCadTables(2);
  BeginCadEntities();
  SetCadTextStyle(2, 0, 3.5, 2.5);

  GearPairInput.P = p0;
  ClearCalcMessages();
  CalculateAll();

  SetDiagramSize(125, 95);
  SetDiagramOrigin(18, 10);
  if (life) {
    DrawDiagramAxes(" T1[Nm]", "t [h]", "          Lebensdauer bis Dauerbruch und Pitting", 0, 0,
                    t_max, t_end, 2);
    DrawLifeCurves(t_max);
  } else {
    DrawDiagramAxes(" T1[Nm]", "S", "          Sicherheit gegen Dauerbruch und Pitting", 0, 0,
                    t_max, 3, 2);
    DrawSafetyCurves(t_max);
  }

  GearPairInput.P = p0;
  CalculateAll();

  SetCadLayer(16);
  const TDiagramWindow& w = DiagramWindow;
  DrawDiagramClippedLine(GearResults.T[1], w.YMin, GearResults.T[1], w.YMax);

  SetCadTextStyle(2, 0, 3.5, 2.5);
  if (life)
    WriteLifeLegend(t0);
  else
    WriteSafetyLegend(t0);
  const int before_logos = CalcMessageList.Count;
  EndCadBlocks();

  ResetDiagramWindow();
  const CadOutcome closed = CloseCadOutput();
  // The operating point's messages come back; what the output said of the sheet since (a
  // logo made smaller or left out) is kept with them.
  const TCalcMessageList said = CalcMessageList;
  operating_point.Restore();
  for (int i = before_logos + 1; i <= said.Count; ++i) AddCalcMessage(said.Entries[i]);
  RestoreCursor();
  return closed;
}
