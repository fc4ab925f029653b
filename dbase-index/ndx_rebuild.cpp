#include "dbase-index/ndx_rebuild.h"

#include <array>
#include <optional>
#include <string>

#include "dbase-index/index_error.h"
#include "dbase-index/ndx_format.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_make.h"
#include "dbase/dbf_io.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_str.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// An engine error left recorded (error handling off, or a halt handler that records it)
// ends the command.
bool Failed() { return DbfEngineConfig.LastErrorCode != 0; }

}  // namespace

void Reindex() {
  if (AreaNotOpen("Reindex")) return;
  WorkArea* a = Current();
  AreaIndexState& st = IndexStateOf(CurrentArea);
  if (IndexInSlot(1) == nullptr) {
    EngineError(221,
                "Index nicht ge\xF6"
                "ffnet. (DBF=" +
                    a->FileName + ") [Reindex]");
    return;
  }
  DbfEngineConfig.LastErrorCode = 0;
  const std::uint8_t order = InNaturalOrder() ? 0 : CurrentOrder();
  const bool had_cache = st.Cache.Size() > 0;
  struct Rebuild {
    std::string Path, Expression;
    bool Soundex = false, Descending = false, Unique = false;
    KeyMaker Maker;
  };
  // By order number, which is the slot each index is opened in again. The indexes are not
  // walked before the rebuild: after a Pack they name records that moved.
  std::array<std::optional<Rebuild>, kIndexSlots + 1> plan;
  for (int slot = 1; slot <= kIndexSlots; ++slot) {
    IndexControlBlock* ix = IndexInSlot(slot);
    if (ix == nullptr) continue;
    Rebuild r{ix->File.FileName, {}, ix->Soundex, ix->Descending, ix->Header.Unique != 0,
              ix->Maker};
    if (!r.Maker) {
      // The expression as the file holds it.
      NdxPage page{};
      const std::uint16_t rc = ReadAll(ix->File.Fd, page.data(), kNdxPageSize, 0);
      if (rc != 0) {
        CloseIndex(slot);
        EngineError(rc, "Fehler beim Lesen der Index-Datei:  " + r.Path + " [Reindex]");
        return;
      }
      r.Expression = NdxHeaderExpression(page.data());
    }
    plan[ix->Order] = std::move(r);
  }
  for (int slot = kIndexSlots; slot >= 1; --slot) {
    if (IndexInSlot(slot) == nullptr) continue;
    CloseIndex(slot);
    if (Failed()) return;
  }
  for (int n = 1; n <= kIndexSlots; ++n) {
    if (!plan[n]) continue;
    const Rebuild& r = *plan[n];
    MakeIndex(r.Path, r.Expression, r.Soundex, r.Maker, r.Descending, r.Unique,
              static_cast<std::uint8_t>(n));
    if (Failed()) return;
    std::string name = r.Path;
    if (r.Soundex) name += " SOUNDEX";
    if (r.Descending) name += " DESCENDING";
    if (r.Unique) name += " UNIQUE";
    if (n != 1 || !had_cache) name += " NOCACHE";
    if (!SetIndexTo(name, n, r.Maker)) return;
  }
  Set_Order_To(order);
}

namespace {

// Closes the area's indexes; false when the command cannot go on.
bool CloseForIndexOn() {
  CloseAllIndexes();
  if (IndexInSlot(1) != nullptr) {
    EngineError(254, "Interner Fehler: IND-Zeiger bereits alloziiert [Index_On]");
    return false;
  }
  return true;
}

}  // namespace

void Index_On(std::string_view expression, std::string_view name) {
  if (AreaNotOpen("Index_On")) return;
  if (!CloseForIndexOn()) return;
  if (AllTrim(name).empty()) return;
  if (!DbfEngineConfig.ParserLinked) {
    EngineError(221, "TZParser-Unit nicht eingebunden. [Index_On]");
    return;
  }
  DbfEngineConfig.LastErrorCode = 0;
  MakeIndexWithOptions(expression, name);
  if (Failed()) return;
  Set_Index_ToLFN(name, 1);
}

void Index_OnCB(std::string_view name, const KeyMaker& key_maker) {
  if (AreaNotOpen("Index_OnCB")) return;
  if (!CloseForIndexOn()) return;
  if (AllTrim(name).empty()) return;
  DbfEngineConfig.LastErrorCode = 0;
  MakeIndexWithOptionsCB(name, key_maker);
  if (Failed()) return;
  Set_Index_ToCB(name, 1, key_maker);
}

}  // namespace tz
