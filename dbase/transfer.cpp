/*
 * Moves records into the current table from another table or a delimited text file, and writes the
 * current table out as such text. A table transfer pairs fields by name, tries out every source
 * record first, and then appends them one by one, switching CurrentArea between source and target.
 * Export builds its lines from the stored record bytes, while import and table transfer fill the
 * typed record and call Append. All paths steer by two shared globals: CurrentArea, which decides
 * the table an engine call works on, and DbfEngineConfig.LastErrorCode, which the loops test to
 * stop.
 */
#include "dbase/transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_format.h"
#include "dbase/dbf_io.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_hooks.h"
#include "dbase/engine_paths.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/new_file.h"
#include "dbase/progress.h"
#include "dbase/table_open.h"
#include "dbase/typed_record.h"
#include "dbase/tzdate.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// SplitLine cuts longer tokens to this, which is also the largest length the one-byte count of a
// text slot can hold.
constexpr std::size_t kMaxToken = 255;

// A text slot holds its length in byte 0 and the characters after it. The cap bounds a length byte
// that is too large: a count of 12 with cap 10 yields 10 characters.
std::string SlotText(const std::uint8_t* slot, std::size_t cap) {
  return std::string(reinterpret_cast<const char*>(slot + 1), std::min<std::size_t>(slot[0], cap));
}

// Text beyond the slot's room is cut without an error. Bytes after the new text keep their old
// content, so readers must go by the length byte.
void SetSlotText(const FieldEntry& f, std::uint8_t* slot, std::string_view text) {
  const std::size_t cap = SlotSize(f) - 1;
  const std::size_t n = std::min(text.size(), cap);
  slot[0] = static_cast<std::uint8_t>(n);
  std::memcpy(slot + 1, text.data(), n);
}

// Decimals decides the slot's layout: a double when there are any, otherwise a 64-bit integer.
// Reading it the other way would give a meaningless number. Whole numbers beyond 2^53 can lose
// their last digits in the returned double.
double SlotNumber(const FieldEntry& f, const std::uint8_t* slot) {
  if (f.Decimals > 0) {
    double d;
    std::memcpy(&d, slot, 8);
    return d;
  }
  std::int64_t v;
  std::memcpy(&v, slot, 8);
  return static_cast<double>(v);
}

void SetSlotNumber(const FieldEntry& f, std::uint8_t* slot, double d) {
  if (f.Decimals > 0) {
    std::memcpy(slot, &d, 8);
  } else {
    // Casting a double outside the 64-bit range is undefined, so the value is clamped first and a
    // NaN or infinity becomes 0. The fraction is dropped towards zero: -2.7 is stored as -2.
    const double t = std::isfinite(d) ? std::clamp(std::trunc(d), -9.2e18, 9.2e18) : 0.0;
    const std::int64_t v = static_cast<std::int64_t>(t);
    std::memcpy(slot, &v, 8);
  }
}

bool IsNumeric(char t) { return t == 'N' || t == 'F'; }

// The code pages of the source's and the target's texts (by their language drivers).
struct Recoding {
  CodePage From = CodePage::Cp437, To = CodePage::Cp437;
};

// A source text in the target's code page; a character without a counterpart there is
// left as it is (Misfit has refused such a record before anything is appended).
std::string Recoded(std::string text, const Recoding& r) {
  RecodeTableText(text, r.From, r.To);
  return text;
}

// One target field from one source field (typed slots), by the conversion table.
void ConvertField(const FieldEntry& tf, std::uint8_t* ts, const FieldEntry& sf,
                  const std::uint8_t* ss, std::uint8_t source_area, const Recoding& r) {
  // The target slot must arrive cleared, because some pairs write nothing into it. Misfit passes a
  // zero-filled slot, and AppendFrom calls ClearRecord before converting field by field.
  const char t = tf.Type, s = sf.Type;
  if (t == 'C' && s == 'C') {
    // The text is cut to the target's length before recoding, as in Misfit, so the check has seen
    // just the characters that go across.
    SetSlotText(tf, ts, Recoded(SlotText(ss, SlotSize(sf) - 1).substr(0, tf.Length), r));
  } else if (t == 'D' && s == 'D') {
    // The typed date is longer than the stored one (it carries separators and the full
    // year): it goes across whole, as the date it is.
    SetSlotText(tf, ts, SlotText(ss, SlotSize(sf) - 1));
  } else if (t == 'C' && IsNumeric(s)) {
    std::string text;
    if (sf.Decimals > 0) {
      text = FormatFixed(SlotNumber(sf, ss), sf.Decimals);
    } else {
      std::int64_t v;
      std::memcpy(&v, ss, 8);
      text = std::to_string(v);
    }
    // A number too wide for the field becomes asterisks instead of losing digits: 12345 in a field
    // of 4 gives "****". One that fits is right-aligned, so 42 in a field of 5 gets three leading
    // blanks.
    if (text.empty() || text.size() > tf.Length) text = std::string(tf.Length, '*');
    SetSlotText(tf, ts, std::string(tf.Length - text.size(), ' ') + text);
  } else if (t == 'C' && s == 'L') {
    SetSlotText(tf, ts, ss[0] ? "T" : "F");
  } else if (t == 'C' && s == 'D') {
    std::string text = SlotText(ss, 10);
    // Only a full ten-character date is shortened by its century, at the front when DateFormat is
    // 1 and at position 6 otherwise: "31.12.1999" in a field of 8 becomes "31.12.99". What is
    // still too long is cut below.
    if (text.size() > tf.Length && text.size() == 10)
      text.erase(DbfEngineConfig.DateFormat == 1 ? 0 : 6, 2);  // the century digits
    SetSlotText(tf, ts, text.substr(0, tf.Length));
  } else if (IsNumeric(t) && s == 'C') {
    const std::string text = SlotText(ss, sf.Length);
    if (tf.Decimals == 0) {
      const std::int64_t v = StrToIntClean(text);
      std::memcpy(ts, &v, 8);
    } else {
      const double d = StrToFloatClean(text);
      std::memcpy(ts, &d, 8);
    }
  } else if (IsNumeric(t) && IsNumeric(s)) {
    // Two whole-number fields have their eight bytes copied, since the way through a double would
    // round values beyond 2^53.
    if (tf.Decimals == 0 && sf.Decimals == 0)
      std::memcpy(ts, ss, 8);
    else
      SetSlotNumber(tf, ts, SlotNumber(sf, ss));
  } else if (t == 'L' && s == 'L') {
    ts[0] = ss[0];
  } else if (t == 'D' && s == 'C') {
    std::string text = AllTrim(SlotText(ss, sf.Length));
    // A text that is no valid date leaves the slot cleared. It raises no error, so the rest of the
    // record still goes across.
    if (IsValidDate(text)) SetSlotText(tf, ts, text);
  } else if (t == 'M' && s == 'C') {
    // This stores a memo at once, even if the later Append fails, and so must not run during the
    // check pass. AppendFrom has already refused a memo target without the AddMemo hook.
    const std::int32_t block = MemoHooks.AddMemo(Recoded(RTrim(SlotText(ss, sf.Length)), r));
    std::memcpy(ts, &block, 4);
  } else if (t == 'M' && s == 'M') {
    std::int32_t block;
    std::memcpy(&block, ss, 4);
    // Block 0 goes across as 0 without a copy. For another block the hook gets the source area
    // along with the number and returns the number to store in the target.
    if (block != 0 && MemoHooks.CopyMemoFrom) block = MemoHooks.CopyMemoFrom(source_area, block);
    std::memcpy(ts, &block, 4);
  }
  // Every other pair keeps the cleared value.
}

// Why the current source record cannot be appended to the target (a converted value its
// field cannot hold), or empty. Memo fields always fit; their texts are only read here
// (converting would store them).
std::string Misfit(const WorkArea& target, const std::vector<int>& map, const WorkArea& src,
                   std::uint8_t source_area, std::int32_t record, const Recoding& r) {
  // Scratch space for a trial run: each mapped field is converted into slot and from there into
  // stored form, and both results are thrown away. The first field that fails, in target order,
  // supplies the message.
  std::vector<std::uint8_t> slot, stored;
  for (int i = 0; i < target.FieldCount; ++i) {
    const FieldEntry& tf = target.Fields[i];
    if (map[i] == 0) continue;
    const FieldEntry& sf = src.Fields[map[i] - 1];
    // The map counts source fields from 1, as SlotOffset does, so the entry is passed unchanged
    // here while the Fields index above needs the minus 1.
    const std::uint8_t* ss = src.TypedRecord + SlotOffset(src.Fields, map[i]);
    std::string text;
    bool is_text = false;
    if (sf.Type == 'C' && (tf.Type == 'C' || tf.Type == 'M')) {
      text = SlotText(ss, SlotSize(sf) - 1);
      // A character in the tail that the target cuts off anyway must not refuse the record. Memo
      // targets take the whole text, so theirs is not cut.
      if (tf.Type == 'C') text.resize(std::min<std::size_t>(text.size(), tf.Length));
      is_text = true;
    } else if (sf.Type == 'M' && tf.Type == 'M' && r.From != r.To && MemoHooks.MemoTextOf) {
      std::int32_t block;
      std::memcpy(&block, ss, 4);
      if (!MemoHooks.MemoTextOf(source_area, block, text)) return {};  // the engine's error stops it
      is_text = true;
    }
    unsigned char bad = 0;
    if (is_text && !RecodeTableText(text, r.From, r.To, &bad)) {
      // The offending byte is shown as two hex digits: for 0x8E the high half gives 8 and the low
      // half 14, which is 'E'.
      constexpr char kHex[] = "0123456789ABCDEF";
      return "Datensatz " + std::to_string(record) + ", Feld " + sf.Name + ": das Zeichen 0x" +
             kHex[bad >> 4] + kHex[bad & 15] +
             " hat im Zeichensatz der Zieltabelle keine Entsprechung";
    }
    if (tf.Type == 'M') continue;
    slot.assign(SlotSize(tf), 0);
    stored.assign(tf.Length, ' ');
    // Area 0 can stand in for the source area because only memo-to-memo conversion uses it, and
    // memo targets were skipped above.
    ConvertField(tf, slot.data(), sf, ss, 0, r);
    std::string reason;
    if (!SlotToStored(tf, slot.data(), stored.data(), reason))
      return "Datensatz " + std::to_string(record) + ", Feld " + sf.Name + ": " + reason;
  }
  return {};
}

}  // namespace

// The condition works as a "while", not as a filter, and only for a source that is already open.
// If no field name matches, nothing is appended and no error is raised.
void AppendFrom(std::string_view source_in, std::function<bool()> condition) {
  DbfEngineConfig.LastErrorCode = 0;
  const std::string tag = "[AppendFrom(" + std::string(source_in) + ")]";
  const std::uint8_t target_area = CurrentArea;
  WorkArea* target = Current();
  if (target == nullptr) {
    EngineError(215, tag);
    return;
  }
  std::string source(source_in);
  bool list = false;
  // The longer words come first: stripping " VIRTUAL" before " VIRTUAL FILE" would leave "FILE" in
  // the name. StripOption stands left of the || so that it runs for every word, even after one was
  // found.
  for (const char* word : {" VIRTUAL FILE", " LINKED LIST", " VIRTUAL", " LINKED"})
    list = StripOption(word, source) || list;
  // Areas keep absolute paths with extension, so the name must take the same form before the
  // search below can match it. A virtual table's name is compared as given.
  if (!list) source = AddDefaultExt(FullPath(AllTrim(source)), "dbf");
  int source_area = 0;
  // The loop does not stop at a match, so the highest area holding the file is taken.
  for (int i = 1; i <= kSelectableAreas; ++i)
    if (WorkAreas[i] && WorkAreas[i]->FileName == source) source_area = i;
  if (list && source_area == 0) {
    EngineError(215, "Virtual file must be open. " + tag);
    return;
  }
  if (source_area == 0 && !FileExistsStr(source)) {
    EngineError(2, tag);
    return;
  }
  if (source_area == target_area) {
    EngineError(214, "Datei kann nicht an sich selbst angehängt werden. "_l1.data() + tag);
    return;
  }
  const bool target_memo = std::any_of(target->Fields.begin(), target->Fields.end(),
                                       [](const FieldEntry& f) { return f.Type == 'M'; });
  if (target_memo && !MemoHooks.AddMemo) {
    EngineError(220, "Memo-Unit ist nicht ins Programm eingebunden. " + tag);
    return;
  }
  const bool opened_here = source_area == 0;
  if (opened_here) {
    // A source opened just for this call is transferred from its first record to its last,
    // whatever condition was passed.
    condition = nullptr;
    // USE opens into the current area, so the switch comes first, and a failed open must switch
    // back before returning.
    CurrentArea = kTransferArea;
    USE(source + " ALIAS *FROMFILE", nullptr, 0);
    if (Current() == nullptr) {
      CurrentArea = target_area;
      return;
    }
    source_area = kTransferArea;
  }
  WorkArea& src = *WorkAreas[source_area];
  // For each target field, the number of the source field with the same name, counted from 1, or 0
  // for none. Target NAME, CITY and source CITY, NAME give 2, 1. The first of several equal names
  // wins.
  std::vector<int> map(target->FieldCount, 0);
  bool any = false;
  for (int i = 0; i < target->FieldCount; ++i)
    for (int j = 0; j < src.FieldCount; ++j)
      if (src.Fields[j].Name == target->Fields[i].Name) {
        map[i] = j + 1;
        any = true;
        break;
      }
  // The field lists count as the same only in the same order too, because the quick modes copy the
  // typed record as one block.
  bool same = target->FieldCount == src.FieldCount;
  for (int i = 0; same && i < target->FieldCount; ++i) {
    const FieldEntry &a = target->Fields[i], &b = src.Fields[i];
    same = a.Name == b.Name && a.Type == b.Type && a.Length == b.Length && a.Decimals == b.Decimals;
  }
  // Tables in different code pages have their texts converted, field by field.
  const Recoding recoding{TableCodePage(src), TableCodePage(*target)};
  if (recoding.From != recoding.To) same = false;
  // Mode 0 copies the typed record whole, mode 1 does so and then replaces the memo numbers, and
  // mode 2 converts field by field. Only mode 2 can change a value's form, so only it calls
  // Misfit.
  const int mode = same ? (target_memo ? 1 : 0) : 2;
  std::uint16_t remembered = 0;
  std::string misfit;  // why a source record cannot go into the target
  CurrentArea = static_cast<std::uint8_t>(source_area);
  if (any) {
    // With a condition the transfer starts at the source's current record, otherwise at the top.
    if (condition)
      SKIP(0);
    else
      GoTop();
    // Every record is checked before the first is appended: a value the target cannot hold
    // must not leave the transfer half done.
    std::vector<std::int32_t> records;
    // The first record that fails the condition ends the collection: starting at record 4 with a
    // condition that fails at 6, only 4 and 5 are taken.
    while (!dEOF() && (!condition || condition())) {
      records.push_back(RecNo());
      if (mode == 2) misfit = Misfit(*target, map, src, static_cast<std::uint8_t>(source_area), records.back(), recoding);
      if (!misfit.empty() || DbfEngineConfig.LastErrorCode != 0) break;
      SKIP(1);
    }
    remembered = DbfEngineConfig.LastErrorCode;
    // One misfit or read error empties the list, so the append loop below does not run at all.
    if (!misfit.empty() || remembered != 0) records.clear();
    for (const std::int32_t n : records) {
      // The check pass left the source on another record, so each one is read again before its
      // typed record is used.
      GO(n);
      remembered = DbfEngineConfig.LastErrorCode;
      if (remembered != 0) break;
      CurrentArea = target_area;
      WorkArea& t = *Current();
      if (mode <= 1) {
        std::memcpy(t.TypedRecord, src.TypedRecord, t.TypedRecordSize);
        // The block copy brought over the source's memo block numbers, which mean nothing in the
        // target's memo file, so each is replaced by that of a copy.
        if (mode == 1)
          for (int i = 0; i < t.FieldCount; ++i)
            if (t.Fields[i].Type == 'M')
              ConvertField(t.Fields[i], t.TypedRecord + SlotOffset(t.Fields, i + 1), src.Fields[i],
                           src.TypedRecord + SlotOffset(src.Fields, i + 1),
                           static_cast<std::uint8_t>(source_area), recoding);
      } else {
        // Target fields without a source field must come out empty instead of keeping values of
        // the record appended before.
        ClearRecord();
        t.TypedRecord[0] = src.TypedRecord[0];
        for (int i = 0; i < t.FieldCount; ++i)
          if (map[i] != 0)
            ConvertField(t.Fields[i], t.TypedRecord + SlotOffset(t.Fields, i + 1),
                         src.Fields[map[i] - 1], src.TypedRecord + SlotOffset(src.Fields, map[i]),
                         static_cast<std::uint8_t>(source_area), recoding);
      }
      Append();
      // The code is taken right after Append, before further navigation in the source can change
      // it.
      remembered = DbfEngineConfig.LastErrorCode;
      CurrentArea = static_cast<std::uint8_t>(source_area);
      if (remembered != 0) break;
      // The source ends where a record-by-record transfer would have left it.
      if (n == records.back()) SKIP(1);
    }
  }
  if (opened_here) {
    // CloseArea works on the current area, and an error during the append loop may have come at
    // any point, so the area is set explicitly.
    CurrentArea = kTransferArea;
    CloseArea();
  }
  CurrentArea = target_area;
  // Set after the close, so the caller sees the transfer's result and not what closing left
  // behind. The misfit is reported after this line, which would otherwise overwrite its code.
  DbfEngineConfig.LastErrorCode = remembered;
  if (!misfit.empty()) EngineError(201, misfit + " " + tag);
}

namespace {

std::string DelimitedName(std::string_view name) {
  return AddDefaultExt(AllTrim(name), "TXT");
}

// The line of the current record, from the stored bytes.
void AppendLine(const WorkArea& a, std::string& out) {
  const char delim = DbfEngineConfig.DelimiterChar, quote = DbfEngineConfig.QuoteChar;
  for (int i = 0; i < a.FieldCount; ++i) {
    const FieldEntry& f = a.Fields[i];
    // The separator depends on the field before, because memo fields write nothing. For fields C,
    // M, N with "a" and 5, the line is "a",5 with one separator. A memo at the end leaves a
    // trailing separator, which SplitLine does not turn into a token.
    if (i > 0 && std::string_view("CDFLN").find(a.Fields[i - 1].Type) != std::string_view::npos)
      out += delim;
    const std::string_view stored(reinterpret_cast<const char*>(a.RecordBuffer.data() + f.Offset),
                                  f.Length);
    switch (f.Type) {
      case 'C': {
        const std::string text = RTrim(stored);
        // A zero quote character turns quoting off. Otherwise each C field is quoted, even an
        // empty one, and 5" pipe goes out as "5"" pipe".
        if (quote == '\0') {
          out += text;
        } else {
          out += quote;
          for (char c : text) {
            if (c == quote) out += quote;  // a quote inside the text is doubled
            out += c;
          }
          out += quote;
        }
        break;
      }
      case 'D':
        out += RTrim(stored);
        break;
      case 'N':
      case 'F':
        out += LTrim(stored);
        break;
      case 'L':
        out += stored;
        break;
      default:
        break;
    }
  }
  out += '\n';
}

}  // namespace

// Lines are gathered in memory and written to a new file that takes the final name only on Commit.
// The table is left at its end after a full export, as the former position is not restored.
void CopyToDelimited(std::string_view file_name) {
  if (AreaNotOpen("CopyToDelimited")) return;
  const std::string name = DelimitedName(file_name);
  const std::string write_error = "Fehler beim Schreiben von " + name + " [CopyToDelimited]";
  NewFile file;
  if (std::uint16_t rc = file.Create(name); rc != 0) {
    EngineError(rc, write_error);
    return;
  }
  std::string out;
  std::int64_t at = 0;
  std::uint16_t rc = 0;
  GoTop();
  while (rc == 0 && !dEOF() && DbfEngineConfig.LastErrorCode == 0) {
    AppendLine(*Current(), out);
    // Each batch is written at the running offset, which advances by the batch's real size, since
    // the last line may carry it past 65536 bytes.
    if (out.size() >= 65536) {
      rc = file.WriteAt(out.data(), out.size(), at);
      at += static_cast<std::int64_t>(out.size());
      out.clear();
    }
    SKIP(1);
  }
  // A record that could not be read (already reported) leaves the export incomplete: it
  // must not replace the old file.
  const std::uint16_t read_rc = DbfEngineConfig.LastErrorCode;
  // The mark follows the last line, so an empty table still gives a file of one byte.
  // AppendFromDelimited stops reading at this mark.
  out += static_cast<char>(dbf::kEndMark);
  if (rc == 0 && read_rc == 0) rc = file.WriteAt(out.data(), out.size(), at);
  if (rc == 0 && read_rc == 0) rc = file.Commit();
  if (rc != 0) EngineError(rc, write_error);
}

namespace {

// The tokens of one line: separators inside quotes are kept, a doubled quote inside quotes
// is one quote, blanks and tabs before a value are skipped outside quotes.
std::vector<std::string> SplitLine(std::string_view line) {
  const char delim = DbfEngineConfig.DelimiterChar, quote = DbfEngineConfig.QuoteChar;
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    std::string token;
    bool in_quotes = false, started = false;
    for (; i < line.size(); ++i) {
      const char c = line[i];
      if (in_quotes) {
        if (c == quote) {
          if (i + 1 < line.size() && line[i + 1] == quote) {
            token += quote;
            ++i;
          } else {
            in_quotes = false;
          }
        } else {
          token += c;
        }
      } else if (c == delim) {
        ++i;
        break;
      } else if (quote != '\0' && c == quote) {
        // Quotes may also open inside a value: ab"c,d" becomes abc,d. Marking the token as started
        // keeps blanks that follow the closing quote.
        in_quotes = true;
        started = true;
      } else if (!started && (c == ' ' || c == '\t')) {
        continue;
      } else {
        token += c;
        started = true;
      }
    }
    if (token.size() > kMaxToken) token.resize(kMaxToken);
    tokens.push_back(std::move(token));
  }
  return tokens;
}

void FieldFromToken(const FieldEntry& f, std::uint8_t* slot, const std::string& token) {
  switch (f.Type) {
    case 'C':
      SetSlotText(f, slot, std::string_view(token).substr(0, f.Length));
      break;
    case 'D': {
      // Text of digits alone is taken as the stored form, as CopyToDelimited writes it: 19991231
      // goes through StoredDateToTyped. Anything else, such as 31.12.1999, is taken as typed text
      // and cut to ten characters.
      const bool digits =
          !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
      // Stored dates keep their full year, whatever the century window.
      SetSlotText(f, slot, digits ? StoredDateToTyped(token) : token.substr(0, 10));
      break;
    }
    case 'N':
    case 'F':
      if (f.Decimals == 0) {
        const std::int64_t v = StrToIntClean(token);
        std::memcpy(slot, &v, 8);
      } else {
        const double d = StrToFloatClean(token);
        std::memcpy(slot, &d, 8);
      }
      break;
    case 'L': {
      const char c = token.empty() ? ' ' : token[0];
      // Any other first character, and an empty token, counts as false.
      slot[0] = (c == 'T' || c == 'Y' || c == 't' || c == 'y') ? 1 : 0;
      break;
    }
    default:
      break;
  }
}

}  // namespace

void AppendFromDelimited(std::string_view file_name, bool show_progress) {
  if (AreaNotOpen("AppendFromDelimited")) return;
  const std::string name = DelimitedName(file_name);
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    EngineError(2, name + " [AppendFromDelimited]");
    return;
  }
  const std::string data((std::istreambuf_iterator<char>(in)), {});
  // Without an end mark, find returns npos, the largest size value, and min turns that into the
  // file's length.
  const std::size_t end = std::min(data.find(static_cast<char>(dbf::kEndMark)), data.size());
  // Lines end at LF or CR (CR LF counts once). All lines are checked before anything is
  // appended, so a bad file appends nothing.
  std::vector<std::string_view> lines;
  // The lines are views into data, which must stay unchanged until the last one is appended. In
  // "a\r\nb" the first stop is 1, pos becomes 2, and the LF there moves it on to 3.
  for (std::size_t pos = 0; pos < end;) {
    std::size_t stop = data.find_first_of("\r\n", pos);
    if (stop == std::string::npos || stop > end) stop = end;
    lines.emplace_back(data.data() + pos, stop - pos);
    if (stop - pos > DbfEngineConfig.MaxLineLength) {
      EngineError(220, "Zeile " + std::to_string(lines.size()) + " in " + name +
                           " ist länger als "_l1.data() +
                           std::to_string(DbfEngineConfig.MaxLineLength) +
                           " Zeichen [AppendFromDelimited]");
      return;
    }
    pos = stop + 1;
    if (stop < end && data[stop] == '\r' && pos < end && data[pos] == '\n') ++pos;
  }
  std::unique_ptr<ProgressDisplay> progress;
  std::size_t shown = 0, done = 0;
  for (std::string_view line : lines) {
    done += line.size() + 1;
    if (show_progress) {
      if (!progress) progress = OpenProgressDisplay(name);
      // One step is made per full percent: with 200 bytes in all and 50 done, the loop runs until
      // shown is 25. A display that could not be opened skips the loop.
      while (progress && end > 0 && (shown + 1) * end <= done * 100) {
        progress->StepProgress();
        ++shown;
      }
    }
    // Empty lines append no record, though they count towards the progress.
    if (line.empty()) continue;
    ClearRecord();
    WorkArea& a = *Current();
    const std::vector<std::string> tokens = SplitLine(line);
    // Counts tokens apart from fields, as a memo field uses up no token, just as the export writes
    // none. Fields beyond the last token stay cleared, and surplus tokens are ignored.
    std::size_t t = 0;
    for (int i = 0; i < a.FieldCount && t < tokens.size(); ++i) {
      const FieldEntry& f = a.Fields[i];
      if (std::string_view("CDNFL").find(f.Type) == std::string_view::npos) continue;
      FieldFromToken(f, a.TypedRecord + SlotOffset(a.Fields, i + 1), tokens[t++]);
    }
    Append();
    // The import stops at the first failed append, and the records appended before it stay in the
    // table.
    if (DbfEngineConfig.LastErrorCode != 0) return;
  }
}

}  // namespace tz
