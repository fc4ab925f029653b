/*
 * Turns field values into text, numbers, booleans and dates and back, holding no value itself.
 * Typed getters and setters pass a local buffer in the field's native form through GetData and
 * SetData to the attached dataset, which does the reading and writing. A blank value comes back as
 * false from GetData, and clearing a field means handing the dataset a null pointer. Conversions a
 * field class does not override end in TypeError, while unreadable text or an out-of-range number
 * raises EConvertError before anything is written.
 */
#include "dbase-dataset/fields.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/codepage.h"
#include "dbase-dataset/dataset_error.h"
#include "dbase/engine_config.h"
#include "dbase/engine_str.h"
#include "dbase/tzcalendar.h"

namespace tzds {

// Gives the shortest text that reads back as the same double, which fits well within 64
// characters. The result may use exponent form: 0.5 gives "0,5" with a comma as mark, 100000 gives
// "1e+05".
std::string FormatFloatText(double v, char decimal_mark) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (decimal_mark != '.')
    for (char& c : s)
      if (c == '.') c = decimal_mark;
  return s;
}

// A point is accepted beside the given mark, since only the mark is replaced. With a comma as
// mark, "1.234,5" becomes "1.234.5", parsing stops at the second point and the answer is false. v
// may already have been changed then, so use it only after true.
bool ParseFloatText(std::string_view text, char decimal_mark, double& v) {
  std::string s = tz::AllTrim(text);
  for (char& c : s)
    if (c == decimal_mark) c = '.';
  // from_chars takes a minus sign but no leading plus.
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan", which the finiteness test turns away.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

TField::TField(FieldType type, std::string name, int size)
    : type_(type), name_(std::move(name)), size_(size) {}

void TField::SetSize(int size) {
  // Checked before the assignment, so a refused size leaves the old one in place.
  CheckTypeSize(size);
  size_ = size;
}

// These sizes must match the local buffers of the typed accessors, because IsNull allocates its
// scratch space from them.
int TField::DataSize() const {
  switch (type_) {
    case FieldType::String:
      return size_ + 1;
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Date:
      return 8;
    case FieldType::Boolean:
      return 2;
    case FieldType::Memo:
      return 4;
  }
  return 0;
}

bool TField::GetData(void* buffer) const {
  if (dataset_ == nullptr) DatabaseError("Feld '" + name_ + "' hat keine Datenmenge");
  return dataset_->GetFieldData(*this, buffer);
}

bool TField::IsNull() const {
  // The dataset may write a whole native value while answering, so it needs a real buffer even
  // though the value is thrown away.
  std::string scratch(static_cast<std::size_t>(DataSize()), '\0');
  return !GetData(scratch.data());
}

void TField::SetData(const void* buffer) {
  if (dataset_ == nullptr) DatabaseError("Feld '" + name_ + "' hat keine Datenmenge");
  dataset_->SetFieldData(*this, buffer);
}

void TField::Validate(const void* buffer) {
  if (OnValidate) OnValidate(*this, buffer);
}

// Strings may have any size from 0 up; all other types must pass exactly 0.
void TField::CheckTypeSize(int size) const {
  const bool sized = type_ == FieldType::String;
  if ((sized && size < 0) || (!sized && size != 0))
    DatabaseError("Ungültige Feldgröße"_l1);
}

void TField::TypeError(std::string_view wanted) const {
  DatabaseError("Feld '" + DisplayName() + "' kann nicht als " + std::string(wanted) +
                " verwendet werden");
}

// These base versions need no return statement because TypeError never returns.
std::string TField::AsString() const { TypeError("Text"); }
void TField::SetAsString(std::string_view) { TypeError("Text"); }
std::int64_t TField::AsInteger() const { TypeError("Integer"); }
void TField::SetAsInteger(std::int64_t) { TypeError("Integer"); }
double TField::AsFloat() const { TypeError("Float"); }
void TField::SetAsFloat(double) { TypeError("Float"); }
bool TField::AsBoolean() const { TypeError("Boolean"); }
void TField::SetAsBoolean(bool) { TypeError("Boolean"); }

// ---------------------------------------------------------------- string

std::string TStringField::AsString() const {
  std::string buf(static_cast<std::size_t>(Size()) + 1, '\0');
  if (!GetData(buf.data())) return {};
  return std::string(buf.c_str(), ::strnlen(buf.data(), buf.size()));
}

// Text longer than Size is cut without an error, and the zero-filled extra byte keeps the
// terminator: Size 3 with "ABCDE" stores "ABC". Empty text is stored as an empty string, not
// passed on as a clear.
void TStringField::SetAsString(std::string_view text) {
  std::string buf(static_cast<std::size_t>(Size()) + 1, '\0');
  std::memcpy(buf.data(), text.data(), std::min<std::size_t>(text.size(), Size()));
  SetData(buf.data());
}

// A blank field raises here, because its text is empty, whereas a blank integer field reads as 0.
std::int64_t TStringField::AsInteger() const {
  const std::string s = tz::AllTrim(AsString());
  std::int64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    throw EConvertError("'" + s + "' ist kein gültiger Integerwert"_l1.data());
  return v;
}

double TStringField::AsFloat() const {
  const std::string s = AsString();
  double v = 0;
  if (!ParseFloatText(s, tz::DbfEngineConfig.DecimalPoint, v))
    throw EConvertError("'" + s + "' ist kein gültiger Gleitkommawert"_l1.data());
  return v;
}

// Only the first letter counts, in either case; anything else, blank included, is false and does
// not raise.
bool TStringField::AsBoolean() const {
  const std::string s = tz::UpperCaseStr(tz::AllTrim(AsString()));
  return !s.empty() && (s[0] == 'T' || s[0] == 'Y' || s[0] == 'J');
}

// ---------------------------------------------------------------- integer

std::int64_t TIntegerField::AsInteger() const {
  std::int64_t v = 0;
  return GetData(&v) ? v : 0;
}

void TIntegerField::SetAsInteger(std::int64_t v) { SetData(&v); }

std::string TIntegerField::AsString() const {
  std::int64_t v = 0;
  return GetData(&v) ? std::to_string(v) : std::string();
}

void TIntegerField::SetAsString(std::string_view text) {
  const std::string s = tz::AllTrim(text);
  if (s.empty()) {
    Clear();
    return;
  }
  std::int64_t v = 0;
  const auto r = std::from_chars(s.data() + (s[0] == '+'), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size())
    throw EConvertError("'" + s + "' ist kein gültiger Integerwert"_l1.data());
  SetAsInteger(v);
}

void TIntegerField::SetAsFloat(double v) {
  // Reals beyond the 64-bit range are refused, never cast.
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
    throw EConvertError(FormatFloatText(v, '.') + " ist kein gültiger Integerwert"_l1.data());
  // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  SetAsInteger(static_cast<std::int64_t>(std::llround(v)));
}

// ---------------------------------------------------------------- float

double TFloatField::AsFloat() const {
  double v = 0;
  return GetData(&v) ? v : 0.0;
}

void TFloatField::SetAsFloat(double v) {
  if (!std::isfinite(v)) throw EConvertError("Ungültiger Gleitkommawert"_l1.data());
  SetData(&v);
}

std::int64_t TFloatField::AsInteger() const {
  const double v = AsFloat();
  // The limit lies just below 2^63, about 9.223e18, so the rounded value fits in 64 bits.
  if (std::fabs(v) >= 9.2e18)
    throw EConvertError(FormatFloatText(v, '.') + " ist kein gültiger Integerwert"_l1.data());
  return static_cast<std::int64_t>(std::llround(v));
}

std::string TFloatField::AsString() const {
  double v = 0;
  return GetData(&v) ? FormatFloatText(v, tz::DbfEngineConfig.DecimalPoint) : std::string();
}

void TFloatField::SetAsString(std::string_view text) {
  if (tz::AllTrim(text).empty()) {
    Clear();
    return;
  }
  double v = 0;
  if (!ParseFloatText(text, tz::DbfEngineConfig.DecimalPoint, v))
    throw EConvertError("'" + std::string(text) + "' ist kein gültiger Gleitkommawert"_l1.data());
  SetAsFloat(v);
}

// ---------------------------------------------------------------- boolean

std::string TBooleanField::TrueText() const {
  if (DisplayValues.empty()) return "True";
  // Without a semicolon find gives npos and the whole text is the true text; "Ja;Nein" gives "Ja".
  return DisplayValues.substr(0, DisplayValues.find(';'));
}

std::string TBooleanField::FalseText() const {
  if (DisplayValues.empty()) return "False";
  const std::size_t semi = DisplayValues.find(';');
  return semi == std::string::npos ? std::string() : DisplayValues.substr(semi + 1);
}

bool TBooleanField::AsBoolean() const {
  std::uint8_t v[2] = {0, 0};
  return GetData(v) && v[0] != 0;
}

void TBooleanField::SetAsBoolean(bool b) {
  const std::uint8_t v[2] = {static_cast<std::uint8_t>(b ? 1 : 0), 0};
  SetData(v);
}

std::string TBooleanField::AsString() const {
  std::uint8_t v[2] = {0, 0};
  if (!GetData(v)) return {};
  return v[0] ? TrueText() : FalseText();
}

// With "Ja;Nein", typing "n" stores false and "JA" stores true. Input longer than a display text
// cannot match it.
void TBooleanField::SetAsString(std::string_view text) {
  const std::string t = tz::UpperCaseStr(tz::AllTrim(text));
  if (t.empty()) {
    Clear();
    return;
  }
  // A leading part of either text is enough, as typed into a cell.
  auto starts = [&](const std::string& full) {
    const std::string u = tz::UpperCaseStr(full);
    return !u.empty() && u.compare(0, t.size(), t) == 0;
  };
  // False is tried first, so a beginning shared by both texts means false: with "Tag;Tal", "ta"
  // stores false.
  if (starts(FalseText()))
    SetAsBoolean(false);
  else if (starts(TrueText()))
    SetAsBoolean(true);
  else
    throw EConvertError("'" + std::string(text) + "' ist kein gültiger Boolescher Wert"_l1.data());
}

// ---------------------------------------------------------------- date

double TDateField::AsDate() const {
  double v = 0;
  return GetData(&v) ? v : 0.0;
}

void TDateField::SetAsDate(double day_number) { SetData(&day_number); }

std::string TDateField::AsString() const {
  const double v = AsDate();
  // Day number 0 means no date, so a blank field and a stored 0 both show as empty text.
  return v == 0 ? std::string() : tz::DayNumberToDateText(v);
}

void TDateField::SetAsString(std::string_view text) {
  const std::string t = tz::AllTrim(text);
  if (t.empty()) {
    Clear();
    return;
  }
  const double v = tz::DateTextToDayNumber(t);
  // A result of 0 counts as unreadable, since it could not be told from no date once stored.
  if (v == 0) throw EConvertError("'" + t + "' ist kein gültiges Datum"_l1.data());
  SetAsDate(v);
}

// ---------------------------------------------------------------- memo

std::int32_t TMemoField::Reference() const {
  std::int32_t v = 0;
  return GetData(&v) ? v : 0;
}

// Capitals mark a record that has a memo reference. The contents are not read here, and assigning
// text raises through the base class.
std::string TMemoField::AsString() const { return Reference() != 0 ? "(MEMO)" : "(memo)"; }

}  // namespace tzds
