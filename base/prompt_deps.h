// Temporary: the path helpers the prompts need, until the shared file routines of the
// base library are in place. Remove once they are.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace prompt_standin {

inline std::string TrimBlanks(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

inline std::string AddSlash(std::string_view dir) {
  std::string d = TrimBlanks(dir);
  if (d.empty()) return d;
  const char c = d.back();
  if (c != '/' && c != '\\' && c != ':') d += '/';
  return d;
}

inline std::string ExtractPath(std::string_view path) {
  const auto p = path.find_last_of("/\\:");
  return p == std::string_view::npos ? "" : std::string(path.substr(0, p + 1));
}

inline bool FileCanOpen(const std::string& name) {
  std::ifstream f(name);
  return f.is_open();
}

}  // namespace prompt_standin
