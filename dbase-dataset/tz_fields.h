// The engine's own field classes for dates and numbers, the conversion of date texts in
// the engine's date format, and the start-up adoption of the program's date and number
// settings.
#pragma once

#include <string>
#include <string_view>

#include "dbase-dataset/fields.h"

namespace tzds {

// A date field whose texts follow the engine's date format; typing the empty-date text
// clears it.
class TTzDateField : public TDateField {
 public:
  using TDateField::TDateField;
  std::string GetText(bool display) const override;
  void SetText(std::string_view text) override;
};

// Number fields that accept the sizes 0 to 20 (the table's field width).
class TTzFloatField : public TFloatField {
 public:
  using TFloatField::TFloatField;
  void CheckTypeSize(int size) const override;
};

class TTzIntegerField : public TIntegerField {
 public:
  using TIntegerField::TIntegerField;
  void CheckTypeSize(int size) const override;
};

// A date text of the engine's format into a day number (0: no date). Strict: a text that
// is not a date of the format raises EConvertError unless the program's date reading
// accepts it; not strict: such a text gives 0.
double TextToDate(std::string_view text, bool strict);

// The program's date and number settings (never the C or toolkit locale).
struct SystemDateSettings {
  std::string ShortDateFormat = "dd.MM.yyyy";
  char DateSeparator = '.';
  char DecimalSeparator = '.';
  char ThousandsSeparator = ',';
};
SystemDateSettings& SystemSettings();

// Takes the date format code, the century switch and the number marks from the settings.
void ApplySystemDateFormat();

}  // namespace tzds
