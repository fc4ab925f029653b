// Texts cross the widget boundary here: the program keeps Latin-1 byte strings, Qt keeps
// QString. Characters outside Latin-1 typed into a widget come back as '?'.
#pragma once

#include <QString>
#include <string>
#include <string_view>

inline QString L1(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The window caption and file names are UTF-8; bytes that are not read as U+FFFD.
inline QString Utf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string L1Bytes(const QString& s) { return s.toLatin1().toStdString(); }

// A file name (UTF-8) inside a Latin-1 text; a character Latin-1 has not becomes '?'.
inline std::string Latin1Name(std::string_view utf8) { return L1Bytes(Utf8(utf8)); }

// A file or directory name typed into a widget, as the file system holds it.
inline std::string Utf8Bytes(const QString& s) { return s.toUtf8().toStdString(); }
