/*
 * Delivers each event inside tz::RunEngineCommand; if the delivery does not complete, notify()
 * reports the event as unhandled.
 */
#include "ui/forms/program_application.h"

#include "dbase/engine_error.h"

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  tz::RunEngineCommand([&] { handled = QApplication::notify(receiver, event); });
  if (tz::HaltRequested()) QCoreApplication::exit(1);
  return handled;
}
