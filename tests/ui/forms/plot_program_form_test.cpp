// The plotting-program form offscreen: the default line on its panel, the changes of its
// controls, and what OK and Cancel hand back.
#include "ui/forms/plot_program_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"

namespace {

// Checks how the form turns its controls into a command line, first on a form alone and then
// through ConfigurePlotProgramLine, which writes the result into the caller's string. The file
// stem is set before a form exists because it becomes part of the default line.
class PlotProgramFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    ProgramIdentity.FileStem = "vyr1";
  }
  void TearDown() override { InitSharedState(); }
};

// The vyr1 in the path is the file stem from SetUp.
const char kDefaultLine[] = "c:\\karveno\\wkarveno c:\\vyr1/karveno /CHPL";

TEST_F(PlotProgramFormTest, ShowsTheDefaultLineAndReactsToItsControls) {
  TForm_confkarveno form;
  form.show();
  EXPECT_EQ(form.Panel_commandline->text().toStdString(), kDefaultLine);
  EXPECT_FALSE(form.ComboBox_psfont->isEnabled());
  EXPECT_TRUE(form.Edit_lpt->isEnabled());
  EXPECT_FALSE(form.Edit_com->isEnabled());
  EXPECT_FALSE(form.Edit_outdir->isEnabled());

  QTest::mouseClick(form.CheckBox_scale, Qt::LeftButton);
  EXPECT_EQ(form.Edit_scale->text(), "0");
  EXPECT_FALSE(form.Edit_scale->isEnabled());
  // Automatic scaling appears as /M*, a typed scale as /M with the text unchanged, comma included.
  EXPECT_EQ(form.FormCommandLine, std::string(kDefaultLine) + " /M*");
  QTest::mouseClick(form.CheckBox_scale, Qt::LeftButton);
  EXPECT_TRUE(form.Edit_scale->isEnabled());
  form.Edit_scale->selectAll();
  QTest::keyClicks(form.Edit_scale, "2,5");
  EXPECT_EQ(form.FormCommandLine, std::string(kDefaultLine) + " /M2,5");
  // A scale of 1 adds no /M, so the lines expected below carry none.
  form.Edit_scale->setText("1");

  form.Interface->button(2)->click();
  EXPECT_TRUE(form.Edit_outdir->isEnabled());
  EXPECT_FALSE(form.Edit_lpt->isEnabled());
  // The directory goes into both the plot path and /F.
  form.Edit_outdir->setText("c:\\temp\\");
  EXPECT_EQ(form.Panel_commandline->text().toStdString(),
            "c:\\karveno\\wkarveno c:\\temp\\karveno /CHPL /D3 /Fc:\\temp\\karveno");

  // /F disappears with this choice, but the plot path keeps the directory entered before.
  form.Interface->button(0)->click();
  form.Edit_com->setText("3");
  EXPECT_EQ(form.FormCommandLine,
            "c:\\karveno\\wkarveno c:\\temp\\karveno /CHPL /D1 /P3");

  form.Outcode->button(1)->click();
  EXPECT_TRUE(form.ComboBox_psfont->isEnabled());
  form.ComboBox_psfont->setCurrentIndex(4);
  EXPECT_EQ(form.FormCommandLine,
            "c:\\karveno\\wkarveno c:\\temp\\karveno /CPS /D1 /P3 /THelvetica");
  // The font applies to /CPS only: /THelvetica goes away although the selection in the box was not
  // changed.
  form.Outcode->button(2)->click();
  EXPECT_FALSE(form.ComboBox_psfont->isEnabled());
  EXPECT_EQ(form.FormCommandLine, "c:\\karveno\\wkarveno c:\\temp\\karveno /CPLT /D1 /P3");
}

TEST_F(PlotProgramFormTest, OkWithoutChangeGivesTheLineBackAndCancelKeepsIt) {
  const std::string given = "c:\\tools\\karveno c:\\out/karveno /CPS /TSymbol";
  std::string line = given;
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_confkarveno*>(w);
    ASSERT_NE(form, nullptr);
    form->Button_ok->click();
  });
  // Without a change the string comes back as given, even though it differs from the default line.
  ConfigurePlotProgramLine(nullptr, line);
  EXPECT_EQ(line, given);
  EXPECT_EQ(RunFlags.AbortFlag, 0);

  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_confkarveno*>(w);
    ASSERT_NE(form, nullptr);
    form->CheckBox_rotate->click();
    form->Button_ok->click();
  });
  ConfigurePlotProgramLine(nullptr, line);
  // One change makes the form build the line from its own controls, so /CPS and /TSymbol of the
  // given line are gone.
  EXPECT_EQ(line, std::string(kDefaultLine) + " /R");

  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_confkarveno*>(w);
    ASSERT_NE(form, nullptr);
    form->Edit_xnull->setText("5");
    QTest::keyClick(form, Qt::Key_Escape);
  });
  ConfigurePlotProgramLine(nullptr, line);
  // Escape drops the edit: the line keeps the result of the previous run and only the flag tells
  // the caller.
  EXPECT_EQ(line, std::string(kDefaultLine) + " /R");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

}  // namespace
