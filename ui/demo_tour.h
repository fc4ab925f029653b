// The demonstration tour: a self-running walk through the program's commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// The two introduction texts, each in its own message box. A cancelled box ends the tour
// (RunFlags.DemoTourRunning cleared).
void DemoTourIntro();

// The next text of the tour: n + 1, shown in a message box. A set AbortFlag (the action
// before was cancelled) first asks "Demomodus beenden ?"; so does a read error of the
// texts afterwards. Yes ends the tour (RunFlags.DemoTourRunning cleared, AbortFlag left
// set); No or Cancel clears AbortFlag and the tour goes on.
void DemoTourStep(std::uint16_t& n);

// Runs the command of a main-menu item (by its name, "mi_..."); a command not yet
// available is skipped. False when the program is ending: the tour stops there.
using DemoTourCommand = std::function<bool(std::string_view item)>;

// The whole tour: the introduction, then commands and texts 1 to 25 and 31 in turn, until
// the user ends it after a cancelled command. RunFlags.DemoTourRunning is set meanwhile.
void RunDemoTour(const DemoTourCommand& command);
