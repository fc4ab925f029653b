#include <cstdint>
namespace tz {
std::uint8_t CurrentArea = 1;
void SelectFirstArea() { CurrentArea = 1; }
}  // namespace tz
