// Builds a shipped dBASE table from its UTF-8 source through the program's own engine.
//
//   vyr1_make_dbf source.csv target.dbf
//
// The source holds fields separated by ';' (no quoting; a text never holds ';'). Lines
// starting with '#' and empty lines are comments. The first other line is the layout, one
// entry per field: NAME C12, NR N5, NUE N5.3, LANDSCAPE L. Every further line is a record.
// Texts are stored in code page 437; a character it cannot hold, a text longer than its
// field, a number that does not read whole (an integer field takes no decimals) or a
// wrong number of values stops the build with the line named, and no table is left.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/navigation.h"
#include "dbase/table_open.h"
#include "dbase/typed_record.h"
#include "dbase/work_area.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(';', start);
    parts.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return !text.empty() && r.ec == std::errc{} && r.ptr == end;
}

// "NAME C12", "NUE N5.3", "OK L".
bool ParseField(const std::string& entry, tz::FieldDef& def) {
  const std::string t = Trim(entry);
  const std::size_t blank = t.find(' ');
  if (blank == std::string::npos) return false;
  def.Name = t.substr(0, blank);
  const std::string spec = Trim(t.substr(blank + 1));
  if (spec.empty()) return false;
  def.Type = spec[0];
  const std::string size = spec.substr(1);
  if (def.Type == 'L' || def.Type == 'D') return size.empty();
  const std::size_t dot = size.find('.');
  if (!ParseInt(size.substr(0, dot), def.Length)) return false;
  def.Decimals = 0;
  return dot == std::string::npos || ParseInt(size.substr(dot + 1), def.Decimals);
}

// Writes one value into the current record's typed slot; false with `why` when it does not fit.
bool PutValue(int n, const tz::FieldDef& def, const std::string& utf8, std::string& why) {
  std::uint8_t* slot = tz::FieldAddress(n);
  const std::string text = Trim(utf8);
  switch (def.Type) {
    case 'C': {
      const std::string bytes = Utf8ToBytes(utf8, CodePage::Cp437);
      if (BytesToUtf8(bytes, CodePage::Cp437) != utf8) {
        why = "character not in code page 437";
        return false;
      }
      if (static_cast<int>(bytes.size()) > def.Length) {
        why = "text longer than " + std::to_string(def.Length);
        return false;
      }
      slot[0] = static_cast<std::uint8_t>(bytes.size());
      std::memcpy(slot + 1, bytes.data(), bytes.size());
      return true;
    }
    case 'L':
      if (text != "T" && text != "F") {
        why = "logical value is T or F";
        return false;
      }
      slot[0] = text == "T";
      return true;
    case 'N': {
      const char* end = text.data() + text.size();
      if (def.Decimals > 0) {
        double d = 0;
        const auto r = std::from_chars(text.data(), end, d);
        if (text.empty() || r.ec != std::errc{} || r.ptr != end) {
          why = "not a number";
          return false;
        }
        std::memcpy(slot, &d, sizeof d);
      } else {
        std::int64_t v = 0;
        const auto r = std::from_chars(text.data(), end, v);
        if (text.empty() || r.ec != std::errc{} || r.ptr != end) {
          why = "not a whole number";
          return false;
        }
        std::memcpy(slot, &v, sizeof v);
      }
      return true;
    }
    default:
      why = "field type not supported";
      return false;
  }
}

int Build(const char* source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": cannot read\n";
    return 1;
  }
  std::vector<tz::FieldDef> defs;
  std::vector<std::pair<int, std::vector<std::string>>> records;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts = Split(line);
    if (defs.empty()) {
      for (const std::string& entry : parts) {
        tz::FieldDef def;
        if (!ParseField(entry, def)) {
          std::cerr << source << ":" << number << ": bad field \"" << entry << "\"\n";
          return 1;
        }
        defs.push_back(def);
      }
      continue;
    }
    if (parts.size() != defs.size()) {
      std::cerr << source << ":" << number << ": " << parts.size() << " values for "
                << defs.size() << " fields\n";
      return 1;
    }
    records.emplace_back(number, std::move(parts));
  }
  if (defs.empty()) {
    std::cerr << source << ": no layout line\n";
    return 1;
  }
  tz::WorkArea created;
  if (!tz::CreateDBF(created, target, defs)) {
    std::cerr << target << ": cannot create\n";
    return 1;
  }
  tz::USE(target + " EXCLUSIVE", nullptr, 0);
  if (tz::Current() == nullptr) {
    std::cerr << target << ": cannot open\n";
    return 1;
  }
  for (const auto& [line_no, values] : records) {
    for (std::size_t i = 0; i < defs.size(); ++i) {
      std::string why;
      if (!PutValue(static_cast<int>(i) + 1, defs[i], values[i], why)) {
        std::cerr << source << ":" << line_no << ": field " << defs[i].Name << ": " << why
                  << "\n";
        tz::CloseArea();
        return 1;
      }
    }
    tz::Append();
    if (tz::DbfEngineConfig.LastErrorCode != 0) {
      std::cerr << source << ":" << line_no << ": engine error "
                << tz::DbfEngineConfig.LastErrorCode << "\n";
      tz::CloseArea();
      return 1;
    }
  }
  tz::CloseArea();
  return tz::DbfEngineConfig.LastErrorCode == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vyr1_make_dbf source.csv target.dbf\n";
    return 2;
  }
  tz::SetErrorHandling(false);
  tz::EngineInit();
  tz::InitWorkAreas();
  const int rc = Build(argv[1], argv[2]);
  // A table is shipped whole or not at all.
  if (rc != 0) std::remove(argv[2]);
  return rc;
}
