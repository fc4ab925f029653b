// The workshop printout: one page for the shop floor with the basic data, diameters,
// quality and tolerance designation, machining allowance and the test dimensions of one
// gear, each test dimension before finishing ("vorb.") and finished ("fertig").
#pragma once

#include <cstdint>

// Asks for the gear ("Fertigungsausdruck", gear 1 preselected) and writes its printout.
void ShowWorkshopPrintout();
// Writes the printout of gear 1 or 2. With CalcErrorFlag set the message list is shown
// instead. True only when the output was written and delivered.
bool WorkshopPrintout(std::uint16_t gear);
