/*
 * Runs one callable inside the engine's command wrapper and reduces its outcome to Done, Failed or
 * Halted.
 */
#include "dbase-dataset/forms/browse_step.h"

#include <exception>

#include "dbase/engine_error.h"

StepEnd RunBrowseStep(const std::function<void()>& step,
                      const std::function<void(std::string_view)>& show) {
  bool done = false;
  const bool went_on = tz::RunEngineCommand([&] {
    try {
      step();
      done = true;
    } catch (const std::exception& e) {
      show(e.what());
    } catch (const tz::EngineHalt&) {
      // The halt has to reach RunEngineCommand, or the catch-all below would show it as an
      // ordinary error.
      throw;
    } catch (...) {
      // Nothing may leave a Qt event handler.
      show("Unbekannter Fehler");
    }
  });
  if (!went_on) return StepEnd::Halted;
  return done ? StepEnd::Done : StepEnd::Failed;
}
