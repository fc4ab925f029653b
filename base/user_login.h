// The login at program start. Each user keeps his projects in a sub-directory of the
// default data directory, and the name of that directory is his password.
#pragma once

// Asks "Passwort (User) eingeben ..." (at most 8 characters, help 1120; "WUNOR" already
// typed while the demonstration runs). Accepts exactly the name of an existing
// sub-directory of Directories.DefaultDataDir, as typed (blanks count, "." is the
// directory itself; the entry's umlauts are matched against the names as the file system
// holds them, in UTF-8): CurrentProject.ProjectDir is then that name, the current
// directory the default data directory, and the result true.
//
// False means the program ends (exit status 0): after Cancel, Esc or the close button
// without a message; after an entry that names no such directory ("..", a '/', a drive
// letter, nothing) with "Ungültiges Passwort " + entry + " !". When the default data
// directory cannot be entered, "Invalid Directory " + it is shown and every entry refused.
bool UserLogin();
