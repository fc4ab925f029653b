/*
 * Puts the modules into their start state in one fixed sequence, the table engine's parts last,
 * and then reads the start files. InitAllModules has to run before ReadStartFiles, since a later
 * reset would put built-in values back over those read. AbortFlag is shared by both reads and
 * cleared after each.
 */
#include "ui/program_init.h"

#include "base/config.h"
#include "base/datetime.h"
#include "base/help_picture.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/recent_files.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/diagram.h"
#include "cad/drawing_state.h"
#include "cad/hatching.h"
#include "cad/talvgraf.h"
#include "calc/gear_data.h"
#include "dbase-index/expr_module.h"
#include "dbase-index/memo_file.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_module.h"
#include "dbase-dataset/tz_fields.h"
#include "dbase/engine_base.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "report/report_state.h"
#include "ui/export_drawing.h"
#include "ui/online_input.h"

void InitAllModules() {
  InitSharedState();
  InitNumberFormatSettings();
  InitDateTime();
  InitConfigSettings();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitPrompts();
  InitGearPairModule();
  InitReportOutput();
  InitCadSettings();
  InitCadOutput();
  InitDrawingState();
  ResetDiagramWindow();
  InitHatching();
  InitGraphicsWindow();
  InitHelpPictures();
  InitOnlineModule();
  InitExportDrawing();
  // A start after an earlier one (tests) ends the index module of that one first.
  tz::IndexDone();
  tz::InitEngineErrors();
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitMemoModule();
  tz::InitExprModule();
  tz::IndexInit();
  tzds::ApplySystemDateFormat();
}

void ReadStartFiles() {
  SetProductIdentity();
  ReadConfig();
  // A flag left set by the first read would otherwise still stand when the second begins.
  RunFlags.AbortFlag = 0;
  ReadSessionFile();
  // Whatever the second read left in the flag must not look like a cancel to the start-up.
  RunFlags.AbortFlag = 0;
}
