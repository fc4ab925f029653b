// A form's edits and the data they show, as one table that both filling the form and storing
// it back walk: a field cannot be filled from one datum and stored into another, and the
// number formats stand beside their fields once.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class QLineEdit;

struct EditBinding {
  QLineEdit* edit = nullptr;
  std::function<QString()> show;               // the datum as the edit shows it
  std::function<void(const QString&)> store;  // the typed text back into the datum
};

using RealFormat = std::string (*)(long double);

// A real shown by `format` (FmtReal when none is given); unreadable text stores 0.
EditBinding RealEdit(QLineEdit* edit, long double& value, RealFormat format = nullptr);
// A whole number; unreadable text stores 0.
EditBinding IntEdit(QLineEdit* edit, std::int32_t& value);

void FillEdits(std::span<const EditBinding> table);
void StoreEdits(std::span<const EditBinding> table);
