// Random adds and rewrites of memos in the current area against a plain list of texts, and a
// reader of the file's layout that is independent of the memo module: which blocks each live
// memo occupies and which the dBASE IV free list holds.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dbase-index/memo_file.h"

namespace memo_model {

using Bytes = std::vector<std::uint8_t>;

struct Memo {
  std::int32_t Block = 0;
  std::string Text;
};

inline std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Letters and blanks, never ending in a blank (AddMemo drops trailing blanks). Lengths lean to
// the block boundaries, where runs grow and shrink.
inline std::string RandomText(std::mt19937& rng) {
  static const std::size_t near[] = {1, 200, 503, 504, 505, 1015, 1016, 1017, 1600, 2100};
  std::size_t n = near[rng() % std::size(near)];
  if (rng() % 2) n += rng() % 40;
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(rng() % 7 == 0 ? ' ' : static_cast<char>('a' + rng() % 26));
  s.back() = 'z';
  return s;
}

// Runs `steps` random operations; after each, `check` sees the model. False when the memo
// module refused an operation.
inline bool Run(unsigned seed, int steps, std::vector<Memo>& memos,
                const std::function<void(int step)>& check) {
  std::mt19937 rng(seed);
  for (int step = 0; step < steps; ++step) {
    if (memos.empty() || rng() % 3 == 0) {
      Memo m{0, RandomText(rng)};
      m.Block = tz::AddMemo(m.Text);
      if (m.Block == 0) return false;
      memos.push_back(m);
    } else {
      Memo& m = memos[rng() % memos.size()];
      m.Text = RandomText(rng);
      m.Block = tz::EditMemo(m.Block, m.Text);
      if (m.Block == 0) return false;
    }
    check(step);
  }
  return true;
}

// Blocks [first, first + count) of a stored memo or a free run.
struct Blocks {
  std::int64_t First, Count;
};

// The run of the memo at `block` by the file layouts: dBASE III text and two end marks,
// dBASE IV header length (which counts its 8 bytes), FoxPro 8 bytes and the big-endian length.
inline Blocks MemoRun(const Bytes& file, std::uint8_t kind, std::int64_t block, std::int64_t bs) {
  const std::size_t at = static_cast<std::size_t>(block * bs);
  std::int64_t stored = 0;
  if (kind == 0x83) {
    std::size_t end = at;
    while (end < file.size() && file[end] != 0x1A) ++end;
    stored = static_cast<std::int64_t>(end - at) + 2;
  } else if (kind == 0xF5) {
    stored = 8 + (static_cast<std::int64_t>(file[at + 4]) << 24 | file[at + 5] << 16 | file[at + 6] << 8 | file[at + 7]);
  } else {
    stored = Le32(file, at + 4);
  }
  return {block, (stored + bs - 1) / bs};
}

// The dBASE IV free list from the header; empty when the head is the block past the end.
inline std::vector<Blocks> FreeList(const Bytes& file, std::int64_t bs) {
  std::vector<Blocks> runs;
  const std::int64_t end = (static_cast<std::int64_t>(file.size()) + bs - 1) / bs;
  std::int64_t b = Le32(file, 0);
  while (b < end && runs.size() < 1000) {
    const std::size_t at = static_cast<std::size_t>(b * bs);
    runs.push_back({b, Le32(file, at + 4)});
    b = Le32(file, at);
  }
  return runs;
}

}  // namespace memo_model
