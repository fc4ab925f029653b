/*
 * Sets out the data, test dimensions and tolerances of one gear as text on the open CAD output.
 * The functions read the shared inputs and results by gear number and change none of them, so the
 * calculation must have run before. DrawGearDataTable places lines and texts at fixed coordinates,
 * while the other tables add their cells through Row to a TDrawingTable. DrawManufacturingSheet
 * joins the frame, the section view and three tables, and relies on the block FRAME_1 being
 * defined already. A negative tooth count marks an internal gear, for which the sheet and the
 * combined data and test table print test dimensions as magnitudes and exchange minimum and
 * maximum.
 */
#include "cad/mfg_tables.h"

#include <cmath>
#include <string_view>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/drawing_table.h"
#include "cad/mfg_views.h"
#include "calc/gear_data.h"

namespace {

std::int32_t Mate(std::int32_t g) { return g == 1 ? 2 : 1; }

std::string_view HelixText() {
  return GearPairInput.beta == 0 ? "Stirnrad, gerade" : "Stirnrad, schräg"_cp437;
}
std::string_view ToothingText(bool external) {
  return external ? "außenverzahnt"_cp437 : "innenverzahnt";
}

std::string F3(long double v) { return FmtRealD(3, v); }
// Drops the sign for printing. Among negative values the order of the magnitudes is reversed, so
// callers that label a minimum and a maximum must exchange them for an internal gear.
std::string A3(long double v) { return FmtRealD(3, std::fabs(v)); }
std::string R(std::int32_t w, std::int32_t d, long double v) { return RealToStr(w, d, v); }

// Hands over four cells whatever the table's column count; cells not given stay empty, as the
// fourth does in the three-column tables.
void Row(TDrawingTable& t, std::string_view a, std::string_view b = "", std::string_view c = "",
         std::string_view d = "") {
  AddDrawingTableRow(t, {a, b, c, d});
}

// Writes the centre distance into a row with room for two lines. With AaField below 9 the value
// and its tolerance text share the lower line and y_upper goes unused; otherwise both lines are
// needed.
void CentreDistanceLines(long double y_upper, long double y_lower) {
  const long double a = GearPairInput.a;
  if (GearPairInput.AaField < 9) {
    DrawCadText(RealToStr(5, 2, a) + " " + GearPairResults.AaText.str(), 79, y_lower);
  } else {
    // Allowances entered by hand take a line of their own below the distance.
    DrawCadText(RealToStr(5, 2, a), 79, y_upper);
    DrawCadText(FmtSignedReal(3, GearPairInput.Aae) + "/" + FmtSignedReal(3, GearPairInput.Aai),
                79, y_lower);
  }
}

}  // namespace

// Directions count from 1 and the names from 0, so direction 2 reads HelixDirectionNames[1]. A
// spur gear gets a dash, and a direction other than 1 or 2, such as the third menu choice, leaves
// the cell blank.
std::string FlankDirectionText(std::int32_t g) {
  if (GearPairInput.beta == 0) return "     -";
  const std::uint16_t dir = HelixDirection[g];
  if (dir == 1 || dir == 2) return std::string(HelixDirectionNames[dir - 1]);
  return " ";
}

void DrawGearDataTable(std::int32_t g) {
  const std::int32_t m = Mate(g);
  SetCadLayer(3);
  DrawCadLine(0, 140, 120, 140);
  for (const long double y : {125, 115, 105, 95, 85, 75, 60, 45, 30, 0}) DrawCadHorLine(0, y, 120);
  // Splits the mate's area at the bottom into part number and tooth count. It starts at x = 25,
  // right of the "Gegenrad" cell, and its length of 95 brings it to the border at 120.
  DrawCadHorLine(25, 15, 95);
  for (const long double x : {0, 75, 120}) DrawCadVertLine(x, 0, 140);
  DrawCadVertLine(25, 0, 30);

  SetCadLayer(5);
  SetCadTextStyle(2, 0, 5, 5);
  DrawCadText(HelixText(), 3, 130);

  SetCadLayer(4);
  SetCadTextStyle(2, 0, 3.5, 2.8);
  DrawCadText(ToothingText(GearInput.z[g] > 0), 78, 130);
  DrawCadText("Normalmodul", 3, 118);
  DrawCadText("mn", 55, 118);
  DrawCadText(RealToStr(2, 3, GearPairInput.mn), 87, 118);
  DrawCadText("Zähnezahl"_cp437, 3, 108);
  DrawCadText("z", 55, 108);
  DrawCadText(IntStr(GearInput.z[g]), 89, 108);
  DrawCadText("Bezugsprofil", 3, 98);
  DrawCadText(ToolProfileName[g].str(), 84, 98);
  DrawCadText("Schrägungswinkel"_cp437, 3, 88);
  DrawCadText("ß"_cp437, 55, 88);
  DrawCadText(RealToStr(2, 2, GearPairInput.beta) + " Grad", 84, 88);
  DrawCadText("Flankenrichtung", 3, 78);
  DrawCadText(FlankDirectionText(g), 79, 78);

  SetCadTextStyle(2, 0, 3.5, 3);
  DrawCadText("Profilverschiebungs-", 3, 68.5);
  DrawCadText("faktor            x      ", 3, 62.5);
  // A plain point-decimal number whatever the user's decimal settings.
  DrawCadText(FmtFixedDot(3, GearInput.x[g]), 84, 62.5);
  DrawCadText("Verzahnungsqualität"_cp437, 3, 53.5);
  DrawCadText(ToleranceText[g].str(), 84, 53.5);
  DrawCadText("Toleranzfeld", 3, 47.5);
  DrawCadText("DIN 3967", 84, 47.5);
  DrawCadText("Achsabstand", 3, 38.5);
  DrawCadText("im Gehäuse"_cp437, 3, 32.5);
  DrawCadText("a", 55, 32.5);
  // The two heights are the text lines of the row between 30 and 45, the same as those of its
  // label.
  CentreDistanceLines(38.5, 32.5);

  DrawCadText("Gegen-", 3, 18);
  DrawCadText("rad", 3, 8);
  DrawCadText("Sach-", 28, 23.5);
  DrawCadText("nummer", 28, 17.5);
  DrawCadText(ProjectTexts.DrawingNo[m].str(), 79, 17.5);
  DrawCadText("Zaehne-", 28, 8.5);
  DrawCadText("zahl", 28, 2.5);
  DrawCadText("z", 55, 2.5);
  DrawCadText(std::to_string(GearInput.z[m]), 84, 2.5);
}

// The "vorb." column takes the results whose names end in q, the "fertig" column those without it.
// Nothing is drawn after a failed calculation.
void DrawTestDimensionTable(std::int32_t g) {
  if (RunFlags.CalcErrorFlag) return;
  const TTestDimensions& t = TestDimensions;
  // Measuring diameter and tooth count are the same for both states, so one text serves both
  // columns; rollers and balls share the one diameter.
  const std::string dm = F3(GearInput.Dm[g]), k = F3(GearInput.k[g]);
  TDrawingTable tab = BeginDrawingTable(0, 100, 3.5, {27, 9, 9},
                                        {"Prüfmaße"_cp437, "vorb.", "fertig"});
  Row(tab, "Rollendurchmesser DM", dm, dm);
  // Theoretical values have no premachined counterpart and show four decimals, one more than the
  // limits.
  Row(tab, "Diam.Zweirollenmaß  MdR theor."_cp437, "", FmtRealD(4, t.MdR[g]));
  Row(tab, "Diam.Zweirollenmaß  MdR max."_cp437, F3(t.MdR_xemaxq[g]), F3(t.MdR_xemax[g]));
  Row(tab, "Diam.Zweirollenmaß  MdR min."_cp437, F3(t.MdR_xeminq[g]), F3(t.MdR_xemin[g]));
  Row(tab, "Kugeldurchmesser DM", dm, dm);
  Row(tab, "Diam.Zweikugelmaß  MdK theor."_cp437, "", FmtRealD(4, t.MdK[g]));
  Row(tab, "Diam.Zweikugelmaß  MdK max."_cp437, F3(t.MdK_xemaxq[g]), F3(t.MdK_xemax[g]));
  Row(tab, "Diam.Zweikugelmaß  MdK min."_cp437, F3(t.MdK_xeminq[g]), F3(t.MdK_xemin[g]));
  Row(tab, "Meßzähnezahl k"_cp437, k, k);
  Row(tab, "Zahnweite W theor.", "", FmtRealD(4, t.W[g]));
  Row(tab, "Zahnweite W max.", F3(t.W_xemaxq[g]), F3(t.W_xemax[g]));
  Row(tab, "Zahnweite W min.", F3(t.W_xeminq[g]), F3(t.W_xemin[g]));
}

// Lists the deviations of gear g as whole numbers in the unit they are stored in, whereas the
// sheet prints a thousandth of them.
void DrawToleranceTable(std::int32_t g) {
  const TGearResults& r = GearResults;
  TDrawingTable tab =
      BeginDrawingTable(0, 175, 5, {27, 8, 8}, {"Verzahnungstoleranzen nach DIN 3961"});
  // The table is built anew on every call because it copies the values of the gear asked for; its
  // order is the order of the printed rows.
  const struct {
    std::string_view name, symbol;
    long double value;
  } rows[] = {
      {"Profil-Formabweichung", "ff", r.ff[g]},
      {"Profil-Winkelabweichung", "fHalfa", r.fHalpha[g]},
      {"Profil-Gesamtabweichung", "Ff", r.Ff[g]},
      {"Teilungs-Einzelabweichung", "fp", r.fp[g]},
      {"Eingriffsteilungs-Abweichung", "fpe", r.fp[g]},
      {"Teilungssprung", "fu", r.fu[g]},
      {"Teilungs-Gesamtabweichung", "Fp", r.Fp[g]},
      {"Teilungs-Spannenabweichung", "Fpk", r.Fpk[g]},
      {"Rundlaufabweichung", "Fr", r.Fr[g]},
      {"Zahndickenschwankung", "Rs", r.Rs[g]},
      {"Flankenlinien-Gesamtabweich", "Fß"_cp437, r.Fbeta[g]},
      {"Flankenlinien-Winkelabweich", "fHß"_cp437, r.fHbeta[g]},
      {"Flankenlinien-Formabweichung", "fß f"_cp437, r.fbetaf[g]},
      {"Zweiflanken-Wälzabweichung"_cp437, "Fi``", r.Fi2[g]},
      {"Zweiflanken-Wälzsprung"_cp437, "fi``", r.fi2[g]},
      {"Einflanken-Wälzabweichung"_cp437, "Fi`", r.Fi1[g]},
      {"Einflanken-Wälzsprung"_cp437, "fi`", r.fi1[g]},
  };
  // No decimals are kept, so a value of 12.4 appears as 12.
  for (const auto& row : rows) Row(tab, row.name, row.symbol, RealToStr(5, 0, row.value));
}

// Gear data followed by the test dimensions that t selects: kTestAll prints all three groups, and
// a value matching no group leaves them out, so that the mate's rows follow the gear data
// directly.
void DrawGearDataTestTable(std::int32_t g, std::uint16_t t) {
  const std::int32_t m = Mate(g);
  const TTestDimensions& td = TestDimensions;
  const bool external = GearInput.z[g] >= 0;
  // Premachined rows appear only for a gear with q above 0; without it each group shrinks to its
  // measuring row and the finished values.
  const bool premachined = GearInput.q[g] > 0;
  // (value at xemin, value at xemax), swapped for the internal gear.
  const auto pair = [&](long double at_min, long double at_max) {
    // Keeps the smaller magnitude first, as the "min./max." label says. An internal gear with
    // -80.25 at xemin and -80.10 at xemax is exchanged and prints 80.10 before 80.25.
    if (!external) std::swap(at_min, at_max);
    return A3(at_min) + "/" + A3(at_max);
  };
  TDrawingTable tab = BeginDrawingTable(0, 150, 5, {22, 10, 12},
                                        {HelixText(), ToothingText(GearInput.z[g] > 0)});
  Row(tab, "Normalmodul", "mn", FmtReal(GearPairInput.mn));
  Row(tab, "Zähnezahl"_cp437, "z", IntStr(GearInput.z[g]));
  Row(tab, "Bezugsprofil", "", ToolProfileName[g].str());
  // Angles are given here in degrees, minutes and seconds, not in decimal degrees as in
  // DrawGearDataTable and on the sheet.
  Row(tab, "Schrägungswinkel"_cp437, "beta", FmtDegMinSec(GearPairInput.beta));
  Row(tab, "Flankenrichtung", "", FlankDirectionText(g));
  Row(tab, "Eingriffswinkel", "alpha", FmtDegMinSec(GearPairInput.alpha_n));
  Row(tab, "Profilverschiebungsfaktor", "x", FmtReal(GearInput.x[g]));
  Row(tab, "Verzahnungsqualität, Toleranzfeld"_cp437, "DIN 3967", ToleranceText[g].str());
  // The cell has a single line, so allowances entered by hand follow the distance directly instead
  // of taking a second line as in CentreDistanceLines.
  Row(tab, "Achsabstand im Gehäuse"_cp437, "a",
      GearPairInput.AaField < 9
          ? FmtReal(GearPairInput.a) + " " + GearPairResults.AaText.str()
          : FmtReal(GearPairInput.a) + FmtTolerance(GearPairInput.Aae, GearPairInput.Aai));
  // Adds one test dimension: the measuring row, the premachined limits if there are any, then the
  // finished limits. Both limit rows share the one symbol, and each pair must already be in
  // printing order.
  const auto group = [&](std::string_view dm_text, std::string_view dm_symbol,
                         std::string_view dm_value, std::string_view pre, std::string_view fin,
                         std::string_view symbol, const std::string& pre_pair,
                         const std::string& fin_pair) {
    Row(tab, dm_text, dm_symbol, dm_value);
    if (premachined) Row(tab, pre, symbol, pre_pair);
    Row(tab, fin, symbol, fin_pair);
  };
  const std::string dm = A3(GearInput.Dm[g]);
  if (t == kTestOverBalls || t == kTestAll)
    group("Kugeldurchmesser", "DM", dm, "Diam.Zweikugelmaß vorb."_cp437,
          "Diam.Zweikugelmaß fertig"_cp437, "MdK min./max.",
          pair(td.MdK_xeminq[g], td.MdK_xemaxq[g]), pair(td.MdK_xemin[g], td.MdK_xemax[g]));
  if (t == kTestOverPins || t == kTestAll)
    group("Rollendurchmesser", "DM", dm, "Diam.Zweirollenmaß vorb."_cp437,
          "Diam.Zweirollenmaß fertig"_cp437, external ? "mdr min./max." : "MdR min./max.",
          pair(td.MdR_xeminq[g], td.MdR_xemaxq[g]), pair(td.MdR_xemin[g], td.MdR_xemax[g]));
  // The measuring row of this group holds the number of teeth spanned, not a ball or roller
  // diameter.
  if (t == kTestSpanWidth || t == kTestAll)
    group("Meßzähnezahl"_cp437, "k", A3(GearInput.k[g]), "Zahnweite vorb.", "Zahnweite fertig",
          "W min./max.", pair(td.W_xeminq[g], td.W_xemaxq[g]),
          pair(td.W_xemin[g], td.W_xemax[g]));
  Row(tab, "Gegenrad Sach-Nr.", "", ProjectTexts.DrawingNo[m].str());
  Row(tab, "Gegenrad Zähnezahl"_cp437, "", IntStr(GearInput.z[m]));
}

// Composes the complete sheet: frame and section view first, then gear data on the left from x =
// 21, and test dimensions and tolerances on the right from x = 109. After a failed calculation it
// returns before anything is inserted, the frame included.
void DrawManufacturingSheet(std::int32_t g) {
  if (RunFlags.CalcErrorFlag) return;
  const std::int32_t m = Mate(g);
  const TGearResults& r = GearResults;
  const TTestDimensions& td = TestDimensions;
  const long double s = SignOfCount(GearInput.z[g]);
  const bool internal = GearInput.z[g] < 0;
  const std::string deg = std::string("°"_cp437);

  SetCadLayer(0);
  // Placed at the origin, unturned and at full scale, so the coordinates inside the block are also
  // sheet coordinates.
  InsertCadBlock("FRAME_1", 0, 0, 0, 1, 1);
  DrawSectionView(g);

  TDrawingTable data = BeginDrawingTable(21, 180, 3, {18, 4, 9}, {GearTypeText(g)});
  Row(data, "Verzahnungsqualität"_cp437, "", "  " + ToleranceText[g].str());
  Row(data, "Normalmodul", "mn", R(6, 3, GearPairInput.mn));
  Row(data, "Zähnezahl"_cp437, "z", IntStrR(GearInput.z[g], 9));
  Row(data, "Eingriffswinkel", "alpha", R(6, 3, GearPairInput.alpha_n) + deg);
  // The tool's dedendum is the gear's addendum, and the other way round.
  Row(data, "Kopfhöhe"_cp437, "ha", R(2, 3, GearInput.hfP0_mn[g]) + " * m");
  Row(data, "Fußhöhe"_cp437, "hf", R(2, 3, GearInput.haP0_mn[g]) + " * m");
  Row(data, "Schrägungswinkel"_cp437, "ß"_cp437, R(6, 3, GearPairInput.beta) + deg);
  Row(data, "Flankenrichtung", "", FlankDirectionText(g));
  // Diameters go out as magnitudes from here on, because those of an internal gear carry a minus
  // sign.
  Row(data, "Teilkreisdurchmesser", "d", R(6, 3, std::fabs(r.d[g])));
  Row(data, "Kopfkreisdurchmesser", "da", R(6, 3, std::fabs(GearInput.da[g])));
  // Root diameter with its deviation at the smallest premachining shift. External, 90 against 89.7
  // gives -0.3 and prints its own minus sign; internal, -110 against -110.3 also gives -0.3, which
  // s turns into 0.3, and the plus sign has to be written out.
  Row(data, "Fußkreisdurchmesser"_cp437, "df",
      A3(r.df[g]) + (internal ? " +" : " ") + R(1, 3, s * (r.df_xeminq[g] - r.df[g])));
  Row(data, "Grundkreisdurchmesser", "db", R(6, 3, std::fabs(r.db[g])));
  Row(data, "Akt.Fußnutzkreisd.Kopf"_cp437, "dNa", R(6, 3, std::fabs(r.dNa[g])));
  Row(data, "Fußnutzkreisdurchmesser"_cp437, "dNf", R(6, 3, std::fabs(r.dNf[g])));
  // Multiplying by s reverses the stored sign for an internal gear, so x = -0.25 prints as 0.25;
  // the other two data tables print x as stored.
  Row(data, "Profilverschiebungsfaktor", "x", R(5, 4, s * GearInput.x[g]));
  // Mean generating shift with its tolerance: half the range either way.
  Row(data, "Erzeug.prof.versch.f.", "xe",
      R(1, 3, s * (r.xemax[g] + r.xemin[g]) / 2) + "+/-" +
          R(1, 3, std::fabs(r.xemax[g] - r.xemin[g]) / 2));
  Row(data, "Normallückenweite"_cp437, "en", R(6, 3, r.en[g]));
  Row(data, "Normalzahndicke", "sn", R(6, 3, r.snTheor[g]));
  Row(data, "Achsabstand", "a", R(6, 3, std::fabs(GearPairInput.a)));
  Row(data, "Nr Gegenrad", "", ProjectTexts.DrawingNo[m].str());
  Row(data, "Zähnezahl Gegenrad"_cp437, "z", IntStrR(GearInput.z[m], 9));

  // An internal gear's largest test dimension belongs to its smallest shift.
  const auto hi = [&](long double at_max, long double at_min) {
    // With -80.10 at xemax and -80.25 at xemin, hi returns 80.25 and lo returns 80.10. Taking the
    // magnitudes without this choice would print the smaller number as the maximum.
    return A3(internal ? at_min : at_max);
  };
  const auto lo = [&](long double at_max, long double at_min) {
    return A3(internal ? at_max : at_min);
  };
  const std::string dm = A3(GearInput.Dm[g]), k = A3(GearInput.k[g]);
  // The sheet gives the ball and span dimensions only; roller dimensions are left to the separate
  // tables.
  TDrawingTable test = BeginDrawingTable(109, 180, 3, {16, 6, 6, 6},
                                         {"Prüfmaße"_cp437, "", "vorb.", "fertig"});
  Row(test, "Kugeldurchmesser", "DM", dm, dm);
  Row(test, "Diam.Zweikugelmaß"_cp437, "MdK nom.", "", FmtRealD(4, std::fabs(td.MdK[g])));
  Row(test, "Diam.Zweikugelmaß"_cp437, "MdK max.", hi(td.MdK_xemaxq[g], td.MdK_xeminq[g]),
      hi(td.MdK_xemax[g], td.MdK_xemin[g]));
  Row(test, "Diam.Zweikugelmaß"_cp437, "MdK min.", lo(td.MdK_xemaxq[g], td.MdK_xeminq[g]),
      lo(td.MdK_xemax[g], td.MdK_xemin[g]));
  Row(test, "Meßzähnezahl"_cp437, "k", k, k);
  Row(test, "Zahnweite", "W theor.", "", FmtRealD(4, std::fabs(td.W[g])));
  Row(test, "Zahnweite", "W max.", hi(td.W_xemaxq[g], td.W_xeminq[g]),
      hi(td.W_xemax[g], td.W_xemin[g]));
  Row(test, "Zahnweite", "W min.", lo(td.W_xemaxq[g], td.W_xeminq[g]),
      lo(td.W_xemax[g], td.W_xemin[g]));

  // Stands below the test dimensions in the same column. Their table starts at 180 and this one at
  // 123, so it has 57 units of height, and further rows there may require moving this one.
  TDrawingTable tol =
      BeginDrawingTable(109, 123, 3, {22, 6, 6}, {"Verzahnungstoleranzen nach DIN 3961"});
  // A selection from the rows of DrawToleranceTable in an order of its own. The texts are kept
  // separately, so a changed name or symbol has to be entered in both places.
  const struct {
    std::string_view name, symbol;
    long double value;
  } rows[] = {
      {"Zweiflanken-Wälzabweichung"_cp437, "Fi``", r.Fi2[g]},
      {"Zweiflanken-Wälzsprung"_cp437, "fi``", r.fi2[g]},
      {"Profil-Formabweichung", "ff", r.ff[g]},
      {"Profil-Winkelabweichung", "fHalpha", r.fHalpha[g]},
      {"Profil-Gesamtabweichung", "Ff", r.Ff[g]},
      {"Flankenlinien-Formabweichung", "fßf"_cp437, r.fbetaf[g]},
      {"Flankenlinien-Winkelabweich", "fHß"_cp437, r.fHbeta[g]},
      {"Flankenlinien-Gesamtabweich", "Fß"_cp437, r.Fbeta[g]},
      {"Teilungs-Einzelabweichung", "fp", r.fp[g]},
      {"Teilungssprung", "fu", r.fu[g]},
      {"Teilungs-Gesamtabweichung", "Fp", r.Fp[g]},
      {"Rundlaufabweichung", "Fr", r.Fr[g]},
  };
  // The division by 1000 brings the deviations to the unit of the sheet's lengths: a stored 12
  // becomes 0.012, which is why three decimals are needed here.
  for (const auto& row : rows) Row(tol, row.name, row.symbol, R(1, 3, row.value / 1000));
}
