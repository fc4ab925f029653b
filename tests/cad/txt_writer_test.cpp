#include "cad/txt_writer.h"

#include <gtest/gtest.h>

#include "tests/cad/cad_file_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class TxtWriterTest : public CadFileTest {
 protected:
  TxtWriter w;
};

TEST_F(TxtWriterTest, NumbersFollowTheUserDecimalMark) {
  CadSettings.Decimals = 2;
  NumberFormatSettings.TableDecimalMark = 1;  // the report rows' mark plays no part
  const struct {
    std::uint16_t mark;
    const char* line;
  } cases[] = {{2, "LINE\t1,50\t0,00\t10,00\t2,25"}, {1, "LINE\t1.50\t0.00\t10.00\t2.25"}};
  for (const auto& c : cases) {
    NumberFormatSettings.DecimalMark = c.mark;
    EXPECT_EQ(Written(w, [&] { w.Line(1.5L, 0, 10, 2.25L); }), Lines{c.line});
  }
}

TEST_F(TxtWriterTest, Records) {
  CadSettings.Decimals = 1;
  NumberFormatSettings.CadTextMode = 2;
  const Lines got = Written(w, [&] {
    w.Header(0, -1, 297, 210);
    w.BeginBlocks();
    w.BeginBlock("RAD1");
    w.Layer(5);  // writes nothing
    w.EndBlock();
    w.BeginEntities();
    w.Arc(1, 2, 30, 150, 4);
    w.Arc(1, 2, 360, 0, 4);
    w.Circle(5, 6, 7);
    w.Text("Ma\x8E\tx", 1, 2);
    w.Solid(1, 2, 3, 4, 5, 6, 7, 8);
    w.Insert("RAD1", 10, 20, 30, 2, 3);
    w.End();
  });
  EXPECT_EQ(got, (Lines{"MINMAX\t0.0\t-1.0\t297.0\t210.0", "SECTION BLOCKS", "BLOCK\tRAD1",
                        "END OF BLOCK", "SECTION ENTITIES", "ARC\t1.0\t2.0\t4.0\t30.0\t150.0",
                        "CIRCLE\t1.0\t2.0\t4.0", "CIRCLE\t5.0\t6.0\t7.0", "TEXT\t1.0\t2.0\tMa\xC4 x",
                        "SOLID\t1.0\t2.0\t3.0\t4.0\t5.0\t6.0\t7.0\t8.0",
                        "INSERT\tRAD1\t10.0\t20.0\t30.0\t2.0\t3.0", "EOF"}));
  EXPECT_EQ(CadOutputState.DxfLayerName.str(), "5");
}

}  // namespace
