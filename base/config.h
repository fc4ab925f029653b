// The configuration file "vyr1.cfg": a fixed sequence of label and value lines, read by
// position only (labels are never interpreted), in the program directory.
//
// ReadConfig fills the settings of several modules (settings.h, shared_state.h, numfmt.h
// and the CAD settings); every entry the file does not supply keeps its built-in value,
// and every value read is repaired by its entry's rule. WriteConfig writes the values in
// force, reals always with '.', and replaces the old file only when the new one is
// complete. CheckConfigDirs completes and tests the configured directories at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "base/short_string.h"

// The CAD settings live in the CAD library, which builds on this one: it binds its fields
// here when it starts (InitCadSettings). Arrays are indexed by layer or slot number.
struct TCadConfigRefs {
  ShortString<32>* LayerName = nullptr;     // [0..5]
  std::int32_t* LayerColour = nullptr;      // [0..5]
  std::int32_t* LayerWidth = nullptr;       // [0..5]
  std::int32_t* HighLayerColour = nullptr;  // [16..31]
  std::int32_t* HighLayerWidth = nullptr;   // [16..31]
  ShortString<32>* TextStyleName = nullptr;
  long double* TextWidthFactor = nullptr;
  long double* ObliqueAngle = nullptr;
  std::uint16_t* PlotCommandCount = nullptr;    // 1..5
  PathText* PlotCommandLines = nullptr;  // [1..5]
  std::uint8_t* MonochromeLayers = nullptr;
  std::string* Row4Label = nullptr;
  std::int32_t* Decimals = nullptr;
  long double* DefaultViewAngles = nullptr;  // [0..2], radians
  std::uint8_t* Edit3DAngles = nullptr;
};
// Until bound (and after binding empty refs), the CAD entries are read into and written
// from scratch values.
void BindCadConfig(const TCadConfigRefs& refs);

// Screen size in pixels, for the resolution and text-window fallbacks; the main window
// sets it at start.
struct TScreenSize {
  std::int32_t Width = 1024;
  std::int32_t Height = 768;
};
extern TScreenSize ScreenSize;

// Where ReadConfig looks when the program directory holds no configuration file.
extern std::string ConfigFallbackDir;  // "/home/talvorn/"

// AddSlash(ProgramPath) + FileStem + ".cfg".
std::string ConfigFileName();

// Reads the configuration file; AbortFlag 1 when none was found (built-in values, screen
// fallbacks). A file found only in the fallback directory makes that the ProgramPath.
void ReadConfig();
// Writes the configuration file; nothing when AbortFlag is set on entry. Failures are
// shown and set AbortFlag; the old file then stays as it was.
void WriteConfig();
// Completes empty directories with the start directory and tests them, with a message for
// each that is unusable; asks once for another temporary directory.
// A batch run (all false) writes into the working directory and keeps its scratch files
// below the temporary directory: only that one is tested, so that its standard error holds
// only what concerns the run.
void CheckConfigDirs(bool all = true);
