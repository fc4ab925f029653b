#include "base/settings.h"

#include <filesystem>
#include <system_error>

#include "base/shared_state.h"

TGraphicsDefaults GraphicsDefaults;
TPrintDefaults PrintDefaults;
TConfigSettings ConfigSettings;

std::int32_t HelpPictureFormLeft = 1;
std::int32_t HelpPictureFormTop = 1;
std::array<std::string, 5> RecentFiles;
std::int32_t RecentMenuPosition = 0;
std::uint8_t BatchCadExport = 0;

void InitGraphicsDefaults() { GraphicsDefaults = TGraphicsDefaults{}; }

void InitPrintDefaults() { PrintDefaults = TPrintDefaults{}; }

void InitConfigSettings() {
  ConfigSettings = TConfigSettings{};
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  const std::string here = ec ? std::string() : cwd.string();
  Directories.ProgramPath = here;
  Directories.WorkingDir = here;
  Directories.DefaultDataDir = here;
  HelpPictureFormLeft = 1;
  HelpPictureFormTop = 1;
  for (auto& f : RecentFiles) f.clear();
  RecentMenuPosition = 0;
  BatchCadExport = 0;
}
