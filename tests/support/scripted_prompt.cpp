#include "tests/support/scripted_prompt.h"

#include <gtest/gtest.h>

#include "base/shared_state.h"

ScriptedPromptUi::ScriptedPromptUi() { SetPromptUi(this); }

ScriptedPromptUi::~ScriptedPromptUi() {
  SetPromptUi(nullptr);
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " queued answer(s) were never asked for";
}

std::vector<std::string> ScriptedPromptUi::Messages() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.kind == "message") out.push_back(e.text);
  return out;
}

std::optional<Answer> ScriptedPromptUi::Next(Answer::Kind kind, const PromptEvent& ev) {
  events.push_back(ev);
  if (answers_.empty() || answers_.front().kind != kind) {
    ADD_FAILURE() << "unexpected " << ev.kind << " prompt: " << ev.caption << " " << ev.text;
    return std::nullopt;
  }
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

std::optional<int> ScriptedPromptUi::Choose(std::string_view prompt,
                                            const std::vector<std::string>& options,
                                            int preselected) {
  PromptEvent ev{"choose", "", std::string(prompt), HelpState.CurrentHelpNumber, preselected};
  for (const auto& o : options) ev.text += "\n" + o;
  auto a = Next(Answer::Kind::Choose, ev);
  return a ? a->choice : std::nullopt;
}

std::optional<bool> ScriptedPromptUi::AskJaNein(std::string_view prompt, bool ja_preselected) {
  auto a = Next(Answer::Kind::JaNein, {"janein", "", std::string(prompt),
                                       HelpState.CurrentHelpNumber, ja_preselected ? 1 : 0});
  return a ? a->ja : std::nullopt;
}

YesNoCancel ScriptedPromptUi::AskYesNoCancel(std::string_view caption, std::string_view question,
                                             YesNoCancel preselected) {
  auto a = Next(Answer::Kind::YesNoCancel, {"yesno", std::string(caption), std::string(question),
                                            HelpState.CurrentHelpNumber,
                                            static_cast<int>(preselected)});
  if (!a) return YesNoCancel::Cancel;
  return a->enter ? preselected : a->ync;
}

void ScriptedPromptUi::Message(std::string_view caption, std::string_view text) {
  events.push_back(
      {"message", std::string(caption), std::string(text), HelpState.CurrentHelpNumber});
}

std::optional<std::string> ScriptedPromptUi::InputText(std::string_view prompt, int max_length,
                                                       std::string_view initial) {
  PromptEvent ev{"input", std::string(initial), std::string(prompt), HelpState.CurrentHelpNumber,
                 max_length};
  auto a = Next(Answer::Kind::Input, ev);
  return a ? a->text : std::nullopt;
}

bool ScriptedPromptUi::AskRetryCancel(std::string_view caption, std::string_view text) {
  auto a = Next(Answer::Kind::Retry,
                {"retry", std::string(caption), std::string(text), HelpState.CurrentHelpNumber});
  return a && a->ja.value_or(false);
}

bool ScriptedPromptUi::AskOkCancel(std::string_view caption, std::string_view question) {
  auto a = Next(Answer::Kind::OkCancel, {"okcancel", std::string(caption), std::string(question),
                                         HelpState.CurrentHelpNumber});
  return a && a->ja.value_or(false);
}

void ScriptedPromptUi::Beep() { events.push_back({"beep", "", "", HelpState.CurrentHelpNumber}); }

std::optional<std::string> ScriptedPromptUi::SaveFileName(std::string_view directory,
                                                          std::string_view filter) {
  auto a = Next(Answer::Kind::File,
                {"save", std::string(filter), std::string(directory), HelpState.CurrentHelpNumber});
  return a ? a->text : std::nullopt;
}

std::optional<std::string> ScriptedPromptUi::OpenFileName(std::string_view directory,
                                                          std::string_view filter) {
  auto a = Next(Answer::Kind::File,
                {"open", std::string(filter), std::string(directory), HelpState.CurrentHelpNumber});
  return a ? a->text : std::nullopt;
}

std::optional<std::string> ScriptedPromptUi::ChooseDirectory(std::string_view start) {
  auto a = Next(Answer::Kind::File, {"dir", "", std::string(start), HelpState.CurrentHelpNumber});
  return a ? a->text : std::nullopt;
}

void ScriptedPromptUi::SetTitle(std::string_view t) {
  title = std::string(t);
  events.push_back({"title", "", title, HelpState.CurrentHelpNumber});
}

std::optional<std::uint32_t> ScriptedPromptUi::ChooseColour(std::uint32_t colour) {
  auto a = Next(Answer::Kind::Colour,
                {"colour", "", std::to_string(colour), HelpState.CurrentHelpNumber});
  return a ? a->colour : std::nullopt;
}

std::optional<FontChoice> ScriptedPromptUi::ChooseFont(const FontChoice& font) {
  auto a = Next(Answer::Kind::Font, {"font", "", font.Name, HelpState.CurrentHelpNumber});
  return a ? a->font : std::nullopt;
}
