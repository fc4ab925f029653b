// Writes the readable sources of the shipped project files (NULL and the example pairs)
// with the program's own project writer: each pair is set up, calculated (the examples;
// NULL keeps the default pair exactly as entered) and saved, and the file is stored as
// UTF-8 text behind a comment header. The build turns the sources back into code page 437.
//
//   vyr1_make_projects <data directory>
#include <filesystem>
#include <iostream>
#include <string>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "calc/project_records.h"

namespace {

using SetUp = void (*)();

void Material(int i, const char* name, int type, int heat, Real hlim, Real fe, Real hb) {
  MaterialData.MaterialName[i] = name;
  MaterialData.MaterialType[i] = static_cast<std::uint16_t>(type);
  MaterialData.HeatTreatment[i] = static_cast<std::uint16_t>(heat);
  MaterialData.SigmaHlim[i] = hlim;
  MaterialData.SigmaFE[i] = fe;
  MaterialData.HB[i] = hb;
  MaterialData.E[i] = 206000;
  MaterialData.nu[i] = 0.3L;
  MaterialData.rho[i] = 7.85L;
}

// Common to the examples: shortening-free tips from the profile shifts, drawn 15.01.2024.
void ExampleBase(std::string_view line1, std::string_view line2) {
  ProjectTexts.TextLine[1] = line1;
  ProjectTexts.TextLine[2] = line2;
  GearPairInput.a = 0;  // from the profile shifts
  // Calculated by DIN 3990 part 41, which asks for no contact pattern: stored as the
  // load-capacity input stores it, so confirming that input changes nothing.
  StrengthMethod = 2;
  GearPairInput.ContactPattern = 0;
  for (int i = 1; i <= 2; ++i) {
    TipInputMode[i] = 2;
    GearInput.kmn[i] = 0;
  }
  DrawingInfo.DrawnDate = "15.01.2024";
  DrawingInfo.DrawnName = "WUNOR";
  DrawingInfo.CheckedDate = "";
  DrawingInfo.StandardDate = "";
}

void Helical() {
  ExampleBase("Beispiel: Schrägstirnradpaar, Industriegetriebe 1. Stufe"_cp437,
              "18CrNiMo7-6 einsatzgehärtet, geschliffen"_cp437);
  GearPairInput.alpha_n = 20;
  GearPairInput.beta = 12;
  GearPairInput.mn = 4;
  GearPairInput.b = 60;
  GearInput.z[1] = 19;
  GearInput.z[2] = 83;
  GearInput.x[1] = 0.35L;
  GearInput.x[2] = 0.05L;
  GearPairInput.n1 = 1450;
  GearPairInput.P = 75;
  GearPairInput.KAH = GearPairInput.KAF = 1.25L;
  GearPairInput.nu50 = 150;
  GearPairInput.l = 200;
  GearPairInput.dsh = 60;
  HelixDirection[1] = 1;
  for (int i = 1; i <= 2; ++i) {
    GearInput.b[i] = 60;
    GearInput.Quality[i] = 6;
    GearInput.Dm[i] = 7;
    GearInput.RzZ[i] = 3;
    GearInput.RzY[i] = 10;
    Material(i, "18CrNiMo7-6", 2, 2, 1500, 1000, 740);
  }
  GearInput.b[1] = 64;
  ProjectTexts.DrawingName[1] = "Ritzelwelle";
  ProjectTexts.DrawingNo[1] = "4711-01";
  ProjectTexts.DrawingName[2] = "Stirnrad";
  ProjectTexts.DrawingNo[2] = "4711-02";
  ChangeLog.ChangeCount = 1;
  ChangeLog.Changes[1] = {
      "Zahnbreite", "20.02.2024", "WUNOR",
      std::string("b1 auf 64 mm erhöht\nRitzel überdeckt das Rad beidseitig"_cp437)};
}

void Spur() {
  ExampleBase("Beispiel: Geradstirnradpaar, Vorschubantrieb", "42CrMo4 vergütet, gefräst"_cp437);
  GearPairInput.alpha_n = 20;
  GearPairInput.beta = 0;
  GearPairInput.mn = 3;
  GearPairInput.b = 30;
  GearInput.z[1] = 24;
  GearInput.z[2] = 61;
  GearInput.x[1] = 0.25L;
  GearInput.x[2] = 0.1L;
  GearPairInput.n1 = 960;
  GearPairInput.P = 11;
  GearPairInput.nu50 = 100;
  GearPairInput.l = 120;
  GearPairInput.dsh = 40;
  for (int i = 1; i <= 2; ++i) {
    GearInput.b[i] = 30;
    GearInput.Quality[i] = 8;
    GearInput.Dm[i] = 5.5L;
    GearInput.RzZ[i] = 6;
    GearInput.RzY[i] = 16;
    Material(i, "42CrMo4", 3, 1, 770, 640, 300);
  }
  ProjectTexts.DrawingName[1] = "Ritzel";
  ProjectTexts.DrawingNo[1] = "2210-11";
  ProjectTexts.DrawingName[2] = "Stirnrad";
  ProjectTexts.DrawingNo[2] = "2210-12";
}

void Internal() {
  ExampleBase("Beispiel: Innenradpaar, Hohlrad einer Planetenstufe",
              "Ritzel einsatzgehärtet, Hohlrad gasnitriert"_cp437);
  GearPairInput.alpha_n = 20;
  GearPairInput.beta = 0;
  GearPairInput.mn = 2.5L;
  GearPairInput.b = 25;
  GearInput.z[1] = 21;
  GearInput.z[2] = -63;
  GearInput.x[1] = 0.25L;
  GearInput.x[2] = 0;
  GearPairInput.n1 = 1500;
  GearPairInput.P = 15;
  GearPairInput.nu50 = 100;
  GearPairInput.l = 90;
  GearPairInput.dsh = 30;
  for (int i = 1; i <= 2; ++i) {
    GearInput.b[i] = 25;
    GearInput.Quality[i] = 7;
    GearInput.Dm[i] = 4.5L;
    GearInput.RzZ[i] = 4;
    GearInput.RzY[i] = 12;
  }
  Material(1, "18CrNiMo7-6", 2, 2, 1500, 1000, 740);
  Material(2, "42CrMo4", 3, 5, 1000, 740, 550);
  ProjectTexts.DrawingName[1] = "Sonnenritzel";
  ProjectTexts.DrawingNo[1] = "3300-21";
  ProjectTexts.DrawingName[2] = "Hohlrad";
  ProjectTexts.DrawingNo[2] = "3300-22";
  PlanetaryData.PlanetCount = 3;
}

void Fresh() {
  InitSharedState();
  InitNumberFormatSettings();
  InitPrompts();
  InitGearPairModule();
  SetProductIdentity();
  InitProjectRecords();
}

bool Write(const std::filesystem::path& dir, const std::string& stem, const std::string& what) {
  const std::string tmp = (dir / (stem + ".tmp")).string();
  if (!WriteProjectFile(tmp)) return false;
  std::string bytes;
  {
    std::FILE* f = std::fopen(tmp.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  std::filesystem::remove(tmp);
  const std::string text =
      "# " + what + "\n" +
      "# Project data file, one value per line; written by vyr1_make_projects\n" +
      "# (data/tools/make_projects.cpp). The build converts it to code page 437.\n" +
      BytesToUtf8(bytes, CodePage::Cp437);
  return WriteFileAtomically((dir / (stem + "_vyr.txt")).string(), text) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vyr1_make_projects <data directory>\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];

  // The defaults project: the start-up pair exactly as entered, without drawing dates.
  Fresh();
  DrawingInfo = TDrawingInfo{};
  if (!Write(dir, "NULL", "Defaults project NULL.vyr: the start-up gear pair")) return 1;

  const struct {
    const char* stem;
    const char* what;
    SetUp setup;
  } examples[] = {
      {"SCHRAEG", "Example project: helical external pair 19/83, mn 4", Helical},
      {"GERADE", "Example project: spur external pair 24/61, mn 3", Spur},
      {"INNEN", "Example project: spur internal pair 21/-63, mn 2.5", Internal},
  };
  for (const auto& e : examples) {
    Fresh();
    e.setup();
    CalculateAll();
    bool fatal = RunFlags.CalcErrorFlag != 0;
    for (int i = 1; i <= CalcMessageList.Count; ++i)
      fatal = fatal || CalcMessageList.Entries[i].rfind("Fatal", 0) == 0;
    if (fatal) {
      std::cerr << e.stem << ": fatal calculation error\n";
      for (int i = 1; i <= CalcMessageList.Count; ++i)
        std::cerr << "  " << BytesToUtf8(CalcMessageList.Entries[i], CodePage::Cp437) << "\n";
      return 1;
    }
    if (!Write(dir, e.stem, e.what)) return 1;
  }
  return 0;
}
