/*
 * Compares the IGES output of short drawings with expected records, mostly column by column. The
 * tests pass their drawing calls to Written, which returns the lines of the finished file, and
 * Section picks one section by the letter in column 73. D and P records refer to each other by
 * sequence number, so adding or dropping one entity shifts the numbers of those after it. The
 * output also depends on shared number, text and layer settings, which have to be set before it is
 * written.
 */
#include "cad/iges_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "base/datetime.h"
#include "cad/cad_format.h"
#include "tests/cad/cad_file_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// A P record: data in columns 1-64, the back pointer right-aligned in 66-72.
std::string P(const std::string& data, int entity, int seq) {
  // A blank, seven digits, the letter P and seven digits are 16 characters, which fill the record
  // up to 80 columns. The data must not exceed 64 characters, or the subtraction below wraps
  // around.
  char tail[32];
  std::snprintf(tail, sizeof tail, " %7dP%07d", entity, seq);
  return data + std::string(64 - data.size(), ' ') + tail;
}

Lines Section(const Lines& all, char letter) {
  Lines out;
  for (const auto& l : all)
    if (l.size() >= 73 && l[72] == letter) out.push_back(l);
  return out;
}

class IgesWriterTest : public CadFileTest {
 protected:
  void SetUp() override {
    CadFileTest::SetUp();
    ProgramIdentity.ProgramName = "VYR1";
    ProgramIdentity.VersionText = "1.0";
    ProjectTexts.TextLine[1] = "Probe";
    CadOutputState.FileName = "a.igs";
    NumberFormatSettings.Decimals = 5;  // "Dezimalstellen"
    NumberFormatSettings.DecimalMark = 2;
    // The G section holds a time stamp, so the clock is fixed to keep the expected text the same
    // in each run.
    SetLocalClock([] { return TLocalClockReading{2024, 1, 15, 10, 15, 30, 0}; });
  }
  void TearDown() override {
    SetLocalClock({});
    CadFileTest::TearDown();
  }
  IgesWriter w;
};

// Hand-checked file of a block with one line, a solid and the block inserted at 0 and 30
// degrees: pointers, groups, the 106 path order, the 124 and its status, 5 decimals.
TEST_F(IgesWriterTest, GoldenRecords) {
  const Lines file = Written(w, [&] {
    w.Begin();
    w.Header(0, 0, 100, 50);
    w.Layer(0);
    w.BeginBlock("B");
    w.Line(0, 0, 1, 0);
    w.EndBlock();
    w.Solid(0, 0, 1, 0, 0, 1, 1, 1);
    w.Insert("B", 10, 20, 0, 1, 1);
    w.Insert("B", 10, 20, 30, 1, 1);
    w.End();
  });
  // An entity takes two D rows and is known by the number of the first, hence 1, 3, 5. Entry 5
  // starts at P record 4 and has 5 of them, so entry 7 starts at 9. The rotated instance 11 refers
  // to its matrix at 9.
  EXPECT_EQ(Section(file, 'D'),
            (Lines{
                "     110       1       1       1       0                        00010000D0000001",
                "     110               0       1                                        D0000002",
                "     308       2       1       1       0                        00000000D0000003",
                "     308               0       2                               B        D0000004",
                "     106       4       1       1       0               0        00000000D0000005",
                "     106               0       5      11                                D0000006",
                "     408       9       1       1       0                        00000000D0000007",
                "     408               0       1                                        D0000008",
                "     124      10       1       1       0                        00010000D0000009",
                "     124               0       3       0                                D0000010",
                "     408      13       1       1       0               9        00000000D0000011",
                "     408               0       1                                        D0000012",
            }));
  // The corners of the solid come in as 0,0 1,0 0,1 1,1 and go out with the last two swapped and
  // the first repeated, so the path runs around the area. At 30 degrees the matrix holds cosine
  // 0.86602540, sine 0.5 and the insertion point, and the instance itself stays at zero.
  EXPECT_EQ(Section(file, 'P'),
            (Lines{
                P("110,0.00000,0.00000,0.0,1.00000,0.00000,0.0;", 1, 1),
                P("308,0,1HB,1,", 3, 2),
                P("1;", 3, 3),
                P("106,1,5,0.0,0.00000,0.00000,", 5, 4),
                P("1.00000,0.00000,", 5, 5),
                P("1.00000,1.00000,", 5, 6),
                P("0.00000,1.00000,", 5, 7),
                P("0.00000,0.00000;", 5, 8),
                P("408,3,10.00000,20.00000,0.0,1.00000000;", 7, 9),
                P("124,0.86602540,-0.50000000,0.0,10.00000,", 9, 10),
                P("0.50000000,0.86602540,0.0,20.00000,", 9, 11),
                P("0.0,0.0,1.0,0.0;", 9, 12),
                P("408,3,0.0,0.0,0.0,1.00000000;", 11, 13),
            }));
  const Lines s = Section(file, 'S');
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], "IGES-Datei generiert von VYR1" + std::string(43, ' ') + "S0000001");
  const Lines g = Section(file, 'G');
  std::string global;
  for (const auto& l : g) global += l.substr(0, 72);
  EXPECT_NE(global.find(",5HPelki,7HTALVORN,4,0;"), std::string::npos) << global;
  EXPECT_NE(global.find(",2HMM,32767,3.2767D1,13H240115.101530,1.0D-8,100.00,"),
            std::string::npos)
      << global;
  EXPECT_EQ(file.back(), "S0000003G" + std::string("0000002") + "D0000012P0000013" +
                             std::string(40, ' ') + "T0000001");
}

// A note: its length, width from height and width factor, the angle in radians, and the
// text as a Hollerith string counting bytes (Latin-1, as the start value of the CAD text
// mode writes it).
TEST_F(IgesWriterTest, NoteAndArcs) {
  NumberFormatSettings.Decimals = 3;
  CadOutputState.TextHeight = 2;
  CadOutputState.TextWidthFactor = 0.5L;
  CadOutputState.TextAngle = 90;
  const Lines file = Written(w, [&] {
    w.Begin();
    w.Header(0, 0, 10, 10);
    w.Text("Ma\x8E", 1, 2);
    w.Arc(0, 0, 0, 90, 2);
    w.Arc(0, 0, 360, 0, 2);
    w.End();
  });
  // The width is 3 characters times height 2 times factor 0.5 = 3.000, and 90 degrees become
  // 1.570796. The arc from 360 to 0 ends where it starts, at 2,0, which makes a full circle.
  EXPECT_EQ(Section(file, 'P'),
            (Lines{P("212,1,3,3.000,2.000,1,,1.570796,0,0,1.000,2.000,0.0,", 1, 1),
                   P("3HMa\xC4;", 1, 2), P("100,0.0,0.000,0.000,2.000,0.000,0.000,2.000;", 3, 3),
                   P("100,0.0,0.000,0.000,2.000,0.000,2.000,0.000;", 5, 4)}));
}

// Layers choose colour and line font; colours outside the table give 0.
TEST_F(IgesWriterTest, LayerColoursAndFonts) {
  CadSettings.LayerColour[1] = 2;
  CadSettings.LayerColour[2] = 15;
  CadSettings.HighLayerColour[31] = 16;
  const struct {
    int layer;
    const char* colour;
    const char* font;
  } cases[] = {{0, "0", "1"}, {1, "5", "4"}, {2, "1", "2"}, {31, "0", "1"}, {7, "8", "1"}};
  for (const auto& c : cases) {
    const Lines file = Written(w, [&] {
      w.Begin();
      w.Layer(c.layer);
      w.Line(0, 0, 1, 1);
      w.End();
    });
    const Lines d = Section(file, 'D');
    ASSERT_EQ(d.size(), 2u);
    // The line font and the colour number stand in neighbouring eight-column fields; the same
    // colour number is expected again in the second row.
    EXPECT_EQ(d[0].substr(24, 16),
              std::string(8 - std::strlen(c.font), ' ') + c.font +
                  std::string(8 - std::strlen(c.colour), ' ') + c.colour)
        << c.layer;
    EXPECT_EQ(d[1].substr(16, 8), std::string(8 - std::strlen(c.colour), ' ') + c.colour)
        << c.layer;
  }
}

// A block of 13 members lists them twelve and one; an undefined block is reported, not
// written; the tables start empty in the next output.
TEST_F(IgesWriterTest, AnEmptySubfigureAndItsInstancesAreNotWritten) {
  // The empty block is dropped together with both instances and the matrix of the rotated one, and
  // without a message, whereas an unknown name does give one.
  const Lines file = Written(w, [&] {
    w.Begin();
    w.BeginBlock("ZAHN2");
    w.EndBlock();
    w.Insert("ZAHN2", 5, 5, 0, 1, 1);
    w.Insert("ZAHN2", 5, 5, 30, 1, 1);
    w.Line(0, 0, 1, 1);
    w.End();
  });
  const Lines p = Section(file, 'P');
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].substr(0, 4), "110,");
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(IgesWriterTest, SubfigureGroupsAndUnknownBlocks) {
  const Lines file = Written(w, [&] {
    w.Begin();
    w.BeginBlock("LONGNAME_X");
    for (int i = 0; i < 13; ++i) w.Line(i, 0, i, 1);
    w.EndBlock();
    w.Insert("LONGNAME_X", 0, 0, 0, 2, 2);
    w.Insert("NONE", 0, 0, 0, 1, 1);
    w.End();
  });
  const Lines p = Section(file, 'P');
  // The 13 lines take D numbers 1 to 25, so the definition is 27 and its instance 29.
  ASSERT_EQ(p.size(), 13u + 3 + 1);
  EXPECT_EQ(p[13], P("308,0,10HLONGNAME_X,13,", 27, 14));
  EXPECT_EQ(p[14], P("1,3,5,7,9,11,13,15,17,19,21,23,", 27, 15));
  EXPECT_EQ(p[15], P("25;", 27, 16));
  EXPECT_EQ(p[16], P("408,27,0.00000,0.00000,0.0,2.00000000;", 29, 17));
  // The label field holds eight characters, so the name is cut here, while the P record keeps all
  // ten.
  EXPECT_EQ(Section(file, 'D')[27].substr(56, 8), "LONGNAME");
  EXPECT_EQ(CalcMessageList.Entries[1], "Blockname NONE not found !");
  // The same writer starts a second output, where the block of the first is no longer known. The
  // message list is not emptied in between, so this message is entry 2.
  Written(w, [&] {
    w.Begin();
    w.Insert("LONGNAME_X", 0, 0, 0, 1, 1);
    w.End();
  });
  EXPECT_EQ(CalcMessageList.Entries[2], "Blockname LONGNAME_X not found !");
}

}  // namespace
