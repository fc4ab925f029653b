// The table grid of the browse window: a view over the table model with logical fields
// drawn as boxes and toggled by mouse or keyboard, deleted records in their own colours, a
// colour event per row, column titles marked (drawn pressed in) by the right mouse button,
// events for clicks on the corner cell, a switch that keeps cursor keys from appending,
// and the "savedColumns" settings. Colours are 0x00BBGGRR values; the negative values
// ColorHighlight, ColorHighlightText and ColorGrayText name palette roles.
#pragma once

#include <QFont>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbase-dataset/tz_dataset.h"
#include "dbase-dataset/forms/table_model.h"

namespace tzds {

using TColor = std::int32_t;
inline constexpr TColor ColorHighlight = -13;
inline constexpr TColor ColorHighlightText = -14;
inline constexpr TColor ColorGrayText = -3;  // text of a disabled grid
inline constexpr TColor ColorWindow = -5;
inline constexpr TColor ColorWindowText = -8;
inline constexpr TColor ColorBtnFace = -15;
inline constexpr TColor ColorRed = 0x0000FF;
inline constexpr TColor ColorBlack = 0x000000;
inline constexpr TColor ColorDefault = 0x7FFFFFFF;  // "not set": the grid's own
QColor ToQColor(TColor c, const QPalette& palette);

enum class TTzBooleanBox {
  bbCheckBox,
  bbCheckMark,
  bbText,
  bbFillBox,
  bbFillBoxRed,
  bbRButton,
  bbRButtonRed,
  bbDot,
  bbDotRed
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TTzFontSpec {
  std::string Name;  // code page 437; empty: the grid's font
  TColor Color = ColorDefault;
  int Size = 0;  // points; 0: the grid's
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  friend bool operator==(const TTzFontSpec&, const TTzFontSpec&) = default;
};

struct TTzColumnTitle {
  std::string Caption;  // code page 437; empty: the field's name
  TColor Color = ColorDefault;
  TAlignment Alignment = TAlignment::taLeftJustify;
  std::optional<TTzFontSpec> Font;
};

// A grid column; it adds nothing to the class library's column.
struct TTzColumn {
  std::string FieldName;
  TColor Color = ColorDefault;
  int Width = -1;  // -1: the grid's default
  std::optional<TTzFontSpec> Font;
  std::optional<TAlignment> Alignment;
  bool ReadOnly = false;
  TTzColumnTitle Title;
};

// The seven colours of one data row.
struct TTzRowColors {
  TColor Indicator, Cell, CellText, Hilite, HiliteText, Deleted, DeletedText;
};

class TTzGrid;

// Draws the data cells: texts, boxes of logical fields, the row colours.
class TTzGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TTzGridDelegate(TTzGrid& grid);
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

 private:
  TTzGrid& grid_;
};

class TTzGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TTzGrid(QWidget* parent = nullptr);
  ~TTzGrid() override;
  using QAbstractItemView::edit;

  // The dataset (not owned); the grid makes its table model over it.
  void SetDataSet(TTzPrimDataset* ds);
  TTzPrimDataset* DataSet() const { return ds_; }
  TTzTableModel* Model() const { return model_.get(); }

  bool AutoAppend = true;
  TColor Color = ColorWindow;          // cells of columns without a colour
  TColor FontColor = ColorWindowText;  // the grid font's colour
  TColor FixedColor = ColorBtnFace;
  bool ReadOnly = false;
  bool Editing = true;  // the grid's editing option
  TTzBooleanBox BooleanBox() const { return box_; }
  void SetBooleanBox(TTzBooleanBox b);
  bool DepressDisabled() const { return depress_disabled_; }
  void SetDepressDisabled(bool on);
  int FixedColumns = 0;  // stored only

  std::function<void(TTzGrid&)> OnCornerLeftClick, OnCornerRightClick;
  std::function<void(TTzGrid&, int row, TTzRowColors&)> OnChangeColorsEvent;
  std::function<void(TTzGrid&, TTzColumn&)> OnDepressTitle;

  // The marked title's column (visual index, -1 none).
  int MarkedColumn() const { return marked_; }

  // Columns; none: one per field of the dataset.
  std::vector<TTzColumn> Columns;
  // Puts Columns into effect (fields, widths).
  void ApplyColumns();
  // Columns without a width of their own become as wide as their title and the texts of
  // their first rows, the texts up to FitLimit(); wider ones are cut, the grid scrolls.
  void FitColumns();
  int FitLimit() const;
  static constexpr int FitRows = 500;
  // The "savedColumns" strings: reading applies them to Columns; writing gives none.
  void ReadSavedColumns(const std::vector<std::string>& strings);
  std::vector<std::string> WriteSavedColumns() const { return {}; }

  // Column of the view column (nullptr for default columns).
  const TTzColumn* ColumnAt(int logical) const;
  TField* FieldAt(int logical) const;
  bool IsLogical(int logical) const;
  // The cell's logical value is true (the texts of the field compared without case).
  bool LogicalTrue(int row, int logical) const;
  // The row's colours after the colour event.
  TTzRowColors RowColors(int row, int logical) const;
  // Toggles the logical cell when editing is allowed; false when it did nothing.
  bool ToggleLogical(const QModelIndex& index);
  bool CanEditCell(int logical) const;
  // Takes the focus with the cursor in the current row's first shown cell, so that typing
  // goes into that cell.
  void EnterFirstCell();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FollowDataset();
  // Scrolls the current row into view once the rows are laid out.
  void ShowCurrent();
  void ShownColumns();
  // Before a reset of the model the widths are kept; after it the same columns get them
  // back and new ones are fitted.
  std::vector<QString> ColumnKeys() const;
  void KeepWidths();
  void RestoreWidths();
  QVariant TitleData(int section, int role) const;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  // Toggles the logical cell from its value in shown, the row's record as the user saw it
  // (empty: as the row shows it now).
  bool ToggleLogical(int row, int column, const std::vector<std::uint8_t>& shown);
  bool StartAppend();
  void ColumnMoved(int logical, int from, int to);
  TColor FontColorOf(int logical) const;

  TTzPrimDataset* ds_ = nullptr;
  std::unique_ptr<TTzTableModel> model_;
  std::vector<TTzColumn> shown_;  // the columns in effect (default ones without Columns)
  TTzBooleanBox box_ = TTzBooleanBox::bbCheckBox;
  bool depress_disabled_ = false;
  int marked_ = -1;
  bool following_ = false;
  int column_ = 0;  // the current column, kept across rebuilt row lists
  bool keys_appending_ = false;
  std::vector<QString> kept_keys_;
  std::vector<int> kept_widths_;
};

}  // namespace tzds
