// Temporary: the few text, number and path helpers the prompts need, until the shared
// routines of the base library are in place. Remove once they are.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace prompt_standin {

inline std::string DosToAnsi(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned char r = c;
    switch (c) {
      case 0x81:
        r = 0xFC;
        break;
      case 0x82:
        r = 0xE9;
        break;
      case 0x84:
        r = 0xE4;
        break;
      case 0x86:
        r = 0xE5;
        break;
      case 0x8E:
        r = 0xC4;
        break;
      case 0x8F:
        r = 0xC5;
        break;
      case 0x94:
        r = 0xF6;
        break;
      case 0x99:
        r = 0xD6;
        break;
      case 0x9A:
        r = 0xDC;
        break;
      case 0xA0:
        r = 0xE1;
        break;
      case 0xA1:
        r = 0xED;
        break;
      case 0xA2:
        r = 0xF3;
        break;
      case 0xA3:
        r = 0xFA;
        break;
      case 0xA4:
        r = 0xF1;
        break;
      case 0xE1:
        r = 0xDF;
        break;
      case 0xE6:
        r = 0xB5;
        break;
      case 0xF1:
        r = 0xB1;
        break;
      case 0xF8:
        r = 0xB0;
        break;
      case 0xFD:
        r = 0xB2;
        break;
      default:
        break;
    }
    ch = static_cast<char>(r);
  }
  return out;
}

inline std::string AnsiToDos(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned char r = c;
    switch (c) {
      case 0xB0:
        r = 0xF8;
        break;
      case 0xB1:
        r = 0xF1;
        break;
      case 0xB2:
        r = 0xFD;
        break;
      case 0xB5:
        r = 0xE6;
        break;
      case 0xC4:
        r = 0x8E;
        break;
      case 0xD6:
        r = 0x99;
        break;
      case 0xDC:
        r = 0x9A;
        break;
      case 0xDF:
        r = 0xE1;
        break;
      case 0xE1:
        r = 0xA0;
        break;
      case 0xE4:
        r = 0x84;
        break;
      case 0xE9:
        r = 0x82;
        break;
      case 0xF1:
        r = 0xA4;
        break;
      case 0xF3:
        r = 0xA2;
        break;
      case 0xF6:
        r = 0x94;
        break;
      case 0xFC:
        r = 0x81;
        break;
      default:
        break;
    }
    ch = static_cast<char>(r);
  }
  return out;
}

inline std::string IntStr(std::int32_t i) { return std::to_string(i); }

// Three significant digits (four for values of 1 and above), trailing zeros dropped.
inline std::string FmtReal(long double x) {
  if (std::fabs(x) < 1e-5L) return "0";
  const int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  int d = e >= 3 ? 0 : e < 0 ? 3 - e - 1 : 3 - e;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*Lf", d, x);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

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
