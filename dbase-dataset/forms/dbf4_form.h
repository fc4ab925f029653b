// The browse window: the program's one window for looking at and editing a dBASE table, a
// grid and a navigator over a file dataset with searching, sorting by a column title,
// packing, appending records or whole tables, export to HTML and delimited text, and
// printing through the report engine. The main window creates one instance at start and
// keeps it until the end (BrowseWindow); every table access of the program goes through its
// public methods.
//
//   BrowseWindow->OpenTable(path);
//   BrowseWindow->SetTitles(first, second);          // Latin-1
//   BrowseWindow->ShowTable(1);                      // modal; OK: LastDbRecordNo chosen
//   BrowseWindow->CloseTable();
//
// Texts of the table are code page 437; titles and captions are Latin-1. Failures of the
// dataset are shown once through the prompt layer and leave the window usable; after an
// engine halt (the tables are closed then) a handler stops at once and the window closes.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase-dataset/tz_file_dataset.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace tzds {
class TTzGrid;
class TTzNavigator;
}  // namespace tzds

class Tdbf4 : public QDialog {
  Q_OBJECT

 public:
  explicit Tdbf4(QWidget* owner = nullptr);
  ~Tdbf4() override;

  // --- Public methods (all table access of the program) ---

  // Opens the table (closing one still open); false (after the message) when it did not
  // open.
  bool OpenTable(std::string_view file_name);
  // Mode 1: choose or view (four moves, no editing, deleted records hidden); any other
  // mode edits. Then the window is shown modally.
  void ShowTable(int mode);
  // The configure step of ShowTable without the modal show.
  void PrepareTable(int mode);
  // Latin-1 titles: the first under the caption's second, the second also the help item's.
  void SetTitles(std::string_view first, std::string_view second);
  void GoRecord(std::int32_t n);
  // Posts a pending edit, closes the table and deletes the temporary sort indexes.
  void CloseTable();
  // Appends a copy of the current record under the append lock; false when nothing was
  // appended (the lock failed or the table is open read-only).
  bool AppendRecord();
  int CurrentRecNo();
  int RecordCount();
  // False when the table was not packed.
  bool PackTable();
  int LastError() const { return 0; }
  void EndErrorCheck() {}
  void BeginErrorCheck() {}
  // from_start 1: from the first record; 0: from the record after the current one.
  void SearchRecord(std::string_view text, bool& found, int from_start);
  void MakeIndex(std::string_view key_expression, std::string_view index_file);
  void SetIndex(std::string_view index_file);
  std::string FieldText(int n);
  void SetFieldText(std::string_view name, std::string_view text);
  void SetFieldReal(std::string_view name, double value);
  void SetFieldInt(std::string_view name, std::int64_t value);
  void SetFieldBool(std::string_view name, bool value);
  // '' outside 1..FieldCount.
  std::string FieldName(int n);
  bool GetBoolField(std::string_view name);
  int FieldCount();

  // --- Components (design names) ---
  std::unique_ptr<tzds::TTzDbf> tzdbf;
  tzds::TTzGrid* TzGrid1;
  tzds::TTzNavigator* TzNavigator1;
  QPushButton* Button_ok;
  QPushButton* Button_cancel;
  QLabel* Label_title1;
  QPushButton* Button_search;
  QPushButton* Button_SearchNext;
  QLabel* Label_recno;
  QLabel* Label_filename;
  QLabel* Label_title2;
  QMenuBar* MainMenu1;
  QMenu* mi_File;
  QAction* mi_fileExportHtml;
  QAction* mi_fileSaveAsDelimited;
  QAction* mi_fileAppendSeparator;
  QAction* mi_fileAppenddbf;
  QAction* mi_fileAppendDelimited;
  QAction* N2;
  QAction* mi_filePrint;
  QAction* mi_fileExit;
  QMenu* mi_edit;
  QAction* mi_editAppend;
  QAction* mi_editPack;
  QMenu* mi_view;
  QAction* mi_viewSearch;
  QAction* mi_viewSearchNext;
  QMenu* mi_Help;
  QAction* mi_helpdbf;
  QAction* mi_helpCommon;
  QAction* mi_helphilfebild;

  // --- Event handlers ---
  void Button_okClick();
  void Button_cancelClick();
  void Button_searchClick();
  void Button_SearchNextClick();
  void TzGrid1CellClick();
  // The record indicator follows the cursor: the record it is on and the record count.
  void ShowRecordNumber();
  // Sorting by the field of the view column (logical index).
  void TzGrid1TitleClick(int column);
  void mi_fileExportHtmlClick();
  void mi_fileSaveAsDelimitedClick();
  void mi_fileAppenddbfClick();
  void mi_fileAppendDelimitedClick();
  void mi_filePrintClick();
  void mi_editAppendClick();
  void mi_editPackClick();
  void mi_helpdbfClick();
  void mi_helpCommonClick();
  void mi_helphilfebildClick();

  // The last search text (code page 437, up to 50 characters).
  const std::string& SearchText() const { return search_text_; }
  // The temporary sort indexes made since the table was opened (the last one controls).
  const std::vector<std::string>& TempIndexes() const { return temp_indexes_; }

  // Esc and the title-bar close button act as "Abbrechen".
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Runs fn; a dataset or engine exception becomes its message. False on one.
  bool Guarded(const std::function<void()>& fn);
  // Posts a pending edit; false (after the message) when it failed.
  bool PostPending();
  // The table is open read-only (the engine writes nothing to it).
  bool TableReadOnly() const;
  // Runs an engine command on a file the user chose with the engine's handling off; false
  // (after the engine's message) when it failed.
  bool RunOnFile(const std::function<void()>& command);
  // FLock, command, UnLock; nothing on a read-only table or a failed lock (the message
  // names the command).
  void AppendFromFile(const char* filter, const char* command_name,
                      const std::function<void(const std::string&)>& append);
  bool Halted();
  std::string NewTempIndexName() const;
  void DeleteTempIndexes(std::size_t keep_last);
  void PlaceControls();
  // The window's width at creation: every navigator button beside the other buttons.
  int DefaultWidth() const;
  QString Caption() const;

  std::string search_text_;
  std::string index_files_;  // the controlling index set through this window, "" none
  std::vector<std::string> temp_indexes_;
};

// The browse window of the program: created by the main window at start, freed at its end.
extern Tdbf4* BrowseWindow;
