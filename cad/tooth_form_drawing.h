// The tooth-form drawings of the menu "Zahnformzeichnung": tooth, tooth gap, gap with the
// generating envelope, whole gear (from involutes or with envelopes), generating tool,
// meshing picture, planetary stage or gear pair; each on the screen or as a CAD file.
#pragma once

#include <cstdint>

// Menu entries (ToothFormItem, cad/drawing_state.h).
enum ToothFormItems : std::uint16_t {
  kItemTooth = 1,
  kItemGap = 2,
  kItemGapEnvelope = 3,
  kItemGear = 4,
  kItemGearEnvelope = 5,
  kItemTool = 6,
  kItemMesh = 7,
  kItemGearPair = 8,
  kItemConfig = 9,
  kItemBack = 10,
};

// Ways of calling ToothFormDrawing.
enum ToothFormDirect : std::uint16_t {
  kInteractive = 0,  // questions and warnings; the menu comes back after each drawing
  kDirect = 1,       // one picture, nothing asked
  kDirectOpened = 2, // as kDirect into an output the caller opened; item 8 sets no extents
};

// code: CadCode (0 asks); gear outside 1..2 becomes 1; item 0 shows the menu. With
// CalcErrorFlag set only the calculation's message list is shown. Cancel anywhere sets
// AbortFlag and ends the drawing.
void ToothFormDrawing(std::uint16_t code, std::uint16_t gear, std::uint16_t item,
                      std::uint16_t direct);

// The meshing picture on the screen, after an input: only while the help level is above 0
// and no demonstration runs.
void RedrawCurrentView();
