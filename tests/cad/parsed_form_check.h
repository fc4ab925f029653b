// The display list's parsed form against its records read from their text, bit for bit:
// the replay must get exactly the reals the text gives (and their floats, and the length of
// each run of lines).
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "cad/display_list.h"

inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

inline void ExpectParsedAsText(const TDisplayList& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ParsedRecord want = ParseDisplayRecord(list[i]);
    const DisplayItem& item = list.Item(i);
    ASSERT_EQ(item.code, want.code) << list[i];
    const long double* v = list.Reals(item);
    for (int k = 0; k < want.reals; ++k)
      ASSERT_TRUE(SameBits(v[k], want.v[k])) << list[i] << " field " << k;
    if (want.code == dlText) {
      ASSERT_EQ(list.Text(i), want.text) << list[i];
    } else if (want.code == dlLine) {
      // The first line of a run counts the run; the lines after it count nothing.
      std::size_t run = 0;
      if (i == 0 || list.Item(i - 1).code != dlLine)
        while (i + run < list.size() && list.Item(i + run).code == dlLine) ++run;
      ASSERT_EQ(item.n, static_cast<std::int32_t>(run)) << i << " " << list[i];
    } else {
      ASSERT_EQ(item.n, want.n) << list[i];
    }
    for (int k = 0; k < want.reals; ++k)
      ASSERT_EQ(list.Floats(item)[k], static_cast<float>(v[k])) << list[i] << " field " << k;
  }
}
