#include "cad/choose_gear.h"

#include <string>

#include "base/codepage.h"
#include "base/prompts.h"
#include "base/shared_state.h"

void ChooseGear(std::uint16_t& gear) {
  for (int i = 1; i <= 2; ++i) TextLineBuffer.TextLines[i] = "Rad " + std::to_string(i);
  SetHelpContext(8220);
  // The choice dialog keeps an out-of-range number on Cancel; the gear must stay valid.
  if (gear == 0 || gear > 2) gear = 1;
  ChooseOption("Zahnrad wählen ..."_cp437, 2, gear);
  TextLineBuffer.TextLines[30] = std::to_string(gear);
}
