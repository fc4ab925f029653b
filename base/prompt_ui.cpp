#include "base/prompt_ui.h"

#include "base/error_line.h"

namespace {

NonInteractivePromptUi g_non_interactive;
PromptUi* g_ui = &g_non_interactive;

// Texts crossing this interface are Latin-1.
void ToStderr(std::string_view caption, std::string_view text) {
  WriteErrorLine({{caption, CodePage::Latin1}, {" ", CodePage::Latin1}, {text, CodePage::Latin1}});
}

}  // namespace

PromptUi& Ui() { return *g_ui; }
void SetPromptUi(PromptUi* ui) { g_ui = ui ? ui : &g_non_interactive; }

std::optional<int> NonInteractivePromptUi::Choose(std::string_view, const std::vector<std::string>&,
                                                  int) {
  return std::nullopt;
}
std::optional<bool> NonInteractivePromptUi::AskJaNein(std::string_view, bool) {
  return std::nullopt;
}
YesNoCancel NonInteractivePromptUi::AskYesNoCancel(std::string_view caption,
                                                   std::string_view question, YesNoCancel) {
  ToStderr(caption, question);
  return YesNoCancel::Cancel;
}
bool NonInteractivePromptUi::AskOkCancel(std::string_view caption, std::string_view question) {
  ToStderr(caption, question);
  return false;
}
void NonInteractivePromptUi::Message(std::string_view caption, std::string_view text) {
  ToStderr(caption, text);
}
std::optional<std::string> NonInteractivePromptUi::InputText(std::string_view, int,
                                                             std::string_view) {
  return std::nullopt;
}
std::optional<std::string> NonInteractivePromptUi::SaveFileName(std::string_view,
                                                                std::string_view) {
  return std::nullopt;
}
std::optional<std::string> NonInteractivePromptUi::OpenFileName(std::string_view,
                                                                std::string_view) {
  return std::nullopt;
}
std::optional<std::string> NonInteractivePromptUi::ChooseDirectory(std::string_view) {
  return std::nullopt;
}
std::optional<std::uint32_t> NonInteractivePromptUi::ChooseColour(std::uint32_t) {
  return std::nullopt;
}
std::optional<FontChoice> NonInteractivePromptUi::ChooseFont(const FontChoice&) {
  return std::nullopt;
}
