#include "cad/drawing_state.h"

std::uint16_t DrawingMenuItem = 0;

void InitDrawingState() { DrawingMenuItem = 0; }
