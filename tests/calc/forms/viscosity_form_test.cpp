#include "calc/forms/viscosity_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/numfmt.h"
#include "base/shared_state.h"

namespace {

class ViskotFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
  }
};

QString Fmt(long double x) { return QString::fromStdString(FmtReal(x)); }

TEST_F(ViskotFormTest, StartsOnTheFiftyDegreeValue) {
  TForm_viskot form;
  form.show();
  EXPECT_EQ(form.Edit_visko50->text(), "100");
  EXPECT_TRUE(form.Edit_visko50->isEnabled());
  EXPECT_FALSE(form.Edit_visko40->isEnabled());
  EXPECT_EQ(form.Edit_visko40->text(), Fmt(ConvertViscosity(100, 50, 40)));
  EXPECT_EQ(form.Nu50(), 100);
}

TEST_F(ViskotFormTest, TheChosenItemDrivesTheOthers) {
  TForm_viskot form;
  form.show();
  form.RadioGroup_items->button(1)->click();
  EXPECT_TRUE(form.Edit_visko40->isEnabled());
  EXPECT_FALSE(form.Edit_visko50->isEnabled());
  form.Edit_visko40->setText("220");
  EXPECT_EQ(form.Nu50(), ConvertViscosity(220, 40, 50));
  EXPECT_EQ(form.Edit_visko50->text(), Fmt(form.Nu50()));
  // A value written into a field that is not given starts nothing.
  form.Edit_viskox->setText("1");
  EXPECT_EQ(form.Nu50(), ConvertViscosity(220, 40, 50));
}

TEST_F(ViskotFormTest, TemperatureUpdatesOnlyTheThirdValueAndItsLabel) {
  TForm_viskot form;
  form.show();
  const QString v40 = form.Edit_visko40->text();
  form.Edit_temp->setText("80");
  EXPECT_EQ(form.Edit_visko40->text(), v40);
  EXPECT_EQ(form.Edit_viskox->text(), Fmt(ConvertViscosity(100, 50, 80)));
  EXPECT_EQ(form.Label_viskox->text(), QString::fromUtf8("Schmierstoffviskosität nue 80"));
}

TEST_F(ViskotFormTest, OkAndCancelSetTheAbortFlag) {
  {
    TForm_viskot form;
    RunFlags.AbortFlag = 1;
    form.Button_ok->click();
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  {
    TForm_viskot form;
    form.Button_cancel->click();
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
}

}  // namespace
