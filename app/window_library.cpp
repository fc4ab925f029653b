#include "app/window_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

void* window_part = nullptr;

// The library is looked for beside the program file, wherever the program was started from.
std::string WindowPartPath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return kWindowPartFile;
  return (exe.parent_path() / kWindowPartFile).string();
}

// The named entry of the window part, loading the part once; null after a message.
void* WindowEntry(const char* symbol) {
  if (!window_part) {
    const std::string path = WindowPartPath();
    window_part = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!window_part) {
      std::fprintf(stderr, "vyr1: %s\n", dlerror());
      return nullptr;
    }
  }
  void* entry = dlsym(window_part, symbol);
  if (!entry) std::fprintf(stderr, "vyr1: %s\n", dlerror());
  return entry;
}

}  // namespace

void ReportNoDisplay() {
  std::fputs(
      "vyr1: Kein Bildschirm verfügbar: das Programmfenster braucht eine grafische Anzeige "
      "(DISPLAY oder WAYLAND_DISPLAY). Ohne Anzeige laufen nur \"vyr1 PROJEKT.vyr /I\", "
      "\"vyr1 PROJEKT.vyr /CADi:j\" und \"vyr1 /?\".\n",
      stderr);
}

int RunWindowPart(int argc, char** argv, const std::vector<std::string>& params) {
  auto run = reinterpret_cast<RunWindowEntry>(WindowEntry(kRunWindowSymbol));
  return run ? run(argc, argv, &params) : 1;
}

int StartPlotProgramThroughWindowPart(const std::string& program,
                                      const std::vector<std::string>& args) {
  auto start = reinterpret_cast<StartPlotEntry>(WindowEntry(kStartPlotSymbol));
  return start ? start(&program, &args) : 4;
}
