// The error routine of the index module: the engine error (code and text become the last
// error, the handler reports it while error handling is on), and with error handling off
// additionally ETzError with the last error's text, so that the routine is abandoned at
// that point and the dataset layer sees the failure.
#pragma once

#include <cstdint>
#include <string_view>

namespace tz {

void IndexError(std::uint16_t code, std::string_view message);

}  // namespace tz
