// Mutated project files: the reader either accepts a file or leaves every part of the
// project as it was, and never reads out of bounds (run under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/calc/project_file_fixture.h"

namespace {

const char* const kOddValues[] = {"-1",
                                  "0",
                                  "1",
                                  "5",
                                  "11",
                                  "129",
                                  "65536",
                                  "3,5",
                                  "1e30",
                                  "-1e4000",
                                  "nan",
                                  "inf",
                                  "",
                                  "|||||||",
                                  "J",
                                  "\r",
                                  "99999999999999999999",
                                  "-2147483649"};

std::string Mutate(std::vector<std::string> lines, std::mt19937& rng) {
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  const int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits && !lines.empty(); ++e) {
    const std::size_t i = pick(lines.size());
    switch (pick(7)) {
      case 0:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      case 1:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), lines[pick(lines.size())]);
        break;
      case 2:
        std::swap(lines[i], lines[pick(lines.size())]);
        break;
      case 3:
        lines[i] = kOddValues[pick(std::size(kOddValues))];
        break;
      case 4:
        if (!lines[i].empty()) lines[i][pick(lines[i].size())] = static_cast<char>(pick(256));
        break;
      case 5:
        lines.resize(i);
        break;
      default:
        lines[i] += std::string(pick(300), static_cast<char>(pick(256)));
        break;
    }
  }
  return JoinLines(lines);
}

}  // namespace

TEST_F(ProjectFileTest, MutatedFilesAreReadWholeOrNotAtAll) {
  LoadSpectrum.SpectrumCount = 2;
  ChangeLog.ChangeCount = 2;
  ChangeLog.Changes[2].Description = "a\nb";
  const std::vector<std::string> good = SplitLines(Saved("good.vyr"));
  const ProjectSnapshot base;

  std::mt19937 rng(20030307);
  int accepted = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string bytes = Mutate(good, rng);
    const ProjectReadResult r = ReadBytes(bytes);
    if (r.status == ProjectReadStatus::Ok) {
      ++accepted;
      ASSERT_LE(ChangeLog.ChangeCount, TChangeLog::kMaxChanges);
      ASSERT_GE(LoadSpectrum.SpectrumCount, 0);
      ASSERT_LE(LoadSpectrum.SpectrumCount, TLoadSpectrum::kMaxLevels);
      // What was accepted can be saved and read again (a sample: each save syncs the disk).
      if (accepted % 300 == 1) {
        ASSERT_TRUE(WriteProjectFile(Path("again.vyr")));
        ASSERT_EQ(ReadProjectFile(Path("again.vyr")).status, ProjectReadStatus::Ok);
      }
    } else {
      ASSERT_TRUE(base.SameAsProgram()) << "round " << round;
    }
    GearPairData = base.gear;
    ProjectTexts = base.texts;
    ChangeLog = base.changes;
    DrawingInfo = base.info;
    DocumentList = base.docs;
  }
  // Both outcomes occur, so the mutations reach past the header.
  EXPECT_GT(accepted, 50) << accepted;
  EXPECT_LT(accepted, 1450) << accepted;
}
