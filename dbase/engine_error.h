// Error reporting of the dBASE engine. Every engine routine reports a failure through
// EngineError with a code and a message that ends with the routine name in brackets,
// e.g. "Datensatz nicht gesperrt [RecallRec]". The error is kept as the engine's last error
// and, while error handling is on, goes to the handler: in raise mode it throws ETzError,
// otherwise it halts (below; the library itself never ends the process). Texts are Latin-1.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/io_error.h"

namespace tz {

class ETzError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Fehler Nr. <code> (<text>)"; empty for code 0.
std::string ErrorText(std::uint16_t code);

void EngineError(std::uint16_t code, std::string_view message);
// Keeps code and message as the last error without going to the handler: a refusal the
// caller is expected to deal with (nothing was changed, the program goes on).
void RecordEngineError(std::uint16_t code, std::string_view message);
std::string LastErrorText();
std::string GetErrorMessage();
bool SetErrorHandling(bool on);
bool SetRaiseMode(bool on);
[[noreturn]] void RaiseTzError(const std::string& message);
void EngineErrorHandler();

// The halt of the engine. Tests and tools install a handler that records the report; the
// engine routine then returns as with error handling off (the last error stays set). The
// handler must not close the work areas: routines are still running on them. The handler
// runs with HaltInProgress set, so later errors are only recorded.
using HaltHandler = std::function<void(const std::string& report)>;
void SetHaltHandler(HaltHandler handler);
inline constexpr std::string_view kHaltCaption = "Programm angehalten.";

// Without an installed handler the halt unwinds: EngineErrorHandler throws EngineHalt, which
// leaves every running routine (their sections and locks let go on the way) up to the
// entry point of the command. There EndHalt shows the report in a box captioned
// kHaltCaption, closes every work area (header updates written) and sets the flag that
// HaltRequested reads, for the program to end with status 1. Not a std::exception, so that
// the handlers of ordinary errors let it pass.
class EngineHalt {
 public:
  explicit EngineHalt(std::string report) : report_(std::move(report)) {}
  const std::string& Report() const { return report_; }

 private:
  std::string report_;
};

// Runs a command at its entry point; false when a halt ended it (EndHalt has run). A halt
// that a routine on the way swallowed (a destructor) is ended here all the same. Inside
// another running command (a modal window's event) the box is shown and HaltRequested set
// at once, but the areas close only when the outermost command returns.
bool RunEngineCommand(const std::function<void()>& command);
// Ends a halt thrown since the last one ended; nothing without one.
void EndHalt();
// A halt was thrown and has not been ended yet.
bool HaltPending();
// A halt has been ended: main() ends the program with status 1.
bool HaltRequested();

// Called once the halt has ended to close every work area; the work-area layer registers it.
void SetHaltCloser(std::function<void()> closer);
// Called once a halt's box has been shown, before the program is asked to end: the window
// program offers its changed project for saving there. Engine errors in it are only
// recorded (the halt is under way), and nothing it throws goes further.
void SetHaltFollowUp(std::function<void()> follow_up);

// Runs `step` where nothing may be thrown: in a destructor, or as one of several steps that
// must each run whatever the others do. A halt it throws stays pending for the entry point;
// any other exception becomes a halt of its own with the exception's text, which the entry
// point ends as any halt. Once a halt is under way further failures are dropped, so the box
// shows the first. An ETzError while error handling is off is an index routine's recorded
// error and goes no further.
void RunContained(const std::function<void()>& step) noexcept;

// Resets the error state to its start values (module start and tests).
void InitEngineErrors();

// The engine's input/output code (the numbers of the error table) for a system errno.
inline std::uint16_t OsErrorCode(int err, bool writing = false) {
  return static_cast<std::uint16_t>(IoErrorCode(err, writing));
}

}  // namespace tz
