#include "cad/forms/talvgraf_form.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRubberBand>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "base/config.h"
#include "base/forms/placement.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_settings.h"
#include "cad/forms/anistep.h"
#include "cad/graph_device.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/cad/virtual_screen.h"

namespace {

// Notes whether a step stop or an event pass ever happens inside painting.
class ProbeWindow : public TFtalvgra {
 public:
  bool in_paint = false;
  int stops = 0;
  int passes = 0;

 protected:
  void paintEvent(QPaintEvent* e) override {
    in_paint = true;
    TFtalvgra::paintEvent(e);
    in_paint = false;
  }
  bool ShowStepForm() override {
    EXPECT_FALSE(in_paint);
    ++stops;
    return TFtalvgra::ShowStepForm();
  }
  void ProcessPendingEvents() override {
    EXPECT_FALSE(in_paint);
    ++passes;
    TFtalvgra::ProcessPendingEvents();
  }
};

class GraphFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitNumberFormatSettings();
    InitGraphicsDefaults();
    InitPrintDefaults();
    InitConfigSettings();
    InitCadSettings();
    InitGraphicsWindow();
    GraphicsDefaults.BackgroundColour = 0xFFFFFF;
    screen.Open();
  }
  void TearDown() override { screen.Close(); }
  static QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
  VirtualScreen screen;
  TGraphDevice& device = screen.device;
};

TEST_F(GraphFormTest, ConfiguredZoomAndPanSurviveTheWindow) {
  TempDir dir;
  ProgramIdentity.FileStem = "vyr1";
  Directories.ProgramPath = dir.path();
  ConfigFallbackDir = dir.path() + "/none/";
  GraphicsDefaults.ZoomFactor = 1.5L;
  GraphicsDefaults.PanFactor = 0.25L;
  WriteConfig();
  // Program start: module start values, then the configuration, then the window.
  InitGraphicsDefaults();
  InitGraphicsWindow();
  EXPECT_EQ(GraphicsDefaults.ZoomFactor, 1.2L);
  EXPECT_EQ(GraphicsDefaults.PanFactor, 0.1L);
  RunFlags.AbortFlag = 0;
  ReadConfig();
  ConfigFallbackDir = "/home/talvorn/";
  TFtalvgra win;
  win.resize(641, 481);
  win.show();
  QApplication::processEvents();
  EXPECT_EQ(GraphicsDefaults.ZoomFactor, 1.5L);
  EXPECT_EQ(GraphicsDefaults.PanFactor, 0.25L);
  EXPECT_EQ(FormVariables.MainForm, &win);
  // A replay has run: the remembered style is reset, the colour is not.
  EXPECT_EQ(win.CurrentColour, 0);
  EXPECT_EQ(win.CurrentLineStyle, 99);
}

TEST_F(GraphFormTest, PictureIsReplayedOutsidePainting) {
  ProbeWindow win;
  win.resize(641, 481);
  win.show();
  GraphDevice->SetViewPort(0, 0, 0, 0, 1, 1, 0, 0, 640, 480);
  GraphDevice->SetColor(9);
  GraphDevice->Solid(100, 100, 200, 100, 200, 200, 100, 200);
  GraphDevice->SetColor(12);
  GraphDevice->Line(0, 400, 640, 400);
  GraphDevice->ClearViewPort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return win.passes > 0 && !win.Picture().isNull(); }));
  QApplication::processEvents();
  const QImage& img = win.Picture();
  EXPECT_EQ(At(img, 150, 330), 0x0000FFu);  // world y 150 is row 480 - 150
  EXPECT_EQ(At(img, 320, 80), 0xFF0000u);
  EXPECT_EQ(At(img, 20, 20), win.palette().color(QPalette::Window).rgb() & 0xFFFFFFu);
  EXPECT_EQ(win.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GraphFormTest, KeysAndRubberBand) {
  TFtalvgra win;
  win.resize(640, 480);
  win.show();
  win.SetWindow(0, 0, 0, 0, 1, 1, 0, 0, 640, 480);
  QTest::keyClick(&win, Qt::Key_Plus, Qt::KeypadModifier);
  const auto& g = GraphicsDefaults;
  EXPECT_EQ((std::array<int, 4>{g.ZoomX1, g.ZoomY1, g.ZoomX2, g.ZoomY2}),
            (std::array<int, 4>{54, 40, 586, 440}));
  QTest::keyClick(&win, Qt::Key_Escape);
  QTest::keyClick(&win, Qt::Key_Down);
  EXPECT_EQ(g.ZoomY1, 48);
  QTest::keyClick(&win, Qt::Key_A);  // repeats the pan
  EXPECT_EQ(g.ZoomY1, 96);
  QTest::keyClick(&win, Qt::Key_F5);
  // Dragged right to left and bottom to top.
  QTest::mousePress(&win, Qt::LeftButton, {}, QPoint(300, 200));
  QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), win.mapToGlobal(QPointF(200, 150)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&win, &move);
  const auto bands = win.findChildren<QRubberBand*>();
  ASSERT_EQ(bands.size(), 1);
  EXPECT_TRUE(bands[0]->isVisible());
  EXPECT_EQ(DragEnd, (GraphPoint{200, 150}));
  EXPECT_TRUE(bands[0]->geometry().adjusted(-1, -1, 1, 1).contains(QRect(201, 151, 99, 49)));
  QTest::mouseRelease(&win, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_FALSE(bands[0]->isVisible());
  EXPECT_EQ((std::array<int, 4>{g.ZoomX1, g.ZoomY1, g.ZoomX2, g.ZoomY2}),
            (std::array<int, 4>{100, 280, 300, 380}));
  QTest::mouseClick(&win, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(g.ZoomX2, 640);
}

TEST_F(GraphFormTest, SteppedReplayWithTheStepForm) {
  ProbeWindow win;
  win.resize(641, 481);
  win.show();
  QApplication::processEvents();
  win.FormCreate();
  GraphDevice->SetViewPort(0, 0, 0, 0, 1, 1, 0, 0, 640, 480);
  for (int i = 0; i < 3; ++i) {
    GraphDevice->SetColor(0);
    GraphDevice->SetColor(9);
    GraphDevice->Line(0, i, 640, i);
  }
  win.StepMode = 1;
  // Enter at the first stop, Esc at the second: no third stop, stepping off for good.
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_anistep*>(w);
    ASSERT_NE(form, nullptr);
    QTest::keyClick(w, Qt::Key_Return);
    WhenModal([](QWidget* w2) { QTest::keyClick(w2, Qt::Key_Escape); });
  });
  win.FormPaint();
  EXPECT_EQ(win.stops, 2);
  EXPECT_EQ(win.StepMode, 0);
  win.FormPaint();
  EXPECT_EQ(win.stops, 2);
}

TEST_F(GraphFormTest, StepFormButtons) {
  TForm_anistep form;
  EXPECT_EQ(form.windowTitle(), "Animation");
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form.Button_nextstep->text(), "+");
  EXPECT_TRUE(form.Button_nextstep->isDefault());
  EXPECT_EQ(form.Button_endstep->text(), "++");
  const struct {
    Qt::Key key;
    int result;
    std::uint8_t end;
  } cases[] = {{Qt::Key_Return, QDialog::Accepted, 0}, {Qt::Key_Escape, QDialog::Rejected, 1}};
  for (const auto& c : cases) {
    TForm_anistep f;
    WhenModal([&](QWidget* w) { QTest::keyClick(w, c.key); });
    EXPECT_EQ(f.exec(), c.result);
    EXPECT_EQ(f.EndFlag, c.end);
  }
  TForm_anistep clicked;
  WhenModal([&](QWidget*) { clicked.Button_endstep->click(); });
  clicked.exec();
  EXPECT_EQ(clicked.EndFlag, 1);
}

TEST_F(GraphFormTest, TextsGoOnThePageAndTheWindowShowsThemAgainAfterThePrint) {
  TFtalvgra win;
  win.resize(641, 481);
  GraphDevice->SetViewPort(0, 0, 0, 0, 1, 1, 0, 0, 640, 480);
  GraphDevice->SetColor(9);
  GraphDevice->Line(0, 0, 640, 480);
  GraphDevice->SetColor(12);
  GraphDevice->SetTextStyle(0, 0, 10, 7);  // letters of a usual width
  GraphDevice->OutTextXY("Seitentext", 100, 100);
  BlockConfig.WindowsPrintMode = 2;
  auto red_pixels = [&] {
    int n = 0;
    const QImage& img = win.Picture();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // Narrowed letters are smoothed: reddish counts.
        const QRgb c = img.pixel(x, y);
        n += qRed(c) > 128 && qGreen(c) < 100 && qBlue(c) < 100;
      }
    return n;
  };
  win.FormPaint();
  EXPECT_GT(red_pixels(), 20);

  TempDir dir;
  const QString pdf = QString::fromStdString(dir / "page.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_EQ(MainGraphicsWindow(), &win);
    EXPECT_TRUE(PrintGraphicsPage(printer));
    EXPECT_EQ(PrintToPrinter, 0);
  }
  // The window is replayed whole after the print: its texts are back at once, on the
  // picture and on what the window shows.
  EXPECT_GT(red_pixels(), 20);
  const QImage shown = win.grab().toImage();
  int shown_red = 0;
  for (int y = 80; y < 400; ++y)
    for (int x = 90; x < 400; ++x) {
      const QRgb c = shown.pixel(x, y);
      shown_red += qRed(c) > 128 && qGreen(c) < 100 && qBlue(c) < 100;
    }
  EXPECT_GT(shown_red, 20);
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  EXPECT_EQ(text.exitCode(), 0);
  const QByteArray got = text.readAllStandardOutput();
  EXPECT_TRUE(got.contains("Seitentext")) << got.toStdString();
}

// A command run from the pass of events at a replay's start (a print whose form was
// confirmed then) prints at once instead of finding the window busy.
TEST_F(GraphFormTest, APrintAskedForWhileAReplayLetsEventsThroughReachesThePage) {
  TFtalvgra win;
  win.resize(641, 481);
  GraphDevice->SetViewPort(0, 0, 0, 0, 1, 1, 0, 0, 640, 480);
  GraphDevice->SetColor(9);
  GraphDevice->Line(0, 0, 640, 480);
  GraphDevice->SetColor(12);
  GraphDevice->SetTextStyle(0, 0, 10, 7);
  GraphDevice->OutTextXY("Druckseite", 100, 100);
  TempDir dir;
  const QString pdf = QString::fromStdString(dir / "page.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  bool asked = false;
  bool printed = false;
  QTimer::singleShot(0, &win, [&] {
    asked = true;
    printed = PrintGraphicsPage(printer);
  });
  win.FormPaint();
  ASSERT_TRUE(asked);
  EXPECT_TRUE(printed);
  EXPECT_EQ(PrintToPrinter, 0);
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  EXPECT_TRUE(text.readAllStandardOutput().contains("Druckseite"));
  // The window's picture follows, whole: the blue line and the red text.
  QTest::qWait(50);
  QApplication::processEvents();
  const QImage& img = win.Picture();
  int red = 0, blue = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      red += qRed(c) > 128 && qGreen(c) < 100 && qBlue(c) < 100;
      blue += qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 400);
}

// A smaller window shows the whole picture, smaller, with equal scales; a larger one again
// at full size.
TEST_F(GraphFormTest, ThePictureIsFittedToTheWindowOnEveryResize) {
  TFtalvgra win;
  win.resize(641, 481);
  win.show();
  GraphDevice->SetViewPort(0, 0, 0, 0, 1, 1, 0, 0, 640, 480);
  // A square at the virtual screen's top right corner, where a value panel sits.
  GraphDevice->SetColor(12);
  GraphDevice->Solid(560, 400, 640, 400, 640, 480, 560, 480);
  GraphDevice->ClearViewPort();
  // Box of the red pixels of the window's picture after the resize has been handled.
  auto red_box = [&](QSize size) {
    win.resize(size);
    QTest::qWait(20);
    QApplication::processEvents();
    const QImage img = win.grab().toImage();
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) box |= QRect(x, y, 1, 1);
      }
    return box;
  };
  const struct {
    QSize window;
    QRect square;  // where the square lies, within a pixel
  } cases[] = {
      {{641, 481}, {560, 0, 81, 81}},
      {{321, 241}, {280, 0, 41, 41}},  // half
      {{321, 481}, {280, 0, 41, 41}},  // narrow: the width decides, the square stays square
      {{961, 241}, {280, 0, 41, 41}},  // low: the height decides
      {{641, 481}, {560, 0, 81, 81}},  // back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
    const QRect box = red_box(c.window);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.left(), c.square.left(), 1);
    EXPECT_NEAR(box.top(), c.square.top(), 1);
    EXPECT_NEAR(box.width(), c.square.width(), 1);
    EXPECT_NEAR(box.height(), c.square.height(), 1);
  }
}

// The picture that dialogs may be placed beside is where the window shows its world
// window.
TEST_F(GraphFormTest, PictureAreaIsWhereTheWorldWindowIsShown) {
  TFtalvgra win;
  ASSERT_EQ(MainGraphicsWindow(), &win);
  win.resize(961, 481);
  win.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  GraphDevice->ClearDevice();
  GraphDevice->Header(0, 0, 160, 120);
  GraphDevice->SetColor(12);
  GraphDevice->Solid(0, 0, 160, 0, 160, 120, 0, 120);
  GraphDevice->ClearViewPort();
  QTest::qWait(20);
  QApplication::processEvents();
  const QImage img = win.grab().toImage();
  QRect red;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) red |= QRect(x, y, 1, 1);
    }
  ASSERT_FALSE(red.isEmpty());
  ASSERT_LT(red.width(), 700);  // the height decides: room is left to the right
  const QRect area(win.mapFromGlobal(PictureArea().topLeft()), PictureArea().size());
  EXPECT_NEAR(area.left(), red.left(), 2);
  EXPECT_NEAR(area.top(), red.top(), 2);
  EXPECT_NEAR(area.right(), red.right(), 2);
  EXPECT_NEAR(area.bottom(), red.bottom(), 2);
  win.hide();
  EXPECT_TRUE(PictureArea().isEmpty());
}

}  // namespace

// The same sheet printed from a small and a large screen draws its lines equally wide on
// the paper, as the PDF's own stroke widths show.
TEST_F(GraphFormTest, LineWidthsOnPaperDoNotDependOnTheScreen) {
  TempDir dir;
  auto stroke_widths = [&](int width, int height) {
    screen.Close();
    screen.Open(nullptr, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    TFtalvgra win;
    win.resize(width + 1, height + 1);
    GraphDevice->Header(0, 0, 297, 210);
    for (std::uint16_t w = 1; w <= 3; ++w) {
      win.SetLineWidth(w);
      GraphDevice->Line(20, 20 + 50 * w, 270, 20 + 50 * w);
    }
    const QString pdf = QString::fromStdString(dir / ("sheet" + std::to_string(width) + ".pdf"));
    const QString svg = pdf + ".svg";
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPageOrientation(QPageLayout::Landscape);
      EXPECT_TRUE(PrintGraphicsPage(printer));
    }
    QProcess tool;
    tool.start("pdftocairo", {"-svg", pdf, svg});
    EXPECT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 0);
    QFile file(svg);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each line with its width in points on the page: the width under the path's transform.
    static const QRegularExpression path(
        R"re(stroke-width:([\d.]+);[^>]*transform="matrix\(([\d.\-]+),)re");
    std::vector<double> widths;
    for (auto it = path.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      widths.push_back(m.captured(1).toDouble() * m.captured(2).toDouble());
    }
    std::sort(widths.begin(), widths.end());
    return widths;
  };
  const std::vector<double> small = stroke_widths(1014, 708);
  const std::vector<double> large = stroke_widths(1910, 1020);
  ASSERT_GE(small.size(), 3u);
  ASSERT_EQ(small.size(), large.size());
  for (std::size_t i = 0; i < small.size(); ++i) EXPECT_NEAR(small[i], large[i], 0.05) << i;
  // A quarter millimetre a step: 0.71 pt, 1.42 pt and 2.13 pt.
  EXPECT_NEAR(small.front(), 0.25 * 72 / 25.4, 0.05);
  EXPECT_NEAR(small.back(), 0.75 * 72 / 25.4, 0.05);
}
