// The stream over one memo field of a file dataset's active record, on the BLOB
// descriptor of the table's memo file. A write or read-write stream starts a new memo at
// once and puts its block number into the active record; closing it stores the memo and
// carries the record into the table's typed record (a stream closed without writing
// empties the memo). The dataset posts the record.
#pragma once

#include <cstdint>

#include "dbase-dataset/stream.h"

namespace tzds {

class TField;
class TTzFileDataSet;

class TTzBlobStream : public TStream {
 public:
  TTzBlobStream(TField& field, BlobStreamMode mode);
  ~TTzBlobStream() override;
  TTzBlobStream(const TTzBlobStream&) = delete;
  TTzBlobStream& operator=(const TTzBlobStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;

 private:
  void Close();
  void CarryRecord();

  TField& field_;
  TTzFileDataSet& dataset_;
  bool modified_ = false;
  bool empty_ = false;  // a read stream over a record without a memo
  BlobStreamMode mode_;
};

}  // namespace tzds
