/*
 * Finds the open indexes of the current area by slot and builds the current record's key for one
 * of them. Key requests by slot run through IndexInSlot to BlockKey, so the result follows
 * CurrentArea and the record the table stands on.
 */
#include "dbase-index/ndx_slots.h"

#include <sys/stat.h>

#include <cstring>

#include "dbase-index/expr_eval.h"
#include "dbase-index/ndx_key.h"
#include "dbase/work_area.h"

namespace tz {

NdxKeySpec IndexControlBlock::Spec() const {
  NdxKeySpec s;
  s.KeyType = Header.KeyType;
  s.KeyLength = Header.KeyLength;
  s.UsesKeyMaker = static_cast<bool>(Maker);
  s.Soundex = Soundex;
  s.Descending = Descending;
  return s;
}

AreaIndexState& IndexStateOf(int area) {
  // An area outside 0 to kAreaCount gets element 0, so the reference is valid for any number.
  return IndexModule.Areas[static_cast<std::size_t>(area >= 0 && area <= kAreaCount ? area : 0)];
}

IndexControlBlock* IndexInSlot(int slot) {
  if (slot < 1 || slot > kIndexSlots) return nullptr;
  return IndexStateOf(CurrentArea).Slots[static_cast<std::size_t>(slot)].get();
}

bool InNaturalOrder() { return IndexStateOf(CurrentArea).NaturalOrder; }

bool IndexFileOpenAnywhere(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  for (int area = 1; area <= kIndexAreas; ++area)
    for (const auto& ix : IndexModule.Areas[area].Slots)
      if (ix && ix->Device == st.st_dev && ix->Inode == st.st_ino) return true;
  return false;
}

std::string BlockKey(IndexControlBlock& ix) {
  const int kl = ix.KeyLength();
  if (ix.Maker) return KeyMakerKey(ix.Maker(ix.Order), ix.Spec());
  // The evaluators below take no argument, so the expression is handed over in this global first.
  CurrentKeyExpr = ix.Expr;
  if (ix.CharKey) {
    std::string k = CharKeyBuilder();
    k.resize(static_cast<std::size_t>(kl), ' ');
    return k;
  }
  // Without a hook or a result the key is that of 0.
  const void* v = ExprHooks.KeyEvalHook ? ExprHooks.KeyEvalHook() : nullptr;
  double d = 0;
  if (v != nullptr) std::memcpy(&d, v, sizeof d);
  return NumKey(d);
}

const std::string& CurrentRecordKey(int slot) {
  // One string serves every slot: the next call overwrites it, so a key needed longer must be
  // copied.
  static std::string key;
  IndexControlBlock* ix = IndexInSlot(slot);
  key = ix != nullptr ? BlockKey(*ix) : std::string();
  return key;
}

const std::string& IndexKeyBuilder() { return CurrentRecordKey(CurrentKeySlot); }

}  // namespace tz
