/*
 * Builds an NDX index by sorting all keys first and then writing the tree bottom up. BuildIndex
 * reads the records in chunks, has the caller's function make a key from each, and gives key and
 * record number to NdxItemSorter. The sorter gathers items in memory, spills sorted runs to a
 * temporary file when a run is full, and hands the items out in order through Drain. NdxTreeWriter
 * takes them in that order, fills leaves and derives the branches; its Finish must come last,
 * since only then is the root known. Progress callback and run length are shared settings that
 * each build reads.
 */
#include "dbase-index/ndx_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>

#include "dbase-index/ndx_key.h"
#include "dbase-index/tzkeyutil.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_io.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_paths.h"
#include "dbase/le_bytes.h"

namespace tz {

namespace {

ProgressProc g_progress;
int g_steps = 0;
// Items per sorted run; 0 makes BuildIndex use kNdxRunLength.
std::size_t g_run_length = 0;

// Used for table reads, run writes and the read buffer of each run, so a merge of 10 runs holds
// about 320 KB.
constexpr std::size_t kRunBufferBytes = 32768;
constexpr std::size_t kPageBufferBytes = 65536;

// Spreads exactly `steps` calls over a build.
class Progress {
 public:
  explicit Progress(std::int32_t count) {
    if (!g_progress || g_steps <= 0) return;
    // Twice the plain interval, because a build passes its items twice, once reading and once
    // writing. For 1000 records and 10 steps it is 200: five calls in each pass. Integer division
    // can give too many calls, which Call cuts off, or too few for a small table, which Rest makes
    // up.
    interval_ = std::max<std::int32_t>(2, count / g_steps * 2);
  }
  void At(std::int64_t n) {
    if (interval_ > 0 && n % interval_ == 0) Call();
  }
  void Rest() {
    while (interval_ > 0 && calls_ < g_steps) Call();
  }

 private:
  void Call() {
    if (calls_ >= g_steps) return;
    ++calls_;
    g_progress();
  }
  std::int32_t interval_ = 0;
  int calls_ = 0;
};

}  // namespace

// An empty proc or a count of zero or less turns reporting off.
void SetIndexProgress(ProgressProc proc, int steps) {
  g_progress = std::move(proc);
  g_steps = g_progress ? std::max(steps, 0) : 0;
}

void SetNdxRunLength(std::size_t items) { g_run_length = items; }

int CompareNdxNumKeys(const std::uint8_t* a, const std::uint8_t* b, int) {
  return CompareNumKeys(NumKeyValue(a), NumKeyValue(b));
}
int CompareNdxCharKeys(const std::uint8_t* a, const std::uint8_t* b, int key_length) {
  return CompareCharKeys(a, b, key_length);
}
// Key type C compares as text, any other type as numbers. The sorter recognises these two function
// addresses and then uses its inline comparisons, so a wrapper around them would sort by the
// slower general path.
NdxKeyCompare NdxCompareFor(char key_type) {
  return key_type == 'C' ? &CompareNdxCharKeys : &CompareNdxNumKeys;
}

// ---- sorting ------------------------------------------------------------------------------

NdxItemSorter::NdxItemSorter(int key_length, NdxKeyCompare compare, std::size_t run_length)
    : key_length_(key_length),
      item_size_(key_length + 4),
      compare_(compare),
      numeric_(compare == &CompareNdxNumKeys && key_length == 8),
      char_keys_(compare == &CompareNdxCharKeys),
      run_length_(std::max<std::size_t>(run_length, 1)) {}

// The path is set before the open is tried, so the temporary file is removed even when opening it
// failed.
NdxItemSorter::~NdxItemSorter() {
  if (temp_fd_ >= 0) ::close(temp_fd_);
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
}

// Orders items by key, then by record number. The second step gives equal keys a fixed order
// across runs, and it makes a unique index keep the lowest record number of each key.
bool NdxItemSorter::Less(const std::uint8_t* a, const std::uint8_t* b) const {
  // Inline comparisons: the sort and the merge spend most of a build here.
  int c;
  if (numeric_) {
    double x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    c = x == y ? 0 : (x > y ? 1 : -1);
  } else if (char_keys_) {
    c = std::memcmp(a, b, static_cast<std::size_t>(key_length_));
  } else {
    c = compare_(a, b, key_length_);
  }
  if (c != 0) return c < 0;
  std::int32_t ra, rb;
  std::memcpy(&ra, a + key_length_, 4);
  std::memcpy(&rb, b + key_length_, 4);
  return ra < rb;
}

// An item is the key followed by its 4-byte record number. A full run is written only when a
// further item arrives, so a set of exactly run_length_ items stays in memory and needs no
// temporary file.
std::uint16_t NdxItemSorter::Add(const std::uint8_t* key, std::int32_t record) {
  if (count_ == run_length_) {
    if (const std::uint16_t rc = WriteRun(); rc != 0) return rc;
  }
  const std::size_t at = count_ * static_cast<std::size_t>(item_size_);
  // Grows by doubling up to the size of one full run. With 12-byte items the first one allocates
  // 4096 bytes, and the 342nd, which ends at byte 4104, raises that to 12288, unless a run is
  // smaller.
  if (items_.size() < at + item_size_)
    items_.resize(std::max(at + item_size_, std::min(items_.size() * 2 + 4096,
                                                     run_length_ * item_size_)));
  std::memcpy(items_.data() + at, key, key_length_);
  std::memcpy(items_.data() + at + key_length_, &record, 4);
  ++count_;
  return 0;
}

// Leaves the items where they are and puts their sorted positions into order_. Those positions are
// 32-bit, which bounds the run length.
void NdxItemSorter::SortRun() {
  order_.resize(count_);
  const std::uint8_t* base = items_.data();
  const std::size_t size = static_cast<std::size_t>(item_size_);
  if (numeric_) {
    // Numbers sort as plain values beside their item, without touching the items.
    struct NumItem {
      double key;
      std::int32_t record;
      std::uint32_t index;
    };
    std::vector<NumItem> v(count_);
    for (std::size_t i = 0; i < count_; ++i) {
      std::memcpy(&v[i].key, base + i * size, 8);
      std::memcpy(&v[i].record, base + i * size + 8, 4);
      v[i].index = static_cast<std::uint32_t>(i);
    }
    std::sort(v.begin(), v.end(), [](const NumItem& x, const NumItem& y) {
      return x.key < y.key || (x.key == y.key && x.record < y.record);
    });
    for (std::size_t i = 0; i < count_; ++i) order_[i] = v[i].index;
    return;
  }
  if (char_keys_) {
    // Texts sort by their first 16 bytes as two numbers beside their item (the same order
    // as the bytes, unsigned); only items equal in those look at the rest of their keys.
    struct TextItem {
      std::uint64_t head[2];
      std::int32_t record;
      std::uint32_t index;
    };
    constexpr std::size_t kHead = sizeof(TextItem::head);
    const std::size_t head_bytes = std::min(kHead, static_cast<std::size_t>(key_length_));
    const std::size_t rest = static_cast<std::size_t>(key_length_) - head_bytes;
    std::vector<TextItem> v(count_);
    for (std::size_t i = 0; i < count_; ++i) {
      // Keys shorter than 16 bytes are padded with zeros. All keys have the same length, so the
      // padding is equal everywhere and cannot change the order.
      std::uint8_t head[kHead] = {};
      std::memcpy(head, base + i * size, head_bytes);
      v[i].head[0] = static_cast<std::uint64_t>(Be32(head)) << 32 | Be32(head + 4);
      v[i].head[1] = static_cast<std::uint64_t>(Be32(head + 8)) << 32 | Be32(head + 12);
      std::memcpy(&v[i].record, base + i * size + key_length_, 4);
      v[i].index = static_cast<std::uint32_t>(i);
    }
    std::sort(v.begin(), v.end(), [&](const TextItem& x, const TextItem& y) {
      if (x.head[0] != y.head[0]) return x.head[0] < y.head[0];
      if (x.head[1] != y.head[1]) return x.head[1] < y.head[1];
      // There is a rest only when the key is longer than 16 bytes, so the compare can start at
      // kHead: a 20-byte key leaves bytes 16 to 19.
      if (rest > 0) {
        const int c =
            std::memcmp(base + x.index * size + kHead, base + y.index * size + kHead, rest);
        if (c != 0) return c < 0;
      }
      return x.record < y.record;
    });
    for (std::size_t i = 0; i < count_; ++i) order_[i] = v[i].index;
    return;
  }
  for (std::size_t i = 0; i < count_; ++i) order_[i] = static_cast<std::uint32_t>(i);
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t x, std::uint32_t y) {
    return Less(base + x * size, base + y * size);
  });
}

// Appends the sorted items to the temporary file as one run and empties the buffer for the next.
// Merge finds run k by multiplication, so every run but the last must hold exactly run_length_
// items; Add and Drain see to that.
std::uint16_t NdxItemSorter::WriteRun() {
  if (temp_fd_ < 0) {
    temp_path_ = TempFileName();
    if (temp_path_.empty()) return OsErrorCode(errno, true);
    // Opened without O_CREAT: TempFileName has to leave an existing file behind.
    temp_fd_ = ::open(temp_path_.c_str(), O_RDWR | O_CLOEXEC);
    if (temp_fd_ < 0) return OsErrorCode(errno, true);
  }
  SortRun();
  std::vector<std::uint8_t> buf;
  buf.reserve(kRunBufferBytes);
  const std::size_t size = static_cast<std::size_t>(item_size_);
  for (std::size_t i = 0; i < count_; ++i) {
    const std::uint8_t* item = items_.data() + order_[i] * size;
    buf.insert(buf.end(), item, item + size);
    // Writes when the next item would not fit, so the buffer never grows past its reserve: 12-byte
    // items go out 2730 at a time, 32760 bytes.
    if (buf.size() + size > kRunBufferBytes || i + 1 == count_) {
      if (const std::uint16_t rc = WriteAll(temp_fd_, buf.data(), buf.size(), file_size_); rc != 0)
        return rc;
      file_size_ += static_cast<std::int64_t>(buf.size());
      buf.clear();
    }
  }
  ++runs_;
  count_ = 0;
  return 0;
}

// Calls the sink for each item in order until it returns false. Such a stop still gives 0, so a
// sink that fails has to keep its own error. The key pointer is valid only during the call.
std::uint16_t NdxItemSorter::Drain(
    const std::function<bool(const std::uint8_t*, std::int32_t)>& sink) {
  if (runs_ > 0) {
    if (count_ > 0) {
      if (const std::uint16_t rc = WriteRun(); rc != 0) return rc;
    }
    // Everything is in the file now; the memory is given back before the merge allocates a buffer
    // for each run.
    items_.clear();
    items_.shrink_to_fit();
    order_.clear();
    order_.shrink_to_fit();
    return Merge(sink);
  }
  SortRun();
  const std::size_t size = static_cast<std::size_t>(item_size_);
  for (std::size_t i = 0; i < count_; ++i) {
    const std::uint8_t* item = items_.data() + order_[i] * size;
    std::int32_t rec;
    std::memcpy(&rec, item + key_length_, 4);
    if (!sink(item, rec)) break;
  }
  return 0;
}

std::uint16_t NdxItemSorter::Merge(
    const std::function<bool(const std::uint8_t*, std::int32_t)>& sink) {
  const std::int64_t size = item_size_;
  const std::int64_t run_bytes = static_cast<std::int64_t>(run_length_) * size;
  // Rounded down to whole items, so no item is split between two reads, and at least one item
  // long.
  const std::int64_t buf_bytes =
      std::max<std::int64_t>(size, static_cast<std::int64_t>(kRunBufferBytes) / size * size);
  struct Run {
    std::int64_t next, end;  // file positions of its unread part
    std::vector<std::uint8_t> buf;
    std::size_t have = 0, at = 0;
  };
  std::vector<Run> runs(static_cast<std::size_t>(runs_));
  auto refill = [&](Run& r) -> std::uint16_t {
    const std::int64_t n = std::min(buf_bytes, r.end - r.next);
    r.buf.resize(static_cast<std::size_t>(n));
    r.at = 0;
    r.have = static_cast<std::size_t>(n);
    if (n == 0) return 0;
    const std::uint16_t rc = ReadAll(temp_fd_, r.buf.data(), static_cast<std::size_t>(n), r.next);
    r.next += n;
    return rc;
  };
  for (int k = 0; k < runs_; ++k) {
    Run& r = runs[static_cast<std::size_t>(k)];
    r.next = k * run_bytes;
    r.end = std::min(r.next + run_bytes, file_size_);
    if (const std::uint16_t rc = refill(r); rc != 0) return rc;
  }
  // A tree of losers over the runs' current items: one comparison per level and item.
  const int k = runs_;
  std::vector<const std::uint8_t*> head(static_cast<std::size_t>(k) + 1, nullptr);
  for (int i = 0; i < k; ++i)
    if (runs[i].have > 0) head[i] = runs[i].buf.data();
  // Run k stands for a key below every key while the tree fills; an exhausted run
  // (no head) for one above every key.
  auto beats = [&](int a, int b) {
    if (a == k) return true;
    if (b == k || head[a] == nullptr) return false;
    if (head[b] == nullptr) return true;
    return Less(head[a], head[b]);
  };
  // tree[0] holds the winning run, the other places the loser of each match. All start as k, which
  // beats everything, so each run parks at a free place until all have entered.
  std::vector<int> tree(static_cast<std::size_t>(k), k);
  // Replays the matches of run s from its leaf to the top. With 4 runs, run 2 meets places 3 and
  // 1. Only this path can change when s gets a new item.
  auto adjust = [&](int s) {
    for (int t = (s + k) >> 1; t > 0; t >>= 1)
      if (beats(tree[t], s)) std::swap(s, tree[t]);
    tree[0] = s;
  };
  for (int i = k - 1; i >= 0; --i) adjust(i);
  while (k > 0) {
    const int w = tree[0];
    const std::uint8_t* item = head[w];
    // An exhausted run wins only when all the others are exhausted too.
    if (item == nullptr) break;
    std::int32_t rec;
    std::memcpy(&rec, item + key_length_, 4);
    if (!sink(item, rec)) return 0;
    Run& r = runs[w];
    r.at += static_cast<std::size_t>(size);
    if (r.at >= r.have) {
      // Refilling overwrites the buffer that item points into, so the sink must be done with it,
      // and head[w] is set again below.
      if (const std::uint16_t rc = refill(r); rc != 0) return rc;
    }
    head[w] = r.at < r.have ? r.buf.data() + r.at : nullptr;
    adjust(w);
  }
  return 0;
}

// ---- tree writing -------------------------------------------------------------------------

NdxTreeWriter::NdxTreeWriter(int fd, const NdxHeader& header, NdxKeyCompare compare)
    : fd_(fd), h_(header), compare_(compare) {
  out_.reserve(kPageBufferBytes);
}

// Writes the buffered pages at their place in the file. The first error stays: later calls write
// nothing, Add refuses further items and Finish gives -1.
bool NdxTreeWriter::Flush() {
  if (out_.empty() || error_ != 0) return error_ == 0;
  error_ = WriteAll(fd_, out_.data(), out_.size(),
                    static_cast<std::int64_t>(out_first_) * kNdxPageSize);
  out_first_ += static_cast<std::int32_t>(out_.size() / kNdxPageSize);
  out_.clear();
  return error_ == 0;
}

// The page number is given out at once, though the page may reach the file only with a later
// Flush. Pages must therefore be buffered in the order of their numbers.
std::int32_t NdxTreeWriter::WritePage(const std::uint8_t* page) {
  if (out_.size() + kNdxPageSize > kPageBufferBytes) Flush();
  out_.insert(out_.end(), page, page + kNdxPageSize);
  return next_page_++;
}

// A node of n + 1 children stores n keys; the last child has only its page number. Its key is not
// lost, as the callers pass it up as the key of the whole node.
std::int32_t NdxTreeWriter::WriteBranch(const std::vector<Child>& children) {
  NdxPage page{};
  const int n = static_cast<int>(children.size()) - 1;
  SetNodeKeyCount(page.data(), n);
  for (int i = 0; i < n; ++i) {
    std::uint8_t* e = NodeEntry(page.data(), i, h_.EntrySize);
    PutLe32(e, static_cast<std::uint32_t>(children[i].page));
    std::memcpy(e + kNdxEntryKeyOffset, children[i].key.data(), children[i].key.size());
  }
  PutLe32(NodeEntry(page.data(), n, h_.EntrySize), static_cast<std::uint32_t>(children.back().page));
  return WritePage(page.data());
}

// Collects finished pages of one level, each with the highest key below it. A node is full at
// KeysPerPage + 1 children and is then held back until the next one fills, so that Finish can
// still take a child from it.
void NdxTreeWriter::AddChild(std::size_t level, Child child) {
  if (levels_.size() <= level) levels_.resize(level + 1);
  levels_[level].children.push_back(std::move(child));
  if (static_cast<int>(levels_[level].children.size()) <= h_.KeysPerPage) return;
  // The node is complete; the one finished before it can now be written.
  if (!levels_[level].held.empty()) {
    const std::int32_t page = WriteBranch(levels_[level].held);
    Child up{page, levels_[level].held.back().key};
    // This may resize levels_, so the level is indexed afresh afterwards instead of being kept as
    // a reference.
    AddChild(level + 1, std::move(up));
  }
  levels_[level].held = std::move(levels_[level].children);
  levels_[level].children.clear();
}

bool NdxTreeWriter::Add(const std::uint8_t* key, std::int32_t record) {
  if (error_ != 0) return false;
  const int kl = h_.KeyLength;
  // Items come sorted, so a duplicate always follows its twin directly. It is skipped with true,
  // because false would end the drain.
  if (h_.Unique && any_item_ &&
      compare_(key, reinterpret_cast<const std::uint8_t*>(last_key_.data()), kl) == 0)
    return true;
  // A full leaf is written only when another item arrives, so the last leaf is never empty unless
  // the whole index is.
  if (leaf_n_ == h_.KeysPerPage) {
    SetNodeKeyCount(leaf_.data(), leaf_n_);
    const std::int32_t page = WritePage(leaf_.data());
    AddChild(0, Child{page, last_key_});
    leaf_.fill(0);
    leaf_n_ = 0;
  }
  std::uint8_t* e = NodeEntry(leaf_.data(), leaf_n_++, h_.EntrySize);
  PutLe32(e + 4, static_cast<std::uint32_t>(record));
  std::memcpy(e + kNdxEntryKeyOffset, key, kl);
  // Copied, since the sorter reuses the memory behind key. It serves the duplicate check and is
  // the highest key of the leaf when that goes to its parent.
  last_key_.assign(reinterpret_cast<const char*>(key), kl);
  any_item_ = true;
  return error_ == 0;
}

// Closes the open nodes level by level and gives the root page, or -1 after a write error. Without
// items the root is a single leaf with no keys. With KeysPerPage 2, four leaves give a held node
// of three and a rest of one; a child moves over, and two branches of two go under a new root.
std::int32_t NdxTreeWriter::Finish() {
  SetNodeKeyCount(leaf_.data(), leaf_n_);
  std::int32_t root = WritePage(leaf_.data());
  if (!levels_.empty()) AddChild(0, Child{root, last_key_});
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    std::vector<Child>& children = levels_[l].children;
    std::vector<Child>& held = levels_[l].held;
    if (held.empty()) {
      // Nothing went further up: this level's node is the root.
      root = children.size() == 1 ? children[0].page : WriteBranch(children);
      break;
    }
    if (children.size() == 1) {
      // A last node of one child would be a branch without a key: it takes the last child
      // of the node before it.
      children.insert(children.begin(), std::move(held.back()));
      held.pop_back();
    }
    const std::int32_t held_page = WriteBranch(held);
    Child up{held_page, held.back().key};
    held.clear();
    // Taken out before AddChild, which may resize levels_ and so invalidate the references
    // children and held.
    std::vector<Child> last = std::move(children);
    children.clear();
    AddChild(l + 1, std::move(up));
    if (!last.empty()) {
      const std::int32_t page = WriteBranch(last);
      AddChild(l + 1, Child{page, last.back().key});
    }
  }
  if (!Flush()) return -1;
  return root;
}

// ---- the build ----------------------------------------------------------------------------

namespace {

// Puts the area's record, record number and typed record back when the build ends.
class RecordKeeper {
 public:
  explicit RecordKeeper(WorkArea& a)
      : a_(a), buffer_(a.RecordBuffer), record_(a.CurrentRecord), eof_(a.AtEOF), bof_(a.AtBOF) {
    if (a.TypedRecord != nullptr) typed_.assign(a.TypedRecord, a.TypedRecord + a.TypedRecordSize);
  }
  // Runs on the early error returns too. The typed record is copied back only while its size is
  // unchanged.
  ~RecordKeeper() {
    a_.RecordBuffer = buffer_;
    a_.CurrentRecord = record_;
    a_.AtEOF = eof_;
    a_.AtBOF = bof_;
    if (a_.TypedRecord != nullptr && typed_.size() == a_.TypedRecordSize)
      std::memcpy(a_.TypedRecord, typed_.data(), typed_.size());
  }

 private:
  WorkArea& a_;
  std::vector<std::uint8_t> buffer_;
  std::int32_t record_;
  bool eof_, bof_;
  std::vector<std::uint8_t> typed_;
};

}  // namespace

// Indexes records 1 to count, deleted ones included. The header is not written here: the root page
// goes back in the result for the caller to store. key_of_record must fill the whole key, as the
// same buffer serves every record.
NdxBuildResult BuildIndex(WorkArea& a, int fd, const NdxHeader& h, std::int32_t count,
                          const std::function<void(std::uint8_t* key)>& key_of_record) {
  NdxBuildResult result;
  // The table is read from its file: records an exclusive area collected go there first.
  if (!SettleTable(a)) {
    result.Code = DbfEngineConfig.LastErrorCode;
    result.Text = a.FileName;
    return result;
  }
  const NdxKeyCompare compare = NdxCompareFor(h.KeyType);
  NdxItemSorter sorter(h.KeyLength, compare, g_run_length == 0 ? kNdxRunLength : g_run_length);
  Progress progress(count);
  std::vector<std::uint8_t> key(static_cast<std::size_t>(h.KeyLength));
  {
    // The inner block ends before the tree is written, so the area has its own record back by
    // then.
    RecordKeeper keep(a);
    const std::size_t rl = a.RecordLength;
    // With 100-byte records 327 are read at once; a record longer than the buffer is read alone.
    const std::int32_t per_read =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(kRunBufferBytes / std::max<std::size_t>(rl, 1)));
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(per_read) * rl);
    for (std::int32_t first = 1; first <= count; first += per_read) {
      const std::int32_t n = std::min(per_read, count - first + 1);
      const std::int64_t at =
          a.HeaderLength + static_cast<std::int64_t>(first - 1) * static_cast<std::int64_t>(rl);
      if (const std::uint16_t rc = ReadAll(a.TableFile, chunk.data(), n * rl, at); rc != 0) {
        result.Code = rc == 100 ? 213 : rc;
        result.Text = a.FileName;
        return result;
      }
      for (std::int32_t i = 0; i < n; ++i) {
        std::memcpy(a.RecordBuffer.data(), chunk.data() + i * rl, rl);
        // The first byte, the deletion mark, is stored plain and stays out of the transform.
        if (a.TransformOn && a.ReadTransform) a.ReadTransform(a.RecordBuffer.data() + 1, rl - 1);
        a.CurrentRecord = first + i;
        a.AtEOF = a.AtBOF = false;
        key_of_record(key.data());
        if (const std::uint16_t rc = sorter.Add(key.data(), first + i); rc != 0) {
          result.Code = rc;
          result.Text = sorter.TempPath();
          return result;
        }
        progress.At(first + i);
      }
    }
  }
  NdxTreeWriter writer(fd, h, compare);
  std::int64_t item = 0;
  // Covers only errors of the sorter. When the writer fails, the drain just stops with 0, and the
  // error shows up as a root of -1 below.
  const std::uint16_t rc = sorter.Drain([&](const std::uint8_t* k, std::int32_t rec) {
    progress.At(++item);
    return writer.Add(k, rec);
  });
  if (rc != 0) {
    result.Code = rc;
    result.Text = sorter.TempPath();
    return result;
  }
  progress.Rest();
  const std::int32_t root = writer.Finish();
  if (root < 0) {
    result.Code = writer.Error();
    return result;
  }
  result.Root = root;
  return result;
}

}  // namespace tz
