// Commands of the Bearbeiten menu that open the input forms: one form each, and the guided
// pass through all of them (Quick).
#pragma once

class Thh;

// Connects the items of those forms in hh's menu and enables them.
void InstallEditCommands(Thh& hh);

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
