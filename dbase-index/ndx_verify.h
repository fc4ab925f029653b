// Checks of an NDX file: its header, its tree and, against the table of the current area,
// its entries. Used after builds and by openers that cannot trust a file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dbase-index/ndx_format.h"

namespace tz {

struct NdxCheck {
  bool Ok = true;
  std::string Problem;  // the first fault found, empty when Ok
  NdxHeader Header;
  std::int64_t Keys = 0;
  int Depth = 0;  // levels of the tree (1: the root is a leaf)
  // The leaf entries in tree order (key bytes, record), when asked for.
  std::vector<std::pair<std::string, std::int32_t>> Entries;
};

struct NdxCheckOptions {
  bool CollectEntries = false;
  // A freshly built file: no branch without a key.
  bool AsBuilt = false;
};

// Header: key length 1..100 (8 for dates and numbers), entry size and keys per page as
// the key length gives them, 0 < root < next free <= file size / 512. Tree: no page
// twice, at most keys-per-page keys, children in range, all leaves at one depth, every
// key at most the separator above it, keys in order; a node without keys only as the
// empty root leaf or as a branch whose one child is the word at offset 4.
NdxCheck VerifyNdxFile(int fd, const NdxCheckOptions& options = {});
NdxCheck VerifyNdxFile(const std::string& path, const NdxCheckOptions& options = {});

// The file's entries against the current area's records 1..record count: every entry is
// the key its record gives now (key_of_record, called with the record in the area's record
// buffer) and every record has its entry. Unique: distinct keys, every key value of the
// table present; after a build each by its lowest record.
NdxCheck VerifyNdxTable(const std::string& path, const std::function<std::string()>& key_of_record,
                        bool after_build);

}  // namespace tz
