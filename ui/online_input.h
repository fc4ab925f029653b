// Online field-by-field input: a caller fills a table of up to 12 input fields and 12
// output values, then runs the online window again and again; each run lets the user edit
// the fields and closes on Enter, Up, Down, OK, Esc or "&Schließen". The caller reads the
// field texts back, recalculates, refreshes the outputs and runs the window again until a
// run ends with AbortFlag set.
//
// The window (ui/forms/online_form.*) installs itself as the runner; without one a run
// counts as closed with Esc, so no caller's loop can run on without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/short_string.h"

constexpr int kOnlineMaxFields = 12;
constexpr int kOnlineKeyUp = 38;
constexpr int kOnlineKeyDown = 40;

// Texts are code page 437; typed texts are stored as typed, cut to 9 characters.
struct TOnlineInputState {
  std::uint16_t FieldCount = kOnlineMaxFields;   // 1..12
  std::uint16_t OutputCount = kOnlineMaxFields;  // 0..12
  ShortString<9> FieldLabel[kOnlineMaxFields + 1];  // [1..12]
  ShortString<9> FieldValue[kOnlineMaxFields + 1];
  ShortString<9> OutputName[kOnlineMaxFields + 1];
  ShortString<9> OutputValue[kOnlineMaxFields + 1];
  ShortString<60> Title{"Online Input"};
  std::int32_t WindowLeft = 12, WindowTop = 26;  // remembered at every close
  // Up or Down when the last run was closed by that key inside the field range, else 0.
  std::int32_t LastKey = 0;
};
extern TOnlineInputState OnlineInputState;

// Start values of the module (the table lives for the whole program).
void InitOnlineModule();

// Stores the title and the counts (limited to the table), clears the message list and
// switches error boxes off for the whole online input.
void BeginOnlineInput(std::string_view title, int fieldCount, int outputCount);
// Error boxes on again, AbortFlag clear.
void EndOnlineInput();
// Clears the message list before a pass.
void ResetOnlineErrors();

// The field a run opens on: the key that closed the previous run moves one field within
// 1..count; the pending key is used up (lastKey := 0).
int OnlineOpenField(int field, std::int32_t& lastKey, int count);
// The field that was being edited when the run closed: a set LastKey moved the window's
// current field one step on, which is taken back here.
int OnlineEditedField(int closeField, std::int32_t lastKey, int count);
// Up or Down in field `current`: the new current field (clamped to 1..count) and, as the
// result, the pending key (the key when the move stayed inside 1..count, else 0).
std::int32_t OnlineArrowKey(int key, int& current, int count);

// Help numbers of the hints: input label i, and output name/value i.
std::uint16_t OnlineInputHint(std::uint16_t base, int i);
std::uint16_t OnlineOutputHint(std::uint16_t base, int i);

// One modal run of the window: opens on `field` (1-based), returns the window's current
// field when it closed. The window stores the fields, LastKey and AbortFlag as its keys say.
using OnlineRunner = std::function<int(int field, std::uint16_t helpBase)>;
void SetOnlineRunner(OnlineRunner runner);

// One run: the pending key moves the field, the window runs, and field names the field
// being edited when it closed. changed is always set.
void RunOnlineInput(int& field, std::uint16_t helpBase, bool& changed);
