// Text of fixed capacity: assigning a longer text keeps its first N bytes, as the
// program's fixed-size string fields do (and as its files and reports rely on).
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
class ShortString {
 public:
  static constexpr std::size_t kCapacity = N;

  ShortString() = default;
  ShortString(std::string_view s) : s_(s.substr(0, N)) {}
  ShortString(const char* s) : ShortString(std::string_view(s)) {}
  ShortString(const std::string& s) : ShortString(std::string_view(s)) {}

  ShortString& operator=(std::string_view s) {
    // Built whole and moved in: GCC 12 warns falsely (-Wrestrict) on an inlined assign.
    s_ = std::string(s.substr(0, N));
    return *this;
  }
  ShortString& operator=(const std::string& s) { return *this = std::string_view(s); }
  ShortString& operator=(const char* s) { return *this = std::string_view(s); }

  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }
  operator std::string_view() const { return s_; }
  const char* c_str() const { return s_.c_str(); }
  std::size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  char operator[](std::size_t i) const { return s_[i]; }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.s_ == b; }
  friend auto operator<=>(const ShortString& a, std::string_view b) { return a.s_ <=> b; }

 private:
  std::string s_;
};

// Paths and file names are never cut: a program started deep in a file system works as one
// started near its root. The field widths of the forms are display widths only.
using PathText = ShortString<std::string::npos>;
