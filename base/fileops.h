// Paths, directory tests and file operations.
//
// Paths are plain byte strings; directories end with '/' where a name is appended
// (AddSlash). Name patterns know '*' (any run of characters) and '?' (one character),
// matched against whole names and case-sensitively: "*.*" matches every name with a '.',
// "." and ".." included. Failures of the copy and conversion routines set
// RunFlags.AbortFlag; every file they write is written whole or not at all.
#pragma once

#include <string>
#include <string_view>

// dir without surrounding blanks, with '/' appended unless it ends with '/', '\' or ':';
// an empty or all-blank dir gives the empty text.
std::string AddSlash(std::string_view dir);
// The same, but '/' is appended after ':' too.
std::string AddSlashEx(std::string_view dir);
// dir without one final '/'.
std::string RemoveTrailingSlash(std::string_view dir);

// The last component of a path is what follows its last '/' or ':' (a '\' is an ordinary
// character of a name). Its extension is what follows its last '.', unless that dot is
// the component's first character: "gear.v2.vyr" is the project "gear.v2".
// The path up to and including that separator; empty when there is none.
std::string ExtractPath(std::string_view path);
// The last component without its extension.
std::string FileBaseName(std::string_view path);
// The extension of the last component; empty when there is none.
std::string FileExtension(std::string_view name);

// True when name matches the pattern ('*' and '?').
bool MatchesMask(std::string_view name, std::string_view mask);

bool FileCanOpen(const std::string& name);
bool DirExists(std::string_view dir);
// A file can be created (and is removed again) in the directory.
bool DirWritable(std::string_view dir);
// False only when the directory does not exist.
bool DirListable(std::string_view dir);

// Erases the file when it exists and can be opened; true when it is gone.
bool EraseFileIfExists(const std::string& name);
// Erases the files (not directories) of dir (ending with '/') that match mask. The first
// erase is tried regardless of its result; after it, the first failing erase ends the
// loop. True when every erase succeeded.
bool DeleteFiles(std::string_view dir, std::string_view mask);
// Byte copy; the target is replaced whole. Failure sets AbortFlag and leaves the target
// as it was.
bool CopyFile(const std::string& source, const std::string& target);
// Copies the files of sourceDir matching mask to the same names in targetDir. Clears
// AbortFlag, and sets it (result false) when a copy failed or no file matched.
bool CopyFiles(std::string_view mask, std::string_view source_dir, std::string_view target_dir);
// Entries (directories included) matching a path with wildcards in its last component;
// 0 when the directory does not exist.
int CountFiles(std::string_view pattern);

// Writes target as a Latin-1 copy of the code page 437 text file source, line by line.
// An empty source gives one empty line. Errors set AbortFlag; the target then stays as it
// was, and why (when given) names the file that failed and the system's reason:
// "<file>: <reason>".
bool ConvertDosFile(const std::string& source, const std::string& target,
                    std::string* why = nullptr);
