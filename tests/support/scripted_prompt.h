// Prompt layer for tests: answers come from a queue, every question and message is
// recorded with the help number that was current. A question with no queued answer of
// its kind fails the test (and is answered with cancel) instead of blocking.
//
//   ScriptedPromptUi ui;                 // installs itself, uninstalls on destruction
//   ui.Queue(Answer::Input("3,5"));
//   InputExtended(...);
//   EXPECT_EQ(ui.events[0].text, ...);
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/prompt_ui.h"

struct Answer {
  enum class Kind { Choose, JaNein, YesNoCancel, Input, File, Retry, Colour, Font, OkCancel };
  Kind kind;
  std::optional<int> choice;
  std::optional<bool> ja;
  YesNoCancel ync = YesNoCancel::Cancel;
  std::optional<std::string> text;  // input text or file/directory name
  std::optional<std::uint32_t> colour = std::nullopt;
  std::optional<FontChoice> font = std::nullopt;
  bool enter = false;  // the preselected answer, as Enter on the box gives it

  static Answer Choose(std::optional<int> index) { return {Kind::Choose, index, {}, {}, {}}; }
  static Answer JaNein(std::optional<bool> ja) { return {Kind::JaNein, {}, ja, {}, {}}; }
  static Answer Yes() { return {Kind::YesNoCancel, {}, {}, YesNoCancel::Yes, {}}; }
  static Answer No() { return {Kind::YesNoCancel, {}, {}, YesNoCancel::No, {}}; }
  static Answer Cancel() { return {Kind::YesNoCancel, {}, {}, YesNoCancel::Cancel, {}}; }
  // Enter on a Yes/No/Cancel box: whichever answer it preselects.
  static Answer Enter() {
    Answer a = Yes();
    a.enter = true;
    return a;
  }
  static Answer Input(std::optional<std::string> t) {
    return {Kind::Input, {}, {}, {}, std::move(t)};
  }
  static Answer File(std::optional<std::string> t) {
    return {Kind::File, {}, {}, {}, std::move(t)};
  }
  static Answer Retry(bool retry) { return {Kind::Retry, {}, retry, {}, {}}; }
  // OK (true) or Cancel (false) of an OK/Cancel question.
  static Answer OkCancel(bool ok) { return {Kind::OkCancel, {}, ok, {}, {}}; }
  // 0x00BBGGRR; nullopt cancels.
  static Answer Colour(std::optional<std::uint32_t> c) {
    return {Kind::Colour, {}, {}, {}, {}, c, std::nullopt};
  }
  static Answer Font(std::optional<FontChoice> f) {
    return {Kind::Font, {}, {}, {}, {}, std::nullopt, std::move(f)};
  }
};

struct PromptEvent {
  std::string kind;     // "choose", "janein", "yesno", "okcancel", "message", "retry", "input", "save", "open",
                        // "dir", "colour", "font", "beep", "title"
  std::string caption;  // Latin-1 as shown
  std::string text;     // prompt, question or message text; options joined by '\n' for "choose"
  std::uint16_t help = 0;
  int preselected = -1;  // choose: 0-based; janein: 1 for Ja; yesno: 0 Yes, 1 No, 2 Cancel
};

class ScriptedPromptUi : public PromptUi {
 public:
  ScriptedPromptUi();
  ~ScriptedPromptUi() override;

  void Queue(Answer a) { answers_.push_back(std::move(a)); }
  std::size_t Pending() const { return answers_.size(); }
  // Texts of all message boxes shown so far.
  std::vector<std::string> Messages() const;

  std::vector<PromptEvent> events;
  bool busy = false;
  std::string title;

  std::optional<int> Choose(std::string_view prompt, const std::vector<std::string>& options,
                            int preselected) override;
  std::optional<bool> AskJaNein(std::string_view prompt, bool ja_preselected) override;
  YesNoCancel AskYesNoCancel(std::string_view caption, std::string_view question,
                             YesNoCancel preselected) override;
  void Message(std::string_view caption, std::string_view text) override;
  std::optional<std::string> InputText(std::string_view prompt, int max_length,
                                       std::string_view initial) override;
  void Beep() override;
  bool AskRetryCancel(std::string_view caption, std::string_view text) override;
  bool AskOkCancel(std::string_view caption, std::string_view question) override;
  std::optional<std::string> SaveFileName(std::string_view directory,
                                          std::string_view filter) override;
  std::optional<std::string> OpenFileName(std::string_view directory,
                                          std::string_view filter) override;
  std::optional<std::string> ChooseDirectory(std::string_view start) override;
  // The event's text holds the starting colour in decimal, or the starting font's name.
  std::optional<std::uint32_t> ChooseColour(std::uint32_t colour) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& font) override;
  void SetBusyCursor(bool b) override { busy = b; }
  void SetTitle(std::string_view t) override;

 private:
  std::optional<Answer> Next(Answer::Kind kind, const PromptEvent& ev);
  std::deque<Answer> answers_;
};
