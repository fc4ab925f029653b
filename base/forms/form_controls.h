// The controls of the forms, placed by hand as each form lays them out, and the way their
// edits show and read numbers. Captions are Latin-1 byte strings (the `_l1` literals for
// texts with umlauts).
#pragma once

#include <cstdint>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A label with its top left corner at (x, y), sized to its text when the form shows.
QLabel* FormLabelAt(QWidget* parent, std::string_view caption, int x, int y);
// A label whose text sits level with an edit placed at y.
QLabel* FormLabel(QWidget* parent, std::string_view caption, int x, int y);
// A label that ends at `right`, before the field it names.
QLabel* FormLabelBefore(QWidget* parent, std::string_view caption, int right, int y);

inline constexpr int kFormEditHeight = 24;
inline constexpr int kFormButtonHeight = 25;

QLineEdit* FormEdit(QWidget* parent, int x, int y, int w);

// Enter presses the form's default button, never the button that has the focus.
QPushButton* FormButton(QWidget* parent, std::string_view caption, int x, int y, int w,
                        int h = kFormButtonHeight);
// The same button for a form laid out by a layout, which places and sizes it.
QPushButton* FormButton(QWidget* parent, std::string_view caption);

// Reals show as FmtReal gives them; unreadable text reads as 0, as do whole numbers.
void ShowReal(QLineEdit* e, long double x);
long double TypedReal(const QLineEdit* e);
std::int32_t TypedInt(const QLineEdit* e);
