#include "dbase/search.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_io.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_hooks.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/tzdate.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// Locate state, kept between Locate and Continue.
std::string LocateValue;
std::uint8_t LocateField = 0;
bool LocateCaseSensitive = true;
bool LocateExact = false;
bool LocateContained = false;

constexpr std::size_t kSearchBlock = 65520;

std::int64_t RecordStart(const WorkArea& a, std::int32_t r) {
  return a.HeaderLength + (static_cast<std::int64_t>(r) - 1) * a.RecordLength;
}

void LocateFrom(std::int32_t start, std::uint8_t field);

}  // namespace

void ClearLocateState() {
  LocateValue.clear();
  LocateField = 0;
}

void Search(std::string_view text_in, std::uint8_t& field, bool from_start) {
  if (RTrim(text_in).empty()) return;
  if (AreaNotOpen("Search")) return;
  WorkArea& a = *Current();
  if (!SettleTable(a)) return;
  const std::string text = UpperCaseStr(RTrim(text_in), TableCodePage(a));
  const std::uint8_t wanted = field > a.FieldCount ? 0 : field;
  field = 0;
  const std::int32_t start_record = a.CurrentRecord;
  const std::int32_t count = RecCount();
  const std::int32_t first = from_start ? 1 : std::max(start_record + 1, 1);
  const std::size_t rl = a.RecordLength;
  const std::size_t per_block = std::max<std::size_t>(1, kSearchBlock / rl);
  std::vector<std::uint8_t> block;
  for (std::int32_t r0 = first; r0 <= count;) {
    const std::int32_t n =
        static_cast<std::int32_t>(std::min<std::int64_t>(per_block, count - r0 + 1LL));
    block.resize(rl * n);
    std::size_t got = 0;
    ReadAll(a.TableFile, block.data(), block.size(), RecordStart(a, r0), &got);
    const std::int32_t whole = static_cast<std::int32_t>(got / rl);
    if (a.TransformOn && a.ReadTransform)
      for (std::int32_t i = 0; i < whole; ++i) a.ReadTransform(block.data() + i * rl + 1, rl - 1);
    const std::string up =
        UpperCaseStr(std::string_view(reinterpret_cast<const char*>(block.data()), whole * rl),
                     TableCodePage(a));
    for (std::size_t h = up.find(text); h != std::string::npos;
         h = up.find(text, h + text.size())) {
      const std::int32_t record = r0 + static_cast<std::int32_t>(h / rl);
      const std::size_t p = h % rl;
      int f = 1;
      for (int i = 0; i < a.FieldCount; ++i)
        if (a.Fields[i].Offset <= p) f = i + 1;
      const FieldEntry& fe = a.Fields[f - 1];
      if (p + text.size() > static_cast<std::size_t>(fe.Offset) + fe.Length) continue;
      if (fe.Type == 'M' || (wanted != 0 && wanted != f) || record > RecCount()) continue;
      GO(record);
      if (DbfEngineConfig.LastErrorCode != 0) return;
      if (!RecordPassesFilter()) continue;
      field = static_cast<std::uint8_t>(f);
      return;
    }
    if (whole < n) break;
    r0 += n;
  }
  if (start_record >= 1 && RecCount() >= start_record) GO(start_record);
}

std::string Peek(std::uint8_t field, std::int32_t record) {
  if (AreaNotOpen("Peek")) return {};
  const WorkArea& a = *Current();
  if (!SettleTable(*Current())) return {};
  if (record < 1 || field > a.FieldCount || record > a.RecordCount) return {};
  IdleHook();
  const std::size_t offset = field == 0 ? 0 : a.Fields[field - 1].Offset;
  const std::size_t length = field == 0 ? 1 : a.Fields[field - 1].Length;
  std::string s(length, '\0');
  std::size_t got = 0;
  ReadAll(a.TableFile, s.data(), length, RecordStart(a, record) + offset, &got);
  s.resize(got);
  return s;
}

void Poke(std::string_view text, std::uint8_t field, std::int32_t record) {
  if (AreaNotOpen("Poke")) return;
  WorkArea& a = *Current();
  const std::string tag = ("[Poke(" + std::string(text) + "," + std::to_string(field) + "," +
                           std::to_string(record) + ")]")
                              .substr(0, 100);
  if (DbfEngineConfig.LockingEnabled && !a.Exclusive && a.LockState != 1 &&
      (a.LockState == 2 || !IsLocked(record))) {
    EngineError(1200, "Datensatz nicht gesperrt " + tag);
    return;
  }
  if (record < 1 || field > a.FieldCount || record > a.RecordCount) return;
  if (!SettleTable(a)) return;
  IdleHook();
  const std::size_t offset = field == 0 ? 0 : a.Fields[field - 1].Offset;
  const std::size_t length = field == 0
                                 ? std::min<std::size_t>(text.size(), 1)
                                 : std::min<std::size_t>(text.size(), a.Fields[field - 1].Length);
  const std::uint16_t rc =
      WriteAll(a.TableFile, text.data(), length, RecordStart(a, record) + offset);
  DbfEngineConfig.LastErrorCode = rc;
  if (rc != 0) EngineError(101, "Datei:  " + a.FileName + " " + tag);
}

std::string FieldFileText(std::uint8_t field, std::int32_t record) { return Peek(field, record); }

bool MemoContains(std::string_view reference, std::string_view value) {
  if (!MemoHooks.AssignMemo) {
    EngineError(220, "MEMO unit not linked in [Count/Sum/Continue]");
    return false;
  }
  const std::int64_t block = StrToIntClean(reference);
  if (block <= 0 || block > INT32_MAX) return false;
  MemoTextReader reader;
  if (!MemoHooks.AssignMemo(static_cast<std::int32_t>(block), reader)) return false;
  bool found = false;
  std::string line;
  while (!found && reader.ReadLine && reader.ReadLine(line)) {
    if (!LocateCaseSensitive) line = UpperCaseStr(line, CurrentCodePage());
    found = line.find(value) != std::string::npos;
  }
  if (reader.Close) reader.Close();
  return found;
}

namespace {

void LocateFrom(std::int32_t start, std::uint8_t field) {
  WorkArea& a = *Current();
  if (start == 1) {
    if (!LocateExact) LocateValue = RTrim(LocateValue);
    if (!LocateCaseSensitive) LocateValue = UpperCaseStr(LocateValue, TableCodePage(a));
    LocateField = field;
  }
  const FieldEntry& f = a.Fields[field - 1];
  const std::int32_t count = RecCount();
  for (std::int32_t r = start; r <= count; ++r) {
    std::string stored = FieldFileText(field, r);
    bool match;
    if (f.Type == 'M') {
      match = MemoContains(stored, LocateValue);
      if (DbfEngineConfig.LastErrorCode != 0 && !MemoHooks.AssignMemo) return;
    } else {
      if (!LocateExact && !LocateContained) stored = stored.substr(0, LocateValue.size());
      if (!LocateCaseSensitive) stored = UpperCaseStr(stored, TableCodePage(a));
      match =
          LocateContained ? stored.find(LocateValue) != std::string::npos : stored == LocateValue;
    }
    if (match) {
      GO(r);
      return;
    }
  }
  GoBottom();
  if (RecCount() > 0) SKIP(1);
  LocateField = 0;
}

std::string ValueText(const LocateValueType& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* d = std::get_if<double>(&v)) return FormatFixed(*d, 6);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  return std::get<bool>(v) ? "T" : "F";
}

double ValueNumber(const LocateValueType& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return StrToFloatClean(std::get<std::string>(v));
}

}  // namespace

bool Locate(std::string_view field_in, const LocateValueType& value, bool no_case, bool exact) {
  std::string spec = AllTrim(field_in);
  const std::size_t blank = spec.find(' ');
  if (blank != std::string::npos) spec.resize(blank);
  if (spec.empty()) return false;
  if (no_case) spec += " NOCASE";
  if (exact) spec += " EXACT";
  LocateValue.clear();
  if (AreaNotOpen("Locate/Count/Sum")) return false;
  spec = UpperCaseStr(AllTrim(spec));
  if (spec.empty()) {
    EngineError(220, "No field name specified [Locate/Count/Sum]");
    return false;
  }
  LocateCaseSensitive = !StripOption(" NOCASE", spec);
  LocateExact = StripOption(" EXACT", spec);
  LocateContained = StripOption(" CONTAINED", spec);
  const std::uint8_t field = FieldNo(spec);
  if (field == 0) {
    EngineError(220, "Unrecognized field name [Locate/Count/Sum(" + spec + ")]");
    return false;
  }
  const FieldEntry& f = Current()->Fields[field - 1];
  switch (f.Type) {
    case 'L':
      LocateValue = IIfStr(ValueNumber(value) != 0, "T", "F");
      break;
    case 'D':
      LocateValue = DTOS(ValueText(value));
      break;
    case 'N':
    case 'F': {
      const double d = ValueNumber(value);
      if (f.Decimals == 0) {
        const double t = std::trunc(d);
        LocateValue = IntToStrWidth(
            std::isfinite(t) && std::fabs(t) < 9e18 ? static_cast<std::int64_t>(t) : 0, f.Length);
      } else {
        // The stored text always carries '.', whatever the display's decimal mark.
        const char dp = DbfEngineConfig.DecimalPoint;
        DbfEngineConfig.DecimalPoint = '.';
        LocateValue = FloatToText(d, f.Length, f.Decimals);
        DbfEngineConfig.DecimalPoint = dp;
      }
      break;
    }
    default:
      LocateValue = ValueText(value);
  }
  LocateFrom(1, field);
  while (!dEOF() && !RecordPassesFilter()) Continue();
  return !dEOF();
}

void Continue() {
  if (LocateField == 0) {
    EngineError(220, "Call to CONTINUE not preceeded by call to LOCATE. [Continue]");
    return;
  }
  if (AreaNotOpen("Continue")) return;
  LocateFrom(RecNo() + 1, LocateField);
}

bool LocateMulti(std::string_view fields, const std::vector<LocateValueType>& values, bool no_case,
                 bool exact, bool move) {
  WorkArea* a = Current();
  if (a == nullptr)
    return Locate(fields, values.empty() ? LocateValueType{} : values[0], no_case, exact);
  const std::int32_t remembered = a->CurrentRecord;
  std::function<void()> relation = std::move(a->RelationProc);
  a->RelationProc = nullptr;
  bool found = false;
  if (fields.find(';') == std::string_view::npos) {
    found = Locate(fields, values.empty() ? LocateValueType{} : values[0], no_case, exact);
  } else {
    std::vector<std::string> names;
    std::size_t from = 0;
    while (true) {
      const std::size_t semi = fields.find(';', from);
      names.emplace_back(fields.substr(from, semi == std::string_view::npos ? semi : semi - from));
      if (semi == std::string_view::npos) break;
      from = semi + 1;
    }
    for (std::size_t i = 0; i < names.size() && !found; ++i)
      found = Locate(names[i], i < values.size() ? values[i] : LocateValueType{}, no_case, exact);
  }
  if (!(move && found)) GoIfValid(remembered);
  if (WorkArea* b = Current()) b->RelationProc = std::move(relation);
  return found;
}

}  // namespace tz
