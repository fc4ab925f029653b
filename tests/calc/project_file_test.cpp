#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/geometry_chain.h"
#include "tests/calc/project_file_fixture.h"

namespace {

// A project that uses every variable part of the file: load levels, changes with
// multi-line descriptions, documents, texts in code page 437.
void FillRichProject() {
  ProjectTexts.TextLine[2] = "Getriebe für Förderband"_cp437;
  ProjectTexts.DrawingName2[1] = "Ritzelwelle";
  ProjectTexts.DrawingName2[2] = "Rad";
  GearInput.ToothCorrection[1] = "Kopfrücknahme 0,02"_cp437;
  LoadSpectrum.SpectrumKind = 2;
  LoadSpectrum.SpectrumCount = 3;
  for (int j = 1; j <= 3; ++j) LoadSpectrum.Levels[j] = {0.25L * j, 1000.0L * j};
  ChangeLog.ChangeCount = 2;
  ChangeLog.Changes[1] = {"Zähnezahl"_cp437, "01.02.2003", "WUNOR",
                          "z1 16 statt 15\nneu gerechnet"};
  ChangeLog.Changes[2] = {"Breite", "03.03.2003", "ab", "b 88"};
  DrawingInfo.CheckedName = "Müller"_cp437;
  DrawingInfo.ReplacesText = "Z-4711";
  DocumentList.Documents[2] = {"/usr/bin/libreoffice", "/daten/z4711.ods"};
}

}  // namespace

TEST_F(ProjectFileTest, LinesStandWhereTheTableSays) {
  const std::vector<std::string> l = SplitLines(Saved());
  // With no load levels and no changes the file has its shortest form.
  ASSERT_EQ(l.size(), 206u);
  const std::string dashes65(65, '-');
  const struct {
    int line;
    std::string text;
  } expected[] = {
      {1, dashes65},
      {2, "VYR1 - Zahnradberechnung"},
      {3, "Version 14.93    "},
      {4, ""},
      {5, dashes65},
      {6, "Anwendungsbeispiel"},
      {8, "Stirnrad"},
      {9, "000000"},
      {12, "-----------"},
      {16, "20.0000000"},   // alpha_n
      {18, "6.5000000"},    // mn
      {20, "250.0000000"},  // a
      {21, "0"},            // Aae
      {22, "4"},            // AaField
      {24, "-----------"},
      {25, "1.0000000"},     // hfP0/mn of gear 1
      {26, "16"},            // z1
      {27, "0.5200000"},     // x1
      {43, "58"},            // z2
      {44, "0.5700000"},     // x2
      {59, "1500.0000000"},  // n1
      {68, "N"},             // double helical
      {79, "------------"},
      {80, "17CrNiMo6"},
      {81, "2"},   // heat treatment
      {100, "0"},  // k1
      {102, "Rechenmethode  1=DIN3990T.1   2=DIN3990T.41   3=Faktoren manuell"},
      {103, "2"},
      {113, "1.0000000"},
      {128, "----"},
      {129, "V6.0"},
      {130, "100.0000000"},  // nu50
      {143, "31"},           // material records
      {144, "19"},
      {145, "3"},  // planets
      {148, "-134"},
      {153, " "},
      {156, "Lastkollektiv"},
      {157, "-------------"},
      {158, "1"},
      {159, "0"},  // n
      {160, "0"},  // reserved integers follow n directly
      {161, "0"},
      {162, "          "},  // tool profile name: ten blanks
      {166, "3"},           // helix direction
      {169, std::string("ÄNDERUNGEN"_cp437)},
      {170, "0"},
      {171, std::string(20, '-')},
      {172, "07.03.2003||07.03.2003||||"},
      {173, "07.03.2003"},  // drawn date
      {177, "Dokumente"},
      {178, "5"},
      {180, "NOTEPAD.EXE"},
      {182, std::string(14, '-')},
      {203, "0"},  // kmn1
      {206, "0"},  // c2
  };
  for (const auto& e : expected) EXPECT_EQ(l[e.line - 1], e.text) << "line " << e.line;
}

TEST_F(ProjectFileTest, SaveLoadCalculateSaveIsByteIdentical) {
  FillRichProject();
  CalculateAll();
  const std::string first = Saved("a.vyr");

  // Another pair in memory, so the load has everything to restore.
  InitGearPairModule();
  InitProjectRecords();
  GearInput.z[1] = 21;
  ProjectTexts.TextLine[1] = "anderes";
  ASSERT_EQ(ReadProjectFile(Path("a.vyr")).status, ProjectReadStatus::Ok);
  EXPECT_EQ(ChangeLog.Changes[1].Description, "z1 16 statt 15\nneu gerechnet");
  EXPECT_EQ(LoadSpectrum.Levels[3].Value2, 3000);
  CalculateAll();
  EXPECT_EQ(Saved("b.vyr"), first);
}

TEST_F(ProjectFileTest, DecimalCommaWritesAndReadsBack) {
  NumberFormatSettings.DecimalMark = 2;
  GearPairInput.beta = 12.345L;
  const std::vector<std::string> lines = SplitLines(Saved());
  EXPECT_EQ(lines[15], "20,0000000");
  EXPECT_EQ(lines[16], "12,3450000");
  const ProjectSnapshot before;
  GearPairInput.beta = 0;
  GearPairInput.mn = 1;
  for (std::uint16_t mark : {2, 1}) {  // read with either setting
    NumberFormatSettings.DecimalMark = mark;
    ASSERT_EQ(ReadProjectFile(Path("p.vyr")).status, ProjectReadStatus::Ok);
    EXPECT_EQ(GearPairInput.beta, 12.345L);
    EXPECT_EQ(GearPairInput.mn, 6.5L);
  }
}

TEST_F(ProjectFileTest, TextsWithLineBreaksStayOnOneLine) {
  ProjectTexts.TextLine[1] = "erste\r\nzweite\rdritte\nvierte";
  ChangeLog.ChangeCount = 1;
  ChangeLog.Changes[1] = {"T", "D", "E", "a\r\nb\nc\rd"};
  DocumentList.Documents[1].File = "x\ny";
  DrawingInfo.CheckedName = "a|b\nc";
  const std::string bytes = Saved();
  const std::vector<std::string> l = SplitLines(bytes);
  ASSERT_EQ(l.size(), 211u);  // one change: five lines more
  EXPECT_EQ(l[5], "erste zweite dritte vierte");
  EXPECT_EQ(l[174], "a|b|c|d");
  EXPECT_EQ(l[176], "07.03.2003|a b c|07.03.2003||||");

  ChangeLog.Changes[1].Description.clear();
  ASSERT_EQ(ReadProjectFile(Path("p.vyr")).status, ProjectReadStatus::Ok);
  EXPECT_EQ(ProjectTexts.TextLine[1], "erste zweite dritte vierte");
  EXPECT_EQ(ChangeLog.Changes[1].Description, "a\nb\nc\nd");
  EXPECT_EQ(DocumentList.Documents[1].File, "x y");
  EXPECT_EQ(DrawingInfo.CheckedName, "a b c");
}

TEST_F(ProjectFileTest, DocumentPathsOfAnyLengthKeepTheirLines) {
  // Paths as deep as a Linux file system makes them, blanks and a dot in a directory
  // included; the line of each stands where the table says.
  const std::string deep = "/home/konstruktion/Getriebe Baureihe 7.2/" + std::string(120, 'd');
  const struct {
    int doc;
    std::string program, file;
  } cases[] = {
      {1, std::string(51, 'p'), std::string(51, 'f')},
      {3, deep + "/bin/werkzeug", deep + "/Zeichnung 4711.ods"},
      {5, "/usr/bin/libreoffice", std::string(600, 'x') + ".txt"},
  };
  for (const auto& c : cases) DocumentList.Documents[c.doc] = {c.program, c.file};
  const std::vector<std::string> l = SplitLines(Saved("lang.vyr"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    EXPECT_EQ(l[179 + 3 * (c.doc - 1)], c.program);
    EXPECT_EQ(l[180 + 3 * (c.doc - 1)], c.file);
  }

  InitProjectRecords();
  ASSERT_EQ(ReadProjectFile(Path("lang.vyr")).status, ProjectReadStatus::Ok);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    EXPECT_EQ(DocumentList.Documents[c.doc].Program, c.program);
    EXPECT_EQ(DocumentList.Documents[c.doc].File, c.file);
  }
  EXPECT_EQ(DocumentList.Documents[2].Program, "NOTEPAD.EXE");
  EXPECT_EQ(Saved("wieder.vyr"), TempDir::Read(Path("lang.vyr")));
}

// A file that ends where an older layout ended is completed with start values, never with
// the values of the project open before; one cut anywhere else, or inside a line, is
// refused with its first missing line and changes nothing.
TEST_F(ProjectFileTest, ShortFilesLoadOnlyAtTheEndOfAnOlderLayout) {
  FillRichProject();
  GearInput.z[1] = 17;
  GearPairInput.nu50 = 220;
  GearInput.kmn[1] = 0.25L;
  const std::string bytes = Saved();
  const std::vector<std::string> full = SplitLines(bytes);
  auto index_of = [&full](const std::string& line) {
    return static_cast<int>(std::find(full.begin(), full.end(), line) - full.begin());
  };
  const int changes = index_of(std::string("ÄNDERUNGEN"_cp437));  // lines before the change section
  const int documents = index_of("Dokumente");
  const int last_additions = documents + 18;  // heading, count, rule, 5 documents of 3 lines

  enum Kind { Completed, Cut };
  const struct {
    const char* what;
    int keep;  // whole lines kept; -1: the whole file
    int cut;   // bytes of the next line kept without its line feed
    Kind kind;
    int line;  // first missing or cut line (Cut)
  } cases[] = {
      {"after 5 lines", 5, 0, Cut, 6},
      {"after 20 lines", 20, 0, Cut, 21},
      {"after 100 lines", 100, 0, Cut, 101},
      {"before the V6.0 block", 127, 0, Completed, 0},
      {"after 128 lines", 128, 0, Cut, 129},
      {"after 140 lines", 140, 0, Cut, 141},
      {"after 160 lines", 160, 0, Cut, 161},
      {"after 180 lines", 180, 0, Cut, 181},
      {"after 200 lines", 200, 0, Cut, 201},
      {"inside line 150", 149, 2, Cut, 150},
      {"inside the last factor", 126, 3, Cut, 127},
      {"inside the last number", static_cast<int>(full.size()) - 1, 2, Cut,
       static_cast<int>(full.size())},
      {"without the last line", static_cast<int>(full.size()) - 1, 0, Cut,
       static_cast<int>(full.size())},
      {"inside the change list", changes + 5, 0, Cut, changes + 6},
      {"before the change section", changes, 0, Completed, 0},
      {"before the documents", documents, 0, Completed, 0},
      {"before the last additions", last_additions, 0, Completed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The project open before differs in every value the file may lack.
    InitGearPairModule();
    InitProjectRecords();
    GearPairInput.nu50 = 68;
    GearInput.kmn[1] = 0.5L;
    LoadSpectrum.SpectrumCount = 1;
    ChangeLog.ChangeCount = 1;
    ChangeLog.Changes[1].Editor = "XY";
    DrawingInfo.DrawnName = "alt";
    DocumentList.Documents[5].File = "liste.txt";
    ProjectTexts.DrawingName2[1] = "alt";
    std::string text = JoinLines({full.begin(), full.begin() + c.keep});
    text += full[static_cast<std::size_t>(c.keep)].substr(0, static_cast<std::size_t>(c.cut));
    const ProjectSnapshot before;
    const ProjectReadResult r = ReadBytes(text);
    if (c.kind == Cut) {
      EXPECT_EQ(r.status, ProjectReadStatus::Truncated);
      EXPECT_EQ(r.line, c.line);
      EXPECT_TRUE(before.SameAsProgram());
      continue;
    }
    ASSERT_EQ(r.status, ProjectReadStatus::Ok);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(GearInput.z[1], 17);  // line 26 is always there
    const bool v6 = c.keep > 127;
    EXPECT_EQ(GearPairInput.nu50, v6 ? 220 : 100);
    EXPECT_EQ(LoadSpectrum.SpectrumCount, v6 ? 3 : 0);
    EXPECT_EQ(ChangeLog.ChangeCount, c.keep > changes ? 2 : 0);
    EXPECT_EQ(ChangeLog.Changes[1].Editor, c.keep > changes ? "WUNOR" : "");
    EXPECT_EQ(DrawingInfo.DrawnName, "");
    EXPECT_EQ(DocumentList.Documents[2].Program,
              c.keep > documents ? "/usr/bin/libreoffice" : "NOTEPAD.EXE");
    EXPECT_EQ(DocumentList.Documents[5].File, "");
    EXPECT_EQ(ProjectTexts.DrawingName2[1], "");
    EXPECT_EQ(GearInput.kmn[1], 0);  // one of the last four lines
  }
  // The whole file is no older one.
  const ProjectReadResult r = ReadBytes(bytes);
  EXPECT_EQ(r.status, ProjectReadStatus::Ok);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(GearInput.kmn[1], 0.25L);
}

TEST_F(ProjectFileTest, RefusedFilesChangeNothing) {
  FillRichProject();
  const std::vector<std::string> good = SplitLines(Saved());
  // Every part of the project differs from the file, so any partial load would show.
  InitGearPairModule();
  InitProjectRecords();
  GearInput.z[2] = 71;
  ProjectTexts.TextLine[1] = "im Speicher";
  ChangeLog.ChangeCount = 1;
  ChangeLog.Changes[1].Text = "alt";
  DrawingInfo.StandardName = "Norm";
  DocumentList.Documents[5].File = "liste.txt";

  using S = ProjectReadStatus;
  const struct {
    const char* what;
    int line;  // 1-based; 0 = replace the whole file with `text`
    std::string text;
    S status;
  } cases[] = {
      {"first rule", 1, "-----", S::NotProjectFile},
      {"method label", 102, "Rechenmethode", S::NotProjectFile},
      {"V6.0 label", 129, "V6.1", S::NotProjectFile},
      {"change heading", 175, "AENDERUNGEN", S::NotProjectFile},
      {"blank label", 153, "x", S::NotProjectFile},
      {"foreign file", 0, "  0\nSECTION\n  2\nHEADER\n  0\nEOF\n", S::NotProjectFile},
      {"header only half", 0, std::string(65, '-') + "\nVYR1\n", S::NotProjectFile},
      {"empty file", 0, "", S::NotProjectFile},
      {"load levels above 128", 159, "129", S::BadValue},
      {"negative load levels", 159, "-1", S::BadValue},
      {"load levels no number", 159, "3x", S::BadValue},
      {"eleven changes", 176, "11", S::BadValue},
      {"four documents", 194, "4", S::BadValue},  // 3 levels, 2 changes: 16 lines on
      {"real with text after it", 18, "4.0000000abc", S::BadValue},
      {"real that is text", 16, "zwanzig", S::BadValue},
      {"real not a number", 18, "nan", S::BadValue},
      {"real infinite", 18, "inf", S::BadValue},
      {"real beyond any range", 59, "1e99999", S::BadValue},
      // A save would write it as "***", which no reader takes.
      {"real too large to be saved", 21, "99999999999999999999", S::BadValue},
      {"real too large to be saved, negative", 59, "-1e18", S::BadValue},
      {"real missing", 20, "", S::BadValue},
      {"real with two marks", 25, "1,2,5", S::BadValue},
      {"integer with text after it", 159, "3 Stufen", S::BadValue},
      {"teeth no number", 26, "17a", S::BadValue},
      {"planet integer no number", 146, "x", S::BadValue},
      {"flag X", 70, "X", S::BadValue},
      {"teeth spanned huge", 101, "1e30", S::BadValue},
      {"six fields missing", 188, "a|b|c", S::BadValue},
      // Whole numbers their field cannot hold (the enumerations outside their ranges that
      // it can hold load, below).
      {"teeth beyond 32 bits", 26, "2147483648", S::BadValue},
      {"tool preset -1", 28, "-1", S::BadValue},
      {"material record 70000", 143, "70000", S::BadValue},
      {"quality no whole number", 35, "6.5", S::BadValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.text;
    if (c.line > 0) {
      std::vector<std::string> lines = good;
      lines[c.line - 1] = c.text;
      bytes = JoinLines(lines);
    } else if (c.line < 0) {  // the file ends before line -line
      bytes = JoinLines({good.begin(), good.begin() + (-c.line - 1)});
    }
    const ProjectSnapshot before;
    const ProjectReadResult r = ReadBytes(bytes);
    EXPECT_EQ(r.status, c.status);
    if (c.line != 0) {
      EXPECT_EQ(r.line, std::abs(c.line));
    }
    EXPECT_TRUE(before.SameAsProgram());
  }
}

// A whole number its field can hold loads even outside its range (an enumeration, teeth, a
// span): the project opens, so the value can be mended in its form, and the value is named
// as every value outside is. One its field cannot hold refuses the file, named the same way.
TEST_F(ProjectFileTest, EnumerationsOutsideTheirRangeLoadAndAreNamed) {
  FillRichProject();
  const std::vector<std::string> good = SplitLines(Saved());
  const int tip = static_cast<int>(good.size()) - 5;
  const struct {
    int line;
    const char* text;
    const char* named;  // UTF-8
  } cases[] = {
      {22, "10", "Achsabstandstoleranz (9 = von Hand) js = 10 ist unmöglich. Gültiger "
                 "Wertebereich: 1 .. 9 !"},
      {26, "-64", "Zähnezahl z1 = -64 ist unmöglich. Gültiger Wertebereich: 2 .. 100000 !"},
      {26, "2147483647", "Zähnezahl z1 = 2147483647 ist unmöglich"},
      {43, "-100001", "Zähnezahl z2 = -100001 ist unmöglich"},
      {28, "10", "Werkzeugvorgabe Werkzeug1 = 10 ist unmöglich. Gültiger Wertebereich: 0 .. 9 !"},
      {52, "13", "Verzahnungsqualität Q2 = 13 ist unmöglich. Gültiger Wertebereich: 1 .. 12 !"},
      {36, "0", "Asne-Reihe1 = 0 ist unmöglich"},
      {54, "12", "Tsn-Reihe2 = 12 ist unmöglich"},
      {61, "7", "Tragbild = 7 ist unmöglich. Gültiger Wertebereich: 0 .. 6 !"},
      {62, "6", "Lagerung = 6 ist unmöglich. Gültiger Wertebereich: 0 .. 5 !"},
      {90, "8", "Wärmebehandlung (0 .. 7) WB2 = 8 ist unmöglich"},
      {98, "9", "Werkstoffart1 = 9 ist unmöglich"},
      {103, "4", "Rechenmethode Methode = 4 ist unmöglich. Gültiger Wertebereich: 1 .. 3 !"},
      {145, "0", "Planetenzahl Planeten = 0 ist unmöglich. Gültiger Wertebereich: 1 .. 100 !"},
      {100, "-20000", "k1 = -20000 ist unmöglich"},
      {172, "4", "Flankenrichtung = 4 ist unmöglich"},
      {tip, "0", "Kopf1 = 0 ist unmöglich. Gültiger Wertebereich: 1 .. 3 !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
    std::vector<std::string> lines = good;
    lines[c.line - 1] = c.text;
    const std::string path = Path("mend.vyr");
    TempDir::Write(path, JoinLines(lines));
    InitGearPairModule();
    ui.events.clear();
    LoadProjectFile(path);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string shown = BytesToUtf8(ui.Messages()[0], CodePage::Latin1);
    EXPECT_NE(shown.find(c.named), std::string::npos) << shown;
    // Saved again as it was read, so nothing is lost while it is mended.
    EXPECT_EQ(SplitLines(Saved("again.vyr")), lines);
    CalculateAll();
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  }
  // Beyond its field the file is refused, naming the value with its range.
  std::vector<std::string> lines = good;
  lines[143 - 1] = "70000";
  const std::string path = Path("kaputt.vyr");
  TempDir::Write(path, JoinLines(lines));
  ui.events.clear();
  LoadProjectFile(path);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(BytesToUtf8(ui.Messages()[0], CodePage::Latin1),
            "Projektdatei " + path + " fehlerhaft (Zeile 143) ! Werkstoff-Datensatz Satz1 = 70000 "
            "ist unmöglich. Gültiger Wertebereich: 0 .. 65535 !");
}

// A project with a value outside is said however it is opened: even where error boxes are
// off around the load (the command-line start), and before an older file's completion.
TEST_F(ProjectFileTest, AValueOutsideIsSaidBeforeTheCompletionWithBoxesOff) {
  const std::vector<std::string> full = SplitLines(ShippedBytes("SCHRAEG"));
  std::vector<std::string> lines(full.begin(), full.begin() + 127);
  lines[60 - 1] = "1e9";  // P
  const std::string path = Path("alt.vyr");
  TempDir::Write(path, JoinLines(lines));
  RunFlags.ErrorBoxesEnabled = 0;
  LoadProjectFile(path);
  RunFlags.ErrorBoxesEnabled = 1;
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(BytesToUtf8(ui.Messages()[0], CodePage::Latin1),
            "Leistung P = 1000000000 ist unmöglich. Gültiger Wertebereich: 1E-6 .. 10000000 !");
  EXPECT_NE(BytesToUtf8(ui.Messages()[1], CodePage::Latin1).find("(ab Zeile 128)"),
            std::string::npos);
}

TEST_F(ProjectFileTest, NumbersWithBlanksAroundThemAndEveryToolPresetRead) {
  std::vector<std::string> lines = SplitLines(Saved());
  lines[25 - 1] = " 1.3500000 ";  // hfP0/mn of gear 1, blanks on both sides
  lines[18 - 1] = "4,5\t";        // mn with the decimal comma and a tab after it
  lines[26 - 1] = " 23 ";         // z of gear 1
  const std::string base = JoinLines(lines);
  for (int preset = 0; preset <= 9; ++preset) {
    SCOPED_TRACE(preset);
    lines = SplitLines(base);
    lines[28 - 1] = std::to_string(preset);
    lines[45 - 1] = std::to_string(9 - preset);
    ASSERT_EQ(ReadBytes(JoinLines(lines)).status, ProjectReadStatus::Ok);
    EXPECT_EQ(GearInput.hfP0_mn[1], 1.35L);
    EXPECT_EQ(GearPairInput.mn, 4.5L);
    EXPECT_EQ(GearInput.z[1], 23);
    EXPECT_EQ(GearInput.ToolPreset[1], preset);
    EXPECT_EQ(GearInput.ToolPreset[2], 9 - preset);
  }
}

TEST_F(ProjectFileTest, LoadNamesTheLineOfADamagedNumber) {
  std::vector<std::string> lines = SplitLines(Saved());
  lines[67 - 1] = "0.35 x";
  const std::string path = Path("kaputt.vyr");
  TempDir::Write(path, JoinLines(lines));
  const ProjectSnapshot before;
  LoadProjectFile(path);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(before.SameAsProgram());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Projektdatei " + path + " fehlerhaft (Zeile 67) !");
}

TEST_F(ProjectFileTest, LoadReportsARefusedFileAndKeepsTheProjectName) {
  CurrentProject.ProjectName = "alt";
  const std::string path = Path("fremd.vyr");
  TempDir::Write(path, "kein Projekt\n");
  ui.Queue(Answer::File(path));
  LoadProjectFile("");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(CurrentProject.ProjectName, "alt");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], path + " ist keine Projektdatei !");
}

TEST_F(ProjectFileTest, LoadFromTheDialogNamesTheProject) {
  GearInput.z[1] = 19;
  ASSERT_TRUE(WriteProjectFile(Path("getriebe.vyr")));
  InitGearPairModule();
  ui.Queue(Answer::File(Path("getriebe.vyr")));
  LoadProjectFile("");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(GearInput.z[1], 19);
  EXPECT_EQ(CurrentProject.ProjectName, "getriebe");
  EXPECT_EQ(CurrentProject.ProjectDir, dir_.path() + "/");
  ASSERT_FALSE(ui.events.empty());
  EXPECT_EQ(ui.events[0].kind, "open");
}

TEST_F(ProjectFileTest, NullNamesTheDefaultsProjectOfTheProjectDirectory) {
  GearInput.z[1] = 23;
  ASSERT_TRUE(WriteProjectFile(Path("NULL.vyr")));
  InitGearPairModule();
  LoadProjectFile("NULL");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(GearInput.z[1], 23);

  // Missing file: AbortFlag, and the message only while error boxes are on.
  RunFlags.ErrorBoxesEnabled = 0;
  LoadProjectFile(Path("fehlt.vyr"));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ProjectFileTest, AWriteProtectedProjectIsKeptAndNamed) {
  AskBeforeOverwrite = 0;
  SaveProjectFile("projekt");
  const std::string old = TempDir::Read(Path("projekt.vyr"));
  std::filesystem::permissions(Path("projekt.vyr"), std::filesystem::perms::owner_read);
  EXPECT_FALSE(WriteProjectFile(Path("projekt.vyr")));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("projekt.vyr ist schreibgesch"), std::string::npos)
      << ui.Messages()[0];
  EXPECT_EQ(TempDir::Read(Path("projekt.vyr")), old);
}

TEST_F(ProjectFileTest, SaveCancelledWritesNothingAndFailedSaveKeepsTheOldFile) {
  ui.Queue(Answer::File(std::nullopt));
  SaveProjectFile("");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(dir_.EntryCount(), 0);

  RunFlags.AbortFlag = 0;
  AskBeforeOverwrite = 0;
  SaveProjectFile("projekt");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  const std::string old = TempDir::Read(Path("projekt.vyr"));
  ASSERT_FALSE(old.empty());

  // A directory in the way of the file: the save fails with a message.
  EXPECT_FALSE(WriteProjectFile(Path("projekt.vyr") + "/x.vyr"));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(TempDir::Read(Path("projekt.vyr")), old);
}
