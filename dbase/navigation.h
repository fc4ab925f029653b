// Moves through the current area's table and updates of its records. Every move reads the
// target record into RecordBuffer and converts it into the typed record. With the index
// module linked and an index in control, moves follow index order through IndexHooks
// inside the shared read section; otherwise record-number order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tz {

void RefreshRecCount();
std::int32_t RecCount();
std::int32_t RecNo();
std::uint16_t RecSize();
bool dEOF();
bool dBOF();

bool RecordPassesFilter();
bool WhileConditionTrue();
bool IsWhileOn();

std::function<void()> SetRelationProc(std::function<void()> proc);
void SyncRelation();

void GoTop();
void GoBottom();
void SKIP(std::int32_t n);
void GO(std::int32_t n);
void Dbf4RawGo(std::int32_t n);
void RawGoRelated(std::int32_t n);
bool GoIfValid(std::int32_t n);
void GoFirstRecord();
void GoLastRecord();
bool LeaveInvisibleRecord();
bool SetIgnoreDel(bool hide);

void Append();
void Replace();
// The current record's bytes as the table file holds them now. False on a read error
// (reported).
bool StoredRecord(std::vector<std::uint8_t>& bytes);
void DeleteRec();
void RecallRec();

}  // namespace tz
