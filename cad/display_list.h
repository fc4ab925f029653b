// The retained picture of the graphics window: one text record per drawing operation,
// "code;field;field...". The text is the contract between recording and replay (and the
// files the PNG tool reads), so it never depends on a locale: reals carry 8 significant
// digits with '.' as decimal mark.
#pragma once

#include <cstdint>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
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
// code; its integer (codes 8, 11, 12, 13), the offset of its text in the record (code 6), or,
// for a line that follows no line, how many lines follow on from it with no other record
// between (the replay maps them as one run); where its reals start in the list's reals; and
// where its text lies in the list's text.
struct DisplayItem {
  std::int32_t code = 0;
  std::int32_t n = 0;
  std::uint32_t first = 0;
  std::uint32_t text = 0;
  std::uint32_t size = 0;
};

// Storage of the large arrays of a display list: large blocks ask the kernel for huge pages,
// so that a long picture's first drawing does not fault in every 4 KiB page on its own.
template <typename T>
struct DisplayListAllocator {
  using value_type = T;
  DisplayListAllocator() = default;
  template <typename U>
  DisplayListAllocator(const DisplayListAllocator<U>&) {}
  T* allocate(std::size_t n);
  void deallocate(T* p, std::size_t n);
  bool operator==(const DisplayListAllocator&) const = default;
};

// The display list: the records as text, and beside them their parsed form, kept in step
// by every change, so that a replay reads no text.
class TDisplayList {
 public:
  using value_type = std::string_view;
  using size_type = std::size_t;

  // The records in order, each as a view of its text (valid until the list changes).
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const TDisplayList* list, std::size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    std::string_view operator[](difference_type k) const {
      return (*list_)[static_cast<std::size_t>(static_cast<difference_type>(i_) + k)];
    }
    const_iterator& operator++() { ++i_; return *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++i_; return t; }
    const_iterator& operator--() { --i_; return *this; }
    const_iterator operator--(int) { const_iterator t = *this; --i_; return t; }
    const_iterator& operator+=(difference_type k) {
      i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + k);
      return *this;
    }
    const_iterator& operator-=(difference_type k) { return *this += -k; }
    friend const_iterator operator+(const_iterator it, difference_type k) { return it += k; }
    friend const_iterator operator+(difference_type k, const_iterator it) { return it += k; }
    friend const_iterator operator-(const_iterator it, difference_type k) { return it -= k; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    auto operator<=>(const const_iterator& o) const { return i_ <=> o.i_; }

   private:
    const TDisplayList* list_ = nullptr;
    std::size_t i_ = 0;
  };
  using iterator = const_iterator;

  TDisplayList() = default;
  TDisplayList(std::initializer_list<std::string_view> records) { assign(records); }

  void push_back(std::string_view record);
  // A record of the code and reals (and after them, for a text, its characters), written
  // straight into the list as DisplayRecord writes it.
  void AppendReals(DisplayListCode code, std::initializer_list<long double> reals);
  void AppendText(long double x, long double y, std::string_view text);
  void assign(std::initializer_list<std::string_view> records);
  void clear();
  void reserve(std::size_t n);
  // Shorter: the records from n on go; longer: empty records are added.
  void resize(std::size_t n);

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const DisplayItem& item = items_[i];
    return {text_.data() + item.text, item.size};
  }
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  std::vector<std::string> Records() const { return {begin(), end()}; }
  operator std::vector<std::string>() const { return Records(); }
  bool operator==(const TDisplayList& o) const;
  bool operator==(const std::vector<std::string>& o) const;

  const DisplayItem& Item(std::size_t i) const { return items_[i]; }
  // The reals of an item (as many as its code takes).
  const long double* Reals(const DisplayItem& item) const { return reals_.data() + item.first; }
  // The same reals rounded to floats, for a quick mapping that knows its error (the reals of
  // a run of lines follow one another).
  const float* Floats(const DisplayItem& item) const { return floats_.data() + item.first; }
  // The text of a code-6 item.
  std::string_view Text(std::size_t i) const { return (*this)[i].substr(static_cast<std::size_t>(items_[i].n)); }

 private:
  // Parses the record just added at the end of the text.
  void AddParsed(std::size_t offset);
  // The record from offset to the end of the text, with its code, integer or text offset,
  // and reals as the list reads them.
  void AddItem(std::size_t offset, std::int32_t code, std::int32_t n, const long double* v,
               int reals);

  std::vector<char, DisplayListAllocator<char>> text_;
  std::vector<DisplayItem, DisplayListAllocator<DisplayItem>> items_;
  std::vector<long double, DisplayListAllocator<long double>> reals_;
  std::vector<float, DisplayListAllocator<float>> floats_;
  std::size_t run_ = 0;  // the line that starts the last run of lines
};
