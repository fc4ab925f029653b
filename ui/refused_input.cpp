/*
 * Finds the refused input through RefusedInput and shows its range text. The scope objects only
 * count depth; SayRefusedInput uses that count to suppress a repeated box.
 */
#include "ui/refused_input.h"

#include <optional>
#include <string>

#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/input_ranges.h"

namespace {

int once_depth = 0;
std::string once_said;  // the text said inside the current command

}  // namespace

RefusedInputOnce::RefusedInputOnce() { ++once_depth; }

RefusedInputOnce::~RefusedInputOnce() {
  // Forgotten only when the outermost scope ends, so the next command names the same value again.
  if (--once_depth == 0) once_said.clear();
}

bool RefusedInputOnce::Active() { return once_depth > 0; }

void SayRefusedInput() {
  if (!RunFlags.CalcErrorFlag) return;
  const std::optional<TRangeViolation> v = RefusedInput(GearPairData);
  if (!v) return;
  std::string text = RangeViolationText(*v);
  if (once_depth > 0) {
    if (text == once_said) return;
    once_said = text;
  }
  ShowErrorBox(text);
}

void SayInputRefusedByRating() {
  // The load has already named such a value; a second box would repeat it.
  if (FirstInputOutOfRange(GearPairData)) return;
  if (const std::optional<TRangeViolation> v = RefusedInput(GearPairData))
    ShowErrorBox(RangeViolationText(*v));
}
