// The browse grid's row list: building it by a scan of a 100,000-record table with a tenth
// of the records deleted and hidden, and reading every row's cells once, as scrolling
// through the whole table does. Goal: the list builds in under 0.2 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbase-dataset/tz_cdataset.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase-dataset/forms/table_model.h"
#include "dbase/le_bytes.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace {

constexpr int kRecords = 100000;

// A dataset that only reads: the bench never writes.
class ReadingDataSet : public tzds::TTzCDataSet {
 public:
  ReadingDataSet() { Name = "BENCH"; }
  ~ReadingDataSet() override { Close(); }

 protected:
  bool TziOpenTable(const std::string& name) override {
    tz::USE(name + " EXCLUSIVE ALIAS " + Name, nullptr, 0);
    return tz::DbfEngineConfig.LastErrorCode == 0;
  }
  void s_AppendWithLock() override {}
  void s_DeleteWithLock() override {}
  void s_RestoreWithLock() override {}
  void s_ReplaceWithLock() override {}
};

// NAME C(20), QTY N(8,0), OK L; every tenth record deleted.
std::string MakeTable() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tzmodel_" + std::to_string(::getpid()) + ".dbf"))
                               .string();
  struct F {
    const char* name;
    char type;
    int len;
  };
  const F fields[] = {{"NAME", 'C', 20}, {"QTY", 'N', 8}, {"OK", 'L', 1}};
  const int hl = 32 + 32 * 3 + 1, rl = 1 + 20 + 8 + 1;
  std::vector<std::uint8_t> b(hl, 0);
  b[0] = 0x03;
  b[1] = 126;
  b[2] = 3;
  b[3] = 15;
  tz::PutLe32(b.data() + 4, kRecords);
  tz::PutLe16(b.data() + 8, hl);
  tz::PutLe16(b.data() + 10, rl);
  for (int i = 0; i < 3; ++i) {
    std::memcpy(b.data() + 32 + 32 * i, fields[i].name, std::strlen(fields[i].name));
    b[32 + 32 * i + 11] = static_cast<std::uint8_t>(fields[i].type);
    b[32 + 32 * i + 16] = static_cast<std::uint8_t>(fields[i].len);
  }
  b[hl - 1] = 0x0D;
  for (int r = 1; r <= kRecords; ++r) {
    std::string name = "Teil " + std::to_string(r);
    name.resize(20, ' ');
    std::string qty = std::to_string(r % 1000);
    qty.insert(0, 8 - qty.size(), ' ');
    const std::string rec = std::string(1, r % 10 == 0 ? '*' : ' ') + name + qty + (r % 2 ? "T" : "F");
    b.insert(b.end(), rec.begin(), rec.end());
  }
  b.push_back(0x1A);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  return path;
}

struct Table {
  Table() {
    tz::EngineInit();
    tz::InitWorkAreas();
    tz::SetErrorHandling(false);
    path = MakeTable();
    ds.SetHideDeletedRecs(true);
    ds.SetDbfFileName(path);
    ds.Open();
  }
  ~Table() {
    ds.Close();
    std::filesystem::remove(path);
  }
  std::string path;
  ReadingDataSet ds;
};

Table& Shared() {
  static Table t;
  return t;
}

void BuildRowList(benchmark::State& state) {
  Table& t = Shared();
  tzds::TTzTableModel model(t.ds);
  for (auto _ : state) {
    model.Rebuild();
    benchmark::DoNotOptimize(model.rowCount());
  }
  if (model.rowCount() != kRecords - kRecords / 10) state.SkipWithError("wrong row count");
  state.counters["rows"] = model.rowCount();
}
BENCHMARK(BuildRowList)->Unit(benchmark::kMillisecond);

void ScrollThroughAllRows(benchmark::State& state) {
  Table& t = Shared();
  tzds::TTzTableModel model(t.ds);
  for (auto _ : state) {
    std::size_t chars = 0;
    for (int r = 0; r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) chars += model.CellText(r, c).size();
    benchmark::DoNotOptimize(chars);
  }
  state.counters["rows"] = model.rowCount();
}
BENCHMARK(ScrollThroughAllRows)->Unit(benchmark::kMillisecond);

}  // namespace
