// The program's application object as the entry point of the dBASE engine's halt: a halt
// that a form's own entry point ends inside a modal window ends every event loop with 1,
// and the areas close only once no command runs on them any more.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "dbase/engine_error.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/program_application.h"

namespace {

TEST(ProgramApplicationTest, AHaltEndedInsideAModalWindowEndsEveryLoopAndThenClosesTheAreas) {
  tz::InitEngineErrors();
  tz::SetHaltHandler(nullptr);
  ScriptedPromptUi ui;
  std::vector<std::string> steps;
  tz::SetHaltCloser([&] { steps.push_back("closed"); });
  QTimer::singleShot(0, [&] {
    // A command opens a modal window; a step of the window (its own entry point) halts.
    QDialog modal;
    QTimer::singleShot(0, &modal, [&] {
      tz::RunEngineCommand([] { tz::EngineError(2, "Datei nicht gefunden [Test]"); });
      steps.push_back("step ended");
    });
    modal.exec();
    steps.push_back("modal ended");
  });
  QTimer guard;  // never hang the suite
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(10000);
  EXPECT_EQ(QApplication::exec(), 1);
  EXPECT_EQ(steps, (std::vector<std::string>{"step ended", "modal ended", "closed"}));
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "Programm angehalten.");
  tz::SetHaltCloser(nullptr);
  tz::InitEngineErrors();
}

}  // namespace

int main(int argc, char** argv) {
  ProgramApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
