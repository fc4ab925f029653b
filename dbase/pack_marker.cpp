#include "dbase/pack_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <fstream>

#include "base/atomic_file.h"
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
  std::ifstream in(marker);
  if (!in) return;
  std::string names[3], inode_text;
  for (std::string& n : names) std::getline(in, n);
  std::getline(in, inode_text);
  ino_t inode = 0;
  const auto parsed = std::from_chars(inode_text.data(), inode_text.data() + inode_text.size(), inode);
  bool sound = parsed.ec == std::errc() && !inode_text.empty();
  for (const std::string& n : names) sound = sound && !n.empty() && n.find('/') == std::string::npos;
  in.close();
  if (!sound) {  // written whole or not at all: nothing of ours
    RemovePackMarker(table);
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
