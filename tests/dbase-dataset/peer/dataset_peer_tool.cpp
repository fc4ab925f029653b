// Reads, changes and creates tables through the dataset layer for the Python peers.
//   dataset_peer_tool dump <file> <century 0|1>   one line per record, fields joined by '|'
//   dataset_peer_tool set <file> <record> <field> <text>
//   dataset_peer_tool post <file> <record> <field> <text>   as another program would: the
//       table opened shared in a file dataset, the record posted under its lock
//   dataset_peer_tool create <file> <field line>...
//   dataset_peer_tool blobwrite <file> <record> <field> <hex>   record 0 appends one
//   dataset_peer_tool blobclear <file> <record> <field>   a write stream closed unwritten
//   dataset_peer_tool blobread <file> <record> <field>    the memo in hex
// Halts of the engine are written to standard error and end the tool with status 3.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbase-index/memo_file.h"
#include "dbase-dataset/tz_fields.h"
#include "dbase-dataset/tz_file_dataset.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/tzcalendar.h"
#include "dbase/work_area.h"
#include "tests/dbase-dataset/test_dataset.h"

namespace {

bool g_halted = false;

void Start(bool century) {
  tz::InitEngineErrors();
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitMemoModule();
  tz::SetHaltHandler([](const std::string& report) {
    std::fprintf(stderr, "HALT: %s\n", report.c_str());
    g_halted = true;
  });
  tzds::SystemSettings().ShortDateFormat = century ? "dd.MM.yyyy" : "dd.MM.yy";
  tzds::ApplySystemDateFormat();
}

int Dump(const char* file, bool century) {
  Start(century);
  tz_test::TestDataSet ds("PEER");
  ds.SetDbfFileName(file);
  ds.Open();
  std::printf("count=%d\n", ds.RecCount());
  for (ds.First(); !ds.Eof(); ds.Next()) {
    std::string line;
    for (int i = 0; i < ds.FieldCount(); ++i) {
      tzds::TField& f = ds.Fields(i);
      if (i > 0) line += '|';
      switch (f.DataType()) {
        case tzds::FieldType::Date: {
          const double n = static_cast<tzds::TDateField&>(f).AsDate();
          line += (n == 0 ? std::string("-") : tz::DayNumberToDtos(n)) + "/" + f.DisplayText();
          break;
        }
        case tzds::FieldType::Boolean:
          line += f.AsBoolean() ? "T" : "F";
          break;
        case tzds::FieldType::Float: {
          char buf[64];
          std::snprintf(buf, sizeof buf, "%.17g", f.AsFloat());
          line += buf;
          break;
        }
        default:
          line += f.AsString();
          break;
      }
    }
    std::printf("%s\n", line.c_str());
  }
  ds.Close();
  return g_halted ? 3 : 0;
}

int Set(const char* file, int record, const char* field, const char* text) {
  Start(true);
  tz_test::TestDataSet ds("PEER");
  ds.SetDbfFileName(file);
  ds.Open();
  ds.SetRecNo(record);
  ds.SetFieldText(field, text);
  ds.Post();
  ds.Close();
  return g_halted ? 3 : 0;
}

int PostShared(const char* file, int record, const char* field, const char* text) {
  Start(true);
  tzds::TTzDbf ds;
  ds.Name = "OTHER";
  ds.SetDbfFileName(file);
  ds.Open();
  ds.SetRecNo(record);
  ds.SetFieldText(field, text);
  ds.Post();
  ds.Close();
  return g_halted ? 3 : 0;
}

int Create(const char* file, int n, char** lines) {
  Start(true);
  tz_test::TestDataSet ds("PEER");
  ds.SetDbfFileName(file);
  for (int i = 0; i < n; ++i) ds.DbfFields.emplace_back(lines[i]);
  const bool ok = ds.CreateTable();
  std::printf("%s handling=%d\n", ok ? "created" : "failed", tz::DbfEngineConfig.ErrorHandlingOn);
  return g_halted ? 3 : 0;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

std::string Unhex(const char* hex) {
  std::string out;
  for (std::size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2)
    out += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
  return out;
}

// Writes (data != nullptr), clears or reads the memo of one record through a BLOB stream.
int Blob(const char* file, int record, const char* field, const char* data, bool read) {
  Start(true);
  tzds::TTzDbf ds;
  ds.Name = "PEER";
  ds.SetDbfFileName(file);
  ds.Open();
  tzds::TField& f = ds.FieldByName(field);
  if (record == 0) {
    ds.Append();
  } else {
    ds.SetRecNo(record);
    if (!read) ds.Edit();
  }
  {
    auto stream = ds.CreateBlobStream(
        f, read ? tzds::BlobStreamMode::Read : tzds::BlobStreamMode::Write);
    if (read) {
      std::string all;
      char buf[300];
      for (std::int64_t n; (n = stream->Read(buf, sizeof buf)) > 0;) all.append(buf, n);
      std::printf("%s\n", Hex(all).c_str());
    } else if (data != nullptr) {
      const std::string bytes = Unhex(data);
      // In pieces, so that the stream's position carries from one write to the next.
      for (std::size_t at = 0; at < bytes.size(); at += 700)
        stream->Write(bytes.data() + at, std::min<std::size_t>(700, bytes.size() - at));
    }
  }
  if (!read) ds.Post();
  ds.Close();
  return g_halted ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "dump" && argc == 4) return Dump(argv[2], argv[3][0] == '1');
    if (cmd == "set" && argc == 6) return Set(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
    if (cmd == "post" && argc == 6)
      return PostShared(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
    if (cmd == "create" && argc >= 3) return Create(argv[2], argc - 3, argv + 3);
    if (cmd == "blobwrite" && argc == 6)
      return Blob(argv[2], std::atoi(argv[3]), argv[4], argv[5], false);
    if (cmd == "blobclear" && argc == 5)
      return Blob(argv[2], std::atoi(argv[3]), argv[4], nullptr, false);
    if (cmd == "blobread" && argc == 5)
      return Blob(argv[2], std::atoi(argv[3]), argv[4], nullptr, true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
  std::fprintf(stderr, "usage: dataset_peer_tool dump|set|create|blobwrite|blobclear|blobread ...\n");
  return 1;
}
