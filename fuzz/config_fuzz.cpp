// libFuzzer target: the configuration file. The input is either the file itself (first
// byte even) or edits of the program's own file (first byte odd): records "label<TAB>value"
// separated by line feeds put the value on the line after that label, a record "#n" cuts
// the file after n lines. Reading must end without a crash or undefined behaviour, and the
// settings it leaves are written to a file that reads and writes again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/config.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "fuzz_scratch.h"
#include "quiet_prompts.h"

namespace {

// The CAD library's settings as the program starts them (this target links only the base
// library): every input starts from them, not from what the inputs before it left.
struct FuzzCad {
  ShortString<32> name[6] = {"0", "1", "2", "3", "4", "5"};
  std::int32_t colour[6] = {1, 2, 2, 2, 3, 1};
  std::int32_t width[6] = {3, 1, 1, 1, 2, 3};
  std::int32_t high_colour[32] = {}, high_width[32] = {};
  ShortString<32> style = "TXT8";
  long double width_factor = 1, oblique = 0;
  std::uint16_t plot_count = 1;
  PathText plot[6];
  std::uint8_t mono = 0;
  std::string row4;
  std::int32_t decimals = 6;
  long double angles[3] = {-0.2617993877991494365L, 1.5707963267948966192L,
                           3.6651914291880921112L};
  std::uint8_t edit3d = 1;
  FuzzCad() {
    for (int n = 16; n <= 31; ++n) high_colour[n] = n - 15, high_width[n] = 1;
  }
};

FuzzCad fuzz_cad;

void Reset() {
  fuzz_cad = FuzzCad{};
  BindCadConfig({fuzz_cad.name, fuzz_cad.colour, fuzz_cad.width, fuzz_cad.high_colour,
                 fuzz_cad.high_width, &fuzz_cad.style, &fuzz_cad.width_factor,
                 &fuzz_cad.oblique, &fuzz_cad.plot_count, fuzz_cad.plot, &fuzz_cad.mono,
                 &fuzz_cad.row4, &fuzz_cad.decimals, fuzz_cad.angles, &fuzz_cad.edit3d});
  InitSharedState();
  InitNumberFormatSettings();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitConfigSettings();
  ProgramIdentity.FileStem = "vyr1";
  ProgramIdentity.VersionText = "14.93";
  Directories.ProgramPath = ScratchDir() + "/";
  ConfigFallbackDir = ScratchDir() + "/none/";  // never another configuration
  ScreenSize = {1280, 1024};
  RunFlags.AbortFlag = 0;
}

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// The program's own file at its start values, as lines.
const std::vector<std::string>& DefaultLines() {
  static const std::vector<std::string> lines = [] {
    Reset();
    WriteConfig();
    if (RunFlags.AbortFlag) std::abort();
    return Split(ReadScratchFile(ConfigFileName()));
  }();
  return lines;
}

std::string Edited(std::string_view edits) {
  std::vector<std::string> lines = DefaultLines();
  for (const std::string& record : Split(edits)) {
    if (!record.empty() && record[0] == '#') {
      const std::size_t n = static_cast<std::size_t>(std::strtoul(record.c_str() + 1, nullptr, 10));
      if (n < lines.size()) lines.resize(n);
      continue;
    }
    const std::size_t tab = record.find('\t');
    if (tab == std::string::npos) continue;
    const std::string label = record.substr(0, tab);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] != label) continue;
      lines[i + 1] = record.substr(tab + 1);
      break;
    }
  }
  std::string file;
  for (const std::string& line : lines) (file += line) += '\n';
  return file;
}

// The file the program writes after reading the current one.
std::string ReadAndWrite() {
  Reset();
  ReadConfig();
  RunFlags.AbortFlag = 0;
  WriteConfig();
  if (RunFlags.AbortFlag) std::abort();
  return ReadScratchFile(ConfigFileName());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitPrompts();
  InstallQuietPrompts();
  DefaultLines();
  EmptyScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  WriteScratchFile(ConfigFileName(), data[0] % 2 ? Edited(rest) : std::string(rest));
  const std::string written = ReadAndWrite();
  if (ReadAndWrite() != written) std::abort();
  EmptyScratchDir();
  return 0;
}
