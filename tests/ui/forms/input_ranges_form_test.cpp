// A value typed outside its range is refused when the form is confirmed: the calculation
// after OK stops with a fatal message naming it. A value at its bound is taken.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "tests/base/forms/forms_test_support.h"
#include "ui/forms/quality_form.h"

namespace {

class InputRangesFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitNumberFormatSettings();
    InitConfigSettings();
    InitGearPairModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0) << CalcMessageList.Entries[1];
  }

  static std::vector<std::string> Fatal() {
    std::vector<std::string> out;
    for (int i = 1; i <= CalcMessageList.Count; ++i)
      if (CalcMessageList.Entries[i].rfind("Fatal", 0) == 0)
        out.push_back(CalcMessageList.Entries[i]);
    return out;
  }
};

// Types into the form's edit and presses OK; the form closes either way.
template <class Form>
void Confirm(QLineEdit* Form::*edit, const char* typed, void (*prepare)(Form&) = nullptr) {
  Form form;
  form.show();
  if (prepare) prepare(form);
  ASSERT_TRUE((form.*edit)->isEnabled());
  ClearAndType(form.*edit, typed);
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(InputRangesFormTest, ConfirmingAValueOutsideItsRangeIsFatal) {
  const struct {
    const char* what;
    void (*confirm)();
    std::vector<std::string> fatal;
  } cases[] = {
      {"machining allowance -0.5",
       [] { Confirm(&TForm_qual::Edit_q1, "-0.5"); },
       {"Fatal  : Wertebereich q1 !"}},
      {"machining allowance 0", [] { Confirm(&TForm_qual::Edit_q1, "0"); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitGearPairModule();
    c.confirm();
    EXPECT_EQ(RunFlags.CalcErrorFlag, c.fatal.empty() ? 0 : 1);
    EXPECT_EQ(Fatal(), c.fatal);
  }
}

}  // namespace
