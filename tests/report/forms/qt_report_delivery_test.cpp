#include "report/forms/qt_report_delivery.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

TEST(QtReportDeliveryTest, StartsAProgramWithItsArgumentsWithoutAShell) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vyr1-start-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  // A blank and a ';' in the argument would split or chain commands in a shell.
  const std::string target = (dir / "neu; touch boese").string();

  QtReportDelivery delivery({}, {});
  ASSERT_TRUE(delivery.StartProgram("/usr/bin/touch", {target}));
  for (int i = 0; i < 300 && !std::filesystem::exists(target); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(dir / "boese"));
  std::filesystem::remove_all(dir);
}

TEST(QtReportDeliveryTest, MissingProgramDoesNotStart) {
  QtReportDelivery delivery({}, {});
  EXPECT_FALSE(delivery.StartProgram("/nicht/vorhanden/programm", {"x"}));
}

TEST(QtReportDeliveryTest, ViewerAndPrinterGoToTheGivenActions) {
  std::string shown, printed;
  QtReportDelivery delivery([&](const std::string& f) { shown = f; },
                            [&](const std::string& f) { printed = f; });
  delivery.ShowTextViewer("$OUT1.TMP");
  delivery.PrintTextFile("$OUT2.TMP");
  EXPECT_EQ(shown, "$OUT1.TMP");
  EXPECT_EQ(printed, "$OUT2.TMP");
  QtReportDelivery empty({}, {});
  empty.ShowTextViewer("x");  // nothing to do, nothing happens
}

}  // namespace
