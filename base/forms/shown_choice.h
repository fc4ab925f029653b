// Lists, radio groups and check boxes remember what they were given for their datum, as
// edits do (edit_binding.h): only a choice the user made since (the same item chosen again
// too) or another item the form set is stored back, so confirming a form unchanged keeps a
// value no item stands for exactly (one outside the list, a 'Y' for yes) as it is.
#pragma once

class QButtonGroup;
class QCheckBox;
class QComboBox;

// Selects item index (-1 none) as the one that stands for the datum.
void ShowChoice(QComboBox* list, int index);
// True when the user chose an item since, or the list now selects another one.
bool ChoiceMade(const QComboBox* list);

// Checks item index (none when the group has no such item) as the datum's.
void ShowChoice(QButtonGroup* group, int index);
bool ChoiceMade(const QButtonGroup* group);

void ShowChecked(QCheckBox* box, bool checked);
// True when the box is not as it was shown.
bool CheckChanged(const QCheckBox* box);
