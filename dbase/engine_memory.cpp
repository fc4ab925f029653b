#include "dbase/engine_memory.h"

#include <cstdlib>
#include <new>

#include "dbase/engine_error.h"

namespace tz {

void GetMem(void*& p, std::uint16_t size) {
  p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
}

void FreeMem(void*& p, std::uint16_t) {
  if (p == nullptr) {
    EngineError(9, "Versuch Null-Zeiger freizugeben [FreeMem()]");
    return;
  }
  std::free(p);
  p = nullptr;
}

std::int32_t MemAvail() { return 2147483647; }

}  // namespace tz
