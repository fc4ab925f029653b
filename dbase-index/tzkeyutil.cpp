#include "dbase-index/tzkeyutil.h"

#include "dbase/tzutil.h"

namespace tz {
namespace {

// Codes of the letters A to Z.
constexpr std::string_view kSoundexCodes = "01230120022455012623010202";

char SoundexCode(char upper) { return kSoundexCodes[upper - 'A']; }

}  // namespace

std::string SoundexKey(std::string_view text) {
  const std::string s = UpperCaseAscii(text.substr(0, 100));
  std::string key(SoundexKeyLength, '0');
  if (s.empty()) return key;  // nothing to keep: all positions stay '0'
  key[0] = s[0];
  char last = IsUpperLetter(s[0]) ? SoundexCode(s[0]) : '0';
  int pos = 1;
  for (std::size_t i = 1; i < s.size() && pos < SoundexKeyLength; ++i) {
    if (!IsUpperLetter(s[i])) continue;
    const char d = SoundexCode(s[i]);
    if (d == last) continue;
    if (d != '0') key[pos++] = d;
    last = d;
  }
  return key;
}

int CompareNumKeys(double a, double b) {
  if (a == b) return 0;
  return a > b ? 1 : -1;
}

}  // namespace tz
