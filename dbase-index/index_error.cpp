#include "dbase-index/index_error.h"

#include <string>

#include "dbase/engine_config.h"
#include "dbase/engine_error.h"

namespace tz {

void IndexError(std::uint16_t code, std::string_view message) {
  EngineError(code, message);
  const TDbfEngineConfig& c = DbfEngineConfig;
  // The text is built without consuming the last error: the caller may still read it.
  if (!c.ErrorHandlingOn) RaiseTzError(ErrorText(c.LastErrorCode) + "\r\n" + c.LastErrorMessage);
}

}  // namespace tz
