#include "base/error_line.h"

#include <gtest/gtest.h>

namespace {

// Each piece is converted once from its own code page; a name as typed stays as it is.
TEST(ErrorLineTest, EveryPieceFromItsOwnCodePageToUtf8) {
  const std::string typed = "Größe.vyr";  // as the file system has it (UTF-8)
  EXPECT_EQ(ErrorLineText({{"vyr1: ", CodePage::Latin1},
                           AsTyped(typed),
                           {": muß "_cp437, CodePage::Cp437},
                           {"Prüfung"_l1, CodePage::Latin1}}),
            "vyr1: Größe.vyr: muß Prüfung");
}

TEST(ErrorLineTest, WritesOneLineToStandardError) {
  ::testing::internal::CaptureStderr();
  WriteErrorLine({{"Fehler : ", CodePage::Latin1}, {"ungültig"_cp437, CodePage::Cp437}});
  WriteErrorLine({AsTyped("zweite")});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fehler : ungültig\nzweite\n");
}

}  // namespace
