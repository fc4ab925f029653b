/*
 * Shows a dataset in a table view with its own cell painting, column titles, widths and input
 * handling. TTzGrid owns a TTzTableModel; the delegate and the header call back into the grid for
 * colours, fonts and the marked column. Columns holds the configured columns, and shown_ is the
 * working list derived from it or from the dataset's fields. The current cell and the active
 * record follow each other through currentChanged and FollowDataset, with following_ breaking the
 * loop. Saved column strings are parsed at the end of the code and applied through ApplyColumns.
 */
#include "dbase-dataset/forms/tz_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <algorithm>
#include <charconv>

#include "base/codepage.h"
#include "base/strutil.h"
#include "dbase/engine_str.h"

namespace tzds {

namespace {

QString FromTable(std::string_view bytes) {
  return QString::fromStdString(BytesToUtf8(bytes, CodePage::Cp437));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return tz::UpperCaseStr(a) == tz::UpperCaseStr(b);
}

// A header that draws the marked column's title pressed in.
class TTzGridHeader : public QHeaderView {
 public:
  TTzGridHeader(TTzGrid& grid) : QHeaderView(Qt::Horizontal, &grid), grid_(grid) {}

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    QHeaderView::paintSection(p, rect, logical);
    // MarkedColumn is a position on screen, while logical is the model's column number, so the
    // section is translated before the comparison.
    if (logical >= 0 && visualIndex(logical) == grid_.MarkedColumn()) {
      p->save();
      qDrawShadePanel(p, rect, palette(), true, 2);
      p->restore();
    }
  }

 private:
  TTzGrid& grid_;
};

// Left text starts 2 pixels in, right text ends 3 pixels before the edge; the grid line
// takes one more.
constexpr int kTextIn = 2;
constexpr int kTextOut = 3;
constexpr int kGridLine = 1;
// Fitted texts take at most this many digit widths of the grid font.
constexpr int kFitChars = 40;

// An empty name or a size of 0 keeps that part of the base font. The four styles are set outright,
// so a spec without Bold turns off a bold base font.
QFont FontOf(const std::optional<TTzFontSpec>& spec, const QFont& base) {
  QFont f = base;
  if (!spec) return f;
  if (!spec->Name.empty()) f.setFamily(FromTable(spec->Name));
  if (spec->Size > 0) f.setPointSize(spec->Size);
  f.setBold(spec->Bold);
  f.setItalic(spec->Italic);
  f.setUnderline(spec->Underline);
  f.setStrikeOut(spec->StrikeOut);
  return f;
}

Qt::Alignment QtAlignment(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight;
    case TAlignment::taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

}  // namespace

// Named system colours come from the palette. Other values hold red in the low byte, then green,
// then blue: 0x0000FF gives QColor(255, 0, 0). A negative value that matches no name falls back to
// the text colour.
QColor ToQColor(TColor c, const QPalette& palette) {
  switch (c) {
    case ColorHighlight:
      return palette.color(QPalette::Active, QPalette::Highlight);
    case ColorHighlightText:
      return palette.color(QPalette::Active, QPalette::HighlightedText);
    case ColorGrayText:
      return palette.color(QPalette::Disabled, QPalette::Text);
    case ColorWindow:
      return palette.color(QPalette::Active, QPalette::Base);
    case ColorWindowText:
      return palette.color(QPalette::Active, QPalette::Text);
    case ColorBtnFace:
      return palette.color(QPalette::Active, QPalette::Button);
    default:
      break;
  }
  if (c < 0) return palette.color(QPalette::Active, QPalette::Text);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// ---------------------------------------------------------------- delegate

TTzGridDelegate::TTzGridDelegate(TTzGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

// Returning null means no editor opens; logical cells are toggled by key or click instead, and
// memos are not edited in the grid.
QWidget* TTzGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  TField* f = grid_.FieldAt(index.column());
  if (f == nullptr || grid_.IsLogical(index.column()) || f->DataType() == FieldType::Memo)
    return nullptr;
  QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
  // The editor stops input at the field's size. A size of 0 sets no limit here.
  if (auto* line = qobject_cast<QLineEdit*>(w); line && f->Size() > 0) line->setMaxLength(f->Size());
  // What the user types over is the record as the row shows it now.
  if (w != nullptr && grid_.Model() != nullptr) grid_.Model()->BeginTyping(index.row());
  return w;
}

void TTzGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // Ends what createEditor began with BeginTyping, so a later edit of the row does not start from
  // the image kept for this editor.
  if (grid_.Model() != nullptr) grid_.Model()->EndTyping();
  QStyledItemDelegate::destroyEditor(editor, index);
}

void TTzGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const int row = index.row(), col = index.column();
  const QPalette& pal = grid_.palette();
  const QRect r = option.rect;
  TTzTableModel* model = grid_.Model();
  if (model == nullptr) return;
  const TTzColumn* column = grid_.ColumnAt(col);
  const TTzRowColors c = grid_.RowColors(row, col);
  // Later rules override earlier ones: the cell's colours, then those of a deleted record, then
  // the selection. A disabled grid changes only the text colour, so the background still shows
  // which of them applied.
  TColor back = c.Cell, text = c.CellText;
  if (model->RowDeleted(row)) {
    back = c.Deleted;
    text = c.DeletedText;
  }
  if (option.state & QStyle::State_Selected) {
    back = c.Hilite;
    text = c.HiliteText;
  }
  if (!grid_.isEnabled()) text = ColorGrayText;
  const QColor bg = ToQColor(back, pal), fg = ToQColor(text, pal);
  // Pen, brush, font and clip are changed below for this cell alone; the matching restore keeps
  // them from leaking into the next one.
  p->save();
  p->setClipRect(r);
  p->fillRect(r, bg);
  if (grid_.IsLogical(col) && grid_.BooleanBox() != TTzBooleanBox::bbText) {
    const TTzBooleanBox kind = grid_.BooleanBox();
    // The box is a square on the shorter side. A cell of 100 by 20 gets a 20 by 20 box at its left
    // edge; one of 12 by 20 gets a 12 by 12 box moved down by (20 - 12) / 2 = 4 pixels.
    const QRect box = r.width() > r.height()
                          ? QRect(r.left(), r.top(), r.height(), r.height())
                          : QRect(r.left(), r.top() + (r.height() - r.width()) / 2, r.width(), r.width());
    // A one-pixel frame inside the pen width plus one pixel.
    const QRect frame = box.adjusted(2, 2, -2, -2);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(fg, 1));
    p->setBrush(Qt::NoBrush);
    switch (kind) {
      case TTzBooleanBox::bbCheckBox:
      case TTzBooleanBox::bbText:
      case TTzBooleanBox::bbFillBox:
      case TTzBooleanBox::bbFillBoxRed:
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so both are reduced by one to stay within frame.
        p->drawRect(frame.adjusted(0, 0, -1, -1));
        break;
      case TTzBooleanBox::bbRButton:
      case TTzBooleanBox::bbRButtonRed:
        p->drawEllipse(frame.adjusted(0, 0, -1, -1));
        break;
      // Kinds such as bbCheckMark and bbDot have no frame, so a false value leaves their cell
      // empty.
      default:
        break;
    }
    if (grid_.LogicalTrue(row, col)) {
      const QColor red = ToQColor(ColorRed, pal);
      p->setPen(QPen(fg, 2));
      switch (kind) {
        case TTzBooleanBox::bbCheckBox:
        case TTzBooleanBox::bbText:
          p->drawLine(box.left() + 3, box.top() + 3, box.right() - 3, box.bottom() - 3);
          p->drawLine(box.left() + 3, box.bottom() - 3, box.right() - 3, box.top() + 3);
          break;
        case TTzBooleanBox::bbCheckMark: {
          const QPoint pts[3] = {{box.left() + 2, box.top() + box.height() / 2},
                                 {box.left() + box.width() / 3, box.bottom() - 2},
                                 {box.right() - 2, box.top()}};
          p->drawPolyline(pts, 3);
          break;
        }
        case TTzBooleanBox::bbFillBox:
        case TTzBooleanBox::bbFillBoxRed:
          p->fillRect(frame.adjusted(1, 1, -1, -1), kind == TTzBooleanBox::bbFillBox ? fg : red);
          break;
        // The round kinds arrive here, and bbDot with them. The pen is switched off because its
        // two-pixel outline would make the filled dot larger.
        default: {
          const QColor fill =
              kind == TTzBooleanBox::bbRButton || kind == TTzBooleanBox::bbDot ? fg : red;
          p->setPen(Qt::NoPen);
          p->setBrush(fill);
          p->drawEllipse(frame.adjusted(2, 2, -2, -2));
          break;
        }
      }
    }
  } else {
    p->setFont(FontOf(column ? column->Font : std::nullopt, grid_.font()));
    p->setPen(fg);
    const QString s = index.data(Qt::DisplayRole).toString();
    Qt::Alignment a = Qt::AlignLeft;
    // An alignment set on the column wins. Without one, integer and float fields go to the right
    // and everything else to the left.
    if (column && column->Alignment)
      a = QtAlignment(*column->Alignment);
    else if (TField* f = grid_.FieldAt(col);
             f && (f->DataType() == FieldType::Integer || f->DataType() == FieldType::Float))
      a = Qt::AlignRight;
    // The text starts 2 pixels below the top.
    const QRect tr = r.adjusted(kTextIn, 2, -kTextOut, 0);
    p->drawText(tr, static_cast<int>(a | Qt::AlignTop | Qt::TextSingleLine), s);
  }
  p->restore();
  // Drawn after the restore, so the style starts from the painter as the view handed it over. Only
  // a cell that is both focused and selected gets the frame.
  if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected)) {
    QStyleOptionFocusRect fo;
    fo.rect = r;
    fo.palette = pal;
    fo.state = QStyle::State_KeyboardFocusChange;
    fo.backgroundColor = bg;
    grid_.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fo, p, &grid_);
  }
}

// ---------------------------------------------------------------- grid

TTzGrid::TTzGrid(QWidget* parent) : QTableView(parent) {
  auto* header = new TTzGridHeader(*this);
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  setHorizontalHeader(header);
  // Mouse events of a header reach its viewport, not the header widget itself, so the filter for
  // right clicks on titles has to sit there.
  header->viewport()->installEventFilter(this);
  connect(header, &QHeaderView::sectionMoved, this,
          [this](int logical, int from, int to) { ColumnMoved(logical, from, to); });
  setItemDelegate(new TTzGridDelegate(*this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(true);
  // QTableView offers no accessor for its corner button, so it is looked up as a child. The null
  // test covers a view that has none.
  if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);
}

TTzGrid::~TTzGrid() {
  // The view lets go of the model before the model is destroyed, while the grid's members still
  // exist for any call made on the way.
  setModel(nullptr);
  model_.reset();
}

void TTzGrid::SetDataSet(TTzPrimDataset* ds) {
  // The old model is detached and destroyed before ds_ changes, so its listener is removed from
  // the old dataset and the view never paints from a model that is gone.
  setModel(nullptr);
  model_.reset();
  ds_ = ds;
  if (ds_ == nullptr) return;
  model_ = std::make_unique<TTzTableModel>(*ds_);
  model_->TitleRole = [this](int section, int role) { return TitleData(section, role); };
  // The model is set before the connections below are made. Slots run in the order of connection,
  // so on a reset the view has reset itself before the handler sets widths.
  setModel(model_.get());
  connect(model_.get(), &TTzTableModel::RowsRebuilt, this, [this] { FollowDataset(); });
  connect(model_.get(), &TTzTableModel::ActiveChanged, this, [this] { FollowDataset(); });
  connect(model_.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { KeepWidths(); });
  connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
    // The order matters: RestoreWidths compares column titles, and those are read from shown_.
    ShownColumns();
    RestoreWidths();
  });
  // The columns must be in place before widths are measured, and the current cell is set last, on
  // a finished layout.
  ApplyColumns();
  FitColumns();
  FollowDataset();
}

void TTzGrid::SetBooleanBox(TTzBooleanBox b) {
  box_ = b;
  viewport()->update();
}

void TTzGrid::SetDepressDisabled(bool on) {
  depress_disabled_ = on;
  // The mark and the disabled state exclude each other; -1 means that no title is marked.
  if (on) marked_ = -1;
  horizontalHeader()->viewport()->update();
}

// ---------------------------------------------------------------- columns

void TTzGrid::ShownColumns() {
  // Configured columns are copied as they are. Otherwise one plain entry is made per field, so
  // ColumnAt can answer for default columns as well.
  if (!Columns.empty()) {
    shown_ = Columns;
    return;
  }
  shown_.clear();
  if (ds_ == nullptr) return;
  for (int i = 0; i < ds_->FieldCount(); ++i) {
    TTzColumn c;
    c.FieldName = ds_->Fields(i).FieldName();
    shown_.push_back(c);
  }
}

void TTzGrid::ApplyColumns() {
  if (model_ == nullptr) {
    ShownColumns();
    return;
  }
  std::vector<std::string> names;
  for (const TTzColumn& c : Columns) names.push_back(c.FieldName);
  // An empty list of names asks the model for its default columns. The call resets the model, so
  // the handlers for keeping and restoring widths run inside it.
  model_->SetColumnFields(names);
  ShownColumns();
  // Fixed widths are set last because the reset may just have restored or fitted others. A
  // negative width means that none was chosen.
  for (std::size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i].Width >= 0) setColumnWidth(static_cast<int>(i), shown_[i].Width);
}

int TTzGrid::FitLimit() const {
  // With digits 7 pixels wide the limit is 40 * 7 = 280 pixels.
  return kFitChars * QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
}

void TTzGrid::FitColumns() {
  if (model_ == nullptr) return;
  // Only the first FitRows rows are measured, which keeps the cost bounded on a large table; a
  // longer text further down does not widen its column.
  const int rows = std::min(model_->rowCount(), FitRows);
  const int limit = FitLimit();
  for (int c = 0; c < model_->columnCount(); ++c) {
    const TTzColumn* column = ColumnAt(c);
    // A width of 0 or more was chosen and is kept, and the measuring is skipped.
    if (column != nullptr && column->Width >= 0) {
      setColumnWidth(c, column->Width);
      continue;
    }
    int content = 0;
    if (IsLogical(c) && box_ != TTzBooleanBox::bbText) {
      content = verticalHeader()->defaultSectionSize();  // the box is a square of the row
    } else {
      const QFontMetrics fm(FontOf(column ? column->Font : std::nullopt, font()));
      int widest = 0;
      for (int r = 0; r < rows; ++r) {
        // Trailing spaces would only widen the column, so they do not count.
        QString t = model_->data(model_->index(r, c), Qt::DisplayRole).toString();
        while (!t.isEmpty() && t.back() == QLatin1Char(' ')) t.chop(1);
        widest = std::max(widest, fm.horizontalAdvance(t));
      }
      // A widest text of 50 pixels needs 50 + 2 + 3 + 1 = 56. With a limit of 280, a text of 400
      // is held to 280, unless the title needs more.
      content = widest + kTextIn + kTextOut + kGridLine;
    }
    // The title is never cut; long texts are, at the limit.
    setColumnWidth(c, std::max(horizontalHeader()->sectionSizeHint(c), std::min(content, limit)));
  }
}

std::vector<QString> TTzGrid::ColumnKeys() const {
  std::vector<QString> keys;
  if (model_ == nullptr) return keys;
  for (int c = 0; c < model_->columnCount(); ++c) {
    TField* f = FieldAt(c);
    // Title and field name together identify a column, so a changed caption or a different field
    // both make the kept widths invalid.
    keys.push_back(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + '\t' +
                   (f ? FromTable(f->FieldName()) : QString()));
  }
  return keys;
}

void TTzGrid::KeepWidths() {
  // Runs before the model resets, while titles and widths still describe the old columns.
  kept_keys_ = ColumnKeys();
  kept_widths_.clear();
  for (std::size_t c = 0; c < kept_keys_.size(); ++c)
    kept_widths_.push_back(columnWidth(static_cast<int>(c)));
}

void TTzGrid::RestoreWidths() {
  const std::vector<QString> keys = ColumnKeys();
  // Widths, including those the user dragged, come back only when every column has the same key in
  // the same order. A single difference fits all columns afresh, since the old widths could land
  // on the wrong ones.
  if (!keys.empty() && keys == kept_keys_ && kept_widths_.size() == keys.size()) {
    for (std::size_t c = 0; c < keys.size(); ++c)
      setColumnWidth(static_cast<int>(c), kept_widths_[c]);
  } else {
    FitColumns();
  }
  // The kept widths serve one reset only; the next one records its own.
  kept_keys_.clear();
  kept_widths_.clear();
}

const TTzColumn* TTzGrid::ColumnAt(int logical) const {
  if (logical < 0 || logical >= static_cast<int>(shown_.size())) return nullptr;
  return &shown_[static_cast<std::size_t>(logical)];
}

TField* TTzGrid::FieldAt(int logical) const {
  return model_ ? model_->ColumnField(logical) : nullptr;
}

bool TTzGrid::IsLogical(int logical) const {
  TField* f = FieldAt(logical);
  return f != nullptr && f->DataType() == FieldType::Boolean;
}

QVariant TTzGrid::TitleData(int section, int role) const {
  // An invalid variant sends headerData back to its default, which for the display role is the
  // field's name. That is why an empty caption, a missing font and ColorDefault are answered with
  // one.
  const TTzColumn* c = ColumnAt(section);
  if (c == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
      return c->Title.Caption.empty() ? QVariant() : QVariant(FromTable(c->Title.Caption));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(QtAlignment(c->Title.Alignment) | Qt::AlignVCenter));
    case Qt::FontRole:
      return c->Title.Font ? QVariant(FontOf(c->Title.Font, font())) : QVariant();
    case Qt::BackgroundRole:
      return c->Title.Color == ColorDefault ? QVariant() : QVariant(ToQColor(c->Title.Color, palette()));
    case Qt::ForegroundRole:
      return c->Title.Font && c->Title.Font->Color != ColorDefault
                 ? QVariant(ToQColor(c->Title.Font->Color, palette()))
                 : QVariant();
    default:
      return {};
  }
}

// ---------------------------------------------------------------- logical fields

TColor TTzGrid::FontColorOf(int logical) const {
  const TTzColumn* c = ColumnAt(logical);
  // A column font may be set without a colour of its own; the grid's FontColor then applies.
  if (c && c->Font && c->Font->Color != ColorDefault) return c->Font->Color;
  return FontColor;
}

TTzRowColors TTzGrid::RowColors(int row, int logical) const {
  const TTzColumn* c = ColumnAt(logical);
  TTzRowColors colors{FixedColor,
                      c && c->Color != ColorDefault ? c->Color : Color,
                      FontColorOf(logical),
                      ColorHighlight,
                      ColorHighlightText,
                      ColorRed,
                      FontColor};
  // The handler gets the filled-in colours by reference and may replace any of them. It is told
  // the row but not the column, and it runs for each painted cell, so it should be quick.
  if (OnChangeColorsEvent) OnChangeColorsEvent(const_cast<TTzGrid&>(*this), row, colors);
  return colors;
}

namespace {

// The two texts of a logical field: its display values, "wahr" and "falsch" without them.
std::pair<std::string, std::string> LogicalTexts(const TBooleanField* f) {
  if (f == nullptr || f->DisplayValues.empty()) return {"wahr", "falsch"};
  return {f->TrueText(), f->FalseText()};
}

}  // namespace

namespace {

bool IsTrueText(const TBooleanField& f, const std::string& text) {
  // Without display values the field reads "True"/"False"; its own true text then counts too.
  return SameIgnoringCase(text, LogicalTexts(&f).first) ||
         (f.DisplayValues.empty() && SameIgnoringCase(text, f.TrueText()));
}

}  // namespace

bool TTzGrid::LogicalTrue(int row, int logical) const {
  auto* f = dynamic_cast<TBooleanField*>(FieldAt(logical));
  if (f == nullptr || model_ == nullptr) return false;
  // The cell's text is compared, not the field's value: the field stands on the active record,
  // while row may be any other.
  return IsTrueText(*f, model_->CellText(row, logical));
}

bool TTzGrid::CanEditCell(int logical) const {
  TField* f = FieldAt(logical);
  const TTzColumn* c = ColumnAt(logical);
  // Grid, column, field and dataset must all allow the edit. edit and ToggleLogical both ask here,
  // so typing and toggling obey the same rules.
  return Editing && !ReadOnly && f != nullptr && !f->ReadOnly && !(c && c->ReadOnly) &&
         ds_ != nullptr && ds_->CanModify();
}

bool TTzGrid::ToggleLogical(const QModelIndex& index) {
  if (model_ == nullptr || !index.isValid()) return false;
  // Taken before the move: posting another row's edit reads every row again.
  return ToggleLogical(index.row(), index.column(), model_->ShownImage(index.row()));
}

// Flips the value in three steps: go to the record, settle what the user saw, then edit from that
// image. If shown says true and another program has since stored false, the new value is still
// false.
bool TTzGrid::ToggleLogical(int row, int column, const std::vector<std::uint8_t>& shown) {
  auto* f = dynamic_cast<TBooleanField*>(FieldAt(column));
  if (f == nullptr || !CanEditCell(column)) return false;
  if (!model_->GotoRow(row)) return false;
  // A post on the way may have put the record into another row.
  row = model_->CurrentRow();
  if (row < 0) return false;
  // The value flipped is the one the user saw; another program's change since then is
  // asked about at the post.
  const bool was_true =
      shown.empty() ? LogicalTrue(row, column) : IsTrueText(*f, model_->ImageText(shown, column));
  return model_->EditRow(
      row,
      [&] {
        const auto [t, fl] = LogicalTexts(f);
        // Without display values the texts are the grid's own "wahr" and "falsch", which the field
        // need not understand as input, so the value is set directly.
        if (f->DisplayValues.empty())
          f->SetAsBoolean(!was_true);
        else
          f->SetText(was_true ? fl : t);
      },
      shown);
}

// ---------------------------------------------------------------- input

bool TTzGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Refusing here covers every trigger the view knows, such as double click and key press. An
  // invalid index is left to the base class.
  if (index.isValid() && (IsLogical(index.column()) || !CanEditCell(index.column()))) return false;
  return QTableView::edit(index, trigger, event);
}

void TTzGrid::FollowDataset() {
  // setCurrentIndex below leads to currentChanged, which would move the dataset again; following_
  // stops that and also nested calls from dataset events.
  if (model_ == nullptr || following_) return;
  following_ = true;
  const int row = model_->CurrentRow();
  // After a reset the view has no current cell, so the column last visited is taken from column_.
  const int col = currentIndex().isValid() ? currentIndex().column() : column_;
  if (row >= 0 && col >= 0 && col < model_->columnCount()) {
    setCurrentIndex(model_->index(row, col));
    ShowCurrent();
  }
  following_ = false;
}

void TTzGrid::EnterFirstCell() {
  if (model_ == nullptr) return;
  const int row = model_->CurrentRow();
  int first = -1;
  // Columns are tried in screen order, because the user may have moved them; the first visible one
  // need not be logical column 0.
  for (int v = 0; v < horizontalHeader()->count() && first < 0; ++v) {
    const int logical = horizontalHeader()->logicalIndex(v);
    if (!isColumnHidden(logical)) first = logical;
  }
  if (row < 0 || first < 0) return;
  setFocus(Qt::OtherFocusReason);
  setCurrentIndex(model_->index(row, first));
  ShowCurrent();
}

void TTzGrid::ShowCurrent() {
  const QModelIndex cur = currentIndex();
  if (!cur.isValid()) return;
  // A row just added is laid out first: the scroll range must already hold it.
  executeDelayedItemsLayout();
  scrollTo(cur);
}

void TTzGrid::showEvent(QShowEvent* e) {
  // The base class handles the event first, so the scroll below works with the view's new
  // geometry.
  QTableView::showEvent(e);
  ShowCurrent();
}

void TTzGrid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  ShowCurrent();
}

void TTzGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // The column is remembered even while following, before the early return, so FollowDataset can
  // come back to it after a reset.
  if (current.isValid()) column_ = current.column();
  if (following_ || model_ == nullptr || !current.isValid()) return;
  if (current.row() != previous.row() && current.row() != model_->CurrentRow()) {
    // The move may fail, for example when a pending edit cannot be posted. FollowDataset then puts
    // the current cell back on the record that is still active.
    model_->GotoRow(current.row());
    FollowDataset();
  }
}

bool TTzGrid::StartAppend() {
  if (ds_ == nullptr || !AutoAppend || !Editing || ReadOnly || !ds_->CanModify()) return false;
  // An inserted record that is still untouched is used as it is, so pressing the key repeatedly
  // does not add empty records.
  if (ds_->State() == DataSetState::Insert && !ds_->Modified()) return true;
  // Both calls share one guard: if CheckBrowseMode throws, Append is not reached. True is returned
  // even then, which is why the Tab handling looks at the state again.
  model_->Guarded([&] {
    ds_->CheckBrowseMode();
    ds_->Append();
  });
  return true;
}

QModelIndex TTzGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Tab and Backtab stop at the ends of the table instead of wrapping.
  const QModelIndex cur = currentIndex();
  if (model_ && cur.isValid()) {
    const int last_row = model_->rowCount() - 1, last_col = model_->columnCount() - 1;
    // Returning the current index leaves the cursor where it is. The last cell and the first cell
    // are the two places where the base class would wrap around.
    if (action == MoveNext && cur.row() == last_row && cur.column() == last_col) return cur;
    if (action == MovePrevious && cur.row() == 0 && cur.column() == 0) return cur;
  }
  return QTableView::moveCursor(action, modifiers);
}

void TTzGrid::keyPressEvent(QKeyEvent* e) {
  const QModelIndex cur = currentIndex();
  // While a cell editor is open the keys belong to it, so none of the special handling applies.
  if (model_ && cur.isValid() && state() != EditingState) {
    if (IsLogical(cur.column())) {
      const int key = e->key();
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        ToggleLogical(cur);
        e->accept();
        return;
      }
      const QString t = e->text();
      // Printable keys are swallowed on logical cells, because the base class would use them for
      // its keyboard search and jump to another row. Backspace is named separately since its
      // character lies below 0x20; Tab and Escape fall below it too and go on.
      if (key == Qt::Key_Backspace || (!t.isEmpty() && t.at(0).unicode() >= 0x20)) {
        e->accept();
        return;
      }
    }
    const bool last_row = cur.row() == model_->rowCount() - 1;
    const bool last_col = cur.column() == model_->columnCount() - 1;
    // Down on the last row starts a new record. The key is consumed even when appending is not
    // allowed, as there is no row below to go to.
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && last_row) {
      StartAppend();
      e->accept();
      return;
    }
    if (e->key() == Qt::Key_Tab && last_row && last_col) {
      // The state is tested because the append may have failed. Only a real insert has a new row
      // whose first cell can become current.
      if (StartAppend() && ds_->State() == DataSetState::Insert)
        setCurrentIndex(model_->index(model_->CurrentRow(), 0));
      e->accept();
      return;
    }
    // Cancels the whole record's edit or insert, not just one cell. In other states Escape goes to
    // the base class.
    if (e->key() == Qt::Key_Escape && ds_ &&
        (ds_->State() == DataSetState::Edit || ds_->State() == DataSetState::Insert)) {
      model_->Guarded([&] { ds_->Cancel(); });
      e->accept();
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

void TTzGrid::mousePressEvent(QMouseEvent* e) {
  const QModelIndex index = indexAt(e->position().toPoint());
  const bool toggle = e->button() == Qt::LeftButton && model_ != nullptr && index.isValid() &&
                      IsLogical(index.column());
  // The row as the user saw it, taken before the press's own move: that move posts a
  // pending edit of another row, which reads every row again.
  int row = index.row();
  const int column = index.column();
  Bookmark record;
  std::vector<std::uint8_t> shown;
  if (toggle) {
    shown = model_->ShownImage(row);
    // The extra row of an insert lies past the list and has no bookmark, so record stays empty and
    // the row number is used unchanged.
    if (row < static_cast<int>(model_->Rows().size()))
      record = model_->Rows()[static_cast<std::size_t>(row)];
  }
  // The base class moves the current cell, which runs currentChanged and so GotoRow. The toggle
  // comes afterwards, on the record that was clicked.
  QTableView::mousePressEvent(e);
  if (!toggle) return;
  // The post may have put the clicked record into another row.
  if (!record.empty() && (row = model_->RowOfBookmark(record)) < 0) return;
  ToggleLogical(row, column, shown);
}

bool TTzGrid::eventFilter(QObject* watched, QEvent* e) {
  const bool press = e->type() == QEvent::MouseButtonPress;
  const bool release = e->type() == QEvent::MouseButtonRelease;
  // Only presses and releases go further, which is also what allows the cast to QMouseEvent below.
  if (!press && !release) return QTableView::eventFilter(watched, e);
  auto* me = static_cast<QMouseEvent*>(e);
  const bool plain =
      (me->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) == 0;
  const bool titles = horizontalHeader()->isVisible();
  if (qobject_cast<QAbstractButton*>(watched) != nullptr) {
    // The corner cell fires its events and selects nothing.
    if (release && plain && titles) {
      if (me->button() == Qt::LeftButton && OnCornerLeftClick) OnCornerLeftClick(*this);
      if (me->button() == Qt::RightButton && OnCornerRightClick) OnCornerRightClick(*this);
    }
    // Press and release are both consumed, so the button never sees a click and its usual
    // selection of the whole table does not happen.
    return true;
  }
  if (watched == horizontalHeader()->viewport() && release && plain && titles &&
      me->button() == Qt::RightButton && !depress_disabled_) {
    const int logical = horizontalHeader()->logicalIndexAt(me->position().toPoint());
    if (logical >= 0 && logical < static_cast<int>(shown_.size())) {
      // The mark is stored as a screen position, the form paintSection compares with, and
      // ColumnMoved keeps it up to date.
      marked_ = horizontalHeader()->visualIndex(logical);
      horizontalHeader()->viewport()->update();
      if (OnDepressTitle) OnDepressTitle(*this, shown_[static_cast<std::size_t>(logical)]);
      return true;
    }
  }
  return QTableView::eventFilter(watched, e);
}

void TTzGrid::ColumnMoved(int, int from, int to) {
  // Positions here are screen positions. With the mark at 3, moving a column from 1 to 5 shifts
  // the marked one to 2, and moving one from 5 to 1 shifts it to 4. Moving the marked column
  // itself takes the mark along.
  if (marked_ < 0) return;
  if (from == marked_)
    marked_ = to;
  else if (from < marked_ && to >= marked_)
    --marked_;
  else if (from > marked_ && to <= marked_)
    ++marked_;
  horizontalHeader()->viewport()->update();
}

// ---------------------------------------------------------------- savedColumns

namespace {

std::optional<long long> ParseInt(std::string_view s) {
  const std::string t(TrimLineField(s));
  if (t.empty()) return std::nullopt;
  long long v = 0;
  int base = 10;
  std::size_t at = 0;
  bool negative = false;
  // Sign and "$" are taken off by hand because from_chars knows no such prefix: "$FF" gives 255
  // and "-$10" gives -16.
  if (t[at] == '-') negative = true, ++at;
  if (at < t.size() && t[at] == '$') base = 16, ++at;
  const char* first = t.data() + at;
  const char* last = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(first, last, v, base);
  // The whole text must be a number. Trailing characters, a lone sign or "$", and a value too
  // large for long long all give no result.
  if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
  return negative ? -v : v;
}

// The class library's colour names, or a number (decimal or $hex).
std::optional<TColor> ParseColor(std::string_view s) {
  // The values carry red in the low byte, as ToQColor expects: clRed is 0x0000FF and clBlue is
  // 0xFF0000.
  static const std::pair<const char*, TColor> kNames[] = {
      {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},
      {"clOlive", 0x008080},  {"clNavy", 0x800000},   {"clPurple", 0x800080},
      {"clTeal", 0x808000},   {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},    {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},  {"clHighlight", ColorHighlight},
      {"clHighlightText", ColorHighlightText}, {"clWindow", ColorWindow},
      {"clWindowText", ColorWindowText}, {"clBtnFace", ColorBtnFace}};
  const std::string t(TrimLineField(s));
  for (const auto& [name, value] : kNames)
    if (SameIgnoringCase(t, name)) return value;
  const auto n = ParseInt(t);
  // Positive numbers are limited to three colour bytes. Negative ones are let through for system
  // colours, within what fits a 32-bit integer.
  if (!n || *n < -0x7FFFFFFFLL || *n > 0xFFFFFFLL) return std::nullopt;
  return static_cast<TColor>(*n);
}

TAlignment ParseAlignment(std::string_view s) {
  // The names must match in case here, unlike colour names; anything unknown becomes left
  // alignment.
  const std::string t(TrimLineField(s));
  if (t == "taRightJustify") return TAlignment::taRightJustify;
  if (t == "taCenter") return TAlignment::taCenter;
  return TAlignment::taLeftJustify;
}

// "name,colour,number": the number's low byte is the size, bits 256 to 2048 the styles.
std::optional<TTzFontSpec> ParseFont(std::string_view s) {
  // "Sans,clRed,778" gives size 778 & 0xFF = 10, and as 778 = 512 + 256 + 10, bold and italic. An
  // unreadable colour keeps the default and the font still counts, but a missing comma or a bad
  // number rejects it all.
  const std::size_t c1 = s.find(',');
  if (c1 == std::string_view::npos) return std::nullopt;
  const std::size_t c2 = s.find(',', c1 + 1);
  if (c2 == std::string_view::npos) return std::nullopt;
  TTzFontSpec f;
  f.Name = std::string(TrimLineField(s.substr(0, c1)));
  if (auto c = ParseColor(s.substr(c1 + 1, c2 - c1 - 1))) f.Color = *c;
  const auto n = ParseInt(s.substr(c2 + 1));
  if (!n || *n < 0) return std::nullopt;
  f.Size = static_cast<int>(*n & 0xFF);
  f.Bold = (*n & 256) != 0;
  f.Italic = (*n & 512) != 0;
  f.Underline = (*n & 1024) != 0;
  f.StrikeOut = (*n & 2048) != 0;
  return f;
}

constexpr int kMaxColumnWidth = 10000;
constexpr int kMaxFields = 255;

}  // namespace

void TTzGrid::ReadSavedColumns(const std::vector<std::string>& strings) {
  // A single column with neither field nor caption configures nothing and is dropped, so it does
  // not linger beside the saved ones.
  if (Columns.size() == 1 && Columns[0].FieldName.empty() && Columns[0].Title.Caption.empty())
    Columns.clear();
  // The limit bounds how far a saved index can make Columns grow. Without an open dataset to give
  // the count, kMaxFields stands in.
  const int limit = ds_ != nullptr && ds_->FieldCount() > 0 ? ds_->FieldCount() : kMaxFields;
  int current = -1;
  for (const std::string& raw : strings) {
    const std::string s(TrimLineField(raw));
    // Only the first "=" separates key and value, so a caption may contain further ones.
    const std::size_t eq = s.find('=');
    const std::string key = eq == std::string::npos ? std::string() : s.substr(0, eq);
    const std::string value = eq == std::string::npos ? s : s.substr(eq + 1);
    static const char* kKeys[] = {"cvColumn",       "cvColorStr",          "cvWidthStr",
                                  "cvFontStr",      "cvAlignmentStr",      "cvReadOnlyStr",
                                  "cvTitleColorStr", "cvTitleCaptionStr",  "cvTitleAlignmentStr",
                                  "cvTitleFontStr", "cvFieldNameStr"};
    const bool known = std::any_of(std::begin(kKeys), std::end(kKeys),
                                   [&](const char* k) { return key == k; });
    // An unknown key is tried as an index with its whole string, which fails for text such as
    // "abc=3". No column is then current, and the settings that follow are skipped until the next
    // good index.
    if (!known || key == "cvColumn") {
      // A string without a key is a column index.
      const auto n = ParseInt(known ? value : s);
      if (!n || *n < 0 || *n >= limit) {
        current = -1;
        continue;
      }
      current = static_cast<int>(*n);
      // The list only grows. Index 3 on an empty list makes four entries, the first three with
      // default settings.
      if (static_cast<int>(Columns.size()) <= current) Columns.resize(current + 1);
      continue;
    }
    if (current < 0) continue;
    TTzColumn& c = Columns[static_cast<std::size_t>(current)];
    if (key == "cvColorStr") {
      if (auto v = ParseColor(value)) c.Color = *v;
    } else if (key == "cvWidthStr") {
      // A width outside 0 to 10000, or one that is not a number, leaves the column's width as it
      // was.
      if (auto v = ParseInt(value); v && *v >= 0 && *v <= kMaxColumnWidth)
        c.Width = static_cast<int>(*v);
    } else if (key == "cvFontStr") {
      if (auto f = ParseFont(value)) c.Font = *f;
    } else if (key == "cvAlignmentStr") {
      c.Alignment = ParseAlignment(value);
    } else if (key == "cvReadOnlyStr") {
      c.ReadOnly = SameIgnoringCase(TrimLineField(value), "TRUE");
    } else if (key == "cvTitleColorStr") {
      if (auto v = ParseColor(value)) c.Title.Color = *v;
    } else if (key == "cvTitleCaptionStr") {
      c.Title.Caption = value;
    } else if (key == "cvTitleAlignmentStr") {
      c.Title.Alignment = ParseAlignment(value);
    } else if (key == "cvTitleFontStr") {
      if (auto f = ParseFont(value)) c.Title.Font = *f;
    } else if (key == "cvFieldNameStr") {
      c.FieldName = std::string(TrimLineField(value));
    }
  }
  // Applied once after all strings are read, since each call resets the model and lays out the
  // columns.
  ApplyColumns();
}

}  // namespace tzds
