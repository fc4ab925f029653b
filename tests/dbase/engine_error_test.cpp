#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "dbase/engine_error.h"
#include "engine_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

using tz::DbfEngineConfig;

class EngineErrorTest : public tz_test::EngineTest {};

TEST_F(EngineErrorTest, FramesCodeTexts) {
  struct Case {
    std::uint16_t code;
    std::string_view expected;
  };
  const Case cases[] = {
      {0, ""},
      {7, "Fehler Nr. 7 (Unbekannter Fehler)"},
      {162, "Fehler Nr. 162 (Fehler beim gemeinsamen Dateizugriff)"},
      {210, "Fehler Nr. 210 (Keine dBASE-Datei)"},
      {1250, "Fehler Nr. 1250 (Netzwerkfehler)"},
      {1299, "Fehler Nr. 1299 (Netzwerkfehler)"},
      {1300, "Fehler Nr. 1300 (File format not supported)"},
      {351, "Fehler Nr. 351 (Unbekannter Fehler)"},
      {150, "Fehler Nr. 150 (Diskette schreibgesch\xFCtzt)"},
      {212,
       "Fehler Nr. 212 (Anfrage au\xDF"
       "erhalb Bereich)"},
      {1004, "Fehler Nr. 1004 (Speichermedium voll          )"},
      {227, "Fehler Nr. 227 (Speichermediumplatz unzureichend )"},
  };
  for (const Case& c : cases) EXPECT_EQ(tz::ErrorText(c.code), c.expected) << c.code;
}

TEST_F(EngineErrorTest, ErrorWithHandlingOffIsOnlyRecorded) {
  EXPECT_TRUE(tz::SetErrorHandling(false));
  EXPECT_FALSE(tz::SetErrorHandling(false));
  tz::EngineError(220, "Ungültige Feldnr. [FieldType(0)]"_l1);
  EXPECT_TRUE(halts.empty());
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 220);
  EXPECT_EQ(tz::LastErrorText(), std::string("Fehler Nr. 220 (Unzul\xE4ssiger Parameter)\r\n") +
                                     std::string("Ungültige Feldnr. [FieldType(0)]"_l1));
  EXPECT_EQ(tz::LastErrorText(), "");
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 220);  // the code stays
}

// The recording handler that tests and tools install in place of the halt: what it is given,
// and that it runs once.
TEST_F(EngineErrorTest, HandlerHaltsOnceWithReport) {
  RecordHalts();
  tz::EngineError(215, "[GoTop]");
  ASSERT_EQ(halts.size(), 1u);
  EXPECT_EQ(halts[0], std::string("Fehler Nr. 215 (Keine Datenbank (bzw. kein Arbeitsbereich) "
                                  "ge\xF6"
                                  "ffnet.)\r\n[GoTop]"));
  EXPECT_EQ(DbfEngineConfig.HaltInProgress, 1);
  // Errors during the shutdown are recorded, never shown again.
  tz::EngineError(103, "[CloseDbf(x)]");
  EXPECT_EQ(halts.size(), 1u);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 103);
}

TEST_F(EngineErrorTest, CodeZeroRecordsButShowsNothing) {
  tz::EngineError(0, "nichts");
  EXPECT_TRUE(halts.empty());
  EXPECT_EQ(DbfEngineConfig.LastErrorMessage, "nichts");
}

TEST_F(EngineErrorTest, RaiseModeThrows) {
  tz::SetRaiseMode(true);
  try {
    tz::EngineError(210, "x.dbf [USE/OpenDbf]");
    FAIL() << "no exception";
  } catch (const tz::ETzError& e) {
    EXPECT_EQ(std::string(e.what()), "Fehler Nr. 210 (Keine dBASE-Datei)\r\nx.dbf [USE/OpenDbf]");
  }
  EXPECT_TRUE(halts.empty());
}

// The program's halt leaves the running command at once; its entry point shows the box,
// then closes the areas and asks main to end.
TEST_F(EngineErrorTest, DefaultHaltUnwindsToTheEntryPoint) {
  ScriptedPromptUi ui;
  std::vector<std::string> steps;
  tz::SetHaltCloser([&] {
    steps.push_back("closed");
    // An error while closing is only recorded.
    tz::EngineError(5, "[CloseDbf(x)]");
  });
  const bool went_on = tz::RunEngineCommand([&] {
    steps.push_back("before");
    tz::EngineError(2, "[AppendFrom(x)]");
    steps.push_back("after");
  });
  EXPECT_FALSE(went_on);
  EXPECT_EQ(steps, (std::vector<std::string>{"before", "closed"}));
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "Programm angehalten.");
  EXPECT_EQ(ui.events[0].text, "Fehler Nr. 2 (Datei nicht gefunden)\r\n[AppendFrom(x)]");
  EXPECT_TRUE(tz::HaltRequested());
  EXPECT_FALSE(tz::HaltPending());
  // A command without a halt goes on; nothing is shown again.
  EXPECT_TRUE(tz::RunEngineCommand([] {}));
  EXPECT_EQ(ui.events.size(), 1u);
  tz::SetHaltCloser(nullptr);
}

// A halt that a routine on the way swallowed (a destructor leaving a section) is still
// ended at the entry point.
TEST_F(EngineErrorTest, ASwallowedHaltIsEndedAtTheEntryPoint) {
  ScriptedPromptUi ui;
  bool closed = false;
  tz::SetHaltCloser([&] { closed = true; });
  const bool went_on = tz::RunEngineCommand([] {
    try {
      tz::EngineError(1200, " [RLock]");
    } catch (const tz::EngineHalt& h) {
      EXPECT_EQ(h.Report(), "Fehler Nr. 1200 (Datensatz nicht gesperrt)\r\n [RLock]");
    }
    // Later errors are only recorded: the command runs to its end.
    tz::EngineError(5, " [FLock]");
  });
  EXPECT_FALSE(went_on);
  EXPECT_TRUE(closed);
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 5);
  tz::SetHaltCloser(nullptr);
}

// An entry point inside a running command (an event of a modal window the command opened)
// shows the box and asks the program to end at once, but the outer command's routines still
// work on the areas: they close only when the outermost command returns.
TEST_F(EngineErrorTest, AHaltInANestedCommandClosesTheAreasWhenTheOuterOneReturns) {
  ScriptedPromptUi ui;
  std::vector<std::string> steps;
  tz::SetHaltCloser([&] { steps.push_back("closed"); });
  const bool outer = tz::RunEngineCommand([&] {
    const bool inner = tz::RunEngineCommand([] { tz::EngineError(2, "[AppendFrom(x)]"); });
    steps.push_back(inner ? "inner went on" : "inner halted");
    steps.push_back(tz::HaltRequested() ? "end asked" : "no end");
    steps.push_back(std::to_string(ui.Messages().size()) + " box");
  });
  EXPECT_TRUE(outer);  // the halt was ended inside
  EXPECT_EQ(steps,
            (std::vector<std::string>{"inner halted", "end asked", "1 box", "closed"}));
  EXPECT_EQ(ui.Messages().size(), 1u);
  tz::SetHaltCloser(nullptr);
}

// Steps that must not throw (a destructor's, one close among many): nothing leaves them, and
// the first failure is the halt that the entry point ends.
TEST_F(EngineErrorTest, AContainedStepLetsNothingOutAndItsFirstFailureIsTheHalt) {
  const std::function<void()> halt = [] { tz::EngineError(2, "[CloseDbf(x)]"); };
  const std::function<void()> refusal = [] { throw std::runtime_error("abgelehnt"); };
  const struct {
    const char* what;
    bool handling;
    std::vector<std::function<void()>> steps;
    std::vector<std::string> boxes;
  } cases[] = {
      {"nothing fails", true, {[] {}}, {}},
      {"a halt", true, {halt, [] {}}, {"Fehler Nr. 2 (Datei nicht gefunden)\r\n[CloseDbf(x)]"}},
      {"another exception", true, {refusal}, {"abgelehnt"}},
      {"not even an exception", true, {[] { throw 42; }}, {"Unbekannter Fehler"}},
      {"the first of two", true, {refusal, halt}, {"abgelehnt"}},
      {"the first of two halts", true, {halt, refusal}, {"Fehler Nr. 2 (Datei nicht gefunden)\r\n[CloseDbf(x)]"}},
      {"an index error with handling off", false, {[] { tz::RaiseTzError("[SetReadSemaphoreProc]"); }}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tz::InitEngineErrors();
    tz::SetErrorHandling(c.handling);
    ScriptedPromptUi ui;
    int ran = 0;
    const bool went_on = tz::RunEngineCommand([&] {
      for (const auto& step : c.steps) {
        tz::RunContained(step);
        ++ran;
      }
    });
    EXPECT_EQ(ran, static_cast<int>(c.steps.size()));
    EXPECT_EQ(went_on, c.boxes.empty());
    EXPECT_EQ(ui.Messages(), c.boxes);
    EXPECT_EQ(tz::HaltRequested(), !c.boxes.empty());
  }
  tz::InitEngineErrors();
}

}  // namespace
