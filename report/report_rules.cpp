#include "report/report_rules.h"

#include "base/shared_state.h"

namespace {

// Code page 437 box characters.
constexpr char kSingleHorizontal = '\xC4';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kMiddleLeft = '\xCC';
constexpr char kMiddleRight = '\xB9';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';

constexpr std::size_t kRuleWidth = 70;

int Mode() { return BlockConfig.TextPrintMode; }

std::string Repeat(char c) { return std::string(kRuleWidth, c); }

// Mode 2 frame line: corner, 68 double lines, corner.
std::string BoxLine(char left, char right) {
  return left + std::string(kRuleWidth - 2, kDoubleHorizontal) + right;
}

std::string ByMode(char mode1, const std::string& mode2) {
  switch (Mode()) {
    case 1:
      return Repeat(mode1);
    case 2:
      return mode2;
    case 3:
      return Repeat(' ');
    default:
      return std::string(kSkipLine);
  }
}

}  // namespace

std::string OutRule() { return ByMode('-', Repeat(kSingleHorizontal)); }
std::string OutDoubleRule() { return ByMode('=', Repeat(kDoubleHorizontal)); }
std::string OutFrameTop() { return ByMode('*', BoxLine(kTopLeft, kTopRight)); }
std::string OutFrameMiddle() { return ByMode('*', BoxLine(kMiddleLeft, kMiddleRight)); }
std::string OutFrameBottom() { return ByMode('*', BoxLine(kBottomLeft, kBottomRight)); }

std::string OutFrameSide() {
  switch (Mode()) {
    case 1:
      return '*' + std::string(kRuleWidth - 2, ' ') + '*';
    case 2:
      return kDoubleVertical + std::string(kRuleWidth - 2, ' ') + kDoubleVertical;
    case 3:
      return Repeat(' ');
    default:
      return std::string(kSkipLine);
  }
}

char FrameSideChar() {
  switch (Mode()) {
    case 1:
      return '*';
    case 2:
      return kDoubleVertical;
    default:
      return ' ';
  }
}

void InsertField(std::string& line, std::string_view piece, int column) {
  std::size_t at = column < 1 ? 0 : static_cast<std::size_t>(column - 1);
  if (at > line.size()) at = line.size();
  line.insert(at, piece);
  if (line.size() > kReportLineWidth) line.resize(kReportLineWidth);
}
