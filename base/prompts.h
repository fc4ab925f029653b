// Questions, message boxes, validated input, file choice, cursor and title: every place
// where the core talks to the user outside its own forms.
//
// Texts passed in are code page 437 and are converted for the screen here; typed texts
// come back in code page 437. Cancel, Esc and failures are reported through
// RunFlags.AbortFlag, never through results: clear it before a sequence of prompts and
// test it after each one. Set the help number with SetHelpContext before a prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/prompt_ui.h"

class TSharedTextFile;

// ConfirmOverwrite asks only while this is set (1 after InitPrompts). A caller that must
// write without a question clears it around the call.
extern std::uint8_t AskBeforeOverwrite;

void InitPrompts();

// --- Choice and questions -------------------------------------------------------------

// Offers TextLineBuffer.TextLines[1..n]; choice is 1-based. A choice outside 1..n
// preselects option 1. Cancel leaves choice and sets AbortFlag; OK stores the choice
// only while AbortFlag is clear.
void ChooseOption(std::string_view prompt, int n, std::uint16_t& choice);
// answer is 'J' or 'N' ('N'/'n' preselect "Nein").
void AskJaNein(std::string_view prompt, char& answer);
void AskJaNeinBool(std::string_view prompt, bool& flag);
// Yes/No/Cancel box captioned with the program title; Cancel gives false and AbortFlag.
bool AskYesNo(std::string_view question, YesNoCancel preselected = YesNoCancel::Yes);
bool ConfirmYesNo(std::string_view question);

// --- Message boxes (single OK button; texts shown whole) --------------------------------

void ShowMessageBox(std::string_view text);
void ShowNoticeBox(std::string_view text);
void ShowErrorBox(std::string_view text);
// Shown only while RunFlags.ErrorBoxesEnabled is set.
void ShowError(std::string_view text);
void ShowMessageCaption(std::string_view caption, std::string_view text);

// --- Value input ----------------------------------------------------------------------

void InputText(std::string_view prompt, int max_length, std::string& text);
// The number loops repeat until the text is a number within [min, max] or the user
// cancels; on cancel the variable keeps its value.
void InputExtended(std::string_view prompt, long double& value, long double min, long double max);
void InputDouble(std::string_view prompt, double& value, double min, double max);
void InputInteger(std::string_view prompt, std::int32_t& value, std::int32_t min, std::int32_t max);
void InputWord(std::string_view prompt, std::uint16_t& value, std::uint16_t min, std::uint16_t max);
// A number typed into a form's field (code page 437), read like the loops above: false,
// after the message "Ungültige Eingabe ..." or "Gültiger Wertebereich ...", when it is
// no number or lies outside [min, max]; value is set only when true.
bool CheckTypedReal(std::string_view typed, long double min, long double max, long double& value);
bool CheckTypedInteger(std::string_view typed, std::int32_t min, std::int32_t max,
                       std::int32_t& value);

// --- Files and directories ------------------------------------------------------------

// Full name of a file to be written: an empty name asks with a save dialog in the project
// directory (and, once the file may be written, makes the chosen name and directory the
// project's), a name with '.' is taken as it is, any other name gets the project directory
// and extension. Ends with ConfirmOverwrite.
void ChooseOutputFile(std::string_view name, std::string& path);
// The file of the current project: its name itself when that names the file whole
// (given on the command line), else AddSlash(ProjectDir) + name + "." + extension; empty
// for a project without a name.
std::string ProjectFilePath();
// Asks before an existing file would be replaced (with "No" preselected) and checks that
// the name can be written. The existing file is left untouched: writers replace it only
// once the new one is complete. AbortFlag on No, Cancel or an unusable name.
// Why a file could not be written, in the words of the messages (errno).
std::string WriteFailureReason(int err);
void ConfirmOverwrite(std::string_view full_name);
// Open dialog in directory; returns the chosen file's name without directory and
// extension and sets directory to the chosen file's directory. Cancel: "" and AbortFlag.
std::string OpenFileDialog(std::string& directory, std::string_view mask);
// Open dialog starting at current's directory; result is the full path. Cancel gives
// current back and sets AbortFlag.
void ChooseFileDialog(std::string_view current, std::string_view mask, std::string& result);
// Directory choice; cancel gives start back and clears AbortFlag.
void SelectDirectory(std::string_view start, std::string& result);
void DeleteFileDialog(std::string_view directory, std::string_view mask);
// The file must open for reading; otherwise a message and AbortFlag.
void CheckFileExists(std::string_view name);
void ArchiveModeRefusal();

// --- Text files with error messages ---------------------------------------------------
// On the text-file variable the caller has assigned (usually SharedTextFile). Errors are
// shown through ShowError and set AbortFlag.

// Creates the file for writing (it replaces the old one when it is closed).
void OpenForWrite(TSharedTextFile& file);
// The same, offering Retry and Cancel on failure; a run without a user, or with error
// boxes off, tries once. Cancel sets AbortFlag.
void RewriteChecked(TSharedTextFile& file);
// Writes text without a line end and flushes it; does nothing while AbortFlag is set.
void WriteChecked(TSharedTextFile& file, std::string_view text);
void CloseChecked(TSharedTextFile& file);

// --- Conversions with a message (AbortFlag untouched) ---------------------------------

// The first ',' counts as the decimal point. A text that is no number shows where it
// goes wrong and gives 0.
long double StrToExtChecked(std::string_view text);
std::int32_t StrToIntChecked(std::string_view text);

// --- Help number, cursor, title, status -----------------------------------------------

void SetHelpContext(std::uint16_t n);
void SetBusyCursor();
void SetNormalCursor();
void RestoreCursor();
// Builds the application title from the program title and the project name, shows it,
// restores the arrow cursor and returns it in title (UTF-8, as the file system names the
// project).
void SetAppTitle(std::string& title);
// Progress notices; nothing shows them.
void ShowStatus(std::string_view text);
void ShowStatusMessage(std::string_view text, int level);
