// Explanations of the calculation messages and the message-list display.
//
// The explanation file ("vyr1.err" in the PLT directory, code page 437) holds entries of
// three lines: a key line, the cause ("Ursache") and the remedy ("Abhilfe"). A message's
// key line is the first line of the file whose first 14 characters equal the message's
// first 14 characters, so messages that differ only after them share one explanation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// PltDir + FileStem + ".err".
std::string ExplanationFileName();

// The calculation messages one by one with their explanations (help level 2 starts on the
// first message, otherwise on "Weiter/zurück..."); nothing while the demonstration runs.
void ShowMessageList();

// While an input command runs, its message list is shown once: a later picture of the same
// command that would list the same messages again keeps quiet, and Esc in the list ends the
// list only, not the command (AbortFlag is left as it was before the list). Scopes nest.
class MessageListOnce {
 public:
  MessageListOnce();
  ~MessageListOnce();
  MessageListOnce(const MessageListOnce&) = delete;
  MessageListOnce& operator=(const MessageListOnce&) = delete;
};
// The list asked for by the user (a button of a form): shown even when the command showed it.
void ShowMessageListOnRequest();
// The explanation of message i (1-based), or a notice when the file has none.
void ShowMessageDetail(std::uint16_t i);
// Shows message, cause and remedy (code page 437) in the explanation form; an edited
// explanation is saved after a question.
void ShowHelperrForm(std::string_view message, std::string_view cause, std::string_view remedy);

// Cause of message i: the explanation's cause line, "keine Beschreibung dieser
// Fehlermeldung vorhanden." when the file has no entry, empty without a file; unchanged
// when AbortFlag is set on entry. Reads with a file of its own, so it may run while the
// shared text file is open.
void GetMessageCause(std::uint16_t i, std::string& cause);
// Remedy of message i; empty without an entry or a file; unchanged when AbortFlag is set.
void GetMessageRemedy(std::uint16_t i, std::string& remedy);

// Replaces cause and remedy of the message's entry (texts in code page 437; line breaks
// become blanks). The file is replaced whole; an entry that is not there is reported and
// the file stays as it was.
void SaveMessageExplanation(std::string_view message, std::string_view cause,
                            std::string_view remedy);

// What the explanation form gives back (Latin-1 texts).
struct TExplanationEdit {
  bool ok = false;        // closed with OK
  bool modified = false;  // either memo was changed
  std::string cause, remedy;
};
// The explanation form: message, cause and remedy in Latin-1. The Qt form installs itself;
// without one, the explanation is shown in a message box and nothing can be edited.
using ExplanationForm =
    std::function<TExplanationEdit(std::string_view, std::string_view, std::string_view)>;
void SetExplanationForm(ExplanationForm form);
