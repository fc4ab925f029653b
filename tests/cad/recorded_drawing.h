// A screen output open with a recording target, for tests of drawing routines that look at
// the entities they hand on.
#pragma once

#include <string>
#include <vector>

#include "cad/cad_format.h"
#include "tests/cad/cad_file_fixture.h"
#include "tests/cad/recording_cad_target.h"

class RecordedDrawingTest : public CadFileTest {
 protected:
  using Calls = std::vector<std::string>;

  void SetUp() override {
    CadFileTest::SetUp();
    SetCadTargetOverride(&rec);
    ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
    rec.calls.clear();
  }

  // The numbers of every call of one kind.
  std::vector<std::vector<double>> All(std::string_view kind) const {
    std::vector<std::vector<double>> out;
    for (const std::string& c : rec.Of(kind)) out.push_back(RecordingCadTarget::Numbers(c));
    return out;
  }

  using Placed = RecordingCadTarget::PlacedText;
  std::vector<Placed> Texts() const { return rec.Texts(); }

  RecordingCadTarget rec;
};
