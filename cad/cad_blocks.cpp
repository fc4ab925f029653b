#include "cad/cad_blocks.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>

#include "base/fileops.h"
#include "base/geometry2d.h"
#include "base/mathx.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "cad/cad_settings.h"

namespace {

// A block's groups, and the reals read from them so far: every insert of a tooth reads the
// same numbers, so each is read once.
struct StoredBlock {
  std::vector<TBlockGroup> groups;
  std::vector<long double> reals;
  std::vector<std::uint8_t> known;  // 1: reals[i] holds groups[i] read as a real

  void Forget() {
    reals.clear();
    known.clear();
  }
};
std::map<std::string, StoredBlock, std::less<>> blocks;

std::string Num(long double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

class Recorder : public CadTarget {
 public:
  void BeginBlock(std::string_view name) override {
    StoredBlock& b = blocks[std::string(name)];
    b.Forget();
    current_ = &b.groups;
    current_->clear();
  }
  void EndBlock() override { current_ = nullptr; }
  void Layer(std::int32_t layer) override { layer_ = layer; }
  void Line(long double x1, long double y1, long double x2, long double y2) override {
    Entity("LINE");
    Add(10, x1), Add(20, y1), Add(11, x2), Add(21, y2);
  }
  void Circle(long double x, long double y, long double r) override {
    Entity("CIRCLE");
    Add(10, x), Add(20, y), Add(40, r);
  }
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override {
    Entity("ARC");
    Add(10, x), Add(20, y), Add(40, r), Add(50, start), Add(51, end);
  }
  void Text(std::string_view text, long double x, long double y) override {
    if (!current_) return;
    current_->push_back({0, "TEXT"});
    current_->push_back({1, std::string(text)});
    LayerGroup();
    const TCadOutputState& s = CadOutputState;
    Add(10, x), Add(20, y), Add(40, s.TextHeight), Add(41, s.TextWidthFactor), Add(50, s.TextAngle);
  }
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override {
    Entity("SOLID");
    Add(10, x1), Add(20, y1), Add(11, x2), Add(21, y2), Add(12, x3), Add(22, y3), Add(13, x4),
        Add(23, y4);
  }
  void Insert(std::string_view name, long double x, long double y, long double angle,
              long double sx, long double sy) override {
    Entity("INSERT");
    if (!current_) return;
    current_->push_back({2, std::string(name)});
    Add(10, x), Add(20, y), Add(41, sx), Add(42, sy), Add(50, angle);
  }

 private:
  void Entity(const char* name) {
    if (!current_) return;
    current_->push_back({0, name});
    LayerGroup();
  }
  void LayerGroup() { current_->push_back({8, std::to_string(layer_)}); }
  void Add(std::int32_t code, long double v) {
    if (current_) current_->push_back({code, Num(v)});
  }
  std::vector<TBlockGroup>* current_ = nullptr;
  std::int32_t layer_ = 0;
};
Recorder recorder;

long double Real(const std::string& v) { return StrToExtChecked(TrimLineField(v)); }

// A number in the plain form "[-]d[.d][e[+-]d]" with at most three exponent digits: it
// always reads, without a message and with the same value each time, so it may be kept.
bool PlainNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0 || digits > 40) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    std::size_t e = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++e;
    if (e == 0 || e > 3) return false;
  }
  return i == t.size();
}

std::int32_t LayerOf(const std::string& v) {
  const std::string_view t = TrimLineField(v);
  for (std::int32_t i = 0; i <= 5; ++i)
    if (CadSettings.LayerName[i].str() == t) return i;
  return StrToIntChecked(t);
}

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr std::int32_t kMaxBlockLevel = 4;

// Reads the groups of one block level; pos is the next group.
class LevelReader {
 public:
  explicit LevelReader(StoredBlock& b) : b_(b) {
    if (b_.known.size() != b_.groups.size()) {
      b_.known.assign(b_.groups.size(), 0);
      b_.reals.assign(b_.groups.size(), 0);
    }
  }
  // The index of the next group, or false at the end.
  bool Next(std::size_t& out) {
    if (pos_ >= b_.groups.size()) return false;
    out = pos_++;
    return true;
  }
  const TBlockGroup& Group(std::size_t i) const { return b_.groups[i]; }
  long double RealOf(std::size_t i) {
    // A block redefined while it is drawn has groups beyond the kept reals.
    const bool kept = i < b_.known.size();
    if (kept && b_.known[i]) return b_.reals[i];
    const long double v = Real(b_.groups[i].Value);
    if (kept && PlainNumber(TrimLineField(b_.groups[i].Value))) {
      b_.reals[i] = v;
      b_.known[i] = 1;
    }
    return v;
  }

 private:
  StoredBlock& b_;
  std::size_t pos_ = 0;
};

// The groups of one entity by code, the last of a code counting: an entity has a handful,
// so a flat list, on the stack while it is short.
class EntityGroups {
 public:
  void clear() {
    count_ = 0;
    more_.clear();
  }
  void Set(std::int32_t code, std::size_t index) {
    if (Entry* e = Lookup(code)) {
      e->index = index;
    } else if (count_ < kInline) {
      inline_[count_++] = {code, index};
    } else {
      more_.push_back({code, index});
    }
  }
  const std::size_t* Find(std::int32_t code) const {
    const Entry* e = const_cast<EntityGroups*>(this)->Lookup(code);
    return e ? &e->index : nullptr;
  }

 private:
  struct Entry {
    std::int32_t code;
    std::size_t index;
  };
  Entry* Lookup(std::int32_t code) {
    for (std::size_t i = 0; i < count_; ++i)
      if (inline_[i].code == code) return &inline_[i];
    for (auto& e : more_)
      if (e.code == code) return &e;
    return nullptr;
  }
  static constexpr std::size_t kInline = 16;
  std::array<Entry, kInline> inline_{};
  std::size_t count_ = 0;
  std::vector<Entry> more_;
};

void Transformed(long double& xr, long double& yr, long double x, long double y) {
  const TInsertTransform& t = CadOutputState.InsertTransform;
  TransformPoint(xr, yr, t.ScaleX, t.ScaleY, t.OffsetX, t.OffsetY, t.Angle, x, y);
}

bool ExpandBlock(std::string_view name, long double x, long double y, long double angle,
                 long double sx, long double sy, CadTarget& draw);

// The entity named by `kind`, whose groups follow up to the next group 0 (its index left in
// `gi`). False when the drawing ends (AbortFlag).
bool DrawEntity(std::string_view kind, LevelReader& in, std::size_t& gi, bool& more,
                long double insert_angle, CadTarget& draw) {
  EntityGroups v;
  const auto read_until_0 = [&](EntityGroups& into) {
    while ((more = in.Next(gi)) && in.Group(gi).Code != 0) into.Set(in.Group(gi).Code, gi);
  };
  const auto real = [&](std::int32_t code, long double dflt) {
    const std::size_t* i = v.Find(code);
    return i ? in.RealOf(*i) : dflt;
  };
  const auto text = [&](std::int32_t code) {
    const std::size_t* i = v.Find(code);
    return i ? in.Group(*i).Value : std::string();
  };
  const auto layer = [&] {
    if (const std::size_t* i = v.Find(8)) draw.Layer(LayerOf(in.Group(*i).Value));
  };
  const auto current = [&] { return TrimLineField(in.Group(gi).Value); };
  if (kind == "POLYLINE") {
    read_until_0(v);  // header groups, not used
    if (!more || current() != "VERTEX") {
      ShowError("Error in DXF File");
      return !RunFlags.AbortFlag;
    }
    bool first = true;
    long double px = 0, py = 0, pbulge = 0;
    while (more && current() == "VERTEX") {
      v.clear();
      read_until_0(v);
      long double xr, yr;
      Transformed(xr, yr, real(10, 0), real(20, 0));
      layer();
      if (!first) {
        if (pbulge == 0) {
          draw.Line(px, py, xr, yr);
        } else {
          const long double deg = 4 * std::atan(pbulge) * 180 / kPi;
          long double xc, yc, a1, a2, r;
          GetArcCenter(px, py, xr, yr, deg * kPi / 180, xc, yc, a1, a2, r);
          draw.Arc(xc, yc, a1 * 180 / kPi, a2 * 180 / kPi, r);
        }
      }
      first = false;
      px = xr, py = yr, pbulge = real(42, 0);
    }
    if (more && current() == "SEQEND") {
      v.clear();
      read_until_0(v);
    }
    return !RunFlags.AbortFlag;
  }
  read_until_0(v);
  const TInsertTransform& t = CadOutputState.InsertTransform;
  long double x1, y1;
  if (kind == "LINE") {
    layer();
    long double x2, y2;
    Transformed(x1, y1, real(10, 0), real(20, 0));
    Transformed(x2, y2, real(11, 0), real(21, 0));
    draw.Line(x1, y1, x2, y2);
  } else if (kind == "CIRCLE") {
    layer();
    Transformed(x1, y1, real(10, 0), real(20, 0));
    draw.Circle(x1, y1, real(40, 0) * t.ScaleX);
  } else if (kind == "ARC") {
    layer();
    Transformed(x1, y1, real(10, 0), real(20, 0));
    draw.Arc(x1, y1, real(50, 0) + t.Angle, real(51, 0) + t.Angle, real(40, 0) * t.ScaleX);
  } else if (kind == "TEXT") {
    layer();
    const long double h = real(40, 3.5L);
    const long double wf = real(41, 1.0L);
    const long double rot = real(50, 0);
    Transformed(x1, y1, real(10, 0), real(20, 0));
    draw.TextStyle(2, rot + insert_angle, h * t.ScaleY, h * wf * t.ScaleX);
    draw.Text(text(1), x1, y1);
  } else if (kind == "SOLID") {
    layer();
    long double p[8];
    for (int i = 0; i < 4; ++i)
      Transformed(p[2 * i], p[2 * i + 1], real(10 + i, 0), real(20 + i, 0));
    draw.Solid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  } else if (kind == "INSERT") {
    const std::int32_t before = CadOutputState.CurrentLayer;
    layer();
    const std::string inner(TrimLineField(text(2)));
    if (!ExpandBlock(inner, real(10, 0), real(20, 0), real(50, 0), real(41, 1), real(42, 1), draw))
      return false;
    draw.Layer(before);
  }
  return !RunFlags.AbortFlag;
}

// False when the drawing ends: the levels above end at once, without restoring.
bool ExpandBlock(std::string_view name, long double x, long double y, long double angle,
                 long double sx, long double sy, CadTarget& draw) {
  TCadOutputState& s = CadOutputState;
  const TInsertTransform kept = s.InsertTransform;
  ++s.BlockLevel;
  if (s.BlockLevel > kMaxBlockLevel) {
    ShowError("error blockno." + std::to_string(s.BlockLevel));
    RunFlags.AbortFlag = 1;
    return false;
  }
  TInsertTransform t = kept;
  Transformed(t.OffsetX, t.OffsetY, x, y);
  t.Angle = kept.Angle + angle;
  t.ScaleX = kept.ScaleX * sx;
  t.ScaleY = kept.ScaleY * sy;
  const auto it = blocks.find(name);
  if (it == blocks.end()) {
    AddCalcMessage("Invalid temp directory");
    RunFlags.AbortFlag = 1;
    return false;
  }
  s.InsertTransform = t;
  LevelReader in(it->second);
  std::size_t gi = 0;
  bool more = in.Next(gi);
  while (more) {
    if (in.Group(gi).Code != 0) {
      more = in.Next(gi);
      continue;
    }
    const std::string kind(TrimLineField(in.Group(gi).Value));
    if (kind == "EOF") break;
    if (kind == "LINE" || kind == "POLYLINE" || kind == "CIRCLE" || kind == "ARC" ||
        kind == "TEXT" || kind == "SOLID" || kind == "INSERT") {
      if (!DrawEntity(kind, in, gi, more, angle, draw)) return false;
    } else {
      while ((more = in.Next(gi)) && in.Group(gi).Code != 0) {
      }
    }
  }
  --s.BlockLevel;
  s.InsertTransform = kept;
  return true;
}

}  // namespace

bool ReadLogoBlock(const std::string& file_name, const std::string& block) {
  std::ifstream f(AddSlash(Directories.TempDir.str()) + file_name, std::ios::binary);
  if (!f) return false;
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  DefineScreenBlock(block, ParseBlockGroups(text));
  return true;
}

CadTarget& ScreenBlockRecorder() { return recorder; }

void ClearScreenBlocks() { blocks.clear(); }

bool HasScreenBlock(std::string_view name) { return blocks.find(name) != blocks.end(); }

std::vector<TBlockGroup> ParseBlockGroups(std::string_view text) {
  std::vector<TBlockGroup> out;
  std::size_t pos = 0;
  const auto line = [&](std::string_view& l) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    l = text.substr(pos, end - pos);
    pos = end + 1;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return true;
  };
  std::string_view code, value;
  while (line(code) && line(value))
    out.push_back({StrToIntChecked(TrimLineField(code)), std::string(value)});
  return out;
}

void DefineScreenBlock(std::string_view name, std::vector<TBlockGroup> groups) {
  StoredBlock& b = blocks[std::string(name)];
  b.groups = std::move(groups);
  b.Forget();
}

void InsertScreenBlock(std::string_view name, long double x, long double y, long double angle,
                       long double sx, long double sy, CadTarget& draw) {
  CadOutputState.BlockLevel = 0;
  CadOutputState.InsertTransform = TInsertTransform{};
  ExpandBlock(name, x, y, angle, sx, sy, draw);
}
