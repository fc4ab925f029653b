/*
 * Builds a dBASE index file for the table of the current work area and reads the header of an
 * existing one. BuildIndexFile resolves the path, compiles the expression, takes the table
 * exclusive if the old index is in use, measures the key on a blank record, lets BuildIndex write
 * the tree and writes the header page last. The steps share one pending error: once it is set the
 * later ones are skipped, but the clean-up still runs. MakeIndex raises that error, and the two
 * option routines strip their options from the name before calling it. CurrentArea, CurrentKeyExpr
 * and the expression hooks are global state that the build depends on.
 */
#include "dbase-index/ndx_make.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_eval.h"
#include "dbase-index/ndx_build.h"
#include "dbase-index/ndx_format.h"
#include "dbase-index/ndx_slots.h"
#include "dbase-index/ndx_key.h"
#include "dbase-index/tzkeyutil.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_paths.h"
#include "dbase/new_file.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_hooks.h"
#include "dbase/engine_str.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// File names are bytes of the file system's encoding (UTF-8), not table texts: only ASCII
// letters change case, so a name with umlauts keeps its bytes.
std::string AsciiLower(std::string_view file) {
  std::string s(file);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Evaluates `build` on the area's blank record (record count + 1) and puts the record back.
template <typename F>
auto OnBlankRecord(WorkArea& a, F build) {
  // The copies go back in the destructor of restore, so an exception from build restores the
  // record too. The result is formed before that, so build must return a value and not a pointer
  // into RecordBuffer. In a table of 10 records the key is evaluated as record 11.
  const std::vector<std::uint8_t> buffer = a.RecordBuffer;
  const std::int32_t record = a.CurrentRecord;
  struct Restore {
    WorkArea& a;
    const std::vector<std::uint8_t>& buffer;
    std::int32_t record;
    ~Restore() {
      a.RecordBuffer = buffer;
      a.CurrentRecord = record;
    }
  } restore{a, buffer, record};
  std::fill(a.RecordBuffer.begin(), a.RecordBuffer.end(), ' ');
  a.CurrentRecord = a.RecordCount + 1;
  return build();
}

// Keeps the first error: after Set(214, ...) a later Set(225, ...) changes nothing. Code 0 means
// that no step has failed so far.
struct PendingError {
  std::uint16_t code = 0;
  std::string text;
  void Set(std::uint16_t c, std::string t) {
    if (code != 0) return;
    code = c;
    text = std::move(t);
  }
};

}  // namespace

// With the table /data/kunden.dbf current, XName becomes /data/xname.ndx. Without a current table
// a bare name stays relative to the process's working directory. Nothing is created here, so the
// path returned need not exist.
std::string IndexPath(std::string_view name) {
  std::string path = AddDefaultExt(AllTrim(name), "ndx");
  if (path.find('/') == std::string::npos) {
    if (const WorkArea* a = Current(); a != nullptr) {
      const std::size_t slash = a->FileName.find_last_of('/');
      if (slash != std::string::npos) path = a->FileName.substr(0, slash + 1) + path;
    }
  }
  const std::size_t slash = path.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string dir = path.substr(0, start);
  const std::string lower = AsciiLower(std::string_view(path).substr(start));
  // The lower-case name wins over other spellings, and the directory is read only when it is
  // absent.
  if (FileExistsStr(dir + lower)) return dir + lower;
  // Other dBASE programs write their index names in upper case (XNAME.NDX): a file whose
  // name differs only in the case of its letters is the one meant.
  if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
    std::string found;
    while (const dirent* e = ::readdir(d)) {
      const std::string_view n = e->d_name;
      // The first match is kept. Comparing the sizes first saves the lower-cased copy for names
      // that cannot match.
      if (found.empty() && n.size() == lower.size() && AsciiLower(n) == lower) found = n;
    }
    ::closedir(d);
    if (!found.empty()) return dir + found;
  }
  return dir + lower;
}

IndexBuildFailure BuildIndexFile(std::string_view name_in, std::string_view expression, bool soundex,
                                 const KeyMaker& key_maker, bool descending, bool unique,
                                 std::uint8_t order) {
  DbfEngineConfig.LastErrorCode = 0;
  CurrentKeyExpr = nullptr;
  const std::string name = AllTrim(name_in);
  if (name.empty()) {
    EngineError(220, "Index-Dateiname nicht angegeben [MakeIndex]");
    // An error raised directly gives back code 0, so that MakeIndex does not raise it a second
    // time.
    return {};
  }
  PendingError err;
  std::string path = name;
  ExprHandle compiled = nullptr;
  bool reopened = false;
  WorkArea* area = Current();
  const std::uint8_t area_no = CurrentArea;

  // Clean-up of every path, exceptions of the key builders included.
  struct Cleanup {
    // References, because the expression is compiled and the table reopened only after this object
    // exists.
    ExprHandle& compiled;
    bool& reopened;
    std::uint8_t area_no;
    PendingError* err = nullptr;  // set on the normal path: failures are reported
    void Run() {
      // Run marks each item as done, so the destructor finds nothing left to do after the normal
      // path has called Run itself.
      if (compiled != nullptr && ExprHooks.ExprFreeHook) ExprHooks.ExprFreeHook(compiled);
      compiled = nullptr;
      CurrentKeyExpr = nullptr;
      if (reopened) {
        // Cleared before ReopenDbf, so that an exception from it does not cause a second attempt
        // in the destructor. The call is made with the build's own area current, whatever area a
        // key builder may have left selected.
        reopened = false;
        const std::uint8_t was = CurrentArea;
        CurrentArea = area_no;
        const std::uint16_t rc = ReopenDbf(false);
        CurrentArea = was;
        // On an early return or an exception err is null and this code is dropped. On the normal
        // path it counts only if the build itself had no error.
        if (rc != 0 && err != nullptr && Current() != nullptr) err->Set(rc, Current()->FileName);
      }
    }
    ~Cleanup() {
      RunContained([this] { Run(); });
    }
  } cleanup{compiled, reopened, area_no};

  if (area == nullptr) {
    err.Set(215, "Datenbank nicht ge\xF6" "ffnet beim Indizieren von" + name + ".");
  } else {
    path = IndexPath(name);
  }

  char key_type = 'C';
  if (err.code == 0 && !key_maker) {
    const std::string expr = AllTrim(expression);
    if (expr.empty()) {
      err.Set(254, "Weder Ausdruck noch KeyMaker sind definiert");
    } else if (!DbfEngineConfig.ParserLinked || !ExprHooks.ExprCompileHook) {
      EngineError(221, "TZParser-Unit nicht eingebunden. [MakeIndex]");
      return {};
    } else if (expr.size() > kNdxMaxExprLength) {
      err.Set(300, "Index-Ausdruck l\xE4nger als 100 Bytes");
    } else {
      compiled = ExprHooks.ExprCompileHook(expr);
      if (compiled == nullptr) return {};  // the compiler has reported
      CurrentKeyExpr = compiled;
      const CompiledExpression* ce = FindExpr(compiled);
      // A handle without a compiled expression gives '?', which the next test rejects like any
      // other unknown type.
      key_type = ce != nullptr ? ce->ResultType : '?';
      if (key_type != 'C' && key_type != 'D' && key_type != 'F' && key_type != 'N')
        err.Set(254, "Ung\xFCltiger Parser-Return-Typ");
    }
  }

  // An index open anywhere in this program (the same file under any path text) is not
  // replaced under its readers.
  if (err.code == 0 && IndexFileOpenAnywhere(path)) err.Set(214, path);

  // An existing index in use by another program: the table goes exclusive for the build,
  // so nobody updates the old index while it is replaced.
  if (err.code == 0 && !area->Exclusive && FileExistsStr(path) &&
      ProbeExclusiveUse(path) == 5) {
    // Only a successful switch sets reopened, so the clean-up returns the table to shared use only
    // if this build made it exclusive.
    if (ReopenDbf(true) != 0)
      err.Set(225, area->FileName);
    else
      reopened = true;
  }

  NdxKeySpec spec;
  spec.KeyType = key_type;
  spec.UsesKeyMaker = static_cast<bool>(key_maker);
  // Soundex and descending order apply to KeyMaker texts only; for an expression index both flags
  // are dropped here.
  spec.Soundex = spec.UsesKeyMaker && soundex;
  spec.Descending = spec.UsesKeyMaker && descending;

  // Key length: from the blank record, the key every opener checks.
  int key_length = kNdxNumKeyLength;
  // Dates and numbers keep the fixed numeric length. A character key gets one length for the whole
  // index: if the blank record gives 20 characters, a text of 25 is cut and one of 12 is padded.
  if (err.code == 0 && key_type == 'C') {
    if (spec.Soundex) {
      key_length = SoundexKeyLength;
    } else if (spec.UsesKeyMaker) {
      key_length = static_cast<int>(OnBlankRecord(*area, [&] { return key_maker(order); }).size());
    } else {
      key_length = OnBlankRecord(*area, [&]() -> int {
        const void* v = ExprHooks.KeyEvalHook ? ExprHooks.KeyEvalHook() : nullptr;
        // The length is taken while the blank record is still in place, and only the number leaves
        // the lambda. No result counts as length 0, which is refused below as error 266.
        return v == nullptr ? 0 : static_cast<int>(std::strlen(static_cast<const char*>(v)));
      });
    }
    if (key_length < 1 || key_length > kNdxMaxKeyLength)
      err.Set(266, spec.UsesKeyMaker
                       ? "Ung\xFCltige Schl\xFCssell\xE4nge von anwender-definiertem KeyMaker geliefert."
                       : "Ung\xFCltige Schl\xFCssell\xE4nge von dBASE-Schl\xFCsselausdruck " +
                             AllTrim(expression) + " geliefert.");
  }
  // Must be set before the first key is built, because KeyMakerKey pads or cuts to this length.
  spec.KeyLength = key_length;

  // Holds the exclusive share lock until it replaces the old file.
  NewFile file;
  // The new file is created only after every check has passed, so a refused build leaves no file
  // behind.
  if (err.code == 0) {
    if (const std::uint16_t rc = file.Create(path, true); rc != 0) err.Set(rc, "Datei nicht ge\xF6" "ffnet" + path);
  }

  if (err.code == 0) {
    const NdxHeader base = MakeNdxHeader(key_type, key_length, unique);
    // Each writes the header's key length in bytes of the stored key.
    const std::size_t stored_length = static_cast<std::size_t>(base.KeyLength);
    // Fills the whole stored key, so no bytes of an earlier key remain in the buffer: with a
    // stored length of 12, a key of 10 bytes is followed by two zero bytes.
    auto put = [stored_length](std::uint8_t* key, const std::string& k) {
      const std::size_t n = std::min(k.size(), stored_length);
      std::memcpy(key, k.data(), n);
      std::memset(key + n, 0, stored_length - n);
    };
    // The chosen lambda refers to locals and parameters of this function and must not outlive the
    // build.
    std::function<void(std::uint8_t*)> key_of_record;
    if (spec.UsesKeyMaker) {
      key_of_record = [&](std::uint8_t* key) {
        RecordToBuffer();
        put(key, KeyMakerKey(key_maker(order), spec));
      };
    } else if (key_type == 'C') {
      key_of_record = [&](std::uint8_t* key) { CharKeyInto(key, key_length); };
    } else {
      key_of_record = [&](std::uint8_t* key) {
        const void* v = ExprHooks.KeyEvalHook();
        double d = 0;
        // The hook returns an untyped pointer to a double. Copying the bytes needs no alignment,
        // and a null result gives the key of 0.
        if (v != nullptr) std::memcpy(&d, v, sizeof d);
        put(key, NumKey(d));
      };
    }
    // Read once, so that the build and the stamp use the same count even if RecordCount changes in
    // between.
    const std::int32_t count = area->RecordCount;
    const NdxBuildResult built = BuildIndex(*area, file.fd(), base, count, key_of_record);
    // A root below 1 means failure. Code 101 and the path stand in when BuildIndex gives no code
    // or text of its own.
    if (built.Root < 1) {
      err.Set(built.Code != 0 ? built.Code : 101, built.Text.empty() ? path : built.Text);
    } else {
      NdxHeader h = base;
      h.Root = built.Root;
      // The root is the highest page in use: with root 7 the next new page is 8.
      h.NextFree = built.Root + 1;
      NdxPage page{};
      EncodeNdxHeader(h, page.data());
      const std::string text =
          spec.UsesKeyMaker ? KeyMakerMarker() : NormalizeExprText(AllTrim(expression));
      // The page starts zeroed, so a shorter text ends in zero bytes. The length is limited again
      // because NormalizeExprText may have changed it.
      std::memcpy(page.data() + kNdxExprOffset, text.data(),
                  std::min<std::size_t>(text.size(), kNdxMaxExprLength));
      WriteIndexStamp(page.data(), count, area->FileName, KeyFolding(TableCodePage(*area)));
      // The header goes to page 0 once the tree is complete. A failed write skips Commit, so the
      // old index is not replaced.
      std::uint16_t rc = file.WriteAt(page.data(), page.size(), 0);
      if (rc == 0) rc = file.Commit();
      if (rc != 0) err.Set(rc, path);
    }
  }

  // From here on a failure to return the table to shared use is reported. Run is called before the
  // result is formed, so that its error can still be part of it.
  cleanup.err = &err;
  cleanup.Run();
  return {err.code, err.text, path};
}

void MakeIndex(std::string_view name, std::string_view expression, bool soundex,
               const KeyMaker& key_maker, bool descending, bool unique, std::uint8_t order) {
  const IndexBuildFailure failed =
      BuildIndexFile(name, expression, soundex, key_maker, descending, unique, order);
  if (failed.Code != 0)
    EngineError(failed.Code, failed.Text + " [MakeIndex(<...>," + failed.Path + ")]");
}

void MakeIndexWithOptions(std::string_view expression, std::string_view name_with_options) {
  std::string name(name_with_options);
  // StripOption must stand left of the ||. The other way round, UniqueByDefault would skip the
  // call and " UNIQUE" would stay in the file name.
  const bool unique = StripOption(" UNIQUE", name) || UniqueByDefault;
  StripOption(" SOUNDEX", name);
  StripOption(" DESCENDING", name);
  StripOption(" NOCACHE", name);
  MakeIndex(name, expression, false, nullptr, false, unique, 0);
}

void MakeIndexWithOptionsCB(std::string_view name_with_options, const KeyMaker& key_maker) {
  std::string name(name_with_options);
  const bool unique = StripOption(" UNIQUE", name) || UniqueByDefault;
  // Unlike in MakeIndexWithOptions, these two results are passed on, since a KeyMaker index
  // supports both.
  const bool soundex = StripOption(" SOUNDEX", name);
  const bool descending = StripOption(" DESCENDING", name);
  StripOption(" NOCACHE", name);
  MakeIndex(name, "", soundex, key_maker, descending, unique, 0);
}

IndexInfoRecord IndexInfo(std::string_view name_in) {
  IndexInfoRecord info;
  const std::string name = AllTrim(name_in);
  if (name.empty()) {
    EngineError(220, "Index-Dateiname nicht angegeben [IndexInfo()]");
    return info;
  }
  const std::string path = IndexPath(name);
  NdxPage page{};
  std::uint16_t rc = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    rc = OsErrorCode(errno);
  } else {
    rc = ReadAll(fd, page.data(), page.size(), 0);
    ::close(fd);
  }
  if (rc != 0) {
    EngineError(rc, "Fehler beim Lesen der Index-Datei: \n\r[IndexInfo(<>," + path + ")]");
    return info;
  }
  const NdxHeader h = DecodeNdxHeader(page.data());
  info.Expression = NdxHeaderExpression(page.data());
  // Only the low byte of the header's length fits the field.
  info.KeyLength = static_cast<std::uint8_t>(h.KeyLength & 0xFF);
  info.KeyType = h.KeyType;
  info.Unique = page[kNdxUniqueOffset] != 0;
  const NdxStamp stamp = ReadIndexStamp(page.data());
  info.RecordCount = stamp.RecordCount;
  info.TableName = stamp.TableName;
  return info;
}

// When IndexInfo returns after a read error, this gives the -1 that the record starts with.
std::int32_t IndexHeaderRecCount(std::string_view name) { return IndexInfo(name).RecordCount; }

}  // namespace tz
