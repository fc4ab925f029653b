#include "cad/talvgraf.h"

#include <cmath>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "cad/readable_colour.h"
#include "tests/cad/graph_window_fixture.h"
#include "tests/cad/recording_canvas.h"

namespace {

using Records = std::vector<std::string>;

TEST_F(GraphWindowTest, RecordTexts) {
  win.line(0, 0, 36.9L, 32);
  win.SetColor(9);
  win.circle(1, 2, 0.5L);
  win.Solid(0, 0, 1, 0, 1, 1, 0, 1);
  win.SetTextStyle(3, 90, 2.5L, 1.25L);
  win.OutTextXY("a;b", 1, 2);
  win.SleepMs(250);
  win.SetLineWidth(3);
  win.Rectangle(0, 0, 2, 1);
  EXPECT_EQ(List(), (Records{"4;0;0;36.9;32", "8;9", "3;1;2;0.5", "7;0;0;1;0;1;1;0;1",
                             "9;2.5;1.25;3;90", "6;1;2;a;b", "13;250", "12;3", "4;0;0;2;0",
                             "4;2;0;2;1", "4;2;1;0;1", "4;0;1;0;0"}));
}

TEST_F(GraphWindowTest, HeaderOnTheVirtualScreen) {
  win.Header(-1, -1, 19, 16.5L);
  EXPECT_EQ(List(), (Records{"10;1;1;639;479;-1;-1;19;16.5", "11;0"}));
  EXPECT_EQ(SavedLimits, (TWorldWindow{-1, -1, 19, 16.5L}));
  EXPECT_EQ(GraphicsDefaults.KeepAspect, 1);
  // Screen aspect 640 x 480 over the world aspect of the unit window before.
  EXPECT_NEAR(static_cast<double>(GraphicsDefaults.AspectFactor), 640.0 / 480, 1e-15);
  win.Header(0, 0, 1, 1);
  EXPECT_NEAR(static_cast<double>(GraphicsDefaults.AspectFactor), (640.0 / 20) / (480 / 17.5),
              1e-12);
}

TEST_F(GraphWindowTest, RepeatedAndOutOfRangeRequestsRecordNothing) {
  win.SetColor(17);
  win.SetColor(9);
  win.SetColor(9);
  win.SetColor(16);  // a text colour only, but recorded
  win.SetColorAcad(31);
  win.SetLineStyle(2);
  win.SetLineStyle(2);
  win.SetLineStyleName("dotted");
  win.SetLineStyleName("DOTTED");
  win.SetLineWidth(1);  // 1 after creation
  EXPECT_EQ(List(), (Records{"8;9", "8;16", "8;9", "11;2", "11;0", "11;1"}));
  EXPECT_EQ(win.GetColor(), 9);
}

TEST_F(GraphWindowTest, WindowWithoutItsCreationHandlerStartsAtZero) {
  // The main window replaces the start values: colour, style and width 0, so first
  // requests for them record nothing until a replay sets style 99 and width 1.
  TestGraphWindow main_window;
  FormVariables.MainForm = &main_window;
  GraphDevice->SetColor(0);
  GraphDevice->SetLineStyle(0);
  main_window.SetLineWidth(0);
  EXPECT_TRUE(List().empty());
  GraphDevice->SetColor(9);
  EXPECT_EQ(List(), (Records{"8;9"}));
  RecordingCanvas c;
  main_window.Replay(c, nullptr);
  GraphDevice->SetLineStyle(0);
  main_window.SetLineWidth(1);
  main_window.SetLineWidth(0);
  EXPECT_EQ(List(), (Records{"8;9", "11;0", "12;0"}));
}

TEST_F(GraphWindowTest, LineStyleNames) {
  const struct {
    const char* name;
    int style;
  } cases[] = {{"PUNKT", 1},  {"CENTER", 2},   {"DASHDOT", 2}, {"STRICHPUNKT", 2}, {"DASHED", 3},
               {"HIDDEN", 3}, {"VERDECKT", 3}, {"Dashed", 0},  {"CONTINUOUS", 0}};
  for (const auto& c : cases) {
    win.SetLineStyle(7);
    win.SetLineStyleName(c.name);
    EXPECT_EQ(win.CurrentLineStyle, c.style) << c.name;
  }
}

TEST_F(GraphWindowTest, AcadColours) {
  const int expected[] = {0, 12, 14, 10, 11, 9, 13, 15, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int n = 0; n < 16; ++n) EXPECT_EQ(TGraphWindow::GetColorTurbo(n), expected[n]) << n;
  EXPECT_EQ(TGraphWindow::GetColorTurbo(16), 12);  // (16 and 15) + 1 = 1
  EXPECT_EQ(TGraphWindow::GetColorTurbo(31), 9);   // 16
  EXPECT_EQ(TGraphWindow::GetColorTurbo(255), 9);
  EXPECT_EQ(TGraphWindow::GetColorTurbo(7), 15);
}

TEST_F(GraphWindowTest, ShortArcsBecomeLines) {
  win.Arc(0, 0, 0, 3.9L, 10);
  win.Arc(0, 0, 0, 360, 10);
  win.Arc(0, 0, 358, 3, 10);  // 5 degrees across zero
  win.Arc(0, 0, 0, 90, 10);
  ASSERT_EQ(List().size(), 4u);
  EXPECT_EQ(List()[0].substr(0, 2), "4;");
  EXPECT_EQ(List()[1].substr(0, 10), "4;10;0;10;");  // zero length up to sin(2 pi)
  EXPECT_EQ(List()[2].substr(0, 2), "5;");
  EXPECT_EQ(List()[3].substr(0, 2), "5;");
  const auto r = ParseDisplayRecord(List()[3]);
  const long double want[8] = {-10, -10, 10, 10, 10, 0, 0, 10};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(static_cast<double>(r.v[i]), static_cast<double>(want[i]), 1e-6);
}

TEST_F(GraphWindowTest, DirectionAndExtents) {
  const struct {
    long double a;
    int d;
  } cases[] = {{45, 0}, {46, 1}, {135, 0}, {200, 0}, {226, 1}, {315, 0}, {-90, 1}, {-45, 0}};
  for (const auto& c : cases) EXPECT_EQ(TGraphWindow::GetDirection(c.a), c.d);
  win.SetWindow(0, 0, 0, 0, 1, 1, 10, 20, 30, 60);
  EXPECT_EQ(win.EinX(0.5L), 10);
  EXPECT_EQ(win.EinY(0.25L), 10);
}

TEST_F(GraphWindowTest, ScreenMappingRoundsHalvesToEven) {
  PixelWindow();
  EXPECT_EQ(Viewport, (TViewport{0, 0, 640, 480}));
  EXPECT_EQ(TGraphWindow::ScreenPoint(10.5L, 20), (GraphPoint{10, 460}));
  EXPECT_EQ(TGraphWindow::ScreenPoint(11.5L, 0.5L), (GraphPoint{12, 480}));
  EXPECT_EQ(TGraphWindow::ScreenLength(2.5L), 2);
}

// The replay maps most points in doubles and knows that mapping's error: every line still
// lands on exactly the pixels of the screen mapping in long double, at half pixels, next to
// them in the eighth digit, in zoomed, odd and tiny windows, far off the screen and at reals
// that are no number.
TEST_F(GraphWindowTest, ReplayMapsLinesExactlyAsTheScreenMapping) {
  const struct {
    long double xmin, ymin, xmax, ymax;
  } windows[] = {{0, 0, 640, 480},        {-0.3L, 0.001L, 7.7L, 6}, {0, 0, 3, 7},
                 {-1e6L, -5e5L, 1e6L, 1e6L}, {100, 200, 100.0001L, 200.0001L},
                 {0, 0, 1e-40L, 1e-40L}};  // reals below the floats' normal range
  const long double far[] = {1e20L, -3e9L, 2.5e9L};
  const long double odd[] = {NAN, INFINITY, -INFINITY, 1e-300L, -0.0L};
  std::mt19937_64 rng(62);
  for (const auto& w : windows) {
    for (int zoomed = 0; zoomed < 2; ++zoomed) {
      for (int extra = 0; extra < 3; ++extra) {
        SCOPED_TRACE(std::to_string(static_cast<double>(w.xmax)) + " zoomed " +
                     std::to_string(zoomed) + " extra " + std::to_string(extra));
        DisplayList->clear();
        win.SetWindow(0, 0, 0, 0, 1, 1, w.xmin, w.ymin, w.xmax, w.ymax);
        if (zoomed) win.SetScale(100, 50, 420, 290);
        // World coordinates of half pixels (exact ones where the scale is a third or a
        // seventh), and the reals next to them in the record's digits.
        std::vector<long double> xs, ys;
        for (int k = -3; k < 700; k += 7) {
          const long double x = GraphicsDefaults.ZoomWindow.XMin + (k + 0.5L) / ScaleX;
          const long double y = GraphicsDefaults.ZoomWindow.YMin + (k + 0.5L) / ScaleY;
          for (long double f : {1.0L, 1 + 1e-8L, 1 - 1e-8L, 1 + 3e-7L}) {
            xs.push_back(x * f);
            ys.push_back(y * f);
          }
        }
        std::uniform_real_distribution<double> any(-1000, 1000);
        for (int i = 0; i < 200; ++i) {
          xs.push_back(any(rng));
          ys.push_back(any(rng));
        }
        if (extra == 1) xs.insert(xs.end(), std::begin(far), std::end(far));
        if (extra == 2) ys.insert(ys.end(), std::begin(odd), std::end(odd));
        const std::size_t n = std::max(xs.size(), ys.size());
        for (std::size_t i = 0; i + 1 < n; ++i)
          win.line(xs[i % xs.size()], ys[i % ys.size()], xs[(i + 1) % xs.size()],
                   ys[(n - i) % ys.size()]);
        RecordingCanvas c;
        win.Replay(c, nullptr);
        Records want;
        for (std::size_t i = 0; i < List().size(); ++i) {
          const DisplayItem& item = List().Item(i);
          if (item.code != dlLine) continue;
          const long double* v = List().Reals(item);
          const GraphPoint a = TGraphWindow::ScreenPoint(v[0], v[1]);
          const GraphPoint b = TGraphWindow::ScreenPoint(v[2], v[3]);
          want.push_back("line " + std::to_string(a.x) + "," + std::to_string(a.y) + "-" +
                         std::to_string(b.x) + "," + std::to_string(b.y));
        }
        ASSERT_EQ(want.size(), n - 1);
        EXPECT_EQ(c.Of("line"), want);
      }
    }
  }
}

TEST_F(GraphWindowTest, KeepAspectAnchorsLowerLeft) {
  // World 2:1 on a 4:3 screen: x sets the scale, the picture sits at the bottom.
  win.SetWindow(1, 0, 0, 0, 1, 1, 0, 0, 100, 50);
  EXPECT_EQ(TGraphWindow::ScreenPoint(0, 0), (GraphPoint{0, 480}));
  EXPECT_EQ(TGraphWindow::ScreenPoint(100, 50), (GraphPoint{640, 160}));
  // A wider virtual screen: y sets the scale, 4.8 pixels per unit on both axes.
  BlockConfig.ResolutionHorizontal = 800;
  win.SetWindow(1, 0, 0, 0, 1, 1, 0, 0, 100, 100);
  EXPECT_EQ(TGraphWindow::ScreenPoint(100, 100), (GraphPoint{480, 0}));
  // Without keep-aspect each axis fills the viewport.
  win.SetWindow(0, 0, 0, 0, 1, 1, 0, 0, 100, 100);
  EXPECT_EQ(TGraphWindow::ScreenPoint(100, 100), (GraphPoint{800, 0}));
}

TEST_F(GraphWindowTest, CirclesStayRoundOnEveryScreen) {
  // The picture is drawn 1:1 onto square pixels whatever the virtual screen's shape.
  const struct {
    std::uint16_t w, h;
  } screens[] = {{1920, 1080}, {1280, 1024}, {640, 480}, {1014, 708}, {480, 640}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    BlockConfig.ResolutionHorizontal = s.w;
    BlockConfig.ResolutionVertical = s.h;
    DisplayList->clear();
    win.Header(-150, -100, 150, 100);
    win.circle(0, 0, 80);
    RecordingCanvas c(s.w, s.h);
    win.Replay(c, nullptr);
    const auto e = c.Of("ellipse");
    ASSERT_EQ(e.size(), 1u);
    int x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(e[0].c_str(), "ellipse %d,%d %d,%d", &x1, &y1, &x2, &y2), 4);
    EXPECT_NEAR(std::abs(x2 - x1), std::abs(y2 - y1), 1);
    EXPECT_GT(std::abs(y2 - y1), 0);
  }
}

TEST_F(GraphWindowTest, PrintedCirclesKeepTheirShapeFromEveryScreen) {
  // The sheet's print settings (portrait A4, x scale 1.9) print it true to shape from a 4:3
  // screen; from any other the page shows the same shape, and no more than fits.
  PrintDefaults.PrintScaleX = 1.9;
  PrintDefaults.PrintScaleY = 1.0;
  const struct {
    std::uint16_t w, h;
  } screens[] = {{640, 480}, {1920, 1080}, {1280, 1024}, {1014, 708}, {480, 640}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    BlockConfig.ResolutionHorizontal = s.w;
    BlockConfig.ResolutionVertical = s.h;
    DisplayList->clear();
    win.Header(-150, -100, 150, 100);
    win.circle(0, 0, 80);
    RecordingCanvas screen(s.w, s.h), page(2100, 2970);
    PrintToPrinter = 1;
    win.Replay(screen, &page);
    PrintToPrinter = 0;
    const auto e = page.Of("ellipse");
    ASSERT_EQ(e.size(), 1u);
    int x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(e[0].c_str(), "ellipse %d,%d %d,%d", &x1, &y1, &x2, &y2), 4);
    EXPECT_NEAR(double(std::abs(x2 - x1)) / std::abs(y2 - y1), 1.0, 0.015);
    // The whole virtual screen lands within the page at scales 1.
    PrintDefaults.PrintScaleX = PrintDefaults.PrintScaleY = 1;
    const GraphPoint corner = TGraphWindow::PrinterPoint(150, -100, 2100, 2970);
    EXPECT_LE(corner.x, 2100);
    EXPECT_LE(corner.y, 2970);
    PrintDefaults.PrintScaleX = 1.9;
    PrintDefaults.PrintScaleY = 1.0;
  }
}

// A sheet prints at one size and place on the paper whatever screen it was shown on: an A4
// sheet (297 x 210 mm) at scale 1 spans the width of a landscape page from its top left
// corner; a zoomed view prints its zoom rectangle, enlarged as on the screen.
TEST_F(GraphWindowTest, PrintedSheetIsTheSameFromEveryScreen) {
  const struct {
    std::uint16_t w, h;
  } screens[] = {{1014, 708}, {1270, 964}, {1910, 1020}, {630, 420}};
  // The 4:3 box around the sheet (297 x 222.75) spans the page: 2100 * 210 / 222.75 = 1980.
  const char* const diagonal[] = {"line 0,1980-2970,0", "line 0,1980-5940,-1980"};
  for (const int zoomed : {0, 1}) {
    std::string circle;
    for (const auto& s : screens) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (zoomed ? " zoomed" : ""));
      BlockConfig.ResolutionHorizontal = s.w;
      BlockConfig.ResolutionVertical = s.h;
      DisplayList->clear();
      win.Header(0, 0, 297, 210);
      // The rubber band around the sheet's lower left quarter.
      const TViewport v = Viewport;
      if (zoomed)
        win.SetScale(v.left, v.top, v.left + (v.right - v.left) / 2, v.top + (v.bottom - v.top) / 2);
      win.line(0, 0, 297, 210);
      win.circle(148.5, 105, 50);
      RecordingCanvas screen(s.w, s.h), page(2970, 2100);
      PrintToPrinter = 1;
      win.Replay(screen, &page);
      PrintToPrinter = 0;
      const auto lines = page.Of("line");
      const auto ellipses = page.Of("ellipse");
      ASSERT_EQ(lines.size(), 1u);
      ASSERT_EQ(ellipses.size(), 1u);
      int x1, y1, x2, y2;
      ASSERT_EQ(std::sscanf(lines[0].c_str(), "line %d,%d-%d,%d", &x1, &y1, &x2, &y2), 4);
      int ex[4], ey[4];
      ASSERT_EQ(std::sscanf(diagonal[zoomed], "line %d,%d-%d,%d", &ex[0], &ey[0], &ex[1], &ey[1]), 4);
      // Within what a pixel of the zoom rectangle on the screen changes.
      const int slack = zoomed ? 12 : 1;
      EXPECT_NEAR(x1, ex[0], slack);
      EXPECT_NEAR(y1, ey[0], slack);
      EXPECT_NEAR(x2, ex[1], slack);
      EXPECT_NEAR(y2, ey[1], slack);
      if (!zoomed) {
        if (circle.empty()) circle = ellipses[0];
        EXPECT_EQ(ellipses[0], circle);
      }
    }
  }
}

TEST_F(GraphWindowTest, PrinterMapping) {
  PixelWindow();
  PrintDefaults.PrintOriginX = 10;
  PrintDefaults.PrintOriginY = 20;  // also in 1/210 of the page width
  PrintDefaults.PrintScaleX = 0.5;
  PrintDefaults.PrintScaleY = 0.5;
  // 2100*10/210 + 2100*64*0.5/640; 2100*20/210 + Round(2970*432*0.5/480 = 1336.5).
  EXPECT_EQ(TGraphWindow::PrinterPoint(64, 48, 2100, 2970), (GraphPoint{205, 1536}));
  EXPECT_EQ(TGraphWindow::PrinterLength(10, 2100), 16);
}

TEST_F(GraphWindowTest, ReplayDrawsEachKindInDevicePixels) {
  PixelWindow();
  win.SetColor(9);
  win.line(10, 20, 30, 40);
  win.circle(100, 100, 10);
  win.Arc(200, 200, 0, 90, 50);
  win.Solid(0, 0, 10, 0, 10, 10, 0, 10);
  win.SetLineStyle(3);
  win.SetLineWidth(2);
  win.OutTextXY("Rad", 100, 100);
  RecordingCanvas c;
  win.Replay(c, nullptr);
  EXPECT_EQ(c.Of("line"), (Records{"line 10,460-30,440"}));
  EXPECT_EQ(c.Of("ellipse"), (Records{"ellipse 90,390 110,370"}));
  EXPECT_EQ(c.Of("arc"), (Records{"arc 150,330 250,230 250,280 200,230"}));
  EXPECT_EQ(c.Of("polygon"), (Records{"polygon 0,480 10,480 10,470 0,470"}));
  EXPECT_EQ(c.Of("style"), (Records{"style 3"}));
  EXPECT_EQ(c.Of("width"), (Records{"width 1", "width 2"}));
  // Blue as it reads on the black ground.
  EXPECT_EQ(c.Of("pen"), (Records{"pen 94 94 255"}));
  // Default height 3.5: size max(8, 2); top-left 0.8 x 20 above the base line.
  EXPECT_EQ(c.Of("setfont"), (Records{"setfont gothic l 8"}));
  EXPECT_EQ(c.Of("text"), (Records{"text 100,364 Rad"}));
  EXPECT_EQ(win.CurrentLineStyle, 99);
  EXPECT_EQ(win.CurrentLineWidth, 1);
  EXPECT_EQ(win.busy, 0);
}

TEST_F(GraphWindowTest, TextSizeFollowsTheTextStyle) {
  PixelWindow();
  GraphicsDefaults.TextHeightFactor = 1.25L;
  win.SetTextStyle(0, 0, 10, 1);  // 10 x 1.6 x 1.25 = 20; 0.68 x 20 = 13.6
  win.OutTextXY("x", 0, 0);
  RecordingCanvas c;
  c.text_height = 15;  // Round(12) above
  win.Replay(c, nullptr);
  EXPECT_EQ(c.Of("setfont"), (Records{"setfont gothic l 14"}));
  EXPECT_EQ(c.Of("text"), (Records{"text 0,468 x"}));
}

TEST_F(GraphWindowTest, TextsKeepTheWidthOfTheirStyle) {
  // Squeeze = width / height of the style x the wanted font size over the one drawn, never
  // above 1 (at most as wide as the font).
  const struct {
    long double height, width;
    const char* squeeze;  // in hundredths, "" for none
  } cases[] = {
      {10, 2.5L, "squeeze 25"},  // 0.25 x 10.88 / 11
      {10, 10, "squeeze 99"},    // the font's own proportions, 10.88 / 11
      {10, 20, ""},              // wider than the font: kept as the font is
      {10, 0, "squeeze 99"},     // no width: the font's proportions
      {1, 1, "squeeze 14"},      // the smallest font, 8, as wide as the text: 1.088 / 8
  };
  PixelWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.height) * 100 + static_cast<double>(c.width));
    DisplayList->resize(1);  // the window record
    win.SetTextStyle(2, 0, c.height, c.width);
    win.OutTextXY("Zahnrad", 10, 10);
    RecordingCanvas rc;
    win.Replay(rc, nullptr);
    EXPECT_EQ(rc.Of("squeeze"), std::string(c.squeeze).empty() ? Records{} : Records{c.squeeze});
  }

  // On the page the sizes scale like the picture: 2100 x 10.88 / 640 = 35.7, font 36.
  DisplayList->resize(1);
  win.SetTextStyle(2, 0, 10, 2.5L);
  win.OutTextXY("Zahnrad", 10, 10);
  PrintToPrinter = 1;
  RecordingCanvas screen, page(2100, 2970);
  win.Replay(screen, &page);
  PrintToPrinter = 0;
  EXPECT_EQ(page.Of("setfont"), (Records{"setfont gothic l 36"}));
  EXPECT_EQ(page.Of("squeeze"), (Records{"squeeze 25"}));
  EXPECT_TRUE(screen.Of("squeeze").empty());
}

TEST_F(GraphWindowTest, ColoursOnScreenAndPrinter) {
  PixelWindow();
  win.SetColor(9);
  win.OutTextXY("T", 0, 0);
  win.SetColor(0);
  win.SetColor(16);
  win.Solid(0, 0, 1, 0, 1, 1, 0, 1);
  GraphicsDefaults.BackgroundColour = 0x00302010;  // 0x00BBGGRR
  PrintToPrinter = 1;
  // On this dark ground blue and black are drawn lighter, in shades that read there.
  const Records screen_colour = {"pen 117 117 255",
                                 "brush 117 117 255",
                                 "font 117 117 255",
                                 "pen 16 32 48",
                                 "brush 16 32 48",
                                 "font 16 32 48",
                                 "polygon 0,480 1,480 1,479 0,479"};
  const Records background = {"pen 16 32 48", "brush 16 32 48", "font 16 32 48"};
  auto page = [&](Records colour9, const char* text_font, bool black_solid) {
    // The thinnest line a quarter millimetre wide on the page: a pixel at 96 dpi.
    Records r = {"width 1"};
    r.insert(r.end(), colour9.begin(), colour9.end());
    // The smallest font, as narrow as the default height 3.5 wants: 0.68 x 3.5 x 1500 / 640.
    r.insert(r.end(), {"setfont gothic l 8", text_font, "text 0,1484 T", "squeeze 70"});
    r.insert(r.end(), background.begin(), background.end());
    if (black_solid) r.push_back("brush 0 0 0");
    r.push_back("polygon 0,1500 2,1500 2,1497 0,1497");
    return r;
  };
  const Records blue = {"pen 0 0 255", "brush 0 0 255", "font 0 0 255"};
  const Records mono = {"pen 0 0 0", "font 0 0 0", "brush 16 32 48"};
  Records mono_screen = {"pen 134 134 134", "font 134 134 134", "brush 16 32 48"};
  mono_screen.insert(mono_screen.end(), background.begin(), background.end());
  mono_screen.insert(mono_screen.end(), {"brush 134 134 134", "polygon 0,480 1,480 1,479 0,479"});
  const struct {
    int colour_graphics, print_mode;
    Records window, printer;
  } cases[] = {
      // Colour screen, mono printer: the text on the page only, in black.
      {1, 1, screen_colour, page(mono, "font 0 0 0", false)},
      // Colour printer.
      {1, 2, screen_colour, page(blue, "font 0 0 255", false)},
      // Mono screen: black pen and font, background brush, black solids and texts (on the
      // dark ground in the grey that reads there; on paper black).
      {0, 2, mono_screen, page(blue, "font 0 0 0", true)},
  };
  for (const auto& k : cases) {
    BlockConfig.ColourGraphics = k.colour_graphics;
    BlockConfig.WindowsPrintMode = k.print_mode;
    RecordingCanvas screen, page(1500, 1500);
    win.Replay(screen, &page);
    EXPECT_EQ(screen.calls, k.window) << k.colour_graphics << k.print_mode;
    EXPECT_EQ(page.calls, k.printer) << k.colour_graphics << k.print_mode;
  }
  PrintToPrinter = 0;
}

TEST_F(GraphWindowTest, PrintBorderAndPrinterPenWidth) {
  // On paper a step of a layer's width is a quarter millimetre, whatever the screen, the
  // window, the view or the print scale (never the printer's finest dot either, which
  // shows a line type's pattern as a solid line).
  PixelWindow();
  win.SetLineWidth(3);
  win.SleepMs(5000);
  PrintDefaults.PrintBorder = 1;
  PrintToPrinter = 1;
  const GraphRgb border = ReadableOn(GraphicsPalette[11], kWhitePaper);
  const std::string pen = "pen " + std::to_string(border.r) + " " + std::to_string(border.g) +
                          " " + std::to_string(border.b);
  RecordingCanvas screen, page(640, 480);
  page.pixels_per_mm = 4;
  win.Replay(screen, &page);
  EXPECT_EQ(page.calls, (Records{"width 1", pen, "line 0,480-0,0", "line 0,0-640,0",
                                 "line 640,0-640,480", "line 640,480-0,480", "width 3"}));
  EXPECT_EQ(screen.calls, (Records{"width 3"}));
  PrintDefaults.PrintBorder = 0;
  const struct {
    std::uint16_t res_x, res_y;   // the screen
    long double world_width;      // of the window the picture was drawn in
    long double zoom;             // of the view, about the lower left
    std::int32_t page_width;      // in printer pixels
    long double scale_x;          // of the print settings
    long double pixels_per_mm;    // of the printer
    Records widths;
  } cases[] = {{640, 480, 640, 1, 1280, 1, 24, {"width 6", "width 18"}},
               {1014, 708, 640, 1, 1280, 1, 24, {"width 6", "width 18"}},
               {1910, 1020, 640, 1, 1280, 1, 24, {"width 6", "width 18"}},
               {1910, 1020, 297, 1, 6400, 1, 24, {"width 6", "width 18"}},
               {1014, 708, 297, 2, 6400, 0.5L, 24, {"width 6", "width 18"}},
               {1014, 708, 297, 1, 320, 1, 8, {"width 2", "width 6"}},
               {1014, 708, 297, 1, 320, 1, 1, {"width 1", "width 1"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.res_x << "x" << c.res_y << " world " << double(c.world_width)
                                    << " zoom " << double(c.zoom) << " page " << c.page_width
                                    << " scale " << double(c.scale_x) << " " << double(c.pixels_per_mm));
    this->screen.Close();
    this->screen.Open(&win, c.res_x, c.res_y);
    win.SetWindow(0, 0, 0, 0, 1, 1, 0, 0, c.world_width, c.world_width * 3 / 4);
    win.SetLineWidth(3);
    const TViewport v = Viewport;
    win.SetScale(v.left, v.top, v.left + static_cast<std::int32_t>((v.right - v.left) / c.zoom),
                 v.top + static_cast<std::int32_t>((v.bottom - v.top) / c.zoom));
    PrintDefaults.PrintScaleX = c.scale_x;
    PrintToPrinter = 1;
    RecordingCanvas s2, p2(c.page_width, 480);
    p2.pixels_per_mm = c.pixels_per_mm;
    win.Replay(s2, &p2);
    EXPECT_EQ(p2.Of("width"), c.widths);
  }
  PrintToPrinter = 0;
}

TEST_F(GraphWindowTest, LightColoursAreDrawnDarkOnWhite) {
  PixelWindow();
  BlockConfig.ColourGraphics = 1;
  BlockConfig.WindowsPrintMode = 2;
  const auto rgb = [](const std::string& rec) {
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(std::sscanf(rec.c_str(), "%*s %d %d %d", &r, &g, &b), 3) << rec;
    return GraphRgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                    static_cast<std::uint8_t>(b)};
  };
  const std::int32_t white = 0xFFFFFF, black = 0, light_grey = 0xE0E0E0;
  const struct {
    std::int32_t colour;
    std::int32_t background;
    bool darker;  // on the screen
  } cases[] = {
      {14, white, true},  {15, white, true},  {7, white, true},   {8, white, true},
      {14, light_grey, true}, {1, white, false}, {9, white, false}, {12, white, false},
      {14, black, false}, {15, black, false}, {7, black, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("colour " + std::to_string(c.colour) + " on " + std::to_string(c.background));
    GraphicsDefaults.BackgroundColour = c.background;
    DisplayList->clear();
    win.FormCreate();
    win.SetColor(c.colour);
    win.OutTextXY("T", 10, 10);
    PrintToPrinter = 1;
    RecordingCanvas screen, page(640, 480);
    win.Replay(screen, &page);
    PrintToPrinter = 0;
    const GraphRgb palette = GraphicsPalette[c.colour];
    const GraphRgb ground = RgbOfColourValue(c.background);
    const auto screen_pen = screen.Of("pen"), page_pen = page.Of("pen"), page_font = page.Of("font");
    ASSERT_EQ(screen_pen.size(), 1u);
    ASSERT_FALSE(page_pen.empty());
    ASSERT_FALSE(page_font.empty());
    const GraphRgb on_screen = rgb(screen_pen[0]);
    if (c.darker) {
      EXPECT_GE(ContrastRatio(on_screen, ground), 4.5);
      // The hue stays: the channels keep their proportions.
      EXPECT_NEAR(double(on_screen.r) * palette.g, double(on_screen.g) * palette.r, 255.0 * 2);
      EXPECT_NEAR(double(on_screen.g) * palette.b, double(on_screen.b) * palette.g, 255.0 * 2);
    } else {
      EXPECT_EQ(on_screen, palette);
    }
    // Paper is white, whatever the screen's background: pen and texts read there too.
    for (const std::string& rec : {page_pen.back(), page_font.back()}) {
      if (ContrastRatio(palette, kWhitePaper) < 3)
        EXPECT_GE(ContrastRatio(rgb(rec), kWhitePaper), 4.5) << rec;
      else
        EXPECT_EQ(rgb(rec), palette) << rec;
    }
  }
}

// On a dark ground every pen and text reads: what is drawn before the first colour (with
// the canvas's black pen), the dark colours of the palette, and a monochrome screen's black
// pen, texts and solids.
TEST_F(GraphWindowTest, EverythingDrawnOnADarkGroundReads) {
  PixelWindow();
  win.line(0, 0, 10, 0);
  win.OutTextXY("T", 0, 0);
  for (const int colour : {1, 5, 6, 9}) {
    win.SetColor(colour);
    win.line(0, 0, 10, 10);
    win.OutTextXY("T", 0, 0);
  }
  win.Solid(0, 0, 1, 0, 1, 1, 0, 1);
  const auto rgb = [](const std::string& rec) {
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(std::sscanf(rec.c_str(), "%*s %d %d %d", &r, &g, &b), 3) << rec;
    return GraphRgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                    static_cast<std::uint8_t>(b)};
  };
  for (const std::int32_t background : {0x000000, 0x00302010}) {
    GraphicsDefaults.BackgroundColour = background;
    const GraphRgb ground = RgbOfColourValue(background);
    for (const std::uint8_t colour_graphics : {1, 0}) {
      SCOPED_TRACE("ground " + std::to_string(background) + ", colour graphics " +
                   std::to_string(colour_graphics));
      BlockConfig.ColourGraphics = colour_graphics;
      RecordingCanvas screen;
      win.Replay(screen, nullptr);
      // Each line, text and solid with the pen, font or brush set last before it.
      std::string pen, font, brush;
      int drawn = 0;
      for (const std::string& call : screen.calls) {
        const std::string kind = call.substr(0, call.find(' '));
        if (kind == "pen") pen = call;
        if (kind == "font") font = call;
        if (kind == "brush") brush = call;
        const std::string* with = kind == "line"      ? &pen
                                  : kind == "text"    ? &font
                                  : kind == "polygon" ? &brush
                                                      : nullptr;
        if (!with) continue;
        ++drawn;
        ASSERT_FALSE(with->empty()) << call << " drawn in the canvas's black";
        EXPECT_GE(ContrastRatio(rgb(*with), ground), 4.5) << call << " in " << *with;
      }
      EXPECT_EQ(drawn, 5 + 5 + 1);
    }
  }
}

// The colour a picture's list remembers goes with the list: the next picture records its
// own first colour, whatever the one before ended with.
TEST_F(GraphWindowTest, ClearingForgetsTheColourOfThePicture) {
  win.SetColor(12);
  win.line(0, 0, 1, 1);
  win.Clear();
  win.SetColor(12);
  win.line(0, 0, 1, 1);
  EXPECT_EQ(List(), (Records{"8;12", "4;0;0;1;1"}));
  EXPECT_EQ(win.GetColor(), 12);
}

// A large picture alternating a user's layer colour with the others: replayed again, it
// finds every colour it shows already worked out, on the screen and on paper.
TEST_F(GraphWindowTest, AlternatingColoursAreWorkedOutOnce) {
  PixelWindow();
  for (int i = 0; i < 200; ++i) {
    for (const int colour : {5, 14, 6, 8, 1, 9}) {
      win.SetColor(colour);
      win.line(0, i, 10, i);
    }
  }
  BlockConfig.ColourGraphics = 1;
  BlockConfig.WindowsPrintMode = 2;
  for (const std::int32_t background : {0xFFFFFF, 0x000000}) {
    SCOPED_TRACE(background);
    GraphicsDefaults.BackgroundColour = background;
    PrintToPrinter = 1;
    RecordingCanvas first_screen, first_page;
    win.Replay(first_screen, &first_page);
    const std::uint64_t known = ReadablePairsWorkedOut();
    RecordingCanvas screen, page;
    win.Replay(screen, &page);
    PrintToPrinter = 0;
    EXPECT_EQ(ReadablePairsWorkedOut(), known);
    EXPECT_EQ(screen.calls, first_screen.calls);
    EXPECT_EQ(page.calls, first_page.calls);
  }
}

TEST_F(GraphWindowTest, DegenerateWindowEndsTheReplay) {
  PixelWindow();
  win.line(0, 0, 10, 10);
  win.SetWindow(0, 0, 0, 0, 1, 1, 5, 0, 5, 10);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // The zoom and scales stay those of the window before.
  EXPECT_EQ(TGraphWindow::ScreenPoint(10, 10), (GraphPoint{10, 470}));
  win.line(1, 1, 2, 2);
  RunFlags.AbortFlag = 0;
  RecordingCanvas c;
  win.Replay(c, nullptr);
  EXPECT_EQ(c.Of("line"), (Records{"line 0,480-10,470"}));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(win.busy, 0);
  EXPECT_EQ(WorldWindow, (TWorldWindow{5, 0, 5, 10}));
}

TEST_F(GraphWindowTest, ExtremeWindowRecordsStayDefined) {
  DisplayList->assign({"10;-2147483648;0;2147483647;480;-1E30;0;1E30;1", "4;0;0;1;1",
                       "10;0;0;640;480;0;0;1E-30;1E-30", "3;0;0;1E30", "9;1E30;1;0;0", "6;1;1;T",
                       "12;-2147483648"});
  RecordingCanvas c;
  win.Replay(c, nullptr);
  EXPECT_EQ(c.Of("line").size(), 1u);
  EXPECT_EQ(c.Of("text").size(), 1u);
  EXPECT_EQ(win.busy, 0);
}

TEST_F(GraphWindowTest, DegenerateCurrentWindowKeepsTheAspectFactor) {
  GraphicsDefaults.AspectFactor = 1.7L;
  win.SetWindow(0, 0, 0, 0, 1, 1, 3, 3, 3, 4);
  win.Header(0, 0, 10, 10);
  EXPECT_EQ(GraphicsDefaults.AspectFactor, 1.7L);
  EXPECT_EQ(WorldWindow, (TWorldWindow{0, 0, 10, 10}));
}

TEST_F(GraphWindowTest, WindowRecordsKeepTheZoom) {
  PixelWindow();
  win.SetScale(0, 0, 320, 240);  // the lower-left quarter, doubled
  win.line(10, 10, 20, 10);
  win.SetWindow(0, 0, 0, 0, 1, 1, 0, 0, 64, 48);
  win.line(1, 1, 2, 1);
  win.SetScale(0, 0, 320, 240);
  RecordingCanvas c;
  win.Replay(c, nullptr);
  EXPECT_EQ(c.Of("line"), (Records{"line 20,460-40,460", "line 20,460-40,460"}));
}

TEST_F(GraphWindowTest, EmptyListOnlyTurnsTheCursor) {
  RecordingCanvas c;
  win.Replay(c, nullptr);
  EXPECT_EQ(c.calls, (Records{"width 1"}));
  EXPECT_EQ(win.busy, 0);
}

TEST_F(GraphWindowTest, SteppedReplayStopsAtColourZero) {
  PixelWindow();
  for (int i = 0; i < 3; ++i) {
    win.SetColor(0);
    win.line(0, 0, 1, 1);
    win.SetColor(1);
  }
  RecordingCanvas c;
  win.Replay(c, nullptr);
  EXPECT_EQ(win.step_stops, 0);  // stepping off: no stop at all
  win.StepMode = 1;
  win.Replay(c, nullptr);
  EXPECT_EQ(win.step_stops, 3);  // "+" at every stop
  EXPECT_EQ(win.StepMode, 1);
  win.step_stops = 0;
  win.end_at_stop = 2;  // "++" at the second stop runs through, also later replays
  win.Replay(c, nullptr);
  EXPECT_EQ(win.step_stops, 2);
  EXPECT_EQ(win.StepMode, 0);
  win.Replay(c, nullptr);
  EXPECT_EQ(win.step_stops, 2);
}

TEST_F(GraphWindowTest, KeysPanAndZoom) {
  PixelWindow();
  struct Rect {
    int x1, y1, x2, y2;
    bool operator==(const Rect&) const = default;
  };
  auto zoom = [] {
    const auto& g = GraphicsDefaults;
    return Rect{g.ZoomX1, g.ZoomY1, g.ZoomX2, g.ZoomY2};
  };
  const struct {
    GraphKey key;
    Rect after;
  } steps[] = {
      {GraphKey::Other, {0, 0, 640, 480}},  // nothing kept yet
      {GraphKey::KeypadPlus, {54, 40, 586, 440}},
      {GraphKey::Esc, {0, 0, 640, 480}},
      {GraphKey::Up, {0, -48, 640, 432}},
      {GraphKey::Other, {0, -96, 640, 384}},  // repeats the pan
      {GraphKey::F5, {0, 0, 640, 480}},
      {GraphKey::Down, {0, 48, 640, 528}},
      {GraphKey::Esc, {0, 0, 640, 480}},
      {GraphKey::Left, {64, 0, 704, 480}},
      {GraphKey::Right, {0, 0, 640, 480}},
      {GraphKey::PageUp, {0, -240, 640, 240}},
      {GraphKey::PageDown, {0, 0, 640, 480}},
      {GraphKey::KeypadMinus, {-64, -48, 704, 528}},
  };
  for (const auto& s : steps) {
    win.processKey(s.key);
    EXPECT_EQ(zoom(), s.after) << static_cast<int>(s.key);
  }
  EXPECT_EQ(BlockConfig.GraphKeyCode1, '-');
  EXPECT_GT(win.repaints, 0);
}

TEST_F(GraphWindowTest, ZoomOutStopsAtTheIntegerRange) {
  PixelWindow();
  GraphicsDefaults.ZoomFactor = 10;
  for (int i = 0; i < 20; ++i) win.processKey(GraphKey::KeypadMinus);
  const auto& g = GraphicsDefaults;
  const std::int32_t x1 = g.ZoomX1, x2 = g.ZoomX2;
  EXPECT_LT(x1, -100000000);
  win.processKey(GraphKey::KeypadMinus);
  EXPECT_EQ(g.ZoomX1, x1);
  EXPECT_EQ(g.ZoomX2, x2);
  // Panning at the edge does nothing either, and mapping stays defined.
  for (int i = 0; i < 40; ++i) win.processKey(GraphKey::PageDown);
  RecordingCanvas c;
  win.line(0, 0, 640, 480);
  win.Replay(c, nullptr);
  EXPECT_EQ(c.Of("line").size(), 1u);
}

TEST_F(GraphWindowTest, RubberBandZoomsEitherWay) {
  PixelWindow();
  const struct {
    GraphPoint from, to;
  } drags[] = {{{100, 100}, {300, 200}}, {{300, 200}, {100, 100}}, {{100, 200}, {300, 100}}};
  for (const auto& d : drags) {
    win.ReSetWindow();
    PixelWindow();
    win.FormMouseDown(GraphMouseButton::Left, d.from.x, d.from.y);
    win.FormMouseMove(150, 150);
    win.FormMouseUp(GraphMouseButton::Left, d.to.x, d.to.y);
    const auto& g = GraphicsDefaults;
    EXPECT_EQ(g.ZoomX1, 100);
    EXPECT_EQ(g.ZoomX2, 300);
    EXPECT_EQ(g.ZoomY1, 280);
    EXPECT_EQ(g.ZoomY2, 380);
    EXPECT_EQ(win.Dragging, 0);
  }
  // Keep-aspect multiplies the x values by the aspect factor.
  win.SetWindow(1, 0, 0, 0, 1, 1, 0, 0, 640, 480);
  GraphicsDefaults.AspectFactor = 1.5L;
  win.FormMouseDown(GraphMouseButton::Left, 100, 100);
  win.FormMouseUp(GraphMouseButton::Left, 300, 200);
  EXPECT_EQ(GraphicsDefaults.ZoomX1, 150);
  EXPECT_EQ(GraphicsDefaults.ZoomX2, 450);
  // A click without dragging never zooms; the right button resets.
  win.FormMouseDown(GraphMouseButton::Left, 10, 10);
  win.FormMouseUp(GraphMouseButton::Left, 10, 10);
  EXPECT_EQ(GraphicsDefaults.ZoomX1, 150);
  win.FormMouseDown(GraphMouseButton::Right, 10, 10);
  EXPECT_EQ(GraphicsDefaults.ZoomX1, 0);
  EXPECT_EQ(GraphicsDefaults.ZoomX2, 640);
}

TEST_F(GraphWindowTest, DoubleClickRestoresTheLimits) {
  win.Header(0, 0, 100, 75);
  win.SetWindow(0, 0, 0, 0, 1, 1, 0, 0, 10, 10);
  const std::size_t before = List().size();
  win.FormDblClick();
  win.FormMouseDown(GraphMouseButton::Left, 5, 5);
  EXPECT_EQ(win.DoubleClicked, 0);
  EXPECT_EQ(win.Dragging, 0);
  // RestoreLimit's and ReSetWindow's window records.
  ASSERT_EQ(List().size(), before + 2);
  EXPECT_EQ(List()[before], "10;1;1;639;479;0;0;100;75");
  EXPECT_EQ(List()[before + 1], "10;0;0;640;480;0;0;1;1");
}

TEST_F(GraphWindowTest, OverlayLinesAreNotRecorded) {
  PixelWindow();
  const std::size_t before = List().size();
  win.MoveTo(0, 0);
  win.LineTo(10, 10);
  EXPECT_EQ(List().size(), before);
  ASSERT_EQ(win.overlay.size(), 1u);
  EXPECT_EQ(win.overlay[0].second, (GraphPoint{10, 470}));
}

TEST_F(GraphWindowTest, LogoFigure) {
  win.DrawTalvornLogo();
  int colour = -1;
  std::vector<std::pair<int, int>> runs;  // colour, quadrilaterals
  std::vector<std::vector<long double>> quads;
  for (const auto& r : List()) {
    const auto p = ParseDisplayRecord(r);
    if (p.code == dlColor) colour = p.n;
    if (p.code == dlSolid) {
      if (runs.empty() || runs.back().first != colour) runs.push_back({colour, 0});
      ++runs.back().second;
      quads.emplace_back(std::begin(p.v), std::end(p.v));
      for (int i = 0; i < 8; i += 2) {
        EXPECT_GE(p.v[i], -1);
        EXPECT_LE(p.v[i], 19);
        EXPECT_GE(p.v[i + 1], -1);
        EXPECT_LE(p.v[i + 1], 16.5L);
      }
    }
  }
  EXPECT_EQ(List().front(), "10;1;1;639;479;-1;-1;19;16.5");
  ASSERT_EQ(runs, (std::vector<std::pair<int, int>>{{9, 13}, {13, 41}, {9, 3}}));
  // The closing figures form a hub that stays clear of the toothed ring: nothing of it
  // runs out to the ring like spokes would.
  long double cx = 0, cy = 0, rim = 1e9L;
  for (int q = 13; q < 54; ++q)
    for (int i = 0; i < 8; i += 2) {
      cx += quads[q][i] / (41 * 4);
      cy += quads[q][i + 1] / (41 * 4);
    }
  for (int q = 13; q < 54; ++q)
    for (int i = 0; i < 8; i += 2)
      rim = std::min(rim, std::hypot(quads[q][i] - cx, quads[q][i + 1] - cy));
  for (int q = 54; q < 57; ++q)
    for (int i = 0; i < 8; i += 2)
      EXPECT_LT(std::hypot(quads[q][i] - cx, quads[q][i + 1] - cy), rim * 0.7L) << q;
}

TEST_F(GraphWindowTest, RegenGoesBackToTheSavedLimits) {
  win.Header(0, 0, 100, 75);
  win.SetWindow(0, 0, 0, 0, 1, 1, 0, 0, 10, 10);
  win.SetScale(0, 0, 320, 240);
  const std::size_t before = List().size();
  const int repaints = win.repaints;
  win.Regen();
  EXPECT_EQ(Records(List().begin() + before, List().end()),
            (Records{"10;1;1;639;479;0;0;100;75", "10;1;1;639;479;0;0;1;1"}));
  EXPECT_EQ(GraphicsDefaults.ZoomX1, 1);
  EXPECT_EQ(GraphicsDefaults.ZoomX2, 639);
  EXPECT_EQ(win.repaints, repaints + 1);
  win.SaveViewPort();
  win.SetWindow(0, 0, 0.5L, 0.5L, 1, 1, 0, 0, 1, 1);
  EXPECT_EQ(Viewport, (TViewport{320, 0, 640, 240}));
  win.RetrieveViewPort();
  EXPECT_EQ(Viewport, (TViewport{1, 1, 639, 479}));
}

TEST_F(GraphWindowTest, ClearEmptiesAndRepaints) {
  win.line(0, 0, 1, 1);
  const int before = win.repaints;
  win.Clear();
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(win.repaints, before + 1);
}

}  // namespace
