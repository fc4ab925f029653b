/*
 * Converts date texts to day numbers and back to what date fields show, widens the sizes the
 * number fields accept, and copies the program's date and number settings into the engine
 * configuration. The date format set there steers the conversion, so a changed setting takes
 * effect only after it is applied again. Day number 0 stands for no date throughout.
 */
#include "dbase-dataset/tz_fields.h"

#include "base/codepage.h"
#include "dbase-dataset/dataset_error.h"
#include "dbase/engine_config.h"
#include "dbase/engine_str.h"
#include "dbase/typed_record.h"
#include "dbase/tzcalendar.h"
#include "dbase/tzdate.h"
#include "dbase/tzutil.h"

namespace tzds {

namespace {

bool IsEngineDateText(std::string_view text) {
  std::string t(text);
  return tz::IsValidDate(t);
}

[[noreturn]] void NotADate(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' ist kein gültiges Datum"_l1.data());
}

}  // namespace

double TextToDate(std::string_view text, bool strict) {
  std::string t = tz::LTrim(text).substr(0, 10);
  if (IsEngineDateText(t)) {
    const std::string empty = tz::EmptyDateMask(tz::DbfEngineConfig.DateFormat);
    // The empty mask gives 0 even in strict mode, before any century is added.
    if (tz::AllTrim(t) == tz::AllTrim(empty)) return 0;
    // A two-digit year takes its century from the engine's window. The year is told by its
    // own digits, not by the text's length: "1.2.2030" already has its century.
    const bool year_first = tz::DbfEngineConfig.DateFormat == 1;
    // With format 5, "1.2.30" is cut at the last dot; if the window answers "20" for "30", the
    // text becomes "1.2.2030".
    const std::size_t cut = year_first ? t.find_first_of("./-") : t.find_last_of("./-");
    if (cut != std::string::npos) {
      const std::string year = tz::AllTrim(year_first ? t.substr(0, cut) : t.substr(cut + 1));
      if (year.size() <= 2) {
        const std::string widened = tz::CenturyDigits(year) + year;
        t = year_first ? widened + t.substr(cut) : t.substr(0, cut + 1) + widened;
        t = t.substr(0, 10);
      }
    }
    const double n = tz::DateTextToDayNumber(t);
    if (n != 0) return n;
    if (strict) NotADate(text);
    return 0;
  }
  // The fallback reads the whole text, not the ten-character cut; a blank text gives 0 without an
  // error.
  if (strict && !tz::AllTrim(text).empty()) {
    // The program's own reading of a date in the format's order (any of / - . between).
    std::string stored;
    if (!tz::TypedDateToStored(text, stored) || stored == "        ") NotADate(text);
    return tz::DtosToDayNumber(stored);
  }
  return 0;
}

std::string TTzDateField::GetText(bool display) const {
  (void)display;
  const std::string s = AsString();
  const std::string head = s.substr(0, 10);
  // A valid date drops whatever follows its ten characters; other text is shown whole.
  return !head.empty() && IsEngineDateText(head) ? head : s;
}

void TTzDateField::SetText(std::string_view text) {
  const std::string t = tz::RTrim(text).substr(0, 10);
  if (t == tz::RTrim(tz::EmptyDateMask(tz::DbfEngineConfig.DateFormat))) {
    Clear();
    return;
  }
  // Raises before the field is touched, so a refused text leaves the old value.
  const double n = TextToDate(text, true);
  if (n == 0)
    Clear();
  else
    SetAsDate(n);
}

void TTzFloatField::CheckTypeSize(int size) const {
  // Other sizes are left to the base class to judge.
  if (size >= 0 && size <= 20) return;
  TFloatField::CheckTypeSize(size);
}

void TTzIntegerField::CheckTypeSize(int size) const {
  if (size >= 0 && size <= 20) return;
  TIntegerField::CheckTypeSize(size);
}

SystemDateSettings& SystemSettings() {
  static SystemDateSettings settings;
  return settings;
}

void ApplySystemDateFormat() {
  const SystemDateSettings& s = SystemSettings();
  tz::DbfEngineConfig.ThousandsSeparator = s.ThousandsSeparator;
  tz::DbfEngineConfig.DecimalPoint = s.DecimalSeparator;
  tz::DbfEngineConfig.CenturyOn =
      tz::UpperCaseAscii(s.ShortDateFormat).find("YYYY") != std::string::npos ? 1 : 0;
  // The default "dd.MM.yyyy" with '.' gives 5; an empty format, or one starting with the month,
  // keeps 0.
  int code = 0;
  const char first = s.ShortDateFormat.empty() ? ' ' : s.ShortDateFormat[0];
  if (first == 'D' || first == 'd')
    code = s.DateSeparator == '-' ? 3 : (s.DateSeparator == '.' ? 5 : 2);
  else if (first == 'Y' || first == 'y')
    code = 1;
  tz::SetDateFormat(code);
}

}  // namespace tzds
