// Builds a shipped code page 437 text file from its UTF-8 source: lines starting with '#'
// are comments of the source and are dropped; every other line is converted. A character
// that code page 437 cannot hold is an error, never a silent '?'.
//
//   vyr1_to_cp437 source.txt target
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/atomic_file.h"
#include "base/codepage.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vyr1_to_cp437 source.txt target\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::string out, line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    const std::string bytes = Utf8ToBytes(line, CodePage::Cp437);
    if (BytesToUtf8(bytes, CodePage::Cp437) != line) {
      std::cerr << argv[1] << ":" << number << ": character not in code page 437\n";
      return 1;
    }
    out += bytes + "\n";
  }
  if (const int err = WriteFileAtomically(argv[2], out); err != 0) {
    std::cerr << argv[2] << ": cannot write (error " << err << ")\n";
    return 1;
  }
  return 0;
}
