// Module state of the CAD output reset around each test, a directory of its own, and the
// lines a file writer puts into its file.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/textfile.h"
#include "cad/cad_file_writer.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "tests/base/temp_dir.h"

class CadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
    InitPrintDefaults();
    InitCadSettings();
    InitCadOutput();
    BatchCadExport = 0;
    RunFlags.ErrorBoxesEnabled = 1;
  }
  void TearDown() override {
    SharedTextFile.Discard();
    SetCadTargetOverride(nullptr);
    BatchCadExport = 0;
  }

  // The file that fn writes through writer, split into lines: opened and handed to the
  // writer first, taken back and delivered after.
  std::vector<std::string> Written(CadFileWriter& writer, const std::function<void()>& fn) {
    const std::string file = dir_ / "out.txt";
    auto out = std::make_unique<TSharedTextFile>();
    out->Assign(file);
    EXPECT_EQ(out->Rewrite(), 0);
    writer.Attach(std::move(out));
    fn();
    const auto back = writer.Detach();
    EXPECT_NE(back, nullptr);
    if (back) {
      EXPECT_EQ(back->Close(), 0);
    }
    return SplitLines(TempDir::Read(file));
  }

  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      if (end == std::string::npos) {
        out.push_back(text.substr(start));
        break;
      }
      out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }

  TempDir dir_;
};
