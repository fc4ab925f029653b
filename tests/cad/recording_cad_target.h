// A CAD target that records every call it receives as a line of text, for tests that look
// at what a drawing hands to its target (vertices with their included angles, texts with
// their placed points). Install it with SetCadTargetOverride.
//
//   RecordingCadTarget rec;
//   SetCadTargetOverride(&rec);
//   ... drawing ...
//   EXPECT_EQ(rec.Of("vertex"), (std::vector<std::string>{"vertex 0 0 0", ...}));
#pragma once

#include <charconv>
#include <string>
#include <vector>

#include "cad/cad_target.h"

// Each drawing call goes through Add, which writes one word, an optional name or text, and then
// the numbers, all parted by single blanks. Of, Numbers and Texts read that same layout back, so a
// change to the format must be made on both sides.
class RecordingCadTarget : public CadTarget {
 public:
  // The flag is only what TakesPolylines answers; polyline calls are recorded either way.
  explicit RecordingCadTarget(bool takes_polylines = true) : polylines_(takes_polylines) {}

  // In the order received, and never emptied here: whoever draws again clears it.
  std::vector<std::string> calls;

  // The calls whose first word is kind.
  std::vector<std::string> Of(std::string_view kind) const {
    std::vector<std::string> r;
    // The kind must be the whole first word: "line" does not find "linestyle 1", and "text" does
    // not find "textstyle". The equal-size case lets calls without values match, such as "begin".
    for (const auto& c : calls)
      if (c.compare(0, kind.size(), kind) == 0 && (c.size() == kind.size() || c[kind.size()] == ' '))
        r.push_back(c);
    return r;
  }

  // The numbers of a recorded call after its first word ("line 1 2 3 4" gives 1, 2, 3, 4).
  static std::vector<double> Numbers(const std::string& call) {
    // All words after the first must be numbers, since std::stod throws on others; calls carrying
    // a name or text do not fit. A call without a blank gives an empty list.
    std::vector<double> v;
    std::size_t pos = call.find(' ');
    while (pos != std::string::npos) {
      const std::size_t next = call.find(' ', pos + 1);
      // At the last number next is npos; the count is then huge and substr stops at the end of the
      // string.
      v.push_back(std::stod(call.substr(pos + 1, next - pos - 1)));
      pos = next;
    }
    return v;
  }

  struct PlacedText {
    std::string text;
    double x, y;
  };
  // Every text with its point.
  std::vector<PlacedText> Texts() const {
    std::vector<PlacedText> out;
    for (const std::string& c : Of("text")) {
      // Searched from the end, because the text itself may contain " @ " while the coordinates
      // cannot.
      const std::size_t at = c.rfind(" @ ");
      // Starts at the blank before x, which Numbers needs as its first separator. In "text Rad @
      // 1.5 2" at is 8, so the text is the 3 characters from 5 and the rest is " 1.5 2".
      const std::vector<double> p = Numbers(c.substr(at + 2));
      out.push_back({c.substr(5, at - 5), p[0], p[1]});
    }
    return out;
  }

  // Shortest text of a value as a double ("1.5", "-10", "0.1").
  static std::string N(long double v) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buf[32];
    // Rounding to double first drops the extra digits of a long double, so 0.1L gives "0.1";
    // Numbers gets the same double back.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
    return std::string(buf, r.ptr);
  }

  void Begin() override { Add("begin"); }
  void Header(long double a, long double b, long double c, long double d) override {
    Add("header", {a, b, c, d});
  }
  // The cast is required: an integer variable in a braced list of long double would be a narrowing
  // conversion.
  void Tables(std::uint16_t kind) override { Add("tables", {static_cast<long double>(kind)}); }
  void BeginBlocks() override { Add("blocks"); }
  void BeginBlock(std::string_view name) override { Add("block " + std::string(name)); }
  void EndBlock() override { Add("endblock"); }
  void EndSection() override { Add("endsec"); }
  void BeginEntities() override { Add("entities"); }
  void Layer(std::int32_t layer) override { Add("layer", {static_cast<long double>(layer)}); }
  void LineStyle(std::uint16_t s) override { Add("linestyle", {static_cast<long double>(s)}); }
  void TextStyle(std::int32_t font, long double angle, long double height,
                 long double width) override {
    Add("textstyle", {static_cast<long double>(font), angle, height, width});
  }
  void Line(long double a, long double b, long double c, long double d) override {
    Add("line", {a, b, c, d});
  }
  void Circle(long double x, long double y, long double r) override { Add("circle", {x, y, r}); }
  void Arc(long double x, long double y, long double s, long double e, long double r) override {
    Add("arc", {x, y, s, e, r});
  }
  void Text(std::string_view text, long double x, long double y) override {
    // The "@" and the blank Add puts before x form the " @ " that Texts looks for.
    Add("text " + std::string(text) + " @", {x, y});
  }
  void Solid(long double a, long double b, long double c, long double d, long double e,
             long double f, long double g, long double h) override {
    Add("solid", {a, b, c, d, e, f, g, h});
  }
  void Insert(std::string_view name, long double x, long double y, long double a, long double sx,
              long double sy) override {
    Add("insert " + std::string(name), {x, y, a, sx, sy});
  }
  bool TakesPolylines() const override { return polylines_; }
  void PolylineBegin(std::uint8_t flags) override {
    Add("polyline", {static_cast<long double>(flags)});
  }
  void Vertex(long double x, long double y, long double angle) override {
    Add("vertex", {x, y, angle});
  }
  void PolylineEnd() override { Add("seqend"); }
  void End() override { Add("end"); }

 private:
  void Add(std::string head, std::initializer_list<long double> values = {}) {
    // The blank goes before each value, so no line ends in one, which Numbers would try to read as
    // a number.
    for (long double v : values) head += " " + N(v);
    calls.push_back(std::move(head));
  }
  bool polylines_;
};
