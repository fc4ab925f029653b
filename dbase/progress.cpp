#include "dbase/progress.h"

#include <utility>

namespace tz {
namespace {
ProgressDisplayFactory& Factory() {
  static ProgressDisplayFactory factory;
  return factory;
}
}  // namespace

void SetProgressDisplayFactory(ProgressDisplayFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<ProgressDisplay> OpenProgressDisplay(std::string_view caption) {
  return Factory() ? Factory()(caption) : nullptr;
}

}  // namespace tz
