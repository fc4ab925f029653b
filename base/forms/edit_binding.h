// A form's edits and the data they show, as one table that both filling the form and storing
// it back walk: a field cannot be filled from one datum and stored into another, and the
// number formats stand beside their fields once.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/forms/latin1.h"
#include "base/numfmt.h"

class QLineEdit;

struct EditBinding {
  QLineEdit* edit = nullptr;
  std::function<QString()> show;               // the datum as the edit shows it
  std::function<void(const QString&)> store;  // the typed text back into the datum
};

using RealFormat = std::string (*)(long double);

// A real shown by `format`; unreadable text stores 0.
template <typename T>
EditBinding RealEdit(QLineEdit* edit, T& value, RealFormat format = FmtReal) {
  return {edit, [&value, format] { return L1(format(static_cast<long double>(value))); },
          [&value](const QString& text) {
            value = static_cast<T>(StrToRealOrZero(L1Bytes(text)));
          }};
}

// A whole number; unreadable text stores 0.
template <typename T>
EditBinding IntEdit(QLineEdit* edit, T& value) {
  return {edit, [&value] { return QString::number(static_cast<long long>(value)); },
          [&value](const QString& text) { value = static_cast<T>(StrToIntOrZero(L1Bytes(text))); }};
}

// A Latin-1 text as it stands (std::string or ShortString).
template <typename S>
EditBinding TextEdit(QLineEdit* edit, S& text) {
  return {edit, [&text] { return L1(std::string_view(text)); },
          [&text](const QString& typed) { text = L1Bytes(typed); }};
}

// A file or directory name, which the file system holds in UTF-8 (std::string or
// ShortString).
template <typename S>
EditBinding NameEdit(QLineEdit* edit, S& name) {
  return {edit, [&name] { return Utf8(std::string_view(name)); },
          [&name](const QString& typed) { name = Utf8Bytes(typed); }};
}

// An edit remembers the text it was given for its datum. A text typed into it since, or
// one that differs from it (put there by a proposal button), was edited and is the only
// kind stored back, so looking at a form or moving through its fields changes no datum.
void ShowDatum(QLineEdit* edit, const QString& text);
// The edit's current text becomes the one its datum shows (the datum has taken it).
void MarkShown(QLineEdit* edit);
// True when the text was typed into or differs from the one last given for the datum, or
// none was given.
bool TextEdited(const QLineEdit* edit);

// Every edit shows its datum.
void FillEdits(std::span<const EditBinding> table);
// Every edited text goes back into its datum; the others leave their datum as it is.
void StoreEdits(std::span<const EditBinding> table);
