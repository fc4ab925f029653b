// The list of the four project files used last (RecentFiles of base/settings.h, entry 1
// newest) and the texts the File menu shows for it. The menu itself is in the window
// (ui/forms/main_menu.h); reading and writing the list is base/recent_files.h.
#pragma once

#include <string>
#include <string_view>

// The path as the menu shows it: fewer than 50 characters whole; otherwise the part up to
// the first '/', "...", and the part from the last '/' on (only '/' within the first 255
// characters count); a path without two such '/' stays whole.
std::string ShortenPath(std::string_view path);

// Puts AddSlash(data directory) + name + "." + project extension at the top. An entry
// naming the same file (letters compared without regard to ASCII case) leaves its place,
// the others move down, and the oldest falls off.
void AddRecentFile(std::string_view name);
// Entry i (1..4) leaves the list: the later ones move up, entry 4 becomes empty.
void DeleteRecentFile(int i);

// Caption of recent-file item k (1..4): "&" + k + " " + ShortenPath of entry k; empty
// when entry k is empty (the item is then hidden).
std::string RecentItemCaption(int k);
// The separator above the exit item shows while entry 1 holds a file.
bool RecentSeparatorShown();
