// Commands of the Bearbeiten menu that open the input forms: one form each, and the guided
// pass through all of them (Quick).
#pragma once

class TMainWindowHost;

// Connects the items of those forms in the main window's menu and enables them.
void InstallEditCommands(TMainWindowHost& hh);

// The commands themselves, as the menu runs them.
void EditDimensionsCommand();
void EditDriveCommand();
void EditStrengthCommand();
void EditToolProfileCommand();
void EditQualityCommand();
void EditMeasurementCommand();
void EditMaterialCommand();
void EditQuickCommand();
void EditTextCommand();
