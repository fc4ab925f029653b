/*
 * Builds a tool bar of drawn glyph buttons that steers one dataset and mirrors its state. A click
 * runs as a guarded browse step, which either toggles the deletion mark or carries out the plain
 * dataset command, then reports to OnClick. In the other direction, a data listener on the dataset
 * recomputes which buttons are enabled whenever its state, position or content changes. The
 * dataset pointer, the source switch and the listener handle are the shared state, so the old
 * listener has to go before the pointer changes.
 */
#include "dbase-dataset/forms/tz_navigator.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "base/prompt_ui.h"
#include "base/prompts.h"
#include "dbase-dataset/forms/browse_step.h"
#include "dbase-dataset/tz_dataset.h"

namespace tzds {

namespace {

// Button names (for scripts and tests) and their hints: the faces are drawn glyphs, so
// the hint says what a button does.
struct Face {
  const char* name;
  const char* hint;  // UTF-8
};
// Indexed by the NavigateBtn value, so the rows must stay in the order of that enum; a swapped row
// would give a button the wrong name and hint.
constexpr Face kFaces[kNavigateButtons] = {
    {"First", "Erster Datensatz"},
    {"Prior", "Vorheriger Datensatz"},
    {"Next", "Nächster Datensatz"},
    {"Last", "Letzter Datensatz"},
    {"Insert", "Datensatz einfügen"},
    {"Delete", "Datensatz löschen oder restaurieren"},
    {"Edit", "Datensatz bearbeiten"},
    {"Post", "Änderungen speichern"},
    {"Cancel", "Änderungen verwerfen"},
    {"Refresh", "Daten neu lesen"},
};

// Side of the square pixmap and of the tool bar's icon size; the glyph coordinates below are
// written for 16 and do not scale with it.
constexpr int kGlyph = 16;

// The glyph of a button, drawn in the text colour (the disabled look comes from QIcon).
QIcon Glyph(NavigateBtn b, const QColor& ink) {
  QPixmap pm(kGlyph, kGlyph);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Filled shapes go without an outline, which would widen them; the stroked glyphs switch to a
  // pen and an empty brush instead.
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  auto triangle = [&](QPointF a, QPointF b2, QPointF c) {
    const QPointF pts[3] = {a, b2, c};
    p.drawPolygon(pts, 3);
  };
  const QPen line(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  switch (b) {
    case nbFirst:
      p.drawRect(QRectF(3, 3, 2, 10));
      triangle({12, 3}, {6, 8}, {12, 13});
      break;
    case nbPrior: triangle({11, 3}, {5, 8}, {11, 13}); break;
    case nbNext: triangle({5, 3}, {11, 8}, {5, 13}); break;
    case nbLast:
      triangle({4, 3}, {10, 8}, {4, 13});
      p.drawRect(QRectF(11, 3, 2, 10));
      break;
    case nbInsert:
      p.drawRect(QRectF(7, 3, 2, 10));
      p.drawRect(QRectF(3, 7, 10, 2));
      break;
    case nbDelete: p.drawRect(QRectF(3, 7, 10, 2)); break;
    case nbEdit: triangle({3, 11}, {8, 5}, {13, 11}); break;
    case nbPost: {
      p.setPen(line);
      p.setBrush(Qt::NoBrush);
      const QPointF pts[3] = {{3, 8}, {6.5, 12}, {13, 4}};
      p.drawPolyline(pts, 3);
      break;
    }
    case nbCancel:
      p.setPen(line);
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    default:  // refresh: a circling arrow
      p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::FlatCap));
      p.setBrush(Qt::NoBrush);
      // Angles count in sixteenths of a degree, counter-clockwise from three o'clock: the arc
      // starts at the top (90) and runs 270 degrees round to the right, leaving the upper right
      // quarter open for the arrowhead.
      p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      triangle({7, 0.5}, {11, 3}, {7, 5.5});
      break;
  }
  return QIcon(pm);
}

// Latin-1, as the prompt layer takes its texts.
constexpr const char* kDeleteQuestion = "Datensatz l\xF6schen ?";
constexpr const char* kRestoreQuestion = "Datensatz restaurieren ?";

// Every answer but Cancel counts as yes.
bool Confirmed(bool ask, const char* question) { return !ask || Ui().AskOkCancel("", question); }

}  // namespace

TTzNavigator::TTzNavigator(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setIconSize(QSize(kGlyph, kGlyph));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  const QColor ink = palette().color(QPalette::Active, QPalette::ButtonText);
  for (int i = 0; i < kNavigateButtons; ++i) {
    const auto face = static_cast<NavigateBtn>(i);
    const QString hint = QString::fromUtf8(kFaces[i].hint);
    QAction* a = addAction(Glyph(face, ink), hint);
    a->setObjectName(QString::fromLatin1(kFaces[i].name));
    a->setToolTip(hint);
    const auto b = static_cast<NavigateBtn>(i);
    // The button is captured by value, since the loop has ended by the time a click arrives.
    connect(a, &QAction::triggered, this, [this, b] { BtnClick(b); });
    actions_[i] = a;
  }
  UpdateButtons();
}

TTzNavigator::~TTzNavigator() { Detach(); }

void TTzNavigator::SetDataSet(TDataSet* ds) {
  // Must run while ds_ still names the old dataset, because Detach removes the listener through
  // it.
  Detach();
  ds_ = ds;
  Attach();
  UpdateButtons();
}

void TTzNavigator::SetDataSourceEnabled(bool on) {
  source_enabled_ = on;
  UpdateButtons();
}

// The listener captures this, so it has to be removed before the bar dies; the destructor does
// that.
void TTzNavigator::Attach() {
  if (ds_ == nullptr) return;
  listener_ = ds_->AddDataListener([this](DataEvent e, std::intptr_t) {
    if (e == DataEvent::UpdateState || e == DataEvent::DataSetChange ||
        e == DataEvent::DataSetScroll || e == DataEvent::RecordChange)
      UpdateButtons();
  });
}

void TTzNavigator::Detach() {
  if (ds_ != nullptr && listener_ != 0) ds_->RemoveDataListener(listener_);
  // 0 means no listener is registered, which makes a second Detach harmless.
  listener_ = 0;
}

void TTzNavigator::SetVisibleButtons(std::bitset<kNavigateButtons> visible) {
  for (int i = 0; i < kNavigateButtons; ++i) actions_[i]->setVisible(visible[i]);
}

void TTzNavigator::UpdateButtons() {
  // The null test comes first and guards the calls below, as can_modify and editing both start
  // from active. While a record is being edited browse is false, so the four moving buttons go
  // grey and Post and Cancel light up if the dataset can be modified; Insert stays available.
  const bool active = ds_ != nullptr && source_enabled_ && ds_->Active();
  const bool editing =
      active && (ds_->State() == DataSetState::Edit || ds_->State() == DataSetState::Insert);
  const bool can_modify = active && ds_->CanModify();
  const bool browse = active && !editing;
  actions_[nbFirst]->setEnabled(browse && !ds_->Bof());
  actions_[nbPrior]->setEnabled(browse && !ds_->Bof());
  actions_[nbNext]->setEnabled(browse && !ds_->Eof());
  actions_[nbLast]->setEnabled(browse && !ds_->Eof());
  actions_[nbInsert]->setEnabled(can_modify);
  actions_[nbDelete]->setEnabled(can_modify && !ds_->IsEmpty());
  actions_[nbEdit]->setEnabled(can_modify && !editing);
  actions_[nbPost]->setEnabled(can_modify && editing);
  actions_[nbCancel]->setEnabled(can_modify && editing);
  actions_[nbRefresh]->setEnabled(active);
}

void TTzNavigator::BtnClick(NavigateBtn index) {
  // A failing dataset command is shown once; the bar stays usable and OnClick is not fired.
  // The click is an entry point for the engine's halt, which ends here.
  const StepEnd end = RunBrowseStep(
      [&] {
        if (index == nbDelete)
          ToggleDeletion();
        else
          ClickInherited(index);
      },
      ShowMessageBox);
  // After a halt the buttons are left untouched; any other end, a failed command included, brings
  // them up to date.
  if (end == StepEnd::Halted) return;
  UpdateButtons();
}

void TTzNavigator::ClickInherited(NavigateBtn index) {
  if (ds_ == nullptr || !source_enabled_) return;
  switch (index) {
    case nbFirst: ds_->First(); break;
    case nbPrior: ds_->Prior(); break;
    case nbNext: ds_->Next(); break;
    case nbLast: ds_->Last(); break;
    case nbInsert: ds_->Insert(); break;
    case nbDelete:
      if (Confirmed(ConfirmDelete, kDeleteQuestion)) ds_->Delete();
      break;
    case nbEdit: ds_->Edit(); break;
    case nbPost: ds_->Post(); break;
    case nbCancel: ds_->Cancel(); break;
    case nbRefresh: ds_->Refresh(); break;
    // An unknown value leaves without reaching OnClick.
    default: return;
  }
  if (OnClick) OnClick(index);
}

void TTzNavigator::ToggleDeletion() {
  if (ds_ == nullptr || !source_enabled_) return;
  // Only a TTzDataSet has a deletion mark that can be set and cleared; any other dataset gets the
  // ordinary Delete with its own question.
  auto* tz = dynamic_cast<TTzDataSet*>(ds_);
  if (tz == nullptr) {
    ClickInherited(nbDelete);
    return;
  }
  if (!tz->CanModify()) return;
  // The current mark picks both the question and the new value: a marked record is restored, an
  // unmarked one is marked.
  if (tz->Deleted()) {
    if (Confirmed(ConfirmRestore, kRestoreQuestion)) tz->SetDeleted(false);
  } else {
    if (Confirmed(ConfirmDelete, kDeleteQuestion)) tz->SetDeleted(true);
  }
  if (OnClick) OnClick(nbDelete);
}

}  // namespace tzds
