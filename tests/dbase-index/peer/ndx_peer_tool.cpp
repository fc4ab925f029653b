// Writes a table of `count` records and builds an index over its one field, for the
// independent checker of the index format; or opens an index of that table and walks it.
//   ndx_peer_tool <directory> N|D|C <count>
//     writes <directory>/t.dbf and <directory>/t.ndx
//   ndx_peer_tool <directory> grow <count>
//     the same for numbers, but the index is built over the first half of the records and
//     receives the second half through Append
//   ndx_peer_tool <directory> walk <name>
//     opens <directory>/<name>.ndx as the index of t.dbf and writes the record numbers in
//     index order, from the top and (reversed) from the bottom, to <directory>/<name>.walk
// Exit status 1 on failure.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_module.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/navigation.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace {

void Put16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// Values with repeats, in no order: numbers with negatives and fractions, dates with
// blanks, words in mixed case.
std::string Value(char kind, long i, long count) {
  const long r = (i * 7919L + 13) % (count / 3 + 2);
  char buf[32];
  if (kind == 'N') {
    std::snprintf(buf, sizeof buf, "%12.2f", (r - count / 6) * 1.25);
    return buf;
  }
  if (kind == 'D') {
    if (r % 17 == 0) return "        ";
    const long day = r % 28 + 1, month = r % 12 + 1, year = 1900 + r % 200;
    std::snprintf(buf, sizeof buf, "%04ld%02ld%02ld", year, month, day);
    return buf;
  }
  static const char* words[] = {"Meier", "schmidt", "ANTON", "Zeppelin", "berta", "x", ""};
  std::string s = std::string(words[r % 7]) + std::to_string(r);
  s.resize(12, ' ');
  return s;
}

int Failed() {
  std::fprintf(stderr, "%s\n", tz::DbfEngineConfig.LastErrorMessage.c_str());
  return 1;
}

// Both directions through the engine's navigation; the backward one reversed.
int Walk(const std::string& dir, const std::string& name) {
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitExprModule();
  tz::IndexInit();
  tz::SetErrorHandling(false);
  tz::USE(dir + "/t.dbf EXCLUSIVE", nullptr, 0);
  if (tz::Current() == nullptr) return Failed();
  tz::Set_Index_To(dir + "/" + name);
  if (tz::DbfEngineConfig.LastErrorCode != 0) return Failed();
  std::vector<long> forward, backward;
  for (tz::GoTop(); !tz::dEOF() && forward.size() <= 200000; tz::SKIP(1))
    forward.push_back(tz::RecNo());
  for (tz::GoBottom(); !tz::dBOF() && backward.size() <= 200000; tz::SKIP(-1))
    backward.push_back(tz::RecNo());
  if (tz::DbfEngineConfig.LastErrorCode != 0) return Failed();
  std::ofstream out(dir + "/" + name + ".walk");
  for (long r : forward) out << r << ' ';
  out << '\n';
  for (auto it = backward.rbegin(); it != backward.rend(); ++it) out << *it << ' ';
  out << '\n';
  tz::IndexDone();
  tz::CloseAllAreas();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string dir = argv[1];
  if (std::string(argv[2]) == "walk") return Walk(dir, argv[3]);
  const bool grow = std::string(argv[2]) == "grow";
  const char kind = grow ? 'N' : argv[2][0];
  const long count = std::atol(argv[3]);
  const long built = grow ? count / 2 : count;
  const int length = kind == 'N' ? 12 : kind == 'D' ? 8 : 12;
  std::vector<unsigned char> b(65, 0);
  b[0] = 0x03;
  b[1] = 126;
  b[2] = 3;
  b[3] = 15;
  Put32(b, 4, static_cast<unsigned>(built));
  Put16(b, 8, 65);
  Put16(b, 10, 1 + length);
  b[32] = 'K';
  b[32 + 11] = static_cast<unsigned char>(kind);
  b[32 + 16] = static_cast<unsigned char>(length);
  b[32 + 17] = kind == 'N' ? 2 : 0;
  b[64] = 0x0D;
  for (long i = 1; i <= built; ++i) {
    const std::string v = " " + Value(kind, i, count);
    b.insert(b.end(), v.begin(), v.end());
  }
  b.push_back(0x1A);
  std::ofstream(dir + "/t.dbf", std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), b.size());

  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitExprModule();
  tz::SetErrorHandling(false);
  tz::USE(dir + "/t.dbf EXCLUSIVE", nullptr, 0);
  if (tz::Current() == nullptr) {
    std::fprintf(stderr, "%s\n", tz::DbfEngineConfig.LastErrorMessage.c_str());
    return 1;
  }
  tz::MakeIndex(dir + "/t", kind == 'C' ? "UPPER(K)" : "K", false, nullptr, false, false, 0);
  if (grow && tz::DbfEngineConfig.LastErrorCode == 0) {
    tz::IndexInit();
    tz::Set_Index_To(dir + "/t");
    if (tz::DbfEngineConfig.LastErrorCode != 0) std::fprintf(stderr, "no index\n");
    for (long i = built + 1; i <= count && tz::DbfEngineConfig.LastErrorCode == 0; ++i) {
      const double v = std::atof(Value(kind, i, count).c_str());
      std::memcpy(tz::FieldAddress(1), &v, sizeof v);
      tz::Append();
    }
  }
  const int rc = tz::DbfEngineConfig.LastErrorCode == 0 ? 0 : 1;
  if (rc != 0) std::fprintf(stderr, "%s\n", tz::DbfEngineConfig.LastErrorMessage.c_str());
  if (grow) tz::IndexDone();
  tz::CloseAllAreas();
  return rc;
}
