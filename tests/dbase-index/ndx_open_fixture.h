// Open indexes: the index module installed into the engine, tables with indexes built by
// MakeIndex, and the record order a walk through the hooks gives.
#pragma once

#include <string>
#include <vector>

#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_module.h"
#include "dbase-index/ndx_walk.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/navigation.h"
#include "ndx_fixture.h"

namespace tz_test {

class IndexedTest : public NdxTest {
 protected:
  void SetUp() override {
    NdxTest::SetUp();
    tz::IndexInit();
  }
  void TearDown() override {
    tz::IndexDone();
    tz::IndexCacheOff = false;
    NdxTest::TearDown();
  }

  // The code a call leaves, whether the index error routine raised or not.
  template <class F>
  std::uint16_t CodeOf(F&& call) {
    tz::DbfEngineConfig.LastErrorCode = 0;
    try {
      call();
    } catch (const tz::ETzError&) {
    }
    return tz::DbfEngineConfig.LastErrorCode;
  }

  // Record numbers from the top to the end, and from the bottom to the beginning.
  static std::vector<int> Forward() {
    std::vector<int> seen;
    tz::GoTop();
    for (int guard = 0; !tz::dEOF() && guard < 100000; ++guard) {
      seen.push_back(tz::RecNo());
      tz::SKIP(1);
    }
    EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::DbfEngineConfig.LastErrorMessage;
    return seen;
  }
  static std::vector<int> Backward() {
    std::vector<int> seen;
    tz::GoBottom();
    for (int guard = 0; !tz::dBOF() && guard < 100000; ++guard) {
      seen.push_back(tz::RecNo());
      tz::SKIP(-1);
    }
    EXPECT_EQ(tz::DbfEngineConfig.LastErrorCode, 0) << tz::DbfEngineConfig.LastErrorMessage;
    return seen;
  }

  // Table T.DBF of one character field NAME C(10).
  void OpenNames(const std::vector<std::string>& names, const std::string& options = " EXCLUSIVE") {
    std::vector<std::string> recs;
    for (const auto& n : names) {
      std::string v = n;
      v.resize(10, ' ');
      recs.push_back(" " + v);
    }
    OpenTable("t.dbf", {{"NAME", 'C', 10, 0}}, recs, options);
  }
};

}  // namespace tz_test
