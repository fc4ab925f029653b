// Walking an open NDX tree: first and last key, next and previous key, the search of a
// key, Find, and putting an index back onto the current record after the table moved.
// All routines work on the current area and the index in CurrentIndexSlot. Every walk is
// bounded by the pages of the file, so a damaged tree ends in an error, never a hang, and
// a walk stops at once after any error.
//
// Of the semaphore protocol the walk uses the read section and the change check, which
// reads the headers again; neither calls back into the walk. Catching up with another
// program's change (RefreshIfChanged, which puts the index back onto the current record
// through these routines) is up to the caller that takes a step: the navigation entries
// in IndexHooks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tz {

// Record numbers; the record count + 1 stands for the position past the end.
std::int32_t FindFirstRec();
std::int32_t FindLastRec();
// At the last key: the same record again, and the end flag set.
std::int32_t FindNextRec();
// At the first key: the same record again, and the beginning flag set.
std::int32_t FindPriorRec();

// The first key not less than `key` (key length bytes); IndexFound when it equals it.
void SearchKey(const std::string& key);
// Searches the controlling index and positions the table (leading characters of a
// character key unless ExactFind); filtered records are passed over.
void Find(std::string_view text);
// The controlling index (or every slot) onto the current record's own entry.
void SyncIndex(bool all);
void SoftSyncIndex();
void SaveIndexKeys(bool all, int count);
// The table past its last record, the controlling index at its end.
void SetIndexEndState();

std::uint8_t ExactFindOn();
std::uint8_t ExactFindOff();

}  // namespace tz
