#include "base/explain.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "base/codepage.h"
#include "base/shared_state.h"
#include "temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

const std::string kFile = std::string(
    "vyr1 Fehlermeldungen\n"
    "Fatal  : df <=0 ! (1)\n"
    "Fußkreis negativ\n"
    "Profilverschiebung prüfen\n"
    "Warnung: Unterschnitt ! (1)\n"
    "Zahn unterschnitten\n"
    "Mehr positive Profilverschiebung\n"
    "Fehler : ZB\n"
    "ZB nicht berechenbar\n"
    "Zähnezahl prüfen\n"_cp437);

class ExplainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ProgramIdentity.FileStem = "vyr1";
    Directories.PltDir = dir.path();
    Directories.TempDir = tmp.path();
    TempDir::Write(dir / "vyr1.err", kFile);
  }
  void TearDown() override { SetExplanationForm(nullptr); }
  static void Messages(std::initializer_list<const char*> texts) {
    ClearCalcMessages();
    for (const char* t : texts) AddCalcMessage(t);
  }
  std::vector<PromptEvent> Of(const std::string& kind) const {
    std::vector<PromptEvent> out;
    for (const auto& e : ui.events)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  TempDir dir, tmp;
  ScriptedPromptUi ui;
};

TEST_F(ExplainTest, HelpLevelTwoWalksThroughEveryMessage) {
  HelpState.HelpLevel = 2;
  Messages({"Fatal  : df <=0 ! (2)", "Warnung: Unterschnitt ! (1)", "Fehler : ZB"});
  for (int i = 0; i < 3; ++i) ui.Queue(Answer::Choose(i));  // OK on the preselected one
  ShowMessageList();
  const auto choices = Of("choose");
  ASSERT_EQ(choices.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(choices[i].preselected, i);
    EXPECT_EQ(choices[i].help, 1210);
  }
  EXPECT_NE(choices[0].text.find("\nWeiter/zurück..."_l1), std::string::npos);
  const auto msgs = ui.Messages();
  ASSERT_EQ(msgs.size(), 3u);
  // "(2)" differs from the key only after the 14th character.
  EXPECT_NE(msgs[0].find("Fußkreis negativ"_l1), std::string::npos);
  EXPECT_NE(msgs[2].find("Zähnezahl prüfen"_l1), std::string::npos);
  EXPECT_EQ(ui.Pending(), 0u);
}

TEST_F(ExplainTest, HelpLevelOneStartsOnContinue) {
  HelpState.HelpLevel = 1;
  Messages({"Fehler : ZB", "Fehler : ZE"});
  ui.Queue(Answer::Choose(2));
  ShowMessageList();
  ASSERT_EQ(Of("choose").size(), 1u);
  EXPECT_EQ(Of("choose")[0].preselected, 2);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ExplainTest, EmptyListDemoTourAndEsc) {
  Messages({});
  ShowMessageList();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Berechnung erfolgreich ohne Fehlermeldungen");

  Messages({"Fehler : ZB"});
  RunFlags.DemoTourRunning = 1;
  ShowMessageList();
  RunFlags.DemoTourRunning = 0;
  EXPECT_EQ(ui.events.size(), 1u);

  ui.Queue(Answer::Choose(std::nullopt));  // Esc
  ShowMessageList();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui.events.size(), 2u);
}

TEST_F(ExplainTest, MessageWithoutEntryGivesANoticeAndTheListGoesOn) {
  HelpState.HelpLevel = 2;
  Messages({"Warnung: unbekannt", "Fehler : ZB"});
  ui.Queue(Answer::Choose(0));
  ui.Queue(Answer::Choose(1));
  ShowMessageList();
  const auto msgs = ui.Messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0], "keine Beschreibung dieser Fehlermeldung vorhanden.");
  EXPECT_EQ(ui.events[1].caption, "Meldung");
}

TEST_F(ExplainTest, MissingFileEndsTheList) {
  HelpState.HelpLevel = 2;
  Directories.PltDir = dir / "none";
  Messages({"Fehler : ZB", "Fehler : ZE"});
  ui.Queue(Answer::Choose(0));
  ShowMessageList();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("nicht gefunden"), std::string::npos);
}

TEST_F(ExplainTest, GettersForTheReports) {
  Messages({"Warnung: Unterschnitt ! (2) und mehr Text", "Warnung: xyz"});
  std::string cause = "x", remedy = "y";
  GetMessageCause(1, cause);
  GetMessageRemedy(1, remedy);
  EXPECT_EQ(cause, "Zahn unterschnitten");
  EXPECT_EQ(remedy, "Mehr positive Profilverschiebung");
  GetMessageCause(2, cause);
  GetMessageRemedy(2, remedy);
  EXPECT_EQ(cause, "keine Beschreibung dieser Fehlermeldung vorhanden.");
  EXPECT_EQ(remedy, "");
  RunFlags.AbortFlag = 1;
  GetMessageCause(1, cause);
  EXPECT_EQ(cause, "keine Beschreibung dieser Fehlermeldung vorhanden.");
  RunFlags.AbortFlag = 0;
  Directories.PltDir = dir / "none";
  cause = remedy = "x";
  GetMessageCause(1, cause);
  GetMessageRemedy(1, remedy);
  EXPECT_EQ(cause, "");
  EXPECT_EQ(remedy, "");
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(ExplainTest, EditedExplanationIsSavedAfterYes) {
  HelpState.HelpLevel = 2;
  Messages({"Warnung: Unterschnitt ! (1)"});
  SetExplanationForm([](std::string_view m, std::string_view c, std::string_view) {
    EXPECT_EQ(m, "Warnung: Unterschnitt ! (1)");
    EXPECT_EQ(c, "Zahn unterschnitten");
    return TExplanationEdit{true, true, std::string(c), "Zähne\r\nmehr verschieben"_l1.data()};
  });
  ui.Queue(Answer::Choose(0));
  ui.Queue(Answer::Yes());
  ShowMessageList();
  std::string want = kFile;
  want.replace(want.find("Mehr positive"), std::string("Mehr positive Profilverschiebung").size(),
               std::string("Zähne  mehr verschieben"_cp437));
  EXPECT_EQ(TempDir::Read(dir / "vyr1.err"), want);
  EXPECT_EQ(ui.Pending(), 0u);
}

TEST_F(ExplainTest, NoAndUnchangedLeaveTheFile) {
  Messages({"Fehler : ZB"});
  bool modified = false;
  SetExplanationForm([&](std::string_view, std::string_view c, std::string_view) {
    return TExplanationEdit{true, modified, std::string(c), "neu"};
  });
  ShowMessageDetail(1);  // unchanged: no question
  modified = true;
  ui.Queue(Answer::No());
  ShowMessageDetail(1);
  EXPECT_EQ(TempDir::Read(dir / "vyr1.err"), kFile);
  EXPECT_EQ(ui.Pending(), 0u);
}

TEST_F(ExplainTest, SaveWithTheTemporaryDirectoryEqualToThePictureDirectory) {
  Directories.TempDir = Directories.PltDir;
  SaveMessageExplanation("Fehler : ZB", "neu", "auch neu");
  EXPECT_NE(TempDir::Read(dir / "vyr1.err").find("Fehler : ZB\nneu\nauch neu\n"),
            std::string::npos);
  EXPECT_EQ(dir.EntryCount(), 1);
}

TEST_F(ExplainTest, SaveOfAMissingEntryChangesNothing) {
  SaveMessageExplanation("Warnung: gibt es nicht", "a", "b");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Warnung: gibt es nicht not found.");
  EXPECT_EQ(TempDir::Read(dir / "vyr1.err"), kFile);
}

TEST_F(ExplainTest, FailedSaveKeepsTheOldFile) {
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved, small;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  small = saved;
  small.rlim_cur = 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveMessageExplanation("Fehler : ZB", "neu", "auch neu");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(TempDir::Read(dir / "vyr1.err"), kFile);
  EXPECT_EQ(ui.Messages().size(), 1u);
}

}  // namespace
