// Commands of the Bearbeiten menu that open the operating-data and load-capacity inputs.
#pragma once

class Thh;

// Connects "&Antrieb" and "&Festigkeit" of hh's menu and enables them.
void InstallEditCommands(Thh& hh);

// The commands themselves, as the menu runs them.
void EditDriveCommand();
void EditStrengthCommand();
