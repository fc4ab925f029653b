// Prompts for the fuzz targets of the program's own files: nothing is shown or asked, and
// every question is answered with Cancel.
#pragma once

#include <string_view>

#include "base/prompt_ui.h"

class QuietPromptUi : public NonInteractivePromptUi {
 public:
  YesNoCancel AskYesNoCancel(std::string_view, std::string_view, YesNoCancel) override {
    return YesNoCancel::Cancel;
  }
  bool AskOkCancel(std::string_view, std::string_view) override { return false; }
  void Message(std::string_view, std::string_view) override {}
};

inline void InstallQuietPrompts() {
  static QuietPromptUi ui;
  SetPromptUi(&ui);
}
