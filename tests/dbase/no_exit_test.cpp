#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool CallsAny(const std::string& text, std::string& found) {
  for (const char* name : {"exit(", "_exit(", "_Exit(", "abort(", "quick_exit(", "terminate("}) {
    const std::string n = name;
    for (std::size_t p = text.find(n); p != std::string::npos; p = text.find(n, p + 1)) {
      const char before = p == 0 ? ' ' : text[p - 1];
      if (std::isalnum(static_cast<unsigned char>(before)) || before == '_') continue;
      found = n;
      return true;
    }
  }
  return false;
}

// The engine reports through its error state and the installed halt handler; ending the
// process is for the program to choose, never the library.
TEST(EngineSources, NeverEndTheProcess) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VYR1_SOURCE_DIR "/dbase")) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    ++files;
    std::string found;
    EXPECT_FALSE(CallsAny(text.str(), found)) << entry.path() << ": " << found;
  }
  EXPECT_GT(files, 10);
}

}  // namespace
