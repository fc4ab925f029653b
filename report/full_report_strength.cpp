// The load-capacity part of the full results report: operating data, forces, materials,
// the calculation method with its extra data, the general factors, then flank and root
// results with their safeties and service lives.
#include <cmath>

#include "base/codepage.h"
#include "base/strutil.h"
#include "report/full_report.h"
#include "report/full_report_rows.h"
#include "report/report_messages.h"
#include "report/result_report.h"

namespace {

// A J/N switch as the report shows it: five blanks, then the character.
std::string Switch(char c) { return std::string(5, ' ') + c; }

// A letter a, b, c ... for 1, 2, 3 ..., right-aligned in five characters.
std::string Letter(std::uint16_t n) {
  return PadLeft(std::string(1, static_cast<char>(96 + n)), 5);
}

std::string MethodText(std::uint16_t method) {
  switch (method) {
    case 1:
      return "nach DIN 3990 Teil 1 - 3";
    case 2:
      return "nach DIN 3990 Teil 41";
    case 3:
      return "Faktoren wurden manuell eingegeben";
    default:
      return {};
  }
}

// Operating data, tooth forces.
void OutOperatingRows() {
  OutSection("BETRIEBSDATEN");
  RowValue("Nennleistung", "P", "kW", GearPairInput.P, 5, 3);
  RowPair("Nenndrehmoment", "T", "Nm", GearResults.T, 6, 1);
  OutPairRow("Drehzahl", "n", "1/min", FmtRealW(8, GearResults.n[1]),
             FmtRealW(8, GearResults.n[2]));
  OutBlankLine();
  OutSection("ZAHNKRÄFTE"_cp437);
  RowForce("Nenn-Umfangskraft am Teilzyl.", "Ft", GearPairResults.Ft, 8, 0);
  RowForce("Nenn-Umfangskraft am Wälzzyl."_cp437, "Ftw", GearPairResults.Ftw, 8, 0);
  RowForce("Nenn-Axialkraft am Wälzzyl."_cp437, "Fxw", GearPairResults.Fxw, 8, 0);
  RowForce("Nenn-Radialkraft am Wälzzyl."_cp437, "Frw", GearPairResults.Frw, 8, 0);
  RowForce("Nenn-Normalkraft am Wälzzyl."_cp437, "Fnw", GearPairResults.Fnw, 8, 0);
  OutBlankLine();
}

void OutMaterialAndTreatment() {
  OutSection("WERKSTOFF UND BEARBEITUNG");
  OutMaterialLine();
  const auto& m = MaterialData;
  RowPair("Dichte", "rho", "kg/cdm", m.rho, 5, 2);
  RowStressPair("Elastizitätsmodul"_cp437, "E", m.E, 8, 0);
  RowPair("Querkontraktionszahl", "nü"_cp437, "", m.nu, 5, 2);
  RowStressPair("Dauerfestigk.Hertz.Press.", "Sig.Hlim", m.SigmaHlim, 8, 0);
  RowStressPair("Zahnfußgrundfestigkeit"_cp437, "Sigma FE", m.SigmaFE, 8, 0);
  OutLine(std::string("Wärmebehandlung               Rad1: "_cp437) +
          PadRight(HeatTreatmentName(m.HeatTreatment[1]), 12) +
          "    Rad2: " + PadRight(HeatTreatmentName(m.HeatTreatment[2]), 12));
  OutLine(OutRule());
  OutPairRow("Brinellhärte"_cp437, "", "HB", Num(5, 0, m.HB[1]), Num(8, 0, m.HB[2]));
  RowMicronPair("mittl.Rauhtiefe Zahnflanke", "RzZ", GearInput.RzZ, 5, 0);
  RowMicronPair("mittl.Rauhtiefe Zahnfuß"_cp437, "RzY", GearInput.RzY, 5, 0);
  if (StrengthMethod == 1) {
    OutValueRow("Breitenballigkeit", "", "J/N", Switch(GearPairInput.Crowning));
    OutValueRow("Einläppen/Einlauf m.ger.Last"_cp437, "", "J/N", Switch(GearPairInput.RunningIn));
    OutValueRow("Endrücknahme"_cp437, "", "J/N", Switch(GearPairInput.EndRelief));
  }
}

void OutMethodAndFactors() {
  OutText("BERECHNUNGSMETHODE:     ");
  OutLine(MethodText(StrengthMethod));
  OutLine(OutDoubleRule());
  OutBlankLine();
  OutSection("ZUSATZABMESSUNGEN UND LAGERUNG");
  OutValueRow("Doppelschrägverzahnung"_cp437, "", "J/N", Switch(GearPairInput.DoubleHelical));
  RowLengthPair("Innendurchmesser Radkörper"_cp437, "di", GearInput.di, 5, 2);
  if (StrengthMethod == 1) {
    RowLength("Wellendurchmesser Ritzel", "dsh", GearPairInput.dsh, 5, 2);
    OutValueRow("Kontakttragbild (s. Handbuch)", "", "Nr.", Letter(GearPairInput.ContactPattern));
    OutValueRow("Lagerungsart (s. Handbuch)", "", "Nr.", Letter(GearPairInput.BearingArrangement));
    RowLength("Lagerabstand (s. Handbuch)", "l", GearPairInput.l, 5, 1);
    RowLength("Versatz (s. Handbuch)", "s", GearPairInput.s, 5, 1);
    OutValueRow("Stützwirkung"_cp437, "", "J/N", Switch(GearPairInput.SupportEffect));
    OutValueRow("Flankenwinkelkorrektur", "", "J/N", Switch(GearPairInput.HelixCorrection));
  }
  OutBlankLine();
  OutSection("ALLGEMEINE EINFLUSSFAKTOREN");
  const auto& f = StrengthFactors;
  RowValue("Umfangsgeschw. am Teilkreis", "v", "m/s", GearPairResults.v, 4, 3);
  RowValue("Eingriffsfedersteifigkeit", "c gamma", "N/(mm*mym)", GearPairResults.cgamma, 4, 3);
  RowValue("Reduzierte Masse", "m red", "kg/mm", GearPairResults.mred, 2, 6);
  RowPair("Resonanzdrehzahl", "nres", "1/min", GearResults.nres, 8, 0);
  OutValueRow("Bezugsdrehzahl", "nbez", "n/nres", FmtReal(GearPairResults.nbez));
  RowValue("Dynamikfaktor", "Kv", "", f.Kv, 5, 2);
  RowValue("Breitenfaktor Zahnflanke", "KH-beta", "", f.KHbeta, 5, 2);
  RowValue("Breitenfaktor Zahnfuß"_cp437, "KF-beta", "", f.KFbeta, 5, 2);
  RowValue("Stirnfaktor Zahnflanke", "KH-alpha", "", f.KHalpha, 5, 2);
  RowValue("Stirnfaktor Zahnfuß"_cp437, "KF-alpha", "", f.KFalpha, 5, 2);
}

void OutFlankRows() {
  const auto& f = StrengthFactors;
  OutSection("FLANKENTRAGFÄHIGKEIT"_cp437);
  RowValue("Anwendungsfaktor", "KA H", "", GearPairInput.KAH, 5, 2);
  RowValue("Zonenfaktor", "ZH", "", f.ZH, 5, 2);
  RowValue("Einzeleingriffsfaktor", "ZB", "", f.ZB, 5, 2);
  RowValue("Elastizitätsfaktor"_cp437, "ZE", "(N/mm²)^1/2"_cp437, f.ZE, 8, 0);
  RowValue("Überdeckungsfaktor Zahnflanke"_cp437, "Z eps.", "", f.Zeps, 5, 2);
  RowValue("Schrägungsfaktor Zahnflanke"_cp437, "Z beta", "", f.Zbeta, 5, 2);
  RowValue("Ölviskosität bei 50°C"_cp437, "nü50"_cp437, "mm²/s"_cp437, GearPairInput.nu50, 8, 0);
  RowPair("Schmierstoffaktor", "ZL", "", f.ZL, 5, 2);
  RowPair("Geschwindigkeitsfaktor", "Zv", "", f.Zv, 5, 2);
  RowPair("Rauheitsfaktor", "ZR", "", f.ZR, 5, 2);
  RowPair("Werkstoffpaarungsfaktor", "ZW", "", f.ZW, 5, 2);
  RowPair("Größenfaktor Zahnflanke"_cp437, "ZX", "", f.ZX, 5, 2);
  RowStressPair("Grübchengrenzfestigk. (dyn.)"_cp437, "Sigma-HG", GearResults.SigmaHG, 8, 0);
  RowStress("Flankenpressung im Wälzpunkt"_cp437, "Sigma-HC", GearPairResults.SigmaHC, 8, 0);
  RowStressPair("Flank.pr.i.Einzeleingr.pkt.", "Sigma-HB", GearResults.SigmaHB, 8, 0);
  RowPair("Sicherh. Grübchenbildung"_cp437, "SH", "", GearResults.SH, 5, 2);
  OutPittingLife(GearResults.SH, GearResults.tH1, GearResults.tH2);
}

void OutRootRows() {
  const auto& f = StrengthFactors;
  OutSection("ZAHNFUSSTRAGFÄHIGKEIT"_cp437);
  RowValue("Anwendungsfaktor", "KA F", "", GearPairInput.KAF, 5, 2);
  RowPair("Formfaktor", "YF", "", f.YF, 5, 2);
  RowPair("Spannungskorrekturfaktor", "YS", "", f.YS, 5, 2);
  RowValue("Schrägungsfaktor Zahnfuß"_cp437, "Y beta", "", f.Ybeta, 5, 2);
  RowPair("Relative Stützziffer"_cp437, "YdrelT", "", f.YdrelT, 5, 2);
  RowPair("Relativer Oberflächenfaktor"_cp437, "YRrelT", "", f.YRrelT, 5, 2);
  RowPair("Größenfaktor Zahnfuß"_cp437, "YX", "", f.YX, 5, 2);
  RowPair("Lastwechsel/Periode", "Np", "", GearInput.Np, 8, 0);
  RowPair("Zahneingriffe/Umdrehung", "e", "", GearInput.e, 8, 0);
  RowPair("Wechselfaktor", "YA", "", f.YA, 5, 2);
  RowStressPair("Zahnfußgrenzfestigkeit(dyn.)"_cp437, "Sigma-FG", GearResults.SigmaFG, 8, 0);
  RowStressPair("Zahnfußspannung"_cp437, "Sigma-F", GearResults.SigmaF, 8, 0);
  RowPair("Sicherh. Zahnfußdauerbruch"_cp437, "SF", "", GearResults.SF, 5, 2);
  OutRootLife(GearResults.SF, GearResults.tF);
}

void OutPageOne() {
  OutOperatingRows();
  OutMaterialAndTreatment();
}

}  // namespace

void OutMaterialLine() {
  OutLine(
      "Werkstoff                     Rad1: " + PadRight(MaterialData.MaterialName[1].str(), 12) +
      "    Rad2: " + PadRight(MaterialData.MaterialName[2].str(), 12));
  OutLine(OutRule());
}

bool OutStrengthPart() {
  InitPartHeader(ReportTitleLine("   ", "Zahnradfestigkeit nach DIN 3990"), "Rad 2");
  for (void (*rows)() : {OutPageOne, OutMethodAndFactors, OutFlankRows, OutRootRows}) {
    if (!ReportPageHeader()) return false;
    rows();
    if (!ReportPageEnd()) return false;
  }
  OutMessagesPage();
  return RunFlags.AbortFlag == 0;
}

void OutRootLife(PerGear<Real> safety, PerGear<Real> life) {
  if (safety[1] >= 1 && safety[2] >= 1) return;
  std::string text[3];
  for (int i = 1; i <= 2; ++i) {
    if (safety[i] >= 1)
      text[i] = "dauerfest";
    else if (life[i] == 0)
      text[i] = "Bruch !";
    else
      text[i] = FmtRealW(7, std::fabs(life[i]));
  }
  OutPairRow("Lebensdauer bis Bruch", "tF", "h", text[1], text[2]);
}

void OutPittingLife(PerGear<Real> safety, PerGear<Real> life_slight,
                    PerGear<Real> life_considerable) {
  if (safety[1] >= 1 && safety[2] >= 1) return;
  std::string slight[3], considerable[3];
  for (int i = 1; i <= 2; ++i) {
    if (safety[i] >= 1) {
      slight[i] = considerable[i] = "dauerfest";
    } else if (life_slight[i] == 0) {
      slight[i] = considerable[i] = "Pitting!";
    } else {
      slight[i] = FmtRealSig(2, std::fabs(life_slight[i]));
      considerable[i] = FmtRealSig(2, std::fabs(life_considerable[i]));
    }
  }
  OutPairRow("Zeit bis leichte Grübchen"_cp437, "tH1", "h", slight[1], slight[2]);
  OutPairRow("Zeit bis erhebl. Grübchen"_cp437, "tH2", "h", considerable[1], considerable[2]);
}
