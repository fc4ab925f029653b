#include "report/full_report.h"

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/prompts.h"
#include "report/full_report_rows.h"
#include "report/report_messages.h"
#include "report/report_output.h"
#include "report/result_report.h"

namespace {

constexpr std::string_view kRad = "Grad";

std::string FlankDirectionName(int direction) {
  if (direction < 1 || direction > 3) return {};
  return std::string(FlankDirectionNames[direction - 1]);
}

// G1: basic data and diameters.
void OutBasicDataRows() {
  RowValue("Eingriffswinkel", "alpha", kRad, GearPairInput.alpha_n, 2, 5);
  RowValue("Schrägungswinkel"_cp437, "beta", kRad, GearPairInput.beta, 2, 5);
  RowLength("Normalmodul", "mn", GearPairInput.mn, 2, 4);
  if (NumberFormatSettings.UnitSystem == 1)
    RowValue("Normal Pitch", "Pn", "1/in", GearPairResults.Pn, 3, 3);
  RowLength("Stirnmodul", "mt", GearPairResults.mt, 2, 4);
  RowIntPair("Zähnezahl"_cp437, "z", "", GearInput.z, 5);
  RowPair("Profilverschiebungsfaktor", "x", "", GearInput.x, 2, 4);
  OutLength("Achsabstand", "a", FmtRealD(3, GearPairInput.a));
  OutValueRow(
      "Achsabstand Abmaß"_cp437, "Aa", UnitLabel(),
      GearPairResults.AaText.str() + ": " + FmtToleranceUnit(GearPairInput.Aae, GearPairInput.Aai));
  RowLength("Null-Achsabstand", "a0", GearPairResults.a0, 5, 3);
  RowLengthPair("Zahnbreite", "b", GearInput.b, 5, 2);
  RowLength("tragende Zahnbreite", "b eff.", GearPairInput.b, 5, 2);
  RowLengthPair("Teilkreisdurchmesser", "d", GearResults.d, 5, 3);
  RowLengthPair("Wälzkreisdurchmesser"_cp437, "dw", GearResults.dw, 5, 3);
  RowLengthPair("Fußkreisdurchmesser"_cp437, "df", GearResults.df, 5, 3);
  PerGear<Real> root_tolerance;
  for (int i = 1; i <= 2; ++i) root_tolerance[i] = GearResults.df_xeminq[i] - GearResults.df[i];
  RowLengthPair("Fußkreistoleranz"_cp437, "A df", root_tolerance, 5, 3);
  RowLengthPair("Grundkreisdurchmesser", "db", GearResults.db, 5, 3);
  RowLengthPair("Kopfkürzung"_cp437, "kmn", GearInput.kmn, 5, 3);
  RowLengthPair("Kopfspiel mit Kopfhöhenänd."_cp437, "ck", GearInput.c, 5, 3);
  RowLengthPair("theor.Kopfkreisdurchmesser", "da th", GearResults.daTheor, 5, 3);
  RowLengthPair("Kopfkreisd.o.Kopfhöhenänd."_cp437, "da0", GearResults.da0, 5, 3);
  RowLengthPair("Kopfkreisd.m.Kopfhöhenänd."_cp437, "da", GearInput.da, 5, 3);
  RowLengthPair("Zahnhöhe"_cp437, "h", GearResults.h, 5, 3);
}

// G2: angles, contact ratios, specific sliding, gear ratio.
void OutAngleRows() {
  const bool chamfer = ChamferFlank[1] != 0 || ChamferFlank[2] != 0;
  OutSection("BERECHNETE WINKEL");
  RowValue("Stirneingriffswinkel Teilzyl.", "alpha t", kRad, RadToDegree(GearPairResults.alphaT), 4,
           3);
  RowValue("Schrägungswink.am Grundkreis"_cp437, "beta b", kRad, RadToDegree(GearPairResults.betaB),
           4, 3);
  RowValue("Stirneingriffswinkel Wälzzyl."_cp437, "alpha wt", kRad,
           RadToDegree(GearPairResults.alphaWt), 4, 3);
  OutBlankLine();
  OutSection("ÜBERDECKUNGSFAKTOREN"_cp437);
  if (chamfer) RowLengthPair("Kopfnutzkreisdurchmesser", "dFa", GearResults.dFa, 5, 3);
  RowLengthPair("Akt.Fußnutzkreisd.Kopf"_cp437, "dNa", GearResults.dNa, 5, 3);
  RowLengthPair("Fußnutzkreisdurchmesser"_cp437, "dNf", GearResults.dNf, 5, 3);
  RowLength("Eingriffsstrecke", "g alpha", GearPairResults.gAlpha, 4, 3);
  RowValue("Profilüberdeckung"_cp437, "eps.alpha", "", GearPairResults.epsAlpha, 4, 3);
  RowValue("Sprungüberdeckung"_cp437, "eps.beta", "", GearPairResults.epsBeta, 4, 3);
  RowValue("Gesamtüberdeckung"_cp437, "eps.gamma", "", GearPairResults.epsGamma, 4, 3);
  OutBlankLine();
  OutSection("SPEZIFISCHES GLEITEN");
  RowPair("Spezif.Gleiten Zahnkopf", "zeta a", "", GearResults.zetaA, 3, 3);
  RowPair("Spezif.Gleiten Zahnfuß"_cp437, "zeta f", "", GearResults.zetaF, 3, 3);
  OutBlankLine();
  OutSection("FAKTOREN");
  RowValue("Übersetzungsverhältnis"_cp437, "u", "", GearPairResults.u, 5, 2);
}

// G3: tool dimensions, profile shifts, tooth corrections, flank direction.
void OutToolRows() {
  const bool protuberance = GearInput.prP0_mn[1] != 0 || GearInput.prP0_mn[2] != 0;
  const bool chamfer = ChamferFlank[1] != 0 || ChamferFlank[2] != 0;
  const bool pre_machined = GearInput.q[1] != 0 || GearInput.q[2] != 0;
  OutSection("ABMESSUNGEN DES VERZAHNUNGSWERKZEUGS");
  RowPair("Fußhöhenfaktor Werkzeug"_cp437, "hfP0/mn", "", GearInput.hfP0_mn, 3, 3);
  RowLengthPair("Fußhöhe des Werkzeugs"_cp437, "hfP0", GearResults.hfP0, 3, 3);
  RowPair("Kopfhöhenfakt. Werkzeug"_cp437, "haP0/mn", "", GearInput.haP0_mn, 3, 3);
  RowLengthPair("Kopfhöhe des Werkzeugs"_cp437, "haP0", GearResults.haP0, 3, 3);
  RowPair("Kopfrundungsradius Werkzeug", "rhoaP0/mn", "", GearInput.rhoaP0_mn, 3, 3);
  RowLengthPair("Kopfrundungsradius Werkzeug", "rhoaP0", GearResults.rhoaP0, 3, 3);
  RowPair("Fußausrundungsrad. Werkzeug"_cp437, "rhofP0/mn", "", GearInput.rhofP0_mn, 3, 3);
  RowLengthPair("Fußausrundungsrad. Werkzeug"_cp437, "rhofP0", GearResults.rhofP0, 3, 3);
  if (protuberance) {
    RowPair("Protuberanzfaktor", "prP0/mn", "", GearInput.prP0_mn, 3, 3);
    RowLengthPair("Protuberanz", "prP0", GearResults.prP0, 3, 3);
    RowPair("Protuberanzwinkel", "al.prP0", kRad, GearInput.alprP0, 3, 3);
  }
  if (chamfer) {
    RowPair("Höhe der Kantenbrechflanke"_cp437, "hFfP0/mn", "", GearInput.hFfP0_mn, 3, 3);
    RowLengthPair("Höhe der Kantenbrechflanke"_cp437, "hFfP0", GearResults.hFfP0, 3, 3);
    RowPair("Kantenbrechflanken-Prof.wink.", "al.kP0", kRad, GearInput.alkP0, 3, 3);
  }
  OutRawLine("");
  OutSection("PROFILVERSCHIEBUNGSFAKTOREN");
  RowPair("Profilverschiebungsfaktor", "xnenn", "", GearInput.x, 1, 5);
  PerGear<Real> mean;
  if (pre_machined) {
    for (int i = 1; i <= 2; ++i) mean[i] = (GearResults.xeminq[i] + GearResults.xemaxq[i]) / 2;
    RowPair("Erzeug.prof.versch.f. vorb.", "xeq", "", mean, 1, 5);
    RowPair("Erzeug.prof.versch.f. vorb.", "xemaxq", "", GearResults.xemaxq, 1, 5);
    RowPair("Erzeug.prof.versch.f. vorb.", "xeminq", "", GearResults.xeminq, 1, 5);
  }
  for (int i = 1; i <= 2; ++i) mean[i] = (GearResults.xemax[i] + GearResults.xemin[i]) / 2;
  RowPair("Erzeug.prof.versch.f. fertig", "xe", "", mean, 1, 5);
  RowPair("Erzeug.prof.versch.f. fertig", "xemax", "", GearResults.xemax, 1, 5);
  RowPair("Erzeug.prof.versch.f. fertig", "xemin", "", GearResults.xemin, 1, 5);
  OutBlankLine();
  if (!GearInput.ToothCorrection[1].empty() || !GearInput.ToothCorrection[2].empty()) {
    OutSection("ZAHNKORREKTUR, KOPFRÜCKNAHME"_cp437);
    OutLine("Zahnkorrektur Rad 1 : " + GearInput.ToothCorrection[1].str());
    OutLine(OutRule());
    OutLine("Zahnkorrektur Rad 2 : " + GearInput.ToothCorrection[2].str());
    OutLine(OutRule());
  }
  if (HelixDirection[1] == 1 || HelixDirection[1] == 2)
    OutLine("Flankenrichtung Rad 1/2  :  " + FlankDirectionName(HelixDirection[1]) + " / " +
            FlankDirectionName(HelixDirection[2]));
}

// G4: pitches and tooth dimensions.
void OutPitchRows() {
  OutSection("ZAHNTEILUNGEN, ZAHNABMESSUNGEN");
  RowLength("Normalteilung", "pn", GearPairResults.pn, 4, 3);
  RowLength("Teilkreisteilung (Stirn-)", "pt", GearPairResults.pt, 4, 3);
  RowLength("Grundkreisteilung", "pbt", GearPairResults.pbt, 4, 3);
  RowLength("Stirneingriffsteilung", "pet", GearPairResults.pet, 4, 3);
  RowLength("Normaleingriffsteilung", "pen", GearPairResults.pen, 4, 3);
  RowLengthPair("Normalzahndicke theor.", "sn th.", GearResults.snTheor, 4, 3);
  RowLengthPair("Normalzahndicke max.", "sn max", GearResults.snMax, 4, 3);
  RowLengthPair("Normalzahndicke min.", "sn min", GearResults.snMin, 4, 3);
  RowLengthPair("Stirnzahndicke theor..", "st", GearResults.st, 4, 3);
  RowLengthPair("Zahnkopfdicke max.", "san max", GearResults.sanMax, 4, 3);
  RowLengthPair("Zahnkopfdicke min.", "san min", GearResults.sanMin, 4, 3);
  RowLengthPair("Stirn-Zahnkopfdicke max.", "sat max", GearResults.satMax, 4, 3);
  RowLengthPair("Stirn-Zahnkopfdicke min.", "sat min", GearResults.satMin, 4, 3);
  RowLengthPair("Normallückenweite"_cp437, "en", GearResults.en, 4, 3);
  RowLengthPair("Stirnlückenweite"_cp437, "et", GearResults.et, 4, 3);
}

}  // namespace

bool OutGeometryPages() {
  const auto page = [](void (*rows)()) {
    if (!ReportPageHeader()) return false;
    rows();
    return ReportPageEnd();
  };
  return page(OutBasicDataRows) && page(OutAngleRows) && page(OutToolRows) && page(OutPitchRows) &&
         OutTolerancePages();
}

bool PrintFullReport(std::uint16_t mode) {
  InitPartHeader(ReportTitleLine("   ", "Zahnradgeometrie nach DIN 3960/61/67"), "Rad2");
  if (!OpenResultReport(mode)) return false;

  const bool geometry = mode == kReportGeometry || mode == kReportBoth;
  const bool strength = mode == kReportStrength || mode == kReportBoth;
  if (geometry && !OutGeometryPages()) return AbandonReport();
  if (mode == kReportGeometry) {
    OutMessagesPage();
    if (RunFlags.AbortFlag) return AbandonReport();
  }
  if (strength && !OutStrengthPart()) return AbandonReport();
  CloseOutput();
  RestoreCursor();
  return RunFlags.AbortFlag == 0;
}
