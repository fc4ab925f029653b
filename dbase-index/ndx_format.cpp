/*
 * Converts page 0 of an NDX index between raw bytes and the structs the index code works with;
 * nothing here reads or writes a file. The leading 24 bytes and the table stamp at the end of the
 * page are handled apart, so a caller can rewrite one without disturbing the other. Offsets count
 * from the start of the page, so a caller that needs just the stamp still passes the page's first
 * byte. Table names are shortened by the same routine for writing and for comparing.
 */
#include "dbase-index/ndx_format.h"

#include <algorithm>
#include <cstring>

#include "dbase/engine_str.h"

namespace tz {

NdxHeader MakeNdxHeader(char key_type, int key_length, bool unique) {
  NdxHeader h;
  h.KeyType = key_type;
  // For types other than 'C' the passed length is ignored and 8 is used. A 'C' key of 10 bytes
  // gives entry size 20 and 504 / 20 = 25 keys per page.
  h.KeyLength = static_cast<std::int16_t>(key_type == 'C' ? key_length : kNdxNumKeyLength);
  h.EntrySize = static_cast<std::int16_t>(NdxEntrySize(h.KeyLength));
  h.KeysPerPage = static_cast<std::int16_t>(NdxKeysPerPage(h.EntrySize));
  h.KeyKind = key_type == 'C' ? 0 : 1;
  h.Unique = unique ? 1 : 0;
  return h;
}

NdxHeader DecodeNdxHeader(const std::uint8_t* page) {
  NdxHeader h;
  h.Root = static_cast<std::int32_t>(Le32(page + kNdxRootOffset));
  h.NextFree = static_cast<std::int32_t>(Le32(page + kNdxNextFreeOffset));
  h.KeyLength = static_cast<std::int16_t>(Le16(page + kNdxKeyLengthOffset));
  h.KeysPerPage = static_cast<std::int16_t>(Le16(page + kNdxKeysPerPageOffset));
  h.KeyKind = static_cast<std::int16_t>(Le16(page + kNdxKeyKindOffset));
  h.EntrySize = static_cast<std::int16_t>(Le16(page + kNdxEntrySizeOffset));
  h.Unique = page[kNdxUniqueOffset];
  const char letter = static_cast<char>(page[kNdxKeyTypeOffset]);
  // Without a letter a date key comes out as 'N', since kind 1 covers both; OpenIndex later sets
  // the type from the compiled expression or the KeyMaker.
  if (letter == 'C' || letter == 'D' || letter == 'F' || letter == 'N')
    h.KeyType = letter;
  else  // other programs leave the letter out; the key kind tells text from number
    h.KeyType = h.KeyKind == 0 ? 'C' : 'N';
  return h;
}

void EncodeNdxHeader(const NdxHeader& h, std::uint8_t* page) {
  // Clears just the 24 bytes, so the unassigned ones among them become 0 while expression and
  // stamp in the same buffer survive.
  std::memset(page, 0, kNdxHeaderCopySize);
  PutLe32(page + kNdxRootOffset, static_cast<std::uint32_t>(h.Root));
  PutLe32(page + kNdxNextFreeOffset, static_cast<std::uint32_t>(h.NextFree));
  page[kNdxKeyTypeOffset] = static_cast<std::uint8_t>(h.KeyType);
  PutLe16(page + kNdxKeyLengthOffset, static_cast<std::uint16_t>(h.KeyLength));
  PutLe16(page + kNdxKeysPerPageOffset, static_cast<std::uint16_t>(h.KeysPerPage));
  PutLe16(page + kNdxKeyKindOffset, static_cast<std::uint16_t>(h.KeyKind));
  PutLe16(page + kNdxEntrySizeOffset, static_cast<std::uint16_t>(h.EntrySize));
  page[kNdxUniqueOffset] = h.Unique;
}

std::string NdxHeaderExpression(const std::uint8_t* page) {
  const char* p = reinterpret_cast<const char*>(page + kNdxExprOffset);
  // The bound matters: an expression of the full 100 characters has no zero inside its field.
  std::size_t n = 0;
  while (n < kNdxMaxExprLength && p[n] != '\0') ++n;
  return std::string(p, n);
}

std::string NormalizeExprText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // quote is the delimiter that ends the current literal, 0 outside one; written is the character
  // put out at both its ends.
  char quote = 0, written = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) {
        out += written;
        quote = 0;
      } else {
        out += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      // A literal holding a double quote keeps its apostrophes, or it could not be read back.
      const std::size_t close = text.find(c, i + 1);
      // An unclosed literal runs to the end of the text. 'ab' becomes "ab", but 'a"b' stays as it
      // is.
      const std::string_view inside = text.substr(i + 1, close == std::string_view::npos ? close : close - i - 1);
      written = inside.find('"') != std::string_view::npos ? c : '"';
      out += written;
    } else if (c == ' ' || c == '\t') {
      // dropped
    } else if (c >= 'a' && c <= 'z') {
      // Only a to z change; bytes above 127, such as umlauts, pass through as they are.
      out += static_cast<char>(c - 32);
    } else {
      out += c;
    }
  }
  return out;
}

const std::string& KeyMakerMarker() {
  // Normalized like any expression, because the opening code compares it with the stored text
  // after normalizing that too.
  static const std::string marker =
      NormalizeExprText("Anwender-definierten KeyMaker benutzt, um Index zu erzeugen");
  return marker;
}

std::string StampTableName(std::string_view table_path) {
  const std::size_t slash = table_path.find_last_of('/');
  std::string_view file =
      slash == std::string_view::npos ? table_path : table_path.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  // Without a dot the whole name is taken. "KUNDEN  .DBF" gives "KUNDEN.DBF"; a name over 12
  // characters loses its tail, extension included.
  std::string name = RTrim(file.substr(0, dot));
  if (dot != std::string_view::npos) name += file.substr(dot);
  if (name.size() > kNdxTableNameMax) name.resize(kNdxTableNameMax);
  return name;
}

void WriteIndexStamp(std::uint8_t* page, std::int32_t record_count, std::string_view table_path,
                     std::uint8_t folding) {
  // A count of 5 is stored with check 0xFFFFFFFA. An all-zero stamp fails this test, so it does
  // not pass for a table of 0 records.
  PutLe32(page + kNdxStampCheckOffset, ~static_cast<std::uint32_t>(record_count));
  PutLe32(page + kNdxStampCountOffset, static_cast<std::uint32_t>(record_count));
  // Zeroes the folding byte as well, so the folding has to be written after this.
  std::memset(page + kNdxTableNameOffset, 0, kNdxPageSize - kNdxTableNameOffset);
  const std::string name = StampTableName(table_path);
  std::memcpy(page + kNdxTableNameOffset, name.data(), name.size());
  page[kNdxFoldingOffset] = folding;
}

void WriteClearedStamp(std::uint8_t* page, std::string_view table_path, std::uint8_t folding) {
  WriteIndexStamp(page, 0, table_path, folding);
  // ReadIndexStamp now reports -1, while HasOwnStamp, which looks at the name alone, still
  // recognizes the page.
  PutLe32(page + kNdxStampCheckOffset, 0);  // not the complement of the count
}

bool HasOwnStamp(const std::uint8_t* page, std::string_view table_path) {
  const std::string name = StampTableName(table_path);
  const char* p = reinterpret_cast<const char*>(page + kNdxTableNameOffset);
  std::size_t n = 0;
  while (n < kNdxTableNameMax && p[n] != '\0') ++n;
  // An empty name would equal a zeroed field, so it never counts as a match.
  return !name.empty() && std::string_view(p, n) == name;
}

NdxStamp ReadIndexStamp(const std::uint8_t* page) {
  NdxStamp s;
  const std::uint32_t check = Le32(page + kNdxStampCheckOffset);
  const std::uint32_t count = Le32(page + kNdxStampCountOffset);
  // The defaults go back: count -1, no name, the older folding.
  if (check != ~count) return s;
  s.RecordCount = static_cast<std::int32_t>(count);
  const char* p = reinterpret_cast<const char*>(page + kNdxTableNameOffset);
  std::size_t n = 0;
  while (n < kNdxTableNameMax && p[n] != '\0') ++n;
  s.TableName.assign(p, n);
  s.Folding = page[kNdxFoldingOffset];
  return s;
}

}  // namespace tz
