#include "base/forms/edit_binding.h"

#include <QLineEdit>
#include <QWidget>

#include "base/forms/form_controls.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"

namespace {

class EditBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedState(); }
  QApplication& app = TestApp();  // before the form
  QWidget form;
};

// Both directions walk one table: each edit shows its own datum in its own format and
// stores back into that datum only.
TEST_F(EditBindingTest, OneTableFillsAndStoresTheSameData) {
  long double six = 1.0L / 3, plain = 1.0L / 3, untouched = 7;
  std::int32_t count = -12;
  std::string name = "Stahl";
  QLineEdit* e6 = FormEdit(&form, 0, 0, 50);
  QLineEdit* e3 = FormEdit(&form, 0, 0, 50);
  QLineEdit* ei = FormEdit(&form, 0, 0, 50);
  QLineEdit* en = FormEdit(&form, 0, 0, 50);
  const std::vector<EditBinding> table = {
      RealEdit(e6, six, FmtReal6), RealEdit(e3, plain), IntEdit(ei, count),
      {en, [&name] { return QString::fromLatin1(name); },
       [&name](const QString& t) { name = t.toLatin1().toStdString(); }}};
  FillEdits(table);
  EXPECT_EQ(e6->text().toStdString(), FmtReal6(1.0L / 3));
  EXPECT_EQ(e3->text().toStdString(), FmtReal(1.0L / 3));
  EXPECT_NE(e6->text(), e3->text());
  EXPECT_EQ(ei->text(), "-12");
  EXPECT_EQ(en->text(), "Stahl");

  e6->setText("1.5");
  e3->setText("x");
  ei->setText("17");
  en->setText("GG");
  StoreEdits(table);
  EXPECT_EQ(six, 1.5L);
  EXPECT_EQ(plain, 0);  // unreadable text stores 0
  EXPECT_EQ(count, 17);
  EXPECT_EQ(name, "GG");
  EXPECT_EQ(untouched, 7);
}

}  // namespace
