/*
 * Checks the prompt functions against a scripted user interface: a test queues the user's answers,
 * calls a prompt, then looks at the recorded events, the returned value and RunFlags.AbortFlag.
 * Answers must be queued before the call, because the prompt takes them in order while it runs.
 * The fixture gives each test fresh shared state and its own directory, so the overwrite, file
 * dialog and checked write tests work on real files. Prompt texts go in as code page 437 and are
 * expected at the interface as Latin-1, while the window title is expected as UTF-8. AbortFlag
 * stays set until something clears it, so tests that go on after a cancel often reset it
 * themselves.
 */
#include "base/prompts.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/codepage.h"
#include "base/file_io.h"
#include "base/shared_state.h"
#include "base/textfile.h"
#include "tests/support/scripted_prompt.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so tests that care about existence ask fs::exists as well.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The stream is closed on return, so the whole text is in the file before the prompt under test
// looks at it. Existing contents are replaced.
void WriteAll(const fs::path& p, std::string_view text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// The scripted interface is a member and is therefore built before SetUp runs. Shared state is
// global to the process, so whatever a test changes there must be set again here or by the next
// test that depends on it.
class PromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitPrompts();
    ProgramIdentity.ProgramTitle = "Zahnradpaar Größen"_cp437;
    ProgramIdentity.DataFileExt = "vyr";
    RunFlags.AbortFlag = 0;
    // Process id and test name together keep tests running in parallel out of each other's
    // directory.
    dir_ = fs::temp_directory_path() /
           ("prompts_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run with the same process id may have left; a stray file would change
    // the overwrite tests.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Stored without a trailing slash. The save dialog is later expected to show it with one, and
    // a refused choice must leave it exactly in this form.
    CurrentProject.ProjectDir = dir_.string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Names of the kinds of the recorded events, in order.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> k;
    for (const auto& e : ui_.events) k.push_back(e.kind);
    return k;
  }

  ScriptedPromptUi ui_;
  fs::path dir_;
};

// --- Choice ---------------------------------------------------------------------------

TEST_F(PromptsTest, ChooseOptionPreselectsAnExistingOptionAndStoresTheChoice) {
  // Options are numbered from 1 here and in the stored choice, but from 0 in the dialog: answer 1
  // below picks TextLines[2] and stores 2. The third line is filled to show that a count of 2
  // keeps it out of the dialog.
  TextLineBuffer.TextLines[1] = "Stirnrad"_cp437;
  TextLineBuffer.TextLines[2] = "Hohlrad mit Übermaß"_cp437;
  TextLineBuffer.TextLines[3] = "nicht gezeigt";
  struct Case {
    std::uint16_t incoming;
    int preselected;
  };
  // An incoming choice is preselected only if it lies in 1..2. 2 becomes index 1, while 0 (no
  // choice yet) and 3 (beyond the count) fall back to index 0.
  for (Case c : {Case{0, 0}, Case{3, 0}, Case{2, 1}, Case{1, 0}}) {
    ui_.events.clear();
    std::uint16_t choice = c.incoming;
    ui_.Queue(Answer::Choose(1));
    ChooseOption("Radart wählen"_cp437, 2, choice);
    ASSERT_EQ(ui_.events.size(), 1u);
    EXPECT_EQ(ui_.events[0].preselected, c.preselected) << "incoming " << c.incoming;
    EXPECT_EQ(ui_.events[0].text, std::string("Radart wählen\nStirnrad\nHohlrad mit Übermaß"_l1));
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
  }
}

TEST_F(PromptsTest, ChooseOptionCancelKeepsTheChoiceAndSetsAbortFlag) {
  std::uint16_t choice = 0;
  // An empty optional stands for the user cancelling; the same convention holds for the yes/no,
  // input and file answers below.
  ui_.Queue(Answer::Choose(std::nullopt));
  ChooseOption("Auswahl", 8, choice);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(PromptsTest, ChooseOptionStoresNothingWhileAbortFlagIsAlreadySet) {
  RunFlags.AbortFlag = 1;
  std::uint16_t choice = 1;
  // Index 2 would store 3. With the flag already set the old choice 1 must survive, so a chain of
  // prompts can run on after a cancel without changing data.
  ui_.Queue(Answer::Choose(2));
  ChooseOption("Auswahl", 3, choice);
  EXPECT_EQ(choice, 1);
}

TEST_F(PromptsTest, ChooseOptionOffersAtMostTheWholeBuffer) {
  std::uint16_t choice = 135;
  // Option 135 has index 134, which must come back as 135 even though the caller's count of 500 is
  // far larger.
  ui_.Queue(Answer::Choose(134));
  ChooseOption("Auswahl", 500, choice);
  EXPECT_EQ(ui_.events[0].preselected, 134);
  EXPECT_EQ(choice, 135);
  // Nothing to choose from: no dialog, a refusal.
  ChooseOption("Auswahl", 0, choice);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // Still the single event of the first call, so the refused call opened no dialog.
  EXPECT_EQ(ui_.events.size(), 1u);
}

TEST_F(PromptsTest, AskJaNeinPreselectsAndStoresTheAnswer) {
  struct Case {
    char incoming;
    int ja_preselected;
    std::optional<bool> answer;
    char expected;
    int abort;
  };
  // Only 'N' and 'n' preselect no; every other letter here, even 'x', counts as yes. Confirming
  // yes turns 'x' into 'J' but leaves 'J' and 'Y' alone, and a cancel keeps the incoming letter
  // and sets the flag.
  for (Case c : {Case{'N', 0, true, 'J', 0}, Case{'n', 0, true, 'J', 0},
                 Case{'J', 1, false, 'N', 0}, Case{'x', 1, false, 'N', 0},
                 Case{'N', 0, std::nullopt, 'N', 1}, Case{'J', 1, std::nullopt, 'J', 1},
                 // A 'Y' of a project file confirmed as it stands stays 'Y'.
                 Case{'Y', 1, true, 'Y', 0}, Case{'Y', 1, false, 'N', 0},
                 Case{'x', 1, true, 'J', 0}}) {
    RunFlags.AbortFlag = 0;
    ui_.events.clear();
    char answer = c.incoming;
    ui_.Queue(Answer::JaNein(c.answer));
    AskJaNein("Fussausrundung zeichnen ?", answer);
    EXPECT_EQ(ui_.events.at(0).preselected, c.ja_preselected) << c.incoming;
    EXPECT_EQ(answer, c.expected) << c.incoming;
    EXPECT_EQ(RunFlags.AbortFlag, c.abort) << c.incoming;
  }
}

TEST_F(PromptsTest, AskJaNeinBoolLeavesTheFlagOnCancel) {
  bool flag = true;
  ui_.Queue(Answer::JaNein(false));
  AskJaNeinBool("?", flag);
  EXPECT_FALSE(flag);
  ui_.Queue(Answer::JaNein(std::nullopt));
  AskJaNeinBool("?", flag);
  EXPECT_FALSE(flag);
  // Events are not cleared between the questions, so index 1 is the second one. Its preselection
  // is 0 because the first answer had already made the flag false.
  EXPECT_EQ(ui_.events[1].preselected, 0);
  // Starts the third question without a leftover abort; a set flag is what keeps ChooseOption from
  // storing its answer.
  RunFlags.AbortFlag = 0;
  ui_.Queue(Answer::JaNein(true));
  AskJaNeinBool("?", flag);
  EXPECT_TRUE(flag);
}

TEST_F(PromptsTest, AskYesNoUsesTheProgramTitleAndCancelAborts) {
  ui_.Queue(Answer::Yes());
  EXPECT_TRUE(AskYesNo("Datei löschen ?"_cp437));
  EXPECT_EQ(ui_.events[0].caption, std::string("Zahnradpaar Größen"_l1));
  EXPECT_EQ(ui_.events[0].text, std::string("Datei löschen ?"_l1));
  ui_.Queue(Answer::No());
  // No and cancel both return false. Callers can tell them apart only by AbortFlag, which a plain
  // no leaves at 0.
  EXPECT_FALSE(ConfirmYesNo("?"));
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  ui_.Queue(Answer::Cancel());
  EXPECT_FALSE(AskYesNo("?"));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

// --- Message boxes --------------------------------------------------------------------

TEST_F(PromptsTest, MessageBoxesHaveTheirCaptionsAndShowErrorFollowsTheSwitch) {
  ShowMessageBox("Lösche"_cp437);
  ShowNoticeBox("b");
  ShowErrorBox("c");
  ShowError("d");
  ShowMessageCaption("Über"_cp437, "e");
  // The switch silences ShowError only. ShowErrorBox is for errors that must be seen in any case,
  // so "f" still appears while "not shown" does not.
  RunFlags.ErrorBoxesEnabled = 0;
  ShowError("not shown");
  ShowErrorBox("f");
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& e : ui_.events) got.emplace_back(e.caption, e.text);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Meldung:", std::string("Lösche"_l1)},
      {"Meldung:", "b"},
      {"Fehler : ", "c"},
      {"Fehler : ", "d"},
      {std::string("Über"_l1), "e"},
      {"Fehler : ", "f"}};
  EXPECT_EQ(got, want);
}

// A message about a long path still ends with its reason.
TEST_F(PromptsTest, LongMessagesAreShownWhole) {
  // 300 characters are more than a one-byte length can count. A cut at 255 would fail the
  // comparison, and in the second text it would lose the reason at the end.
  const std::string path = "/" + std::string(300, 'x') + "/P.txt";
  for (const std::string& text : {std::string(300, 'x'), path + ": Name zu lang"}) {
    ui_.events.clear();
    ShowMessageBox(text);
    ShowErrorBox(text);
    ui_.Queue(Answer::No());
    AskYesNo(text);
    EXPECT_EQ(ui_.events.size(), 3u);
    for (const auto& e : ui_.events) EXPECT_EQ(e.text, text);
  }
}

// --- Text and number input ------------------------------------------------------------

TEST_F(PromptsTest, InputTextConvertsBothWaysAndKeepsTheTextOnCancel) {
  // The caller's text stays in code page 437 while the dialog works in Latin-1. The letter ß is
  // 0xE1 in the first and 0xDF in the second, so a conversion left out in either direction makes a
  // comparison fail.
  std::string text = "Maß"_cp437.data();
  ui_.Queue(Answer::Input(std::string("Größe"_l1)));
  InputText("Benennung", 20, text);
  EXPECT_EQ(ui_.events[0].caption, std::string("Maß"_l1));  // initial text as shown
  EXPECT_EQ(ui_.events[0].preselected, 20);                 // maximum length
  EXPECT_EQ(text, std::string("Größe"_cp437));
  ui_.Queue(Answer::Input(std::nullopt));
  InputText("Benennung", 20, text);
  EXPECT_EQ(text, std::string("Größe"_cp437));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(PromptsTest, InputTextCutsAnOverlongAnswer) {
  std::string text;
  // Six characters against a limit of 4: the prompt shortens the answer itself instead of relying
  // on the dialog to enforce the maximum, and it does not ask again.
  ui_.Queue(Answer::Input("abcdef"));
  InputText("?", 4, text);
  EXPECT_EQ(text, "abcd");
}

TEST_F(PromptsTest, InputExtendedKeepsTheExactValueWhenTheFieldIsUntouched) {
  long double v = 2.345678L;
  // The field shows the value rounded to 2.346. Getting exactly that text back means the user
  // changed nothing, so the unrounded 2.345678 must stay; parsing the text would lose digits each
  // time the dialog is confirmed.
  ui_.Queue(Answer::Input("2.346"));
  InputExtended("Modul", v, 0, 10);
  EXPECT_EQ(v, 2.345678L);
  EXPECT_EQ(ui_.events[0].caption, "2.346");
  EXPECT_EQ(ui_.events[0].preselected, 30);
}

TEST_F(PromptsTest, InputExtendedReadsTheCommaAsDecimalPoint) {
  long double v = 1;
  ui_.Queue(Answer::Input("3,5"));
  InputExtended("Modul", v, 0, 10);
  EXPECT_EQ(v, 3.5L);
  EXPECT_EQ(Kinds(), std::vector<std::string>{"input"});
}

TEST_F(PromptsTest, InputExtendedRepromptsOutOfRangeWithTheRejectedValue) {
  long double v = 2;
  // Set once before the prompt; the last check shows that the number holds for the beeps, the
  // error boxes and the repeated inputs too.
  SetHelpContext(4711);
  // 12 is above the range 0..10 and -1 below it, so two rounds are refused before 7.25 is taken.
  ui_.Queue(Answer::Input("12"));
  ui_.Queue(Answer::Input("-1"));
  ui_.Queue(Answer::Input("7.25"));
  InputExtended("Modul", v, 0, 10);
  EXPECT_EQ(v, 7.25L);
  // Each refusal gives a beep, then a message, then a new input. The fixed order is why the
  // repeated inputs sit at indices 3 and 6.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"input", "beep", "message", "input", "beep",
                                               "message", "input"}));
  EXPECT_EQ(ui_.events[2].caption, "Fehler : ");
  EXPECT_EQ(ui_.events[2].text, std::string("Gültiger Wertebereich: 0 .. 10 !"_l1));
  EXPECT_EQ(ui_.events[3].caption, "12");  // the rejected value is offered again
  EXPECT_EQ(ui_.events[6].caption, "-1");
  for (const auto& e : ui_.events) EXPECT_EQ(e.help, 4711);
}

TEST_F(PromptsTest, InputExtendedRejectsTextThatIsNoNumber) {
  long double v = 4;
  // The whole text must be a finite number. A trailing blank is refused although a leading one is
  // accepted elsewhere, "1e" lacks its exponent digits, and "1e99999" overflows. "nan" needs
  // refusing here because comparisons with it are false, so a range check might let it through.
  for (const char* bad : {"abc", "", "1,5,", "2.5 ", "1e", "--1", "nan", "inf", "1e99999"}) {
    ui_.events.clear();
    ui_.Queue(Answer::Input(bad));
    ui_.Queue(Answer::Input("4"));
    InputExtended("Modul", v, 0, 10);
    EXPECT_EQ(v, 4.0L) << bad;
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"input", "beep", "message", "input"})) << bad;
    EXPECT_EQ(ui_.events[2].text, std::string("Ungültige Eingabe \""_l1) + bad + "\" !");
    EXPECT_EQ(ui_.events[3].caption, "4") << bad;  // starts again with the previous value
  }
}

TEST_F(PromptsTest, InputExtendedCancelKeepsTheValue) {
  long double v = 3;
  // The rejected 12 is offered again in the next dialog, but it must not reach the caller's
  // variable when that dialog is cancelled.
  ui_.Queue(Answer::Input("12"));
  ui_.Queue(Answer::Input(std::nullopt));
  InputExtended("Modul", v, 0, 10);
  EXPECT_EQ(v, 3.0L);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(PromptsTest, InputDoubleWorksOnADouble) {
  double v = 0.5;
  // A leading blank and a decimal comma are both accepted, giving 0.25.
  ui_.Queue(Answer::Input(" 0,25"));
  InputDouble("Faktor", v, 0.1, 1);
  EXPECT_EQ(v, 0.25);
  // 1e300 fits a double and merely exceeds the upper bound 1, so it gets the range message. The
  // two refusals therefore differ in kind although both numbers are too big.
  ui_.Queue(Answer::Input("1e300"));
  ui_.Queue(Answer::Input("1e400"));  // beyond a double: no number
  ui_.Queue(Answer::Input(std::nullopt));
  InputDouble("Faktor", v, 0.1, 1);
  EXPECT_EQ(ui_.Messages().at(0), std::string("Gültiger Wertebereich: 0.1 .. 1 !"_l1));
  EXPECT_EQ(ui_.Messages().at(1), std::string("Ungültige Eingabe \"1e400\" !"_l1));
  EXPECT_EQ(v, 0.25);
}

TEST_F(PromptsTest, InputIntegerSwapsReversedBoundsAndValidates) {
  std::int32_t v = 5;
  ui_.Queue(Answer::Input("11"));
  ui_.Queue(Answer::Input("x7"));
  // One more than the largest 32-bit signed integer. It must be refused as text and not wrap to a
  // negative number, which would produce the range message instead.
  ui_.Queue(Answer::Input("2147483648"));
  ui_.Queue(Answer::Input(" +3"));
  // The bounds come in as 10 and 1. They are swapped before use, so the message reads 1 .. 10 and
  // the final 3 is within the range.
  InputInteger("Zähnezahl"_cp437, v, 10, 1);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(ui_.events[0].caption, "5");
  // As with the other inputs, preselected carries the maximum length of the field here.
  EXPECT_EQ(ui_.events[0].preselected, 12);
  EXPECT_EQ(ui_.events[0].text, std::string("Zähnezahl"_l1));
  const std::vector<std::string> want = {"Gültiger Wertebereich: 1 .. 10 !"_l1.data(),
                                         "Ungültige Eingabe \"x7\" !"_l1.data(),
                                         "Ungültige Eingabe \"2147483648\" !"_l1.data()};
  EXPECT_EQ(ui_.Messages(), want);
  EXPECT_EQ(ui_.events[3].caption, "11");  // rejected value again
  EXPECT_EQ(ui_.events[6].caption, "5");   // invalid text: the old value again
}

TEST_F(PromptsTest, InputWordCancelKeepsTheValue) {
  std::uint16_t w = 30;
  // The largest 16-bit value must pass as it is; read as a signed word it would be -1 and fall
  // below the minimum.
  ui_.Queue(Answer::Input("65535"));
  InputWord("Punkte", w, 1, 65535);
  EXPECT_EQ(w, 65535);
  ui_.Queue(Answer::Input(std::nullopt));
  // The current 65535 lies outside the new range 1..256. Cancelling keeps it all the same: the
  // range applies to answers, not to the value already there.
  InputWord("Punkte", w, 1, 256);
  EXPECT_EQ(w, 65535);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

// --- Overwrite check and output file --------------------------------------------------

TEST_F(PromptsTest, ConfirmOverwriteAsksAndNeverDestroysTheExistingFile) {
  const fs::path file = dir_ / "gear.vyr";
  WriteAll(file, "old contents\n");
  // A yes only permits the overwrite. The check itself leaves the old contents alone, since
  // replacing them is the job of the later write.
  ui_.Queue(Answer::Yes());
  ConfirmOverwrite(file.string());
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  ASSERT_EQ(ui_.events.size(), 1u);
  EXPECT_EQ(ui_.events[0].text,
            file.string() + std::string(" existiert bereits.   überschreiben ?"_l1));
  EXPECT_EQ(ui_.events[0].help, 3055);
  EXPECT_EQ(ReadAll(file), "old contents\n");
  // Nothing else is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  ui_.Queue(Answer::No());
  ConfirmOverwrite(file.string());
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // Cleared so that the next 1 can only come from the cancel and not from the no before it.
  RunFlags.AbortFlag = 0;
  ui_.Queue(Answer::Cancel());
  ConfirmOverwrite(file.string());
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ReadAll(file), "old contents\n");
}

TEST_F(PromptsTest, ConfirmOverwriteSkipsTheQuestionForAktuellOrWhenSwitchedOff) {
  const fs::path aktuell = dir_ / "aktuell.vyr";
  const fs::path other = dir_ / "other.vyr";
  WriteAll(aktuell, "a");
  WriteAll(other, "b");
  // Checked before the switch is turned off, so here it is the name that spares the question; the
  // second file is spared by the switch alone. No answer is queued for either call.
  ConfirmOverwrite(aktuell.string());
  AskBeforeOverwrite = 0;
  ConfirmOverwrite(other.string());
  EXPECT_TRUE(ui_.events.empty());
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(ReadAll(aktuell), "a");
  EXPECT_EQ(ReadAll(other), "b");
}

TEST_F(PromptsTest, ConfirmOverwriteOfANewNameLeavesNoFile) {
  const fs::path file = dir_ / "neu.vyr";
  ConfirmOverwrite(file.string());
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(ui_.events.empty());
}

// The check makes no file under any name, at no moment: a run killed inside it leaves
// nothing behind (no probe file beside the project, no empty file under the project's own
// name). Every name made in the directory meanwhile is seen by the kernel's watch.
TEST_F(PromptsTest, ConfirmOverwriteMakesNoFileUnderAnyName) {
  const fs::path existing = dir_ / "gear.vyr";
  WriteAll(existing, "old contents\n");
  // Non-blocking, so that the read loop below ends once the queued events are used up instead of
  // waiting for more.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch starts after the test has written its own file, which would otherwise be reported.
  // Creation and moving in are both watched, because a file can get its name in the directory
  // either way.
  ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  // With the question off, the existing name and the new one both pass without a queued answer.
  AskBeforeOverwrite = 0;
  for (const fs::path& name : {existing, dir_ / "neu.vyr"}) {
    RunFlags.AbortFlag = 0;
    ConfirmOverwrite(name.string());
    EXPECT_EQ(RunFlags.AbortFlag, 0) << name;
  }
  std::vector<std::string> made;
  // The buffer is read as inotify_event structures, so it needs their alignment.
  alignas(inotify_event) char events[4096];
  ssize_t n;
  while ((n = ::read(watch, events, sizeof events)) > 0) {
    for (char* p = events; p < events + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      made.push_back(e->len ? e->name : "?");
      // Events have no fixed size: a header is followed by len bytes of padded name. Stepping by
      // the header size alone would land inside the name.
      p += sizeof(inotify_event) + e->len;
    }
  }
  ::close(watch);
  // The streamed text is evaluated only when the expectation fails, so front() is never called on
  // an empty vector.
  EXPECT_TRUE(made.empty()) << made.front();
  EXPECT_EQ(ReadAll(existing), "old contents\n");
  EXPECT_FALSE(fs::exists(dir_ / "neu.vyr"));
}

// Not even opened to see whether it exists: reading a FIFO without a writer would wait. The
// test holds it open both ways, so that an open would return instead of hanging.
TEST_F(PromptsTest, ConfirmOverwriteRefusesAFifoWithoutAQuestion) {
  const std::string fifo = (dir_ / "P.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int both = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(both, 0);
  ConfirmOverwrite(fifo);
  ::close(both);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // One event, and it is the message: the FIFO is refused outright, before the user could be asked
  // about overwriting it.
  ASSERT_EQ(ui_.events.size(), 1u);
  EXPECT_EQ(ui_.Messages(),
            std::vector<std::string>{fifo + std::string(" ist keine gewöhnliche Datei"_l1)});
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(PromptsTest, ConfirmOverwriteRefusesNamesThatCannotBeWritten) {
  const fs::path sub = dir_ / "sub";
  fs::create_directories(sub);
  AskBeforeOverwrite = 0;
  // Three different causes with one message: a parent directory that does not exist, a name that
  // belongs to a directory, and a name of 300 characters, longer than the usual limit of 255.
  for (const std::string& bad : {(dir_ / "missing" / "x.vyr").string(), sub.string(),
                                 (dir_ / std::string(300, 'n')).string()}) {
    RunFlags.AbortFlag = 0;
    ui_.events.clear();
    ConfirmOverwrite(bad);
    EXPECT_EQ(RunFlags.AbortFlag, 1) << bad;
    const std::string message = std::string("Ungültiger Dateiname \""_l1) + bad + "\" !";
    EXPECT_EQ(ui_.Messages(), std::vector<std::string>{message}) << bad;
  }
  // A directory that cannot be written is said to be one (/sys refuses new files even to
  // the superuser).
  RunFlags.AbortFlag = 0;
  ui_.events.clear();
  ConfirmOverwrite("/sys/x.vyr");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // Read-write /sys refuses with EACCES, a read-only mount (usual in containers) with EROFS.
  const std::string refused = "In das Verzeichnis \"/sys/\" kann nicht geschrieben werden: ";
  ASSERT_EQ(ui_.Messages().size(), 1u);
  const std::string shown = ui_.Messages()[0];
  EXPECT_TRUE(shown == refused + "kein Zugriffsrecht" ||
              shown == refused + std::string("Dateisystem schreibgeschützt"_cp437))
      << shown;
  // Quiet sequences: no box, still refused.
  RunFlags.AbortFlag = 0;
  // The flag is then the only sign of the refusal, so callers must look at it even when no box was
  // shown.
  RunFlags.ErrorBoxesEnabled = 0;
  ui_.events.clear();
  ConfirmOverwrite((dir_ / "missing" / "x.vyr").string());
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(ui_.events.empty());
}

TEST_F(PromptsTest, ConfirmOverwriteInAReadOnlyDirectoryIsRefused) {
  // Permission bits do not hold back the superuser, so the refusal could not be provoked.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  const fs::path file = dir_ / "gear.vyr";
  WriteAll(file, "keep");
  // The file itself stays writable. Taking away only the right to make names in the directory
  // shows that the check looks at the directory as well.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  AskBeforeOverwrite = 0;
  ConfirmOverwrite(file.string());
  // Restored before the checks, so that TearDown can delete the directory even when one of them
  // fails.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ReadAll(file), "keep");
}

TEST_F(PromptsTest, ChooseOutputFileBuildsThePath) {
  CurrentProject.ProjectName = "alt";
  std::string path;
  // A name that already has an extension is taken as it stands, without the project directory. A
  // bare "kopie" gets the directory and the extension, and neither call renames the project.
  ChooseOutputFile("kopie.txt", path);
  EXPECT_EQ(path, "kopie.txt");
  ChooseOutputFile("kopie", path);
  EXPECT_EQ(path, (dir_ / "kopie.vyr").string());
  EXPECT_EQ(CurrentProject.ProjectName, "alt");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(PromptsTest, ChooseOutputFileWithoutNameAsksAndSetsTheProject) {
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  // Set beforehand to show that asking for a file switches the busy cursor off.
  ui_.busy = true;
  ui_.Queue(Answer::File((other / "getriebe.vyr").string()));
  std::string path;
  ChooseOutputFile("", path);
  // The chosen file does not exist yet, so the save dialog is the only event and no overwrite
  // question follows.
  ASSERT_EQ(ui_.events.size(), 1u);
  EXPECT_EQ(ui_.events[0].kind, "save");
  EXPECT_EQ(ui_.events[0].caption, "*.vyr|*.vyr");
  EXPECT_EQ(ui_.events[0].text, dir_.string() + "/");
  EXPECT_EQ(path, (other / "getriebe.vyr").string());
  // The chosen path is split: the directory is kept with its slash, the name without its
  // extension.
  EXPECT_EQ(CurrentProject.ProjectDir, other.string() + "/");
  EXPECT_EQ(CurrentProject.ProjectName, "getriebe");
  EXPECT_FALSE(ui_.busy);

  ui_.Queue(Answer::File(std::nullopt));
  ChooseOutputFile("", path);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(CurrentProject.ProjectName, "getriebe");
}

// "Nein" at the overwrite question must not move the project's own name into the chosen
// directory, where the next save (which asks nothing) would replace that file.
TEST_F(PromptsTest, ChooseOutputFileRefusedOverwriteKeepsNameAndDirectory) {
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  WriteAll(other / "fremd.vyr", "keep");
  CurrentProject.ProjectName = "eigen";
  AskBeforeOverwrite = 1;
  // The answers are used in this order: first the file dialog, then the overwrite question about
  // the chosen file.
  ui_.Queue(Answer::File((other / "fremd.vyr").string()));
  ui_.Queue(Answer::No());
  std::string path;
  ChooseOutputFile("", path);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(CurrentProject.ProjectName, "eigen");
  // Still without a trailing slash, so the old value was left untouched or put back exactly.
  EXPECT_EQ(CurrentProject.ProjectDir, dir_.string());
}

TEST_F(PromptsTest, ChooseOutputFileDuringTheDemonstrationNamesTheProjectDemo) {
  RunFlags.DemoTourRunning = 1;
  CurrentProject.ProjectName = "x";
  // Even the cancelled dialog leaves "demo" behind: during the demonstration the name does not
  // depend on what the user chooses.
  ui_.Queue(Answer::File(std::nullopt));
  std::string path;
  ChooseOutputFile("", path);
  EXPECT_EQ(CurrentProject.ProjectName, "demo");
}

TEST_F(PromptsTest, ChooseOutputFileInArchiveModeRefusesAllButAktuell) {
  // Both settings together make up archive mode here. A refusal must leave the caller's path as it
  // was.
  CurrentProject.OpenedFromCommandLine = 1;
  BlockConfig.ArchiveFlag = 1;
  std::string path = "unchanged";
  ChooseOutputFile("kopie", path);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(ui_.Messages(),
            std::vector<std::string>{
                "File- und User- Befehle sind im Archivierungsmodus nicht möglich."_l1.data()});
  RunFlags.AbortFlag = 0;
  // The name "aktuell" stays allowed in archive mode and does not touch the command-line mark.
  ChooseOutputFile("aktuell", path);
  EXPECT_EQ(path, (dir_ / "aktuell.vyr").string());
  EXPECT_EQ(CurrentProject.OpenedFromCommandLine, 1);
  // Outside archive mode the command-line mark is dropped.
  BlockConfig.ArchiveFlag = 0;
  ChooseOutputFile("kopie", path);
  EXPECT_EQ(CurrentProject.OpenedFromCommandLine, 0);
}

// --- File dialogs ---------------------------------------------------------------------

TEST_F(PromptsTest, OpenFileDialogGivesTheBareNameAndTheChosenDirectory) {
  std::string dir = "  /daten/plt/  ";
  // Only the last extension is removed, so "bild.1.plt" gives "bild.1". The start directory loses
  // its blanks and its closing slash for the dialog, and the chosen one comes back with a slash.
  ui_.Queue(Answer::File("/other/dir/bild.1.plt"));
  EXPECT_EQ(OpenFileDialog(dir, "*.plt"), "bild.1");
  EXPECT_EQ(ui_.events[0].text, "/daten/plt");
  EXPECT_EQ(ui_.events[0].caption, "*.plt|*.plt");
  EXPECT_EQ(dir, "/other/dir/");
  ui_.Queue(Answer::File(std::nullopt));
  EXPECT_EQ(OpenFileDialog(dir, "*.plt"), "");
  EXPECT_EQ(dir, "/other/dir/");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(PromptsTest, ChooseFileDialogGivesTheFullPathOrTheOldValue) {
  std::string result;
  ui_.Queue(Answer::File("/x/y.exe"));
  // The start value is a file, so the dialog opens in the directory that holds it.
  ChooseFileDialog("/usr/bin/editor", "*", result);
  EXPECT_EQ(result, "/x/y.exe");
  EXPECT_EQ(ui_.events[0].text, "/usr/bin");
  // The result still holds "/x/y.exe" from the first call. A cancel must replace it with the start
  // value, not leave it standing.
  ui_.Queue(Answer::File(std::nullopt));
  ChooseFileDialog("/usr/bin/editor", "*", result);
  EXPECT_EQ(result, "/usr/bin/editor");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(PromptsTest, SelectDirectoryCancelGivesTheStartAndClearsAbortFlag) {
  std::string result;
  ui_.Queue(Answer::File("/chosen"));
  SelectDirectory(dir_.string(), result);
  EXPECT_EQ(result, "/chosen");
  EXPECT_EQ(ui_.events[0].text, dir_.string());
  // Set on purpose: unlike the other dialogs, this one clears the flag on a cancel, even when it
  // was set before. Callers cannot detect the cancel by it.
  RunFlags.AbortFlag = 1;
  ui_.Queue(Answer::File(std::nullopt));
  SelectDirectory("/does/not/exist", result);
  EXPECT_EQ(ui_.events[1].text, "");  // a missing start shows no directory
  EXPECT_EQ(result, "/does/not/exist");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_FALSE(ui_.busy);
}

TEST_F(PromptsTest, DeleteFileDialogDeletesAfterTheQuestion) {
  const fs::path file = dir_ / "alt.vyr";
  WriteAll(file, "x");
  // Each call uses two answers, the file and then the confirmation, which names the file without
  // directory and extension.
  ui_.Queue(Answer::File(file.string()));
  ui_.Queue(Answer::No());
  DeleteFileDialog(dir_.string(), "*.vyr");
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(ui_.events[1].text, std::string("alt wirklich löschen ?"_l1));
  EXPECT_EQ(ui_.events[1].help, 1090);
  ui_.Queue(Answer::File(file.string()));
  ui_.Queue(Answer::Yes());
  DeleteFileDialog(dir_.string(), "*.vyr");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(PromptsTest, DeleteFileDialogReportsAMissingFile) {
  // Only the file answer is queued, since a missing file is reported before any confirmation is
  // asked.
  ui_.Queue(Answer::File((dir_ / "weg.vyr").string()));
  DeleteFileDialog(dir_.string(), "*.vyr");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"Datei " + (dir_ / "weg.vyr").string() +
                                                     " nicht gefunden oder kein Zugriffsrecht !"});
}

TEST_F(PromptsTest, DeleteFileDialogInArchiveModeRefuses) {
  CurrentProject.OpenedFromCommandLine = 1;
  BlockConfig.ArchiveFlag = 1;
  DeleteFileDialog(dir_.string(), "*.vyr");
  EXPECT_EQ(Kinds(), std::vector<std::string>{"message"});
}

TEST_F(PromptsTest, CheckFileExistsTrimsTheNameInItsMessage) {
  const fs::path file = dir_ / "da.txt";
  // An empty file is enough: the check concerns existence, not contents.
  WriteAll(file, "");
  CheckFileExists(file.string());
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  CheckFileExists("  /nicht/da.txt ");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui_.Messages(), std::vector<std::string>{
                                "Datei /nicht/da.txt nicht gefunden oder kein Zugriffsrecht !"});
}

// --- Text files with error messages ---------------------------------------------------

TEST_F(PromptsTest, CheckedWritesReplaceTheFileOnlyWhenClosed) {
  const fs::path file = dir_ / "out.txt";
  WriteAll(file, "old");
  TSharedTextFile f;
  f.Assign(file.string());
  RewriteChecked(f);
  WriteChecked(f, "neu");
  // What has been written so far is kept apart from the target, so a run that stops before the
  // close leaves the old file complete.
  EXPECT_EQ(ReadAll(file), "old");
  CloseChecked(f);
  EXPECT_EQ(ReadAll(file), "neu");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_TRUE(ui_.events.empty());
}

TEST_F(PromptsTest, OpenForWriteReportsAFileThatCannotBeCreated) {
  TSharedTextFile f;
  f.Assign((dir_ / "missing" / "out.txt").string());
  // This way of opening reports the failure once and aborts; the retry question belongs to
  // RewriteChecked.
  OpenForWrite(f);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"file write error"});
}

TEST_F(PromptsTest, RewriteCheckedOffersRetryUntilCancelled) {
  TSharedTextFile f;
  f.Assign((dir_ / "missing" / "out.txt").string());
  // The cause is still there after the first retry, so the second attempt fails too and asks
  // again; only the cancel ends the loop.
  ui_.Queue(Answer::Retry(true));
  ui_.Queue(Answer::Retry(false));
  RewriteChecked(f);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(Kinds(), (std::vector<std::string>{"retry", "retry"}));
  EXPECT_EQ(ui_.events[0].caption, "Fehler : ");
  EXPECT_EQ(ui_.events[0].text,
            (dir_ / "missing" / "out.txt").string() + ": Verzeichnis nicht gefunden (I/O-Error 2)");
  // Retry after the cause is gone succeeds.
  RunFlags.AbortFlag = 0;
  ui_.events.clear();
  // Creates the missing directory while the question is open, as a user would before pressing
  // retry. It records nothing and always asks for another attempt, so the loop ends only because
  // the second open succeeds.
  struct MakeDirOnRetry : ScriptedPromptUi {
    fs::path dir;
    bool AskRetryCancel(std::string_view, std::string_view) override {
      fs::create_directories(dir);
      return true;
    }
  };
  {
    MakeDirOnRetry retry_ui;
    retry_ui.dir = dir_ / "missing";
    RewriteChecked(f);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_TRUE(f.IsOpen());
    // Drops the opened output without putting it in place of the target.
    f.Discard();
  }
  // The inner interface had taken over the prompts and no longer exists after its block, so the
  // fixture's own must be installed again.
  SetPromptUi(&ui_);
}

TEST_F(PromptsTest, AWriteProtectedFileIsNotReplaced) {
  const fs::path file = dir_ / "P.dxf";
  WriteAll(file, "old");
  // The directory stays writable, so a finished file could still be moved over this one despite
  // its mode. The protection therefore has to be checked on the file itself before opening.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  TSharedTextFile f;
  f.Assign(file.string());
  ui_.Queue(Answer::Retry(false));
  RewriteChecked(f);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(Kinds(), (std::vector<std::string>{"retry"}));
  EXPECT_EQ(ui_.events[0].text, file.string() + " ist schreibgesch\xFCtzt");
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(ReadAll(file), "old");
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(PromptsTest, RewriteCheckedTriesOnceWithoutAUser) {
  TSharedTextFile f;
  f.Assign((dir_ / "missing" / "out.txt").string());
  SetPromptUi(nullptr);  // the batch layer: no question is ever asked
  RewriteChecked(f);
  SetPromptUi(&ui_);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  RunFlags.AbortFlag = 0;
  // A user interface is present again, but with error boxes off it must not be asked either. Both
  // cases stop after the failed attempt, since nobody could end a retry loop.
  RunFlags.ErrorBoxesEnabled = 0;
  RewriteChecked(f);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(ui_.events.empty());
}

// Fails every write, as a full disk does.
class FullDisk : public FileIo {
 public:
  // The object's lifetime is the duration of the fault: building it redirects the file layer, and
  // the destructor puts the default back even when a test returns early.
  FullDisk() { SetFileIo(this); }
  ~FullDisk() override { SetFileIo(nullptr); }
  ssize_t PWrite(int, const void*, std::size_t, off_t) override {
    // A failing pwrite leaves its reason in errno, and the error text is chosen from that.
    errno = ENOSPC;
    return -1;
  }
};

TEST_F(PromptsTest, AFullDiskIsNamedAndStopsFurtherWrites) {
  // Declared before the text file, so it is destroyed after it and still covers anything the file
  // does on its way out.
  const FullDisk full;
  const std::string name = (dir_ / "voll.txt").string();
  TSharedTextFile f;
  f.Assign(name);
  OpenForWrite(f);
  ASSERT_EQ(RunFlags.AbortFlag, 0);
  WriteChecked(f, "Zeile");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // The flag set by the first failure makes this call do nothing; a second attempt would add a
  // second message.
  WriteChecked(f, "nicht geschrieben");
  EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"Diskette/Platte voll"});
  f.Discard();

  RunFlags.AbortFlag = 0;
  ui_.events.clear();
  f.Assign(name);
  OpenForWrite(f);
  // Put only buffers, so the full disk is noticed when CloseChecked writes the data out. The close
  // must report it, or the loss would pass silently.
  f.Put("gepuffert");
  CloseChecked(f);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"Diskette/Platte voll"});
  // The failed output never gets the target name, so no truncated file is left that could be taken
  // for a complete one.
  EXPECT_FALSE(fs::exists(name));
}

// --- Checked conversions --------------------------------------------------------------

TEST_F(PromptsTest, CheckedConversionsReadNumbersAndNameTheBadPosition) {
  EXPECT_EQ(StrToExtChecked("1,5"), 1.5L);
  EXPECT_EQ(StrToExtChecked(" -2.5e2"), -250.0L);
  EXPECT_EQ(StrToIntChecked("-42"), -42);
  EXPECT_TRUE(ui_.events.empty());
  // Positions count from 1: the "a" in "12a4" is the third character, and the point in "7.5" is
  // the second, which no integer may contain. The result is 0 in both cases.
  EXPECT_EQ(StrToExtChecked("12a4"), 0.0L);
  EXPECT_EQ(StrToIntChecked("7.5"), 0);
  RunFlags.AbortFlag = 0;
  const std::vector<std::string> want = {
      "Fehler 3 bei Umwandlung von String \"12a4\" in extended !",
      "Fehler 2 bei Umwandlung von String \"7.5\" in integer !"};
  EXPECT_EQ(ui_.Messages(), want);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

// --- Title and cursor -----------------------------------------------------------------

TEST_F(PromptsTest, SetAppTitleAddsTheProjectName) {
  struct Case {
    std::string project;
    bool whole;  // the name is the file's whole name, as given on the command line
    std::string title;
  };
  // The title is UTF-8, as the file system names the project's file.
  const std::string program = "Zahnradpaar Größen";
  // A dot in a project's name is part of the name; only a name given as the whole file
  // name goes without the extension.
  for (const Case& c :
       {Case{"", false, program}, Case{"test", false, program + "  -  test.vyr"},
        Case{"a.b", false, program + "  -  a.b.vyr"}, Case{"/d/a.b", true, program + "  -  /d/a.b"},
        Case{"Zahnräder Müller", false, program + "  -  Zahnräder Müller.vyr"},
        Case{"/d/Łódź €", true, program + "  -  /d/Łódź €"}}) {
    // The last project name has letters found in neither code page 437 nor Latin-1. It comes
    // through only if the name is passed on as UTF-8 and just the program title is converted.
    CurrentProject.ProjectName = c.project;
    CurrentProject.NameIsFileName = c.whole;
    ui_.busy = true;
    std::string title;
    SetAppTitle(title);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(ui_.title, c.title);
    EXPECT_FALSE(ui_.busy);
  }
}

TEST_F(PromptsTest, CursorAndHelpNumber) {
  SetBusyCursor();
  EXPECT_TRUE(ui_.busy);
  RestoreCursor();
  EXPECT_FALSE(ui_.busy);
  SetHelpContext(1234);
  EXPECT_EQ(HelpState.CurrentHelpNumber, 1234);
  // A status text is not a box and needs no answer, so nothing is recorded.
  ShowStatus("Lösche temporäre Dateien ..."_cp437);
  EXPECT_TRUE(ui_.events.empty());
}

}  // namespace

TEST(NonInteractivePromptUiTest, OkCancelQuestionIsAnsweredWithCancel) {
  NonInteractivePromptUi ui;
  // With nobody to ask, the question must return at once, and cancel is the answer that leaves the
  // record undeleted.
  EXPECT_FALSE(ui.AskOkCancel("", "Datensatz l\xF6schen ?"));
}
