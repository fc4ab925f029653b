#include "base/forms/help_picture_form.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "base/help_picture.h"
#include "base/help_picture_list.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/recording_help_device.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

class PictureLog : public RecordingHelpDevice {
 public:
  void CheckFile(const std::string& name) override {
    files.push_back(std::filesystem::path(name).filename().string());
    RecordingHelpDevice::CheckFile(name);
  }
  std::vector<std::string> files;
};

TForm_hilfebild* Form(QWidget* w) {
  auto* f = qobject_cast<TForm_hilfebild*>(w);
  EXPECT_NE(f, nullptr);
  return f;
}

class HelpPictureFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitConfigSettings();
    InitHelpPictures();
    ProgramIdentity.FileStem = "vyr1";
    ProgramIdentity.ProgramName = "VYR1";
    Directories.PltDir = dir.path();
    TempDir::Write(dir / "vyr1.dbh", "\"zahn\",\"Zahnform\"\n\"welle\",\"Welle\"\n");
    TempDir::Write(dir / "zahn.plt", "PU0,0;PD10,0;");
    TempDir::Write(dir / "welle.plt", "PU0,0;PD0,10;");
    InstallHelpPictureForm();
  }
  void TearDown() override { SetHelpPictureForm(nullptr); }

  TempDir dir;
  PictureLog log;
  ScriptedPromptUi ui;
};

TEST_F(HelpPictureFormTest, ShowsTheCaptionsAndSizes) {
  HelpPictureFormLeft = 123;
  HelpPictureFormTop = 77;
  {
    TForm_hilfebild f;
    EXPECT_EQ(f.size(), QSize(475, 102));
    EXPECT_EQ(f.pos(), QPoint(123, 77));
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    const struct {
      QWidget* w;
      const char* caption;
      QRect geometry;
    } controls[] = {
        {f.Button_ok, "OK", {16, 44, 57, 25}},
        {f.Button_help, "&Hilfe", {80, 44, 61, 25}},
        {f.Button_neu, "&Neu", {148, 44, 57, 25}},
        {f.Button_aendern, "&Ändern", {212, 44, 65, 25}},
        {f.Button_einfuegen, "&Einfügen", {284, 44, 65, 25}},
        {f.Button_loeschen, "&Löschen", {356, 44, 57, 25}},
        {f.SpinButton1, nullptr, {424, 12, 37, 57}},
    };
    for (const auto& c : controls) {
      if (c.caption) {
        EXPECT_EQ(qobject_cast<QPushButton*>(c.w)->text(), QString::fromUtf8(c.caption));
      }
      EXPECT_EQ(c.w->geometry(), c.geometry) << c.caption;
    }
    EXPECT_EQ(f.ListBox1->geometry().topLeft(), QPoint(16, 12));
    EXPECT_EQ(f.ListBox1->width(), 397);
    EXPECT_TRUE(f.Button_ok->isDefault());
    f.move(200, 150);
  }
  // The next form opens where this one closed.
  EXPECT_EQ(HelpPictureFormLeft, 200);
  EXPECT_EQ(HelpPictureFormTop, 150);
}

TEST_F(HelpPictureFormTest, SpinButtonsStepAndRedrawTheSamePictureAtBothEnds) {
  std::vector<int> selected;
  auto press = [&selected](QToolButton* TForm_hilfebild::*button) {
    return [&selected, button](QWidget* w) {
      TForm_hilfebild* f = Form(w);
      selected.push_back(f->ListBox1->currentIndex());
      (f->*button)->click();
    };
  };
  // Up on the first entry, down to the second, down on the last, then Esc.
  WhenModal([&](QWidget* w) {
    WhenModal([&](QWidget* w2) {
      WhenModal([&](QWidget* w3) {
        WhenModal([&](QWidget* w4) {
          selected.push_back(Form(w4)->ListBox1->currentIndex());
          QTest::keyClick(w4, Qt::Key_Escape);
        });
        press(&TForm_hilfebild::SpinButton1Down)(w3);
      });
      press(&TForm_hilfebild::SpinButton1Down)(w2);
    });
    EXPECT_EQ(w->windowTitle(), "VYR1 Hilfebilder");
    EXPECT_EQ(Form(w)->ListBox1->count(), 2);
    EXPECT_EQ(Form(w)->ListBox1->itemText(1), "welle   : Welle");
    press(&TForm_hilfebild::SpinButton1Up)(w);
  });
  ShowHelpPicture();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(log.files, (std::vector<std::string>{"zahn.plt", "zahn.plt", "welle.plt", "welle.plt"}));
  EXPECT_EQ(selected, (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(HelpPictureFormTest, EnterAndEscPressOk) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    WhenModal([key](QWidget* w) { QTest::keyClick(w, key); });
    ShowHelpPicture();
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_EQ(log.files.size(), 1u);
    log.files.clear();
  }
}

TEST_F(HelpPictureFormTest, ChoosingFromTheListDrawsThatEntry) {
  WhenModal([](QWidget* w) {
    WhenModal([](QWidget* w2) { Form(w2)->Button_ok->click(); });
    Form(w)->ListBox1->setCurrentIndex(1);
  });
  ShowHelpPicture();
  EXPECT_EQ(log.files, (std::vector<std::string>{"zahn.plt", "welle.plt"}));
}

TEST_F(HelpPictureFormTest, HelpShowsTheTextAndTheFormStaysOpen) {
  TempDir::Write(dir / "talvorn.hlp",
                 "2300\nHilfebilder durchblättern.\n2301\n-\n2302\n-\n2303\n-\n2304\n-\n");
  WhenModal([](QWidget* w) {
    TForm_hilfebild* f = Form(w);
    f->Button_help->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    f->Button_ok->click();
  });
  ShowHelpPicture();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].rfind("Hilfebilder durchbl", 0), 0u);
  EXPECT_EQ(ui.events[0].help, 2300);
}

TEST_F(HelpPictureFormTest, EditButtonsReportTheirAction) {
  const struct {
    QPushButton* TForm_hilfebild::*button;
    std::uint16_t action;
  } cases[] = {
      {&TForm_hilfebild::Button_neu, 1},
      {&TForm_hilfebild::Button_einfuegen, 2},
      {&TForm_hilfebild::Button_loeschen, 3},
      {&TForm_hilfebild::Button_aendern, 9},
  };
  for (const auto& c : cases) {
    TForm_hilfebild f;
    f.EntryCount = 2;
    f.SelectedEntry = 2;
    RunFlags.AbortFlag = 0;
    WhenModal([&c](QWidget* w) { (Form(w)->*c.button)->click(); });
    f.exec();
    EXPECT_EQ(f.PictureAction, c.action);
    EXPECT_EQ(f.ListBox1->currentIndex(), 1);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
  }
}

TEST_F(HelpPictureFormTest, AnEntryBeyondTheListSelectsTheFirstAndFillingGuardsEvents) {
  TextLineBuffer.TextLines[1] = "zahn    : Zahnform";
  TextLineBuffer.TextLines[2] = "welle   : Welle";
  TForm_hilfebild f;
  f.EntryCount = 2;
  f.SelectedEntry = 4;
  f.show();
  EXPECT_EQ(f.ListBox1->currentIndex(), 0);
  f.Filling = 1;
  f.ListBox1->setCurrentIndex(1);
  f.SpinButton1Down->click();
  EXPECT_TRUE(f.isVisible());
  f.Filling = 0;
  f.SpinButton1Up->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.ListBox1->currentIndex(), 0);
}

}  // namespace
