// Test-dimension choices of both gears: teeth spanned k and ball or pin diameter Dm (0 lets
// the calculation choose). "Vorschlag nach DIN 3960" shows the calculation's proposals
// without storing them; the unit button switches the program's length unit for good, also
// when the form is cancelled afterwards. OK stores; "Abbrechen", Esc and the close button
// set AbortFlag (values the unit or picture button stored stay). OK refuses, with a message
// naming the value, a span count outside 1 .. |z|-1 (an internal gear's count takes the sign
// of its z, also when typed without it) and a negative ball diameter; the form stays open
// with the value.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/forms/edit_binding.h"

class QLineEdit;
class QPushButton;

// k as typed: rounded to the nearest whole number; unreadable text and values no 32-bit
// count can hold give 0.
std::int32_t TypedTeethSpanned(std::string_view text);

class TForm_messen : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_messen(QWidget* parent = nullptr);

  QLineEdit *Edit_k1 = nullptr, *Edit_k2 = nullptr;
  QLineEdit *Edit_dm1 = nullptr, *Edit_dm2 = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_hilfebild = nullptr;
  QPushButton* Button_din = nullptr;
  QPushButton* Button_mm = nullptr;

  void reject() override;

 private:
  // False, after the message, when a typed value cannot be stored.
  bool Accepted();
  std::vector<EditBinding> EditBindings();
  static std::int32_t TypedCount(int i, const QString& text);
  void Load();
  void Store();
  void Button_mmClick();
  void Button_dinClick();
};
