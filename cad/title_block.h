// The title block of an A4 portrait sheet (210 x 297 mm): frame, change-history rows,
// the drawing-information grid, drawing name and number, the data file path and, on the
// screen and in the plotting program's file, the user's logo block "logo_1" when its file
// "$logo_1.dx$" is in the temporary directory.
#pragma once

#include <string_view>

// The eight newest changes of ChangeLog that fit below the block's top line, each with the
// index of its own change number (a, b, ... or 1, 2, ... by ConfigSettings.ChangeIndexStyle).
void DrawChangeHistoryRows();
// Sets PrintDefaults.SheetFrameKind 2 and draws the whole block.
void DrawTitleBlock(std::string_view name, std::string_view name2, std::string_view number);
