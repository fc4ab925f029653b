#include "base/forms/control_binding.h"

#include <QLineEdit>
#include <QTableWidget>
#include <utility>

ControlBinding Bound(EditBinding edit) {
  QLineEdit* e = edit.edit;
  return {[e, show = std::move(edit.show)] { ShowDatum(e, show()); },
          [e, store = std::move(edit.store)] {
            if (TextEdited(e)) store(e->text());
          }};
}

QTableWidgetItem* GridCell(QTableWidget* grid, int row, int column) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  return item;
}

void SetGridCellText(QTableWidget* grid, int row, int column, const QString& text) {
  GridCell(grid, row, column)->setText(text);
}

QString GridCellText(QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

void ShowControls(std::span<const ControlBinding> table) {
  for (const ControlBinding& b : table) b.show();
}

void StoreControls(std::span<const ControlBinding> table) {
  for (const ControlBinding& b : table) b.store();
}
