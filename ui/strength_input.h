// Load-capacity input: method, contact pattern and bearing arrangement of the pinion
// shaft, gear-body and roughness data, load cycles, viscosity, application factors, shaft
// options and, for the method of entered factors, every influence factor; then the load
// capacity is calculated again.
//
// Which questions come, as single prompts or in the two forms, depends on the method and
// on HelpState.HelpLevel. A set AbortFlag after any prompt or form ends the questions and
// leaves the pair as it was before them (values, results and messages), with AbortFlag
// set; nothing is calculated then.
#pragma once

#include <cstdint>
#include <string_view>

// The two forms, shown modally by the window side; each clears AbortFlag on OK and sets
// it on Cancel. Without them installed they count as cancelled.
struct TStrengthInputForms {
  void (*ShowStrengthForm)() = nullptr;       // pair and gear data (TForm_vyr1fest1)
  void (*ShowPinionShaftForm)() = nullptr;    // shaft diameter and options (TForm_vyr1fest2)
};
extern TStrengthInputForms StrengthInputForms;

void StrengthInput();

// Draws AddSlash(PltDir) + name + ".PLM" into the cleared graphics window (world window
// 160 x 120) and asks for one of the first count lines of the TextLineBuffer.
void ShowPlmPicture(std::string_view title, std::string_view name, std::uint16_t& choice,
                    int count);
