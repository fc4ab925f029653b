// The about box of Hilfe/"&VYR1": program title and version. Creating it puts the start
// picture (the logo) back on the main window, where it stays after the box closes.
#pragma once

#include <string>

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// "Version " + version + " für LINUX" in code page 437, at most 23 characters.
std::string AboutVersionLine();

class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* owner);

  QFrame* Panel1;
  QLabel* Label_extended;  // program title
  QLabel* ProductName;     // version line
  QLabel* NoticeLabel;
  QLabel* CommentLabel;
  QPushButton* OKButton;

 private:
  void FormCreate();
};

// Shows the box modally over owner.
void ShowAboutBox(QWidget* owner);
