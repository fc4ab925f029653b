// The contact-pattern and bearing choices over their pictures after a login start, on the
// screen named by VYR1_TEST_SCREEN (a 4:3 and a 16:9 one): the choice stands beside every
// picture it asks about, whether the pictures come with it or from its picture button, at
// every help level; the pictures stay large enough to see, and once the choice is made the
// picture has its whole window again. The pictures read on the shipped black ground as on
// a white one.
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/forms/placement.h"
#include "base/forms/qt_prompt_ui.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/forms/talvgraf_form.h"
#include "cad/readable_colour.h"
#include "cad/talvgraf.h"
#include "calc/gear_data.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"
#include "tests/ui/layout/login_start_fixture.h"
#include "ui/forms/main_window.h"
#include "ui/program_init.h"
#include "ui/strength_input.h"

namespace fs = std::filesystem;

namespace {

// A picture of the file in plotter units (0.025 mm), its labels included.
struct PlotterBox {
  int x1, y1, x2, y2;
};

QRect OnScreen(const PlotterBox& b) {
  const TFtalvgra* w = MainGraphicsWindow();
  const GraphPoint a = TGraphWindow::ScreenPoint(b.x1 / 40.0L, b.y1 / 40.0L);
  const GraphPoint c = TGraphWindow::ScreenPoint(b.x2 / 40.0L, b.y2 / 40.0L);
  const QRect local = QRect(QPoint(a.x, a.y), QPoint(c.x, c.y)).normalized();
  return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// The contact patterns a..f and the bearing arrangements, in the files' plotter units.
const std::vector<PlotterBox> kContactPatterns = {
    {400, 2150, 1900, 3500}, {2400, 2150, 3900, 3500}, {4400, 2150, 5900, 3500},
    {400, 250, 1900, 1600},  {2400, 250, 3900, 1600},  {4400, 250, 5900, 1600}};
const std::vector<PlotterBox> kBearings = {{240, 200, 5980, 3780}};

// The choice w is on the screen and covers none of the pictures, not even a pixel of what
// the window shows; the pictures keep at least half the size the whole window gives them.
void ExpectBeside(const QWidget* w, const std::vector<PlotterBox>& pictures,
                  long double whole_fit) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const TFtalvgra* graphics = MainGraphicsWindow();
  const QRect frame = w->frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << Text(frame);
  for (const PlotterBox& b : pictures) {
    const QRect picture = OnScreen(b);
    EXPECT_FALSE(frame.intersects(picture))
        << "choice " << Text(frame) << ", picture " << Text(picture);
  }
  // Still large enough to tell the pictures apart.
  EXPECT_GE(ScreenFit, whole_fit / 2);
  // What the window shows where the choice stands is background only.
  const QImage& shown = graphics->Picture();
  const QRect under = QRect(graphics->mapFromGlobal(frame.topLeft()), frame.size()) & shown.rect();
  const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
  int drawn = 0;
  for (int y = under.top(); y <= under.bottom(); ++y)
    for (int x = under.left(); x <= under.right(); ++x) drawn += shown.pixel(x, y) != background;
  EXPECT_EQ(drawn, 0) << "pixels of the picture under the choice";
}

// Runs act once the graphics window shows its picture as its list has it.
void WhenReplayed(std::function<void()> act) {
  auto* timer = new QTimer(&TestApp());
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (!MainGraphicsWindow()->PictureCurrent()) return;
    timer->stop();
    timer->deleteLater();
    act();
  });
  timer->start(20);
}

// Runs act on the modal dialog once the picture behind it is replayed (a replay lets
// events through, so the dialog may come up while it runs).
void WhenPictureShown(std::function<void(QWidget*)> act) {
  WhenModal([act](QWidget* w) { WhenReplayed([act, w] { act(w); }); });
}

QPushButton* PictureButton(QWidget* dialog) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == "Hilfe&bild") return b;
  return nullptr;
}

class ChoiceBesidePicturesTest : public LoginStartTest<::testing::Test> {
 protected:
  void SetUp() override {
    LoginStartTest::SetUp();
    if (HasFatalFailure()) return;
    SetPromptUi(&ui_);
    Directories.PltDir = VYR1_DATA_BUILD_DIR;
  }
  void TearDown() override {
    SetPromptUi(nullptr);
    LoginStartTest::TearDown();
  }

  QtPromptUi ui_;
};

TEST_F(ChoiceBesidePicturesTest, TheChoiceStandsBesideThePictures) {
  struct Case {
    const char* name;
    int count;
    std::vector<PlotterBox> pictures;
  } cases[] = {
      {"TRAGBILD", 6, kContactPatterns},
      {"LAGERUNG", 5, kBearings},
  };
  const TFtalvgra* graphics = MainGraphicsWindow();
  ASSERT_NE(graphics, nullptr);
  const long double whole_fit = ClientFit(graphics->width(), graphics->height());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 1; i <= c.count; ++i)
      TextLineBuffer.TextLines[i] = std::string("Bild ") + static_cast<char>('a' + i - 1);
    bool asked = false;
    WhenPictureShown([&](QWidget* w) {
      asked = true;
      ExpectBeside(w, c.pictures, whole_fit);
      QTest::keyClick(w, Qt::Key_Return);
    });
    std::uint16_t choice = 1;
    ShowPlmPicture("Kontakttragbild", c.name, choice, c.count);
    EXPECT_TRUE(asked);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    // The choice made, the picture fills its window again.
    QTest::qWait(100);
    EXPECT_EQ(ScreenFit, whole_fit);
    EXPECT_EQ(MainGraphicsWindow()->Picture().size(), graphics->size());
  }
}

// The load-capacity input of method 1 at each help level: the choices come without their
// pictures below level 2, and the picture button draws them. Wherever the pictures come
// from, the choice stands beside them.
TEST_F(ChoiceBesidePicturesTest, TheChoiceStandsBesideItsPicturesAtEveryHelpLevel) {
  const TFtalvgra* graphics = MainGraphicsWindow();
  ASSERT_NE(graphics, nullptr);
  const long double whole_fit = ClientFit(graphics->width(), graphics->height());
  const struct Choice {
    const char* name;
    const std::vector<PlotterBox>* pictures;
  } choices[] = {{"contact pattern", &kContactPatterns}, {"bearing", &kBearings}};
  for (const std::uint16_t level : {0, 1, 2}) {
    SCOPED_TRACE("help level " + std::to_string(level));
    HelpState.HelpLevel = level;
    StrengthMethod = 1;
    int asked = 0;
    // Each dialog answered arms the answer to the next one first.
    std::function<void(int)> answer = [&](int step) {
      WhenModal([&, step](QWidget* w) {
        if (step == 0) {  // the method: DIN 3990 Teil 1
          answer(1);
          QTest::keyClick(w, Qt::Key_Return);
          return;
        }
        if (step == 3) {  // the bearing distance: enough seen
          ++asked;
          QTest::keyClick(w, Qt::Key_Escape);
          return;
        }
        WhenReplayed([&, w, step] {
          const Choice& c = choices[step - 1];
          SCOPED_TRACE(c.name);
          if (level == 2) ExpectBeside(w, *c.pictures, whole_fit);
          QPushButton* button = PictureButton(w);
          if (!button) {
            ADD_FAILURE() << "no picture button";
            QTest::keyClick(w, Qt::Key_Escape);
            return;
          }
          QTest::mouseClick(button, Qt::LeftButton);
          WhenReplayed([&, w, step] {
            const Choice& c = choices[step - 1];
            SCOPED_TRACE(c.name);
            ++asked;
            ExpectBeside(w, *c.pictures, whole_fit);
            answer(step + 1);
            QTest::keyClick(w, Qt::Key_Return);
          });
        });
      });
    };
    answer(0);
    StrengthInput();
    EXPECT_EQ(asked, 3);
    // The choices made, the picture fills its window again.
    QTest::qWait(100);
    EXPECT_EQ(ScreenFit, whole_fit);
    EXPECT_EQ(MainGraphicsWindow()->Picture().size(), graphics->size());
  }
}

// The parts of the two pictures in plotter units: the title, then each pattern or each
// arrangement with its labels.
const PlotterBox kTitle = {250, 4380, 6300, 4800};
const std::vector<PlotterBox> kBearingArrangements = {{240, 2500, 2250, 3850},
                                                      {2300, 2500, 4250, 3850},
                                                      {4350, 2500, 6300, 3850},
                                                      {240, 600, 2250, 1900},
                                                      {2300, 600, 4250, 1900}};

// Pixels of a part of the shown picture that stand out from the ground: a contrast of 3 at
// least, the least a line or a text needs to be made out.
int ReadablePixels(const PlotterBox& b, GraphRgb ground) {
  const QImage& shown = MainGraphicsWindow()->Picture();
  const GraphPoint a = TGraphWindow::ScreenPoint(b.x1 / 40.0L, b.y1 / 40.0L);
  const GraphPoint c = TGraphWindow::ScreenPoint(b.x2 / 40.0L, b.y2 / 40.0L);
  const QRect area = QRect(QPoint(a.x, a.y), QPoint(c.x, c.y)).normalized() & shown.rect();
  int readable = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = shown.pixel(x, y);
      const GraphRgb rgb{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                         static_cast<std::uint8_t>(qBlue(p))};
      readable += ContrastRatio(rgb, ground) >= 3;
    }
  return readable;
}

// The load-capacity input of method 1 at each help level on the ground of the colour value,
// with the picture button pressed at both choices: the readable pixels of each part of
// every picture shown, by where it was shown.
std::map<std::string, std::vector<int>> ReadablePartsOfThePictures(std::int32_t background) {
  GraphicsDefaults.BackgroundColour = background;
  ApplyBackgroundColour(MainGraphicsWindow());
  const GraphRgb ground = RgbOfColourValue(background);
  std::map<std::string, std::vector<int>> seen;
  const auto count = [&](const std::string& where, const std::vector<PlotterBox>& parts) {
    std::vector<int>& n = seen[where];
    n.push_back(ReadablePixels(kTitle, ground));
    for (const PlotterBox& b : parts) n.push_back(ReadablePixels(b, ground));
  };
  const struct {
    const char* name;
    const std::vector<PlotterBox>* parts;
  } choices[] = {{"contact pattern", &kContactPatterns}, {"bearing", &kBearingArrangements}};
  for (const std::uint16_t level : {0, 1, 2}) {
    HelpState.HelpLevel = level;
    StrengthMethod = 1;
    const std::string at = "help level " + std::to_string(level) + ", ";
    std::function<void(int)> answer = [&](int step) {
      WhenModal([&, step](QWidget* w) {
        if (step == 0 || step == 3) {  // the method, then the bearing distance: enough seen
          if (step == 0) answer(1);
          QTest::keyClick(w, step == 0 ? Qt::Key_Return : Qt::Key_Escape);
          return;
        }
        WhenReplayed([&, w, step] {
          const auto& c = choices[step - 1];
          if (level == 2) count(at + c.name + " with the choice", *c.parts);
          QPushButton* button = PictureButton(w);
          if (!button) {
            ADD_FAILURE() << "no picture button";
            QTest::keyClick(w, Qt::Key_Escape);
            return;
          }
          QTest::mouseClick(button, Qt::LeftButton);
          WhenReplayed([&, w, step] {
            const auto& c = choices[step - 1];
            count(at + c.name + " from the picture button", *c.parts);
            answer(step + 1);
            QTest::keyClick(w, Qt::Key_Return);
          });
        });
      });
    };
    answer(0);
    StrengthInput();
  }
  return seen;
}

// The bearing pictures feed the load-capacity factors: every arrangement and every title
// reads on the shipped black ground about as well as on white, whichever picture came
// before it.
TEST_F(ChoiceBesidePicturesTest, EveryPartOfThePicturesReadsOnBlackAsOnWhite) {
  ASSERT_NE(MainGraphicsWindow(), nullptr);
  const auto on_black = ReadablePartsOfThePictures(1);  // the shipped ground, 0x00BBGGRR
  const auto on_white = ReadablePartsOfThePictures(0xFFFFFF);
  ASSERT_EQ(on_black.size(), 8u);
  ASSERT_EQ(on_white.size(), on_black.size());
  for (const auto& [where, white] : on_white) {
    const std::vector<int>& black = on_black.at(where);
    ASSERT_EQ(black.size(), white.size());
    for (std::size_t part = 0; part < white.size(); ++part) {
      SCOPED_TRACE(where + (part == 0 ? ", title" : ", picture " + std::to_string(part)));
      EXPECT_GE(white[part], 40);
      EXPECT_GE(black[part], white[part] * 3 / 4) << "on white " << white[part];
    }
  }
}

}  // namespace

// The screen comes from the test's registration: one 4:3 and one 16:9 screen.
int main(int argc, char** argv) {
  const char* screen = std::getenv("VYR1_TEST_SCREEN");
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screen)
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screen);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
