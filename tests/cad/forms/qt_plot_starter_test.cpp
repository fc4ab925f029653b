#include "cad/forms/qt_plot_starter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/base/temp_dir.h"

namespace {

// A stub plotting program that writes its arguments, one a line, next to itself.
std::string Stub(const TempDir& dir) {
  const std::string stub = dir / "karveno-stub";
  std::ofstream(stub) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n";
  ::chmod(stub.c_str(), 0755);
  return stub;
}

TEST(QtPlotStarter, StartsWithTheArgumentsAsGivenAndReportsMissingPrograms) {
  TempDir dir;
  const std::string stub = Stub(dir);
  // Shell characters reach the program untouched: nothing runs through a shell.
  ASSERT_EQ(QtStartPlotProgram(stub, {"/t/KARVENO", "/CHPL", "$(touch x);"}), 0);
  const std::string args = stub + ".args";
  const std::string expected = "/t/KARVENO\n/CHPL\n$(touch x);\n";
  // The program runs detached: poll until it has written everything (bounded).
  for (int i = 0; i < 500 && TempDir::Read(args) != expected; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(TempDir::Read(args), expected);

  const std::string plain = dir / "not-executable";
  std::ofstream(plain) << "x";
  const struct {
    std::string program;
    int result;
  } cases[] = {{dir / "missing", 2}, {plain, 2}, {dir.path(), 2}, {"no-such-program-vyr1", 2}};
  for (const auto& c : cases) EXPECT_EQ(QtStartPlotProgram(c.program, {}), c.result) << c.program;
}

}  // namespace
