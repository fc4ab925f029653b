// Tables for expression tests: area 1 holds the articles
//   NR N(5), NAME C(20), PRICE N(10,2), QTY N(5,0), D D, OK L, MEMO M
// with two records (or none), area 2 the addresses aliased ADR
//   NAME C(30), CITY C(15), DATE C(6)
// and area 3 a table with an alias longer than ten characters. Area 1 is current.
#pragma once

#include <string>
#include <vector>

#include "../dbase/table_fixture.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace tz_test {

inline std::string Pad(const std::string& s, std::size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}
inline std::string PadLeft(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : std::string(n - s.size(), ' ') + s;
}

struct Article {
  std::string nr, name, price, qty, date, ok, memo;
};
inline std::string ArticleRecord(const Article& a) {
  return " " + PadLeft(a.nr, 5) + Pad(a.name, 20) + PadLeft(a.price, 10) + PadLeft(a.qty, 5) +
         Pad(a.date, 8) + Pad(a.ok, 1) + PadLeft(a.memo, 10);
}

inline const std::vector<HandField>& ArticleFields() {
  static const std::vector<HandField> f = {{"NR", 'N', 5, 0},   {"NAME", 'C', 20, 0},
                                           {"PRICE", 'N', 10, 2}, {"QTY", 'N', 5, 0},
                                           {"D", 'D', 8, 0},    {"OK", 'L', 1, 0},
                                           {"MEMO", 'M', 10, 0}};
  return f;
}

class ExprTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tz::InitExprModule();
    OpenTables(true);
  }
  void TearDown() override {
    tz::FreeAllExpressions();
    EngineTest::TearDown();
  }

  // Opens the three tables anew; the articles with their two records or empty.
  void OpenTables(bool with_records) {
    tz::CloseAllAreas();
    std::vector<std::string> recs;
    if (with_records) {
      recs.push_back(ArticleRecord({"12", "Meier", "19.95", "3", "20240229", "T", "5"}));
      recs.push_back(ArticleRecord({"7", "schmidt", "2.50", "10", "", "F", ""}));
    }
    WriteFileBytes(Path("art.dbf"), MakeTable(0x83, ArticleFields(), recs));
    WriteFileBytes(Path("adr.dbf"),
                   MakeTable(0x03, {{"NAME", 'C', 30, 0}, {"CITY", 'C', 15, 0}, {"DATE", 'C', 6, 0}},
                             {" " + Pad("Adresse Eins", 30) + Pad("Berlin", 15) + "ABCDEF"}));
    WriteFileBytes(Path("long.dbf"), MakeTable(0x03, {{"NAME", 'C', 4, 0}}, {" abcd"}));
    tz::Select(3);
    tz::USE(Path("long.dbf") + " ALIAS LONGALIASNAME EXCLUSIVE", nullptr, 0);
    tz::Select(2);
    tz::USE(Path("adr.dbf") + " ALIAS ADR EXCLUSIVE", nullptr, 0);
    tz::Select(1);
    tz::USE(Path("art.dbf") + " EXCLUSIVE", nullptr, 0);
    ASSERT_NE(tz::Current(), nullptr);
  }

  // The engine's last error message, then cleared.
  std::string TakeError() {
    std::string m = tz::DbfEngineConfig.LastErrorMessage;
    tz::DbfEngineConfig.LastErrorMessage.clear();
    tz::DbfEngineConfig.LastErrorCode = 0;
    return m;
  }
};

// The full message of a compile error with the given framed excerpt line.
inline std::string CompileError(const std::string& message, const std::string& framed) {
  return "Fehler in dBASE-Ausdruck : " + message + "\r\n" + framed + "\r\n [AssignExpr]";
}

}  // namespace tz_test
