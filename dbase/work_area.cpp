#include "dbase/work_area.h"

#include <algorithm>
#include <cstring>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_str.h"
#include "dbase/typed_record.h"

namespace tz {

void SelectFirstArea() { CurrentArea = 1; }

CodePage CurrentCodePage() {
  const WorkArea* a = Current();
  return a == nullptr ? CodePage::Cp437 : TableCodePage(*a);
}

bool AreaNotOpen(std::string_view routine) {
  if (Current() != nullptr) return false;
  EngineError(215, std::string("Keine Datenbank (bzw.kein Arbeitsbereich) geöffnet. ["_l1) +
                       std::string(routine) + "]  WorkArea = " + std::to_string(CurrentArea));
  return true;
}

void Select(int n) {
  DbfEngineConfig.LastErrorCode = 0;
  if (n >= 1 && n <= kSelectableAreas) {
    CurrentArea = static_cast<std::uint8_t>(n);
  } else if (n == 0) {
    for (int i = 1; i <= kSelectableAreas; ++i) {
      if (!WorkAreas[i]) {
        CurrentArea = static_cast<std::uint8_t>(i);
        return;
      }
    }
    EngineError(220, "Kein Arbeitsbereich frei [Select(0)]");
  } else {
    EngineError(220,
                std::string("Ungültiger Arbeitsbereich = [Select("_l1) + std::to_string(n) + ")]");
  }
}

std::uint8_t GetCurrentArea() { return CurrentArea; }

std::string CurrentDbfName() {
  const WorkArea* a = Current();
  return a ? a->FileName : std::string();
}

std::uint8_t FieldCount() {
  if (AreaNotOpen("FieldCount()")) return 0;
  return Current()->FieldCount;
}

namespace {

// The field entry n of the current area, or nullptr after reporting.
const FieldEntry* FieldOrReport(int n, const char* routine) {
  if (AreaNotOpen(std::string(routine) + ")")) return nullptr;
  const WorkArea& a = *Current();
  if (n < 1 || n > a.FieldCount) {
    EngineError(220, std::string("Ungültige Feldnr. ["_l1) + routine + std::to_string(n) + ")]");
    return nullptr;
  }
  return &a.Fields[n - 1];
}

}  // namespace

char FieldType(int n) {
  const FieldEntry* f = FieldOrReport(n, "FieldType(");
  return f ? f->Type : ' ';
}

std::uint8_t FieldLen(int n) {
  const FieldEntry* f = FieldOrReport(n, "FieldLen(");
  return f ? f->Length : 0;
}

std::uint8_t FieldDec(int n) {
  const FieldEntry* f = FieldOrReport(n, "FieldDec(");
  return f ? f->Decimals : 0;
}

std::string Field(int n) {
  const FieldEntry* f = FieldOrReport(n, "Field(");
  return f ? f->Name : std::string();
}

std::uint8_t FieldNo(std::string_view name) {
  if (AreaNotOpen("FieldNo()")) return 0;
  const std::string wanted = UpperCaseStr(RTrim(name.substr(0, 10)));
  const WorkArea& a = *Current();
  for (int i = 0; i < a.FieldCount; ++i)
    if (a.Fields[i].Name == wanted) return static_cast<std::uint8_t>(i + 1);
  return 0;
}

std::uint8_t* FieldAddress(int n) {
  if (AreaNotOpen("FieldAddress()")) return nullptr;
  WorkArea& a = *Current();
  if (n < 0 || n > a.FieldCount) {
    EngineError(220, std::string("Ungültige Feldnr. [FieldAddress("_l1) + std::to_string(n) + ")]");
    return nullptr;
  }
  return a.TypedRecord + SlotOffset(a.Fields, n);
}

std::string SField(int n) {
  WorkArea* a = Current();
  if (a == nullptr || n < 1 || n > a->FieldCount || a->TypedRecord == nullptr) return {};
  const FieldEntry& f = a->Fields[n - 1];
  const std::uint8_t* slot = a->TypedRecord + SlotOffset(a->Fields, n);
  switch (f.Type) {
    case 'C':
    case 'D':
      return std::string(reinterpret_cast<const char*>(slot + 1),
                         std::min<std::size_t>(slot[0], SlotSize(f) - 1));
    case 'L':
      return std::string(
          1, slot[0] ? DbfEngineConfig.LogicalTrueChar : DbfEngineConfig.LogicalFalseChar);
    case 'N':
    case 'F':
      if (f.Decimals > 0) {
        double d;
        std::memcpy(&d, slot, 8);
        return FloatToText(d, f.Length, f.Decimals);
      } else {
        std::int64_t v;
        std::memcpy(&v, slot, 8);
        return IntToStrWidth(v, std::min<int>(f.Length, 24));
      }
    case 'M': {
      std::int32_t v;
      std::memcpy(&v, slot, 4);
      return v == 0 ? "none" : v > 0 ? "MEMO" : "BLOB";
    }
    default:
      return {};
  }
}

void RecordToBuffer() {
  WorkArea* a = Current();
  if (a == nullptr || a->IsVirtual || a->TypedRecord == nullptr) return;
  CopyRecordToBuffer(*a, a->TypedRecord);
}

bool BufferToRecord(bool keep_unchanged) {
  WorkArea* a = Current();
  if (a == nullptr || a->IsVirtual || a->TypedRecord == nullptr) return true;
  return CopyBufferToRecord(*a, a->TypedRecord, keep_unchanged);
}

void ClearRecord() {
  if (AreaNotOpen("ClearRecord")) return;
  WorkArea& a = *Current();
  std::fill(a.RecordBuffer.begin(), a.RecordBuffer.end(), ' ');
  RecordToBuffer();
}

}  // namespace tz
