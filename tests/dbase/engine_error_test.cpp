#include <gtest/gtest.h>

#include "base/codepage.h"
#include "dbase/engine_error.h"
#include "engine_fixture.h"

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

TEST_F(EngineErrorTest, HandlerHaltsOnceWithReport) {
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

TEST_F(EngineErrorTest, DefaultHaltShowsBoxAndAsksMainToEnd) {
  tz::SetHaltHandler(nullptr);
  bool closed = false;
  tz::SetHaltCloser([&] { closed = true; });
  tz::EngineError(2, "[AppendFrom(x)]");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(tz::HaltRequested());
  tz::SetHaltCloser(nullptr);
}

}  // namespace
