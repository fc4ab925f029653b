/*
 * Exercises the table grid from outside, with synthetic key and mouse events, samples of the
 * painted viewport and saved column strings, and checks the effect on the grid and its dataset.
 * Tests write a table through the fixture and open it either in a ShownGrid, which leaves the grid
 * laid out for input, or with a dataset and grid of their own. Where the stored bytes matter, the
 * dataset is closed first, and RecordBytes and Count then read the file.
 */
#include "dbase-dataset/forms/tz_grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include "dbase/le_bytes.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tzds::DataSetState;
using tzds::TTzBooleanBox;
using tzds::TTzColumn;
using tzds::TTzGrid;

// A grid shown over a dataset on the table at path.
struct ShownGrid {
  // The table is open before the grid gets it. Showing the grid and running pending events lays
  // out cells and headers, which clicks and pictures depend on for their positions.
  explicit ShownGrid(const std::string& path) : ds("T") {
    ds.SetDbfFileName(path);
    ds.Open();
    g.SetDataSet(&ds);
    g.resize(500, 300);
    g.show();
    QApplication::processEvents();
  }
  // Declared before g: members are destroyed in reverse order, so the grid goes while its dataset
  // still exists.
  TestDataSet ds;
  TTzGrid g;
};

class GridTest : public FormsTest {
 protected:
  // The event goes straight to the grid and is handled before sendEvent returns, so no focus is
  // needed and the state can be checked on the next line.
  static void Key(TTzGrid& g, Qt::Key k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(&g, &press);
  }
  // The record's bytes as the file holds them (after the dataset closed).
  std::string RecordBytes(const std::string& path, int recno) {
    const Bytes b = ReadFileBytes(path);
    // The header length is at offset 8 and the record length at 10, both little-endian, and recno
    // counts from 1. With MakeLogical's header of 97 and records of 8, record 2 covers bytes 105
    // to 112. The record must exist in the file.
    const int hl = tz::Le16(b.data() + 8), rl = tz::Le16(b.data() + 10);
    return std::string(b.begin() + hl + (recno - 1) * rl, b.begin() + hl + recno * rl);
  }
  static std::uint32_t Count(const std::string& path) { return tz::Le32(ReadFileBytes(path).data() + 4); }
};

TEST_F(GridTest, DownOnTheLastRowAppendsOnlyWithAutoAppend) {
  const std::string path = MakeLogical(3);
  {
    ShownGrid shown(path);
    TestDataSet& ds = shown.ds;
    TTzGrid& g = shown.g;
    g.AutoAppend = false;
    g.setCurrentIndex(g.Model()->index(2, 1));
    EXPECT_EQ(ds.GetRecNo(), 3);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right}) {
      Key(g, k);
      EXPECT_EQ(ds.State(), DataSetState::Browse) << k;
      EXPECT_EQ(g.Model()->rowCount(), 3) << k;
    }
    g.AutoAppend = true;
    g.setCurrentIndex(g.Model()->index(2, 0));
    Key(g, Qt::Key_Down);
    ASSERT_EQ(ds.State(), DataSetState::Insert);
    EXPECT_EQ(g.Model()->rowCount(), 4);
    EXPECT_EQ(g.currentIndex().row(), 3);
    // An untouched new row stays the one new row.
    Key(g, Qt::Key_Down);
    EXPECT_EQ(g.Model()->rowCount(), 4);
    ASSERT_TRUE(g.Model()->setData(g.Model()->index(3, 0), "neu"));
    ds.Post();
    EXPECT_EQ(g.Model()->rowCount(), 4);
    // A read-only grid never appends.
    g.ReadOnly = true;
    g.setCurrentIndex(g.Model()->index(3, 0));
    Key(g, Qt::Key_Down);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    ds.Close();
  }
  EXPECT_EQ(Count(path), 4u);
  // Compares the mark and the six characters of NAME; OK is left out because the test never sets
  // it.
  EXPECT_EQ(RecordBytes(path, 4).substr(0, 7), " neu   ");
}

TEST_F(GridTest, BlankAndReturnToggleALogicalCellOtherKeysChangeNothing) {
  const std::string path = MakeLogical(2);
  {
    ShownGrid shown(path);
    TestDataSet& ds = shown.ds;
    TTzGrid& g = shown.g;
    g.setCurrentIndex(g.Model()->index(0, 1));
    Key(g, Qt::Key_Space, " ");
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_FALSE(ds.FieldByName("OK").AsBoolean());
    Key(g, Qt::Key_Down);  // moving on posts
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(g.currentIndex().row(), 1);
    Key(g, Qt::Key_Return, "\r");
    EXPECT_TRUE(ds.FieldByName("OK").AsBoolean());
    for (auto [k, t] : {std::pair{Qt::Key_X, "x"}, std::pair{Qt::Key_Backspace, "\b"},
                        std::pair{Qt::Key_A, "A"}}) {
      Key(g, k, QString::fromLatin1(t));
      EXPECT_TRUE(ds.FieldByName("OK").AsBoolean()) << t;
    }
    Key(g, Qt::Key_Up);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    // A press with the mouse toggles too.
    const QRect cell = g.visualRect(g.Model()->index(1, 1));
    // Key_Up left row 0 current, so this one press both moves to row 1 and toggles it from T to F.
    // The Cancel below drops the change, which is why the file keeps T for record 2.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(ds.FieldByName("OK").AsBoolean());
    ds.Cancel();
    // Not where editing is off.
    g.Editing = false;
    Key(g, Qt::Key_Space, " ");
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    ds.Close();
  }
  EXPECT_EQ(RecordBytes(path, 1), " n1    F");
  EXPECT_EQ(RecordBytes(path, 2), " n2    T");
}

TEST_F(GridTest, DisplayValuesGiveTheLogicalTexts) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeLogical(2));
  ds.Open();
  auto& ok = dynamic_cast<tzds::TBooleanField&>(ds.FieldByName("OK"));
  // The text before the semicolon is shown for true, the one after it for false. LogicalTrue and
  // ToggleLogical must go by the value, whatever the texts are.
  ok.DisplayValues = "Ja;Nein";
  TTzGrid g;
  g.SetDataSet(&ds);
  EXPECT_TRUE(g.LogicalTrue(0, 1));
  EXPECT_FALSE(g.LogicalTrue(1, 1));
  ASSERT_TRUE(g.ToggleLogical(g.Model()->index(1, 1)));
  EXPECT_TRUE(ok.AsBoolean());
  EXPECT_EQ(ok.DisplayText(), "Ja");
  ds.Cancel();
}

class GridPicture : public GridTest {
 protected:
  QColor At(TTzGrid& g, const QImage& img, int row, int col, int dx, int dy) {
    const QRect r = g.visualRect(g.Model()->index(row, col));
    return img.pixelColor(r.left() + dx, r.top() + dy);
  }
  // The square at the left end of the cell, as wide as the row is high, in which the test looks
  // for the frame, X or dot.
  QRect Box(TTzGrid& g, int row, int col) {
    const QRect r = g.visualRect(g.Model()->index(row, col));
    return QRect(r.left(), r.top(), r.height(), r.height());
  }
  QImage Picture(TTzGrid& g) {
    g.viewport()->update();
    QApplication::processEvents();
    return g.viewport()->grab().toImage();
  }
};

TEST_F(GridPicture, RowsAndBoxesAreDrawnInTheirColours) {
  ShownGrid shown(MakeLogical(4, " * "));  // T, F deleted, T, F
  TTzGrid& g = shown.g;
  g.setColumnWidth(0, 80);
  g.setColumnWidth(1, 80);
  // The current cell is put on row 2, which is not sampled, so its highlight cannot disturb the
  // colours checked on rows 0, 1 and 3.
  g.setCurrentIndex(g.Model()->index(2, 0));
  const QColor red(255, 0, 0);
  const QColor text = g.palette().color(QPalette::Text);
  const QColor base = g.palette().color(QPalette::Base);

  QImage img = Picture(g);
  const QRect del = g.visualRect(g.Model()->index(1, 0));
  EXPECT_EQ(At(g, img, 1, 0, del.width() - 4, del.height() / 2), red);
  EXPECT_EQ(At(g, img, 1, 1, 60, 3), red);
  EXPECT_EQ(At(g, img, 0, 0, 70, 3), base);

  g.SetBooleanBox(TTzBooleanBox::bbCheckBox);
  img = Picture(g);
  QRect box = Box(g, 0, 1);
  EXPECT_EQ(img.pixelColor(box.center()), text) << "X of a true value";
  EXPECT_EQ(img.pixelColor(box.left() + 2, box.center().y()), text) << "frame";
  box = Box(g, 3, 1);
  EXPECT_EQ(img.pixelColor(box.center()), base) << "false: no X";
  EXPECT_EQ(img.pixelColor(box.left() + 2, box.center().y()), text) << "false: the frame";

  g.SetBooleanBox(TTzBooleanBox::bbDotRed);
  img = Picture(g);
  box = Box(g, 0, 1);
  EXPECT_EQ(img.pixelColor(box.center()), red);
  EXPECT_EQ(img.pixelColor(box.left() + 2, box.center().y()), base) << "no frame";
  box = Box(g, 3, 1);
  // Scans the full middle line of the box, since a dot or frame could lie beside a single sample
  // point.
  for (int x = box.left(); x <= box.right(); ++x)
    ASSERT_EQ(img.pixelColor(x, box.center().y()), base) << "false: only the fill, x " << x;

  // Colours of the row-colour event win.
  std::vector<int> asked;
  // These colours hold blue in the high byte and red in the low one, so 0xFF0000 appears in the
  // picture as QColor(0, 0, 255).
  g.OnChangeColorsEvent = [&](TTzGrid&, int row, tzds::TTzRowColors& c) {
    asked.push_back(row);
    c.Cell = 0x00FF00;     // green
    c.Deleted = 0xFF0000;  // blue
  };
  img = Picture(g);
  EXPECT_EQ(At(g, img, 1, 0, del.width() - 4, 3), QColor(0, 0, 255));
  EXPECT_EQ(At(g, img, 3, 0, 70, 3), QColor(0, 255, 0));
  EXPECT_FALSE(asked.empty());
}

TEST_F(GridTest, RightClickMarksATitleAndTheMarkFollowsItsColumn) {
  ShownGrid shown(MakeMixed());
  TTzGrid& g = shown.g;
  QHeaderView* h = g.horizontalHeader();
  std::vector<std::string> marked;
  g.OnDepressTitle = [&](TTzGrid&, TTzColumn& c) { marked.push_back(c.FieldName); };
  auto click = [&](int logical, Qt::MouseButton b) {
    const int x = h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2;
    QTest::mouseClick(h->viewport(), b, {}, QPoint(x, h->height() / 2));
  };
  click(2, Qt::LeftButton);
  EXPECT_EQ(g.MarkedColumn(), -1);
  click(2, Qt::RightButton);
  EXPECT_EQ(g.MarkedColumn(), 2);
  EXPECT_EQ(marked, std::vector<std::string>{"PRICE"});

  struct Move {
    int from, to;
  };
  // Positions are visual, and each move starts from the order the previous one left. Column 2
  // passes through places 1, 2, 5, 1, 2, 1, 1 and 1: it is moved itself, crossed from both sides,
  // and left alone by {1, 1}. MarkedColumn gives the visual place, which logicalIndex must turn
  // back into 2.
  const Move moves[] = {{0, 4}, {4, 0}, {2, 5}, {5, 1}, {3, 1}, {0, 5}, {1, 1}, {4, 2}};
  for (const Move& m : moves) {
    h->moveSection(m.from, m.to);
    EXPECT_EQ(h->logicalIndex(g.MarkedColumn()), 2) << m.from << "->" << m.to;
  }
  // Disabling also clears the mark already set, and the right click after it neither marks a title
  // nor fires the event.
  g.SetDepressDisabled(true);
  EXPECT_EQ(g.MarkedColumn(), -1);
  click(3, Qt::RightButton);
  EXPECT_EQ(g.MarkedColumn(), -1);
  EXPECT_EQ(marked.size(), 1u);
}

TEST_F(GridTest, CornerClicksFireTheirEvents) {
  ShownGrid shown(MakeNames(2));
  TTzGrid& g = shown.g;
  std::string seen;
  g.OnCornerLeftClick = [&](TTzGrid&) { seen += "L"; };
  g.OnCornerRightClick = [&](TTzGrid&) { seen += "R"; };
  auto* corner = g.findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  QTest::mouseClick(corner, Qt::LeftButton);
  QTest::mouseClick(corner, Qt::RightButton);
  // A left click with Shift held fires neither event, so the text ends at "LR".
  QTest::mouseClick(corner, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(seen, "LR");
}

TEST_F(GridTest, SavedColumnsSetTheColumns) {
  TestDataSet ds("T");
  ds.SetDbfFileName(MakeMixed());  // six fields
  ds.Open();
  struct Case {
    const char* label;
    std::vector<TTzColumn> before;
    std::vector<std::string> strings;
    std::size_t columns;
    std::function<void(const TTzGrid&)> check;
  };
  auto named = [](const char* n) {
    TTzColumn c;
    c.FieldName = n;
    return c;
  };
  const Case cases[] = {
      {"column then width", {}, {"cvColumn=2", "cvWidthStr=80"}, 3,
       [](const TTzGrid& g) {
         // Selecting column 2 in an empty list creates columns 0 to 2; a column without settings
         // keeps the width -1.
         EXPECT_EQ(g.Columns[2].Width, 80);
         EXPECT_EQ(g.columnWidth(2), 80);
         EXPECT_EQ(g.Columns[0].Width, -1);
       }},
      {"before the first column", {}, {"cvWidthStr=50", "cvTitleCaptionStr=x", " cvColumn=0 "}, 1,
       [](const TTzGrid& g) {
         // Settings ahead of the first cvColumn line have no column to go to and are dropped.
         // Blanks around a line are accepted.
         EXPECT_EQ(g.Columns[0].Width, -1);
         EXPECT_EQ(g.Columns[0].Title.Caption, "");
       }},
      {"font", {}, {"cvColumn=1", "cvFontStr=Arial,clRed,1802", "cvTitleFontStr=Courier,$FF0000,2313"}, 2,
       [](const TTzGrid& g) {
         // The last number packs two expected values: 1802 is 7 * 256 + 10, giving 10 and the
         // lowest three flags set, while 2313 is 9 * 256 + 9, giving 9 with the first and fourth
         // flags set.
         const tzds::TTzFontSpec f{"Arial", 0x0000FF, 10, true, true, true, false};
         EXPECT_EQ(g.Columns[1].Font, f);
         const tzds::TTzFontSpec t{"Courier", 0xFF0000, 9, true, false, false, true};
         EXPECT_EQ(g.Columns[1].Title.Font, t);
       }},
      {"alignments", {}, {"cvColumn=0", "cvAlignmentStr=taMiddle", "cvTitleAlignmentStr=taCenter", "1",
                          "cvAlignmentStr=taRightJustify"}, 2,
       [](const TTzGrid& g) {
         // taMiddle is not a known alignment and leaves the default in place. The bare "1" selects
         // column 1, just as cvColumn=1 would.
         EXPECT_EQ(g.Columns[0].Alignment, tzds::TAlignment::taLeftJustify);
         EXPECT_EQ(g.Columns[0].Title.Alignment, tzds::TAlignment::taCenter);
         EXPECT_EQ(g.Columns[1].Alignment, tzds::TAlignment::taRightJustify);
       }},
      {"read-only", {}, {"cvColumn=0", "cvReadOnlyStr=true", "cvColumn=1", "cvReadOnlyStr=yes"}, 2,
       [](const TTzGrid& g) {
         EXPECT_TRUE(g.Columns[0].ReadOnly);
         EXPECT_FALSE(g.Columns[1].ReadOnly);
       }},
      {"keys are case-sensitive", {}, {"cvcolumn=1", "cvColumn=0", "cvwidthstr=9", "CVWIDTHSTR=9"}, 1,
       [](const TTzGrid& g) { EXPECT_EQ(g.Columns[0].Width, -1); }},
      {"index beyond the fields", {}, {"cvColumn=6", "cvWidthStr=5", "cvColumn=99999999999", "-1"}, 0,
       nullptr},
      {"lone default column removed", {TTzColumn{}}, {"cvColumn=0", "cvFieldNameStr=BIG"}, 1,
       [](const TTzGrid& g) {
         // The nameless column present beforehand gives way to the saved one. The cell value below
         // is 2 to the power of 40, so it also shows that more than 32 bits survive.
         EXPECT_EQ(g.Columns[0].FieldName, "BIG");
         EXPECT_EQ(g.Model()->headerData(0, Qt::Horizontal).toString(), "BIG");
         EXPECT_EQ(g.Model()->data(g.Model()->index(0, 0)).toString(), "1099511627776");
       }},
      {"a named column stays", {named("OK")}, {"cvColumn=1", "cvFieldNameStr=NAME", "cvColorStr=clLime"}, 2,
       [](const TTzGrid& g) {
         // A column that already has a field name is kept, and the saved column 1 is added after
         // it.
         EXPECT_EQ(g.Columns[0].FieldName, "OK");
         EXPECT_EQ(g.Columns[1].Color, 0x00FF00);
         EXPECT_EQ(g.Model()->data(g.Model()->index(1, 1)).toString(), "Zweit");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TTzGrid g;
    g.SetDataSet(&ds);
    g.Columns = c.before;
    g.ReadSavedColumns(c.strings);
    ASSERT_EQ(g.Columns.size(), c.columns);
    // Six fields allow indexes 0 to 5, so the case with 6, 99999999999 and -1 creates no column,
    // and the model then shows all six fields.
    EXPECT_EQ(g.Model()->columnCount(), c.columns == 0 ? ds.FieldCount() : static_cast<int>(c.columns));
    if (c.check) c.check(g);
    EXPECT_TRUE(g.WriteSavedColumns().empty());
  }
}

}  // namespace
}  // namespace tz_test
