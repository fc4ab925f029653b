// Joins the help to the program, once at start after the drawing device exists: help
// pictures draw through GraphDevice, every dialog's "&Hilfetext" / "Hilfe&bild" button
// (CallDialogHelp) shows the entry with ShowHelp, form hints come from GetHelpText, and the
// help-picture browser (ShowHelpPicture) shows its form.
#pragma once

void InstallHelp();
