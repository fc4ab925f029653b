#include "calc/project_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/short_string.h"
#include "base/strutil.h"
#include "base/textfile.h"
#include "calc/gear_data.h"
#include "calc/input_ranges.h"
#include "calc/project_records.h"

namespace {

// A project file is a few hundred short lines; anything far bigger is something else, and
// reading it whole would only cost memory.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
// Lines 1 to 5 (rules, title, version) must all be there for a file to count as ours.
constexpr std::size_t kHeaderLines = 5;

// Where the table's values live: the program's data when writing, scratch copies of it
// when reading.
struct TProjectRefs {
  TGearPairData& gear;
  TProjectTexts& texts;
  TChangeLog& changes;
  TDrawingInfo& info;
  TDocumentList& docs;
};

std::string Dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

std::string VersionLine() {
  // "Version " and the version text share 13 places; the rest of the line is reserved.
  std::string v = "Version " + ProgramIdentity.VersionText.str();
  v.resize(std::min<std::size_t>(v.size(), 13));
  return v + "    ";
}

// ---- The table of lines -----------------------------------------------------------------
// Writer and reader both walk these functions: every line of the file is one call here.

template <class Io>
void ChangeSectionLines(Io& io, TChangeLog& log, TDrawingInfo& info) {
  io.Label("ÄNDERUNGEN"_cp437);
  io.Count(log.ChangeCount, 0, TChangeLog::kMaxChanges);
  io.Label(Dashes(20));
  for (int i = 1; i <= log.ChangeCount; ++i) {
    TChangeRecord& c = log.Changes[i];
    io.Text(c.Text);
    io.Text(c.Date);
    io.Text(c.Editor);
    io.Description(c.Description);
    io.Label(Dashes(14));
  }
  io.Fields6(info.CheckedDate, info.CheckedName, info.StandardDate, info.StandardName,
             info.ExtraDate, info.ExtraName);
  io.Text(info.DrawnDate);
  io.Text(info.ReplacesText);
  io.Text(info.ReplacedByText);
  io.Text(info.DrawnName);
}

template <class Io>
void DocumentsSectionLines(Io& io, TDocumentList& docs) {
  io.Label("Dokumente");
  std::int32_t count = TDocumentList::kDocuments;
  io.Count(count, TDocumentList::kDocuments, TDocumentList::kDocuments);
  io.Label(Dashes(20));
  for (int n = 1; n <= TDocumentList::kDocuments; ++n) {
    io.Text(docs.Documents[n].Program);
    io.Text(docs.Documents[n].File);
    io.Label(Dashes(14));
  }
}

// The seventeen tool, tolerance and test values of one gear (lines 25-41 and 42-58).
template <class Io>
void GearLines(Io& io, TGearInput& g, int i) {
  io.Ext(g.hfP0_mn[i]);
  io.Whole(g.z[i]);
  io.Ext(g.x[i]);
  io.Whole(g.ToolPreset[i]);
  io.Ext(g.haP0_mn[i]);
  io.Ext(g.rhoaP0_mn[i]);
  io.Ext(g.prP0_mn[i]);
  io.Ext(g.alprP0[i]);
  io.Ext(g.b[i]);
  io.Ext(g.da[i]);
  io.Whole(g.Quality[i]);
  io.Whole(g.AsneSeries[i]);
  io.Whole(g.TsnSeries[i]);
  io.Ext(g.q[i]);
  io.Ext(g.Dm[i]);
  io.Ext(g.hFfP0_mn[i]);
  io.Ext(g.alkP0[i]);
}

// The material of one gear (lines 80-88 and 89-97).
template <class Io>
void MaterialLines(Io& io, TGearPairData& d, int i) {
  TMaterialData& m = d.MaterialData;
  io.Text(m.MaterialName[i]);
  io.Whole(m.HeatTreatment[i]);
  io.Ext(m.SigmaFE[i]);
  io.Ext(m.SigmaHlim[i]);
  io.Ext(m.E[i]);
  io.Ext(m.nu[i]);
  io.Ext(m.rho[i]);
  io.Ext(d.GearInput.di[i]);
  io.Ext(m.HB[i]);
}

template <class Io>
void ProjectLines(Io& io, const TProjectRefs& p) {
  TGearPairData& d = p.gear;
  TGearPairInput& pair = d.GearPairInput;
  TGearInput& g = d.GearInput;
  TStrengthFactors& f = d.StrengthFactors;

  io.Label(Dashes(65));                             // 1
  io.Reserved(ProgramIdentity.ProgramTitle.str());  // 2
  io.Reserved(VersionLine());                       // 3
  io.Reserved("");                                  // 4
  io.Label(Dashes(65));                             // 5
  io.Text(p.texts.TextLine[1]);                     // 6
  io.Text(p.texts.TextLine[2]);                     // 7
  for (int i = 1; i <= 2; ++i) {                    // 8-11
    io.Text(p.texts.DrawingName[i]);
    io.Text(p.texts.DrawingNo[i]);
  }
  for (int k = 0; k < 4; ++k) io.Label(Dashes(11));  // 12-15
  io.Ext(pair.alpha_n);                              // 16-23
  io.Ext(pair.beta);
  io.Ext(pair.mn);
  io.Ext(pair.b);
  io.Ext(pair.a);
  io.Ext(pair.Aae);
  io.Whole(pair.AaField);
  io.Ext(pair.Aai);
  io.Label(Dashes(11));  // 24
  GearLines(io, g, 1);   // 25-41
  GearLines(io, g, 2);   // 42-58
  io.Ext(pair.n1);       // 59-67
  io.Ext(pair.P);
  io.Whole(pair.ContactPattern);  // 0: not asked (methods 2 and 3)
  io.Whole(pair.BearingArrangement);
  io.Ext(pair.l);
  io.Ext(pair.s);
  io.Ext(g.RzZ[1]);
  io.Ext(pair.KAH);
  io.Ext(pair.dsh);
  io.Flag(pair.DoubleHelical);  // 68-73
  io.Flag(pair.SupportEffect);
  io.Flag(pair.RunningIn);
  io.Flag(pair.HelixCorrection);
  io.Flag(pair.Crowning);
  io.Flag(pair.EndRelief);
  io.Ext(pair.KAF);               // 74
  for (int i = 1; i <= 2; ++i) {  // 75-78
    io.Ext(g.Asne[i]);
    io.Ext(g.Asni[i]);
  }
  io.Label(Dashes(12));     // 79
  MaterialLines(io, d, 1);  // 80-88
  MaterialLines(io, d, 2);  // 89-97
  // 0 stands for a material record whose class was no number.
  io.Whole(d.MaterialData.MaterialType[1]);  // 98, 99
  io.Whole(d.MaterialData.MaterialType[2]);
  // The teeth spanned of an internal gear carry its sign, as its diameters do.
  io.IntAsReal(g.k[1]);  // 100, 101
  io.IntAsReal(g.k[2]);
  io.Label("Rechenmethode  1=DIN3990T.1   2=DIN3990T.41   3=Faktoren manuell");  // 102
  io.Whole(d.StrengthMethod);                                               // 103
  for (Real* x :
       {&f.Kv, &f.KHbeta, &f.KFbeta, &f.KHalpha, &f.KFalpha, &f.ZH, &f.ZB, &f.Zeps, &f.Zbeta})
    io.Ext(*x);        // 104-112
  io.ReservedReal(1);  // 113
  for (Real* x : {&f.ZW[1], &f.ZW[2], &f.ZX[1], &f.ZX[2], &f.YF[1], &f.YF[2], &f.YS[1], &f.YS[2],
                  &f.Ybeta, &f.YdrelT[1], &f.YdrelT[2], &f.YRrelT[1], &f.YX[1], &f.YX[2]})
    io.Ext(*x);  // 114-127
  // Older layouts end where a later addition begins: here, before the "V6.0" block, and
  // before the change section, the documents section and the last additions.
  io.LayoutEnd();
  io.Label("----");               // 128
  io.Label("V6.0");               // 129
  io.Ext(pair.nu50);              // 130
  for (int i = 1; i <= 2; ++i) {  // 131-136
    io.Ext(f.ZL[i]);
    io.Ext(f.Zv[i]);
    io.Ext(f.ZR[i]);
  }
  for (int i = 1; i <= 2; ++i) {  // 137-140
    io.Ext(g.e[i]);
    io.Ext(g.Np[i]);
  }
  io.Ext(f.YA[1]);  // 141, 142
  io.Ext(f.YA[2]);
  io.Whole(d.MaterialRecNo[1]);  // 143, 144
  io.Whole(d.MaterialRecNo[2]);
  io.Whole(d.PlanetaryData.PlanetCount);  // 145-148
  for (std::int32_t& v : d.PlanetaryData.IntValues) io.Whole(v);
  for (Real& v : d.PlanetaryData.RealValues) io.Ext(v);  // 149-151
  io.Text(g.ToothCorrection[1]);                         // 152-155
  io.Label(" ");
  io.Text(g.ToothCorrection[2]);
  io.Label(" ");
  io.Label("Lastkollektiv");  // 156, 157
  io.Label(Dashes(13));
  TLoadSpectrum& ls = d.LoadSpectrum;
  io.Whole(ls.SpectrumKind);                                   // 158
  io.Count(ls.SpectrumCount, 0, TLoadSpectrum::kMaxLevels);  // 159
  for (int j = 1; j <= ls.SpectrumCount; ++j) {
    io.Ext(ls.Levels[j].Value1);
    io.Ext(ls.Levels[j].Value2);
  }
  io.ReservedInt(0);
  io.ReservedInt(0);
  io.Text(d.ToolProfileName[1]);
  io.Text(d.ToolProfileName[2]);
  io.Ext(g.Aq[1]);
  io.Ext(g.Aq[2]);
  io.Whole(d.HelixDirection[1]);
  io.Ext(g.rhofP0_mn[1]);
  io.Ext(g.rhofP0_mn[2]);
  io.LayoutEnd();
  ChangeSectionLines(io, p.changes, p.info);
  io.LayoutEnd();
  DocumentsSectionLines(io, p.docs);
  io.LayoutEnd();
  io.Text(p.texts.DrawingName2[1]);
  io.Text(p.texts.DrawingName2[2]);
  io.Ext(g.RzY[1]);
  io.Ext(g.RzZ[2]);
  io.Ext(g.RzY[2]);
  io.Ext(f.YRrelT[2]);
  io.Whole(d.TipInputMode[1]);
  io.Whole(d.TipInputMode[2]);
  io.Ext(g.kmn[1]);
  io.Ext(g.kmn[2]);
  io.Ext(g.c[1]);
  io.Ext(g.c[2]);
}

// ---- Writing ----------------------------------------------------------------------------

// A text on one line: every line break (CR, LF or the pair) becomes `mark`.
std::string OneLine(std::string_view s, char mark) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += mark;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The line of a real as WriteRealLine writes it.
std::string RealLine(long double x) {
  const bool whole_below_one = x < 1 && std::fabs(x - std::round(x)) < 1e-10L;
  return whole_below_one ? FmtReal(x) : FmtRealD(7, x);
}

// Writes the lines into the shared text file, or collects them (with the line counts at
// which the older layouts end) when given a list.
class LineWriter {
 public:
  LineWriter() = default;
  LineWriter(std::vector<std::string>* lines, std::vector<std::size_t>* layout_ends)
      : lines_(lines), layout_ends_(layout_ends) {}

  void Label(std::string_view s) { Put(s); }
  void Reserved(std::string_view s) { Put(s); }
  void ReservedReal(Real x) { Put(RealLine(x)); }
  void ReservedInt(std::int32_t i) { Put(IntStr(i)); }
  void Text(std::string_view s) { Put(OneLine(s, ' ')); }
  // Change descriptions keep their line breaks as '|'.
  void Description(std::string_view s) { Put(OneLine(s, '|')); }
  void Ext(Real x) { Put(RealLine(x)); }
  void Whole(std::int32_t v) { Put(IntStr(v)); }
  void Count(std::int32_t v, int, int) { Put(IntStr(v)); }
  void IntAsReal(std::int32_t v) { Put(RealLine(v)); }
  void Flag(char c) { Put(std::string_view(&c, 1)); }
  void Fields6(std::string_view a, std::string_view b, std::string_view c, std::string_view d,
               std::string_view e, std::string_view f) {
    std::string line;
    for (std::string_view x : {a, b, c, d, e, f}) (line += Field(x)) += '|';
    Put(line);
  }
  void LayoutEnd() {
    if (layout_ends_) layout_ends_->push_back(lines_->size());
  }

 private:
  void Put(std::string_view s) {
    if (lines_)
      lines_->emplace_back(s);
    else
      WriteLine(s);
  }

  std::vector<std::string>* lines_ = nullptr;
  std::vector<std::size_t>* layout_ends_ = nullptr;

  // A '|' inside a field would shift every field after it.
  static std::string Field(std::string_view s) {
    std::string t = OneLine(s, ' ');
    for (char& ch : t)
      if (ch == '|') ch = ' ';
    return t;
  }
};

// ---- Reading ----------------------------------------------------------------------------

// Blanks and tabs around a line's text are no part of it.
constexpr std::string_view kLineBlanks = " \t";

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// A whole integer with an optional sign and nothing else (blanks around it allowed).
bool ParseStrictInt(std::string_view s, std::int64_t& value) {
  s = TrimOf(s, kLineBlanks);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 12) return false;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  return true;
}

// A save writes no real of this size or more (the formatter gives "***").
constexpr long double kUnwritableReal = 1e18L;

// A finite real with '.' or ',' as decimal mark and blanks around it, nothing else.
std::optional<long double> FiniteReal(std::string_view s) {
  std::string t(TrimOf(s, kLineBlanks));
  if (const std::size_t comma = t.find(','); comma != std::string::npos) t[comma] = '.';
  const std::size_t start = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  // from_chars would also take "inf" and "nan".
  if (start >= t.size() || !(IsDigitChar(t[start]) || t[start] == '.')) return std::nullopt;
  long double v = 0;
  const auto [ptr, ec] = std::from_chars(t.data() + start, t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return t[0] == '-' ? -v : v;
}

// A finite real of a size the file can hold; the value as the program's number parser
// reads it.
bool ParseStrictReal(std::string_view s, long double& value) {
  const std::optional<long double> v = FiniteReal(s);
  if (!v || std::fabs(*v) >= kUnwritableReal) return false;
  value = StrToRealOrZero(TrimOf(s, kLineBlanks));
  return true;
}

// A finite real the file cannot hold: its value, else nullopt.
std::optional<long double> UnwritableReal(std::string_view s) {
  const std::optional<long double> v = FiniteReal(s);
  if (!v || std::fabs(*v) < kUnwritableReal) return std::nullopt;
  return v;
}

// Reads the lines in table order into the scratch copies. Past the end of the file every
// call leaves its field as it is; the first fault stops all further assignments.
class LineParser {
 public:
  explicit LineParser(const std::vector<std::string>& lines) : lines_(lines) {}

  ProjectReadResult Result() const { return result_; }
  // The field whose line held a number it cannot take (the fault): a real too large for
  // the file, a whole number beyond its type; or null.
  const void* Unwritable() const { return unwritable_; }
  long double UnwritableValue() const { return unwritable_value_; }
  // Lines were missing: the file ended before the table did.
  bool RanOut() const { return ran_out_; }
  // The older layout the file ends with (0 = the first), or -1 when it ends elsewhere.
  int EndedLayout() const { return ended_layout_; }

  void LayoutEnd() {
    if (!ran_out_ && pos_ == lines_.size() && ended_layout_ < 0) ended_layout_ = layouts_;
    ++layouts_;
  }

  void Label(std::string_view s) {
    const std::string* l = Next();
    if (l && TrimRightOf(*l, kLineBlanks) != TrimRightOf(s, kLineBlanks))
      Fail(ProjectReadStatus::NotProjectFile);
  }
  void Reserved(std::string_view) { Next(); }
  void ReservedReal(Real) { Next(); }
  void ReservedInt(std::int32_t) { Next(); }
  template <std::size_t N>
  void Text(ShortString<N>& s) {
    if (const std::string* l = Next()) s = *l;
  }
  void Description(std::string& s) {
    const std::string* l = Next();
    if (!l) return;
    s = *l;
    for (char& c : s)
      if (c == '|') c = '\n';
  }
  // A number line that holds no number is damage, never a 0 the calculation would use.
  void Ext(Real& x) {
    const std::string* l = Next();
    if (!l) return;
    long double v = 0;
    if (!ParseStrictReal(*l, v)) {
      if (const std::optional<long double> huge = UnwritableReal(*l)) Unfit(&x, *huge);
      return Fail(ProjectReadStatus::BadValue);
    }
    x = v;
  }
  // A whole number its field can hold loads, inside its range or not: the range table
  // names a value outside, and the project opens so that it can be mended. One the field
  // cannot hold is damage, named with its range.
  template <class T>
  void Whole(T& v) {
    const std::string* l = Next();
    if (!l) return;
    std::int64_t x = 0;
    if (!ParseStrictInt(*l, x)) return Fail(ProjectReadStatus::BadValue);
    if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max()) {
      Unfit(&v, static_cast<long double>(x));
      return Fail(ProjectReadStatus::BadValue);
    }
    v = static_cast<T>(x);
  }
  // Counts decide how many lines follow: one outside its bounds is damage.
  template <class T>
  void Count(T& v, int lo, int hi) {
    std::int64_t x = 0;
    if (const std::string* l = Next()) {
      if (!ParseStrictInt(*l, x) || x < lo || x > hi) return Fail(ProjectReadStatus::BadValue);
      v = static_cast<T>(x);
    }
  }
  void IntAsReal(std::int32_t& v) {
    const std::string* l = Next();
    if (!l) return;
    const std::optional<long double> r = FiniteReal(*l);
    if (!r) return Fail(ProjectReadStatus::BadValue);
    const long double x = std::round(*r);
    if (x < INT32_MIN || x > INT32_MAX) {
      Unfit(&v, *r);
      return Fail(ProjectReadStatus::BadValue);
    }
    v = static_cast<std::int32_t>(x);
  }
  void Flag(char& c) {
    const std::string* l = Next();
    if (!l) return;
    const std::string_view t = TrimOf(*l, kLineBlanks);
    if (t != "J" && t != "N" && t != "Y") return Fail(ProjectReadStatus::BadValue);
    c = t.front();
  }
  template <class A, class B, class C, class D, class E, class F>
  void Fields6(A& a, B& b, C& c, D& d, E& e, F& f) {
    const std::string* l = Next();
    if (!l) return;
    std::string_view rest = *l;
    std::string_view field[6];
    for (auto& x : field) {
      const std::size_t bar = rest.find('|');
      if (bar == std::string_view::npos) return Fail(ProjectReadStatus::BadValue);
      x = rest.substr(0, bar);
      rest.remove_prefix(bar + 1);
    }
    a = field[0];
    b = field[1];
    c = field[2];
    d = field[3];
    e = field[4];
    f = field[5];
  }

 private:
  const std::string* Next() {
    if (result_.status != ProjectReadStatus::Ok) return nullptr;
    if (pos_ >= lines_.size()) {
      ran_out_ = true;
      return nullptr;
    }
    return &lines_[pos_++];
  }
  void Unfit(const void* field, long double value) {
    if (result_.status != ProjectReadStatus::Ok) return;
    unwritable_ = field;
    unwritable_value_ = value;
  }
  void Fail(ProjectReadStatus status) {
    if (result_.status != ProjectReadStatus::Ok) return;
    result_.status = status;
    result_.line = static_cast<int>(pos_);
  }

  const std::vector<std::string>& lines_;
  std::size_t pos_ = 0;
  ProjectReadResult result_;
  const void* unwritable_ = nullptr;
  long double unwritable_value_ = 0;
  bool ran_out_ = false;
  int layouts_ = 0;
  int ended_layout_ = -1;
};

// The lines of the file through the shared text file; CannotOpen or NotProjectFile when
// it cannot be read or is far too big to be a project file.
ProjectReadStatus ReadAllLines(const std::string& path, std::vector<std::string>& lines,
                               bool& ends_with_line_feed) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return ProjectReadStatus::CannotOpen;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return ProjectReadStatus::CannotOpen;
  if (size > kMaxFileBytes) return ProjectReadStatus::NotProjectFile;

  SharedTextFile.Assign(path);
  if (SharedTextFile.Reset() != 0) return ProjectReadStatus::CannotOpen;
  RunFlags.AbortFlag = 0;
  std::string line;
  std::size_t bytes = 0;
  while (!SharedTextFile.Eof()) {
    SharedTextFile.GetLine(line);
    if (RunFlags.AbortFlag) break;
    bytes += line.size() + 1;
    if (bytes > kMaxFileBytes + 1) break;  // grew while we read
    lines.push_back(line);
  }
  SharedTextFile.Close();
  if (RunFlags.AbortFlag) return ProjectReadStatus::CannotOpen;
  if (bytes > kMaxFileBytes + 1) return ProjectReadStatus::NotProjectFile;
  std::ifstream last(path, std::ios::binary);
  char c = '\n';
  if (last.seekg(-1, std::ios::end)) last.get(c);
  ends_with_line_feed = c == '\n';
  return ProjectReadStatus::Ok;
}

}  // namespace

void WriteChangeSection() {
  LineWriter w;
  ChangeSectionLines(w, ChangeLog, DrawingInfo);
}

void WriteDocumentsSection() {
  LineWriter w;
  DocumentsSectionLines(w, DocumentList);
}

bool WriteProjectFile(const std::string& path) {
  SharedTextFile.Assign(path);
  if (const int rc = SharedTextFile.Rewrite(); rc != 0) {
    RunFlags.AbortFlag = 1;
    const std::string refused = RefusedTargetReason(path);
    ShowErrorBox(!refused.empty() ? "Datei " + NameInText(path) + " " + refused
                 : IsWriteProtected(path)
                     ? "Datei " + NameInText(path) + std::string(" ist schreibgeschützt"_cp437)
                     : "Datei " + NameInText(path) + " kann nicht angelegt werden: " +
                           std::error_code(rc, std::generic_category()).message());
    return false;
  }
  RunFlags.AbortFlag = 0;
  LineWriter w;
  ProjectLines(w, TProjectRefs{GearPairData, ProjectTexts, ChangeLog, DrawingInfo, DocumentList});
  // After a failed line the old file stays; Close then reports the failure.
  const bool lines_ok = RunFlags.AbortFlag == 0;
  if (!lines_ok) SharedTextFile.Discard();
  const int rc = lines_ok ? SharedTextFile.Close() : EIO;
  if (rc != 0) {
    RunFlags.AbortFlag = 1;
    ShowErrorBox("Datei " + NameInText(path) + " konnte nicht geschrieben werden: " +
                 std::error_code(rc, std::generic_category()).message());
    return false;
  }
  return true;
}

namespace {

// The layouts the file had, oldest first, by where each ends.
enum OlderLayout { kBeforeV60 = 0, kBeforeChanges = 1, kBeforeDocuments = 2, kBeforeLastLines = 3 };

struct TStartValues {
  std::vector<std::string> lines;        // a file of the start values
  std::vector<std::size_t> layout_ends;  // line counts at which the older layouts end
  TChangeLog changes;
  TDrawingInfo info;
  TDocumentList docs;
};

// The start values of everything the file stores, as a file and as records.
TStartValues StartValues() {
  const TGearPairData gear = GearPairData;
  const TStrengthSwitches switches = StrengthSwitches;
  const TProjectTexts texts = ProjectTexts;
  const TChangeLog changes = ChangeLog;
  const TDrawingInfo info = DrawingInfo;
  const TDocumentList docs = DocumentList;
  InitGearPairModule();
  InitProjectRecords();
  TStartValues start{{}, {}, ChangeLog, DrawingInfo, DocumentList};
  LineWriter w(&start.lines, &start.layout_ends);
  ProjectLines(w, TProjectRefs{GearPairData, ProjectTexts, ChangeLog, DrawingInfo, DocumentList});
  GearPairData = gear;
  StrengthSwitches = switches;
  ProjectTexts = texts;
  ChangeLog = changes;
  DrawingInfo = info;
  DocumentList = docs;
  return start;
}

}  // namespace

ProjectReadResult ReadProjectFile(const std::string& path) {
  const std::uint8_t abort_before = RunFlags.AbortFlag;
  std::vector<std::string> lines;
  bool ends_with_line_feed = true;
  ProjectReadResult result{ReadAllLines(path, lines, ends_with_line_feed), 0};
  RunFlags.AbortFlag = abort_before;
  if (result.status != ProjectReadStatus::Ok) return result;
  if (lines.size() < kHeaderLines)
    return {ProjectReadStatus::NotProjectFile, static_cast<int>(lines.size()) + 1};
  // Every line we write ends with a line feed: a file without one was cut inside its last
  // line, whose value may be cut short as well.
  if (!ends_with_line_feed)
    return {ProjectReadStatus::Truncated, static_cast<int>(lines.size())};

  TGearPairData gear = GearPairData;
  TProjectTexts texts = ProjectTexts;
  TChangeLog changes = ChangeLog;
  TDrawingInfo info = DrawingInfo;
  TDocumentList docs = DocumentList;
  LineParser parser(lines);
  ProjectLines(parser, TProjectRefs{gear, texts, changes, info, docs});
  result = parser.Result();
  if (result.status == ProjectReadStatus::BadValue && parser.Unwritable()) {
    // An input too large for any file or for its field is named with its range, as a value
    // the file could hold is when it loads.
    const char* at = reinterpret_cast<const char*>(parser.Unwritable());
    const char* scratch = reinterpret_cast<const char*>(&gear);
    if (at >= scratch && at < scratch + sizeof gear) {
      const void* field = reinterpret_cast<const char*>(&GearPairData) + (at - scratch);
      if (const std::optional<TRangeViolation> v =
              RangeViolationAt(field, parser.UnwritableValue()))
        result.range_text = RangeViolationText(*v);
    }
  }
  if (result.status != ProjectReadStatus::Ok) return result;
  if (parser.RanOut()) {
    // An older layout is completed with the start values of what it lacks, never with the
    // values of the project that was open before; a file that ends anywhere else is cut.
    if (parser.EndedLayout() < 0)
      return {ProjectReadStatus::Truncated, static_cast<int>(lines.size()) + 1};
    const int layout = parser.EndedLayout();
    const TStartValues start = StartValues();
    const int first_completed = static_cast<int>(lines.size()) + 1;
    const std::size_t from = start.layout_ends.at(static_cast<std::size_t>(layout));
    lines.insert(lines.end(), start.lines.begin() + static_cast<std::ptrdiff_t>(from),
                 start.lines.end());
    gear = GearPairData;
    texts = ProjectTexts;
    // Whole records of the sections the file lacks, not just the lines a file of them has.
    changes = layout <= kBeforeChanges ? start.changes : ChangeLog;
    info = layout <= kBeforeChanges ? start.info : DrawingInfo;
    docs = layout <= kBeforeDocuments ? start.docs : DocumentList;
    LineParser completed(lines);
    ProjectLines(completed, TProjectRefs{gear, texts, changes, info, docs});
    result = completed.Result();
    if (result.status != ProjectReadStatus::Ok || completed.RanOut())
      return {ProjectReadStatus::Truncated, static_cast<int>(from) + 1};
    result.completed = true;
    result.line = first_completed;
  }
  gear.CompletedFromLine = result.completed ? result.line : 0;

  GearPairData = gear;
  ProjectTexts = texts;
  ChangeLog = changes;
  DrawingInfo = info;
  DocumentList = docs;
  return result;
}

void SaveProjectFile(std::string_view name) {
  std::string path;
  ChooseOutputFile(name, path);
  if (RunFlags.AbortFlag) return;
  SetBusyCursor();
  WriteProjectFile(path);
  RestoreCursor();
}

void LoadProjectFile(std::string_view name) {
  RunFlags.AbortFlag = 0;
  const std::string ext = ProgramIdentity.DataFileExt.str();
  std::string path;
  const bool from_dialog = name.empty();
  if (from_dialog) {
    ChooseFileDialog(AddSlash(CurrentProject.ProjectDir), "*." + ext, path);
    if (RunFlags.AbortFlag) return;
  } else if (name == "NULL") {
    path = AddSlash(CurrentProject.ProjectDir) + "NULL." + ext;
  } else {
    path = std::string(name);
  }

  SetBusyCursor();
  const ProjectReadResult r = ReadProjectFile(path);
  RestoreCursor();
  switch (r.status) {
    case ProjectReadStatus::Ok:
      if (from_dialog) {
        CurrentProject.ProjectName = FileBaseName(path);
        CurrentProject.ProjectDir = ExtractPath(path);
        CurrentProject.NameIsFileName = 0;
      }
      // The defaults project gives values, not the file a save may replace unasked.
      if (name != "NULL") CurrentProject.ProjectFile = path;
      // Said however the project was opened (a start that silences the boxes of a file it
      // cannot read included): the project loads, so its value can be mended, and the
      // calculation refuses it. The refused value leads.
      if (const std::optional<TRangeViolation> v = FirstInputOutOfRange(GearPairData))
        ShowErrorBox(RangeViolationText(*v));
      if (r.completed)
        ShowErrorBox(
            "Projektdatei " + NameInText(path) +
            std::string(" hat ein älteres Format: fehlende Werte haben ihre Startwerte"_cp437) +
            " (ab Zeile " + IntStr(r.line) + ")");
      return;
    case ProjectReadStatus::CannotOpen:
      ShowError("Datei " + NameInText(path) + " nicht gefunden oder kein Zugriffsrecht !");
      break;
    case ProjectReadStatus::NotProjectFile:
      ShowErrorBox(NameInText(path) + " ist keine Projektdatei !");
      break;
    case ProjectReadStatus::Truncated:
      ShowErrorBox("Projektdatei " + NameInText(path) + std::string(" ist unvollständig (ab Zeile "_cp437) +
                   IntStr(r.line) + ") !");
      break;
    case ProjectReadStatus::BadValue:
      ShowErrorBox("Projektdatei " + NameInText(path) + " fehlerhaft (Zeile " + IntStr(r.line) +
                   ") !" + (r.range_text.empty() ? "" : " " + r.range_text));
      break;
  }
  RunFlags.AbortFlag = 1;
}
