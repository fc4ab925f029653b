// Node reads and writes, the controlling index's page cache and the descent path, on
// hand-made files whose page n is a leaf holding one key of record n.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "base/codepage.h"
#include "dbase-index/ndx_node.h"
#include "dbase/engine_error.h"
#include "ndx_fixture.h"

namespace tz_test {
namespace {

// Checks from where a node is served: the page cache, the copies on the descent path or the file
// itself. Each page starts with its own number as the record number, and a test then changes a
// page in the file behind the node routines, so the record number read back tells a kept copy from
// a fresh read. Fresh writes the file and Reopen fills in the file description by hand, without
// the code that opens an index. Damaged pages and failed reads are compared by error code and
// text.
constexpr int kPages = 12;  // header + leaves 1..11

// The 16 bytes of an entry are a child page, a record number and an 8-byte key. Child 0 makes it a
// leaf entry.
Bytes LeafOf(int record) { return HandNode(16, {{0, static_cast<std::uint32_t>(record), Dbl(record)}}); }

class NdxNodeTest : public NdxTest {
 protected:
  void SetUp() override {
    NdxTest::SetUp();
    Fresh();
  }
  void Fresh() {
    cache_ = tz::NdxPageCache{};
    // A page holds 31 keys: 4 bytes precede the entries, and 4 + 31 * 16 = 500 fits into 512,
    // while a 32nd entry would end at 516. Reopen has to set the same sizes and the same next free
    // page.
    std::vector<Bytes> pages = {HandHeaderPage({1, kPages, 'N', 8, 31, 1, 16, false, "N", -1, ""})};
    for (int p = 1; p < kPages; ++p) pages.push_back(LeafOf(p));
    WriteFileBytes(Path("n.ndx"), Concat(pages));
    Reopen();
  }
  void TearDown() override {
    if (file_.Fd >= 0) ::close(file_.Fd);
    // The switch is global, so a value left by one test would turn the cache off in the next.
    tz::IndexCacheOff = false;
    NdxTest::TearDown();
  }
  void Reopen() {
    if (file_.Fd >= 0) ::close(file_.Fd);
    file_.Fd = ::open(Path("n.ndx").c_str(), O_RDWR);
    ASSERT_GE(file_.Fd, 0);
    file_.FileName = "N.NDX";
    // Area, slot and file name turn up in the expected error texts. Slot 1 is also what lets this
    // file use the page cache.
    file_.Area = 3;
    file_.Slot = 1;
    file_.EntrySize = 16;
    file_.KeysPerPage = 31;
    file_.NextFree = kPages;
    file_.Cache = &cache_;
  }
  void PutPage(int page, const Bytes& b) {
    // Writes past the node routines, so neither the cache nor the path copies learn of the change.
    ASSERT_EQ(::pwrite(file_.Fd, b.data(), 512, page * 512L), 512);
  }
  int CurrentRecord() { return tz::EntryRecord(file_.CurrentEntry); }
  // The error a call raises with error handling off, as code and text.
  template <class F>
  std::string ErrorOf(F&& call) {
    try {
      call();
    } catch (const tz::ETzError&) {
      const std::string code = std::to_string(tz::DbfEngineConfig.LastErrorCode);
      // The engine's text is in Latin-1 and is converted so that the expected strings can be
      // written in UTF-8.
      return code + " " + BytesToUtf8(TakeError(), CodePage::Latin1);
    }
    return "no error";
  }
  tz::NdxNodeFile file_;
  tz::NdxPageCache cache_;
};

TEST_F(NdxNodeTest, CacheSizeIsRoundedIntoItsRange) {
  struct Case {
    std::uint16_t asked;
    bool off;
    int size, pages;
  };
  // Sizes are rounded down to whole 512-byte pages, with a minimum of four: 5000 gives 9 pages or
  // 4608 bytes, 65535 gives 127 pages, and 1000 is raised to 2048. A request for 0, or the global
  // switch, leaves no cache.
  const std::vector<Case> cases = {{1000, false, 2048, 4},  {5000, false, 4608, 9},
                                   {0, false, 0, 0},        {4096, true, 0, 0},
                                   {65535, false, 65024, 127}, {2048, false, 2048, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    tz::IndexCacheOff = c.off;
    tz::NdxPageCache cache;
    cache.SetSize(c.asked);
    EXPECT_EQ(cache.Size(), c.size);
    EXPECT_EQ(cache.PageCount(), c.pages);
  }
}

TEST_F(NdxNodeTest, MissFillsFreePairsThenReplacesTheLastAndHitsMoveOneStepForward) {
  cache_.SetSize(2048);
  for (int p : {5, 6, 7, 8}) ASSERT_TRUE(tz::GetNode(file_, p));
  EXPECT_EQ(cache_.Directory(), (std::vector<std::int32_t>{5, 6, 7, 8}));
  // All four places are taken, so page 9 replaces the last one, page 8, and the places before it
  // stay as they are.
  ASSERT_TRUE(tz::GetNode(file_, 9));
  EXPECT_EQ(cache_.Directory(), (std::vector<std::int32_t>{5, 6, 7, 9}));
  EXPECT_EQ(CurrentRecord(), 9);
  // A hit is served from the cache, not the file.
  PutPage(7, LeafOf(70));
  // The hit changes places with its neighbour in front: 5 6 7 9 becomes 5 7 6 9. Record 7 instead
  // of 70 proves that the file was not read. A page already in front, like 5 below, stays there.
  ASSERT_TRUE(tz::GetNode(file_, 7));
  EXPECT_EQ(cache_.Directory(), (std::vector<std::int32_t>{5, 7, 6, 9}));
  EXPECT_EQ(CurrentRecord(), 7);
  EXPECT_EQ(file_.CurrentPage, 7);
  ASSERT_TRUE(tz::GetNode(file_, 5));
  EXPECT_EQ(cache_.Directory(), (std::vector<std::int32_t>{5, 7, 6, 9}));
}

TEST_F(NdxNodeTest, WritesReachTheFileAndRefreshTheCachedCopy) {
  cache_.SetSize(2048);
  ASSERT_TRUE(tz::GetNode(file_, 6));
  Bytes page = LeafOf(60);
  page[2] = 0x55;  // the changed word is written as 0
  ASSERT_TRUE(tz::SeekAndWrite(file_, 6, page.data()));
  ASSERT_TRUE(tz::GetNode(file_, 6));
  EXPECT_EQ(CurrentRecord(), 60);
  tz::NdxNodeFile plain = file_;
  // Without a cache this copy has to read the file, which shows that the write got there and not
  // only into the cached page. It borrows the descriptor, which TearDown closes.
  plain.Cache = nullptr;
  ASSERT_TRUE(tz::GetNode(plain, 6));
  EXPECT_EQ(tz::EntryRecord(plain.CurrentEntry), 60);
  EXPECT_EQ(plain.CurrentNode[2], 0);
}

TEST_F(NdxNodeTest, OtherSlotsAndNoCacheReadIntoTheOwnBuffer) {
  cache_.SetSize(2048);
  file_.Slot = 2;
  ASSERT_TRUE(tz::GetNode(file_, 4));
  EXPECT_EQ(file_.CurrentNode, file_.Node.data());
  EXPECT_EQ(cache_.Directory(), (std::vector<std::int32_t>{0, 0, 0, 0}));
  // -1 is the position past the last key and succeeds, whereas page 0 is refused as an invalid
  // node number.
  ASSERT_TRUE(tz::GetNode(file_, -1));
  EXPECT_TRUE(file_.AtEnd());
  EXPECT_EQ(CurrentRecord(), -1);
}

TEST_F(NdxNodeTest, BadPagesAreReportedAndNeverServedLater) {
  Bytes over = LeafOf(2);
  Put16(over, 0, 32);  // more keys than a page holds
  Bytes child = HandNode(16, {{kPages, 0, Dbl(1)}}, 1);  // a child beyond next free
  Bytes empty_branch = HandNode(16, {}, 0);
  // A branch without keys still has one child, stored where the first entry would begin. 99 lies
  // far beyond the last page, 11, so the check must cover this child too.
  Put32(empty_branch, 4, 99);
  struct Case {
    const char* name;
    int page;
    Bytes content;
    bool truncate;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"page 0", 0, {}, false, "254 Ungültige Knotennummer (0) in DBF-Bereich 3, Ordnung 1 N.NDX [GetNode]"},
      {"too many keys", 2, over, false, "254 Index-Datei beschädigt. N.NDX [GetNode]"},
      {"child out of range", 3, child, false, "254 Index-Datei beschädigt. N.NDX [GetNode]"},
      {"lone child out of range", 4, empty_branch, false, "254 Index-Datei beschädigt. N.NDX [GetNode]"},
      {"beyond next free", kPages, {}, false, "254 Index-Datei beschädigt. N.NDX [GetNode]"},
      {"truncated page", kPages - 1, {}, true,
       "100 Fehler beim Lesen der Index-Datei: N.NDX [SeekAndRead]"},
  };
  for (bool cached : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (cached ? " cached" : ""));
      Fresh();
      cache_.SetSize(cached ? 2048 : 0);
      if (!c.content.empty()) PutPage(c.page, c.content);
      if (c.truncate) {
        // Cuts the last page, 11, down to 300 of its 512 bytes, so the read comes up short and is
        // reported as a read error, not as damage.
        ASSERT_EQ(::ftruncate(file_.Fd, (kPages - 1) * 512L + 300), 0);
      }
      EXPECT_EQ(ErrorOf([&] { tz::GetNode(file_, c.page); }), c.error);
      const auto dir = cache_.Directory();
      // A bad page left in the directory would later be served as a hit. Page 0 is left out of
      // this check because 0 marks a free place there.
      if (c.page != 0) {
        EXPECT_EQ(std::count(dir.begin(), dir.end(), c.page), 0);
      }
    }
  }
}

TEST_F(NdxNodeTest, PathGrowsByBlocksOfNineAndServesItsCopies) {
  tz::init_path(file_, false);
  for (int p = 1; p <= 10; ++p) {
    ASSERT_TRUE(tz::GetNode(file_, p));
    // Ten pages with nine to a block need a second block. Each page is made the current node
    // before it is added to the path.
    ASSERT_TRUE(tz::add_path(file_, p));
  }
  EXPECT_EQ(file_.Path->Depth(), 10);
  EXPECT_EQ(file_.Path->BlockCount(), 2);
  // Pages on the path come from their copies; writes keep the copies current.
  PutPage(3, LeafOf(30));
  tz::NdxPage buf{};
  ASSERT_TRUE(tz::SeekAndRead(file_, 3, buf.data()));
  EXPECT_EQ(tz::EntryRecord(tz::NodeEntry(buf.data(), 0, 16)), 3);
  Bytes fresh = LeafOf(33);
  ASSERT_TRUE(tz::SeekAndWrite(file_, 3, fresh.data()));
  ASSERT_TRUE(tz::SeekAndRead(file_, 3, buf.data()));
  EXPECT_EQ(tz::EntryRecord(tz::NodeEntry(buf.data(), 0, 16)), 33);
  // A page met again on the way down is a cycle.
  ASSERT_TRUE(tz::GetNode(file_, 11));
  EXPECT_EQ(ErrorOf([&] { tz::add_path(file_, 4); }),
            "254 Index-Datei beschädigt. N.NDX [add_path]");
  // The refused page 4 left the path unchanged, so page 10 is still on top. Each pop returns the
  // page that is on top afterwards, and 0 once the path is empty.
  for (int parent = 9; parent >= 1; --parent) EXPECT_EQ(tz::pop_path(file_), parent);
  EXPECT_EQ(file_.Path->BlockCount(), 1);
  EXPECT_EQ(tz::pop_path(file_), 0);
  EXPECT_EQ(file_.Path->Depth(), 0);
  // A path built for another file serves nothing.
  tz::init_path(file_, false);
  ASSERT_TRUE(tz::GetNode(file_, 5));
  ASSERT_TRUE(tz::add_path(file_, 5));
  PutPage(5, LeafOf(50));
  tz::NdxNodeFile other = file_;
  // The duplicate reads the same file under another descriptor number, so the path built for file_
  // must not answer for it: record 50 comes from the file, not 5 from the copy.
  other.Fd = ::dup(file_.Fd);
  tz::NdxPage obuf{};
  ASSERT_TRUE(tz::SeekAndRead(other, 5, obuf.data()));
  EXPECT_EQ(tz::EntryRecord(tz::NodeEntry(obuf.data(), 0, 16)), 50);
  ::close(other.Fd);
}

TEST_F(NdxNodeTest, InvalidatingKeepsTheCurrentNode) {
  cache_.SetSize(2048);
  ASSERT_TRUE(tz::GetNode(file_, 8));
  // Empties the directory, but the node in hand must stay usable: it now lies in the file's own
  // buffer and still gives record 8.
  tz::InvalidateNodeCache(file_);
  EXPECT_EQ(file_.CurrentNode, file_.Node.data());
  EXPECT_EQ(CurrentRecord(), 8);
  EXPECT_EQ(cache_.Directory(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tz_test
