// Whole-file writes through SharedTextFile with a message on failure: the settings files
// (configuration, recent files, explanations) use these so that a failed save is shown and
// sets AbortFlag, while the old file stays intact.
#pragma once

#include <string>

// Assigns name and opens it for writing through RewriteChecked (Retry/Cancel with a user).
// False (message shown, AbortFlag set) on failure.
bool RewriteSharedOrTell(const std::string& name);
// Delivers the file written, or, when a line routine failed meanwhile (AbortFlag set),
// drops it. False (message shown, AbortFlag set) when the old file was kept.
bool CloseSharedOrTell();
