// Unit-aware report rows: values are passed as number texts in metric units; with the inch
// setting ("English units") each row converts its values and shows the inch unit. The unit
// text is always chosen here, never by the caller.
#pragma once

#include <string>
#include <string_view>

// Number text conversions; each keeps about the precision of the metric text. An empty text
// or one of blanks only gives the empty text.
std::string ToInchText(std::string_view mm);           // mm -> in
std::string ToPsiText(std::string_view n_per_mm2);     // N/mm² -> lbf/in²
std::string ToLbfText(std::string_view newton);        // N -> lbf
std::string ToMicroInchText(std::string_view micron);  // µm -> µin

void OutLength(std::string_view text, std::string_view symbol, std::string_view value);
void OutLengthPair(std::string_view text, std::string_view symbol, std::string_view value1,
                   std::string_view value2);
void OutMicronPair(std::string_view text, std::string_view symbol, std::string_view value1,
                   std::string_view value2);
void OutStress(std::string_view text, std::string_view symbol, std::string_view value);
void OutStressPair(std::string_view text, std::string_view symbol, std::string_view value1,
                   std::string_view value2);
void OutForce(std::string_view text, std::string_view symbol, std::string_view value);
