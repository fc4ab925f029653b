// Placement of the program's windows: scaling by "Input Window Scale %", centring over
// the main window, the saved help-picture position and the main window's own layout.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

// The main window the dialogs are centred over (not owned). Until it is shown (and with
// nullptr) they are centred on the primary screen's usable area instead. From the first
// main window on, every dialog is centred when it is shown, after its layout has given it
// its size, and kept on the screen.
void SetMainForm(QWidget* main);
QWidget* MainForm();
// The picture on the main window that questions may be asked about (global coordinates;
// an empty rectangle when there is none). The graphics window installs it.
void SetPictureArea(std::function<QRect()> area);
QRect PictureArea();
// Fits the picture into the part of its window left of and above a global point, so that a
// dialog finds room beside it, and answers the picture area that gives; no point gives the
// picture its whole window again. The graphics window installs it.
void SetPictureRoom(std::function<QRect(std::optional<QPoint>)> room);
// While on, dialogs are placed beside that picture instead of over the main window, so
// that the user sees what they choose among. Where no side of the picture has room on the
// screen, the picture gives up the room at the window's right or bottom, whichever leaves it
// larger, until this is turned off.
void PlaceBesidePicture(bool on);
// While that is on, the dialog is placed beside the picture again, as when it was shown: its
// picture button may have drawn another picture where it stands. Otherwise nothing.
void KeepBesidePicture(QWidget* dialog);
// The form keeps the place it was given (a remembered position) when it is shown; it is
// only brought on the screen.
void KeepPlace(QWidget* form);

// Scaled by the input-window scale and centred over the main window, 20 pixels low.
void CenterOnMainForm(QWidget* form);
// Only the scaling (and the main window's font).
void ScaleForm(QWidget* form);
// Scaled and moved to where the help-picture window last closed.
void PlaceFormAtSavedPosition(QWidget* form);
// The main window: client area of the configured resolution + 1, at 0, 0, in the
// configured background colour; hints stay up long.
void MainFormLayout(QWidget* main);
// Only the configured background colour.
void ApplyBackgroundColour(QWidget* main);
