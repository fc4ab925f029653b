#include "base/forms/edit_binding.h"

#include <QLineEdit>

void FillEdits(std::span<const EditBinding> table) {
  for (const EditBinding& b : table) b.edit->setText(b.show());
}

void StoreEdits(std::span<const EditBinding> table) {
  for (const EditBinding& b : table) b.store(b.edit->text());
}
