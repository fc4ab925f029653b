/*
 * Keeps RecentFiles packed from entry 1 down, newest first, and makes the menu texts from it.
 * Adding first drops entries of the same file through DeleteRecentFile, then shifts the rest.
 */
#include "ui/recent_list.h"

#include "base/fileops.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"

std::string ShortenPath(std::string_view path) {
  if (path.size() < 50) return std::string(path);
  const std::string_view counted = path.substr(0, 255);
  const std::size_t first = counted.find('/');
  const std::size_t last = counted.rfind('/');
  if (first == std::string_view::npos || first >= last) return std::string(path);
  // A path starting with '/' keeps only that character in front, as in "/.../pair.ext".
  return std::string(path.substr(0, first + 1)) + "..." + std::string(path.substr(last));
}

void AddRecentFile(std::string_view name) {
  const std::string full = AddSlash(CurrentProject.ProjectDir) + std::string(name) + "." +
                           ProgramIdentity.DataFileExt.str();
  const std::string key = LowerStr(full);
  // A hand-edited file may name one project twice: every entry of it leaves, so the list
  // never shows a file twice.
  for (int i = 1; i <= 4;) {
    // After a deletion i stays, because the next entry has moved into its place. The loop ends
    // since key holds at least the "." and so never equals an emptied entry.
    if (LowerStr(RecentFiles[i]) == key) {
      DeleteRecentFile(i);
    } else {
      ++i;
    }
  }
  // Runs from the bottom up, so each entry is copied before it is overwritten.
  for (int i = 4; i > 1; --i) RecentFiles[i] = RecentFiles[i - 1];
  RecentFiles[1] = full;
}

void DeleteRecentFile(int i) {
  if (i < 1 || i > 4) return;
  for (int k = i; k < 4; ++k) RecentFiles[k] = RecentFiles[k + 1];
  RecentFiles[4].clear();
}

std::string RecentItemCaption(int k) {
  if (k < 1 || k > 4 || RecentFiles[k].empty()) return {};
  return std::string(1, '&')
      .append(std::to_string(k))
      .append(1, ' ')
      .append(ShortenPath(RecentFiles[k]));
}

bool RecentSeparatorShown() { return !RecentFiles[1].empty(); }
