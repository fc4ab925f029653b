// libFuzzer target: a semaphore file of arbitrary bytes beside a shared table. Logging in,
// reading, entering and leaving the exclusive section and logging out must end in a result
// or a refusal, never a crash, a wait or undefined behaviour (the counts nobody stands
// behind are reset).
#include <cstdint>
#include <cstdio>
#include <string>

#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_module.h"
#include "dbase-index/semaphore.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "fuzz_engine.h"

namespace {

std::string Stem() { return ScratchDir() + "/t"; }

void Act(tz::SemaphoreAction action) {
  try {
    tz::HandleSemafore(action);
  } catch (const tz::ETzError&) {
  }
  tz::DbfEngineConfig.LastErrorCode = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartQuietEngine();
  tz::InitExprModule();
  tz::IndexInit();
  tz::DbfEngineConfig.SemaphoreTimeout = 1;
  // A table of one N(8) field holding 1..3.
  std::string t(65, '\0');
  t[0] = 0x03;
  t[4] = 3;
  t[8] = 65;
  t[10] = 9;
  t[32] = 'N';
  t[43] = 'N';
  t[48] = 8;
  t[64] = 0x0D;
  for (int i = 1; i <= 3; ++i) t += "        " + std::to_string(i);
  t += '\x1A';
  WriteFuzzFile(Stem() + ".dbf", t);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64) return 0;
  WriteFuzzFile(Stem() + ".@s@", {reinterpret_cast<const char*>(data), size});
  tz::USE(Stem() + ".dbf", nullptr, 0);
  if (tz::Current() != nullptr) {
    using A = tz::SemaphoreAction;
    Act(A::Login);
    tz::CheckIndexChanged();
    Act(A::IncRead);
    Act(A::DecRead);
    Act(A::LockSemaphore);
    Act(A::IncRead);
    Act(A::DecRead);
    Act(A::UnlockSemaphore);
    Act(A::Logout);
  }
  tz::CloseArea();
  tz::DbfEngineConfig.LastErrorCode = 0;
  return 0;
}
