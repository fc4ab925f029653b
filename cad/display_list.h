// The retained picture of the graphics window: one text record per drawing operation,
// "code;field;field...". The text is the contract between recording and replay (and the
// files the PNG tool reads), so it never depends on a locale: reals carry 8 significant
// digits with '.' as decimal mark.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One record: the code, then each field preceded by ';'.
using DisplayListRecord = std::string;

enum DisplayListCode : std::int32_t {
  dlMoveTo = 1,
  dlLineTo = 2,
  dlCircle = 3,
  dlLine = 4,
  dlArc = 5,
  dlText = 6,
  dlSolid = 7,
  dlColor = 8,
  dlTextStyle = 9,
  dlWindow = 10,
  dlLineStyle = 11,
  dlLineWidth = 12,
  dlSleep = 13,
};

// A real in record form: fixed notation while the value, rounded to 8 significant digits,
// has at most 8 integer digits and is at least 0.00001 in magnitude (trailing zeros and a
// trailing '.' dropped; zero is "0"), else "d.dddE[-]xx" with at least two exponent
// digits and no '+'.
std::string FormatRecordReal(long double v);

// One record: code, then each field preceded by ';'.
std::string DisplayRecord(DisplayListCode code, std::initializer_list<long double> reals);

// Reading a record back. A field that is no number reads as 0.
long double ParseRecordReal(std::string_view s);
std::int32_t ParseRecordInt(std::string_view s);

// A record split for the replay: the code and the fields after it. The field count a code
// takes is fixed; the last of them runs to the end of the line (so a text may hold ';').
struct ParsedRecord {
  std::int32_t code = 0;
  long double v[8] = {};
  std::int32_t n = 0;     // integer of codes 8, 11, 12, 13
  std::string_view text;  // code 6
  std::int32_t reals = 0;  // how many of v the code takes
};
ParsedRecord ParseDisplayRecord(std::string_view record);

// A real of a record as the list reads it when the record is added: the same value as
// ParseRecordReal, found faster for the numbers the recording operations write.
long double ReadRecordReal(std::string_view s);

// A record as the replay uses it, read once from its text when the record is added: the
// code, its integer (codes 8, 11, 12, 13) or the offset of its text in the record (code 6),
// and where its reals start in the list's pool of reals.
struct DisplayItem {
  std::int32_t code = 0;
  std::int32_t n = 0;
  std::uint32_t first = 0;
};

// The display list: the records as text, and beside them their parsed form, kept in step
// by every change, so that a replay reads no text.
class TDisplayList {
 public:
  using value_type = DisplayListRecord;
  using const_iterator = std::vector<DisplayListRecord>::const_iterator;
  using iterator = const_iterator;
  using size_type = std::size_t;

  TDisplayList() = default;
  TDisplayList(std::initializer_list<DisplayListRecord> records) { assign(records); }

  void push_back(DisplayListRecord record);
  void assign(std::initializer_list<DisplayListRecord> records);
  void clear();
  void reserve(std::size_t n);
  // Shorter: the records from n on go; longer: empty records are added.
  void resize(std::size_t n);

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const DisplayListRecord& operator[](std::size_t i) const { return records_[i]; }
  const DisplayListRecord& front() const { return records_.front(); }
  const DisplayListRecord& back() const { return records_.back(); }
  const_iterator begin() const { return records_.begin(); }
  const_iterator end() const { return records_.end(); }
  const std::vector<DisplayListRecord>& Records() const { return records_; }
  operator const std::vector<DisplayListRecord>&() const { return records_; }
  bool operator==(const TDisplayList& o) const { return records_ == o.records_; }
  bool operator==(const std::vector<DisplayListRecord>& o) const { return records_ == o; }

  const DisplayItem& Item(std::size_t i) const { return items_[i]; }
  // The reals of an item (as many as its code takes).
  const long double* Reals(const DisplayItem& item) const {
    return chunks_[item.first >> kChunkBits].data() + (item.first & (kChunk - 1));
  }
  // The text of a code-6 item.
  std::string_view Text(std::size_t i) const {
    return std::string_view(records_[i]).substr(static_cast<std::size_t>(items_[i].n));
  }

 private:
  // The reals in chunks of a fixed size, each allocated once and kept over clear(): a long
  // picture never copies them to grow, and the next picture reuses their memory. An item's
  // reals never straddle two chunks.
  static constexpr unsigned kChunkBits = 16;
  static constexpr std::uint32_t kChunk = 1u << kChunkBits;
  std::vector<DisplayListRecord> records_;
  std::vector<DisplayItem> items_;
  std::vector<std::vector<long double>> chunks_;
  std::size_t chunk_ = 0;  // the chunk being filled
};
