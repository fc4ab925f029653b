// Controls of the input forms, placed by hand as the forms lay them out, and the way their
// edits show and read reals (FmtReal; unreadable text reads as 0).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string_view>

#include "base/forms/latin1.h"
#include "base/numfmt.h"

// A label whose text sits level with an edit placed at y.
inline QLabel* FormLabel(QWidget* parent, std::string_view caption, int x, int y) {
  auto* l = new QLabel(L1(caption), parent);
  l->move(x, y + 4);
  return l;
}

inline QLineEdit* FormEdit(QWidget* parent, int x, int y, int w) {
  auto* e = new QLineEdit(parent);
  e->setGeometry(x, y, w, 24);
  return e;
}

// Enter presses the form's default button, never the button that has the focus.
inline QPushButton* FormButton(QWidget* parent, std::string_view caption, int x, int y, int w) {
  auto* b = new QPushButton(L1(caption), parent);
  b->setGeometry(x, y, w, 25);
  b->setAutoDefault(false);
  return b;
}

inline void ShowReal(QLineEdit* e, long double x) { e->setText(L1(FmtReal(x))); }
inline long double TypedReal(const QLineEdit* e) { return StrToRealOrZero(L1Bytes(e->text())); }
