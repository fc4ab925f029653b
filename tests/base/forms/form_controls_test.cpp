#include "base/forms/form_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"

namespace {

class FormControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedState(); }
  QApplication& app = TestApp();  // before the form
  QWidget form;
};

TEST_F(FormControlsTest, LabelsSitWhereTheirFormsPutThem) {
  QLabel* at = FormLabelAt(&form, "Datum", 10, 14);
  QLabel* level = FormLabel(&form, "Datum", 10, 14);
  QLabel* before = FormLabelBefore(&form, "Ursache", 110, 72);
  EXPECT_EQ(at->pos(), QPoint(10, 14));
  EXPECT_EQ(level->pos(), QPoint(10, 18));  // level with an edit at 14
  EXPECT_EQ(before->geometry().right() + 1, 110);
  EXPECT_EQ(before->y(), 72);
  EXPECT_EQ(before->size(), before->sizeHint());
  // Captions are Latin-1 bytes.
  EXPECT_EQ(FormLabel(&form, "Wärme µ"_l1, 0, 0)->text(), QString::fromUtf8("Wärme µ"));
  // Sized to their text only when the form shows.
  form.show();
  EXPECT_EQ(at->size(), at->sizeHint());
}

TEST_F(FormControlsTest, EditsAndButtons) {
  QLineEdit* e = FormEdit(&form, 110, 10, 200);
  EXPECT_EQ(e->geometry(), QRect(110, 10, 200, 24));
  QPushButton* b = FormButton(&form, "&Löschen"_l1, 356, 44, 57);
  EXPECT_EQ(b->geometry(), QRect(356, 44, 57, 25));
  EXPECT_EQ(b->text(), QString::fromUtf8("&Löschen"));
  EXPECT_FALSE(b->autoDefault());  // Enter keeps to the form's default button
  EXPECT_EQ(FormButton(&form, "OK", 0, 0, 75, 30)->height(), 30);
}

TEST_F(FormControlsTest, NumbersInEdits) {
  QLineEdit* e = FormEdit(&form, 0, 0, 50);
  ShowReal(e, 2.5L);
  EXPECT_EQ(e->text().toStdString(), FmtReal(2.5L));
  EXPECT_EQ(TypedReal(e), 2.5L);
  e->setText("abc");
  EXPECT_EQ(TypedReal(e), 0);
  EXPECT_EQ(TypedInt(e), 0);
  e->setText("42");
  EXPECT_EQ(TypedInt(e), 42);
}

}  // namespace
