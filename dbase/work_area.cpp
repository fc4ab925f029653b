#include "dbase/work_area.h"

namespace tz {

void SelectFirstArea() { CurrentArea = 1; }

}  // namespace tz
