// A gear pair with hand-set results (no calculation runs) for the result reports, and a
// reader of the tab-separated form: one row per line, fields split at the tabs.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "calc/gear_data.h"
#include "report/full_report.h"
#include "tests/report/report_fixture.h"

using TabRow = std::vector<std::string>;

// A code page 437 text from its UTF-8 spelling.
inline std::string C(std::string_view utf8) { return Utf8ToBytes(utf8, CodePage::Cp437); }

inline std::vector<TabRow> TabRows(const std::string& bytes) {
  std::vector<TabRow> rows;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    TabRow row;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      row.push_back(line.substr(start, tab - start));
    row.push_back(line.substr(start));
    rows.push_back(row);
  }
  return rows;
}

class ResultReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    InitGearPairModule();
    FillPair();
  }

  // An external helical pair 16/58 with every result field set to a value of its own.
  static void FillPair() {
    ChamferFlank.Fill(0);
    HelixDirection[1] = 1;
    HelixDirection[2] = 2;
    GearInput.q.Fill(0);
    GearInput.Aq.Fill(0);
    GearInput.k[1] = 3;
    GearInput.k[2] = 8;
    GearInput.Quality.Fill(6);
    ToleranceText[1] = "6 e 25";
    ToleranceText[2] = "6 e 26";
    GearInput.Asne[1] = -0.1L;
    GearInput.Asne[2] = -0.12L;
    GearInput.Asni[1] = -0.16L;
    GearInput.Asni[2] = -0.2L;
    GearInput.kmn.Fill(0);
    GearInput.c[1] = 1.625L;
    GearInput.c[2] = 1.7L;
    GearPairResults.AaText = "js 7";
    GearPairInput.Aae = 0.036L;
    GearPairInput.Aai = -0.036L;
    GearPairResults.mt = 6.58101L;
    GearPairResults.Pn = 25.4L / 6.5L;
    GearPairResults.a0 = 243.497L;
    GearPairResults.alphaT = 0.3525L;
    GearPairResults.betaB = 0.1474L;
    GearPairResults.alphaWt = 0.4088L;
    GearPairResults.gAlpha = 31.234L;
    GearPairResults.epsAlpha = 1.3654L;
    GearPairResults.epsBeta = 0.6743L;
    GearPairResults.epsGamma = 2.0397L;
    GearPairResults.u = 3.625L;
    GearPairResults.pn = 20.42L;
    GearPairResults.pt = 20.675L;
    GearPairResults.pbt = 19.394L;
    GearPairResults.pet = 19.394L;
    GearPairResults.pen = 19.188L;
    GearPairResults.jtmin = 0.2L;
    GearPairResults.jtmax = 0.4L;
    GearResults.d[1] = 105.296L;
    GearResults.d[2] = 381.699L;
    GearResults.dw[1] = 108.108L;
    GearResults.dw[2] = 391.892L;
    GearResults.db[1] = 98.85L;
    GearResults.db[2] = 358.33L;
    GearResults.df[1] = 95.8L;
    GearResults.df[2] = 372.6L;
    GearResults.df_xeminq = GearResults.df;
    GearResults.daTheor[1] = 125.6L;
    GearResults.daTheor[2] = 402.1L;
    GearResults.da0 = GearResults.daTheor;
    GearResults.h[1] = 14.1L;
    GearResults.h[2] = 13.7L;
    GearResults.zetaA[1] = 0.41L;
    GearResults.zetaA[2] = 0.52L;
    GearResults.zetaF[1] = -1.08L;
    GearResults.zetaF[2] = -0.7L;
    GearResults.Tsn[1] = 0.0524L;
    GearResults.Tsn[2] = 0.08L;
    GearResults.fp[1] = 5.6L;
    GearResults.fp[2] = 9.4L;
    GearResults.Fbeta.Fill(12);
    GearResults.xemax[1] = 0.5L;
    GearResults.xemin[1] = 0.48L;
    GearResults.xemax[2] = 0.55L;
    GearResults.xemin[2] = 0.53L;
    auto& t = TestDimensions;
    t.W[1] = 50.1234L;
    t.W[2] = 145.6789L;
    t.W_xemax[1] = 50.05L;
    t.W_xemin[1] = 50.0L;
    t.W_xemax[2] = 145.6L;
    t.W_xemin[2] = 145.52L;
    t.MdK[1] = 130.2L;
    t.MdK[2] = 405.3L;
    t.MdK_xemax[1] = 130.1L;
    t.MdK_xemin[1] = 130.0L;
    t.MdK_xemax[2] = 405.2L;
    t.MdK_xemin[2] = 405.0L;
    t.MdR = t.MdK;
    t.MdR_xemax = t.MdK_xemax;
    t.MdR_xemin = t.MdK_xemin;
    // Load capacity.
    GearResults.T[1] = 3183.1L;
    GearResults.T[2] = 11538.7L;
    GearResults.n[1] = 1500;
    GearResults.n[2] = 413.793L;
    GearPairResults.Ft = 60459;
    GearPairResults.Ftw = 58888;
    GearPairResults.Fxw = 9327;
    GearPairResults.Frw = 25470;
    GearPairResults.Fnw = 64836;
    GearPairResults.v = 8.27L;
    GearPairResults.cgamma = 19.5L;
    GearPairResults.mred = 0.012345L;
    GearPairResults.nbez = 0.187L;
    GearPairResults.SigmaHC = 1423;
    GearResults.nres[1] = 8021;
    GearResults.nres[2] = 2213;
    GearResults.SigmaHB[1] = 1460;
    GearResults.SigmaHB[2] = 1423;
    GearResults.SigmaHG[1] = 1530;
    GearResults.SigmaHG[2] = 1560;
    GearResults.SigmaF[1] = 402;
    GearResults.SigmaF[2] = 380;
    GearResults.SigmaFG[1] = 950;
    GearResults.SigmaFG[2] = 960;
    GearResults.SH[1] = 1.05L;
    GearResults.SH[2] = 1.1L;
    GearResults.SF[1] = 2.36L;
    GearResults.SF[2] = 2.53L;
    GearResults.tH1.Fill(0);
    GearResults.tH2.Fill(0);
    GearResults.tF.Fill(0);
    StrengthFactors.Kv = 1.12L;
    StrengthFactors.ZE = 189.8L;
  }

  // Writes the report on the tab-separated device and returns its rows.
  std::vector<TabRow> TabReport(std::uint16_t mode, bool* written = nullptr) {
    ConfigSettings.TextDevice = kDeviceTabFile;
    ReportCopyNumber = 0;  // the file is "$$$1.txt" every time
    const bool ok = PrintFullReport(mode);
    if (written) *written = ok;
    return TabRows(ReadBytes("$$$1.txt"));
  }

  // Rows with this text and symbol.
  static std::vector<TabRow> Find(const std::vector<TabRow>& rows, std::string_view text,
                                  std::string_view symbol) {
    std::vector<TabRow> found;
    for (const auto& r : rows)
      if (r.size() >= 2 && r[0] == text && r[1] == symbol) found.push_back(r);
    return found;
  }
  static bool HasLine(const std::vector<TabRow>& rows, std::string_view line) {
    for (const auto& r : rows)
      if (r.size() == 1 && r[0] == line) return true;
    return false;
  }
};
