// Common start for engine tests: fresh settings and error state, a fixed clock
// (15 March 2026, 12:00 UTC), a recording halt handler and a private temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace tz_test {

inline constexpr std::time_t kFixedNow = 1773576000;  // 2026-03-15 12:00:00 UTC

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tz::DbfEngineConfig = tz::TDbfEngineConfig{};
    tz::DbfEngineState = tz::TDbfEngineState{};
    tz::InitEngineErrors();
    SetLocalClock([] {
      std::tm tm{};
      const std::time_t now = kFixedNow;
      ::localtime_r(&now, &tm);
      return TLocalClockReading{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                tm.tm_min,         tm.tm_sec,     0};
    });
    tz::SetHaltHandler([this](const std::string& report) { halts.push_back(report); });
    tz::EngineInit();
    tz::InitWorkAreas();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / ("tzt_" + std::to_string(::getpid()) + "_" +
                                                    info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    tz::DbfEngineConfig.HaltInProgress = 0;
    tz::SetErrorHandling(false);
    tz::DoneWorkAreas();
    tz::SetHaltHandler(nullptr);
    SetLocalClock(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  std::vector<std::string> halts;
  std::filesystem::path dir;
};

}  // namespace tz_test
