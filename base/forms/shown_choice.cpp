#include "base/forms/shown_choice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QVariant>

#include "base/forms/radio_group.h"

namespace {

constexpr char kShownItem[] = "shownDatumItem";
constexpr char kChosen[] = "userChoseItem";
constexpr char kWatched[] = "choiceWatched";

// A user's choice is a signal of its own: an item chosen again changes no index.
template <class Control, class Signal>
void WatchChoice(Control* control, Signal signal) {
  if (control->property(kWatched).toBool()) return;
  control->setProperty(kWatched, true);
  QObject::connect(control, signal, control, [control] { control->setProperty(kChosen, true); });
}

bool Differs(const QObject* control, int now) {
  const QVariant shown = control->property(kShownItem);
  return !shown.isValid() || shown.toInt() != now || control->property(kChosen).toBool();
}

}  // namespace

void ShowChoice(QComboBox* list, int index) {
  WatchChoice(list, &QComboBox::activated);
  list->setCurrentIndex(index);
  list->setProperty(kShownItem, list->currentIndex());
  list->setProperty(kChosen, false);
}

bool ChoiceMade(const QComboBox* list) { return Differs(list, list->currentIndex()); }

void ShowChoice(QButtonGroup* group, int index) {
  WatchChoice(group, &QButtonGroup::idClicked);
  ShowItem(group, index);
  group->setProperty(kShownItem, group->checkedId());
  group->setProperty(kChosen, false);
}

bool ChoiceMade(const QButtonGroup* group) { return Differs(group, group->checkedId()); }

void ShowChecked(QCheckBox* box, bool checked) {
  box->setChecked(checked);
  box->setProperty(kShownItem, checked ? 1 : 0);
}

bool CheckChanged(const QCheckBox* box) {
  const QVariant shown = box->property(kShownItem);
  return !shown.isValid() || (shown.toInt() != 0) != box->isChecked();
}
