// Blocks on the screen, which has no blocks of its own: a step of the output library
// (cad/cad_output.h). Each definition is kept in memory as DXF groups (code, value line),
// and every insert reads them back and draws their entities under the insert's transform,
// nested up to four levels deep, through the calls the library hands in (its own entity
// operations, so the origin and the current target apply as to any entity). Logo blocks
// come from DXF group files in the temporary directory; they are only read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad_target.h"

struct TBlockGroup {
  std::int32_t Code = 0;
  std::string Value;  // code page 437, as passed
};

// The CAD target that takes the screen's entities between BeginCadBlock and EndCadBlock.
CadTarget& ScreenBlockRecorder();
// Forgets every screen block (each output starts with none).
void ClearScreenBlocks();
bool HasScreenBlock(std::string_view name);
// The groups of a block as a DXF group file holds them ("code\nvalue\n" pairs).
std::vector<TBlockGroup> ParseBlockGroups(std::string_view text);
void DefineScreenBlock(std::string_view name, std::vector<TBlockGroup> groups);
// An insert from a drawing: level 0, identity transform, then the expansion, whose layers,
// text styles and entities go to draw.
void InsertScreenBlock(std::string_view name, long double x, long double y, long double angle,
                       long double sx, long double sy, CadTarget& draw);
// Defines the screen block `block` from the group file file_name of the temporary
// directory; false when it cannot be read.
bool ReadLogoBlock(const std::string& file_name, const std::string& block);
