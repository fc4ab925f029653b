#include <cstdint>
#include <string>

namespace tz {

// Locate state, kept between Locate and Continue.
std::string LocateValue;
std::uint8_t LocateField = 0;

void ClearLocateState() {
  LocateValue.clear();
  LocateField = 0;
}

}  // namespace tz
