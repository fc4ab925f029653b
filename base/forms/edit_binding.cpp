#include "base/forms/edit_binding.h"

#include <QLineEdit>
#include <QVariant>

namespace {

constexpr char kShownText[] = "shownDatumText";

}  // namespace

void ShowDatum(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  MarkShown(edit);
}

void MarkShown(QLineEdit* edit) {
  edit->setProperty(kShownText, edit->text());
  edit->setModified(false);
}

// Typed (also the same text again) or set to another text by the form.
bool TextEdited(const QLineEdit* edit) {
  if (edit->isModified()) return true;
  const QVariant shown = edit->property(kShownText);
  return !shown.isValid() || shown.toString() != edit->text();
}

void FillEdits(std::span<const EditBinding> table) {
  for (const EditBinding& b : table) ShowDatum(b.edit, b.show());
}

void StoreEdits(std::span<const EditBinding> table) {
  for (const EditBinding& b : table)
    if (TextEdited(b.edit)) b.store(b.edit->text());
}
