#include "dbase/pack_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/prompt_ui.h"
#include "base/file_io.h"

namespace tz {

namespace {

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MarkerPath(const std::string& table) {
  return DirOf(table) + "." + BaseOf(table) + ".pack~";
}

// "<prefix>XXXXXX": a temporary name of ours.
bool IsTempOf(const std::string& name, const std::string& prefix) {
  constexpr std::size_t kUnique = 6;
  if (name.size() != prefix.size() + kUnique || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// The names a pack of table writes into its marker: the new table ".<table>.new~XXXXXX",
// the table's own memo file (its stem with "dbt" or "fpt") and that file's new one.
bool OwnPackNames(const std::string& table, const std::string& temp_table,
                  const std::string& temp_memo, const std::string& memo) {
  const std::string base = BaseOf(table);
  const std::size_t dot = base.rfind('.');
  const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
  const std::string ext = memo.size() == stem.size() + 4 && memo.compare(0, stem.size(), stem) == 0 &&
                                  memo[stem.size()] == '.'
                              ? memo.substr(stem.size() + 1)
                              : std::string();
  bool memo_ok = false;
  for (const char* e : {"dbt", "fpt", "DBT", "FPT"}) memo_ok = memo_ok || ext == e;
  return memo_ok && memo != base && IsTempOf(temp_table, "." + base + ".new~") &&
         IsTempOf(temp_memo, "." + memo + ".new~");
}

}  // namespace

int WritePackMarker(const std::string& table, const PackMarker& marker) {
  const std::string text = BaseOf(marker.TempTable) + "\n" + BaseOf(marker.TempMemo) + "\n" +
                           BaseOf(marker.Memo) + "\n" + std::to_string(marker.MemoInode) + "\n";
  return WriteFileAtomically(MarkerPath(table), text);
}

void RemovePackMarker(const std::string& table) { ::unlink(MarkerPath(table).c_str()); }

void RecoverPack(const std::string& table) {
  const std::string marker = MarkerPath(table);
  RemoveLeftoverFiles(marker);  // a marker whose own write was cut short
  std::ifstream in(marker, std::ios::binary);
  if (!in) return;
  // Three file names and a number: a marker longer than this is damage, not read whole.
  constexpr std::size_t kMarkerMax = 4 * 4096;
  std::string text(kMarkerMax + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  in.close();
  std::istringstream lines(text);
  std::string names[3], inode_text;
  for (std::string& n : names) std::getline(lines, n);
  std::getline(lines, inode_text);
  ino_t inode = 0;
  const char* const end = inode_text.data() + inode_text.size();
  const auto parsed = std::from_chars(inode_text.data(), end, inode);
  const bool complete = text.size() <= kMarkerMax && parsed.ec == std::errc() &&
                        parsed.ptr == end && !inode_text.empty();
  // Written whole or not at all, so anything else is damage: no name in it is trusted, and
  // only our own temporary files beside the table and the table's own memo file are touched.
  if (!complete || !OwnPackNames(table, names[0], names[1], names[2])) {
    RemovePackMarker(table);
    Ui().Message("Warnung", std::string("Die Pack-Markierung "_l1) + marker +
                                std::string(" ist beschädigt und wurde entfernt; keine Datei wurde "
                                            "umbenannt oder gelöscht."_l1));
    return;
  }
  const std::string dir = DirOf(table);
  const std::string temp_table = dir + names[0], temp_memo = dir + names[1], memo = dir + names[2];
  const int held = ::open(temp_table.c_str(), O_RDWR | O_CLOEXEC);
  if (held >= 0 && !TakeWriterLock(held)) {  // the pack is still running
    ::close(held);
    return;
  }
  struct stat st {};
  const bool memo_replaced = ::stat(memo.c_str(), &st) == 0 && st.st_ino == inode;
  bool done = true;
  if (memo_replaced) {
    if (held >= 0) done = Io().Rename(temp_table, table) == 0;
  } else {
    if (held >= 0) ::unlink(temp_table.c_str());
    ::unlink(temp_memo.c_str());
  }
  if (held >= 0) ::close(held);
  if (done) RemovePackMarker(table);
}

}  // namespace tz
