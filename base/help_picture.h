// Help pictures: plotter files in a subset of HP-GL (with the HP-GL/2 encoded polyline),
// read character by character and drawn through the help drawing device
// (base/help_device.h). One plotter unit is 0.025 mm; the caller sets the world window.
//
//   HelpDevice().ClearDevice();
//   HelpDevice().Header(0, 0, 160, 120);
//   PlotHpglFile("/plt/zahn.plt");
//
// The interpreter state persists from one picture to the next, so a picture that relies
// on defaults inherits what the previous one left: shipped pictures set "SP", "SI", "DI"
// and "CS" themselves and start with "PU".
#pragma once

#include <cstdint>
#include <string>

struct THelpPictureState {
  long double PenX = 0, PenY = 0;  // millimetres
  std::uint8_t PenDown = 0;
  std::uint8_t Pen = 0;
  long double CharWidth = 5, CharHeight = 5;  // centimetres ("SI")
  long double DirRun = 1, DirRise = 0;        // "DI"
  long double CharSet = 1;                    // "CS"; 3 turns on the '}' umlauts of labels
  std::uint8_t EndOfCommand = 0;              // the current command's ';' (or ETX) has been read
  std::int32_t CharsRead = 0;                 // of the current picture
};
extern THelpPictureState HelpPictureState;

// Start values of the interpreter state.
void InitHelpPictures();

// Reads the whole file and draws it. AbortFlag is 0 afterwards unless the file did not
// open (then the device's file test has shown its message). Sets the wait cursor; the
// graphics window resets it at the end of its next replay.
void PlotHpglFile(const std::string& file_name);

// Palette colour of a plotter pen.
std::int32_t PenColour(std::uint8_t pen);
