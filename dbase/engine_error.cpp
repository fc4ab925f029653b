#include "dbase/engine_error.h"

#include <exception>
#include <utility>

#include "base/codepage.h"
#include "base/prompt_ui.h"
#include "dbase/engine_config.h"

namespace tz {
namespace {

HaltHandler g_halt_handler;
std::function<void()> g_halt_closer;
std::function<void()> g_halt_follow_up;
bool g_halt_requested = false;
bool g_halt_pending = false;
std::string g_halt_report;

struct CodeText {
  std::uint16_t code;
  std::string_view text;
};

// Trailing blanks inside the texts are part of them.
constexpr CodeText kTexts[] = {
    {1, "Unzulässiger DOS-Funktionscode"_l1},
    {2, "Datei nicht gefunden"},
    {3, "Pfad nicht gefunden"},
    {4, "Zu viele Dateien geöffnet"_l1},
    {5, "Dateizugriff verweigert"},
    {6, "Unzulässiges Datei-Handle"_l1},
    {8, "Zu wenig Speicher"},
    {9, "Unzulässige Speicherblock-Adresse"_l1},
    {10, "Ungültige MS-DOS-Umgebung"_l1},
    {11, "Unzulässiges Aufrufformat"_l1},
    {12, "Unzulässiger Dateizugriff "_l1},
    {13, "Datenfehler"},
    {14, "Ungültiges Peripheriegerät"_l1},
    {15, "Unzulässige Laufwerknummer."_l1},
    {16, "Entfernen des aktiven Verzeichnisses unzulässig"_l1},
    {17, "Umbenennung auf ein anderes Laufwerk unzulässig"_l1},
    {18, "Zu viele Dateien geöffnet"_l1},
    {19, "Diskette schreibgeschützt"_l1},
    {20, "Ungültiges Peripheriegerät"_l1},
    {21, "Laufwerk nicht bereit"},
    {22, "Unbekannter Befehl"},
    {23, "Prüfsummenfehler"_l1},
    {24, "Ungültiger Diskparameterblock"_l1},
    {25, "Plattenpositionierungsfehler"},
    {26, "Unbekanntes Medium"},
    {27, "Sektor nicht gefunden."},
    {28, "Kein Papier im Drucker"},
    {29, "Schreibfehler bei Zugriff auf Peripheriegerät"_l1},
    {30, "Lesefehler bei Zugriff auf Peripheriegerät"_l1},
    {31, "Allgemeiner Fehler"},
    {32, "Fehler beim gemeinsamen Dateizugriff"},
    {33, "Fehler bei Dateisperre"},
    {34, "Unzulässiger Diskettenwechsel"_l1},
    {35, "Zugriff zum Dateikontrollblock unmöglich"_l1},
    {36, "Überlauf des gemeinsamen Dateipuffers"_l1},
    {50, "Netzwerkanfrage nicht unterstützt"_l1},
    {51, "Gerät mit Fernzugriff nicht bereit"_l1},
    {52, "Doppelte Namensgebung auf Netzwerk"},
    {53, "Netzwerkname nicht gefunden"},
    {54, "Netzwerk überlastet"_l1},
    {55, "Gerät nicht mehr auf dem Netzwerk vorhanden"_l1},
    {56, "NetBios Befehlsgrenze überschritten"_l1},
    {57, "Gerätefehler im Netzwerk-Adapter"_l1},
    {58, "Falsche Antwort vom Netzwerk"},
    {59, "Unerwarteter Netzwerkfehler"},
    {60, "Konflikt beim Adapter mit Fernzugriff"},
    {100, "Disketten-/Festplatten-Lesefehler"},
    {101, "Disketten-/Festplatten-Schreibfehler"},
    {102, "Datei nicht zugewiesen (assign)"},
    {103, "Datei nicht geöffnet"_l1},
    {104, "Datei zur Eingabe nicht geöffnet"_l1},
    {105, "Datei zur Ausgabe nicht geöffnet"_l1},
    {106, "Unzulässiges Zahlenformat"_l1},
    {200, "Division durch Null"},
    {201, "Bereichsprüffehler"_l1},
    {202, "Stapelüberlauf"_l1},
    {203, "Heapüberlauf"_l1},
    {204, "Unzulässige Zeigeroperation"_l1},
    {205, "Fließkommaüberlauf"_l1},
    {206, "Fließkommaunterlauf"_l1},
    {207, "Fließkommafehler"_l1},
    {208, "Overlay-Manager nicht installiert"},
    {209, "Overlay-Lesefehler"},
    {210, "Keine dBASE-Datei"},
    {211, "Unzulässige Feldangabe"_l1},
    {212, "Anfrage außerhalb Bereich"_l1},
    {213, "Unerwartetes Dateiende"},
    {214, "Datenbank wird bereits benutzt"},
    {215, "Keine Datenbank (bzw. kein Arbeitsbereich) geöffnet."_l1},
    {216, "Allgemeine Schutzverletzung (GPF)"},
    {217, "Zu wenig Platz im Arbeitsspeicher"},
    {218, "Unzulässige Zeigervariable"_l1},
    {219, "Datei-Handle nicht duplizierbar"},
    {220, "Unzulässiger Parameter"_l1},
    {221, "Index-Datei nicht geöffnet"_l1},
    {222, "Beschädigte Index-Datei"_l1},
    {223, "Falsche Index-Version"},
    {224, "Zyklische Relation"},
    {225, "Exklusiver Zugriff erforderlich"},
    {226, "BROWSE nicht aktiv"},
    {227, "Speichermediumplatz unzureichend "},
    {228, "Anzahl Push/Pops nicht ausgeglichen "},
    {229, "dBASE IV Memo-Dateien nicht unterstützt"_l1},
    {230, "Keine dBASE Variablen geladen"},
    {231, "Bildschirmbibliothek nicht gefunden"},
    {239, "Fehlender Doppelpunkt in der Zeitangabe"},
    {240, "Nicht-numerisches Zeichen in der Zeitangabe"},
    {241, "Ungültige Zeitangabe"_l1},
    {242, "Negative Zeitangabe"},
    {243, "Negatives TimeDiff-Ergebnis"},
    {254, "Interner TZ-Fehler"},
    {266, "Unzulässige Größe des Datenpuffers"_l1},
    {1003, "Unzulässige Memo-Adresse"_l1},
    {1004, "Speichermedium voll          "},
    {1005, "Memo-Schreibfehler"},
    {1007, "Memo ist bereits geöffnet"_l1},
    {1012, "Unzureichender Speichermediumplatz zum Packen der Memo-Datei"},
    {1017, "Memo-Datei nicht sperrbar"},
    {1018, "Memo-Datei nicht entsperrbar"},
    {1019, "Unzulässige Memo-Operation: Datei nicht geöffnet oder kein Memo-Feld in der Datei"_l1},
    {1100, "Nicht anwendbar bei eingebundenen Listen"},
    {1101, "Virtuelle Datei-Verwaltungs-Unit nicht eingebunden"},
    {1102, "Fehler in der Verwaltung der virtuellen Datei"},
    {1103, "Unzulässige Ausführung "_l1},
    {1200, "Datensatz nicht gesperrt"},
    {1201, "Datei nicht gesperrt"},
    {1202,
     "Semaphore-Dateifehler. Abhilfe: Am Netzwerk anmelden oder SHARE.EXE vor dem Start von "
     "Windows laden"},
    {1300, "File format not supported"},
};

std::string_view TextOf(std::uint16_t code) {
  // The critical device errors repeat the device texts of the first group.
  if (code >= 150 && code <= 161) code = static_cast<std::uint16_t>(code - 131);
  if (code == 162) code = 32;
  if (code >= 1203 && code <= 1299) return "Netzwerkfehler";
  for (const CodeText& e : kTexts)
    if (e.code == code) return e.text;
  return "Unbekannter Fehler";
}

}  // namespace

std::string ErrorText(std::uint16_t code) {
  if (code == 0) return {};
  std::string s = "Fehler Nr. " + std::to_string(code) + " (";
  s += TextOf(code);
  s += ")";
  return s;
}

void RecordEngineError(std::uint16_t code, std::string_view message) {
  TDbfEngineConfig& c = DbfEngineConfig;
  c.LastErrorCode = code;
  c.PendingErrorCode = code;
  c.LastErrorMessage = std::string(message);
}

void EngineError(std::uint16_t code, std::string_view message) {
  RecordEngineError(code, message);
  if (DbfEngineConfig.ErrorHandlingOn) EngineErrorHandler();
}

std::string GetErrorMessage() {
  std::string m = std::move(DbfEngineConfig.LastErrorMessage);
  DbfEngineConfig.LastErrorMessage.clear();
  DbfEngineConfig.PendingErrorCode = 0;
  return m;
}

std::string LastErrorText() {
  if (DbfEngineConfig.PendingErrorCode == 0) return {};
  std::string s = ErrorText(DbfEngineConfig.PendingErrorCode);
  s += "\r\n";
  s += GetErrorMessage();
  return s;
}

bool SetErrorHandling(bool on) {
  const bool old = DbfEngineConfig.ErrorHandlingOn != 0;
  DbfEngineConfig.ErrorHandlingOn = on ? 1 : 0;
  return old;
}

bool SetRaiseMode(bool on) {
  const bool old = DbfEngineConfig.RaiseMode != 0;
  DbfEngineConfig.RaiseMode = on ? 1 : 0;
  return old;
}

void RaiseTzError(const std::string& message) { throw ETzError(message); }

void EngineErrorHandler() {
  TDbfEngineConfig& c = DbfEngineConfig;
  if (c.HaltInProgress) return;
  c.PendingErrorCode = c.LastErrorCode;
  if (c.LastErrorCode == 0) return;
  std::string report = ErrorText(c.LastErrorCode) + "\r\n" + GetErrorMessage();
  if (c.RaiseMode) RaiseTzError(report);
  c.HaltInProgress = 1;
  if (g_halt_handler) {
    g_halt_handler(report);
    return;
  }
  g_halt_pending = true;
  g_halt_report = report;
  throw EngineHalt(std::move(report));
}

namespace {

// Commands running at the moment: an entry point inside another one (an event of a modal
// loop that a command opened) may end a halt, but routines of the outer command still
// work on the areas, so they are closed only when the outermost command has returned.
int g_command_depth = 0;
bool g_close_pending = false;

void CloseAreasAfterHalt() {
  g_close_pending = false;
  // Errors while the areas close are only recorded (HaltInProgress is still set).
  if (g_halt_closer) {
    try {
      g_halt_closer();
    } catch (const EngineHalt&) {
    } catch (const ETzError&) {
    }
  }
}

}  // namespace

void EndHalt() {
  if (!g_halt_pending) return;
  g_halt_pending = false;
  Ui().Message(kHaltCaption, g_halt_report);
  g_halt_report.clear();
  if (g_command_depth == 0)
    CloseAreasAfterHalt();
  else
    g_close_pending = true;
  // Before the end is asked for: its questions run their own event loops.
  if (g_halt_follow_up) {
    try {
      g_halt_follow_up();
    } catch (...) {
    }
  }
  g_halt_requested = true;
}

void RunContained(const std::function<void()>& step) noexcept {
  // A failure no caller can take ends the program as a halt does.
  auto halt = [](std::string report) {
    TDbfEngineConfig& c = DbfEngineConfig;
    if (c.HaltInProgress) return;
    c.HaltInProgress = 1;
    if (g_halt_handler) {
      try {
        g_halt_handler(report);
      } catch (...) {
      }
      return;
    }
    g_halt_pending = true;
    g_halt_report = std::move(report);
  };
  try {
    step();
  } catch (const EngineHalt&) {
    // Still pending: the command's entry point ends it.
  } catch (const ETzError& e) {
    if (DbfEngineConfig.ErrorHandlingOn) halt(e.what());
  } catch (const std::exception& e) {
    halt(e.what());
  } catch (...) {
    halt("Unbekannter Fehler");
  }
}

bool RunEngineCommand(const std::function<void()>& command) {
  struct Running {
    Running() { ++g_command_depth; }
    ~Running() { --g_command_depth; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  };
  {
    Running running;
    try {
      command();
    } catch (const EngineHalt&) {
    }
  }
  const bool halted = g_halt_pending;
  EndHalt();
  if (g_close_pending && g_command_depth == 0) CloseAreasAfterHalt();
  return !halted;
}

bool HaltPending() { return g_halt_pending; }

void SetHaltHandler(HaltHandler handler) { g_halt_handler = std::move(handler); }
void SetHaltCloser(std::function<void()> closer) { g_halt_closer = std::move(closer); }
void SetHaltFollowUp(std::function<void()> follow_up) {
  g_halt_follow_up = std::move(follow_up);
}
bool HaltRequested() { return g_halt_requested; }

void InitEngineErrors() {
  TDbfEngineConfig& c = DbfEngineConfig;
  c.LastErrorCode = 0;
  c.PendingErrorCode = 0;
  c.LastErrorMessage.clear();
  c.ErrorHandlingOn = 1;
  c.RaiseMode = 0;
  c.HaltInProgress = 0;
  g_halt_requested = false;
  g_halt_pending = false;
  g_halt_report.clear();
  g_close_pending = false;
}

}  // namespace tz
