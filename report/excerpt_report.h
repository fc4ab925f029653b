// The excerpt report: one page of the geometry a drawing or an order needs ("Auszug
// Geometrie") and one page of the main load-capacity results ("Auszug Festigkeit"),
// without section headings and without a page of calculation messages.
#pragma once

#include <cstdint>

// mode 1 geometry page, 2 load-capacity page, 3 both in one output. Refuses like the full
// report (message list on CalcErrorFlag, error box for clutch toothing outside mode 1).
// True only when the output was written and delivered.
bool PrintExcerptReport(std::uint16_t mode);
