// Shared helpers of the form tests: one QApplication for the whole test program and a
// way to act on the modal dialog a call is about to open.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QTest>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
QT_END_NAMESPACE

// Types text over the whole content of a field, as a user who selects it first.
inline void TypeOver(QLineEdit* edit, const char* text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Empties a field, then types text into it.
inline void ClearAndType(QLineEdit* edit, const char* text) {
  edit->clear();
  QTest::keyClicks(edit, text);
}

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "test_base_forms";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Runs act on the next modal widget once it is shown (gives up after two seconds).
inline void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer(&TestApp());
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, waited] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->isVisible()) {
      timer->stop();
      timer->deleteLater();
      act(w);
    } else if (++*waited > 200) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal dialog appeared";
    }
  });
  timer->start(10);
}

// The letter after a single '&', in lower case; none without one.
inline QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toLower();
    ++i;
  }
  return {};
}
