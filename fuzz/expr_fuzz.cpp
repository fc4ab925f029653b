// libFuzzer target: compiling an arbitrary text of up to 300 bytes against a fixed set of
// tables gives a compiled expression or error 351, never a crash, leak or hang; what
// compiles is evaluated on a record and on a table without records.
#include <unistd.h>

#include <cstdint>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_eval.h"
#include "dbase-index/expr_module.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "fuzz_engine.h"

namespace {

std::string Dir() { return ScratchDir(); }

void Put(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) b[at + i] = static_cast<std::uint8_t>(s[i]);
}

// A dBASE III table with the given fields and records.
void WriteTable(const std::string& path, const std::vector<std::pair<std::string, std::string>>& f,
                const std::vector<std::string>& records, std::uint8_t version) {
  const std::size_t hl = 32 + 32 * f.size() + 1;
  std::size_t rl = 1;
  for (const auto& x : f) rl += static_cast<std::size_t>(std::stoi(x.second.substr(1)));
  std::vector<std::uint8_t> b(hl, 0);
  b[0] = version;
  b[1] = 126;
  b[2] = 3;
  b[3] = 15;
  b[4] = static_cast<std::uint8_t>(records.size());
  b[8] = hl & 0xFF;
  b[9] = hl >> 8;
  b[10] = rl & 0xFF;
  b[11] = rl >> 8;
  for (std::size_t i = 0; i < f.size(); ++i) {
    Put(b, 32 + 32 * i, f[i].first);
    b[32 + 32 * i + 11] = f[i].second[0];
    const std::string spec = f[i].second.substr(1);
    const std::size_t comma = spec.find(',');
    b[32 + 32 * i + 16] = static_cast<std::uint8_t>(std::stoi(spec.substr(0, comma)));
    if (comma != std::string::npos)
      b[32 + 32 * i + 17] = static_cast<std::uint8_t>(std::stoi(spec.substr(comma + 1)));
  }
  b[hl - 1] = 0x0D;
  for (const auto& r : records) b.insert(b.end(), r.begin(), r.end());
  b.push_back(0x1A);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return;
  std::fwrite(b.data(), 1, b.size(), out);
  std::fclose(out);
}

std::string Padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

void Cleanup() {
  tz::CloseAllAreas();
  std::remove((Dir() + "/art.dbf").c_str());
  std::remove((Dir() + "/adr.dbf").c_str());
  std::remove((Dir() + "/empty.dbf").c_str());
  ::rmdir(Dir().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartQuietEngine();
  tz::InitExprModule();
  const std::string dir = Dir();
  std::remove((dir + "/art.dbf").c_str());
  ::mkdir(dir.c_str(), 0700);
  const std::vector<std::pair<std::string, std::string>> article = {
      {"NR", "N5"}, {"NAME", "C20"}, {"PRICE", "N10,2"}, {"QTY", "N5"},
      {"D", "D8"},  {"OK", "L1"},    {"MEMO", "M10"}};
  WriteTable(dir + "/empty.dbf", article, {}, 0x83);
  WriteTable(dir + "/art.dbf", article,
             {" " + std::string("   12") + Padded("Meier", 20) + "     19.95" + "    3" + "20240229" +
                  "T" + "         5",
              " " + std::string("    7") + Padded("schmidt", 20) + "      2.50" + "   10" +
                  std::string(8, ' ') + "F" + std::string(10, ' ')},
             0x83);
  WriteTable(dir + "/adr.dbf", {{"NAME", "C30"}, {"CITY", "C15"}, {"DATE", "C6"}},
             {" " + Padded("Adresse Eins", 30) + Padded("Berlin", 15) + "ABCDEF"}, 0x03);
  tz::Select(3);
  tz::USE(dir + "/empty.dbf EXCLUSIVE", nullptr, 0);
  tz::Select(2);
  tz::USE(dir + "/adr.dbf ALIAS ADR EXCLUSIVE", nullptr, 0);
  tz::MemoHooks.AssignMemo = [](std::int32_t block, tz::MemoTextReader& reader) {
    auto left = std::make_shared<int>(block % 4);
    reader.ReadLine = [left](std::string& line) {
      if (*left <= 0) return false;
      line.assign(100, static_cast<char>('a' + --*left));
      return true;
    };
    return true;
  };
  tz::Select(1);
  tz::USE(dir + "/art.dbf EXCLUSIVE", nullptr, 0);
  std::atexit(Cleanup);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  tz::DbfEngineConfig.LastErrorCode = 0;
  tz::ExprHandle h = tz::AssignExpr(text);
  if (h == nullptr && tz::DbfEngineConfig.LastErrorCode != 351) __builtin_trap();
  if (h != nullptr) {
    // The table with records in area 1 and its empty twin in area 3.
    for (int area : {1, 3}) {
      tz::Select(area);
      const void* r = tz::Evaluate(h);
      if (r == nullptr) __builtin_trap();
      const auto* e = static_cast<const tz::CompiledExpression*>(h);
      if (e->ResultType == 'N' || e->ResultType == 'D') {
        if (*static_cast<const double*>(r) != *static_cast<const double*>(r)) __builtin_trap();
      } else if (e->ResultType == 'C' || e->ResultType == 'M') {
        std::size_t n = 0;
        while (static_cast<const char*>(r)[n] != '\0') ++n;
        if (n > 255) __builtin_trap();
      }
    }
    tz::Select(1);
  }
  tz::FreeExpr(h);
  if (h != nullptr) __builtin_trap();
  return 0;
}
