// Tables for dataset tests: hand-made files of a few records on the engine fixture.
#pragma once

#include <string>
#include <vector>

#include "test_dataset.h"
#include "tests/dbase/table_fixture.h"

namespace tz_test {

class DataSetTest : public EngineTest {
 protected:
  // NAME C(4) records "r1".."rN"; a '*' in `deleted` marks that record deleted.
  std::string MakeNames(int n, const std::string& deleted = "", const std::string& file = "n.dbf") {
    std::vector<std::string> recs;
    for (int i = 0; i < n; ++i) {
      const bool del = i < static_cast<int>(deleted.size()) && deleted[i] == '*';
      std::string name = "r" + std::to_string(i + 1);
      name.resize(4, ' ');
      recs.push_back(std::string(1, del ? '*' : ' ') + name);
    }
    WriteFileBytes(Path(file), MakeTable(0x03, {{"NAME", 'C', 4, 0}}, recs));
    return Path(file);
  }

  // One record of each kind: NAME C(6), BIG N(18,0), PRICE N(10,2), BORN D, GONE D, OK L.
  std::string MakeMixed(const std::string& file = "m.dbf") {
    const std::vector<HandField> fields = {{"NAME", 'C', 6, 0},  {"BIG", 'N', 18, 0},
                                           {"PRICE", 'N', 10, 2}, {"BORN", 'D', 8, 0},
                                           {"GONE", 'D', 8, 0},   {"OK", 'L', 1, 0}};
    const std::string rec1 = std::string(" M\x84ller") + "     1099511627776" + "     12.50" +
                             "19300115" + "        " + "T";
    const std::string rec2 = std::string(" Zweit ") + "                -7" + "      0.25" +
                             "20260315" + "19991231" + "F";
    WriteFileBytes(Path(file), MakeTable(0x03, fields, {rec1, rec2}));
    return Path(file);
  }

  static std::vector<int> Forward(tzds::TDataSet& ds) {
    std::vector<int> seen;
    ds.First();
    while (!ds.Eof()) {
      seen.push_back(ds.GetRecNo());
      ds.Next();
    }
    return seen;
  }
  static std::vector<int> Backward(tzds::TDataSet& ds) {
    std::vector<int> seen;
    ds.Last();
    while (!ds.Bof()) {
      seen.push_back(ds.GetRecNo());
      ds.Prior();
    }
    return seen;
  }
};

}  // namespace tz_test
