// The text viewer: shows the Latin-1 copy "outwin.txt" of the last report in the print
// font and prints the report file itself on request. Its position and size are kept in
// the text-window settings when it closes.
#pragma once

#include <QDialog>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

class TForm_showtextfile : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_showtextfile(QWidget* parent = nullptr);

  // Reloads the shown file; runs whenever the viewer comes to the front.
  void FormActivate();
  // "Export &Notepad": the shown file opens in the desktop's editor for text files; a
  // message says when it cannot.
  void ExportToEditor();

  QPlainTextEdit* Memo1 = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* mi_Datei = nullptr;
  QAction* mi_dateiExportNotepad = nullptr;
  QAction* mi_DateiDrucken = nullptr;
  QAction* mi_dateiBeenden = nullptr;
  QMenu* mi_Edit = nullptr;
  QAction* mi_EditMarkAll = nullptr;
  QAction* mi_EditCopy = nullptr;

  std::string ShownFileName;
  // The report file (code page 437) the print command prints; set by the creator.
  std::string PrintFileName;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int r) override;

 private:
  // The missing-file message once, not on every return to the front (the message box
  // itself would bring the viewer back and ask again).
  bool missing_reported_ = false;
};
