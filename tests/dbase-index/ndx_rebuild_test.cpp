// Rebuilding the open indexes of an area (also by Pack) and creating an index that becomes
// the area's only, controlling one.
#include <sys/stat.h>

#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_rebuild.h"
#include "dbase-index/ndx_slots.h"
#include "dbase-index/ndx_verify.h"
#include "dbase/dbf_io.h"
#include "dbase/table_open.h"
#include "ndx_open_fixture.h"

namespace tz_test {
namespace {

using tz::DbfEngineConfig;

class NdxRebuildTest : public IndexedTest {
 protected:
  // A descending, B ascending with every value twice, C a permutation.
  void OpenSix() {
    OpenTable("six.dbf", {{"A", 'N', 4, 0}, {"B", 'N', 4, 0}, {"C", 'N', 4, 0}},
              {"    6   1   3", "    5   1   6", "    4   2   1", "    3   2   5",
               "    2   3   2", "    1   3   4"});
    tz::MakeIndexWithOptions("A", "ia");
    tz::MakeIndexWithOptions("B", "ib UNIQUE");
    tz::MakeIndexWithOptions("C", "ic");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  }
  std::string SlotName(int slot) {
    const std::string p = tz::IndexFileName(slot);
    return p.substr(p.find_last_of('/') + 1);
  }
  static bool Sound(const std::string& path) {
    const tz::NdxCheck c = tz::VerifyNdxFile(path);
    EXPECT_TRUE(c.Ok) << path << ": " << c.Problem;
    return c.Ok;
  }
};

TEST_F(NdxRebuildTest, PackRebuildsEveryIndexWithItsFlagsAndKeepsTheOrder) {
  OpenSix();
  tz::Set_Index_To("ia ib ic");
  tz::Set_Order_To(3);
  ASSERT_EQ(Forward(), (std::vector<int>{3, 5, 1, 6, 4, 2}));
  for (int r : {1, 4}) {
    tz::GO(r);
    tz::DeleteRec();
  }
  ASSERT_TRUE(tz::Pack()) << DbfEngineConfig.LastErrorMessage;
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  // Left: C = 6 1 2 4 as records 1..4; the order of C still controls.
  EXPECT_EQ(tz::CurrentOrder(), 3);
  EXPECT_EQ(Forward(), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ((std::vector<std::string>{SlotName(1), SlotName(2), SlotName(3)}),
            (std::vector<std::string>{"ic.ndx", "ib.ndx", "ia.ndx"}));
  // B keeps its uniqueness: B = 1 2 3 3, one entry for the 3s.
  tz::Set_Order_To(2);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3}));
  for (const char* f : {"ia.ndx", "ib.ndx", "ic.ndx"}) {
    Sound(Path(f));
    EXPECT_EQ(tz::IndexHeaderRecCount(Path(f)), 4) << f;
  }
  EXPECT_EQ(tz::IndexInfo(Path("ib.ndx")).Unique, true);
}

TEST_F(NdxRebuildTest, ReindexKeepsNaturalOrderAndNeedsAnIndex) {
  OpenSix();
  EXPECT_EQ(CodeOf([] { tz::Reindex(); }), 221);
  TakeError();
  tz::Set_Index_To("ia ic");
  tz::Set_Order_To(0);
  tz::Reindex();
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(tz::CurrentOrder(), 0);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  tz::Set_Order_To(2);
  EXPECT_EQ(Forward(), (std::vector<int>{3, 5, 1, 6, 4, 2}));
}

TEST_F(NdxRebuildTest, ReindexReplacesAForeignTreeByAFreshOne) {
  OpenSix();
  tz::Set_Index_To("ia");
  // A file grown by other means: the rebuilt one is as small as a fresh build.
  const std::string path = Path("ia.ndx");
  Bytes b = ReadFileBytes(path);
  const std::size_t built = b.size();
  tz::CloseAllIndexes();
  b.resize(built + 4 * 512, 0);
  WriteFileBytes(path, b);
  tz::Set_Index_To("ia");
  tz::Reindex();
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(ReadFileBytes(path).size(), built);
  EXPECT_EQ(Forward(), (std::vector<int>{6, 5, 4, 3, 2, 1}));
}

// Fails reads of one file's first page.
class UnreadableHeader : public tz::FileIo {
 public:
  explicit UnreadableHeader(int fd) : fd_(fd) { tz::SetFileIo(this); }
  ~UnreadableHeader() override { tz::SetFileIo(nullptr); }
  ssize_t PRead(int fd, void* buf, std::size_t n, off_t offset) override {
    if (fd == fd_ && offset == 0) {
      errno = EIO;
      return -1;
    }
    return tz::FileIo::PRead(fd, buf, n, offset);
  }

 private:
  int fd_;
};

// An index whose header cannot be read ends Reindex with an error that names it.
TEST_F(NdxRebuildTest, AnUnreadableIndexHeaderIsNamed) {
  OpenSix();
  tz::Set_Index_To("ia");
  ASSERT_NE(tz::IndexInSlot(1), nullptr);
  const int fd = tz::IndexInSlot(1)->File.Fd;
  const std::uint16_t code = CodeOf([fd] {
    UnreadableHeader io(fd);
    tz::Reindex();
  });
  EXPECT_NE(code, 0);
  const std::string& message = DbfEngineConfig.LastErrorMessage;
  EXPECT_NE(message.find(Path("ia.ndx")), std::string::npos) << message;
}

TEST_F(NdxRebuildTest, IndexOnClosesTheOpenIndexesAndControlsAlone) {
  OpenSix();
  tz::Set_Index_To("ia ib ic");
  tz::Index_On("C", "new UNIQUE");
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(SlotName(1), "new.ndx");
  for (int s = 2; s <= tz::kIndexSlots; ++s) EXPECT_EQ(tz::IndexInSlot(s), nullptr) << s;
  EXPECT_EQ(tz::CurrentOrder(), 1);
  EXPECT_EQ(Forward(), (std::vector<int>{3, 5, 1, 6, 4, 2}));
  EXPECT_TRUE(tz::IndexInfo(Path("new.ndx")).Unique);
  Sound(Path("new.ndx"));

  // A KeyMaker index the same way; an empty name closes the indexes and builds nothing.
  tz::Index_OnCB("km DESCENDING", [](std::uint8_t) {
    return std::string(tz::Current()->RecordBuffer.begin() + 9,
                       tz::Current()->RecordBuffer.begin() + 13);
  });
  ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
  EXPECT_EQ(SlotName(1), "km.ndx");
  EXPECT_EQ(Forward(), (std::vector<int>{2, 4, 6, 1, 5, 3}));
  tz::Index_On("A", "  ");
  EXPECT_EQ(tz::IndexInSlot(1), nullptr);
  EXPECT_EQ(DbfEngineConfig.LastErrorCode, 0);
}

// A key literal in apostrophes that holds a double quote keeps its apostrophes in the
// header, so the index opens and rebuilds; one in double quotes is written as it was.
TEST_F(NdxRebuildTest, AKeyLiteralHoldingTheOtherQuoteOpensAndRebuilds) {
  const struct {
    const char* expression;
    const char* stored;
  } cases[] = {{"name + 'x\"y'", "NAME+'x\"y'"},
               {"name + \"it's\"", "NAME+\"it's\""},
               {"name + 'ab'", "NAME+\"ab\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    OpenNames({"b", "a", "c"});
    tz::MakeIndexWithOptions(c.expression, "q");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    EXPECT_EQ(tz::IndexInfo(Path("q.ndx")).Expression, c.stored);
    tz::Set_Index_To("q");
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    EXPECT_EQ(Forward(), (std::vector<int>{2, 1, 3}));
    tz::Reindex();
    ASSERT_EQ(DbfEngineConfig.LastErrorCode, 0) << DbfEngineConfig.LastErrorMessage;
    EXPECT_EQ(Forward(), (std::vector<int>{2, 1, 3}));
    tz::CloseAllAreas();
  }
}

}  // namespace
}  // namespace tz_test
