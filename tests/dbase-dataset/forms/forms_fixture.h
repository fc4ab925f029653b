// Tables, datasets and a peer reader for the tests of the table model, grid and navigator.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tests/base/forms/forms_test_support.h"
#include "tests/dbase-dataset/dataset_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {

// The messages shown, one per line (for failure output).
inline std::string Joined(const ScriptedPromptUi& ui) {
  std::string out;
  for (const auto& m : ui.Messages()) out += m + "\n";
  return out;
}

class FormsTest : public DataSetTest {
 protected:
  void SetUp() override {
    TestApp();
    DataSetTest::SetUp();
  }

  // NAME C(6), OK L records "n1".."nN"; OK true on odd records; '*' in deleted marks.
  std::string MakeLogical(int n, const std::string& deleted = "", const std::string& file = "l.dbf") {
    std::vector<std::string> recs;
    for (int i = 0; i < n; ++i) {
      const bool del = i < static_cast<int>(deleted.size()) && deleted[i] == '*';
      std::string name = "n" + std::to_string(i + 1);
      name.resize(6, ' ');
      recs.push_back(std::string(1, del ? '*' : ' ') + name + (i % 2 == 0 ? "T" : "F"));
    }
    WriteFileBytes(Path(file), MakeTable(0x03, {{"NAME", 'C', 6, 0}, {"OK", 'L', 1, 0}}, recs));
    return Path(file);
  }

  static int RecNoOf(const tzds::Bookmark& b) {
    std::int32_t n = 0;
    if (b.size() == 4) std::memcpy(&n, b.data(), 4);
    return n;
  }

  // What python3-dbfread reads: "deleted" or "records", one NAME per line.
  static std::string Dbfread(const std::string& path, const char* which) {
    const std::string cmd = std::string("/usr/bin/python3 -c \"import dbfread,sys\n"
                                        "t=dbfread.DBF(sys.argv[1],encoding='cp437')\n"
                                        "for r in t.") +
                            which + ": print(r['NAME'].strip())\" '" + path + "'";
    return CommandOutput(cmd);
  }

  // What a shell command writes to its standard output.
  static std::string CommandOutput(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      ::pclose(p);
    }
    return out;
  }
};

}  // namespace tz_test
