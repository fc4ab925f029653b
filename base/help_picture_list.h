// The help-picture browser: every help picture of the installation, listed with a one-line
// description in the picture list PltDir/<file stem>.dbh (code page 437), drawn one by one
// in the graphics window, and the list edited from the browser's form.
//
// List layout: one line per picture, two quoted fields separated by a comma, in browsing
// order:
//
//   "zahn","Zahnform mit Kopf- und Fusskreis"
//
// The name is the base name of PltDir/<name>.plt; the browser looks pictures up in lower
// case and by the first 8 characters of the name. In memory, entry i (1-based, at most
// 130) is TextLineBuffer.TextLines[i] = PadRight(name, 8) + ": " + info, cut to 65
// characters, so the info starts at character 11. Lines beyond the 130th stay in the
// file. Every change rewrites the whole list beside it (a crash leaves the old list).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Runs the browser until the user ends it: the first pass draws entry 1, later passes show
// the form, draw the chosen entry or carry out an edit. Without a list file it is a
// sequence of file choices, and the chosen file's directory becomes PltDir. Leaves
// AbortFlag set when the user ended it with OK or Esc, cancelled a prompt or a list could
// not be read or written; cleared after a missing picture and in the demonstration (entry
// 1 drawn, no form). Callers clear AbortFlag afterwards.
void ShowHelpPicture();

// AddSlash(PltDir) + LowerStr(FileStem) + ".dbh".
std::string HelpPictureListName();

// One quoted field of line from pos on: skips one comma, expects '"' (the line end is
// accepted too; any other character shows "DBH file error" and is read as part of the
// field), then takes characters up to the closing '"' or the line end. pos ends after
// the closing '"'.
void ReadDbhField(std::string_view line, std::size_t& pos, std::string& field);
// The list line of a picture, without its line end.
std::string DbhLine(std::string_view name, std::string_view info);
// Writes DbhLine as one line to SharedTextFile.
void WriteDbhLine(std::string_view name, std::string_view info);

// The picture name of an entry: its first 8 characters without blanks, in lower case.
std::string HelpPictureName(std::string_view entry);

// What the browser's form gives back; the form itself sets AbortFlag (1 for OK and Esc,
// 0 for a list or spin choice) and leaves it for the edit buttons.
struct THelpPictureChoice {
  std::uint16_t PictureAction = 0;  // 0 show / end, 1 new, 2 insert, 3 delete, 9 change
  int ItemIndex = -1;               // 0-based selected entry, -1: none
};
// The form (TextLineBuffer.TextLines[1..entry_count] as its list, selected_entry 1-based
// preselected, caption in Latin-1), shown modally. The Qt side installs it; without one
// the browser ends as after OK.
using HelpPictureForm = std::function<THelpPictureChoice(
    std::string_view caption, std::uint16_t entry_count, std::uint16_t selected_entry)>;
void SetHelpPictureForm(HelpPictureForm form);
