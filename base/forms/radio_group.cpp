#include "base/forms/radio_group.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QVBoxLayout>

QGroupBox* RadioGroup(QWidget* parent, const QString& caption, const std::vector<QString>& items,
                      QButtonGroup*& group) {
  auto* box = new QGroupBox(caption, parent);
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(box);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    auto* b = new QRadioButton(items[static_cast<std::size_t>(i)], box);
    group->addButton(b, i);
    layout->addWidget(b);
  }
  return box;
}

void ShowItem(QButtonGroup* g, int index) {
  if (QAbstractButton* b = g->button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* c = g->checkedButton()) {
    g->setExclusive(false);
    c->setChecked(false);
    g->setExclusive(true);
  }
}
