/*
 * Writes the drawing as IGES records of fixed width, each ending in a section letter and a running
 * number. Begin resets the state, Header writes the start and global sections, and the drawing
 * calls then produce entities through WriteIgesEntity. Directory records go out at once, while
 * parameter records wait in memory until End, because their section must follow the whole
 * directory. Between BeginBlock and EndBlock the entity numbers are collected for a subfigure
 * definition, which Insert later refers to by name.
 */
#include "cad/iges_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/datetime.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "cad/cad_format.h"
#include "cad/cad_settings.h"
#include "cad/cad_text.h"
#include "cad/dxf_writer.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// Commas separate parameters in the file, so a decimal comma would split one number into two:
// "3,5" becomes "3.5".
std::string Dot(std::string_view text) {
  std::string s(TrimLeftOf(text, " "));
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// Text longer than the field loses its right end, so that the columns after it keep their places.
std::string RightAligned(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.insert(0, width - out.size(), ' ');
  return out;
}

std::string Sequence(int n) {
  std::string s = std::to_string(n);
  if (s.size() < kIgesSequenceWidth) s.insert(0, kIgesSequenceWidth - s.size(), '0');
  return s;
}

std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// The range test guards the table access; a number outside 0..15 gives colour 0.
int IgesColour(int cad_colour) {
  return cad_colour >= 0 && cad_colour < 16 ? kIgesColourTable[cad_colour] : 0;
}

}  // namespace

std::string FmtIgesReal(long double x, int d) {
  if (!std::isfinite(x)) x = 0;  // a reader could not take "***"
  return Dot(FmtRealD(d, x));
}

// The count before the H tells a reader how long the string is, so commas and semicolons inside it
// do no harm: "FILE" becomes "4HFILE".
std::string IgesHollerith(std::string_view text) {
  return std::to_string(text.size()) + "H" + std::string(text);
}

IgesWriter& TheIgesWriter() {
  static IgesWriter writer;
  return writer;
}

// Builds one record: data cut or padded to the columns left of tail, then tail, letter and number.
// tail must not be longer than kIgesRecordData, since the unsigned subtraction would wrap. A
// letter other than S, G, D or P counts with S.
void IgesWriter::WriteIgesRecord(std::string_view data, std::string_view tail, char letter) {
  int& counter = letter == 'S'   ? s_
                 : letter == 'G' ? g_
                 : letter == 'D' ? d_
                 : letter == 'P' ? p_
                                 : s_;
  ++counter;
  std::string line(data.substr(0, kIgesRecordData - tail.size()));
  line.append(kIgesRecordData - tail.size() - line.size(), ' ');
  line += tail;
  line += letter;
  line += Sequence(counter);
  // Parameter records are numbered now but held back, each closed by a line feed at which End
  // splits them again.
  if (letter == 'P')
    p_records_ += line + "\n";
  else
    PutLine(line);
}

void IgesWriter::Begin() {
  s_ = g_ = d_ = p_ = 0;
  entity_ = -1;
  // Parameter records are counted from 1, so the first entity's data starts at record 1.
  param_ = 1;
  param_lines_ = 0;
  colour_ = 0;
  font_ = 1;
  collecting_ = false;
  members_.clear();
  subfigures_.clear();
  open_name_.clear();
  p_records_.clear();
}

void IgesWriter::WriteIgesStartGlobal(std::string_view file, long double max_coordinate) {
  std::string s1 = std::string(kIgesStart1) + ProgramIdentity.ProgramName.str();
  WriteIgesRecord(s1.substr(0, kIgesStart1Max), "", 'S');
  WriteIgesRecord(kIgesStart2, "", 'S');
  WriteIgesRecord(ProjectTexts.TextLine[1].str(), "", 'S');

  std::string system = ProgramIdentity.ProgramName.str() + " V" + ProgramIdentity.VersionText.str();
  // The cut comes before IgesHollerith, so that the count written matches the shortened string.
  system.resize(std::min(system.size(), kIgesSystemIdMax));
  std::uint16_t year, month, day, dow, hour, minute, second, hundredths;
  GetDateParts(year, month, day, dow);
  GetTimeParts(hour, minute, second, hundredths);
  const std::string date = TwoDigits(year % 100) + TwoDigits(month) + TwoDigits(day) + "." +
                           TwoDigits(hour) + TwoDigits(minute) + TwoDigits(second);
  // The five parameter groups form one stream, cut into records of 72 columns (a cut may
  // fall inside a string: a reader joins the records first).
  std::string g =
      ",," + IgesHollerith("FILE") + "," + IgesHollerith(file) + "," + IgesHollerith(system) + ",,";
  g += kIgesGlobalNumbers;
  g += IgesHollerith(file) + std::string(kIgesGlobalUnits) + IgesHollerith(kIgesGlobalUnitName) +
       std::string(kIgesGlobalWeights);
  g += IgesHollerith(date) + std::string(kIgesGlobalResolution) +
       Dot(FmtReal(std::isfinite(max_coordinate) ? max_coordinate : 0)) + ",";
  g += IgesHollerith(kIgesAuthor) + "," + IgesHollerith(kIgesOrganisation) +
       std::string(kIgesGlobalEnd);
  for (std::size_t i = 0; i < g.size(); i += kIgesRecordData)
    WriteIgesRecord(std::string_view(g).substr(i, kIgesRecordData), "", 'G');
}

void IgesWriter::Layer(std::int32_t layer) {
  // The line font is set back first, so a layer without a font of its own does not inherit that of
  // the layer before.
  font_ = 1;
  if (layer == 0) {
    colour_ = IgesColour(7);
  } else if (layer >= 1 && layer <= 5) {
    colour_ = IgesColour(CadSettings.LayerColour[layer]);
    font_ = layer == 1 ? 4 : layer == 2 ? 2 : 1;
  } else if (layer >= 16 && layer <= 31) {
    colour_ = IgesColour(CadSettings.HighLayerColour[layer]);
  } else {
    // The double modulo brings negative layers into range too: layer -3 gives -3, then 13, and so
    // colour number 14. Layer 6 gives 7.
    colour_ = IgesColour(((layer % 16) + 16) % 16 + 1);
  }
}

// Wraps one group at its commas and writes each line with the entity's directory number at its
// right. entity_ must be set before. The lines stand in the shared WrapLineBuffer, so they have to
// be written before the next wrap.
void IgesWriter::WriteIgesParameterData(std::string_view data) {
  int longest = 0, count = 0;
  WrapToLines(data, ',', kIgesParameterWidth, longest, count);
  const std::string tail =
      RightAligned(std::to_string(entity_), kIgesSequenceWidth).insert(0, 1, ' ');
  for (int i = 1; i <= count; ++i) {
    WriteIgesRecord(WrapLineBuffer.Lines[i].str(), tail, 'P');
    ++param_lines_;
  }
}

// Writes the parameter data first and the two directory records after it, because the second of
// them states how many parameter lines there are. Each group starts on a new line.
void IgesWriter::WriteIgesEntity(int number, const std::vector<std::string>& groups,
                                 std::string_view matrix, std::string_view form,
                                 std::string_view label, bool member, bool force_member_status) {
  param_lines_ = 0;
  // An entity is known by the number of its first directory record. As each takes two, the numbers
  // run 1, 3, 5 and so on.
  entity_ = d_ + 1;
  if (member && collecting_) members_.push_back(entity_);
  for (const auto& g : groups) WriteIgesParameterData(g);
  const auto f = [](std::string_view s) { return RightAligned(s, kIgesFieldWidth); };
  const std::string type = std::to_string(number);
  const bool member_status = force_member_status || collecting_;
  // param_ still names the first parameter line of this entity here. It moves on only at the end:
  // starting at 5 with 2 lines, the next entity starts at 7.
  WriteIgesRecord(f(type) + f(std::to_string(param_)) + f("1") + f(std::to_string(font_)) +
                      f(std::to_string(colour_)) + f("") + f(matrix) + f(""),
                  member_status ? kIgesStatusMember : kIgesStatusPlain, 'D');
  WriteIgesRecord(f(type) + f("") + f(std::to_string(colour_)) + f(std::to_string(param_lines_)) +
                      f(form) + f("") + f("") + f(label.substr(0, kIgesLabelWidth)),
                  "", 'D');
  param_ += param_lines_;
}

void IgesWriter::Line(long double x1, long double y1, long double x2, long double y2) {
  WriteIgesEntity(110,
                  {"110," + FmtIgesReal(x1) + "," + FmtIgesReal(y1) + ",0.0," + FmtIgesReal(x2) +
                   "," + FmtIgesReal(y2) + ",0.0;"},
                  "", "", "", true, false);
}

void IgesWriter::WriteIgesArc(long double cx, long double cy, long double sx, long double sy,
                              long double ex, long double ey) {
  WriteIgesEntity(100,
                  {"100,0.0," + FmtIgesReal(cx) + "," + FmtIgesReal(cy) + "," + FmtIgesReal(sx) +
                   "," + FmtIgesReal(sy) + "," + FmtIgesReal(ex) + "," + FmtIgesReal(ey) + ";"},
                  "0", "", "", true, false);
}

void IgesWriter::Circle(long double x, long double y, long double r) {
  // The same start and end point stands for the full circle.
  WriteIgesArc(x, y, x + r, y, x + r, y);
}

void IgesWriter::Arc(long double x, long double y, long double start, long double end,
                     long double r) {
  // A full turn is left to Circle, whose two end points are equal exactly; computed through sine
  // and cosine they could differ by rounding.
  if (IsFullTurnArc(start, end)) {
    Circle(x, y, r);
    return;
  }
  const long double a = start * kPi / 180, b = end * kPi / 180;
  WriteIgesArc(x, y, x + r * std::cos(a), y + r * std::sin(a), x + r * std::cos(b),
               y + r * std::sin(b));
}

void IgesWriter::Solid(long double x1, long double y1, long double x2, long double y2,
                                long double x3, long double y3, long double x4, long double y4) {
  // Corners in DXF order: the outline runs 1, 2, 4, 3 and closes on 1.
  const auto pt = [](long double x, long double y, char end) {
    return FmtIgesReal(x) + "," + FmtIgesReal(y) + end;
  };
  // The 5 counts the points: four corners and the first one again.
  WriteIgesEntity(106,
                  {"106,1,5,0.0," + pt(x1, y1, ','), pt(x2, y2, ','), pt(x4, y4, ','),
                   pt(x3, y3, ','), pt(x1, y1, ';')},
                  "0", "11", "", true, false);
}

void IgesWriter::Text(std::string_view text, long double x, long double y) {
  // Length and box width are taken from the converted text, since conversion may change the number
  // of characters. The width is an estimate: 10 characters of height 3.5 with factor 0.8 give 28.
  const std::string t = ConvertCadText(text);
  const TCadOutputState& s = CadOutputState;
  const long double n = static_cast<long double>(t.size());
  WriteIgesEntity(
      212,
      {"212,1," + std::to_string(t.size()) + "," +
           FmtIgesReal(n * s.TextHeight * s.TextWidthFactor) + "," + FmtIgesReal(s.TextHeight) +
           ",1,," + FmtIgesReal(s.TextAngle * kPi / 180, 6) + ",0,0," + FmtIgesReal(x) + "," +
           FmtIgesReal(y) + ",0.0,",
       IgesHollerith(t) + ";"},
      "0", "", "", true, false);
}

// Writes nothing itself. The entities drawn until EndBlock go out as usual but with member status,
// and their numbers are noted for the definition.
void IgesWriter::BeginBlock(std::string_view name) {
  collecting_ = true;
  members_.clear();
  open_name_ = std::string(name);
}

void IgesWriter::EndBlock() {
  if (!collecting_) return;
  // Cleared before the definition is written, so that it does not get member status itself.
  collecting_ = false;
  if (members_.empty()) {
    // A subfigure without members is an entity readers reject: neither it nor its
    // instances are written.
    subfigures_.push_back({open_name_, 0});
    return;
  }
  // Must come before WriteIgesEntity below advances d_: d_ + 1 is the number the definition is
  // about to get.
  subfigures_.push_back({open_name_, d_ + 1});
  std::vector<std::string> groups{"308,0," + IgesHollerith(open_name_) + "," +
                                  std::to_string(members_.size()) + ","};
  std::string group;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    group += std::to_string(members_[i]) + ",";
    if ((i + 1) % kIgesMembersPerGroup == 0 || i + 1 == members_.size()) {
      groups.push_back(group);
      group.clear();
    }
  }
  // The list is not empty here, so the last group ends in a comma; the semicolon in its place ends
  // the parameter data.
  groups.back().back() = ';';
  members_.clear();
  WriteIgesEntity(308, groups, "", "", open_name_, false, false);
}

void IgesWriter::Insert(std::string_view name, long double x, long double y,
                                   long double angle, long double sx, long double sy) {
  // The search stops at the first match, so if a name was defined twice, its first definition is
  // used.
  const auto it = std::find_if(subfigures_.begin(), subfigures_.end(),
                               [&](const Subfigure& f) { return f.name == name; });
  if (it == subfigures_.end()) {
    AddCalcMessage("Blockname " + std::string(name) + " not found !");
    return;
  }
  if (it->definition == 0) return;  // empty
  const std::string def = std::to_string(it->definition);
  // The instance's scale is 408's own; a y scale of its own goes into the matrix.
  const long double yfactor = sx != 0 ? sy / sx : 1;
  const std::string scale = FmtIgesReal(sx, 6);
  if (angle == 0 && yfactor == 1) {
    WriteIgesEntity(
        408, {"408," + def + "," + FmtIgesReal(x) + "," + FmtIgesReal(y) + ",0.0," + scale + ";"},
        "", "", "", true, false);
    return;
  }
  const long double a = angle * kPi / 180;
  const long double c = std::cos(a), s = std::sin(a);
  const auto m = [](long double v) { return FmtIgesReal(v, 6); };
  const bool was_collecting = collecting_;
  collecting_ = false;  // the matrix is no member
  // Rotation, y stretch and position in one matrix, applied after the instance's scale. With angle
  // 90, scale 2 and factor 1.5 the point (1, 2) becomes (2, 4), then (-6, 2), and is then moved by
  // (x, y).
  WriteIgesEntity(
      124,
      {"124," + m(c) + "," + m(-s * yfactor) + ",0.0," + FmtIgesReal(x) + ",",
       m(s) + "," + m(c * yfactor) + ",0.0," + FmtIgesReal(y) + ",", "0.0,0.0,1.0,0.0;"},
      "", "0", "", false, true);
  collecting_ = was_collecting;
  // Has to be read before the next entity is written, which overwrites entity_. The instance
  // itself then stays at zero, since the matrix already holds the position.
  const std::string matrix = std::to_string(entity_);
  WriteIgesEntity(408, {"408," + def + ",0.0,0.0,0.0," + scale + ";"}, matrix, "", "", true, false);
}

void IgesWriter::End() {
  std::size_t pos = 0;
  while (pos < p_records_.size()) {
    const std::size_t end = p_records_.find('\n', pos);
    PutLine(std::string_view(p_records_).substr(pos, end - pos));
    pos = end + 1;
  }
  p_records_.clear();
  // The closing record repeats the last number of each section, so it can only be built after all
  // other records have been counted.
  std::string line = std::string(1, 'S').append(Sequence(s_)).append(1, 'G').append(Sequence(g_));
  line.append(1, 'D').append(Sequence(d_)).append(1, 'P').append(Sequence(p_));
  line.append(kIgesRecordData - line.size(), ' ');
  PutLine(line + "T" + Sequence(1));
}

void IgesWriter::Header(long double /*xmin*/, long double /*ymin*/, long double xmax,
                        long double ymax) {
  // Start and global records go out at once and must lead the file, so this call belongs after
  // Begin and before the first entity. The larger of the right and upper limits serves as the
  // greatest coordinate.
  WriteIgesStartGlobal(CadOutputState.FileName, std::max(xmax, ymax));
}
