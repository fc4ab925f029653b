// The primitive dataset over an in-memory descendant whose primitives can be told to fail.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "base/codepage.h"
#include "dbase-dataset/dataset_error.h"
#include "dbase-dataset/tz_prim_dataset.h"

namespace {

using namespace tzds;

// Records of one int64 VAL and one memo reference; image: flag, VAL (8), memo (4).
class MemDataSet : public TTzPrimDataset {
 public:
  // Record numbers count from 1, so record n is rows[n - 1].
  std::vector<std::int64_t> rows;
  TziResult open_result = 0;
  TziResult goto_failure = 212;  // answer for an unreachable record
  // Counts calls of the "next" and "goto" primitives only.
  std::map<std::string, int> calls;

 protected:
  // The comma expression moves the cursor and then returns 0 for success. Position 0 lies before
  // the first record and Count() + 1 after the last; neither holds a record.
  TziResult TziSetToBegin() override { return pos_ = 0, 0; }
  TziResult TziSetToEnd() override { return pos_ = Count() + 1, 0; }
  TziResult TziOpen() override { return open_result; }
  TziResult TziClose() override { return 0; }
  int TziGetRecordCount() override { return Count(); }
  TziResult TziForceReread() override { return 0; }
  TziResult TziAppendRecord(RecordBuffer b) override {
    rows.push_back(Val(b));
    // Leaves the cursor on the new record, so that it is the current one after a post.
    pos_ = Count();
    return 0;
  }
  // Inserting also adds at the end; the position of the cursor plays no part.
  TziResult TziInsertRecord(RecordBuffer b) override { return TziAppendRecord(b); }
  TziResult TziDeleteRecord() override {
    // The cursor must be on a record. It keeps its number, so it then stands on the following
    // record, or after the end if the last one went.
    rows.erase(rows.begin() + (pos_ - 1));
    return 0;
  }
  TziResult TziInitRecord(RecordBuffer) override { return 0; }
  TziResult TziReplaceRecord(RecordBuffer b) override {
    rows[pos_ - 1] = Val(b);
    return 0;
  }
  // 1 flag byte + 8 for VAL + 4 for the memo reference.
  std::uint16_t TziGetRecordSize() override { return 13; }
  std::uint8_t TziCursorType() override { return 2; }
  // Reads at the cursor without moving it. At either end it returns the matching code and leaves
  // both the buffer and recno untouched.
  TziResult TziGetRecord(RecordBuffer b, std::int32_t& recno) override {
    if (pos_ < 1) return kTziAtBegin;
    if (pos_ > Count()) return kTziAtEnd;
    Fill(b);
    recno = pos_;
    return 0;
  }
  TziResult TziGetNextRecord(RecordBuffer b, std::int32_t& recno) override {
    ++calls["next"];
    if (++pos_ > Count()) {
      // Holds the cursor one past the last record however often this is called. With five rows it
      // goes from 5 to 6 and stays at 6, so one step back finds record 5 again.
      pos_ = Count() + 1;
      return kTziAtEnd;
    }
    return TziGetRecord(b, recno);
  }
  TziResult TziGetPriorRecord(RecordBuffer b, std::int32_t& recno) override {
    if (--pos_ < 1) {
      // The same stop at the other end: the cursor never falls below 0, and one step forward finds
      // record 1.
      pos_ = 0;
      return kTziAtBegin;
    }
    return TziGetRecord(b, recno);
  }
  TziResult TziGetFieldValue(const TField& f, RecordBuffer b, void* value, bool& blank) override {
    blank = false;
    // A null value asks only whether the field is blank. VAL starts at byte 1, after the flag, and
    // NOTE at byte 9.
    if (value != nullptr) std::memcpy(value, b + (f.FieldNo == 1 ? 1 : 9), f.DataSize());
    return 0;
  }
  TziResult TziSetFieldValue(const TField& f, RecordBuffer b, const void* value) override {
    std::memcpy(b + (f.FieldNo == 1 ? 1 : 9), value, f.DataSize());
    return 0;
  }
  TziResult TziGotoRecord(std::int32_t n) override {
    ++calls["goto"];
    // A refused number leaves the cursor where it was.
    if (n < 1 || n > Count()) return goto_failure;
    pos_ = n;
    return 0;
  }
  // Scans from the first row and takes the first match, comparing only the first key value.
  bool TziLocateRecord(std::string_view, const std::vector<FieldValue>& values, LocateOptions,
                       bool synchronise, RecordBuffer found) override {
    for (int i = 0; i < Count(); ++i) {
      if (rows[i] != std::get<std::int64_t>(values.at(0))) continue;
      const int here = pos_;
      // Fill reads the row under the cursor, so the cursor has to move to the match even when the
      // caller wants no move; it is put back afterwards.
      pos_ = i + 1;
      if (found) Fill(found);
      if (!synchronise) pos_ = here;
      return true;
    }
    return false;
  }
  std::uint16_t TziGetBookmarkSize() override { return 4; }
  TziResult TziGotoBookmark(const std::uint8_t* b) override {
    std::int32_t n;
    std::memcpy(&n, b, 4);
    return TziGotoRecord(n);
  }
  TziResult TziSetToBookmark(std::uint8_t* b) override {
    // A bookmark is simply the 4-byte record number, which TziGotoBookmark passes on to
    // TziGotoRecord.
    std::memcpy(b, &pos_, 4);
    return 0;
  }
  void TziCompareBookmarks(const std::uint8_t* a, const std::uint8_t* b, int& order) override {
    std::int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    // The comparison x > y supplies 1 or 0 for the two remaining cases.
    order = x < y ? -1 : x > y;
  }
  // The numbers 1 and 2 given here are the FieldNo values by which the field primitives choose
  // their offset.
  void InternalInitFieldDefs() override {
    AddFieldDef({"VAL", FieldType::Integer, 0, 1, false});
    AddFieldDef({"NOTE", FieldType::Memo, 0, 2, false});
  }

 public:
  // Closes here because the cursor's primitives are virtual: once this destructor has finished,
  // calls from the base no longer reach the overrides of this class.
  ~MemDataSet() override {
    if (Active()) {
      SetState(DataSetState::Inactive);
      TTzPrimDataset::CloseCursor();
    }
  }

 private:
  int Count() const { return static_cast<int>(rows.size()); }
  static std::int64_t Val(RecordBuffer b) {
    std::int64_t v;
    std::memcpy(&v, b + 1, 8);
    return v;
  }
  // Writes the image of the row under the cursor, which must be on a record. A null buffer is
  // accepted and skipped, and the memo reference is always zero.
  void Fill(RecordBuffer b) {
    if (b == nullptr) return;
    b[0] = 0;
    std::memcpy(b + 1, &rows[pos_ - 1], 8);
    std::memset(b + 9, 0, 4);
  }
  std::int32_t pos_ = 0;
};

class PrimDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.rows = {10, 20, 30, 40, 50};
    ds.BeforeScroll = [this](TDataSet&) { ++before_scroll; };
    ds.AfterScroll = [this](TDataSet&) { ++after_scroll; };
  }
  std::int64_t Val() { return ds.FieldByName("VAL").AsInteger(); }
  MemDataSet ds;
  int before_scroll = 0, after_scroll = 0;
};

TEST_F(PrimDataSetTest, CheckTziResultTexts) {
  const struct {
    TziResult code;
    const char* text;  // nullptr: no exception
  } cases[] = {
      {0, nullptr},
      {1401, "Dataset error: 1401"},
      {1402, "Dataset error: 1402"},
      {1403, "Dataset error: 1403"},
      {1404, "Missing DbfFilename property"},
      {215, "Dataset error: 215"},  // the base's error text is the code
      {2, "Dataset error: 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    if (c.text == nullptr) {
      EXPECT_NO_THROW(ds.CheckTziResult(c.code));
      continue;
    }
    try {
      ds.CheckTziResult(c.code);
      ADD_FAILURE() << "no exception";
    } catch (const EDatasetError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // A failing open raises through it and leaves the dataset closed.
  ds.open_result = 1404;
  EXPECT_THROW(ds.Open(), EDatasetError);
  EXPECT_FALSE(ds.Active());
}

TEST_F(PrimDataSetTest, BufferLayout) {
  // Created first but added last, behind the two stored fields.
  auto calc = std::make_unique<TIntegerField>("TWICE");
  calc->Kind = FieldKind::Calculated;
  ds.AddField(std::make_unique<TIntegerField>("VAL"));
  ds.AddField(std::make_unique<TMemoField>("NOTE"));
  ds.AddField(std::move(calc));
  ds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("TWICE").SetAsInteger(2 * d.FieldByName("VAL").AsInteger());
  };
  ds.Open();
  // Image 13, calculated area 1 + 8, one BLOB word, record info 6, bookmark 4.
  EXPECT_EQ(ds.RecordSize(), 13);
  // That is 26, with the bookmark at 32 and a whole buffer of 36 bytes.
  EXPECT_EQ(ds.RecordInfoPos(), 13 + 9 + 4);
  EXPECT_EQ(ds.BookmarkDataPos(), 13 + 9 + 4 + 6);
  EXPECT_EQ(ds.RecordBufferSize(), 13 + 9 + 4 + 6 + 4);
  ds.SetRecNo(3);
  // Record 3 holds 30, doubled by OnCalcFields. The lower-case name shows that field names are
  // found regardless of case.
  EXPECT_EQ(ds.FieldByName("twice").AsInteger(), 60);
  const RecordBuffer b = ds.ActiveBuffer();
  std::int32_t recno;
  // The record info begins with the record number in 4 bytes; the bookmark flag is its byte 5.
  std::memcpy(&recno, b + ds.RecordInfoPos(), 4);
  EXPECT_EQ(recno, 3);
  EXPECT_EQ(b[ds.RecordInfoPos() + 5], 0);  // bookmark flag: current
  // Bytes 22 to 25 are the BLOB word, behind the 13 bytes of image and 9 of calculated area; it is
  // zero while no memo has been touched.
  EXPECT_EQ(std::vector<std::uint8_t>(b + 22, b + 26), std::vector<std::uint8_t>(4, 0));
}

TEST_F(PrimDataSetTest, AnEmptyCalculatedFieldLeavesTheBufferUntouched) {
  ds.AddField(std::make_unique<TIntegerField>("VAL"));
  auto calc = std::make_unique<TIntegerField>("C");
  calc->Kind = FieldKind::Calculated;
  TField& c = ds.AddField(std::move(calc));
  // No OnCalcFields is set, so nothing ever gives C a value.
  ds.Open();
  std::uint8_t value[8];
  // A recognisable filling, so that even a write of zeros would show.
  std::memset(value, 0xAB, sizeof value);
  EXPECT_FALSE(c.GetData(value));
  EXPECT_EQ(value[0], 0xAB);
  EXPECT_EQ(value[7], 0xAB);
  EXPECT_TRUE(c.IsNull());
}

TEST_F(PrimDataSetTest, ScanToTheEndStopsWithoutRaising) {
  ds.Open();
  std::vector<std::int64_t> seen;
  while (!ds.Eof()) {
    seen.push_back(Val());
    ds.Next();
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{10, 20, 30, 40, 50}));
  EXPECT_NO_THROW(ds.Next());
  // The record number stays on the last record, although the cursor underneath has run to 6.
  EXPECT_EQ(ds.GetRecNo(), 5);
}

TEST_F(PrimDataSetTest, SetRecNoIsSilent) {
  ds.Open();
  ds.SetRecNo(2);
  EXPECT_EQ(Val(), 20);
  before_scroll = after_scroll = 0;
  // Taken after the first move, so that any further goto shows as a difference.
  const int gotos = ds.calls["goto"];
  ds.SetRecNo(2);  // the current record: nothing moves, no scroll events
  EXPECT_EQ(before_scroll, 0);
  EXPECT_EQ(after_scroll, 0);
  EXPECT_EQ(ds.calls["goto"], gotos);
  // Just below and just above the valid range of 1 to 5, and a negative number. The primitive
  // answers 212 for each, but SetRecNo does not raise it.
  for (int unreachable : {0, 6, -1}) {
    EXPECT_NO_THROW(ds.SetRecNo(unreachable));
    EXPECT_EQ(ds.GetRecNo(), 2);
    EXPECT_EQ(Val(), 20);
  }
  // Where a failure raises: a bookmark that cannot be reached.
  const Bookmark bm = {9, 0, 0, 0};
  try {
    ds.GotoBookmark(bm);
    FAIL();
  } catch (const EDatasetError& e) {
    EXPECT_STREQ(e.what(), "Dataset error: 212");
  }
}

TEST_F(PrimDataSetTest, BookmarkComparison) {
  ds.Open();
  ds.SetRecNo(2);
  const Bookmark two = ds.GetBookmark();
  ds.SetRecNo(4);
  const Bookmark four = ds.GetBookmark();
  const struct {
    Bookmark a, b;
    int order;
  } cases[] = {{{}, {}, 0}, {two, {}, -1}, {{}, two, 1}, {two, four, -1}, {four, two, 1}, {two, two, 0}};
  for (const auto& c : cases) EXPECT_EQ(ds.CompareBookmarks(c.a, c.b), c.order);
  EXPECT_TRUE(ds.BookmarkValid(two));
  EXPECT_FALSE(ds.BookmarkValid(Bookmark{9, 0, 0, 0}));
  EXPECT_FALSE(ds.BookmarkValid({}));
  ds.GotoBookmark(two);
  EXPECT_EQ(Val(), 20);
  ds.Close();
  EXPECT_EQ(ds.CompareBookmarks(two, four), 0);  // closed cursor: no answer
}

TEST_F(PrimDataSetTest, NewRecordInAnEmptyTable) {
  ds.rows.clear();
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());
  ds.Append();
  EXPECT_EQ(ds.BufferedRecords(), 0);  // the buffer list was cleared first
  ds.FieldByName("VAL").SetAsInteger(7);
  ds.Post();
  EXPECT_EQ(ds.rows, (std::vector<std::int64_t>{7}));
  EXPECT_EQ(ds.GetRecNo(), 1);
  ds.Insert();
  ds.FieldByName("VAL").SetAsInteger(8);
  ds.Post();
  // 8 stands behind 7 because this descendant's insert appends.
  EXPECT_EQ(ds.rows, (std::vector<std::int64_t>{7, 8}));
}

TEST_F(PrimDataSetTest, FieldWritesOutsideEditAndReadOnlyFields) {
  ds.Open();
  TField& val = ds.FieldByName("VAL");
  try {
    // The dataset is only browsing here, so the state is what refuses the write.
    val.SetAsInteger(1);
    FAIL();
  } catch (const EDatasetError& e) {
    EXPECT_STREQ(e.what(), "Datenmenge weder im Editier- noch im Einf\xfcgemodus");
  }
  val.ReadOnly = true;
  ds.Edit();
  try {
    val.SetAsInteger(1);
    FAIL();
  } catch (const EDatasetError& e) {
    EXPECT_STREQ(e.what(), "Feld 'VAL' kann nicht ver\xe4ndert werden");
  }
  // Lifted again so that the next writes get as far as OnValidate.
  val.ReadOnly = false;
  val.OnValidate = [](TField&, const void* v) {
    std::int64_t x;
    // The handler receives the raw field value, an int64 for an integer field.
    std::memcpy(&x, v, 8);
    if (x < 0) DatabaseError("negativ");
  };
  EXPECT_THROW(val.SetAsInteger(-3), EDatasetError);
  // The refused -3 has not ended the edit, so another value can be set and posted without a new
  // Edit().
  val.SetAsInteger(11);
  ds.Post();
  EXPECT_EQ(ds.rows[0], 11);
}

TEST_F(PrimDataSetTest, LocateAndLookup) {
  ds.AddField(std::make_unique<TIntegerField>("VAL"));
  ds.Open();
  ds.SetRecNo(2);
  const auto found = ds.Lookup("VAL", {std::int64_t{40}}, "VAL");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(found[0]), 40);
  EXPECT_EQ(Val(), 20);  // Lookup does not move
  EXPECT_TRUE(ds.Lookup("VAL", {std::int64_t{41}}, "VAL").empty());
  EXPECT_TRUE(ds.Locate("VAL", {std::int64_t{50}}, {}));
  EXPECT_EQ(ds.GetRecNo(), 5);
  EXPECT_FALSE(ds.Locate("VAL", {std::int64_t{51}}, {}));
  // A search without a match leaves the current record alone.
  EXPECT_EQ(ds.GetRecNo(), 5);
}

TEST_F(PrimDataSetTest, BufferWindowAndDataEvents) {
  std::vector<DataEvent> events;
  std::vector<std::intptr_t> infos;
  const int listener = ds.AddDataListener([&](DataEvent e, std::intptr_t info) {
    events.push_back(e);
    infos.push_back(info);
  });
  ds.Open();
  ds.SetBufferCount(3);
  EXPECT_EQ(ds.BufferedRecords(), 3);
  ds.Last();
  // The window of three now covers records 3 to 5, with the current one in its last slot.
  EXPECT_EQ(ds.ActiveRecord(), 2);
  std::vector<std::int64_t> window;
  for (int i = 0; i < ds.BufferedRecords(); ++i) {
    // Returns the previous index, which is set back after each read so that the current record is
    // the same after the loop.
    const int old = ds.SetActiveRecordIndex(i);
    window.push_back(Val());
    ds.SetActiveRecordIndex(old);
  }
  EXPECT_EQ(window, (std::vector<std::int64_t>{30, 40, 50}));
  ds.MoveBy(-3);
  // From record 5 to record 2, which lies outside the old window, so the window has to scroll.
  EXPECT_EQ(Val(), 20);
  // Drops what opening and moving produced; only the edit and its post are compared below.
  events.clear();
  infos.clear();
  ds.Edit();
  ds.FieldByName("VAL").SetAsInteger(21);
  ds.Post();
  // The post's window rebuild, then the notice that the records may have changed.
  EXPECT_EQ(events, (std::vector<DataEvent>{DataEvent::CheckBrowseMode, DataEvent::UpdateState,
                                            DataEvent::RecordChange, DataEvent::FieldChange,
                                            DataEvent::UpdateRecord, DataEvent::CheckBrowseMode,
                                            DataEvent::UpdateState, DataEvent::DataSetChange,
                                            DataEvent::DataSetChange}));
  ASSERT_EQ(infos.size(), events.size());
  // The two closing DataSetChange events differ only in their info: 0 for the rebuilt window, then
  // kRecordsChanged.
  EXPECT_EQ(infos[infos.size() - 2], 0);
  EXPECT_EQ(infos.back(), tzds::kRecordsChanged);
  EXPECT_EQ(ds.rows[1], 21);
  ds.RemoveDataListener(listener);
  events.clear();
  // Moves from record 2 to record 1, a change a listener still attached would hear about.
  ds.First();
  EXPECT_TRUE(events.empty());
}

}  // namespace
