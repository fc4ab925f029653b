#include "base/forms/form_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/forms/latin1.h"

QLabel* FormLabel(QWidget* parent, std::string_view caption, int x, int y) {
  auto* l = new QLabel(L1(caption), parent);
  l->move(x, y);
  return l;
}

QLineEdit* FormEdit(QWidget* parent, int x, int y, int w) {
  auto* e = new QLineEdit(parent);
  e->setGeometry(x, y, w, 24);
  return e;
}

QPushButton* FormButton(QWidget* parent, std::string_view caption, int x, int y, int w) {
  auto* b = new QPushButton(L1(caption), parent);
  b->setGeometry(x, y, w, 25);
  b->setAutoDefault(false);
  return b;
}
