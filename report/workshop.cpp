#include "report/workshop.h"

#include "base/codepage.h"
#include "base/explain.h"
#include "base/prompts.h"
#include "cad/drawing_state.h"
#include "report/full_report.h"
#include "report/full_report_rows.h"
#include "report/report_output.h"
#include "report/result_report.h"

namespace {

std::string D(int decimals, Real x) { return FmtRealD(decimals, x); }

// A length before finishing and finished, in the "  vorb." and "fertig" columns.
void Stages(std::string_view text, std::string_view symbol, Real pre, Real finished) {
  OutLengthPair(text, symbol, D(3, pre), D(3, finished));
}

void OutWorkshopRows(int g) {
  RowValue("Eingriffswinkel", "alpha", "Grad", GearPairInput.alpha_n, 2, 5);
  RowValue("Schrägungswinkel"_cp437, "beta", "Grad", GearPairInput.beta, 2, 5);
  RowLength("Normalmodul", "mn", GearPairInput.mn, 2, 4);
  if (NumberFormatSettings.UnitSystem == 1)
    RowValue("Normal Pitch", "Pn", "1/in", GearPairResults.Pn, 3, 3);
  OutValueRow("Zähnezahl"_cp437, "z", "", IntStrR(GearInput.z[g], 5));
  RowValue("Profilverschiebungsfaktor", "xnenn", "", GearInput.x[g], 2, 4);
  RowLength("Teilkreisdurchmesser", "d", GearResults.d[g], 5, 3);
  RowLength("Fußkreisdurchmesser"_cp437, "df", GearResults.df[g], 5, 3);
  RowLength("Kopfkreisd.m.Kopfhöhenänd."_cp437, "da", GearInput.da[g], 5, 3);
  OutValueRow("Verzahnungsqualität Toleranzfeld nach DIN3967"_cp437, "", "",
              ToleranceText[g].str());
  if (GearInput.q[1] != 0 || GearInput.q[2] != 0) {
    // Two numbers in one field: each is converted on its own before they are joined.
    const bool inch = NumberFormatSettings.UnitSystem == 1;
    const auto unit_text = [&](Real mm) { return inch ? ToInchText(D(3, mm)) : D(3, mm); };
    OutValueRow("Bearbeitungszugabe", "q", inch ? "in" : "mm",
                unit_text(GearInput.q[g]) + " +" + unit_text(GearInput.Aq[g]));
  }
  const auto& t = TestDimensions;
  OutLength("Diam.Zweirollenmaß"_cp437, "MdR th.", D(4, t.MdR[g]));
  Stages("Diam.Zweirollenmaß"_cp437, "MdR max.", t.MdR_xemaxq[g], t.MdR_xemax[g]);
  Stages("Diam.Zweirollenmaß"_cp437, "MdR min.", t.MdR_xeminq[g], t.MdR_xemin[g]);
  Stages("Kugel-/Rollendurchmesser", "DM", GearInput.Dm[g], GearInput.Dm[g]);
  OutLength("Diam.Zweikugelmaß"_cp437, "MdK th.", D(4, t.MdK[g]));
  Stages("Diam.Zweikugelmaß"_cp437, "MdK max.", t.MdK_xemaxq[g], t.MdK_xemax[g]);
  Stages("Diam.Zweikugelmaß"_cp437, "MdK min.", t.MdK_xeminq[g], t.MdK_xemin[g]);
  OutLength("Zahnweite", "W theor.", D(4, t.W[g]));
  Stages("Zahnweite", "W max.", t.W_xemaxq[g], t.W_xemax[g]);
  Stages("Zahnweite", "W min.", t.W_xeminq[g], t.W_xemin[g]);
  const std::string k = D(3, GearInput.k[g]);
  OutPairRow("Meßzähnezahl"_cp437, "k", "", k, k);
}

}  // namespace

void ShowWorkshopPrintout() {
  TextLineBuffer.TextLines[1] = "Rad 1";
  TextLineBuffer.TextLines[2] = "Rad 2";
  std::uint16_t gear = 1;
  ChooseOption("Fertigungsausdruck", 2, gear);
  if (!RunFlags.AbortFlag) WorkshopPrintout(gear);
}

bool WorkshopPrintout(std::uint16_t gear) {
  const int g = gear == 2 ? 2 : 1;
  InitReport(ReportTitleLine("  ", "Werkstattausdruck"),
             FormatNumberLine(ProjectTexts.DrawingName[1], ProjectTexts.DrawingNo[1]),
             FormatNumberLine(ProjectTexts.DrawingName[2], ProjectTexts.DrawingNo[2]),
             ProjectTexts.TextLine[1], ProjectTexts.TextLine[2], 0);
  SetColumnHeadings("", "Zeichen", "Einheit", "  vorb.", "fertig");
  if (RunFlags.CalcErrorFlag) {
    ShowMessageList();
    return false;
  }
  ToothFormItem = 0;
  OpenOutput(kDeviceConfigured, CurrentProject.ProjectName);
  if (RunFlags.AbortFlag) return false;
  OpenReportFile();
  if (RunFlags.AbortFlag) return AbandonReport();
  if (!ReportPageHeader()) return AbandonReport();
  OutLine("Fertigungsausdruck  " + ProjectTexts.DrawingName[g].str() + " " +
          ProjectTexts.DrawingNo[g].str());
  OutLine(OutDoubleRule());
  OutWorkshopRows(g);
  OutPageEnd();
  CloseOutput();
  RestoreCursor();
  return RunFlags.AbortFlag == 0;
}
