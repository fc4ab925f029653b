#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "dataset_fixture.h"
#include "dbase-index/memo_file.h"
#include "dbase-dataset/tz_file_dataset.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using tzds::BlobStreamMode;
using tzds::DataSetState;

class BlobStreamTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    tz::InitMemoModule();
    ds.Name = "T";
    ds.SetDbfFileName(Path("memo.dbf"));
    ds.DbfFields = {"NAME, C, 10, 0", "NOTE, M, 10, 0"};
    ds.Open();
    for (const char* text : {"eins", "zwei"}) {
      ds.Append();
      WriteMemo(text);
      ds.Post();
    }
  }
  void TearDown() override {
    ds.Close();
    DataSetTest::TearDown();
  }

  tzds::TMemoField& Note() { return static_cast<tzds::TMemoField&>(ds.FieldByName("NOTE")); }
  void WriteMemo(const std::string& text) {
    auto s = ds.CreateBlobStream(Note(), BlobStreamMode::Write);
    EXPECT_EQ(s->Write(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
  }
  std::string ReadMemo(int record) {
    ds.SetRecNo(record);
    auto s = ds.CreateBlobStream(Note(), BlobStreamMode::Read);
    std::string all;
    char buf[64];
    for (std::int64_t n; (n = s->Read(buf, sizeof buf)) > 0;) all.append(buf, n);
    return all;
  }

  tzds::TTzDbf ds;
};

TEST_F(BlobStreamTest, AWriteStreamRefersToItsNewMemoBeforeTheFirstByte) {
  for (BlobStreamMode mode : {BlobStreamMode::Write, BlobStreamMode::ReadWrite}) {
    SCOPED_TRACE(mode == BlobStreamMode::Write ? "write" : "read-write");
    ds.SetRecNo(1);
    ds.Edit();
    const std::int32_t old_block = Note().Reference();
    ASSERT_NE(old_block, 0);
    {
      auto s = ds.CreateBlobStream(Note(), mode);
      const std::int32_t block = Note().Reference();
      EXPECT_NE(block, 0);
      EXPECT_NE(block, old_block);
      ASSERT_NE(tz::CurrentBlobDescriptor(), nullptr);
      EXPECT_EQ(tz::CurrentBlobDescriptor()->Block, block);
      EXPECT_EQ(s->Write("neu", 3), 3);
    }
    ds.Post();
    EXPECT_EQ(ReadMemo(1), "neu");
    EXPECT_EQ(ReadMemo(2), "zwei");
  }
  EXPECT_TRUE(halts.empty());
}

TEST_F(BlobStreamTest, AWriteStreamClosedUnwrittenClearsOnlyThatRecordsMemo) {
  ds.SetRecNo(1);
  ds.Edit();
  ds.CreateBlobStream(Note(), BlobStreamMode::Write).reset();
  EXPECT_EQ(Note().Reference(), 0);
  ds.Post();
  ds.SetRecNo(1);
  EXPECT_EQ(Note().Reference(), 0);
  EXPECT_EQ(ReadMemo(1), "");
  EXPECT_EQ(ReadMemo(2), "zwei");
  EXPECT_TRUE(halts.empty());
}

TEST_F(BlobStreamTest, AReadStreamChangesNothing) {
  ds.SetRecNo(2);
  const std::int32_t block = Note().Reference();
  auto s = ds.CreateBlobStream(Note(), BlobStreamMode::Read);
  char buf[2];
  EXPECT_EQ(s->Read(buf, 2), 2);
  EXPECT_EQ(s->Seek(0, 0), 0);
  EXPECT_EQ(s->Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "zw");
  s.reset();
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(Note().Reference(), block);
  EXPECT_TRUE(halts.empty());
}

TEST_F(BlobStreamTest, ClosingInBrowseStateEntersEditAndKeepsTheNewMemo) {
  ds.SetRecNo(2);
  WriteMemo("ohne Edit");
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  EXPECT_NE(Note().Reference(), 0);
  ds.Post();
  EXPECT_EQ(ReadMemo(2), "ohne Edit");
  EXPECT_EQ(ReadMemo(1), "eins");
  EXPECT_TRUE(halts.empty());
}

TEST_F(BlobStreamTest, AFailingFieldChangeListenerIsShownNotThrown) {
  ScriptedPromptUi ui;
  int changes = 0;
  const int id = ds.AddDataListener([&](tzds::DataEvent e, std::intptr_t info) {
    if (e != tzds::DataEvent::FieldChange) return;
    EXPECT_EQ(info, Note().FieldNo);
    ++changes;
    throw std::runtime_error("Anzeige kaputt");
  });
  ds.SetRecNo(1);
  ds.Edit();
  EXPECT_NO_THROW(WriteMemo("drei"));
  ds.RemoveDataListener(id);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Anzeige kaputt"});
  ds.Post();
  EXPECT_EQ(ReadMemo(1), "drei");
}

// A record that refuses edit state at closing: the refusal is shown, and the memo file's
// lock goes with the stream, so the next memo can be written.
TEST_F(BlobStreamTest, ARefusedEditAtClosingStillReleasesTheMemo) {
  ScriptedPromptUi ui;
  ds.SetRecNo(2);
  bool refuse = true;
  ds.BeforeEdit = [&refuse](tzds::TDataSet&) {
    if (refuse) tzds::DatabaseError("gesperrt");
  };
  EXPECT_NO_THROW(WriteMemo("verworfen"));
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"gesperrt"});
  ASSERT_NE(tz::CurrentBlobDescriptor(), nullptr);
  EXPECT_FALSE(tz::CurrentBlobDescriptor()->Active);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  refuse = false;
  ds.Edit();
  WriteMemo("neu");
  ds.Post();
  EXPECT_EQ(ReadMemo(2), "neu");
  EXPECT_EQ(ReadMemo(1), "eins");
  EXPECT_TRUE(halts.empty());
}

// A memo file cut inside a memo and grown again behind the cut: the stream over that
// record's memo halts with the damage, never reading the bytes behind the cut; the other
// records' memos read whole.
TEST_F(BlobStreamTest, AMemoAcrossACutReadsAsDamaged) {
  std::string long_text;
  for (int i = 0; i < 1200; ++i) long_text.push_back(static_cast<char>('a' + i % 26));
  ds.SetRecNo(2);
  ds.Edit();
  WriteMemo(long_text);
  ds.Post();
  const std::int32_t block = Note().Reference();
  ds.Close();
  ASSERT_EQ(::truncate(Path("memo.dbt").c_str(), block * 512 + 8 + 40), 0);
  ScriptedPromptUi ui;
  ds.Open();
  ds.SetRecNo(1);
  ds.Edit();
  WriteMemo("Welle");
  ds.Post();
  EXPECT_GT(Note().Reference(), block + 2);
  EXPECT_EQ(ReadMemo(1), "Welle");
  std::string read = "nichts";
  const std::string report = HaltOf([&] { read = ReadMemo(2); });
  EXPECT_EQ(ReportedCode(report), 30) << report;
  EXPECT_NE(report.find(Path("memo.dbt")), std::string::npos) << report;
  EXPECT_EQ(read, "nichts");  // the read never returned
}

}  // namespace
}  // namespace tz_test
