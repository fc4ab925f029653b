#include "tables/forms/material_db.h"

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "tables/forms/db_access.h"
#include "tables/material_record.h"

void OpenMaterialDatabase(int gear, int mode) {
  CheckFileExists(AddSlash(Directories.DbfDir.str()) + "vyrwst.dbf");
  if (RunFlags.AbortFlag) return;
  const bool choose = mode == 1 || mode == 3;
  DbSetTitles("", choose ? "Zahnrad - Werkstoffdatenbank Rad " + IntStr(gear)
                         : std::string("Zahnrad - Werkstoffdatenbank"));
  DbOpen("vyrwst.dbf");
  if (RunFlags.AbortFlag) return;
  if (choose) DbGotoRecord(MaterialRecNo[gear]);
  SetHelpContext(9500);
  DbShowTable(mode);
  if (choose && RunFlags.AbortFlag == 0) {
    MaterialRecord r;
    if (ReadMaterialRecord(DbFieldCount(), DbFieldText, LastDbRecordNo, r))
      TakeMaterial(gear, r, static_cast<std::uint16_t>(LastDbRecordNo));
  } else {
    RunFlags.AbortFlag = 1;
  }
  DbClose();
  RestoreCursor();
}
