#include "calc/gear_data.h"

#include <string_view>

#include "base/codepage.h"
#include "base/shared_state.h"

TGearPairData GearPairData;
TStrengthSwitches StrengthSwitches;

namespace {

constexpr std::string_view kHeatTreatmentNames[] = {
    "keine"_cp437,     "vergütet"_cp437,    "einsatzgeh."_cp437, "indukt.geh."_cp437,
    "flammgeh."_cp437, "gasnitriert"_cp437, "badnitriert"_cp437, "nitrokarb."_cp437,
};

bool IsYes(char c) { return c == 'J' || c == 'Y'; }

}  // namespace

std::string_view HeatTreatmentName(int index) {
  if (index < 0 || index > 7) return {};
  return kHeatTreatmentNames[index];
}

void SetMaterialDefaults() {
  for (int i = 1; i <= 2; ++i) {
    MaterialData.MaterialType[i] = 1;
    MaterialData.HeatTreatment[i] = 1;
    MaterialData.MaterialName[i] = "";
    MaterialData.rho[i] = 7.8L;
    MaterialData.E[i] = 206000;
    MaterialData.nu[i] = 0.3L;
    MaterialData.SigmaHlim[i] = 1500;
    MaterialData.SigmaFE[i] = 800;
    MaterialData.HB[i] = 740;
    GearInput.e[i] = 1;
    GearInput.Np[i] = 0;
    GearResults.T[i] = 0;
    GearResults.n[i] = 0;
    GearResults.tH1[i] = 0;
    GearResults.tH2[i] = 0;
    GearResults.tF[i] = 0;
    GearResults.SH[i] = 0;
    GearResults.SF[i] = 0;
  }
  GearPairInput.P = 0;
  MaterialRecNo[1] = 31;
  MaterialRecNo[2] = 19;
  GearPairResults.HBmin = 740;
  LoadSpectrum = TLoadSpectrum{};
  LoadSpectrum.SpectrumKind = 1;
  LoadSpectrum.SpectrumCount = 0;
  GearPairInput.KAH = 1;
  GearPairInput.KAF = 1;
}

void ResetGearPairData() {
  // The material and operating values belong to SetMaterialDefaults and survive a reset,
  // so a reset pair can still be rated.
  const TMaterialData material = MaterialData;
  const PerGear<std::uint16_t> recNo = MaterialRecNo;
  const PerGear<Real> e = GearInput.e;
  const PerGear<Real> np = GearInput.Np;
  const Real kah = GearPairInput.KAH;
  const Real kaf = GearPairInput.KAF;
  const TLoadSpectrum spectrum = LoadSpectrum;
  const Real hbMin = GearPairResults.HBmin;

  GearPairData = TGearPairData{};
  StrengthSwitches = TStrengthSwitches{};

  MaterialData = material;
  MaterialRecNo = recNo;
  GearInput.e = e;
  GearInput.Np = np;
  GearPairInput.KAH = kah;
  GearPairInput.KAF = kaf;
  LoadSpectrum = spectrum;
  GearPairResults.HBmin = hbMin;

  GearPairInput.AaField = 4;
  GearPairInput.b = 88;
  GearPairInput.Crowning = 'N';
  GearPairInput.RunningIn = 'N';
  GearPairInput.EndRelief = 'N';
  GearPairInput.DoubleHelical = 'N';
  GearPairInput.SupportEffect = 'N';
  GearPairInput.HelixCorrection = 'N';
  GearPairInput.DriveValueMode = 2;
  GearPairInput.ContactPattern = 1;
  GearPairInput.BearingArrangement = 1;
  for (int i = 1; i <= 2; ++i) {
    // Tool preset 1 (DIN 867): its factors; the chamfer angle 0 stands for alpha_n.
    GearInput.ToolPreset[i] = 1;
    GearInput.hfP0_mn[i] = 1;
    GearInput.haP0_mn[i] = 1.25L;
    GearInput.rhoaP0_mn[i] = 0.25L;
    GearInput.rhofP0_mn[i] = 0;
    GearInput.alprP0[i] = 0;
    GearInput.prP0_mn[i] = 0;
    GearInput.alkP0[i] = 0;
    GearInput.hFfP0_mn[i] = 1;
    ToolProfileName[i] = std::string(10, ' ');
    GearInput.Quality[i] = 6;
    GearInput.AsneSeries[i] = 8;
    GearInput.TsnSeries[i] = 5;
    GearInput.b[i] = 88;
    TipInputMode[i] = 3;
    HelixDirection[i] = 3;
    StrengthFactors.ZL[i] = 1;
    StrengthFactors.Zv[i] = 1;
    StrengthFactors.ZR[i] = 1;
    StrengthFactors.YA[i] = 1;
    ProjectTexts.DrawingName[i] = "Stirnrad";
    ProjectTexts.DrawingNo[i] = "000000";
    ProjectTexts.DrawingName2[i] = "";
  }
  StrengthMethod = 2;
  GearPairResults.u = 1;
  PlanetaryData = TPlanetaryData{};
  PlanetaryData.PlanetCount = 3;
  PlanetaryData.IntValues = {19, 38, -134};
  CadDrawingData.PlanetCount = 3;
}

void InitGearPairDefaults() {
  ResetGearPairData();
  GearPairInput.alpha_n = 20;
  GearPairInput.beta = 9;
  GearPairInput.mn = 6.5L;
  GearPairInput.b = 88;
  GearPairInput.a = 250;
  GearPairInput.n1 = 1500;
  GearPairInput.P = 500;
  GearPairInput.nu50 = 100;
  GearPairInput.l = 300;
  GearPairInput.s = 0;
  GearPairInput.dsh = 95;
  GearInput.z[1] = 16;
  GearInput.z[2] = 58;
  GearInput.x[1] = 0.52L;
  GearInput.x[2] = 0.57L;
  GearInput.da[1] = 124;
  GearInput.da[2] = 400;
  for (int i = 1; i <= 2; ++i) {
    GearInput.b[i] = 88;
    GearInput.RzZ[i] = 5;
    GearInput.RzY[i] = 5;
    GearInput.Dm[i] = 12;
    MaterialData.MaterialName[i] = "17CrNiMo6";
    MaterialData.MaterialType[i] = 2;
    MaterialData.HeatTreatment[i] = 2;
    GearInput.hfP0_mn[i] = 1;
    GearInput.haP0_mn[i] = 1.25L;
    GearInput.rhoaP0_mn[i] = 0.25L;
    GearInput.prP0_mn[i] = 0.02L;
    GearInput.alprP0[i] = 6;
    GearInput.hFfP0_mn[i] = 0.8L;
    GearInput.alkP0[i] = 45;
  }
}

void InitGearPairModule() {
  SetMaterialDefaults();
  InitGearPairDefaults();
}

void SetProductIdentity() {
  ProgramIdentity.ProgramName = "VYR1";
  ProgramIdentity.FileStem = "vyr1";
  ProgramIdentity.DataFileExt = "vyr";
  ProgramIdentity.ProgramTitle = "VYR1 - Zahnradberechnung";
  ProgramIdentity.VersionText = "14.93";
  ProjectTexts.TextLine[1] = "Anwendungsbeispiel";
}

void SetStrengthSwitches() {
  CrowningOn = IsYes(GearPairInput.Crowning);
  RunningInOn = IsYes(GearPairInput.RunningIn);
  EndReliefOn = IsYes(GearPairInput.EndRelief);
  DoubleHelicalOn = IsYes(GearPairInput.DoubleHelical);
  SupportEffectOn = IsYes(GearPairInput.SupportEffect);
  HelixCorrectionOn = IsYes(GearPairInput.HelixCorrection);
}
