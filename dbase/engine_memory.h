// The engine's memory wrappers.
#pragma once

#include <cstdint>

namespace tz {

// GetMem throws std::bad_alloc when no memory is left. FreeMem of a null pointer reports
// error 9 and changes nothing.
void GetMem(void*& p, std::uint16_t size);
void FreeMem(void*& p, std::uint16_t size);
std::int32_t MemAvail();

}  // namespace tz
