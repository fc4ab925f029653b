// The Help menu's own commands on the main window: the demonstration tour (Hilfe/"&Demo")
// and the about box (Hilfe/"&VYR1").
#pragma once

#include <string_view>

class Thh;

// Connects and enables both items.
void InstallHelpCommands(Thh* hh);

// The tour's way to a command: the item's command as the menu runs it, nothing for an item
// whose command is not there (disabled). False once the program is ending.
bool RunTourCommand(Thh* hh, std::string_view item);

void mi_HelpDemoClick(Thh* hh);
void mi_HelpAboutClick(Thh* hh);
