// State the drawing commands keep between calls. The tooth-form drawings and the
// manufacturing drawing remember their last menu item in one shared word, so the menu of
// either comes back with that item preselected; 0 means "show the menu". Other commands
// reset it (the workshop printout does) so that the next drawing starts at its menu.
#pragma once

#include <cstdint>

extern std::uint16_t DrawingMenuItem;
// The two names under which the dispatchers address the shared word.
inline std::uint16_t& ToothFormItem = DrawingMenuItem;
inline std::uint16_t& MfgDrawingKind = DrawingMenuItem;

// Module start: no item remembered.
void InitDrawingState();
