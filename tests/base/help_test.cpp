/*
 * Reads help entries by number from two small help files written to a temporary directory and
 * shows them as text, as a picture or as both. An entry collects up to five text lines, running on
 * over the headers of its group, and ShowHelp passes the result to a message box and the picture
 * named on the header to the drawing device. The tests look at the returned text, the prompt
 * events and the device calls. RunFlags.AbortFlag is checked too, because its value after a read
 * depends on how the entry ended.
 */
#include "base/help.h"

#include <gtest/gtest.h>

#include "base/help_picture.h"
#include "base/shared_state.h"
#include "tests/base/recording_help_device.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

using Calls = std::vector<std::string>;

// The group of five of the help files' layout, a picture on its first header, and around
// it entries for the edge cases.
const char kCommonFile[] =
    "0120:zahn\n"
    "Zeile 120\n"
    "0121\n"
    "Zeile 121\n"
    "0122\n"
    "Zeile 122\n"
    "0123\n"
    "Zeile 123\n"
    "0124\n"
    "Zeile 124\n"
    "0125\n"
    "Zeile 125\n"
    // A continuation line moves the following headers' lines out of turn.
    "0130:ZAHN\n"
    "Zeile 130\n"
    "Fortsetzung\n"
    "0131\n"
    "Zeile 131\n"
    "0132\n"
    "Zeile 132\n"
    // A text line that starts with a multiple of 5 ends the entry.
    "0140\n"
    "Zeile 140\n"
    "2000 Umdrehungen\n"
    "0141\n"
    "Zeile 141\n"
    "0145\n"
    "Gr\x94\xE1"
    "e\n"
    "3999\n"
    "Gemeinsame Datei\n"
    "0150:fehlt\n"
    "Ohne Bild\n"
    "0160\n"
    "Letzte Zeile";  // the file's last line, without its line end

// Numbers from 4000 on are looked up in this program's own file; 3999 is the last one of the
// common file.
const char kProgramFile[] =
    "4000\n"
    "Eigene Datei\n";

// A new fixture is built for each test, so a test may rewrite or delete a help file without
// disturbing the others.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitHelpPictures();
    Directories.PltDir = dir.path();
    ProgramIdentity.FileStem = "VYR1";
    TempDir::Write(dir / "talvorn.hlp", kCommonFile);
    TempDir::Write(dir / "vyr1.hlp", kProgramFile);
    TempDir::Write(dir / "zahn.plt", "PU0,0;PD40,0;");
  }

  TempDir dir;
  RecordingHelpDevice dev;
  ScriptedPromptUi ui;
};

// The text is five places joined by four blanks, and an empty place still leaves its blank: 122
// fills three places, which gives two blanks between and two at the end. For 145 the DOS code page
// bytes 94 and E1 come back as F6 and DF. The notice for an unknown number has no such padding.
TEST_F(HelpTest, ReadsEntriesByNumber) {
  const struct {
    std::uint16_t n;
    std::string text;
  } cases[] = {
      {120, "Zeile 120 Zeile 121 Zeile 122 Zeile 123 Zeile 124"},
      {122, "Zeile 122 Zeile 123 Zeile 124  "},
      {124, "Zeile 124    "},
      {130, "Zeile 130 Fortsetzung   "},
      {140, "Zeile 140    "},
      {145,
       "Gr\xF6\xDF"
       "e    "},
      {3999, "Gemeinsame Datei    "},
      {4000, "Eigene Datei    "},
      {160, "Letzte Zeile    "},
      {170, "Hilfetext Nr 170: keine Hilfe vorhanden."},
      {4001, "Hilfetext Nr 4001: keine Hilfe vorhanden."},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadHelpText(c.n), c.text) << c.n;
  EXPECT_EQ(GetHelpText(120), ReadHelpText(120));
  // Number 0 stands for the current help number.
  HelpState.CurrentHelpNumber = 3999;
  EXPECT_EQ(ReadHelpText(0), "Gemeinsame Datei    ");
}

TEST_F(HelpTest, HelpFilesByNumber) {
  EXPECT_EQ(HelpFileName(3999), dir / "talvorn.hlp");
  EXPECT_EQ(HelpFileName(4000), dir / "vyr1.hlp");
  // An empty directory must give the bare name, without a slash in front.
  Directories.PltDir = "";
  EXPECT_EQ(HelpFileName(1), "talvorn.hlp");
}

// The notice takes the place of the entry's text. In the box a blank follows each of the five
// places, hence five blanks at its end where ReadHelpText gives none. Mode 0 would also draw, but
// the device stays untouched.
TEST_F(HelpTest, MissingFile) {
  std::remove((dir / "vyr1.hlp").c_str());
  EXPECT_EQ(ReadHelpText(4000), "Datei " + (dir / "vyr1.hlp") + " nicht gefunden !");
  ShowHelp(4000, 0);
  EXPECT_EQ(ui.Messages(), Calls{"Datei " + (dir / "vyr1.hlp") + " nicht gefunden !     "});
  EXPECT_TRUE(dev.calls.empty());
}

// Mode 0 gives text and picture, 1 the text, 2 the picture and 3 neither. In mode 2 a box appears
// just to say that there is no picture.
TEST_F(HelpTest, ShowsTextAndPictureByMode) {
  const struct {
    std::uint16_t n, mode;
    bool box;
    Calls device;
  } cases[] = {
      {120, 0, true, {"clear", "header 0 0 160 120", "line 0 0 1 0"}},
      {120, 1, true, {}},
      {120, 2, false, {"clear", "header 0 0 160 120", "line 0 0 1 0"}},
      {120, 3, false, {}},
      // No ':' on the header, or no entry: the window keeps its picture, and the picture
      // button says there is none.
      {122, 0, true, {}},
      {122, 2, true, {}},
      // Picture names are lower-cased.
      {130, 2, false, {"clear", "header 0 0 160 120", "line 0 0 1 0"}},
      {170, 2, true, {}},
  };
  for (const auto& c : cases) {
    dev.calls.clear();
    ui.events.clear();
    ShowHelp(c.n, c.mode);
    Calls device;
    // Colour, style and other calls are left out, so that the cases list window set-up and strokes
    // alone.
    for (const auto& call : dev.calls)
      if (call == "clear" || call.rfind("header", 0) == 0 || call.rfind("line", 0) == 0)
        device.push_back(call);
    EXPECT_EQ(device, c.device) << c.n << " mode " << c.mode;
    EXPECT_EQ(ui.Messages().size(), c.box ? 1u : 0u) << c.n << " mode " << c.mode;
  }
  ui.events.clear();
  ShowHelp(120, 1);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "HILFETEXT Nr.120");
  EXPECT_EQ(ui.events[0].text, "Zeile 120 Zeile 121 Zeile 122 Zeile 123 Zeile 124 ");
  ui.events.clear();
  ShowHelp(122, 2);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "HILFEBILD Nr.122");
  EXPECT_EQ(ui.events[0].text, "Hilfebild Nr 122: kein Hilfebild vorhanden.");
  ui.events.clear();
  // The string argument does not reach the box; entry 145 is shown.
  ShowHelp(145, "ignored", 1);
  EXPECT_EQ(ui.events[0].text,
            "Gr\xF6\xDF"
            "e     ");
}

// The caption names the number that 0 was resolved to.
TEST_F(HelpTest, CurrentNumberCaptionsTheBox) {
  HelpState.CurrentHelpNumber = 3999;
  ShowHelp(0, 1);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "HILFETEXT Nr.3999");
  EXPECT_EQ(ui.events[0].text, "Gemeinsame Datei     ");
}

// Entry 150 names fehlt, for which SetUp writes no picture file.
TEST_F(HelpTest, MissingPictureIsReported) {
  // The entry ends at the next group's header, so the picture's AbortFlag stays.
  ShowHelp(150, 2);
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

// 122 is ended by header 0125 and 140 by the text line starting with 2000, both multiples of 5,
// and the flag survives. It is cleared when five lines are complete (120), at the end of the file
// (160) and for an unknown number (170).
TEST_F(HelpTest, AbortFlagKeptOnlyWhenTheNextGroupEndsTheEntry) {
  const struct {
    std::uint16_t n;
    int after;
  } cases[] = {{122, 1}, {140, 1}, {120, 0}, {160, 0}, {170, 0}};
  for (const auto& c : cases) {
    RunFlags.AbortFlag = 1;
    ReadHelpText(c.n);
    EXPECT_EQ(RunFlags.AbortFlag, c.after) << c.n;
    // The read above may have cleared the flag. Mode 3 shows nothing, so the reading alone decides
    // the outcome.
    RunFlags.AbortFlag = 1;
    ShowHelp(c.n, 3);
    EXPECT_EQ(RunFlags.AbortFlag, c.after) << c.n;
  }
}

// The full text has 5 * 400 characters and 4 blanks, 2004 in all. The box stops at 1000: 400 + 1 +
// 400 + 1 + 198.
TEST_F(HelpTest, LongTextIsCutInTheBoxOnly) {
  std::string file = "0200\n" + std::string(400, 'a') + "\n";
  for (const char* header : {"0201", "0202", "0203", "0204"})
    file += std::string(header) + "\n" + std::string(400, 'b') + "\n";
  TempDir::Write(dir / "talvorn.hlp", file);
  EXPECT_EQ(ReadHelpText(200).size(), 5u * 400 + 4);
  ShowHelp(200, 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0],
            std::string(400, 'a') + " " + std::string(400, 'b') + " " + std::string(198, 'b'));
}

// The number comes from the first four characters, so 12345 gives 1234, and -1 means they are no
// number. The picture is whatever follows the first colon, blanks included, or NULL without one.
TEST_F(HelpTest, HeaderLines) {
  const struct {
    const char* line;
    int number;
    const char* picture;
  } cases[] = {{"0120:zahn", 120, "zahn"},   {"0121", 121, "NULL"},
               {"  12", 12, "NULL"},         {"12", 12, "NULL"},
               {"2000 Umdr.", 2000, "NULL"}, {"-005", -5, "NULL"},
               {" 12x", -1, "NULL"},         {"", -1, "NULL"},
               {"Text: a:b", -1, " a:b"},    {"12345", 1234, "NULL"}};
  for (const auto& c : cases) {
    std::int32_t number = 0;
    std::string picture;
    ParseHelpHeader(c.line, number, picture);
    EXPECT_EQ(number, c.number) << c.line;
    EXPECT_EQ(picture, c.picture) << c.line;
  }
  EXPECT_EQ(NoHelpText(7), "Hilfetext Nr 7: keine Hilfe vorhanden.");
}

// ShowHelp lower-cases the name from a header, but PlotHelpPicture takes its name as given and
// finds PROFILV1.plt. The names null and the empty one clear and set up the window without drawing
// or reporting anything.
TEST_F(HelpTest, FixedPicturesKeepTheirNameCase) {
  TempDir::Write(dir / "PROFILV1.plt", "PU0,0;PD0,40;");
  PlotHelpPicture("PROFILV1");
  EXPECT_EQ(dev.calls.front(), "clear");
  EXPECT_EQ(dev.Drawn(), Calls{"line 0 0 0 1"});
  dev.calls.clear();
  PlotHelpPicture("null");
  PlotHelpPicture("");
  EXPECT_EQ(dev.calls, (Calls{"clear", "header 0 0 160 120", "clear", "header 0 0 160 120"}));
  EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
