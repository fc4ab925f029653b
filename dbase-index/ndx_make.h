// Creating NDX index files for the table of the current work area, and reading an index
// file's header without opening the index. A build goes to a new file beside the target
// that is renamed over it when complete, so a failed build leaves the old index whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbase-index/ndx_key.h"

namespace tz {

// The index file name: trimmed, "ndx" added when it has no extension, placed in the
// directory of the current area's table when it names no directory; its file name (never
// a directory) in lower case.
std::string IndexPath(std::string_view name);

// Builds the index file `name` for the current table from a key expression or, when
// key_maker is set, from the texts it returns (called with `order`). The index is left
// closed. Errors go through the engine's error convention.
void MakeIndex(std::string_view name, std::string_view expression, bool soundex,
               const KeyMaker& key_maker, bool descending, bool unique, std::uint8_t order);
// MakeIndex for a caller that reports a failed build as its own: the code and text of the
// failure (without a routine tag) and the resolved path are given back instead of raised.
// Errors before the build (no name, no expression unit, an expression that does not
// compile) are raised as by MakeIndex.
struct IndexBuildFailure {
  std::uint16_t Code = 0;
  std::string Text;
  std::string Path;
};
IndexBuildFailure BuildIndexFile(std::string_view name, std::string_view expression, bool soundex,
                                 const KeyMaker& key_maker, bool descending, bool unique,
                                 std::uint8_t order);
// Expression indexes; " UNIQUE" in the name (or UniqueByDefault) makes them unique,
// " SOUNDEX", " DESCENDING" and " NOCACHE" are removed without effect.
void MakeIndexWithOptions(std::string_view expression, std::string_view name_with_options);
// KeyMaker indexes; " UNIQUE", " SOUNDEX" and " DESCENDING" take effect.
void MakeIndexWithOptionsCB(std::string_view name_with_options, const KeyMaker& key_maker);

struct IndexInfoRecord {
  std::string Expression;  // the KeyMakerMarker for a KeyMaker index
  std::uint8_t KeyLength = 0;
  char KeyType = 'C';
  bool Unique = false;
  std::string TableName;       // empty without a valid stamp
  std::int32_t RecordCount = -1;  // -1 without a valid stamp
};
IndexInfoRecord IndexInfo(std::string_view name);
// The stamped record count of the index file, -1 when it carries no valid stamp.
std::int32_t IndexHeaderRecCount(std::string_view name);

}  // namespace tz
