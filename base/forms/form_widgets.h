// The plain widgets of the input forms, placed at fixed positions: the forms are laid out
// at 100 % and scaled as a whole by the input-window scale.
#pragma once

#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A caption (Latin-1) at x, y.
QLabel* FormLabel(QWidget* parent, std::string_view caption, int x, int y);
// A one-line edit of width w.
QLineEdit* FormEdit(QWidget* parent, int x, int y, int w);
// A button of width w (Latin-1 caption) that Enter in an edit does not press; the form's
// OK button is made the default one explicitly.
QPushButton* FormButton(QWidget* parent, std::string_view caption, int x, int y, int w);
