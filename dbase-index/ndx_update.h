// Keeping open NDX indexes up to date: one key into or out of one index, with page splits
// and the tree shrinking as pages empty, and the key maintenance of Append and Replace for
// every open index of the current area. Emptied pages stay out of use until a rebuild,
// except that an emptied tree starts again at page 1.
#pragma once

#include <cstdint>
#include <string>

namespace tz {

// The key of the current record into the index of a slot, before its equal keys; a unique
// index that holds the key already is left alone. 0, or -1 after an error.
int AppendIndex(const std::string& key, int slot);
// The entry (key, RemoveRecordNumber) out of the index of a slot. 0 (also for a unique
// index without an entry of that record), -1 when the entry is missing or a page could
// not be read or written.
int RemoveKey(const std::string& key, int slot);

// The appended record's keys into every open index; all of them or none.
void AppendNewKey();
// Before a record is rewritten: every index remembers the record's stored key and loses
// its stamp until the update is complete.
void SaveKeysForReplace();
// After the rewrite: every index whose key changed moves the record's entry.
void CompareKeys();

}  // namespace tz
