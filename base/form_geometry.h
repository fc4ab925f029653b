// Placement rules of the program's dialogs, as plain arithmetic so they hold without a
// window system: every dialog is scaled by "Input Window Scale %" and most are centred
// over the main window, a little below the exact centre.
#pragma once

struct FormRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const FormRect&, const FormRect&) = default;
};

// The scale in percent that is used: a configured value outside 10..1000 counts as 100.
int EffectiveWindowScale(int configured);
// Width and height times scale / 100, truncated; the position stays.
FormRect ScaleFormRect(FormRect form, int scale);
// Scaled, then centred over main (never left of or above it) and 20 pixels lower.
FormRect CenterOnMainRect(FormRect form, FormRect main, int scale);
// Moved (and, when larger, cut to the screen's size) so that the whole form lies on the
// screen.
FormRect KeepOnScreen(FormRect form, FormRect screen);
// Beside area (a picture the form asks about), on the screen: to its right, else to its
// left, else below, else above it, centred along that side and gap pixels away. Where no
// side has room, at the screen's edge on the side that leaves the least of the area
// covered.
FormRect BesideRect(FormRect form, FormRect area, FormRect screen, int gap = 8);
