// The drawing device as the help sees it. The base library cannot reach the graphics
// window (it sits above this library), so the graphics side installs an implementation
// that forwards to its drawing device; until then pictures draw nothing and only the file
// test speaks.
//
//   SetHelpDevice(&my_device);   // the graphics side, once at start
//   HelpDevice().Line(0, 0, 10, 10);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class HelpDrawingDevice {
 public:
  virtual ~HelpDrawingDevice() = default;

  virtual void ClearDevice() {}
  virtual void Header(long double /*xmin*/, long double /*ymin*/, long double /*xmax*/,
                      long double /*ymax*/) {}
  virtual void SetColor(std::int32_t /*colour*/) {}
  virtual void Line(long double /*x1*/, long double /*y1*/, long double /*x2*/,
                    long double /*y2*/) {}
  virtual void Circle(long double /*x*/, long double /*y*/, long double /*r*/) {}
  // Counter-clockwise from start_deg to end_deg.
  virtual void Arc(long double /*x*/, long double /*y*/, long double /*start_deg*/,
                   long double /*end_deg*/, long double /*r*/) {}
  virtual void SetTextStyle(std::int32_t /*font*/, long double /*angle*/, long double /*height*/,
                            long double /*width*/) {}
  virtual void SetTextJustify(std::int32_t /*horizontal*/, std::int32_t /*vertical*/) {}
  // text in code page 437.
  virtual void OutTextXY(std::string_view /*text*/, long double /*x*/, long double /*y*/) {}
  virtual void SetWaitCursor() {}
  // The file must open for reading; otherwise "<name without blanks> nicht gefunden !" in a
  // message box and AbortFlag.
  virtual void CheckFile(const std::string& name);
};

// The installed device; one that draws nothing until another is installed.
HelpDrawingDevice& HelpDevice();
// Installs device (not owned); nullptr goes back to the one that draws nothing.
void SetHelpDevice(HelpDrawingDevice* device);
