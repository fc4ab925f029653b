#include "report/forms/qt_report_delivery.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QPlainTextEdit>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/forms/text_viewer.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "report/report_lines.h"
#include "report/report_output.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/support/scripted_prompt.h"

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

TEST(QtReportDeliveryTest, ScreenReportOpensTheTextViewerOnTheLatin1Copy) {
  TestApp();
  std::string pattern = (std::filesystem::temp_directory_path() / "vyr1-view-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  InitSharedState();
  InitConfigSettings();
  InitReportOutput();
  Directories.TempDir = dir.string();
  ScriptedPromptUi ui;
  QtReportDelivery delivery;
  SetReportDelivery(&delivery);

  std::string shown_text, print_file;
  WhenModal([&](QWidget* w) {
    auto* viewer = dynamic_cast<TForm_showtextfile*>(w);
    ASSERT_NE(viewer, nullptr);
    shown_text = viewer->Memo1->toPlainText().toStdString();
    print_file = viewer->PrintFileName;
    viewer->close();
  });
  InitReport("", "", "", "", "", 0);
  OpenOutput(kDeviceScreen, "");
  OpenReportFile();
  OutLine(
      "Pr\x81"
      "fma\xE1");  // "Prüfmaß" in code page 437
  CloseOutput();
  SetReportDelivery(nullptr);

  EXPECT_EQ(shown_text, "       Pr\u00FCfma\u00DF\n");
  EXPECT_EQ(print_file, (dir / "$OUT1.TMP").string());
  EXPECT_FALSE(std::filesystem::exists(print_file));  // removed once the viewer closed
  std::filesystem::remove_all(dir);
}

}  // namespace
