#pragma once
// The benches' table: one numeric field N(10) holding value(1..records), written whole.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

template <typename Value>
void WriteNumericTable(const std::string& path, long records, Value value) {
  std::string b(65, '\0');
  b[0] = 0x03;
  const std::uint32_t n = static_cast<std::uint32_t>(records);
  std::memcpy(&b[4], &n, 4);
  b[8] = 65;
  b[10] = 11;
  b[32] = 'N';
  b[43] = 'N';
  b[48] = 10;
  b[64] = 0x0D;
  b.reserve(65 + 11 * static_cast<std::size_t>(records) + 1);
  char rec[12];
  for (long i = 1; i <= records; ++i) {
    std::snprintf(rec, sizeof rec, " %10ld", static_cast<long>(value(i)));
    b.append(rec, 11);
  }
  b += '\x1A';
  std::ofstream(path, std::ios::binary).write(b.data(), static_cast<long>(b.size()));
}
