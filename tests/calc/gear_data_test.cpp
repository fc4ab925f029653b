#include "calc/gear_data.h"

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "calc_fixture.h"

TEST_F(CalcTest, ModuleStartHoldsTheExamplePair) {
  EXPECT_EQ(GearPairInput.alpha_n, 20);
  EXPECT_EQ(GearPairInput.beta, 9);
  EXPECT_EQ(GearPairInput.mn, 6.5L);
  EXPECT_EQ(GearPairInput.a, 250);
  EXPECT_EQ(GearPairInput.AaField, 4);
  EXPECT_EQ(GearPairInput.P, 500);
  EXPECT_EQ(GearPairInput.KAH, 1);
  EXPECT_EQ(GearInput.z[1], 16);
  EXPECT_EQ(GearInput.z[2], 58);
  EXPECT_EQ(GearInput.x[2], 0.57L);
  EXPECT_EQ(GearInput.da[1], 124);
  EXPECT_EQ(GearInput.da[2], 400);
  EXPECT_EQ(GearInput.alkP0[1], 45);
  EXPECT_EQ(GearInput.hFfP0_mn[2], 0.8L);
  EXPECT_EQ(GearInput.Quality[1], 6);
  EXPECT_EQ(GearInput.AsneSeries[2], 8);
  EXPECT_EQ(GearInput.TsnSeries[2], 5);
  EXPECT_EQ(GearInput.Dm[1], 12);
  EXPECT_EQ(GearInput.e[1], 1);
  EXPECT_EQ(TipInputMode[1], 3);
  EXPECT_EQ(HelixDirection[2], 3);
  EXPECT_EQ(ToolProfileName[1], std::string(10, ' '));
  EXPECT_EQ(MaterialData.MaterialName[2], "17CrNiMo6");
  EXPECT_EQ(MaterialData.MaterialType[1], 2);
  EXPECT_EQ(MaterialData.HeatTreatment[1], 2);
  EXPECT_EQ(MaterialData.E[2], 206000);
  EXPECT_EQ(MaterialRecNo[1], 31);
  EXPECT_EQ(MaterialRecNo[2], 19);
  EXPECT_EQ(StrengthMethod, 2);
  EXPECT_EQ(StrengthFactors.ZL[1], 1);
  EXPECT_EQ(StrengthFactors.YA[2], 1);
  EXPECT_EQ(StrengthFactors.ZW[1], 0);
  EXPECT_EQ(GearPairResults.u, 1);
  EXPECT_EQ(GearPairResults.HBmin, 740);
  EXPECT_EQ(PlanetaryData.PlanetCount, 3);
  EXPECT_EQ(PlanetaryData.IntValues[2], -134);
  EXPECT_EQ(LoadSpectrum.SpectrumKind, 1);
  EXPECT_EQ(LoadSpectrum.Levels.size(), 129u);
  EXPECT_EQ(ProjectTexts.DrawingName[1], "Stirnrad");
  EXPECT_EQ(ProjectTexts.DrawingNo[2], "000000");
  EXPECT_EQ(GearPairInput.DoubleHelical, 'N');
  EXPECT_EQ(DoubleHelicalOn, 0);
}

TEST_F(CalcTest, ResetClearsPairButKeepsMaterialAndOperatingDefaults) {
  GearResults.epsTip[1] = 3;
  GearInput.x[1] = 0.7L;
  GearInput.q[2] = 0.2L;
  MaterialData.E[1] = 210000;
  ResetGearPairData();
  EXPECT_EQ(GearResults.epsTip[1], 0);
  EXPECT_EQ(GearInput.x[1], 0);
  EXPECT_EQ(GearInput.q[2], 0);
  EXPECT_EQ(GearInput.z[1], 0);
  EXPECT_EQ(GearPairInput.b, 88);
  EXPECT_EQ(GearInput.b[2], 88);
  EXPECT_EQ(GearInput.haP0_mn[1], 1.25L);
  EXPECT_EQ(GearInput.alkP0[1], 0);  // stands for alpha_n
  EXPECT_EQ(MaterialData.E[1], 210000);
  EXPECT_EQ(GearInput.e[2], 1);
  EXPECT_EQ(GearPairInput.KAF, 1);
}

TEST_F(CalcTest, MaterialDefaults) {
  MaterialData.MaterialName[1] = "X";
  GearResults.SH[2] = 1.3L;
  SetMaterialDefaults();
  EXPECT_EQ(MaterialData.MaterialName[1], "");
  EXPECT_EQ(MaterialData.MaterialType[2], 1);
  EXPECT_EQ(MaterialData.HeatTreatment[2], 1);
  EXPECT_EQ(MaterialData.rho[1], 7.8L);
  EXPECT_EQ(GearResults.SH[2], 0);
  EXPECT_EQ(GearPairInput.P, 0);
}

TEST_F(CalcTest, FixedCapacityTextsKeepTheirFirstCharacters) {
  ProjectTexts.DrawingNo[1] = "1234567890123456789012";
  EXPECT_EQ(ProjectTexts.DrawingNo[1], "123456789012345678");
  MaterialData.MaterialName[1] = "16MnCr5 einsatzgehärtet"_cp437;
  EXPECT_EQ(MaterialData.MaterialName[1], "16MnCr5 eins");
  EXPECT_EQ(HeatTreatmentName(1), "vergütet"_cp437);
  EXPECT_EQ(HeatTreatmentName(8), "");
}

TEST_F(CalcTest, ProductIdentity) {
  SetProductIdentity();
  EXPECT_EQ(ProgramIdentity.ProgramName, "VYR1");
  EXPECT_EQ(ProgramIdentity.FileStem, "vyr1");
  EXPECT_EQ(ProgramIdentity.DataFileExt, "vyr");
  EXPECT_EQ(ProgramIdentity.ProgramTitle, "VYR1 - Zahnradberechnung");
  EXPECT_EQ(ProgramIdentity.VersionText, "14.93");
  EXPECT_EQ(ProjectTexts.TextLine[1], "Anwendungsbeispiel");
}

TEST_F(CalcTest, StrengthSwitchesFollowTheFlagCharacters) {
  GearPairInput.DoubleHelical = 'J';
  GearPairInput.Crowning = 'Y';
  GearPairInput.EndRelief = 'j';  // only 'J' and 'Y' switch on
  SetStrengthSwitches();
  EXPECT_EQ(DoubleHelicalOn, 1);
  EXPECT_EQ(CrowningOn, 1);
  EXPECT_EQ(EndReliefOn, 0);
  EXPECT_EQ(RunningInOn, 0);
}
