// A titled group of radio buttons whose checked item stands for a setting's index.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QString>
#include <vector>

// The group box with one radio button per item; group receives the buttons with ids 0..n-1.
QGroupBox* RadioGroup(QWidget* parent, const QString& caption, const std::vector<QString>& items,
                      QButtonGroup*& group);

// Checks item index. A value without an item checks none, so an unchecked group stores
// nothing.
void ShowItem(QButtonGroup* g, int index);
