// The small modal form of a stepped replay: "+" (Enter) goes on to the next stop, "++"
// (Esc) runs the rest of the picture without stopping.
#pragma once

#include <QDialog>
#include <cstdint>

class QPushButton;

class TForm_anistep : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_anistep(QWidget* owner = nullptr);

  std::uint8_t EndFlag = 0;  // 1: run to the end
  QPushButton* Button_nextstep = nullptr;
  QPushButton* Button_endstep = nullptr;

  void FormCreate() { EndFlag = 0; }
  void Button_nextstepClick();
  void Button_endstepClick();

 protected:
  // Esc and a close by the window manager mean "run to the end".
  void reject() override;
};
