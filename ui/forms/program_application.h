// The program's toolkit application: every event it delivers is an entry point for the
// dBASE engine's halt that no form ended itself. Once a halt has ended, there or in a
// form's own entry point inside a modal window, every event loop ends with status 1, the
// modal ones too, so the program ends.
#pragma once

#include <QApplication>

class ProgramApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};
