// The recent-files list: sequences of opened and removed files against the list they
// leave, and the shortened paths the File menu shows.
#include "ui/recent_list.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "ui/program_init.h"

namespace {

using List = std::array<std::string, 4>;

// RecentFiles counts its slots from 1 and the array from 0, so slot 1, the top of the menu,
// becomes element 0. Empty slots are copied too, which lets one comparison catch a leftover entry
// as well as a wrong order.
List Current() { return {RecentFiles[1], RecentFiles[2], RecentFiles[3], RecentFiles[4]}; }

// Writes all four slots, so nothing of the previous case survives. A shorter initialiser, such as
// the {} of the first case, leaves the remaining elements as empty strings.
void Set(const List& l) {
  for (int i = 1; i <= 4; ++i) RecentFiles[i] = l[i - 1];
}

// One user action. The kind decides which fields count: Add reads dir_or_name and name, Delete
// reads only index.
struct Op {
  enum { Add, Delete } kind;
  std::string dir_or_name;  // Add: data directory; Delete: unused
  std::string name;
  int index = 0;
};
Op Add(std::string dir, std::string name) { return {Op::Add, std::move(dir), std::move(name)}; }
Op Del(int i) { return {Op::Delete, {}, {}, i}; }

struct Sequence {
  const char* what;
  List before;
  std::vector<Op> ops;
  List after;
};

// The list and the current project are global state, so the modules are initialised before and
// after each test; otherwise entries set here would reach the next test.
class RecentListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitAllModules();
    SetProductIdentity();
  }
  void TearDown() override { InitAllModules(); }
};

TEST_F(RecentListTest, SequencesOfOpenedAndRemovedFiles) {
  const std::string a = "/p/a.vyr", b = "/p/b.vyr", c = "/p/c.vyr", d = "/p/d.vyr";
  const std::vector<Sequence> cases = {
      {"first file into an empty list", {}, {Add("/p", "a")}, {a, "", "", ""}},
      {"the data directory gets its slash once", {}, {Add("/p/", "a")}, {a, "", "", ""}},
      {"re-adding entry 3 moves it to the top, four distinct entries stay",
       {a, b, c, d},
       {Add("/p", "c")},
       {c, a, b, d}},
      {"re-adding entry 1 changes nothing", {a, b, c, d}, {Add("/p", "a")}, {a, b, c, d}},
      {"a new file pushes the oldest out", {a, b, c, d}, {Add("/q", "e")}, {"/q/e.vyr", a, b, c}},
      {"letter case is ignored; the new spelling stays",
       {"/P/A.VYR", b, "", ""},
       {Add("/p", "a")},
       {a, b, "", ""}},
      {"a file named twice in a hand-edited list appears once",
       {a, a, b, ""},
       {Add("/p", "a")},
       {a, b, "", ""}},
      {"deleting entry 2 of four moves 3 and 4 up and empties 4",
       {a, b, c, d},
       {Del(2)},
       {a, c, d, ""}},
      {"deleting entry 4", {a, b, c, d}, {Del(4)}, {a, b, c, ""}},
      {"an index outside 1..4 deletes nothing", {a, b, c, d}, {Del(0), Del(5)}, {a, b, c, d}},
      {"delete then re-add", {a, b, c, d}, {Del(1), Add("/p", "a")}, {a, b, c, d}},
  };
  // The cases share one fixture, so Set must come first in each round. The list is compared only
  // after the last operation: "delete then re-add" goes from a, b, c, d over b, c, d back to a, b,
  // c, d, and only the end is checked.
  for (const auto& s : cases) {
    Set(s.before);
    for (const Op& op : s.ops) {
      if (op.kind == Op::Add) {
        // AddRecentFile is given the bare name, so the directory has to be in CurrentProject
        // before the call. "/p" with "a" must give "/p/a.vyr", and "/p/" the same without a
        // doubled slash.
        CurrentProject.ProjectDir = op.dir_or_name;
        AddRecentFile(op.name);
      } else {
        DeleteRecentFile(op.index);
      }
    }
    EXPECT_EQ(Current(), s.after) << s.what;
  }
}

TEST(ShortenPathTest, ShortPathsWholeLongOnesCutBetweenFirstAndLastSlash) {
  // "/home/user/" has 11 characters, so 38 more give 49 and 39 more give 50: the two sides of the
  // limit from which a path is cut.
  const std::string p49 = "/home/user/" + std::string(38, 'x');       // 49 characters
  const std::string p50 = "/home/user/" + std::string(39, 'x');       // 50 characters
  // At 65 characters this is over the limit, but its first and last slash are the same one, so
  // there is nothing between them to replace.
  const std::string one_slash = "/" + std::string(60, 'x') + ".vyr";  // one '/' only
  const std::string relative = "daten/" + std::string(50, 'x') + "/g.vyr";
  // A '/' after the 255th character does not count.
  const std::string very_long = "/a/" + std::string(260, 'x') + "/g.vyr";
  const struct {
    std::string path, shown;
  } cases[] = {
      {p49, p49},
      {p50, "/.../" + std::string(39, 'x')},
      {"/daten/konstruktion/projekte/getriebe/lange/ordner/gear.vyr", "/.../gear.vyr"},
      {one_slash, one_slash},
      {relative, "daten/.../g.vyr"},
      {very_long, "/.../" + std::string(260, 'x') + "/g.vyr"},
      {"", ""},
  };
  // The two boundary cases mean something only if the strings really have these lengths, so that
  // is checked before the shortening.
  ASSERT_EQ(p49.size(), 49u);
  ASSERT_EQ(p50.size(), 50u);
  for (const auto& c : cases) EXPECT_EQ(ShortenPath(c.path), c.shown) << c.path;
}

TEST_F(RecentListTest, ItemCaptionsAndSeparator) {
  Set({"", "", "", ""});
  EXPECT_FALSE(RecentSeparatorShown());
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(RecentItemCaption(k), "") << k;
  // The second path has 59 characters and is shortened in its caption, while the first is shown
  // whole after its "&1 ". One filled slot is enough for the separator; empty slots keep an empty
  // caption.
  Set({"/p/a.vyr", "/daten/konstruktion/projekte/getriebe/lange/ordner/gear.vyr", "", ""});
  EXPECT_TRUE(RecentSeparatorShown());
  EXPECT_EQ(RecentItemCaption(1), "&1 /p/a.vyr");
  EXPECT_EQ(RecentItemCaption(2), "&2 /.../gear.vyr");
  EXPECT_EQ(RecentItemCaption(3), "");
}

}  // namespace
