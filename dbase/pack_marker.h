// A pack of a table with memo fields replaces two files that refer to each other. Both new
// files are written whole under temporary names first; then a marker beside the table names
// them, the memo file is renamed, then the table, and the marker goes. A pack killed on the
// way leaves the marker, and the next USE puts the pair right before it opens the table: the
// new table follows when the new memo file is already in place, else the new files go.
#pragma once

#include <sys/types.h>

#include <string>

namespace tz {

struct PackMarker {
  std::string TempTable;  // paths in the table's directory
  std::string TempMemo;
  std::string Memo;
  ino_t MemoInode = 0;  // of the new memo file
};

// 0, or the errno of the failed write (no marker then).
int WritePackMarker(const std::string& table, const PackMarker& marker);
void RemovePackMarker(const std::string& table);
// Finishes or undoes a pack that a killed program left half-done; a pack still running (its
// new table is held) is left alone.
void RecoverPack(const std::string& table);

}  // namespace tz
