// The shipped explanation file: every message the calculation, the checked mathematics and
// the drawings can add has an entry, and each entry is the one the lookup finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/codepage.h"

namespace {

constexpr std::size_t kKey = 14;

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of data/vyr1_err.txt as the build writes them (code page 437, no comments).
std::vector<std::string> ExplanationLines() {
  std::vector<std::string> lines;
  std::istringstream in(ReadText(std::string(VYR1_SOURCE_DIR) + "/data/vyr1_err.txt"));
  for (std::string l; std::getline(in, l);)
    if (l.empty() || l[0] != '#') lines.push_back(Utf8ToBytes(l, CodePage::Cp437));
  return lines;
}

// The string literal that starts at text[pos] (just after its quote); no escapes are
// expected in message texts.
std::string LiteralAt(const std::string& text, std::size_t pos) {
  const std::size_t end = text.find('"', pos);
  return end == std::string::npos ? std::string() : text.substr(pos, end - pos);
}

// Message texts written literally in the sources (UTF-8 literals converted to code page
// 437); a literal may be the start of a message completed at run time.
std::set<std::string> MessageLiterals() {
  static const std::vector<std::string> kPrefixes = {
      "\"Fatal  : ", "\"Fatal: ", "\"Fehler : ", "\"Warnung: ", "\"Error: "};
  static const std::string kAdd = "AddCalcMessage(\"";
  std::set<std::string> found;
  const std::filesystem::path root = VYR1_SOURCE_DIR;
  std::vector<std::filesystem::path> files = {root / "base" / "mathx.cpp"};
  for (const char* dir : {"calc", "cad"}) {
    if (!std::filesystem::exists(root / dir)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / dir))
      if (e.path().extension() == ".cpp") files.push_back(e.path());
  }
  for (const auto& f : files) {
    const std::string text = ReadText(f);
    std::vector<std::string> lits;
    for (const std::string& p : kPrefixes)
      for (std::size_t at = text.find(p); at != std::string::npos; at = text.find(p, at + 1))
        lits.push_back(LiteralAt(text, at + 1));
    for (std::size_t at = text.find(kAdd); at != std::string::npos; at = text.find(kAdd, at + 1))
      lits.push_back(LiteralAt(text, at + kAdd.size()));
    for (const std::string& l : lits) {
      const std::string lit = Utf8ToBytes(l, CodePage::Cp437);
      bool bare = lit.empty();
      for (const std::string& p : kPrefixes) bare = bare || lit == p.substr(1);
      if (!bare) found.insert(lit);
    }
  }
  return found;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::size_t SkipSpace(const std::string& text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t')) ++i;
  return i;
}

// The text of the last definition `name = "..."` before pos; empty when there is none
// (a parameter passed on).
std::string DefinitionBefore(const std::string& text, const std::string& name, std::size_t pos) {
  std::string value;
  for (std::size_t at = text.find(name); at != std::string::npos && at < pos;
       at = text.find(name, at + 1)) {
    if (at > 0 && IsNameChar(text[at - 1])) continue;
    std::size_t i = SkipSpace(text, at + name.size());
    if (i >= text.size() || text[i] != '=') continue;
    i = SkipSpace(text, i + 1);
    if (i < text.size() && text[i] == '"') value = LiteralAt(text, i + 1);
  }
  return value;
}

// Messages built from a caller's context by the checked mathematics: the context (a
// literal, or a named constant defined earlier in the same file) followed by the
// function's suffix. A short context alone proves nothing: "Fehler : LtH (div)" is found
// only by a key line that agrees with it in 14 characters, not by "Fehler : LtH".
std::set<std::string> ContextMessages() {
  static const std::vector<std::pair<std::string, std::string>> kSuffix = {
      {"SqrtCtx", " (sqrt)"},
      {"DivCtx", " (div)"},
      {"PowerCtx", " (pow)"},
      {"ArcCosCtx", " (acos)"}};
  std::set<std::string> found;
  const std::filesystem::path root = VYR1_SOURCE_DIR;
  for (const char* dir : {"calc", "cad"}) {
    if (!std::filesystem::exists(root / dir)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / dir)) {
      if (e.path().extension() != ".cpp") continue;
      const std::string text = ReadText(e.path());
      for (const auto& [fn, suffix] : kSuffix) {
        const std::string call = fn + "(";
        for (std::size_t at = text.find(call); at != std::string::npos;
             at = text.find(call, at + 1)) {
          if (at > 0 && IsNameChar(text[at - 1])) continue;
          std::size_t i = SkipSpace(text, at + call.size());
          std::string ctx;
          if (i < text.size() && text[i] == '"') {
            ctx = LiteralAt(text, i + 1);
          } else {
            std::size_t j = i;
            while (j < text.size() && IsNameChar(text[j])) ++j;
            if (j > i) ctx = DefinitionBefore(text, text.substr(i, j - i), at);
          }
          if (!ctx.empty()) found.insert(Utf8ToBytes(ctx + suffix, CodePage::Cp437));
        }
      }
    }
  }
  return found;
}

TEST(ExplanationDataTest, EntriesAreWholeAndFoundByTheirOwnKey) {
  const auto lines = ExplanationLines();
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.size() % 3, 0u) << "entries of three lines";
  for (std::size_t i = 0; i < lines.size(); i += 3) {
    const std::string& key = lines[i];
    EXPECT_FALSE(lines[i + 1].empty()) << key;
    EXPECT_FALSE(lines[i + 2].empty()) << key;
    // The lookup takes the first line that agrees in 14 characters: no earlier line may.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(lines[j].substr(0, kKey), key.substr(0, kKey))
          << "line " << j + 1 << " shadows the entry " << key;
  }
}

TEST(ExplanationDataTest, EveryMessageOfTheSourcesHasAnEntry) {
  const auto lines = ExplanationLines();
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < lines.size(); i += 3) keys.push_back(lines[i]);
  const auto literals = MessageLiterals();
  EXPECT_FALSE(literals.empty());
  for (const std::string& lit : literals) {
    bool covered = false;
    for (const std::string& key : keys) {
      // A literal of 14 or more characters fixes the key; a shorter one is the start of
      // a message that is completed at run time.
      covered = lit.size() >= kKey ? key.substr(0, kKey) == lit.substr(0, kKey)
                                   : key.compare(0, lit.size(), lit) == 0;
      if (covered) break;
    }
    EXPECT_TRUE(covered) << "no explanation for \"" << BytesToUtf8(lit, CodePage::Cp437)
                         << "\" (add it to data/vyr1_err.txt)";
  }
}

TEST(ExplanationDataTest, EveryContextMessageOfTheCheckedMathematicsHasAnEntry) {
  const auto lines = ExplanationLines();
  const auto messages = ContextMessages();
  EXPECT_FALSE(messages.empty());
  for (const std::string& message : messages) {
    bool covered = false;
    // The lookup's own rule: the first 14 characters of both, or all of the shorter.
    for (std::size_t i = 0; i < lines.size() && !covered; i += 3)
      covered = lines[i].substr(0, kKey) == message.substr(0, kKey);
    EXPECT_TRUE(covered) << "no explanation for \"" << BytesToUtf8(message, CodePage::Cp437)
                         << "\" (add it to data/vyr1_err.txt)";
  }
}

}  // namespace
