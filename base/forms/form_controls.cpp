#include "base/forms/form_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/forms/latin1.h"
#include "base/numfmt.h"

QLabel* FormLabelAt(QWidget* parent, std::string_view caption, int x, int y) {
  auto* l = new QLabel(L1(caption), parent);
  l->move(x, y);
  return l;
}

QLabel* FormLabel(QWidget* parent, std::string_view caption, int x, int y) {
  return FormLabelAt(parent, caption, x, y + 4);
}

QLabel* FormLabelBefore(QWidget* parent, std::string_view caption, int right, int y) {
  auto* l = new QLabel(L1(caption), parent);
  l->adjustSize();
  l->move(right - l->width(), y);
  return l;
}

QLineEdit* FormEdit(QWidget* parent, int x, int y, int w) {
  auto* e = new QLineEdit(parent);
  e->setGeometry(x, y, w, kFormEditHeight);
  return e;
}

QPushButton* FormButton(QWidget* parent, std::string_view caption, int x, int y, int w, int h) {
  QPushButton* b = FormButton(parent, caption);
  b->setGeometry(x, y, w, h);
  return b;
}

QPushButton* FormButton(QWidget* parent, std::string_view caption) {
  auto* b = new QPushButton(L1(caption), parent);
  b->setAutoDefault(false);
  return b;
}

void ShowReal(QLineEdit* e, long double x) { e->setText(L1(FmtReal(x))); }

long double TypedReal(const QLineEdit* e) { return StrToRealOrZero(L1Bytes(e->text())); }

std::int32_t TypedInt(const QLineEdit* e) { return StrToIntOrZero(L1Bytes(e->text())); }
