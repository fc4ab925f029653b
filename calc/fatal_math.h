// Checked mathematics for formulas whose failure makes the gear pair unusable: the context
// text begins with "Fatal", and a domain error then also sets CalcErrorFlag, so no report
// presents results next to a fatal message.
#pragma once

#include <string_view>

#include "calc/gear_data.h"

Real FatalArcCos(std::string_view ctx, Real x);
// Adds the message and sets CalcErrorFlag.
void FatalMessage(std::string_view text);
