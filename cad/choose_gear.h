// Which gear of the pair a drawing is made for.
#pragma once

#include <cstdint>

// Radio choice between "Rad 1" and "Rad 2" (entries 1 and 2 of the text-line buffer); a
// number other than 1 or 2 comes in as 1. OK stores the choice, Cancel keeps the number
// and sets AbortFlag; entry 30 receives the number either way. The caller clears
// AbortFlag before and tests it after.
void ChooseGear(std::uint16_t& gear);
