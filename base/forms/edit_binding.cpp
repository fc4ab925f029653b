#include "base/forms/edit_binding.h"

#include <QLineEdit>

#include "base/forms/latin1.h"
#include "base/numfmt.h"

EditBinding RealEdit(QLineEdit* edit, long double& value, RealFormat format) {
  if (format == nullptr) format = FmtReal;
  return {edit, [&value, format] { return L1(format(value)); },
          [&value](const QString& text) { value = StrToRealOrZero(L1Bytes(text)); }};
}

EditBinding IntEdit(QLineEdit* edit, std::int32_t& value) {
  return {edit, [&value] { return L1(IntStr(value)); },
          [&value](const QString& text) { value = StrToIntOrZero(L1Bytes(text)); }};
}

void FillEdits(std::span<const EditBinding> table) {
  for (const EditBinding& b : table) b.edit->setText(b.show());
}

void StoreEdits(std::span<const EditBinding> table) {
  for (const EditBinding& b : table) b.store(b.edit->text());
}
