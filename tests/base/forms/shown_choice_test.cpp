#include "base/forms/shown_choice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "tests/base/forms/forms_test_support.h"

namespace {

class ShownChoiceTest : public ::testing::Test {
 protected:
  QApplication& app = TestApp();  // before the form
  QWidget form;
};

// A list counts as chosen after the user picked an item, the one shown included (a value
// outside the list is mended by picking the item that stands for it), or after the form
// selected another item; showing a datum again starts afresh.
TEST_F(ShownChoiceTest, ListCountsAUsersPickAndAnotherItemOnly) {
  struct Case {
    const char* what;
    std::function<void(QComboBox*)> act;
    bool chosen;
  };
  const Case cases[] = {
      {"shown only", [](QComboBox*) {}, false},
      {"picked the item shown", [](QComboBox* c) { emit c->activated(1); }, true},
      {"picked another", [](QComboBox* c) {
         c->setCurrentIndex(2);
         emit c->activated(2);
       }, true},
      {"set by the form", [](QComboBox* c) { c->setCurrentIndex(0); }, true},
      {"set back to the item shown", [](QComboBox* c) {
         c->setCurrentIndex(0);
         c->setCurrentIndex(1);
       }, false},
      {"picked, then shown again", [](QComboBox* c) {
         emit c->activated(1);
         ShowChoice(c, 1);
       }, false},
  };
  for (const Case& k : cases) {
    QComboBox list(&form);
    list.addItems({"a", "b", "c"});
    ShowChoice(&list, 1);
    k.act(&list);
    EXPECT_EQ(ChoiceMade(&list), k.chosen) << k.what;
  }
}

TEST_F(ShownChoiceTest, RadioGroupAndCheckBox) {
  QButtonGroup group(&form);
  for (int i = 0; i < 3; ++i) group.addButton(new QRadioButton(&form), i);
  ShowChoice(&group, 2);
  EXPECT_TRUE(group.button(2)->isChecked());
  EXPECT_FALSE(ChoiceMade(&group));
  group.button(2)->click();  // the item shown, clicked
  EXPECT_TRUE(ChoiceMade(&group));
  ShowChoice(&group, 0);
  EXPECT_FALSE(ChoiceMade(&group));
  group.button(1)->setChecked(true);
  EXPECT_TRUE(ChoiceMade(&group));
  // A value without an item checks none and stays unchosen.
  ShowChoice(&group, 7);
  EXPECT_EQ(group.checkedId(), -1);
  EXPECT_FALSE(ChoiceMade(&group));

  QCheckBox box(&form);
  ShowChecked(&box, true);
  EXPECT_FALSE(CheckChanged(&box));
  box.click();
  EXPECT_TRUE(CheckChanged(&box));
  box.click();
  EXPECT_FALSE(CheckChanged(&box));
}

}  // namespace
