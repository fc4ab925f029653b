// The pages that close the geometry part: machining allowance, tooth-thickness tolerances
// and backlash; the test dimensions; the permissible deviations after DIN 3961.
#include <cmath>

#include "base/codepage.h"
#include "base/mathx.h"
#include "report/full_report.h"
#include "report/full_report_rows.h"

namespace {

bool PreMachined() { return GearInput.q[1] != 0 || GearInput.q[2] != 0; }

void ToleranceRow(std::string_view text, std::string_view symbol, const PerGear<Real>& max_field,
                  const PerGear<Real>& min_field) {
  PerGear<Real> tolerance;
  for (int i = 1; i <= 2; ++i) tolerance[i] = std::fabs(max_field[i] - min_field[i]);
  RowLengthPair(text, symbol, tolerance, 5, 3);
}

void OutAllowanceRows() {
  OutSection("BEARBEITUNGSZUGABE");
  RowLengthPair("Bearbeitungszugabe", "q", GearInput.q, 3, 3);
  RowLengthPair("Toleranz Bearbeitungszugabe", "+", GearInput.Aq, 3, 3);
  OutBlankLine();
  OutSection("TOLERANZEN, FLANKENSPIEL");
  OutPairRow("Verzahnungsqualität Toleranzfeld nach DIN3967"_cp437, "", "", ToleranceText[1].str(),
             ToleranceText[2].str());
  RowLengthPair("Oberes Zahndickenabmaß"_cp437, "Asne", GearInput.Asne, 3, 3);
  RowLengthPair("Unteres Zahndickenabmaß"_cp437, "Asni", GearInput.Asni, 3, 3);
  PerGear<Real> tsn_micron;
  for (int i = 1; i <= 2; ++i) tsn_micron[i] = GearResults.Tsn[i] * 1000;
  RowMicronPair("Zahndickentoleranz", "Tsn", tsn_micron, 7, 0);
  RowLength("Min.theor.Flankenspiel", "jtmin", GearPairResults.jtmin, 3, 3);
  RowLength("Max.theor.Flankenspiel", "jtmax", GearPairResults.jtmax, 3, 3);
  // The backlash once more as the angle each gear can turn: over the working pitch radius.
  PerGear<Real> turn_min, turn_max;
  for (int i = 1; i <= 2; ++i) {
    turn_min[i] = RadToDegree(2 * GearPairResults.jtmin / GearResults.dw[i]);
    turn_max[i] = RadToDegree(2 * GearPairResults.jtmax / GearResults.dw[i]);
  }
  RowPair("Min.theor.Flankenspiel", "jtmin", "°"_cp437, turn_min, 3, 3);
  RowPair("Max.theor.Flankenspiel", "jtmax", "°"_cp437, turn_max, 3, 3);
}

void OutDeviationRows() {
  OutSection("ZULÄSSIGE ABWEICHUNGEN NACH DIN 3961"_cp437);
  RowIntPair("Verzahnungsqualität nach DIN"_cp437, "", "", GearInput.Quality, 5);
  const auto& g = GearResults;
  RowMicronPair("Profil-Formabweichung", "ff", g.ff, 5, 0);
  RowMicronPair("Profil-Winkelabweichung", "fHalpha", g.fHalpha, 5, 0);
  RowMicronPair("Profil-Gesamtabweichung", "Ff", g.Ff, 5, 0);
  RowMicronPair("Teilungs-Einzelabweichung", "fp", g.fp, 5, 0);
  // The data set keeps no base-pitch deviation of its own: it is fp.
  RowMicronPair("Eingriffsteilungs-Abweichung", "fpe", g.fp, 5, 0);
  RowMicronPair("Teilungssprung", "fu", g.fu, 5, 0);
  RowMicronPair("Teilungs-Gesamtabweichung", "Fp", g.Fp, 5, 0);
  RowMicronPair("Teilungs-Spannenabweichung", "Fpk", g.Fpk, 5, 0);
  RowMicronPair("Rundlaufabweichung", "Fr", g.Fr, 5, 0);
  RowMicronPair("Zahndickenschwankung", "Rs", g.Rs, 5, 0);
  RowMicronPair("Flankenlinien-Gesamtabweich.", "Fbeta", g.Fbeta, 5, 0);
  RowMicronPair("Flankenlinien-Winkelabweich.", "fHbeta", g.fHbeta, 5, 0);
  RowMicronPair("Flankenlinien-Formabweichung", "fbeta f", g.fbetaf, 5, 0);
  RowMicronPair("Zweiflanken-Wälzabweichung"_cp437, "Fi``", g.Fi2, 5, 0);
  RowMicronPair("Zweiflanken-Wälzsprung"_cp437, "fi``", g.fi2, 5, 0);
  RowMicronPair("Einflanken-Wälzabweichung"_cp437, "Fi`", g.Fi1, 5, 0);
  RowMicronPair("Einflanken-Wälzsprung"_cp437, "fi`", g.fi1, 5, 0);
}

}  // namespace

Real AbsMaxOfTwo(Real a, Real b) { return std::fmax(std::fabs(a), std::fabs(b)); }
Real AbsMinOfTwo(Real a, Real b) { return std::fmin(std::fabs(a), std::fabs(b)); }

void ExtremeRow(std::string_view text, std::string_view symbol, const PerGear<Real>& max_field,
                const PerGear<Real>& min_field, bool largest) {
  const Real gear1 = largest ? max_field[1] : min_field[1];
  const Real gear2 =
      largest ? AbsMaxOfTwo(min_field[2], max_field[2]) : AbsMinOfTwo(min_field[2], max_field[2]);
  OutLengthPair(text, symbol, Num(5, 3, gear1), Num(5, 3, gear2));
}

void OutTestDimensions() {
  const auto& t = TestDimensions;
  const bool q = PreMachined();
  OutSection("PRÜFMASSE"_cp437);
  RowIntPair("Meßzähnezahl"_cp437, "k", "", GearInput.k, 6);
  RowLengthPair("Zahnweite theor.", "W", t.W, 5, 4);
  if (q) {
    ExtremeRow("Zahnweite vorbearb. max.", "Wqmax", t.W_xemaxq, t.W_xeminq, true);
    ExtremeRow("Zahnweite vorbearb. min.", "Wqmin", t.W_xemaxq, t.W_xeminq, false);
  }
  ExtremeRow("Zahnweite fertig max.", "Wmax", t.W_xemax, t.W_xemin, true);
  ExtremeRow("Zahnweite fertig min.", "Wmin", t.W_xemax, t.W_xemin, false);
  ToleranceRow("Zahnweitentoleranz", "TW", t.W_xemax, t.W_xemin);
  RowLengthPair("Kugel-und Rollendurchmesser", "Dm", GearInput.Dm, 5, 3);
  RowLengthPair("Diametr.Zweikugelmaß theor"_cp437, "MdK", t.MdK, 5, 3);
  if (q) {
    ExtremeRow("Diametr.Zweikugelmaß vorb.max."_cp437, "MdKqmax", t.MdK_xemaxq, t.MdK_xeminq, true);
    ExtremeRow("Diametr.Zweikugelmaß vorb.min"_cp437, "MdKqmin", t.MdK_xemaxq, t.MdK_xeminq, false);
  }
  ExtremeRow("Diametr.Zweikugelmaß fert.max"_cp437, "MdKmax", t.MdK_xemax, t.MdK_xemin, true);
  ExtremeRow("Diametr.Zweikugelmaß fert.min"_cp437, "MdKmin", t.MdK_xemax, t.MdK_xemin, false);
  ToleranceRow("Toleranz Zweikugelmaß"_cp437, "T MdK", t.MdK_xemax, t.MdK_xemin);
  RowLengthPair("Diametr.Zweirollenmaß theor."_cp437, "MdR", t.MdR, 5, 3);
  if (q) {
    ExtremeRow("Diametr.Zweirollenmaß vorb.max"_cp437, "MdRqmax", t.MdR_xemaxq, t.MdR_xeminq, true);
    ExtremeRow("Diametr.Zweirollenmaß vorb.min"_cp437, "MdRqmin", t.MdR_xemaxq, t.MdR_xeminq,
               false);
  }
  ExtremeRow("Diametr.Zweirollenmaß fert.max"_cp437, "MdRmax", t.MdR_xemax, t.MdR_xemin, true);
  ExtremeRow("Diametr.Zweirollenmaß fert.min"_cp437, "MdRmin", t.MdR_xemax, t.MdR_xemin, false);
  ToleranceRow("Toleranz Zweirollenmaß"_cp437, "T MdR", t.MdR_xemax, t.MdR_xemin);
  if (std::abs(GearInput.z[2]) >= 1000) {
    const Real da2 = GearInput.da[2];
    OutLengthPair("Kontrollmaß Kugel-da (max)"_cp437, "MKamax", "",
                  Num(5, 3, std::fabs(t.MdK_xemaxq[2] - da2) / 2));
    OutLengthPair("Kontrollmaß Kugel-da (min)"_cp437, "MKamin", "",
                  Num(5, 3, std::fabs(t.MdK_xeminq[2] - da2) / 2));
    RowLength("Achsabstand - Teilkreisdurchm.2/2", "a-r2", GearPairInput.a - GearResults.d[2] / 2,
              4, 3);
  }
  OutPageEnd();
}

bool OutTolerancePages() {
  if (!ReportPageHeader()) return false;
  OutAllowanceRows();
  if (!ReportPageEnd()) return false;
  if (!ReportPageHeader()) return false;
  OutTestDimensions();
  if (RunFlags.AbortFlag) return false;
  if (!ReportPageHeader()) return false;
  OutDeviationRows();
  return ReportPageEnd();
}
