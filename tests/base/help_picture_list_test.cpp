#include "base/help_picture_list.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "base/codepage.h"
#include "base/file_io.h"
#include "base/help_picture.h"
#include "base/shared_state.h"
#include "tests/base/recording_help_device.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

// What the scripted browser form does when it is shown: OK (or Esc), a list or spin
// choice, or an edit button with an item selected.
struct FormStep {
  bool ok = false;
  // 0 stands for no edit button; an edit step carries one of the kNew to kChange codes.
  std::uint16_t action = 0;
  int item = -1;  // 0-based, -1: nothing selected

  static FormStep Ok() { return {true, 0, -1}; }
  // The item is 0-based while the form's preselection counts from 1: Show(2) picks the third
  // entry, and the next form call reports selected_entry 3.
  static FormStep Show(int item) { return {false, 0, item}; }
  static FormStep Edit(std::uint16_t action, int item) { return {false, action, item}; }
};

// What one showing of the form received. The help number is no argument of the callback; it is
// read from HelpState at that moment.
struct FormCall {
  std::string caption;
  std::uint16_t entry_count, selected_entry, help;
};

// A help device that also notes which picture files were asked for.
class PictureLog : public RecordingHelpDevice {
 public:
  // The name is noted before the base class acts on it, so the log has it whatever the check
  // finds.
  void CheckFile(const std::string& name) override {
    files.push_back(name);
    RecordingHelpDevice::CheckFile(name);
  }
  std::vector<std::string> files;
};

// Fails every write, as a full disk does.
class FailingWrites : public FileIo {
 public:
  // The constructor installs the object and the destructor takes it out again, so the enclosing
  // block decides how long writes fail.
  FailingWrites() { SetFileIo(this); }
  ~FailingWrites() override { SetFileIo(nullptr); }
  ssize_t PWrite(int, const void*, std::size_t, off_t) override {
    // A caller of pwrite finds the reason for a -1 in errno, so it is set along with the result.
    errno = ENOSPC;
    return -1;
  }
};

constexpr std::uint16_t kNew = 1, kInsert = 2, kDelete = 3, kChange = 9;

// The program's state is global, so SetUp initialises it anew for each test before directory and
// names are filled in; a flag such as DemoTourRunning is set inside the tests that need it.
class HelpPictureListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitHelpPictures();
    Directories.PltDir = dir.path();
    ProgramIdentity.FileStem = "VYR1";
    ProgramIdentity.ProgramName = "VYR1";
    // Small pictures that can really be drawn. The first three are the names in kThree; neu is in
    // no list yet and serves as the picture to add.
    for (const char* p : {"zahn", "welle", "rad", "neu"}) TempDir::Write(dir / (std::string(p) + ".plt"), "PU0,0;PD10,0;");
    SetHelpPictureForm([this](std::string_view caption, std::uint16_t n, std::uint16_t sel) {
      calls.push_back({std::string(caption), n, sel, HelpState.CurrentHelpNumber});
      entries.clear();
      // TextLines counts from 1 and entries from 0, so entries[1] is the second line of the list.
      // The text is copied because the buffer is shared and may hold something else once the
      // browser has returned.
      for (int i = 1; i <= n; ++i) entries.push_back(TextLineBuffer.TextLines[i].str());
      if (steps.empty()) {
        ADD_FAILURE() << "form shown once more than scripted";
        // Without this a browser that keeps showing the form would loop on an empty script; the
        // flag ends it after the failure is noted.
        RunFlags.AbortFlag = 1;
        return THelpPictureChoice{};
      }
      const FormStep s = steps.front();
      steps.pop_front();
      // OK raises AbortFlag and a list choice clears it. An edit step leaves it alone, so the
      // value a test sees after an edit comes from the browser and not from this callback.
      if (s.ok) RunFlags.AbortFlag = 1;
      if (s.action == 0 && !s.ok) RunFlags.AbortFlag = 0;
      return THelpPictureChoice{s.action, s.item};
    });
  }
  // The callback captures this, so it has to be removed before the fixture is destroyed.
  void TearDown() override { SetHelpPictureForm(nullptr); }

  std::string List() const { return dir / "vyr1.dbh"; }
  void WriteList(const std::string& text) { TempDir::Write(List(), text); }
  std::string ReadList() const { return TempDir::Read(List()); }
  // Picture files asked for, by file name.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const auto& f : log.files) out.push_back(std::filesystem::path(f).filename().string());
    return out;
  }
  int MessageCount(const std::string& text) const {
    int n = 0;
    // Adds one for a message that contains the text, however often the text occurs in it.
    for (const auto& m : ui.Messages()) n += m.find(text) != std::string::npos;
    return n;
  }

  TempDir dir;
  PictureLog log;
  ScriptedPromptUi ui;
  std::deque<FormStep> steps;
  std::vector<FormCall> calls;
  std::vector<std::string> entries;  // as the form got them, the last time it showed
};

const char kThree[] =
    "\"zahn\",\"Zahnform\"\n"
    "\"welle\",\"Welle und Ritzel\"\n"
    "\"rad\",\"Radkoerper\"\n";

// Builds lines numbered from..to without line skip. The default 0 leaves nothing out, as the
// callers start at 1; Lines(1, 135, 3) gives 134 lines.
std::string Lines(int from, int to, int skip = 0) {
  std::string s;
  for (int i = from; i <= to; ++i)
    if (i != skip) s += "\"zahn\",\"Zeile " + std::to_string(i) + "\"\n";
  return s;
}

// Entry 1, zahn, is drawn before the form first appears. Show(2) then draws rad and Show(1) draws
// welle, which makes three pictures for three form calls, the last of them ended by OK.
TEST_F(HelpPictureListTest, FirstPassDrawsEntryOneThenTheFormSelectsWhatWasShown) {
  WriteList(kThree);
  steps = {FormStep::Show(2), FormStep::Show(1), FormStep::Ok()};
  ShowHelpPicture();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"zahn.plt", "rad.plt", "welle.plt"}));
  ASSERT_EQ(calls.size(), 3u);
  // The final line feed is no fourth entry; after showing entry k the form preselects k.
  for (const auto& c : calls) {
    EXPECT_EQ(c.entry_count, 3);
    EXPECT_EQ(c.help, 2300);
    EXPECT_EQ(c.caption, "VYR1 Hilfebilder");
  }
  EXPECT_EQ(calls[0].selected_entry, 1);
  EXPECT_EQ(calls[1].selected_entry, 3);
  EXPECT_EQ(calls[2].selected_entry, 2);
  EXPECT_EQ(entries[1], "welle   : Welle und Ritzel");
  // Each picture on a cleared window with the world window set.
  EXPECT_EQ(log.calls[0], "clear");
  EXPECT_EQ(log.calls[1], "header 0 0 160 120");
}

TEST_F(HelpPictureListTest, ListsAtMost130EntriesAndADeleteKeepsEveryOtherLine) {
  WriteList(Lines(1, 135));
  steps = {FormStep::Edit(kDelete, 2), FormStep::Ok()};
  ui.Queue(Answer::Yes());
  ShowHelpPicture();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ReadList(), Lines(1, 135, 3));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].entry_count, 130);
  EXPECT_EQ(calls[1].entry_count, 130);
  EXPECT_EQ(entries[129], "zahn    : Zeile 131");
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].text, "L\xF6schen ?");
  EXPECT_EQ(ui.events[0].help, 2320);
  // The entry after an edit lies beyond the list.
  EXPECT_GT(calls[1].selected_entry, calls[1].entry_count);
}

// Insert and new ask for a picture file and then the description, change asks for two texts. New
// appends although item 0 is selected, and of /anderswo/neu.plt just the name neu enters the list.
// Choose(2) is 0-based and removes rad; no yes is queued for that case, as the choice takes the
// place of the question.
TEST_F(HelpPictureListTest, EditsRewriteTheirLineOnly) {
  const struct {
    const char* what;
    FormStep step;
    std::vector<Answer> answers;
    std::string expected;
  } cases[] = {
      {"insert before entry 1",
       FormStep::Edit(kInsert, 0),
       {Answer::File(dir / "neu.plt"), Answer::Input("Neues Bild")},
       "\"neu\",\"Neues Bild\"\n" + std::string(kThree)},
      {"change entry 2",
       FormStep::Edit(kChange, 1),
       {Answer::Input("rad"), Answer::Input("Rad statt Welle")},
       "\"zahn\",\"Zahnform\"\n\"rad\",\"Rad statt Welle\"\n\"rad\",\"Radkoerper\"\n"},
      {"new entry at the end",
       FormStep::Edit(kNew, 0),
       {Answer::File("/anderswo/neu.plt"), Answer::Input("Neues Bild")},
       std::string(kThree) + "\"neu\",\"Neues Bild\"\n"},
      {"delete without a selection chooses the line",
       FormStep::Edit(kDelete, -1),
       {Answer::Choose(2)},
       "\"zahn\",\"Zahnform\"\n\"welle\",\"Welle und Ritzel\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteList(kThree);
    calls.clear();
    steps = {c.step, FormStep::Ok()};
    for (const auto& a : c.answers) ui.Queue(a);
    ShowHelpPicture();
    EXPECT_EQ(ReadList(), c.expected);
    // A leftover answer would mean that a prompt was skipped.
    EXPECT_EQ(ui.Pending(), 0u);
    // The second call shows that the browser goes on after an edit.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(TempDir::Exists(dir / "$$$.dbh"), false);
  }
}

// The name Zahn reaches its prompt in lower case, while the description is offered as it stands in
// the file.
TEST_F(HelpPictureListTest, ChangePromptsStartFromTheEntry) {
  WriteList("\"Zahn\",\"Zahnform\"\n");
  steps = {FormStep::Edit(kChange, 0), FormStep::Ok()};
  ui.Queue(Answer::Input("zahn"));
  ui.Queue(Answer::Input("Zahnform neu"));
  ShowHelpPicture();
  ASSERT_EQ(ui.events.size(), 2u);
  EXPECT_EQ(ui.events[0].caption, "zahn");
  EXPECT_EQ(ui.events[0].preselected, 8);
  EXPECT_EQ(ui.events[0].help, 2340);
  EXPECT_EQ(ui.events[1].caption, "Zahnform");
  EXPECT_EQ(ui.events[1].preselected, 50);
  EXPECT_EQ(ui.events[1].help, 2330);
}

// No differs from Cancel: both end the browser after one form call with the list unchanged, but No
// returns with AbortFlag 0 and Cancel with 1.
TEST_F(HelpPictureListTest, NoToTheDeleteQuestionEndsWithTheListUntouched) {
  WriteList(kThree);
  steps = {FormStep::Edit(kDelete, 1)};
  ui.Queue(Answer::No());
  ShowHelpPicture();
  EXPECT_EQ(ReadList(), kThree);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(calls.size(), 1u);
}

// Where two prompts follow each other, one case cancels the first and another the second, so
// nothing may reach the file before both are answered.
TEST_F(HelpPictureListTest, CancelInAnyPromptLeavesTheListAndSetsAbortFlag) {
  const struct {
    const char* what;
    FormStep step;
    std::vector<Answer> answers;
  } cases[] = {
      {"delete question", FormStep::Edit(kDelete, 1), {Answer::Cancel()}},
      {"delete choice", FormStep::Edit(kDelete, -1), {Answer::Choose(std::nullopt)}},
      {"change choice", FormStep::Edit(kChange, -1), {Answer::Choose(std::nullopt)}},
      {"change name", FormStep::Edit(kChange, 1), {Answer::Input(std::nullopt)}},
      {"change info", FormStep::Edit(kChange, 1), {Answer::Input("rad"), Answer::Input(std::nullopt)}},
      {"new file", FormStep::Edit(kNew, 1), {Answer::File(std::nullopt)}},
      {"new info", FormStep::Edit(kNew, 1), {Answer::File(dir / "neu.plt"), Answer::Input(std::nullopt)}},
      {"insert choice", FormStep::Edit(kInsert, -1), {Answer::Choose(std::nullopt)}},
      {"insert file", FormStep::Edit(kInsert, 1), {Answer::File(std::nullopt)}},
      {"insert info", FormStep::Edit(kInsert, 1), {Answer::File(dir / "neu.plt"), Answer::Input(std::nullopt)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteList(kThree);
    // No OK follows, so a second showing of the form would be reported as a failure.
    steps = {c.step};
    for (const auto& a : c.answers) ui.Queue(a);
    ShowHelpPicture();
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_EQ(ReadList(), kThree);
    EXPECT_EQ(ui.Pending(), 0u);
    EXPECT_TRUE(steps.empty());
  }
}

TEST_F(HelpPictureListTest, AFieldWithoutItsQuoteIsReportedOncePerField) {
  WriteList(
      "zahn\n"                           // the name without quotes
      "\"welle\",Welle und Ritzel\n"     // the info without quotes
      "\"rad\"\n"                        // the line ends before the info: accepted
      "\"zahn\",\"Zahnform\"\n");
  RunFlags.DemoTourRunning = 1;  // one pass, so the list is read once
  ShowHelpPicture();
  EXPECT_EQ(MessageCount("DBH file error"), 2);
  // Read as far as it goes.
  for (int i = 1; i <= 4; ++i) entries.push_back(TextLineBuffer.TextLines[i].str());
  // The form was not shown, so the test filled entries from TextLineBuffer itself. Names are
  // padded to eight columns before the colon, and a missing description leaves the rest empty.
  EXPECT_EQ(entries, (std::vector<std::string>{"zahn    : ", "welle   : Welle und Ritzel",
                                               "rad     : ", "zahn    : Zahnform"}));
}

// ZahnradKopf is cut to ZahnradK. The list keeps its capitals, the file name is lower-cased to
// zahnradk.plt. It is drawn twice, once on the first pass and once for Show(0).
TEST_F(HelpPictureListTest, ALongNameIsListedAndDrawnByItsFirstEightCharacters) {
  TempDir::Write(dir / "zahnradk.plt", "PU0,0;");
  WriteList("\"ZahnradKopf\",\"Kopfkreis\"\n\"zahn\",\"Zahnform\"\n");
  steps = {FormStep::Show(0), FormStep::Ok()};
  ShowHelpPicture();
  EXPECT_EQ(entries[0], "ZahnradK: Kopfkreis");
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"zahnradk.plt", "zahnradk.plt"}));
}

// The list looks a picture up by eight lower-case characters, so Zahnrad_gross would be sought as
// zahnrad_ and Gear as gear. No description is queued: the refusal comes straight after the file
// choice.
TEST_F(HelpPictureListTest, NamesTheListCouldNotFindAreRefused) {
  for (const char* file : {"Zahnrad_gross.plt", "Gear.plt"}) {
    for (std::uint16_t action : {kNew, kInsert}) {
      SCOPED_TRACE(std::string(file) + " " + std::to_string(action));
      WriteList(kThree);
      // Events add up over the rounds, and the message count below is meant for one round.
      ui.events.clear();
      steps = {FormStep::Edit(action, 0)};
      ui.Queue(Answer::File(dir / file));
      ShowHelpPicture();
      EXPECT_EQ(ReadList(), kThree);
      EXPECT_EQ(RunFlags.AbortFlag, 1);
      EXPECT_EQ(MessageCount("klein geschrieben"), 1);
    }
  }
}

TEST_F(HelpPictureListTest, AFailedWriteKeepsTheOldListAndNoTemporaryFile) {
  WriteList(kThree);
  // Comparing the number of directory entries finds a leftover temporary file under whatever name.
  const int entries_before = dir.EntryCount();
  steps = {FormStep::Edit(kChange, 0)};
  ui.Queue(Answer::Input("zahn"));
  ui.Queue(Answer::Input("anders"));
  {
    // Active around the call alone, after both prompts have their answers queued, so the edit gets
    // as far as writing.
    FailingWrites io;
    ShowHelpPicture();
  }
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ReadList(), kThree);
  EXPECT_EQ(dir.EntryCount(), entries_before);
  EXPECT_FALSE(ui.Messages().empty());
}

// The first entry has no picture file, so the browser stops before the form appears, even though
// entry 2 could be drawn.
TEST_F(HelpPictureListTest, AMissingPictureEndsTheBrowserWithAbortFlagClear) {
  WriteList("\"fehlt\",\"Gibt es nicht\"\n\"zahn\",\"Zahnform\"\n");
  ShowHelpPicture();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(MessageCount("fehlt.plt nicht gefunden"), 1);
}

TEST_F(HelpPictureListTest, TheDemonstrationDrawsEntryOneWithoutTheForm) {
  WriteList(kThree);
  RunFlags.DemoTourRunning = 1;
  ShowHelpPicture();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Drawn(), std::vector<std::string>{"zahn.plt"});
}

// With no vyr1.dbh the file dialog takes the place of the form. The chosen Rad.plt is drawn as
// rad.plt, its directory is stored with a closing slash, and the next dialog starts there;
// cancelling that one ends the browser.
TEST_F(HelpPictureListTest, WithoutAListTheChosenDirectoryBecomesThePltDirectory) {
  TempDir other;
  TempDir::Write(other / "rad.plt", "PU0,0;PD5,5;");
  ui.Queue(Answer::File(other / "Rad.plt"));
  ui.Queue(Answer::File(std::nullopt));
  ShowHelpPicture();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(Directories.PltDir.str(), other.path() + "/");
  EXPECT_EQ(Drawn(), std::vector<std::string>{"rad.plt"});
  ASSERT_EQ(ui.events.size(), 2u);
  EXPECT_EQ(ui.events[0].text, dir.path());
  EXPECT_EQ(ui.events[1].text, other.path());
}

TEST_F(HelpPictureListTest, WithoutAListADeepDirectoryBecomesThePltDirectoryWhole) {
  // 60 and 61 characters fit below a short TMPDIR only; the deepest fits below any.
  for (std::size_t length : {std::size_t{60}, std::size_t{61}, dir.path().size() + 150}) {
    // The subdirectory name needs at least one x. A smaller length would make the unsigned
    // subtraction below give 0 or wrap round to a huge count.
    if (length < dir.path().size() + 3) continue;
    SCOPED_TRACE(length);
    // The round before has moved PltDir to its own subdirectory.
    Directories.PltDir = dir.path();
    ui.events.clear();
    // dir/xxx.../ of exactly `length` characters, as the file dialog gives it back.
    const std::string sub = dir.path() + "/" + std::string(length - dir.path().size() - 2, 'x');
    std::filesystem::create_directories(sub);
    TempDir::Write(sub + "/rad.plt", "PU0,0;");
    ui.Queue(Answer::File(sub + "/rad.plt"));
    ui.Queue(Answer::File(std::nullopt));
    ShowHelpPicture();
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_EQ(Directories.PltDir.str(), sub + "/");
    // The log keeps growing over the rounds, so the last name is the one that belongs to this
    // round.
    EXPECT_EQ(Drawn().back(), "rad.plt");
    EXPECT_TRUE(ui.Messages().empty());
    // The next choice starts in the whole directory.
    ASSERT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(ui.events[1].text, sub);
  }
}

TEST(HelpPictureListFormat, LineAndEntryLayout) {
  EXPECT_EQ(DbhLine("zahn", "Zahnform"), "\"zahn\",\"Zahnform\"");
  // The name is taken from the part before the colon, without its padding and in lower case.
  EXPECT_EQ(HelpPictureName("ZahnradK: Kopf"), "zahnradk");
  EXPECT_EQ(HelpPictureName("rad     : Rad"), "rad");
  std::string field;
  std::size_t pos = 0;
  const std::string line = "\"a b\",\"c\"";
  // Each call moves pos behind the field it read, so repeated calls walk along the line. At the
  // end of the line the field is emptied, so the earlier c does not remain in it.
  ReadDbhField(line, pos, field);
  EXPECT_EQ(field, "a b");
  ReadDbhField(line, pos, field);
  EXPECT_EQ(field, "c");
  ReadDbhField(line, pos, field);
  EXPECT_EQ(field, "");
}

}  // namespace
