#include "dbase-dataset/tz_blob_stream.h"

#include <exception>
#include <string>

#include "base/prompt_ui.h"
#include "dbase-index/memo_file.h"
#include "dbase-dataset/dataset_error.h"
#include "dbase-dataset/tz_file_dataset.h"
#include "dbase/work_area.h"

namespace tzds {

namespace {

TTzFileDataSet& FileDataSetOf(TField& field) {
  auto* ds = dynamic_cast<TTzFileDataSet*>(field.DataSet());
  if (ds == nullptr) DatabaseError("Kein BLOB-Zugriff: " + field.FieldName());
  return *ds;
}

}  // namespace

TTzBlobStream::TTzBlobStream(TField& field, BlobStreamMode mode)
    : field_(field),
      dataset_(FileDataSetOf(field)),
      mode_(field.Kind == FieldKind::Data ? mode : BlobStreamMode::Read) {
  dataset_.DirectOpenClose(true);
  if (!dataset_.SelectArea("CreateBlobStream") || field.Kind != FieldKind::Data) return;
  const std::int32_t block = dataset_.MemoReference(field);
  if (mode_ == BlobStreamMode::Read) {
    // A record without a memo reads as empty (block 0 is the memo file's header).
    empty_ = block == 0;
    if (!empty_) tz::CreateBlobDescriptor(true, block, tz::kBlobRead);
  } else {
    // The record refers to the new memo before its first byte is written.
    dataset_.SetMemoReference(field, tz::CreateBlobDescriptor(true, block, tz::kBlobWrite));
  }
}

TTzBlobStream::~TTzBlobStream() {
  try {
    Close();
  } catch (const std::exception& e) {
    Ui().Message("", e.what());
  } catch (...) {
  }
}

void TTzBlobStream::Close() {
  if (dataset_.SelectArea("DestroyBlobStream")) {
    if (mode_ != BlobStreamMode::Read) {
      try {
        CarryRecord();
      } catch (...) {
        // The memo file's lock goes with the descriptor, also when the record stays as it was.
        tz::Select(dataset_.WorkArea());
        tz::DestroyBlobDescriptor();
        throw;
      }
    }
    tz::DestroyBlobDescriptor();
  }
  if (modified_) {
    // A listener's failure is shown, never thrown out of the stream's end.
    try {
      dataset_.DataEventSend(DataEvent::FieldChange, field_.FieldNo);
    } catch (const std::exception& e) {
      Ui().Message("", e.what());
    }
  }
  dataset_.DirectOpenClose(false);
}

// Write mode: an unwritten stream empties the memo, then the active buffer goes into the
// typed record, entering edit first.
void TTzBlobStream::CarryRecord() {
  if (!modified_ && dataset_.MemoReference(field_) != 0) {
    dataset_.SetMemoReference(field_, 0);  // closed unwritten: the memo is emptied
    modified_ = true;
  }
  const DataSetState s = dataset_.State();
  if (s != DataSetState::Edit && s != DataSetState::Insert) {
    // Entering edit reads the record again: keep the reference this stream set.
    const std::int32_t block = dataset_.MemoReference(field_);
    dataset_.Edit();
    dataset_.SetMemoReference(field_, block);
  }
  std::string reason;
  if (dataset_.SelectArea("DestroyBlobStream") &&
      !dataset_.ImageToTyped(dataset_.ActiveBuffer(), reason, false))
    Ui().Message("", "Dataset error: " + reason);
}

std::int64_t TTzBlobStream::Read(void* buffer, std::int64_t count) {
  if (empty_ || !dataset_.SelectArea("ReadBlobStream")) return 0;
  return tz::ReadBlobStream(buffer, count);
}

std::int64_t TTzBlobStream::Write(const void* buffer, std::int64_t count) {
  if (!dataset_.SelectArea("WriteBlobStream")) return 0;
  const std::int64_t n = tz::WriteBlobStream(buffer, count);
  if (n > 0) modified_ = true;
  return n;
}

std::int64_t TTzBlobStream::Seek(std::int64_t offset, int origin) {
  if (empty_ || !dataset_.SelectArea("SeekBlobStream")) return 0;
  return tz::SeekBlobStream(offset, origin);
}

}  // namespace tzds
