#include "report/excerpt_report.h"

#include "base/codepage.h"
#include "base/explain.h"
#include "base/prompts.h"
#include "report/full_report.h"
#include "report/full_report_rows.h"
#include "report/report_output.h"
#include "report/result_report.h"

namespace {

void OutGeometryExcerpt() {
  RowValue("Eingriffswinkel", "alpha", "Grad", GearPairInput.alpha_n, 2, 5);
  RowValue("Schrägungswinkel"_cp437, "beta", "Grad", GearPairInput.beta, 2, 5);
  RowLength("Normalmodul", "mn", GearPairInput.mn, 2, 4);
  if (NumberFormatSettings.UnitSystem == 1)
    RowValue("Normal Pitch", "Pn", "1/in", GearPairResults.Pn, 3, 3);
  RowIntPair("Zähnezahl"_cp437, "z", "", GearInput.z, 5);
  RowPair("Profilverschiebungsfaktor", "xnenn", "", GearInput.x, 2, 4);
  // The centre distance stays metric here, its allowance designation right after it.
  OutValueRow("Achsabstand", "a", "mm",
              FmtRealD(3, GearPairInput.a) + GearPairResults.AaText.str());
  RowLengthPair("Zahnbreite", "b", GearInput.b, 5, 2);
  RowLengthPair("Teilkreisdurchmesser", "d", GearResults.d, 5, 3);
  RowLengthPair("Fußkreisdurchmesser"_cp437, "df", GearResults.df, 5, 3);
  RowLengthPair("Kopfkreisd.m.Kopfhöhenänd."_cp437, "da", GearInput.da, 5, 3);
  RowIntPair("Verzahnungsqualität nach DIN"_cp437, "", "", GearInput.Quality, 5);
  OutPairRow("Verzahnungsqualität Toleranzfeld nach DIN3967"_cp437, "", "", ToleranceText[1].str(),
             ToleranceText[2].str());
  RowLength("Min.theor.Flankenspiel", "jtmin", GearPairResults.jtmin, 2, 3);
  RowLength("Max.theor.Flankenspiel", "jtmax", GearPairResults.jtmax, 2, 3);
  RowIntPair("Meßzähnezahl"_cp437, "k", "", GearInput.k, 6);
  const auto& t = TestDimensions;
  ExtremeRow("Zahnweite fertig max.", "Wmax", t.W_xemax, t.W_xemin, true);
  ExtremeRow("Zahnweite fertig min.", "Wmin", t.W_xemax, t.W_xemin, false);
  RowLengthPair("Kugel-und Rollendurchmesser", "Dm", GearInput.Dm, 5, 3);
  RowLengthPair("Diametr.Zweikugelmaß theor"_cp437, "MdK", t.MdK, 5, 3);
  ExtremeRow("Diametr.Zweikugelmaß fert.max"_cp437, "MdKmax", t.MdK_xemax, t.MdK_xemin, true);
  ExtremeRow("Diametr.Zweikugelmaß fert.min"_cp437, "MdKmin", t.MdK_xemax, t.MdK_xemin, false);
}

void OutStrengthExcerpt() {
  RowValue("Nennleistung", "P", "kW", GearPairInput.P, 5, 3);
  RowPair("Nenndrehmoment", "T", "Nm", GearResults.T, 6, 1);
  OutPairRow("Drehzahl", "n", "1/min", FmtRealW(8, GearResults.n[1]),
             FmtRealW(8, GearResults.n[2]));
  RowValue("Übersetzungsverhältnis"_cp437, "u", "", GearPairResults.u, 5, 2);
  OutMaterialLine();
  RowStressPair("Dauerfestigk.Hertz.Press.", "SigmaHlim", MaterialData.SigmaHlim, 8, 0);
  RowStressPair("Zahnfußgrundfestigkeit"_cp437, "Sigma FE", MaterialData.SigmaFE, 8, 0);
  RowPair("Resonanzdrehzahl", "nres", "1/min", GearResults.nres, 8, 0);
  RowForce("Nenn-Umfangskraft am Wälzzyl."_cp437, "Ftw", GearPairResults.Ftw, 8, 0);
  RowForce("Nenn-Axialkraft am Wälzzyl."_cp437, "Fxw", GearPairResults.Fxw, 8, 0);
  RowForce("Nenn-Radialkraft am Wälzzyl."_cp437, "Frw", GearPairResults.Frw, 8, 0);
  RowForce("Nenn-Normalkraft am Wälzzyl."_cp437, "Fnw", GearPairResults.Fnw, 8, 0);
  RowValue("Anwendungsfaktor", "KA H", "", GearPairInput.KAH, 5, 2);
  RowStress("Flankenpressung im Wälzpunkt"_cp437, "Sigma-HC", GearPairResults.SigmaHC, 8, 0);
  RowStressPair("Flank.pr.i.Einzeleingr.pkt.", "Sigma-HB", GearResults.SigmaHB, 8, 0);
  RowPair("Sicherh. Grübchenbildung"_cp437, "SH", "", GearResults.SH, 5, 2);
  PerGear<Real> squared;
  for (int i = 1; i <= 2; ++i) squared[i] = GearResults.SH[i] * GearResults.SH[i];
  RowPair("Quadr.Sicherh.f.Grübchen"_cp437, "SH²"_cp437, "", squared, 5, 2);
  OutPittingLife(GearResults.SH, GearResults.tH1, GearResults.tH2);
  RowValue("Anwendungsfaktor", "KA F", "", GearPairInput.KAF, 5, 2);
  RowStressPair("Zahnfußspannung"_cp437, "Sigma-F", GearResults.SigmaF, 8, 0);
  RowPair("Sicherh. Zahnfußdauerbruch"_cp437, "SF", "", GearResults.SF, 5, 2);
  OutRootLife(GearResults.SF, GearResults.tF);
}

bool OutExcerptPage(void (*rows)()) {
  if (!ReportPageHeader()) return false;
  rows();
  return ReportPageEnd();
}

}  // namespace

bool PrintExcerptReport(std::uint16_t mode) {
  InitPartHeader(ReportTitleLine("  ", "Auszug Geometrie nach DIN 3960/61/67"), "Rad 2");
  if (!OpenResultReport(mode)) return false;
  if ((mode == kReportGeometry || mode == kReportBoth) && !OutExcerptPage(OutGeometryExcerpt))
    return AbandonReport();
  if (mode == kReportStrength || mode == kReportBoth) {
    InitPartHeader(ReportTitleLine("  ", "Auszug Festigkeit nach DIN 3990"), "Rad 2");
    if (!OutExcerptPage(OutStrengthExcerpt)) return AbandonReport();
  }
  CloseOutput();
  RestoreCursor();
  return RunFlags.AbortFlag == 0;
}
