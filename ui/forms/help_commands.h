// The Help menu's own commands on the main window: the demonstration tour (Hilfe/"&Demo")
// and the about box (Hilfe/"&VYR1").
#pragma once

#include <string_view>

class TMainWindowHost;

// Connects and enables both items.
void InstallHelpCommands(TMainWindowHost* hh);

// The tour's way to a command: the item's command as the menu runs it, nothing for an item
// whose command is not there (disabled). False once the program is ending.
bool RunTourCommand(TMainWindowHost* hh, std::string_view item);

void mi_HelpDemoClick(TMainWindowHost* hh);
void mi_HelpAboutClick(TMainWindowHost* hh);
