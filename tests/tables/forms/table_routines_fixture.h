// The program's table routines on a browse window of their own, with the database, working
// and temporary directories in a short home of the test's own: the program's directory
// fields hold 60 characters.
#pragma once

#include <unistd.h>

#include <QPushButton>
#include <filesystem>
#include <string>

#include "base/shared_state.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_module.h"
#include "tables/forms/db_access.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"

namespace tz_test {

// A text as a table's field holds it: padded on the right, or right-aligned (numbers).
inline std::string Pad(std::string s, int w) {
  s.resize(static_cast<std::size_t>(w), ' ');
  return s;
}
inline std::string Right(const std::string& s, int w) {
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Chooses record `pick` (0: keep the start record) in the modal browse window; OK or
// Abbrechen. The record the window started on is kept in *start.
inline void ChooseInBrowse(int pick, bool ok, int* start = nullptr) {
  WhenModal([=](QWidget* w) {
    auto* b = qobject_cast<Tdbf4*>(w);
    ASSERT_NE(b, nullptr);
    if (start) *start = b->CurrentRecNo();
    if (pick > 0) b->GoRecord(pick);
    (ok ? b->Button_ok : b->Button_cancel)->click();
  });
}

class TableRoutinesTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    tz::InitExprModule();
    tz::IndexInit();
    InitSharedState();
    home = std::filesystem::temp_directory_path() / ("vt" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    for (const char* d : {"db", "work", "tmp"}) std::filesystem::create_directories(home / d);
    Directories.DbfDir = (home / "db").string();
    Directories.WorkingDir = (home / "work").string();
    Directories.TempDir = (home / "tmp").string();
    RunFlags.AbortFlag = 0;
    BrowseWindow = new Tdbf4();
  }
  void TearDown() override {
    delete BrowseWindow;
    BrowseWindow = nullptr;
    SetDbWritableTest(nullptr);
    std::filesystem::remove_all(home);
    tz::IndexDone();
    tz::FreeAllExpressions();
    FormsTest::TearDown();
  }

  std::filesystem::path home;
};

}  // namespace tz_test
