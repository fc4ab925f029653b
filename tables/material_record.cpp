#include "tables/material_record.h"

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "calc/gear_data.h"

namespace {

bool Refuse(std::int32_t rec_no, const std::string& why) {
  ShowErrorBox(std::string("Werkstoffdatenbank, Datensatz ") + IntStr(rec_no) + ": " + why);
  RunFlags.AbortFlag = 1;
  return false;
}

}  // namespace

bool ReadMaterialRecord(int field_count, const std::function<std::string(int)>& field_text,
                        std::int32_t rec_no, MaterialRecord& out) {
  if (field_count < 11)
    return Refuse(rec_no, IntStr(field_count) + " Felder, mindestens 11 erwartet.");
  // The padding of a text field is no part of the text.
  auto text = [&](int n, std::size_t capacity) {
    return n <= field_count ? TrimRightBlanks(field_text(n)).substr(0, capacity) : std::string();
  };
  auto integer = [&](int n) { return StrToIntOrZero(TrimBlanks(field_text(n))); };
  auto real = [&](int n) { return static_cast<double>(StrToRealOrZero(field_text(n))); };
  MaterialRecord r;
  r.Name = text(1, 12);
  r.Type = integer(2);
  r.TypeText = text(3, 25);
  r.HeatTreatment = integer(4);
  r.HeatText = text(5, 20);
  r.HB = integer(6);
  r.SigmaHlim = integer(7);
  r.SigmaFE = integer(8);
  r.E = integer(9);
  r.nu = real(10);
  r.rho = real(11);
  r.MaterialNo = text(12, 9);
  r.Standard = text(13, 12);
  r.Remark = text(14, 60);
  // The type selects the life lines and the heat treatment its name: out of range they
  // would index past their tables.
  if (r.Type < 1 || r.Type > 8)
    return Refuse(rec_no, "Werkstofftyp " + IntStr(r.Type) + std::string(" ungültig (1..8)."_cp437));
  if (r.HeatTreatment < 0 || r.HeatTreatment > 7)
    return Refuse(rec_no, std::string("Wärmebehandlung "_cp437) + IntStr(r.HeatTreatment) +
                              std::string(" ungültig (0..7)."_cp437));
  out = r;
  return true;
}

void TakeMaterial(int gear, const MaterialRecord& r, std::uint16_t rec_no) {
  MaterialRecNo[gear] = rec_no;
  MaterialData.MaterialType[gear] = static_cast<std::uint16_t>(r.Type);
  MaterialData.HeatTreatment[gear] = static_cast<std::uint16_t>(r.HeatTreatment);
  MaterialData.MaterialName[gear] = r.Name;
  MaterialData.SigmaHlim[gear] = r.SigmaHlim;
  MaterialData.SigmaFE[gear] = r.SigmaFE;
  MaterialData.HB[gear] = r.HB;
  MaterialData.E[gear] = r.E;
  MaterialData.nu[gear] = r.nu;
  MaterialData.rho[gear] = r.rho;
}
