// The one way the computing core reaches the user: questions, message boxes, text input,
// file choice, cursor and title. The program installs a Qt implementation, tests a
// scripted one, batch runs the non-interactive one (the default), so every path of the
// core runs headless.
//
// Texts crossing this interface are Latin-1 bytes (window texts); callers convert their
// code page 437 texts with DosToAnsi first. The prompt operations of the base library
// (ChooseOption, AskYesNo, InputExtended, ...) are built on these primitives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class YesNoCancel { Yes, No, Cancel };

// A font as the font choice offers and returns it; style as FontStyleToInt numbers it.
struct FontChoice {
  std::string Name;  // Latin-1
  int Size = 10;     // points
  int Style = 0;
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

class PromptUi {
 public:
  virtual ~PromptUi() = default;

  // Choice among options; preselected is 0-based. nullopt: cancelled.
  virtual std::optional<int> Choose(std::string_view prompt,
                                    const std::vector<std::string>& options, int preselected) = 0;
  // Ja/Nein dialog; true = "Ja". nullopt: cancelled.
  virtual std::optional<bool> AskJaNein(std::string_view prompt, bool ja_preselected) = 0;
  // Message box with Yes, No and Cancel; Esc means Cancel; Enter gives the preselected
  // answer.
  virtual YesNoCancel AskYesNoCancel(std::string_view caption, std::string_view question,
                                     YesNoCancel preselected) = 0;
  // Modal box with a single OK button.
  virtual void Message(std::string_view caption, std::string_view text) = 0;
  // Text input of at most max_length characters. nullopt: cancelled.
  virtual std::optional<std::string> InputText(std::string_view prompt, int max_length,
                                               std::string_view initial) = 0;
  virtual void Beep() = 0;
  // Error box with Retry and Cancel; true = retry. The default shows the text once and
  // gives up, which is what a run without a user needs.
  virtual bool AskRetryCancel(std::string_view caption, std::string_view text) {
    Message(caption, text);
    return false;
  }
  // Question with OK and Cancel; true = OK. Esc and the close button mean Cancel. The
  // default shows the question and answers Cancel, as a run without a user must.
  virtual bool AskOkCancel(std::string_view caption, std::string_view question) {
    Message(caption, question);
    return false;
  }

  // File dialogs; filter as "*.vyr|*.vyr". nullopt: cancelled.
  virtual std::optional<std::string> SaveFileName(std::string_view directory,
                                                  std::string_view filter) = 0;
  virtual std::optional<std::string> OpenFileName(std::string_view directory,
                                                  std::string_view filter) = 0;
  virtual std::optional<std::string> ChooseDirectory(std::string_view start) = 0;
  // Colour choice starting at colour (0x00BBGGRR). nullopt: cancelled.
  virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t colour) = 0;
  // Font choice starting at font. nullopt: cancelled.
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& font) = 0;

  virtual void SetBusyCursor(bool busy) = 0;
  // The main window's caption, in UTF-8 (it may name a file).
  virtual void SetTitle(std::string_view title) = 0;
  // While on, questions are asked beside the picture of the main window (the one they ask
  // about) instead of over it.
  virtual void BesidePicture(bool /*on*/) {}
};

// Answers every question with its cancel answer and writes the texts of message boxes to
// standard error (converted to UTF-8): batch runs never wait for anybody.
class NonInteractivePromptUi : public PromptUi {
 public:
  std::optional<int> Choose(std::string_view prompt, const std::vector<std::string>& options,
                            int preselected) override;
  std::optional<bool> AskJaNein(std::string_view prompt, bool ja_preselected) override;
  YesNoCancel AskYesNoCancel(std::string_view caption, std::string_view question,
                             YesNoCancel preselected) override;
  bool AskOkCancel(std::string_view caption, std::string_view question) override;
  void Message(std::string_view caption, std::string_view text) override;
  std::optional<std::string> InputText(std::string_view prompt, int max_length,
                                       std::string_view initial) override;
  void Beep() override {}
  std::optional<std::string> SaveFileName(std::string_view directory,
                                          std::string_view filter) override;
  std::optional<std::string> OpenFileName(std::string_view directory,
                                          std::string_view filter) override;
  std::optional<std::string> ChooseDirectory(std::string_view start) override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t colour) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& font) override;
  void SetBusyCursor(bool) override {}
  void SetTitle(std::string_view) override {}
};

// The installed implementation; the non-interactive one until another is installed.
PromptUi& Ui();
// Installs ui (not owned); nullptr goes back to the non-interactive one.
void SetPromptUi(PromptUi* ui);
