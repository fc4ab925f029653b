// Every kind of control a form shows a datum in, bound to that datum in one table that both
// filling the form and storing it back walk: a control cannot be filled from one datum and
// stored into another, and a control added to the form is added once. Edits keep the rules
// of their own table (only an edited text is stored); the other controls store what they
// show.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>
#include <QString>
#include <functional>
#include <span>
#include <string_view>

#include "base/forms/edit_binding.h"
#include "base/forms/latin1.h"
#include "base/forms/radio_group.h"
#include "base/numfmt.h"

class QTableWidget;
class QTableWidgetItem;

struct ControlBinding {
  std::function<void()> show;   // the datum into the control
  std::function<void()> store;  // what the control shows back into the datum
};

// An edit of an edit table.
ControlBinding Bound(EditBinding edit);

// A flag as a check box: checked for any value but 0; stores 1 or 0.
template <typename T>
ControlBinding CheckFlag(QCheckBox* box, T& flag) {
  return {[box, &flag] { box->setChecked(flag != 0); },
          [box, &flag] { flag = static_cast<T>(box->isChecked() ? 1 : 0); }};
}

// A setting as item (value - offset) of a radio group; a value without an item checks none,
// and an unchecked group stores nothing.
template <typename T>
ControlBinding RadioItem(QButtonGroup* group, T& value, int offset = 0) {
  return {[group, &value, offset] { ShowItem(group, static_cast<int>(value) - offset); },
          [group, &value, offset] {
            if (group->checkedId() >= 0) value = static_cast<T>(group->checkedId() + offset);
          }};
}

// A whole number in a spin box (which holds it within its range).
template <typename T>
ControlBinding SpinValue(QSpinBox* spin, T& value) {
  return {[spin, &value] { spin->setValue(static_cast<int>(value)); },
          [spin, &value] { value = static_cast<T>(spin->value()); }};
}

// The grid's item at row, column, made when the grid has none there yet.
QTableWidgetItem* GridCell(QTableWidget* grid, int row, int column);
// The text of a grid cell, made when the grid has none there yet.
void SetGridCellText(QTableWidget* grid, int row, int column, const QString& text);
QString GridCellText(QTableWidget* grid, int row, int column);

// A Latin-1 text in a grid cell (std::string or ShortString).
template <typename S>
ControlBinding GridText(QTableWidget* grid, int row, int column, S& text) {
  return {[=, &text] { SetGridCellText(grid, row, column, L1(std::string_view(text))); },
          [=, &text] { text = L1Bytes(GridCellText(grid, row, column)); }};
}

// A whole number in a grid cell; unreadable text stores 0.
template <typename T>
ControlBinding GridInt(QTableWidget* grid, int row, int column, T& value) {
  return {[=, &value] {
            SetGridCellText(grid, row, column, QString::number(static_cast<long long>(value)));
          },
          [=, &value] {
            value = static_cast<T>(StrToIntOrZero(L1Bytes(GridCellText(grid, row, column))));
          }};
}

// Every control shows its datum.
void ShowControls(std::span<const ControlBinding> table);
// Every control's datum takes what it shows (an edit only when it was edited).
void StoreControls(std::span<const ControlBinding> table);
