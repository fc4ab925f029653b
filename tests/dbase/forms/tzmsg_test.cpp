/*
 * Exercises the message window and the progress window of the engine with real Qt widgets. The
 * tests compare the text each window stores with the text its panel shows, and check size,
 * position and visibility. The last test goes the engine's way instead: it installs the window
 * factory, opens a display through the abstract interface and steps it.
 */
#include "dbase/forms/tzmsg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <memory>
#include <string>

#include "tests/base/forms/forms_test_support.h"

namespace tz {
namespace {

// One application for every form test of the program.
QApplication& App() { return TestApp(); }

class TzMsgTest : public ::testing::Test {
 protected:
  // Qt needs the application object before the first widget is built, so it is created here ahead
  // of each test body.
  void SetUp() override { App(); }
};

TEST_F(TzMsgTest, ProgressBarEmptiesAndRefills) {
  TTzProgress100 p(nullptr, "Indexing k.ndx...");
  EXPECT_EQ(p.windowTitle(), "Indexing k.ndx...");
  EXPECT_EQ(p.TextPanel->text().toStdString(), std::string(100, '|'));
  EXPECT_TRUE(p.isVisible());
  // The bar starts full and loses one of its 100 strokes a step, so after step i there are 100 - i
  // left. The 101st step, after the loop, finds it empty and fills it again.
  for (int i = 1; i <= 100; ++i) {
    p.StepProgress();
    ASSERT_EQ(p.Bar.size(), static_cast<std::size_t>(100 - i)) << "step " << i;
  }
  EXPECT_EQ(p.TextPanel->text(), "");
  p.StepProgress();
  EXPECT_EQ(p.Bar, std::string(100, '|'));
  EXPECT_EQ(p.TextPanel->text().toStdString(), std::string(100, '|'));
}

TEST_F(TzMsgTest, DefaultCaption) {
  TTzProgress100 p(nullptr);
  EXPECT_EQ(p.windowTitle(), "Progress");
}

TEST_F(TzMsgTest, WindowGrowsButNeverShrinks) {
  TTzMsg m(nullptr);
  EXPECT_FALSE(m.isVisible());
  EXPECT_TRUE(m.MessageText.empty());
  m.ShowText("Eine ziemlich lange Meldung des Datenbankmoduls");
  // The size after the long text is kept to show that a shorter one does not shrink the window.
  const QSize big = m.size();
  EXPECT_GT(big.width(), TTzMsg::MsgMargin);
  EXPECT_TRUE(m.isVisible());
  m.ShowText("kurz");
  EXPECT_EQ(m.size(), big);
  EXPECT_EQ(m.TextPanel->text(), "kurz");
  // Without a text the current one is shown again.
  m.ShowText();
  EXPECT_EQ(m.MessageText, "kurz");
  EXPECT_EQ(m.TextPanel->text(), "kurz");
}

TEST_F(TzMsgTest, Latin1TextIsShownAsSuch) {
  TTzMsg m(nullptr);
  m.ShowText(
      "Gr\xF6\xDF"
      "e");
  EXPECT_EQ(m.TextPanel->text(), QString::fromUtf8("Größe"));
}

TEST_F(TzMsgTest, WithoutOwnerCentredOnScreen) {
  TTzMsg m(nullptr);
  m.OwnerForm = nullptr;
  m.ShowText("Mitte");
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(m.x(), screen.left() + (screen.width() - m.width()) / 2);
  EXPECT_EQ(m.y(), screen.top() + (screen.height() - m.height()) / 2);
}

TEST_F(TzMsgTest, CentredOverOwner) {
  QWidget owner;
  owner.setGeometry(100, 80, 600, 400);
  owner.show();
  TTzMsg m(nullptr);
  m.OwnerForm = &owner;
  m.ShowText("Mitte");
  // The frame geometry includes the title bar and borders, so the window is centred over what the
  // user sees of the owner.
  const QRect o = owner.frameGeometry();
  EXPECT_EQ(m.x(), o.left() + (o.width() - m.width()) / 2);
  EXPECT_EQ(m.y(), o.top() + (o.height() - m.height()) / 2);
}

TEST_F(TzMsgTest, EngineGetsProgressWindowsThroughFactory) {
  EXPECT_EQ(OpenProgressDisplay("x"), nullptr);  // headless until the windows are installed
  InstallProgressWindows();
  std::unique_ptr<ProgressDisplay> d = OpenProgressDisplay("Indexing");
  ASSERT_NE(d, nullptr);
  auto* w = dynamic_cast<TTzProgress100*>(d.get());
  ASSERT_NE(w, nullptr);
  d->StepProgress();
  EXPECT_EQ(w->Bar.size(), 99u);
  // The factory outlives this test; without the reset, later code in the same process would still
  // get windows.
  SetProgressDisplayFactory(nullptr);
  EXPECT_EQ(OpenProgressDisplay("x"), nullptr);
}

}  // namespace
}  // namespace tz
