// Keys of NDX indexes: the folding of character keys, the comparison of keys, the keys of
// KeyMaker indexes and the search keys of Find.
//
// Character keys fold German text so that Müller, MÜLLER and Mueller give one key: the
// letters are lower-cased as LOWER does in the table's code page (code page 437 unless the
// table says Latin-1), then ä ö ü ß are written as ae oe ue ss without changing the
// text's length (the last character falls off). Key builders and search keys take the
// code page of the current area's table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/codepage.h"

namespace tz {

// Builds the key text of the current record for an index; called with the index's order
// number.
using KeyMaker = std::function<std::string(std::uint8_t order)>;

// The stamp's folding code for character keys of a table in that code page.
std::uint8_t KeyFolding(CodePage cp);

std::string LowerKeyText(std::string_view text, CodePage cp = CodePage::Cp437);
// The text (cut to 100 characters) lower-cased and with its umlauts expanded within
// `limit` characters (0: the text's own length).
std::string NormalizeKey(std::string_view text, int limit, CodePage cp = CodePage::Cp437);
// 0 when the first `length` bytes are equal, else the difference of the first differing
// bytes (unsigned).
int CompareCharKeys(const std::uint8_t* a, const std::uint8_t* b, int length);
// The first 100 bytes, each replaced by 255 - byte (DESCENDING keys).
std::string ComplementKey(std::string_view text);

// What a key of an index is made of.
struct NdxKeySpec {
  char KeyType = 'C';  // 'C', 'D', 'F', 'N'
  int KeyLength = 0;
  bool UsesKeyMaker = false;
  bool Soundex = false;
  bool Descending = false;
};

// The folded key text of CurrentKeyExpr for the current record (KeyEvalHook's result, at
// most 255 characters, through NormalizeKey). The buffer is reused: valid until the next
// call, and no allocation once it has grown.
const std::string& CharKeyBuilder();
// The same key as stored in an index of that key length: padded with blanks or cut.
void CharKeyInto(std::uint8_t* key, int key_length);

// The stored key of a character expression result: at most 255 characters folded, then
// padded with blanks or cut to the key length.
std::string CharExprKey(std::string_view result, int key_length);
// The stored key of a KeyMaker text: padded with blanks or cut to the key length, then
// its Soundex code and its complement as the index has them.
std::string KeyMakerKey(std::string_view text, const NdxKeySpec& spec);
// The 8 key bytes of a date or number (a NaN counts as 0, so the key order stays total).
std::string NumKey(double value);
double NumKeyValue(const std::uint8_t* key);

// The search key of Find for a text (at most 100 characters used): a character key of at
// most the key length (the full length with ExactFind), 8 bytes for dates and numbers.
// Nothing when the text is no date or number for such an index: such a search finds
// nothing.
std::optional<std::string> PrepareSearchKey(std::string_view text, const NdxKeySpec& spec,
                                            bool exact);

}  // namespace tz
