// Common start for engine tests: fresh settings and error state, a fixed clock
// (15 March 2026, 12:00 UTC) and a private temporary directory. The engine halts as the
// program ships it: the halt unwinds to the entry point of the command (Command below); one
// that reaches the test body fails the test, and so does one a routine swallowed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace tz_test {

inline constexpr std::time_t kFixedNow = 1773576000;  // 2026-03-15 12:00:00 UTC

// The error code a report names ("Fehler Nr. <code> (..."); 0 for any other text.
inline int ReportedCode(const std::string& report) {
  constexpr std::string_view kLead = "Fehler Nr. ";
  if (report.rfind(kLead, 0) != 0) return 0;
  return std::atoi(report.c_str() + kLead.size());
}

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
    tz::SetHaltHandler(nullptr);
    tz::EngineInit();
    tz::InitWorkAreas();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / ("tzt_" + std::to_string(::getpid()) + "_" +
                                                    info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    EXPECT_FALSE(tz::HaltPending()) << "a halt that no entry point ended";
    tz::DbfEngineConfig.HaltInProgress = 0;
    tz::SetErrorHandling(false);
    tz::DoneWorkAreas();
    tz::SetHaltHandler(nullptr);
    SetLocalClock(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // Runs `command` at an entry point, as the program runs its commands: a halt unwinds to
  // here and ends (its box, every work area closed); its report is kept in halts. False
  // after a halt.
  bool Command(const std::function<void()>& command) {
    std::string report = "(a halt swallowed on the way)";
    const bool went_on = tz::RunEngineCommand([&] {
      try {
        command();
      } catch (const tz::EngineHalt& h) {
        report = h.Report();
        throw;
      }
    });
    if (!went_on) halts.push_back(report);
    return went_on;
  }

  // The report of the halt that ends `command` at its entry point (as Command), or "" when
  // it goes on. The error state is then reset as at a new start, for the test's next step.
  std::string HaltOf(const std::function<void()>& command) {
    if (Command(command)) return {};
    tz::InitEngineErrors();
    return halts.back();
  }

  // Return-and-continue instead: a halt only records its report in halts, and the routine
  // returns as with error handling off. The program never runs so; a test that needs to
  // see what a routine does after its error says why it uses this.
  void RecordHalts() {
    tz::SetHaltHandler([this](const std::string& report) { halts.push_back(report); });
  }

  std::vector<std::string> halts;
  std::filesystem::path dir;
};

}  // namespace tz_test
