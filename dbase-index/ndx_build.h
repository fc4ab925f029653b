// The bulk build of an NDX index: one pass over the table's records collects (key, record)
// items, sorts them (in runs of at most 8189 items written to a temporary file and merged
// when they do not fit at once) and writes the tree bottom-up as full pages from page 1 on.
// Every leaf lies at one depth: the last node of every branch level gets at least two
// children, so no branch is written without a key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbase-index/ndx_format.h"
#include "dbase/progress.h"
#include "dbase/work_area.h"

namespace tz {

// The procedure receives exactly `steps` calls per build (none with steps 0).
void SetIndexProgress(ProgressProc proc, int steps);

inline constexpr std::size_t kNdxRunLength = 8189;
// Items per sorted run (0: kNdxRunLength). Tests raise it to keep a build in memory.
void SetNdxRunLength(std::size_t items);

// Orders two keys of the index: < 0, 0, > 0.
using NdxKeyCompare = int (*)(const std::uint8_t* a, const std::uint8_t* b, int key_length);
int CompareNdxNumKeys(const std::uint8_t* a, const std::uint8_t* b, int key_length);
int CompareNdxCharKeys(const std::uint8_t* a, const std::uint8_t* b, int key_length);
NdxKeyCompare NdxCompareFor(char key_type);

// Sorts (key, record) items by key, equal keys by record; items beyond one run go to a
// temporary file, which the sorter removes.
class NdxItemSorter {
 public:
  NdxItemSorter(int key_length, NdxKeyCompare compare, std::size_t run_length);
  ~NdxItemSorter();
  NdxItemSorter(const NdxItemSorter&) = delete;
  NdxItemSorter& operator=(const NdxItemSorter&) = delete;

  // 0 or the I/O code of a failed run write.
  std::uint16_t Add(const std::uint8_t* key, std::int32_t record);
  // Hands the items to `sink` in order; a false from the sink stops. 0 or an I/O code.
  std::uint16_t Drain(const std::function<bool(const std::uint8_t* key, std::int32_t record)>& sink);
  int Runs() const { return runs_; }
  const std::string& TempPath() const { return temp_path_; }

 private:
  struct Item;
  bool Less(const std::uint8_t* a, const std::uint8_t* b) const;
  void SortRun();
  std::uint16_t WriteRun();
  std::uint16_t Merge(const std::function<bool(const std::uint8_t*, std::int32_t)>& sink);

  int key_length_;
  int item_size_;
  NdxKeyCompare compare_;
  bool numeric_, char_keys_;
  std::size_t run_length_;
  std::vector<std::uint8_t> items_;
  std::vector<std::uint32_t> order_;
  std::size_t count_ = 0;
  int runs_ = 0;
  std::int64_t file_size_ = 0;
  std::string temp_path_;
  int temp_fd_ = -1;
};

// Writes sorted items as tree pages into fd from page 1 on.
class NdxTreeWriter {
 public:
  NdxTreeWriter(int fd, const NdxHeader& header, NdxKeyCompare compare);
  // False once a write failed.
  bool Add(const std::uint8_t* key, std::int32_t record);
  // The root page (= the pages written), or -1 after a write failure.
  std::int32_t Finish();
  std::uint16_t Error() const { return error_; }

 private:
  struct Child {
    std::int32_t page;
    std::string key;
  };
  struct Level {
    std::vector<Child> children;  // of the node being filled
    std::vector<Child> held;      // the last finished node, written when the next one is
  };
  std::int32_t WritePage(const std::uint8_t* page);
  std::int32_t WriteBranch(const std::vector<Child>& children);
  void AddChild(std::size_t level, Child child);
  bool Flush();

  int fd_;
  NdxHeader h_;
  NdxKeyCompare compare_;
  NdxPage leaf_{};
  int leaf_n_ = 0;
  std::string last_key_;
  bool any_item_ = false;
  std::vector<Level> levels_;
  std::vector<std::uint8_t> out_;
  std::int32_t next_page_ = 1;
  std::int32_t out_first_ = 1;
  std::uint16_t error_ = 0;
};

struct NdxBuildResult {
  std::int32_t Root = -1;
  std::uint16_t Code = 0;  // set when Root is -1
  std::string Text;
};

// Builds the tree of the current area's first `count` records into fd (empty, header page
// left for the caller). key_of_record writes the stored key (the header's key length in
// bytes) of the record now in the area's record buffer; it may throw (the engine's raise
// mode), and the area's record buffer, record number and typed record are restored on
// every path.
NdxBuildResult BuildIndex(WorkArea& area, int fd, const NdxHeader& header, std::int32_t count,
                          const std::function<void(std::uint8_t* key)>& key_of_record);

}  // namespace tz
