// One record of the material table "vyrwst.dbf", read by position, and how a chosen
// record becomes the material of a gear.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct MaterialRecord {
  std::string Name;         // 1, code page 437, at most 12
  std::int32_t Type = 0;    // 2, material type 1..8
  std::string TypeText;     // 3, at most 25
  std::int32_t HeatTreatment = 0;  // 4, 0..7
  std::string HeatText;     // 5, at most 20
  std::int32_t HB = 0;      // 6
  std::int32_t SigmaHlim = 0;  // 7, N/mm²
  std::int32_t SigmaFE = 0;    // 8, N/mm²
  std::int32_t E = 0;          // 9, N/mm²
  double nu = 0;               // 10
  double rho = 0;              // 11, kg/dm³
  std::string MaterialNo;      // 12, at most 9
  std::string Standard;        // 13, at most 12
  std::string Remark;          // 14, at most 60
};

// Fills r from the field texts 1..field_count of table record rec_no (field_text(n) gives
// the text of field n). Unreadable numbers read as 0. A table of fewer than 11 fields, a
// material type outside 1..8 and a heat treatment outside 0..7 are refused: false, a
// message naming the record, AbortFlag set.
bool ReadMaterialRecord(int field_count, const std::function<std::string(int)>& field_text,
                        std::int32_t rec_no, MaterialRecord& r);

// The record becomes the material of gear (1 or 2), taken from table record rec_no.
void TakeMaterial(int gear, const MaterialRecord& r, std::uint16_t rec_no);
