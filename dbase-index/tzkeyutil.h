// Key routines shared by the expression functions and the index engine.
#pragma once

#include <string>
#include <string_view>

namespace tz {

// Length of a Soundex key; also the key length of SOUNDEX indexes.
inline constexpr int SoundexKeyLength = 4;

// The Soundex key of text: its first character kept as it is, then up to three digits of
// the following letters' codes (equal neighbouring codes once, letters coded 0
// separating), padded with '0'.
std::string SoundexKey(std::string_view text);

// 0 when equal, 1 when a > b, -1 otherwise: the order of date and numeric keys.
int CompareNumKeys(double a, double b);

}  // namespace tz
