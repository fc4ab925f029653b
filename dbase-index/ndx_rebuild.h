// Rebuilding the open indexes of the current area, and creating an index that becomes the
// area's only, controlling one.
#pragma once

#include <string_view>

#include "dbase-index/ndx_key.h"

namespace tz {

// Every open index rebuilt from the table with its own flags and opened again in its
// slot; the order selected before is selected again.
void Reindex();
// The area's indexes closed, the index built and opened as the only, controlling one.
void Index_On(std::string_view expression, std::string_view name_with_options);
void Index_OnCB(std::string_view name_with_options, const KeyMaker& key_maker);

}  // namespace tz
