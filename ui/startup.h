// The start-up procedure: directory check, command line, login, start picture, defaults
// project and the first calculation. The main window runs it while it is created; it
// returns whether the program goes on or ends, and never ends the process itself.
//
// Command line (parameters after the program name): parameter 1 is a project file name,
// "?" / "/?" (usage text) or "DEMO" in any case (demonstration); parameter 2 an optional
// switch: "/E" (new project of that name), "/I" (batch report), "/CADi:j" (batch drawing).
#pragma once

#include <functional>
#include <string>
#include <vector>

// What a start needs, decided from the parameters alone in the order StartUp tests them:
// the usage text and the batch runs need no window and no user.
enum class StartKind { Usage, BatchReport, BatchDrawing, Window };
// The usage text opens the window (its start screen) where a display is available.
StartKind ClassifyStart(const std::vector<std::string>& params);
// A display is named in the environment (DISPLAY or WAYLAND_DISPLAY).
bool DisplayAvailable();

struct StartUpOutcome {
  bool GoOn = true;  // the main window opens
  int ExitCode = 0;  // otherwise the program ends with this status
  static StartUpOutcome Continue() { return {}; }
  static StartUpOutcome Exit(int code) { return {false, code}; }
};

// Drawings the start-up calls that belong to later parts of the program: an empty hook
// draws nothing. The start picture goes to the drawing device (GraphDevice) directly.
struct TStartUpHooks {
  // The meshing picture of the current pair, when a view is shown.
  std::function<void()> RedrawCurrentView;
  // The start screen with TextLines 1 to 22, when there is a window to show it in.
  std::function<void()> ShowStartScreen;
};
extern TStartUpHooks StartUpHooks;

// Runs the whole start-up for these parameters. After Continue: CurrentProject holds the
// user's data directory (or, for a project read from the command line, its name with the
// path as given and an empty directory; a new one named there with a directory, that
// directory), AbortFlag and ProjectModified are clear and the pair is calculated.
StartUpOutcome StartUp(const std::vector<std::string>& params);

// The usage text of "/?", one line per entry (lines 1 to 14 of the start screen).
std::vector<std::string> UsageLines();
