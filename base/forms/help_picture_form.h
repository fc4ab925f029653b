// The help-picture browser's form ("Hilfebilder"): a drop-down list of the pictures, spin
// buttons to step through them and buttons to end, get help and edit the list. The form
// only reports what the user asked for (PictureAction, the selected item, AbortFlag); the
// browser loop (base/help_picture_list.h) draws and edits. InstallHelpPictureForm() makes
// the browser use it.
#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QPushButton;
class QToolButton;

class TForm_hilfebild : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_hilfebild(QWidget* parent = nullptr);
  // Keeps the position for the next form.
  ~TForm_hilfebild() override;

  QPushButton* Button_ok;
  QPushButton* Button_help;
  QPushButton* Button_neu;
  QPushButton* Button_aendern;
  QPushButton* Button_einfuegen;
  QPushButton* Button_loeschen;
  QComboBox* ListBox1;
  QWidget* SpinButton1;
  QToolButton* SpinButton1Up;    // previous entry
  QToolButton* SpinButton1Down;  // next entry

  std::uint8_t Filling = 0;  // list and spin events do nothing while set
  std::uint16_t EntryCount = 1;
  std::uint16_t SelectedEntry = 1;  // 1-based, preselected when the form shows
  std::uint16_t PictureAction = 0;  // 0 show / end, 1 new, 2 insert, 3 delete, 9 change

  void ListBox1Change();
  void SpinButton1UpClick();
  void SpinButton1DownClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // Esc presses "OK".
  void reject() override;

 private:
  void Finish(std::uint16_t action);
};

void InstallHelpPictureForm();
