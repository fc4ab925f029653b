// The full results report on the tab-separated device: the order and content of its
// parts, the rows that appear only under their conditions, the unit changes of the inch
// setting, the service-life rows and the cases in which nothing is written.
#include <gtest/gtest.h>

#include <functional>

#include "tests/report/full_report_fixture.h"

namespace {

using FullReportTest = ResultReportTest;

TEST_F(FullReportTest, BothPartsInOrderWithHeadersAndValues) {
  bool written = false;
  const auto rows = TabReport(kReportBoth, &written);
  ASSERT_TRUE(written);
  ASSERT_FALSE(rows.empty());
  // The load-capacity part starts its sheets anew, so the short header of the tab form
  // comes twice: at the top and before "BETRIEBSDATEN".
  const TabRow head{"VYR1/VYR1+ V1.0", "07.03.2003", "9:05"};
  std::vector<std::size_t> heads;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == head) heads.push_back(i);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0], 0u);
  EXPECT_EQ(rows.at(heads[1] + 6), TabRow{"BETRIEBSDATEN"});
  EXPECT_EQ(Find(rows, "Teilkreisdurchmesser", "d").at(0),
            (TabRow{"Teilkreisdurchmesser", "d", "mm", "  105,296", "  381,699"}));
  EXPECT_EQ(Find(rows, C("Zähnezahl"), "z").at(0),
            (TabRow{C("Zähnezahl"), "z", "", "   16", "   58"}));
  EXPECT_EQ(Find(rows, C("Achsabstand Abmaß"), "Aa").at(0),
            (TabRow{C("Achsabstand Abmaß"), "Aa", "mm", "js 7:  \xF1 0,036"}));
  EXPECT_EQ(Find(rows, C("Profilüberdeckung"), "eps.alpha").at(0)[3], "   1,365");
  // Angles are stored in radians and printed in degrees.
  EXPECT_EQ(Find(rows, "Stirneingriffswinkel Teilzyl.", "alpha t").at(0)[3], "  20,197");
  // Tooth-thickness tolerance in whole micrometres, 0.0524 mm as 52.
  EXPECT_EQ(Find(rows, "Zahndickentoleranz", "Tsn").at(0)[3], "     52");
  // fp and fpe are one value; 5.6 µm rounds to 6.
  EXPECT_EQ(Find(rows, "Eingriffsteilungs-Abweichung", "fpe").at(0)[3], "    6");
  EXPECT_EQ(Find(rows, "Teilungs-Einzelabweichung", "fp").at(0)[3], "    6");
  // The backlash as the turning angle of each gear: 2 jt / dw in degrees.
  const auto angle = Find(rows, "Min.theor.Flankenspiel", "jtmin");
  ASSERT_EQ(angle.size(), 2u);
  EXPECT_EQ(angle[1], (TabRow{"Min.theor.Flankenspiel", "jtmin", "\xF8", "  0,212", "  0,058"}));
  EXPECT_EQ(Find(rows, C("Meßzähnezahl"), "k").at(0)[3], "     3");
  EXPECT_EQ(Find(rows, "Dichte", "rho").at(0)[2], "kg/cdm");
  EXPECT_EQ(Find(rows, "Drehzahl", "n").at(0)[3], "    1500");
  // The messages section closes the load-capacity part only.
  int messages = 0;
  for (const auto& r : rows) messages += r[0] == "BEMERKUNGEN, WARNUNGEN, FEHLERMELDUNGEN";
  EXPECT_EQ(messages, 0);
}

TEST_F(FullReportTest, MessagesPageEndsEachModeOnce) {
  for (std::uint16_t mode : {kReportGeometry, kReportStrength, kReportBoth}) {
    ClearCalcMessages();
    AddCalcMessage("Warnung: Test");
    const auto rows = TabReport(mode);
    int count = 0;
    for (const auto& r : rows) count += r[0] == "BEMERKUNGEN, WARNUNGEN, FEHLERMELDUNGEN";
    EXPECT_EQ(count, 1) << "mode " << mode;
    EXPECT_EQ(rows.back()[0], "Warnung: Test") << "mode " << mode;
    EXPECT_EQ(HasLine(rows, C("PRÜFMASSE")), mode != kReportStrength);
    EXPECT_EQ(HasLine(rows, "BETRIEBSDATEN"), mode != kReportGeometry);
  }
}

struct ConditionalCase {
  const char* name;
  std::function<void()> set;
  std::string text;
  std::string symbol;
  int without;  // how often the row appears in the filled pair
  int with;     // and after set()
};

class ConditionalRowTest : public ResultReportTest,
                           public ::testing::WithParamInterface<ConditionalCase> {};

TEST_P(ConditionalRowTest, RowAppearsExactlyUnderItsCondition) {
  const auto& c = GetParam();
  auto rows = TabReport(kReportBoth);
  EXPECT_EQ(static_cast<int>(Find(rows, c.text, c.symbol).size()), c.without);
  c.set();
  rows = TabReport(kReportBoth);
  EXPECT_EQ(static_cast<int>(Find(rows, c.text, c.symbol).size()), c.with);
}

const ConditionalCase kConditionalCases[] = {
    {"NormalPitchInInch", [] { NumberFormatSettings.UnitSystem = 1; }, "Normal Pitch", "Pn", 0, 1},
    {"ProtuberanceOff", [] { GearInput.prP0_mn.Fill(0); }, "Protuberanzwinkel", "al.prP0", 1, 0},
    {"ChamferOnGear2", [] { ChamferFlank[2] = 1; }, "Kopfnutzkreisdurchmesser", "dFa", 0, 1},
    {"ChamferRowsTwice", [] { ChamferFlank[1] = 1; }, C("Höhe der Kantenbrechflanke"), "hFfP0", 0,
     1},
    {"AllowanceOnGear2", [] { GearInput.q[2] = 0.2L; }, "Erzeug.prof.versch.f. vorb.", "xeq", 0, 1},
    {"PreMachinedSpan", [] { GearInput.q[2] = 0.2L; }, "Zahnweite vorbearb. max.", "Wqmax", 0, 1},
    {"PreMachinedPins", [] { GearInput.q[1] = 0.2L; }, C("Diametr.Zweirollenmaß vorb.min"),
     "MdRqmin", 0, 1},
    {"ControlDimensionsAt1000", [] { GearInput.z[2] = -1000; }, C("Kontrollmaß Kugel-da (min)"),
     "MKamin", 0, 1},
    {"CentreMinusRadiusAt1000", [] { GearInput.z[2] = 1000; }, "Achsabstand - Teilkreisdurchm.2/2",
     "a-r2", 0, 1},
    {"NoControlDimensionsAt999", [] { GearInput.z[2] = -999; }, C("Kontrollmaß Kugel-da (max)"),
     "MKamax", 0, 0},
    {"MethodOneFlags", [] { StrengthMethod = 1; }, "Breitenballigkeit", "", 0, 1},
    {"MethodOneBearing", [] { StrengthMethod = 1; }, "Lagerabstand (s. Handbuch)", "l", 0, 1},
    {"ManualFactorsNoShaft", [] { StrengthMethod = 3; }, "Wellendurchmesser Ritzel", "dsh", 0, 0},
    {"PittingLife", [] { GearResults.SH[2] = 0.9L; }, C("Zeit bis erhebl. Grübchen"), "tH2", 0, 1},
    {"RootLife", [] { GearResults.SF[1] = 0.9L; }, "Lebensdauer bis Bruch", "tF", 0, 1},
    {"SafetyOneIsEnduring", [] { GearResults.SF.Fill(1); }, "Lebensdauer bis Bruch", "tF", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, ConditionalRowTest, ::testing::ValuesIn(kConditionalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullReportTest, ToolRowsTwiceAndProfileShiftRowsWithoutAllowance) {
  ChamferFlank[1] = 1;
  const auto rows = TabReport(kReportGeometry);
  for (const char* text : {"Kopfrundungsradius Werkzeug", "Fußausrundungsrad. Werkzeug",
                           "Höhe der Kantenbrechflanke"}) {
    int n = 0;
    for (const auto& r : rows) n += r[0] == C(text);
    EXPECT_EQ(n, 2) << text;
  }
  // Without machining allowance the shift block is xnenn, xe, xemax, xemin.
  std::vector<std::string> shifts;
  for (const auto& r : rows)
    if (r[0].rfind("Erzeug.prof", 0) == 0 || r[0] == "Profilverschiebungsfaktor")
      shifts.push_back(r[1]);
  EXPECT_EQ(shifts, (std::vector<std::string>{"x", "xnenn", "xe", "xemax", "xemin"}));
}

TEST_F(FullReportTest, ToothCorrectionAndFlankDirectionLines) {
  auto rows = TabReport(kReportGeometry);
  EXPECT_FALSE(HasLine(rows, C("ZAHNKORREKTUR, KOPFRÜCKNAHME")));
  EXPECT_TRUE(HasLine(rows, "Flankenrichtung Rad 1/2  :  rechtssteigend / linkssteigend"));

  GearInput.ToothCorrection[2] = "Kopfruecknahme 0.02";
  HelixDirection[1] = 3;
  rows = TabReport(kReportGeometry);
  EXPECT_TRUE(HasLine(rows, C("ZAHNKORREKTUR, KOPFRÜCKNAHME")));
  EXPECT_TRUE(HasLine(rows, "Zahnkorrektur Rad 1 : "));
  EXPECT_TRUE(HasLine(rows, "Zahnkorrektur Rad 2 : Kopfruecknahme 0.02"));
  for (const auto& r : rows) EXPECT_NE(r[0].rfind("Flankenrichtung", 0), 0u);
}

TEST_F(FullReportTest, InternalGearExtremesByMagnitude) {
  GearInput.z[2] = -58;
  auto& t = TestDimensions;
  t.W[2] = -145.6789L;
  t.W_xemax[2] = -145.52L;  // the larger allowance gives the smaller magnitude inside
  t.W_xemin[2] = -145.6L;
  t.MdK[2] = -360.2L;
  t.MdK_xemax[2] = -360.4L;
  t.MdK_xemin[2] = -360.1L;
  const auto rows = TabReport(kReportGeometry);
  EXPECT_EQ(Find(rows, "Zahnweite theor.", "W").at(0)[4], " -145,6789");
  EXPECT_EQ(Find(rows, "Zahnweite fertig max.", "Wmax").at(0)[4], "  145,600");
  EXPECT_EQ(Find(rows, "Zahnweite fertig min.", "Wmin").at(0)[4], "  145,520");
  EXPECT_EQ(Find(rows, C("Diametr.Zweikugelmaß theor"), "MdK").at(0)[4], " -360,200");
  EXPECT_EQ(Find(rows, C("Diametr.Zweikugelmaß fert.max"), "MdKmax").at(0)[4], "  360,400");
  EXPECT_EQ(Find(rows, C("Diametr.Zweikugelmaß fert.min"), "MdKmin").at(0)[4], "  360,100");
  EXPECT_EQ(Find(rows, C("Toleranz Zweikugelmaß"), "T MdK").at(0)[4], "    0,300");
}

TEST_F(FullReportTest, InchSettingChangesTheUnitsOfItsRowKindsOnly) {
  NumberFormatSettings.UnitSystem = 1;
  StrengthMethod = 1;
  const auto rows = TabReport(kReportBoth);
  const auto unit = [&](std::string_view text, std::string_view symbol, int i = 0) {
    const auto found = Find(rows, text, symbol);
    return found.size() > static_cast<std::size_t>(i) ? found[i][2] : std::string("(missing)");
  };
  EXPECT_EQ(unit("Normalmodul", "mn"), "in");
  EXPECT_EQ(unit("Normal Pitch", "Pn"), "1/in");
  EXPECT_EQ(unit(C("Achsabstand Abmaß"), "Aa"), "in.");
  EXPECT_EQ(unit("Teilkreisdurchmesser", "d"), "in");
  EXPECT_EQ(unit("Zahndickentoleranz", "Tsn"), "\xE6in");
  EXPECT_EQ(unit("Flankenlinien-Gesamtabweich.", "Fbeta"), "\xE6in");
  EXPECT_EQ(unit("Min.theor.Flankenspiel", "jtmin", 1), "\xF8");
  EXPECT_EQ(unit("Zahnweite fertig max.", "Wmax"), "in");
  EXPECT_EQ(unit("Nenn-Umfangskraft am Teilzyl.", "Ft"), "lbf");
  EXPECT_EQ(unit(C("Elastizitätsmodul"), "E"), "lbf/in\xFD");
  EXPECT_EQ(unit(C("Zahnfußspannung"), "Sigma-F"), "lbf/in\xFD");
  EXPECT_EQ(unit("Lagerabstand (s. Handbuch)", "l"), "in");
  EXPECT_EQ(unit(C("Ölviskosität bei 50°C"), C("nü50")), "mm\xFD/s");
  EXPECT_EQ(unit("Umfangsgeschw. am Teilkreis", "v"), "m/s");
  EXPECT_EQ(unit("Eingriffsfedersteifigkeit", "c gamma"), "N/(mm*mym)");
  EXPECT_EQ(unit(C("Elastizitätsfaktor"), "ZE"), "(N/mm\xFD)^1/2");
  EXPECT_EQ(unit(C("Verzahnungsqualität nach DIN"), ""), "");
  // 0.036 mm is 0.0014 in: the tolerance text follows the unit setting.
  EXPECT_EQ(Find(rows, C("Achsabstand Abmaß"), "Aa").at(0)[3].substr(0, 6), "js 7: ");
  EXPECT_NE(Find(rows, C("Achsabstand Abmaß"), "Aa").at(0)[3], "js 7:  \xF1 0,036");
}

TEST_F(FullReportTest, MethodSwitchesMaterialAndTreatmentLines) {
  StrengthMethod = 1;
  GearPairInput.Crowning = 'N';
  GearPairInput.ContactPattern = 3;
  GearPairInput.BearingArrangement = 1;
  MaterialData.HeatTreatment[1] = 2;
  MaterialData.HeatTreatment[2] = 0;
  MaterialData.MaterialName[1] = "17CrNiMo6-Sonder";  // cut to 12
  const auto rows = TabReport(kReportStrength);
  EXPECT_EQ(Find(rows, "Breitenballigkeit", "").at(0)[3], "     N");
  EXPECT_EQ(Find(rows, "Kontakttragbild (s. Handbuch)", "").at(0)[3], "    c");
  EXPECT_EQ(Find(rows, "Lagerungsart (s. Handbuch)", "").at(0)[3], "    a");
  EXPECT_TRUE(HasLine(rows, "BERECHNUNGSMETHODE:     nach DIN 3990 Teil 1 - 3"));
  EXPECT_TRUE(HasLine(rows,
                      "Werkstoff                     Rad1: 17CrNiMo6-So    Rad2: "
                      "17CrNiMo6   "));
  EXPECT_TRUE(HasLine(rows, C("Wärmebehandlung               Rad1: einsatzgeh.     Rad2: "
                              "keine       ")));
  EXPECT_EQ(Find(rows, C("Brinellhärte"), "").at(0),
            (TabRow{C("Brinellhärte"), "", "HB", "  740", "     740"}));
}

struct LifeCase {
  Real s1, s2, t1, t2;            // safeties and lives (the same life for slight and root)
  std::vector<std::string> root;  // gear-1 and gear-2 texts of "Lebensdauer bis Bruch", or none
};

TEST_F(FullReportTest, ServiceLifeRows) {
  const LifeCase cases[] = {
      {1.5L, 1.2L, 0, 0, {}},
      {1, 1, 0, 0, {}},
      {1, 0.8L, 0, 120, {"dauerfest", "    120"}},
      {1.5L, 0.8L, 0, 250, {"dauerfest", "    250"}},
      {0.5L, 0.8L, 0, -250, {"Bruch !", "    250"}},
  };
  for (const auto& c : cases) {
    ClearCalcMessages();
    GearResults.SF[1] = c.s1;
    GearResults.SF[2] = c.s2;
    GearResults.tF[1] = c.t1;
    GearResults.tF[2] = c.t2;
    const auto rows = TabReport(kReportStrength);
    const auto found = Find(rows, "Lebensdauer bis Bruch", "tF");
    if (c.root.empty()) {
      EXPECT_TRUE(found.empty()) << c.s1 << " " << c.s2;
    } else {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0], (TabRow{"Lebensdauer bis Bruch", "tF", "h", c.root[0], c.root[1]}));
    }
  }
}

TEST_F(FullReportTest, PittingLifeTexts) {
  GearResults.SH[1] = 0.9L;
  GearResults.SH[2] = 0.7L;
  GearResults.tH1[1] = 12345.6L;
  GearResults.tH2[1] = 20000;
  GearResults.tH1[2] = 5.46L;
  GearResults.tH2[2] = -7.04L;
  auto rows = TabReport(kReportStrength);
  EXPECT_EQ(Find(rows, C("Zeit bis leichte Grübchen"), "tH1").at(0),
            (TabRow{C("Zeit bis leichte Grübchen"), "tH1", "h", "12346", "5,5"}));
  EXPECT_EQ(Find(rows, C("Zeit bis erhebl. Grübchen"), "tH2").at(0),
            (TabRow{C("Zeit bis erhebl. Grübchen"), "tH2", "h", "20000", "7"}));
  GearResults.SH[1] = 1.2L;
  GearResults.tH1[2] = 0;
  rows = TabReport(kReportStrength);
  EXPECT_EQ(Find(rows, C("Zeit bis leichte Grübchen"), "tH1").at(0),
            (TabRow{C("Zeit bis leichte Grübchen"), "tH1", "h", "dauerfest", "Pitting!"}));
  EXPECT_EQ(Find(rows, C("Zeit bis erhebl. Grübchen"), "tH2").at(0),
            (TabRow{C("Zeit bis erhebl. Grübchen"), "tH2", "h", "dauerfest", "Pitting!"}));
}

TEST_F(FullReportTest, CalculationErrorShowsTheListAndOpensNothing) {
  AddCalcMessage("Fatal  : df <=0 !");
  RunFlags.CalcErrorFlag = 1;
  ui.Queue(Answer::Choose(std::nullopt));  // the message list, left with Esc
  bool written = true;
  TabReport(kReportBoth, &written);
  EXPECT_FALSE(written);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "choose");
  EXPECT_EQ(ui.events[0].text.rfind("Fehler: Anzeigen", 0), 0u);
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(FullReportTest, ClutchToothingOnlyInTheGeometryMode) {
  GearInput.z[2] = -16;
  for (std::uint16_t mode : {kReportStrength, kReportBoth}) {
    bool written = true;
    TabReport(mode, &written);
    EXPECT_FALSE(written);
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0], "Keine Festigkeitsberechnung bei Mitnehmeverzahnung !");
  bool written = false;
  const auto rows = TabReport(kReportGeometry, &written);
  EXPECT_TRUE(written);
  EXPECT_TRUE(HasLine(rows, C("PRÜFMASSE")));
}

TEST_F(FullReportTest, CancelledFileDialogWritesNothing) {
  ConfigSettings.TextDevice = kDeviceHtmlFile;  // without a browser the file is asked for
  ConfigSettings.HtmlBrowserProgram = "";
  ui.Queue(Answer::File(std::nullopt));
  EXPECT_FALSE(PrintFullReport(kReportBoth));
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

}  // namespace
