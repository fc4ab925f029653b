// The prompt layer of the running program: the questions of the core shown in the
// standard forms and the toolkit's message boxes and file dialogs.
//
// Texts are Latin-1 as the interface has them. File and directory names are passed in
// the file system's own encoding, unchanged, so every existing file can be named.
#pragma once

#include <string>

#include "base/prompt_ui.h"

class QtPromptUi : public PromptUi {
 public:
  QtPromptUi() = default;
  ~QtPromptUi() override;

  std::optional<int> Choose(std::string_view prompt, const std::vector<std::string>& options,
                            int preselected) override;
  std::optional<bool> AskJaNein(std::string_view prompt, bool ja_preselected) override;
  YesNoCancel AskYesNoCancel(std::string_view caption, std::string_view question,
                             YesNoCancel preselected) override;
  void Message(std::string_view caption, std::string_view text) override;
  bool AskRetryCancel(std::string_view caption, std::string_view text) override;
  bool AskOkCancel(std::string_view caption, std::string_view question) override;
  std::optional<std::string> InputText(std::string_view prompt, int max_length,
                                       std::string_view initial) override;
  void Beep() override;
  std::optional<std::string> SaveFileName(std::string_view directory,
                                          std::string_view filter) override;
  std::optional<std::string> OpenFileName(std::string_view directory,
                                          std::string_view filter) override;
  std::optional<std::string> ChooseDirectory(std::string_view start) override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t colour) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& font) override;
  void SetBusyCursor(bool busy) override;
  void SetTitle(std::string_view title) override;
  void BesidePicture(bool on) override;

  const std::string& Title() const { return title_; }
  bool Busy() const { return busy_; }

 private:
  std::optional<std::string> FileDialog(std::string_view directory, std::string_view filter,
                                        bool save);
  bool busy_ = false;
  std::string title_;
};

// Turns "text|mask|text|mask" into the toolkit's "text (mask);;text (mask)".
std::string ToolkitFilter(std::string_view filter);
