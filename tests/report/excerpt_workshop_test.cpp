// The excerpt report and the workshop printout on the tab-separated device: their rows,
// the points in which they differ from the full report, and their refusals.
#include <gtest/gtest.h>

#include "cad/drawing_state.h"
#include "report/excerpt_report.h"
#include "report/report_units.h"
#include "report/workshop.h"
#include "tests/report/full_report_fixture.h"

namespace {

class ExcerptTest : public ResultReportTest {
 protected:
  std::vector<TabRow> Excerpt(std::uint16_t mode, bool* written = nullptr) {
    ConfigSettings.TextDevice = kDeviceTabFile;
    ReportCopyNumber = 0;
    const bool ok = PrintExcerptReport(mode);
    if (written) *written = ok;
    return TabRows(ReadBytes("$$$1.txt"));
  }
  std::vector<TabRow> Workshop(std::uint16_t gear, bool* written = nullptr) {
    ConfigSettings.TextDevice = kDeviceTabFile;
    ReportCopyNumber = 0;
    const bool ok = WorkshopPrintout(gear);
    if (written) *written = ok;
    return TabRows(ReadBytes("$$$1.txt"));
  }
};

TEST_F(ExcerptTest, GeometryPageRowsInOrder) {
  bool written = false;
  const auto rows = Excerpt(kReportGeometry, &written);
  ASSERT_TRUE(written);
  std::vector<std::string> symbols;
  for (const auto& r : rows)
    if (r.size() >= 4) symbols.push_back(r[1]);
  EXPECT_EQ(symbols,
            (std::vector<std::string>{"alpha", "beta", "mn",   "z",  "xnenn", "a",      "b",
                                      "d",     "df",   "da",   "",   "",      "jtmin",  "jtmax",
                                      "k",     "Wmax", "Wmin", "Dm", "MdK",   "MdKmax", "MdKmin"}));
  // The centre distance carries its allowance designation without a blank.
  EXPECT_EQ(Find(rows, "Achsabstand", "a").at(0),
            (TabRow{"Achsabstand", "a", "mm", "250,000js 7"}));
  EXPECT_EQ(Find(rows, "Min.theor.Flankenspiel", "jtmin").at(0)[3], " 0,200");
  // No page of calculation messages, also when messages exist.
  for (const auto& r : rows) EXPECT_NE(r[0], "BEMERKUNGEN, WARNUNGEN, FEHLERMELDUNGEN");
}

TEST_F(ExcerptTest, InchSettingKeepsTheCentreDistanceMetric) {
  NumberFormatSettings.UnitSystem = 1;
  GearPairResults.AaText = "";  // hand-entered allowances: the number alone
  const auto rows = Excerpt(kReportGeometry);
  EXPECT_EQ(Find(rows, "Achsabstand", "a").at(0), (TabRow{"Achsabstand", "a", "mm", "250,000"}));
  EXPECT_EQ(Find(rows, "Normalmodul", "mn").at(0)[2], "in");
  EXPECT_EQ(Find(rows, "Normal Pitch", "Pn").size(), 1u);
  EXPECT_EQ(Find(rows, "Zahnweite fertig max.", "Wmax").at(0)[2], "in");
}

TEST_F(ExcerptTest, BothPagesWithSquaredSafetyAndLives) {
  AddCalcMessage("Warnung: Test");
  GearResults.SH[1] = 0.8L;
  GearResults.tH1[1] = 250;
  GearResults.tH2[1] = 900;
  const auto rows = Excerpt(kReportBoth);
  EXPECT_EQ(Find(rows, C("Quadr.Sicherh.f.Grübchen"), C("SH²")).at(0),
            (TabRow{C("Quadr.Sicherh.f.Grübchen"), C("SH²"), "", "    0,64", "    1,21"}));
  EXPECT_EQ(Find(rows, C("Zeit bis leichte Grübchen"), "tH1").at(0)[4], "dauerfest");
  EXPECT_EQ(Find(rows, "Dauerfestigk.Hertz.Press.", "SigmaHlim").size(), 1u);
  EXPECT_TRUE(Find(rows, "Lebensdauer bis Bruch", "tF").empty());
  EXPECT_TRUE(HasLine(rows,
                      "Werkstoff                     Rad1: 17CrNiMo6       Rad2: "
                      "17CrNiMo6   "));
  // The second page starts its sheets anew: the short header comes twice.
  int heads = 0;
  for (const auto& r : rows) heads += r[0] == "VYR1/VYR1+ V1.0";
  EXPECT_EQ(heads, 2);
  EXPECT_EQ(rows.back()[1], "SF");
  for (const auto& r : rows) EXPECT_NE(r[0], "Warnung: Test");
}

TEST_F(ExcerptTest, RefusalsWriteNothing) {
  AddCalcMessage("Fatal  : mn <= 0!");
  RunFlags.CalcErrorFlag = 1;
  ui.Queue(Answer::Choose(std::nullopt));  // the message list instead of each report
  ui.Queue(Answer::Choose(std::nullopt));
  EXPECT_FALSE(PrintExcerptReport(kReportGeometry));
  EXPECT_FALSE(WorkshopPrintout(1));
  EXPECT_EQ(ui.Pending(), 0u);
  ClearCalcMessages();
  RunFlags.AbortFlag = 0;
  GearInput.z[2] = -16;
  EXPECT_FALSE(PrintExcerptReport(kReportStrength));
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{C("Keine Festigkeitsberechnung bei "
                                                      "Mitnehmeverzahnung !")});
  EXPECT_EQ(Files(), std::vector<std::string>{});
  bool written = false;
  Excerpt(kReportGeometry, &written);
  EXPECT_TRUE(written);
}

TEST_F(ExcerptTest, WorkshopPrintoutOfOneGear) {
  ProjectTexts.DrawingName[2] = "Rad";
  ProjectTexts.DrawingNo[2] = "4711";
  auto& t = TestDimensions;
  t.W_xemaxq[2] = 145.9L;
  t.W_xeminq[2] = 145.8L;
  GearInput.k[2] = 5;
  ToothFormItem = 4;
  bool written = false;
  const auto rows = Workshop(2, &written);
  ASSERT_TRUE(written);
  EXPECT_EQ(ToothFormItem, 0);
  EXPECT_TRUE(HasLine(rows, "Fertigungsausdruck  Rad 4711"));
  EXPECT_EQ(Find(rows, C("Zähnezahl"), "z").at(0), (TabRow{C("Zähnezahl"), "z", "", "   58"}));
  EXPECT_EQ(Find(rows, "Teilkreisdurchmesser", "d").at(0)[3], "  381,699");
  EXPECT_EQ(Find(rows, C("Verzahnungsqualität Toleranzfeld nach DIN3967"), "").at(0)[3], "6 e 26");
  EXPECT_EQ(Find(rows, "Zahnweite", "W theor.").at(0)[3], "145,6789");
  EXPECT_EQ(Find(rows, "Zahnweite", "W max.").at(0),
            (TabRow{"Zahnweite", "W max.", "mm", "145,900", "145,600"}));
  EXPECT_EQ(Find(rows, C("Meßzähnezahl"), "k").at(0),
            (TabRow{C("Meßzähnezahl"), "k", "", "5,000", "5,000"}));
  EXPECT_EQ(Find(rows, "Kugel-/Rollendurchmesser", "DM").at(0)[3],
            Find(rows, "Kugel-/Rollendurchmesser", "DM").at(0)[4]);
  EXPECT_TRUE(Find(rows, "Bearbeitungszugabe", "q").empty());
  EXPECT_TRUE(Find(rows, "Normal Pitch", "Pn").empty());
}

TEST_F(ExcerptTest, WorkshopAllowanceRowFollowsEitherGearAndTheUnit) {
  GearInput.q[2] = 0.2L;
  GearInput.Aq[1] = 0.05L;
  auto rows = Workshop(1);
  EXPECT_EQ(Find(rows, "Bearbeitungszugabe", "q").at(0),
            (TabRow{"Bearbeitungszugabe", "q", "mm", "0,000 +0,050"}));
  NumberFormatSettings.UnitSystem = 1;
  rows = Workshop(2);
  const auto q = Find(rows, "Bearbeitungszugabe", "q").at(0);
  EXPECT_EQ(q[2], "in");
  // Each number converted on its own: 0.2 mm and the allowance tolerance 0 of gear 2.
  std::string expected = ToInchText("0.200") + " +" + ToInchText("0.000");
  ApplyTableDecimalMark(expected);
  EXPECT_EQ(q[3], expected);
  EXPECT_NE(q[3].find("0,0079"), std::string::npos);
  EXPECT_EQ(Find(rows, "Normal Pitch", "Pn").size(), 1u);
}

TEST_F(ExcerptTest, WorkshopGearChoiceCancelWritesNothing) {
  ui.Queue(Answer::Choose(std::nullopt));
  ShowWorkshopPrintout();
  EXPECT_EQ(Files(), std::vector<std::string>{});
  ASSERT_FALSE(ui.events.empty());
  EXPECT_EQ(ui.events[0].text, "Fertigungsausdruck\nRad 1\nRad 2");
}

}  // namespace
